// Windows: the sender on Winsock, the identity from the machine's GUID.
#include "liveout/udp.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <windows.h>

namespace {

std::string SocketError(int Code) {
  char *Text = nullptr;
  // The system allocates the text, hence LocalFree below. Text stays null when it has no message
  // for Code, and the number is shown instead, as in "error 10061".
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, DWORD(Code), 0, reinterpret_cast<char *>(&Text), 0, nullptr);
  std::string Message = Text ? Text : "error " + std::to_string(Code);
  LocalFree(Text);
  // System messages end with a full stop and a line break, which would spoil an Error built around
  // them.
  while (!Message.empty() && (Message.back() == '\n' || Message.back() == '\r' ||
                              Message.back() == '.' || Message.back() == ' '))
    Message.pop_back();
  return Message;
}

// Winsock is started once for the process and stays up until it ends.
bool SocketsReady() {
  // The initialiser runs on the first call only, and its result is kept: after a failed start
  // every later Open fails at once, without another try.
  static const bool Ready = [] {
    WSADATA Data;
    return WSAStartup(MAKEWORD(2, 2), &Data) == 0;
  }();
  return Ready;
}

SOCKET Socket(intptr_t Fd) {
  return SOCKET(Fd);
}

} // namespace

// ---- The interface multicast leaves by ----

namespace {

std::string Utf8(const wchar_t *Wide) {
  // Given -1 as the length, the count includes the closing zero: "Ethernet" gives N = 9 and a
  // string of 8. The second call writes all 9, the zero landing on the string's own terminator. A
  // failed conversion gives N = 0 and an empty string.
  int N = WideCharToMultiByte(CP_UTF8, 0, Wide, -1, nullptr, 0, nullptr, nullptr);
  std::string S(size_t(N > 0 ? N - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Wide, -1, S.data(), N, nullptr, nullptr);
  return S;
}

// Calls Each with every adapter the system lists, until it returns true.
template <class F> bool EachAdapter(F Each) {
  ULONG Size = 16 * 1024;
  std::vector<char> Buffer;
  ULONG Rc = ERROR_BUFFER_OVERFLOW;
  // When the buffer is too small the call puts the size it needs in Size, and the next round uses
  // it. The list can grow between two calls, so one retry might not be enough; after three tries
  // the adapters count as unavailable.
  for (int Try = 0; Try < 3 && Rc == ERROR_BUFFER_OVERFLOW; Try++) {
    Buffer.resize(Size);
    Rc = GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_DNS_SERVER, nullptr,
                              reinterpret_cast<IP_ADAPTER_ADDRESSES *>(Buffer.data()), &Size);
  }
  if (Rc != NO_ERROR) return false;
  // The list and all it points to lie inside Buffer, so Each must copy what it wants to keep.
  for (auto *A = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(Buffer.data()); A; A = A->Next)
    if (Each(*A)) return true;
  return false;
}

std::string AddressText(const SOCKET_ADDRESS &A) {
  char Text[INET6_ADDRSTRLEN] = {};
  DWORD Length = sizeof Text;
  return WSAAddressToStringA(A.lpSockaddr, DWORD(A.iSockaddrLength), nullptr, Text, &Length) == 0
             ? Text
             : "";
}

// The adapter called Name (its friendly name or its own) or holding the address Name.
bool FindAdapter(const std::string &Name, DWORD &Index4, DWORD &Index6) {
  return EachAdapter([&](const IP_ADAPTER_ADDRESSES &A) {
    bool Match = Name == Utf8(A.FriendlyName) || Name == A.AdapterName;
    for (auto *U = A.FirstUnicastAddress; U && !Match; U = U->Next)
      Match = AddressText(U->Address) == Name;
    if (Match) {
      // An adapter has separate indices for IPv4 and IPv6. Both are handed back, since the family
      // is only known to LeaveBy.
      Index4 = A.IfIndex;
      Index6 = A.Ipv6IfIndex;
    }
    return Match;
  });
}

// Set before connect(), which picks the route by it. IPv4 takes the index in network order.
bool LeaveBy(SOCKET S, int Family, const std::string &Interface, std::string &Error) {
  DWORD Index4 = 0, Index6 = 0;
  if (!FindAdapter(Interface, Index4, Index6)) {
    Error = "no network interface '" + Interface + "' on this machine";
    return false;
  }
  DWORD Value = Family == AF_INET6 ? Index6 : htonl(Index4);
  int Rc = Family == AF_INET6 ? setsockopt(S, IPPROTO_IPV6, IPV6_MULTICAST_IF,
                                           reinterpret_cast<const char *>(&Value), sizeof Value)
                              : setsockopt(S, IPPROTO_IP, IP_MULTICAST_IF,
                                           reinterpret_cast<const char *>(&Value), sizeof Value);
  if (Rc == 0) return true;
  Error = "cannot send by interface '" + Interface + "': " + SocketError(WSAGetLastError());
  return false;
}

} // namespace

bool HasInterface(const std::string &Name) {
  DWORD Index4 = 0, Index6 = 0;
  return FindAdapter(Name, Index4, Index6);
}

std::vector<std::string> MulticastInterfaces() {
  std::vector<std::string> Names;
  EachAdapter([&](const IP_ADAPTER_ADDRESSES &A) {
    if (A.OperStatus == IfOperStatusUp && !(A.Flags & IP_ADAPTER_NO_MULTICAST))
      Names.push_back(Utf8(A.FriendlyName));
    // Returning false makes EachAdapter go through the whole list. An adapter appears once however
    // many addresses it has, so its name needs no search for duplicates. If the listing fails,
    // Names stays empty.
    return false;
  });
  return Names;
}

// ---- The socket ----

void TUdpSender::Close() {
  if (Fd != -1) closesocket(Socket(Fd));
  Fd = -1;
}

bool TUdpSender::Open(const std::string &Host, int Port, std::string &Error,
                      const std::string &Interface) {
  Close();
  // Winsock has to be running before getaddrinfo, the first call here that needs it.
  if (!SocketsReady()) {
    Error = "cannot start Windows sockets";
    return false;
  }
  addrinfo Hints = {};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_DGRAM;
  Hints.ai_flags = AI_NUMERICSERV;
  addrinfo *Found = nullptr;
  std::string Service = std::to_string(Port);
  if (int Rc = getaddrinfo(Host.c_str(), Service.c_str(), &Hints, &Found); Rc != 0) {
    Error = "cannot resolve '" + Host + "': " + SocketError(Rc);
    return false;
  }
  // As on other systems, connect() only sets the peer.
  Error = "cannot send to " + Host + ":" + Service;
  // The first address that connects ends the loop; a failed one is closed, which resets Fd to -1
  // so the next is tried.
  for (addrinfo *A = Found; A && Fd == -1; A = A->ai_next) {
    SOCKET S = socket(A->ai_family, A->ai_socktype, A->ai_protocol);
    if (S == INVALID_SOCKET) {
      Error = "cannot open a socket: " + SocketError(WSAGetLastError());
      continue;
    }
    // Stored at once, so that Close can release the socket if a later step fails.
    Fd = intptr_t(S);
    u_long NonBlocking = 1;
    // Send passes no flag against waiting, so the socket itself must be non-blocking: a full
    // buffer then makes send fail instead of stalling the caller.
    ioctlsocket(S, FIONBIO, &NonBlocking);
    BOOL On = TRUE;
    if (A->ai_family == AF_INET)
      setsockopt(S, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&On), sizeof On);
    // An interface that cannot be used stops the search, and its message stays in Error.
    if (!Interface.empty() && !LeaveBy(S, A->ai_family, Interface, Error)) {
      Close();
      break;
    }
    if (connect(S, A->ai_addr, int(A->ai_addrlen)) != 0) {
      Error = "cannot send to " + Host + ":" + Service + ": " + SocketError(WSAGetLastError());
      Close();
    }
  }
  freeaddrinfo(Found);
  // Drops the message of an address that failed before this one connected.
  if (Fd != -1) Error.clear();
  return Fd != -1;
}

bool TUdpSender::Send(const std::vector<uint8_t> &Packet, std::string &Error) {
  if (Fd == -1) {
    Error = "not open";
    return false;
  }
  if (send(Socket(Fd), reinterpret_cast<const char *>(Packet.data()), int(Packet.size()), 0) ==
      int(Packet.size()))
    return true;
  Error = SocketError(WSAGetLastError());
  return false;
}

std::string MachineIdentity() {
  HKEY Key;
  // The 64-bit view is asked for explicitly, so a 32-bit build reads the same key as a 64-bit one.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0,
                    KEY_READ | KEY_WOW64_64KEY, &Key) == ERROR_SUCCESS) {
    char Guid[64] = {};
    // One byte is kept back from the zeroed buffer, because a registry string may be stored
    // without its closing zero.
    DWORD Size = sizeof Guid - 1, Type = 0;
    LONG Rc =
        RegQueryValueExA(Key, "MachineGuid", nullptr, &Type, reinterpret_cast<BYTE *>(Guid), &Size);
    RegCloseKey(Key);
    // An absent, empty or non-text value falls through to the computer name.
    if (Rc == ERROR_SUCCESS && Type == REG_SZ && Guid[0]) return Guid;
  }
  char Host[256] = {};
  DWORD Size = sizeof Host;
  GetComputerNameA(Host, &Size);
  return Host;
}
