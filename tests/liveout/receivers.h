// Receivers of the three protocols on the loopback address, decoding datagrams by the field
// layouts of the protocol documents: ANSI E1.31 (data packet), Art-Net 4 (ArtDmx), DDP.
#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using TDatagram = std::vector<uint8_t>;

class TLoopbackReceiver {
public:
  // Port 0 takes a free port.
  explicit TLoopbackReceiver(int Port = 0) {
    Fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in A = {};
    A.sin_family = AF_INET;
    A.sin_port = htons(uint16_t(Port));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(Fd, reinterpret_cast<sockaddr *>(&A), sizeof A) != 0) {
      close(Fd);
      Fd = -1;
      return;
    }
    // With port 0 the system chose the number during bind, so it has to be asked for before a
    // sender can be told.
    socklen_t Len = sizeof A;
    getsockname(Fd, reinterpret_cast<sockaddr *>(&A), &Len);
    // The parameter hides the member of the same name, hence this->.
    this->Port = ntohs(A.sin_port);
  }
  ~TLoopbackReceiver() {
    if (Fd >= 0) close(Fd);
  }
  // A copy would close the same descriptor a second time, perhaps after the system had given its
  // number to another socket.
  TLoopbackReceiver(const TLoopbackReceiver &) = delete;
  TLoopbackReceiver &operator=(const TLoopbackReceiver &) = delete;

  bool Bound() const { return Fd >= 0; }
  int Port = 0;

  // Waits in poll, so that recv finds a datagram ready. A timeout and an error both give nullopt.
  // With Fd at -1 poll ignores the entry, and the call just waits out its time.
  std::optional<TDatagram> Receive(int TimeoutMs = 1000) {
    pollfd P{Fd, POLLIN, 0};
    if (poll(&P, 1, TimeoutMs) != 1) return std::nullopt;
    // Room for more than a full E1.31 packet of 126 + 512 = 638 bytes. recv would cut anything
    // longer than the buffer.
    TDatagram D(2048);
    ssize_t N = recv(Fd, D.data(), D.size(), 0);
    if (N < 0) return std::nullopt;
    D.resize(size_t(N));
    return D;
  }
  // Everything already queued, without waiting.
  std::vector<TDatagram> Drain() {
    std::vector<TDatagram> All;
    // A timeout of 0 ends the loop at the first empty queue. A datagram of no bytes does not end
    // it, since the optional still holds a value.
    while (auto D = Receive(0))
      All.push_back(*D);
    return All;
  }

private:
  int Fd = -1;
};

// High byte first: 0x01 0x2C gives 0x012C, or 300. The index is not checked, so the decoders test
// the size of the datagram before they call this.
inline unsigned Be16(const TDatagram &D, size_t At) {
  return unsigned(D[At]) << 8 | D[At + 1];
}
inline uint32_t Be32(const TDatagram &D, size_t At) {
  return uint32_t(Be16(D, At)) << 16 | Be16(D, At + 2);
}

// What a receiver takes from a packet; Error is empty when every fixed field was right.
struct TDmx {
  std::string Error;
  // The -1 defaults stay only when a decoder returns early, as no value read from a packet is
  // negative.
  int Universe = -1;
  int Sequence = -1;
  std::vector<uint8_t> Slots; // slot 1 first
  // E1.31 only
  std::vector<uint8_t> Cid;
  std::string SourceName;
  int Priority = -1;
  bool Terminated = false;
};

// Keeps the first failed check in Error but still fills in the fields, so a test can look at them.
// Each layer's length runs from its own length field to the end of the datagram: 96 slots make 222
// bytes, with lengths of 206, 184 and 107 and a property count of 97, the start code included.
inline TDmx DecodeE131(const TDatagram &D) {
  TDmx R;
  auto Check = [&](bool Ok, const char *What) {
    if (!Ok && R.Error.empty()) R.Error = What;
  };
  // 126 bytes reach up to and including the start code, so the fixed offsets below stay inside the
  // datagram. A packet without slots passes.
  if (D.size() < 126) {
    R.Error = "shorter than an E1.31 data packet";
    return R;
  }
  static const uint8_t cAcnId[12] = {0x41, 0x53, 0x43, 0x2d, 0x45, 0x31,
                                     0x2e, 0x31, 0x37, 0x00, 0x00, 0x00};
  // Root layer
  Check(Be16(D, 0) == 0x0010, "preamble size");
  Check(Be16(D, 2) == 0x0000, "post-amble size");
  Check(std::memcmp(&D[4], cAcnId, 12) == 0, "ACN packet identifier");
  Check(Be16(D, 16) >> 12 == 0x7, "root flags");
  Check((Be16(D, 16) & 0x0FFF) == D.size() - 16, "root length");
  Check(Be32(D, 18) == 0x00000004, "root vector");
  R.Cid.assign(D.begin() + 22, D.begin() + 38);
  // Framing layer
  Check(Be16(D, 38) >> 12 == 0x7, "framing flags");
  Check((Be16(D, 38) & 0x0FFF) == D.size() - 38, "framing length");
  Check(Be32(D, 40) == 0x00000002, "framing vector");
  // Byte 107 is the last of the 64 name bytes that begin at 44. A zero there keeps the string read
  // below within the field.
  Check(D[107] == 0, "source name not terminated");
  R.SourceName = reinterpret_cast<const char *>(&D[44]);
  R.Priority = D[108];
  Check(Be16(D, 109) == 0, "synchronization address");
  R.Sequence = D[111];
  R.Terminated = D[112] & 0x40;
  Check((D[112] & ~0x40) == 0, "options other than Stream_Terminated");
  R.Universe = int(Be16(D, 113));
  // DMP layer
  Check(Be16(D, 115) >> 12 == 0x7, "DMP flags");
  Check((Be16(D, 115) & 0x0FFF) == D.size() - 115, "DMP length");
  Check(D[117] == 0x02, "DMP vector");
  Check(D[118] == 0xa1, "address and data type");
  Check(Be16(D, 119) == 0x0000, "first property address");
  Check(Be16(D, 121) == 0x0001, "address increment");
  Check(Be16(D, 123) == D.size() - 125, "property value count");
  Check(D[125] == 0x00, "start code");
  R.Slots.assign(D.begin() + 126, D.end());
  return R;
}

inline TDmx DecodeArtDmx(const TDatagram &D) {
  TDmx R;
  // The size test comes first, so that memcmp and the header reads stay inside the data. The eight
  // bytes compared include the zero after the name.
  if (D.size() < 18 || std::memcmp(D.data(), "Art-Net\0", 8) != 0) {
    R.Error = "no Art-Net id";
    return R;
  }
  // Opposite to the other 16-bit fields here: bytes 0x00 0x50 give 0x5000.
  unsigned OpCode = D[8] | unsigned(D[9]) << 8; // low byte first
  unsigned Version = Be16(D, 10);
  unsigned Length = Be16(D, 16);
  if (OpCode != 0x5000)
    R.Error = "not OpDmx";
  else if (Version != 14)
    R.Error = "protocol version";
  else if (Length < 2 || Length > 512 || Length % 2 != 0)
    R.Error = "data length";
  else if (D.size() != 18 + Length)
    R.Error = "datagram size";
  R.Sequence = D[12];
  // Port-Address: Net (7 bits) in byte 15, sub-net and universe in byte 14.
  R.Universe = int(unsigned(D[15] & 0x7F) << 8 | D[14]);
  // Takes the bytes that came, not the number in Length, and does so even when Error is set.
  R.Slots.assign(D.begin() + 18, D.end());
  return R;
}

struct TDdp {
  std::string Error;
  bool Push = false;
  int Sequence = -1;
  std::vector<uint8_t> Data;
};

// Names the first wrong field only, yet fills in Push, Sequence and Data all the same. The
// expected type byte is 1 << 3 | 3, or 0x0B. A frame of 96 channels makes a datagram of 106 bytes
// with 96 in its length field.
inline TDdp DecodeDdp(const TDatagram &D) {
  TDdp R;
  if (D.size() < 10) {
    R.Error = "shorter than a DDP header";
    return R;
  }
  // byte 0: V V x T S R Q P; byte 2: C R TTT SSS
  if (D[0] >> 6 != 1)
    R.Error = "version";
  else if (D[0] & 0x10)
    R.Error = "timecode flag without timecode";
  else if (D[2] != ((1 << 3) | 3))
    R.Error = "data type is not RGB 8-bit";
  else if (D[3] != 1)
    R.Error = "destination is not the display";
  else if (Be32(D, 4) != 0)
    R.Error = "data offset";
  else if (Be16(D, 8) != D.size() - 10)
    R.Error = "data length";
  R.Push = D[0] & 0x01;
  R.Sequence = D[1] & 0x0F;
  R.Data.assign(D.begin() + 10, D.end());
  return R;
}

// The channels a frame's colours ($00BBGGRR) should give, LED 0 first.
template <class F> std::vector<uint8_t> RgbOf(const F &Frame) {
  std::vector<uint8_t> C;
  for (auto Colour : Frame) {
    // Red sits in the low byte and goes out first: 0x123456 gives 0x56, 0x34, 0x12.
    C.push_back(uint8_t(Colour & 0xFF));
    C.push_back(uint8_t((Colour >> 8) & 0xFF));
    C.push_back(uint8_t((Colour >> 16) & 0xFF));
  }
  return C;
}
