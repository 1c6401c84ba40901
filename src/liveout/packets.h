// The packets that carry one frame: an E1.31 data packet, an Art-Net ArtDmx and a DDP push.
#pragma once

#include "engine/led.h"
#include "liveout/target.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TBytes = std::vector<uint8_t>;
// E1.31's component identifier, a UUID.
using TCid = std::array<uint8_t, 16>;

// The sender's identity in E1.31 packets.
struct TSource {
  std::string Name; // up to 63 bytes reach the packet
  TCid Cid = {};
};

// Red, green and blue of LED 0, then LED 1, ...
std::array<uint8_t, cChannelsPerFrame> FrameChannels(const TFrame &Frame);

// Slots 1..Channel+95 of the universe, the frame's channels from Channel on. Terminated marks
// one of the last packets of the stream, after which receivers forget the source.
TBytes E131Packet(const TSource &Source, int Universe, uint8_t Sequence, int Channel,
                  const TFrame &Frame, bool Terminated = false);
// Same slots, padded to an even count as ArtDmx requires.
TBytes ArtDmxPacket(int Universe, uint8_t Sequence, int Channel, const TFrame &Frame);
// The 96 bytes at offset 0 of the display, pushed at once.
TBytes DdpPacket(uint8_t Sequence, const TFrame &Frame);

TBytes FramePacket(const TTarget &Target, const TSource &Source, uint8_t Sequence,
                   const TFrame &Frame);
// The sequence number after S: E1.31 counts through 0..255, Art-Net skips 0 (its "off"),
// DDP uses 1..15.
uint8_t NextSequence(TProtocol P, uint8_t S);

// A CID that stays the same for one installation of Component: a version 8 UUID hashed from
// the machine's identity and the component's name.
TCid InstallationCid(std::string_view Component);
// A CID of its own for one run of a program (a random UUID, version 4).
TCid FreshCid();
std::string CidText(const TCid &Cid);
// Accepts the 36-character form CidText writes; false for anything else.
bool ParseCid(std::string_view Text, TCid &Cid);
