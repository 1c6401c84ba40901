// A send-only UDP socket towards one receiver, resolved once when it opens. What the
// sender needs from the system is here, one implementation for each (udp.cpp, udp_win.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TUdpSender {
public:
  TUdpSender() = default;
  TUdpSender(TUdpSender &&Other) noexcept : Fd(std::exchange(Other.Fd, -1)) {}
  TUdpSender &operator=(TUdpSender &&Other) noexcept {
    if (this != &Other) {
      Close();
      Fd = std::exchange(Other.Fd, -1);
    }
    return *this;
  }
  ~TUdpSender() { Close(); }

  // Resolves Host and aims the socket at Host:Port; false with Error on failure. Multicast
  // leaves by Interface, a name or an address, when given, else along the default route.
  bool Open(const std::string &Host, int Port, std::string &Error,
            const std::string &Interface = {});
  void Close();
  // Never blocks; false with Error when the datagram could not go out. A refusal or an
  // unreachable host reported by the network shows on the send after the one it answers.
  bool Send(const std::vector<uint8_t> &Packet, std::string &Error);

private:
  intptr_t Fd = -1; // a socket descriptor, or Winsock's SOCKET
};

// Whether this machine has the interface Name names (its name or one of its addresses).
bool HasInterface(const std::string &Name);
// The names of the interfaces that are up and carry multicast.
std::vector<std::string> MulticastInterfaces();

// What identifies this machine for good (its machine id or GUID), else its host name.
std::string MachineIdentity();
