#include "liveout/udp.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

TUdpSender::TUdpSender(TUdpSender &&Other) noexcept : Fd(std::exchange(Other.Fd, -1)) {}

TUdpSender &TUdpSender::operator=(TUdpSender &&Other) noexcept {
  if (this != &Other) {
    Close();
    Fd = std::exchange(Other.Fd, -1);
  }
  return *this;
}

TUdpSender::~TUdpSender() {
  Close();
}

void TUdpSender::Close() {
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
}

bool TUdpSender::Open(const std::string &Host, int Port, std::string &Error) {
  Close();
  addrinfo Hints = {};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_DGRAM;
  Hints.ai_flags = AI_NUMERICSERV;
  addrinfo *Found = nullptr;
  std::string Service = std::to_string(Port);
  if (int Rc = getaddrinfo(Host.c_str(), Service.c_str(), &Hints, &Found); Rc != 0) {
    Error = "cannot resolve '" + Host + "': " + gai_strerror(Rc);
    return false;
  }
  // connect() only sets the peer: the socket gets an ephemeral port, as for sendto, and the
  // network's answers to our datagrams come back as errors of later sends.
  Error = "cannot send to " + Host + ":" + Service;
  for (addrinfo *A = Found; A && Fd < 0; A = A->ai_next) {
    Fd = ::socket(A->ai_family, A->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, A->ai_protocol);
    if (Fd < 0) {
      Error = "cannot open a socket: " + std::string(std::strerror(errno));
      continue;
    }
    int On = 1;
    if (A->ai_family == AF_INET) setsockopt(Fd, SOL_SOCKET, SO_BROADCAST, &On, sizeof On);
    if (::connect(Fd, A->ai_addr, A->ai_addrlen) != 0) {
      Error = "cannot send to " + Host + ":" + Service + ": " + std::strerror(errno);
      Close();
    }
  }
  freeaddrinfo(Found);
  if (Fd >= 0) Error.clear();
  return Fd >= 0;
}

bool TUdpSender::Send(const std::vector<uint8_t> &Packet, std::string &Error) {
  if (Fd < 0) {
    Error = "not open";
    return false;
  }
  if (::send(Fd, Packet.data(), Packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
      ssize_t(Packet.size()))
    return true;
  Error = std::strerror(errno);
  return false;
}

std::string MachineIdentity() {
  for (const char *Path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string Id;
    if (std::ifstream(Path) >> Id) return Id;
  }
  char Host[256] = {};
  gethostname(Host, sizeof Host - 1);
  return Host;
}
