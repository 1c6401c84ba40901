// Windows: the sender on Winsock, the identity from the machine's GUID.
#include "liveout/udp.h"

#include <utility>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

namespace {

std::string SocketError(int Code) {
  char *Text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, DWORD(Code), 0, reinterpret_cast<char *>(&Text), 0, nullptr);
  std::string Message = Text ? Text : "error " + std::to_string(Code);
  LocalFree(Text);
  while (!Message.empty() && (Message.back() == '\n' || Message.back() == '\r' ||
                              Message.back() == '.' || Message.back() == ' '))
    Message.pop_back();
  return Message;
}

// Winsock is started once for the process and stays up until it ends.
bool SocketsReady() {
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
  if (Fd != -1) closesocket(Socket(Fd));
  Fd = -1;
}

bool TUdpSender::Open(const std::string &Host, int Port, std::string &Error) {
  Close();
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
  for (addrinfo *A = Found; A && Fd == -1; A = A->ai_next) {
    SOCKET S = socket(A->ai_family, A->ai_socktype, A->ai_protocol);
    if (S == INVALID_SOCKET) {
      Error = "cannot open a socket: " + SocketError(WSAGetLastError());
      continue;
    }
    Fd = intptr_t(S);
    u_long NonBlocking = 1;
    ioctlsocket(S, FIONBIO, &NonBlocking);
    BOOL On = TRUE;
    if (A->ai_family == AF_INET)
      setsockopt(S, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&On), sizeof On);
    if (connect(S, A->ai_addr, int(A->ai_addrlen)) != 0) {
      Error = "cannot send to " + Host + ":" + Service + ": " + SocketError(WSAGetLastError());
      Close();
    }
  }
  freeaddrinfo(Found);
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
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0,
                    KEY_READ | KEY_WOW64_64KEY, &Key) == ERROR_SUCCESS) {
    char Guid[64] = {};
    DWORD Size = sizeof Guid - 1, Type = 0;
    LONG Rc =
        RegQueryValueExA(Key, "MachineGuid", nullptr, &Type, reinterpret_cast<BYTE *>(Guid), &Size);
    RegCloseKey(Key);
    if (Rc == ERROR_SUCCESS && Type == REG_SZ && Guid[0]) return Guid;
  }
  char Host[256] = {};
  DWORD Size = sizeof Host;
  GetComputerNameA(Host, &Size);
  return Host;
}
