/*
 * Sends datagrams through a socket whose peer is fixed once by connect(), and finds the interface
 * that multicast leaves by. Open resolves the host and tries its addresses in turn until one
 * socket connects; Send and Close then work on the descriptor left in Fd, where -1 means closed.
 * Open and HasInterface turn an interface text into an index by the same lookup, so both accept
 * the same names and addresses.
 */
#include "liveout/udp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// ---- The interface multicast leaves by ----

namespace {

// The address of an interface as text, or empty for an address of another family.
std::string AddressText(const sockaddr *A) {
  char Text[INET6_ADDRSTRLEN] = {};
  const void *Bytes = nullptr;
  if (A->sa_family == AF_INET) Bytes = &reinterpret_cast<const sockaddr_in *>(A)->sin_addr;
  if (A->sa_family == AF_INET6) Bytes = &reinterpret_cast<const sockaddr_in6 *>(A)->sin6_addr;
  return Bytes && inet_ntop(A->sa_family, Bytes, Text, sizeof Text) ? Text : "";
}

// The index of the interface called Name or holding the address Name; 0 when none does.
unsigned InterfaceIndex(const std::string &Name) {
  if (unsigned Index = if_nametoindex(Name.c_str())) return Index;
  ifaddrs *All = nullptr;
  if (getifaddrs(&All) != 0) return 0;
  unsigned Index = 0;
  // An entry may come without an address, so ifa_addr is tested before it is read. Addresses are
  // compared as text, in the form inet_ntop writes.
  for (ifaddrs *I = All; I && Index == 0; I = I->ifa_next)
    if (I->ifa_addr && AddressText(I->ifa_addr) == Name) Index = if_nametoindex(I->ifa_name);
  freeifaddrs(All);
  return Index;
}

// Set before connect(), which picks the route by it.
bool LeaveBy(int Fd, int Family, const std::string &Interface, std::string &Error) {
  unsigned Index = InterfaceIndex(Interface);
  if (Index == 0) {
    Error = "no network interface '" + Interface + "' on this machine";
    return false;
  }
  int Rc;
  // IPv6 takes the bare index, IPv4 a structure in which only the index is filled in.
  if (Family == AF_INET6) {
    Rc = setsockopt(Fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, &Index, sizeof Index);
  } else {
    ip_mreqn Request = {};
    Request.imr_ifindex = int(Index);
    Rc = setsockopt(Fd, IPPROTO_IP, IP_MULTICAST_IF, &Request, sizeof Request);
  }
  if (Rc == 0) return true;
  Error = "cannot send by interface '" + Interface + "': " + std::strerror(errno);
  return false;
}

} // namespace

bool HasInterface(const std::string &Name) {
  return InterfaceIndex(Name) != 0;
}

std::vector<std::string> MulticastInterfaces() {
  std::vector<std::string> Names;
  ifaddrs *All = nullptr;
  if (getifaddrs(&All) != 0) return Names;
  // The system lists an interface once for each of its addresses, so one with an IPv4 and an IPv6
  // address turns up repeatedly; the search keeps its name once.
  for (ifaddrs *I = All; I; I = I->ifa_next)
    if ((I->ifa_flags & IFF_UP) && (I->ifa_flags & IFF_MULTICAST) &&
        std::find(Names.begin(), Names.end(), I->ifa_name) == Names.end())
      Names.push_back(I->ifa_name);
  freeifaddrs(All);
  return Names;
}

// ---- The socket ----

void TUdpSender::Close() {
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
}

bool TUdpSender::Open(const std::string &Host, int Port, std::string &Error,
                      const std::string &Interface) {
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
  // Close puts Fd back to -1 after a failed connect, which is what lets the loop go on to the next
  // address.
  for (addrinfo *A = Found; A && Fd < 0; A = A->ai_next) {
    Fd = ::socket(A->ai_family, A->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, A->ai_protocol);
    if (Fd < 0) {
      Error = "cannot open a socket: " + std::string(std::strerror(errno));
      continue;
    }
    int On = 1;
    if (A->ai_family == AF_INET) setsockopt(Fd, SOL_SOCKET, SO_BROADCAST, &On, sizeof On);
    // Failing to set the interface ends the whole attempt, so Error keeps that reason instead of a
    // later address's.
    if (!Interface.empty() && !LeaveBy(Fd, A->ai_family, Interface, Error)) {
      Close();
      break;
    }
    if (::connect(Fd, A->ai_addr, A->ai_addrlen) != 0) {
      Error = "cannot send to " + Host + ":" + Service + ": " + std::strerror(errno);
      Close();
    }
  }
  freeaddrinfo(Found);
  // An earlier address may have failed and left its message before a later one connected.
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
    // Reading a word leaves out the line's end. A missing or empty file fails the read, and the
    // next path is tried.
    if (std::ifstream(Path) >> Id) return Id;
  }
  char Host[256] = {};
  // The last byte is held back and stays zero, so a name cut short still ends.
  gethostname(Host, sizeof Host - 1);
  return Host;
}
