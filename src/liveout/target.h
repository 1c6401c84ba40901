// Where frames go: a protocol, a receiver and the place of 96 channels in a universe,
// written as a URL the editor and the command line share.
#pragma once

#include <string>
#include <string_view>

enum class TProtocol { E131, ArtNet, Ddp };

constexpr int cChannelsPerFrame = 96; // 32 LEDs of red, green and blue
constexpr int cUniverseSize = 512;
constexpr int cDefaultPeriodMs = 10;
constexpr int cMaxPeriodMs = 1000;

struct TTarget {
  TProtocol Protocol = TProtocol::E131;
  std::string Host; // empty for E1.31: the universe's multicast group
  int Port = 0;     // 0: the protocol's port
  int Universe = 1;
  int Channel = 1;                 // first of the 96, 1-based
  int PeriodMs = cDefaultPeriodMs; // at most one frame per period
  std::string Interface = {};      // multicast leaves by this interface; empty: the default route
  friend bool operator==(const TTarget &, const TTarget &) = default;
};

// Parses e131://HOST[:PORT][/UNIVERSE[/CHANNEL]], artnet://HOST[:PORT][/UNIVERSE[/CHANNEL]]
// or ddp://HOST[:PORT], a multicast one followed by ?interface=NAME; false with Error saying
// what is wrong, quoting the URL as written.
bool ParseTarget(std::string_view Url, TTarget &Target, std::string &Error);
// The shortest URL that parses back to Target, its period aside.
std::string TargetUrl(const TTarget &Target);

const char *ProtocolScheme(TProtocol P);
int DefaultPort(TProtocol P);
int DefaultUniverse(TProtocol P);
int MinUniverse(TProtocol P);
int MaxUniverse(TProtocol P);
// Whether the URL carries a universe and a start channel.
bool HasUniverse(TProtocol P);
// The highest start channel that leaves room for the 96 channels.
constexpr int cMaxStartChannel = cUniverseSize - cChannelsPerFrame + 1;

// The host frames really go to: the E1.31 multicast group 239.255.hi.lo when Host is empty.
std::string DestinationHost(const TTarget &Target);
int DestinationPort(const TTarget &Target);

// Whether Host can stand for a receiver in a URL; Error says what it cannot hold.
bool ValidHost(std::string_view Host, std::string &Error);
// Whether frames to T go to a multicast group, the only ones ?interface= applies to.
bool IsMulticast(const TTarget &T);
// A stored period: a number from 0 to cMaxPeriodMs, anything else the default.
int PeriodFromSetting(std::string_view Text);
// Whether Host is a name that no lookup can find, so none is made.
bool NeverResolves(std::string_view Host);
