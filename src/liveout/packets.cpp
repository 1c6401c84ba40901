/*
 * Lays out the bytes of E1.31, Art-Net and DDP packets and makes the identifiers and sequence
 * numbers they carry. FramePacket picks the builder by protocol; each builder allocates a zeroed
 * buffer of the final size, fills fixed offsets and has PutSlots copy the colours in, so fields it
 * does not write are zero. The caller stores the sequence number and advances it with NextSequence
 * before it builds a packet.
 */
#include "liveout/packets.h"
#include "liveout/udp.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

void Put16(TBytes &B, size_t At, unsigned V) {
  B[At] = uint8_t(V >> 8);
  B[At + 1] = uint8_t(V);
}

void Put32(TBytes &B, size_t At, uint32_t V) {
  Put16(B, At, V >> 16);
  Put16(B, At + 2, V & 0xFFFF);
}

// ACN PDUs start with flags 0x7 and a 12-bit length that runs to the end of the packet.
void PutFlagsLength(TBytes &B, size_t At) {
  // B must already have its final size, as the length is counted from At to the end: in a packet
  // of 126 + 96 = 222 bytes the root layer at 16 gets 206, written as 0x70CE.
  Put16(B, At, 0x7000 | unsigned(B.size() - At));
}

void PutSlots(TBytes &B, size_t At, int Channel, const TFrame &Frame) {
  auto Channels = FrameChannels(Frame);
  // Channel is 1-based, so channel 1 lands on At itself. B must hold Channel - 1 +
  // cChannelsPerFrame bytes from At on, which is how the builders size it.
  std::memcpy(B.data() + At + Channel - 1, Channels.data(), Channels.size());
}

uint64_t Fnv1a(std::string_view S, uint64_t H) {
  for (unsigned char C : S)
    H = (H ^ C) * 0x100000001b3ULL;
  return H;
}

} // namespace

std::array<uint8_t, cChannelsPerFrame> FrameChannels(const TFrame &Frame) {
  std::array<uint8_t, cChannelsPerFrame> C;
  for (int I = 0; I < cTotalPix; I++) {
    // The lowest byte of a pixel goes out first: 0x030201 becomes 1, 2, 3.
    C[3 * I] = uint8_t(Frame[I]);
    C[3 * I + 1] = uint8_t(Frame[I] >> 8);
    C[3 * I + 2] = uint8_t(Frame[I] >> 16);
  }
  return C;
}

// Root layer at 0, framing layer at 38, DMP layer at 115, slot data at 126.
TBytes E131Packet(const TSource &Source, int Universe, uint8_t Sequence, int Channel,
                  const TFrame &Frame, bool Terminated) {
  const int Slots = Channel - 1 + cChannelsPerFrame;
  TBytes B(126 + size_t(Slots), 0);
  Put16(B, 0, 0x0010); // preamble size; post-amble size stays 0
  std::memcpy(&B[4], "ASC-E1.17\0\0\0", 12);
  PutFlagsLength(B, 16);
  Put32(B, 18, 0x00000004); // VECTOR_ROOT_E131_DATA
  std::memcpy(&B[22], Source.Cid.data(), 16);
  PutFlagsLength(B, 38);
  Put32(B, 40, 0x00000002); // VECTOR_E131_DATA_PACKET
  // The name's field is 64 bytes, 44 to 107; copying at most 63 leaves a zero at its end.
  std::memcpy(&B[44], Source.Name.data(), std::min<size_t>(Source.Name.size(), 63));
  B[108] = 100; // priority; synchronization address 0 follows
  B[111] = Sequence;
  B[112] = Terminated ? 0x40 : 0; // options: Stream_Terminated
  Put16(B, 113, unsigned(Universe));
  PutFlagsLength(B, 115);
  B[117] = 0x02;                      // VECTOR_DMP_SET_PROPERTY
  B[118] = 0xA1;                      // address and data type
  Put16(B, 119, 0);                   // first property address
  Put16(B, 121, 1);                   // address increment
  Put16(B, 123, unsigned(Slots + 1)); // property values: the start code and the slots
  B[125] = 0;                         // DMX start code
  PutSlots(B, 126, Channel, Frame);
  return B;
}

TBytes ArtDmxPacket(int Universe, uint8_t Sequence, int Channel, const TFrame &Frame) {
  int Length = Channel - 1 + cChannelsPerFrame;
  // An odd length gains one zero slot: channel 2 gives 97, sent as 98.
  Length += Length % 2;
  TBytes B(18 + size_t(Length), 0);
  std::memcpy(&B[0], "Art-Net", 8);
  B[8] = 0x00; // OpDmx 0x5000, low byte first
  B[9] = 0x50;
  B[10] = 0; // protocol version 14, high byte first
  B[11] = 14;
  B[12] = Sequence;
  B[13] = 0;                      // physical port
  B[14] = uint8_t(Universe);      // SubUni: sub-net and universe
  B[15] = uint8_t(Universe >> 8); // Net
  Put16(B, 16, unsigned(Length));
  PutSlots(B, 18, Channel, Frame);
  return B;
}

TBytes DdpPacket(uint8_t Sequence, const TFrame &Frame) {
  TBytes B(10 + cChannelsPerFrame, 0);
  B[0] = 0x41; // version 1, push
  B[1] = Sequence & 0x0F;
  B[2] = 0x0B;    // RGB, 8 bits an element
  B[3] = 1;       // the display
  Put32(B, 4, 0); // data offset
  Put16(B, 8, cChannelsPerFrame);
  PutSlots(B, 10, 1, Frame);
  return B;
}

TBytes FramePacket(const TTarget &T, const TSource &Source, uint8_t Sequence, const TFrame &Frame) {
  switch (T.Protocol) {
  case TProtocol::E131: return E131Packet(Source, T.Universe, Sequence, T.Channel, Frame);
  case TProtocol::ArtNet: return ArtDmxPacket(T.Universe, Sequence, T.Channel, Frame);
  case TProtocol::Ddp: return DdpPacket(Sequence, Frame);
  }
  return {};
}

uint8_t NextSequence(TProtocol P, uint8_t S) {
  switch (P) {
  case TProtocol::E131: return uint8_t(S + 1);
  case TProtocol::ArtNet: return S == 255 ? 1 : uint8_t(S + 1);
  case TProtocol::Ddp: return S >= 15 ? 1 : uint8_t(S + 1);
  }
  return 0;
}

TCid InstallationCid(std::string_view Component) {
  // The zero byte keeps the two parts apart, so "ab" with "c" and "a" with "bc" make different
  // keys.
  std::string Key = MachineIdentity() + '\0' + std::string(Component);
  // Lo hashes the same key from a start that depends on Hi, which stretches a 64-bit hash to the
  // 128 bits of a CID.
  uint64_t Hi = Fnv1a(Key, 0xcbf29ce484222325ULL), Lo = Fnv1a(Key, Hi ^ 0x9e3779b97f4a7c15ULL);
  TCid Cid;
  for (int I = 0; I < 8; I++) {
    Cid[I] = uint8_t(Hi >> (56 - 8 * I));
    Cid[8 + I] = uint8_t(Lo >> (56 - 8 * I));
  }
  Cid[6] = uint8_t(0x80 | (Cid[6] & 0x0F)); // version 8: vendor-defined
  Cid[8] = uint8_t(0x80 | (Cid[8] & 0x3F)); // RFC variant
  return Cid;
}

TCid FreshCid() {
  std::random_device Random;
  TCid Cid;
  for (uint8_t &B : Cid)
    B = uint8_t(Random());
  // Version 4 goes into the high half of byte 6 and the RFC variant into the top two bits of byte
  // 8; the other 122 bits stay as drawn.
  Cid[6] = uint8_t(0x40 | (Cid[6] & 0x0F));
  Cid[8] = uint8_t(0x80 | (Cid[8] & 0x3F));
  return Cid;
}

std::string CidText(const TCid &Cid) {
  static const char cHex[] = "0123456789abcdef";
  std::string S;
  for (int I = 0; I < 16; I++) {
    // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
    if (I == 4 || I == 6 || I == 8 || I == 10) S += '-';
    S += cHex[Cid[I] >> 4];
    S += cHex[Cid[I] & 0xF];
  }
  return S;
}

bool ParseCid(std::string_view Text, TCid &Cid) {
  // 32 digits and 4 dashes: with the length fixed here, no Text[At] below can run past the end.
  if (Text.size() != 36) return false;
  TCid C;
  size_t At = 0;
  for (int I = 0; I < 16; I++) {
    if (I == 4 || I == 6 || I == 8 || I == 10) {
      if (Text[At++] != '-') return false;
    }
    int Byte = 0;
    for (int N = 0; N < 2; N++, At++) {
      char Ch = Text[At];
      int D = Ch >= '0' && Ch <= '9'   ? Ch - '0'
              : Ch >= 'a' && Ch <= 'f' ? Ch - 'a' + 10
              : Ch >= 'A' && Ch <= 'F' ? Ch - 'A' + 10
                                       : -1;
      if (D < 0) return false;
      Byte = Byte * 16 + D;
    }
    C[I] = uint8_t(Byte);
  }
  // Written only once all 16 bytes have parsed, so a failure leaves the caller's Cid as it was.
  Cid = C;
  return true;
}
