/*
 * Turns target URLs into TTarget values and back, and works out the host, port and multicast
 * status that follow from them. ParseTarget cuts the URL at the scheme, the query and the slashes,
 * and hands the pieces to helpers that check them, fill in T and, on failure, return false with a
 * message in Error. The query is parsed last because its multicast test needs the host and
 * universe. An empty host or a zero port stands for a default, which DestinationHost and
 * DestinationPort supply.
 */
#include "liveout/target.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// What sets one protocol's URLs apart; Universe tells whether they take a universe and channel at
// all.
struct TProtocolInfo {
  TProtocol Protocol;
  const char *Scheme;
  int Port, DefaultUniverse, MinUniverse, MaxUniverse;
  bool Universe;
};

// E1.31 universes are 1..63999; Art-Net's 15-bit port address is 0..32767; DDP has none.
const TProtocolInfo cProtocols[] = {
    {TProtocol::E131, "e131", 5568, 1, 1, 63999, true},
    {TProtocol::ArtNet, "artnet", 6454, 0, 0, 32767, true},
    {TProtocol::Ddp, "ddp", 4048, 0, 0, 0, false},
};

const TProtocolInfo &Info(TProtocol P) {
  // The enum value is the index, so the rows of cProtocols must stand in the order of TProtocol's
  // values.
  return cProtocols[int(P)];
}

const char *const cForms = "e131://HOST[:PORT][/UNIVERSE[/CHANNEL]], "
                           "artnet://HOST[:PORT][/UNIVERSE[/CHANNEL]] or ddp://HOST[:PORT]";

// A decimal number within Lo..Hi, nothing else.
bool ParseNumber(std::string_view Text, int Lo, int Hi, int &Value) {
  // Nine characters cannot overflow an int. "80x" fails below because End stops short of the
  // text's end. Value is stored before the range check, so after a failure it may hold a number
  // outside Lo..Hi.
  if (Text.empty() || Text.size() > 9) return false;
  auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Ec == std::errc() && End == Text.data() + Text.size() && Value >= Lo && Value <= Hi;
}

std::string Quoted(std::string_view S) {
  return "'" + std::string(S) + "'";
}

// Schemes are case-insensitive, as in every URL.
bool SameLetters(std::string_view A, std::string_view B) {
  // Only A is folded to lower case, so B must be given in lower case.
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) == Y;
         });
}

bool Fail(std::string &Error, std::string Message) {
  Error = std::move(Message);
  return false;
}

// HOST[:PORT], HOST may be an IPv6 address in brackets.
bool ParseAuthority(std::string_view A, TTarget &T, std::string &Error) {
  std::string_view Host = A, Port;
  if (A.starts_with('[')) {
    size_t Close = A.find(']');
    if (Close == A.npos) return Fail(Error, "missing ']' after the IPv6 address " + Quoted(A));
    Host = A.substr(1, Close - 1);
    if (Host.empty()) return Fail(Error, "'[]' holds no IPv6 address");
    std::string_view Rest = A.substr(Close + 1);
    if (!Rest.empty() && !Rest.starts_with(':'))
      return Fail(Error, "unexpected " + Quoted(Rest) + " after the host");
    if (!Rest.empty()) Port = Rest.substr(1);
    // An empty Port means that none was given, so "[::1]:" has to be refused here; the number
    // check below would skip it.
    if (Rest == ":") return Fail(Error, "port '' is not a number from 1 to 65535");
  } else if (size_t Colon = A.rfind(':'); Colon != A.npos) {
    // ParseTarget has already refused more than one colon outside brackets, so the last colon is
    // the only one.
    Host = A.substr(0, Colon);
    Port = A.substr(Colon + 1);
    if (Port.empty()) return Fail(Error, "port '' is not a number from 1 to 65535");
  }
  if (!Port.empty() && !ParseNumber(Port, 1, 65535, T.Port))
    return Fail(Error, "port " + Quoted(Port) + " is not a number from 1 to 65535");
  if (!ValidHost(Host, Error)) return false;
  T.Host = std::string(Host);
  return true;
}

// ?interface=NAME, the only option a target takes.
bool ParseQuery(std::string_view Query, TTarget &T, std::string &Error) {
  constexpr std::string_view cKey = "interface=";
  if (!Query.starts_with(cKey))
    return Fail(Error, "unknown option " + Quoted(Query) + "; the only one is ?interface=NAME");
  T.Interface = std::string(Query.substr(cKey.size()));
  if (T.Interface.empty())
    return Fail(Error, "?interface= needs the name or address of a network interface");
  if (T.Interface.find_first_of(" \t/?&") != T.Interface.npos)
    return Fail(Error, "interface " + Quoted(T.Interface) + " is not a name or an address");
  if (!IsMulticast(T))
    return Fail(Error, "?interface= chooses the network of a multicast target, such as "
                       "e131:///1?interface=eth0; " +
                           Quoted(DestinationHost(T)) + " is a single host");
  return true;
}

bool ParseUniverse(std::string_view Text, TTarget &T, std::string &Error) {
  const TProtocolInfo &I = Info(T.Protocol);
  if (ParseNumber(Text, I.MinUniverse, I.MaxUniverse, T.Universe)) return true;
  return Fail(Error, "universe " + Quoted(Text) + " is not a number from " +
                         std::to_string(I.MinUniverse) + " to " + std::to_string(I.MaxUniverse) +
                         (T.Protocol == TProtocol::E131 ? " (E1.31)" : " (Art-Net)"));
}

bool ParseChannel(std::string_view Text, TTarget &T, std::string &Error) {
  if (!ParseNumber(Text, 1, cUniverseSize, T.Channel))
    return Fail(Error, "channel " + Quoted(Text) + " is not a number from 1 to 512");
  // 96 channels from 417 end exactly at 512; from 418 they would run to 513.
  if (T.Channel > cMaxStartChannel)
    return Fail(Error, "96 channels from channel " + std::to_string(T.Channel) +
                           " do not fit in a universe of 512; the start channel can be at most " +
                           std::to_string(cMaxStartChannel));
  return true;
}

} // namespace

const char *ProtocolScheme(TProtocol P) {
  return Info(P).Scheme;
}
int DefaultPort(TProtocol P) {
  return Info(P).Port;
}
int DefaultUniverse(TProtocol P) {
  return Info(P).DefaultUniverse;
}
int MinUniverse(TProtocol P) {
  return Info(P).MinUniverse;
}
int MaxUniverse(TProtocol P) {
  return Info(P).MaxUniverse;
}
bool HasUniverse(TProtocol P) {
  return Info(P).Universe;
}

bool ParseTarget(std::string_view Url, TTarget &Target, std::string &Error) {
  size_t Sep = Url.find("://");
  if (Sep == Url.npos) return Fail(Error, Quoted(Url) + " is not a target URL; write " + cForms);
  std::string_view Scheme = Url.substr(0, Sep), Rest = Url.substr(Sep + 3), Query;
  bool HasQuery = false;
  // Filled in separately, so a URL that fails leaves Target untouched.
  TTarget T;
  const TProtocolInfo *Found = nullptr;
  for (const TProtocolInfo &I : cProtocols)
    if (SameLetters(Scheme, I.Scheme)) Found = &I;
  if (!Found) return Fail(Error, "unknown protocol " + Quoted(Scheme) + "; write " + cForms);
  T.Protocol = Found->Protocol;
  T.Universe = Found->DefaultUniverse;
  // The query comes off before the search for slashes, so that a '/' inside it is not taken for
  // the start of a path.
  if (size_t Mark = Rest.find('?'); Mark != Rest.npos) {
    Query = Rest.substr(Mark + 1);
    Rest = Rest.substr(0, Mark);
    HasQuery = true;
  }
  size_t Slash = Rest.find('/');
  std::string_view Authority = Rest.substr(0, Slash);
  if (!Authority.starts_with('[') && std::count(Authority.begin(), Authority.end(), ':') > 1)
    return Fail(Error, "an IPv6 address goes in brackets: " + std::string(Scheme) + "://[" +
                           std::string(Authority) + "]" +
                           std::string(Url.substr(Sep + 3 + Authority.size())));
  if (!ParseAuthority(Authority, T, Error)) return false;
  // Only E1.31 can do without a host, since DestinationHost then derives a multicast group from
  // the universe.
  if (T.Host.empty() && T.Protocol != TProtocol::E131)
    return Fail(Error, std::string(Scheme) + ":// needs a host");
  // A lone slash after the host gives an empty path, the same as no path: the default universe
  // stays.
  std::string_view Path = Slash == Rest.npos ? "" : Rest.substr(Slash + 1);
  if (!Path.empty() && !Found->Universe)
    return Fail(Error, std::string(Scheme) + ":// takes no universe or channel, only HOST[:PORT]");
  if (!Path.empty()) {
    size_t Next = Path.find('/');
    if (!ParseUniverse(Path.substr(0, Next), T, Error)) return false;
    if (Next != Path.npos) {
      // A slash after the universe calls for a channel: "3/" leaves an empty text here, which
      // ParseNumber refuses.
      std::string_view Channel = Path.substr(Next + 1);
      if (Channel.find('/') != Channel.npos)
        return Fail(Error, "too many parts after the host; write " + std::string(cForms));
      if (!ParseChannel(Channel, T, Error)) return false;
    }
  }
  if (HasQuery && !ParseQuery(Query, T, Error)) return false;
  // The URL says nothing about the period, so the caller's value is carried over before Target is
  // replaced.
  T.PeriodMs = Target.PeriodMs;
  Target = T;
  return true;
}

std::string TargetUrl(const TTarget &T) {
  // T.Host is stored without brackets; a colon in it marks an IPv6 address, which needs them back
  // to be parsed again.
  std::string Host = T.Host.find(':') != std::string::npos ? "[" + T.Host + "]" : T.Host;
  std::string Url = std::string(ProtocolScheme(T.Protocol)) + "://" + Host;
  if (T.Port != 0) Url += ":" + std::to_string(T.Port);
  if (!HasUniverse(T.Protocol)) return Url;
  if (T.Channel != 1 || T.Universe != DefaultUniverse(T.Protocol) || T.Host.empty())
    Url += "/" + std::to_string(T.Universe);
  if (T.Channel != 1) Url += "/" + std::to_string(T.Channel);
  if (!T.Interface.empty()) Url += "?interface=" + T.Interface;
  return Url;
}

std::string DestinationHost(const TTarget &T) {
  if (!T.Host.empty()) return T.Host;
  // The universe's high and low bytes become the last two octets: 258 gives 239.255.1.2.
  return "239.255." + std::to_string(T.Universe >> 8) + "." + std::to_string(T.Universe & 0xFF);
}

int DestinationPort(const TTarget &T) {
  return T.Port != 0 ? T.Port : DefaultPort(T.Protocol);
}

// Digits and dots only: an IPv4 address, never a name to look up.
bool ValidDottedHost(std::string_view Host, std::string &Error) {
  int Parts = 0;
  // At may equal the size, so that "1.2.3." gets one more round, in which its empty last part is
  // refused.
  for (size_t At = 0; At <= Host.size(); Parts++) {
    size_t End = std::min(Host.find('.', At), Host.size());
    int Octet = 0;
    // The length check turns away padded octets such as "0001", which ParseNumber alone would
    // accept as 1.
    if (!ParseNumber(Host.substr(At, End - At), 0, 255, Octet) || End - At > 3)
      return Fail(Error, Quoted(Host) + " is not an IPv4 address (four numbers from 0 to 255)");
    At = End + 1;
  }
  if (Parts == 4) return true;
  return Fail(Error, Quoted(Host) + " is not an IPv4 address (four numbers from 0 to 255)");
}

bool ValidHost(std::string_view Host, std::string &Error) {
  // An empty host passes as valid here; ParseTarget decides whether the protocol allows it.
  if (!Host.empty() && Host.find_first_not_of("0123456789.") == Host.npos)
    return ValidDottedHost(Host, Error);
  size_t Bad = Host.find_first_of(" \t/?#@");
  if (Bad == Host.npos) return true;
  std::string What = Host[Bad] == ' ' || Host[Bad] == '\t' ? "spaces" : Quoted(Host.substr(Bad, 1));
  return Fail(Error, "a host name has no " + What + ": " + Quoted(Host));
}

// 224.0.0.0/4 and ff00::/8.
bool IsMulticast(const TTarget &T) {
  const std::string Host = DestinationHost(T);
  if (Host.find(':') != Host.npos) return SameLetters(Host.substr(0, 2), "ff");
  int First = 0;
  std::string_view Octet = std::string_view(Host).substr(0, Host.find('.'));
  // A name such as "node.local" fails ParseNumber and so counts as a single host.
  return ParseNumber(Octet, 0, 255, First) && First >= 224 && First <= 239;
}

int PeriodFromSetting(std::string_view Text) {
  int Ms = 0;
  // 0 is a valid period; empty, malformed or too large text falls back to the default.
  return ParseNumber(Text, 0, cMaxPeriodMs, Ms) ? Ms : cDefaultPeriodMs;
}

// Names under .invalid never exist (RFC 6761): they fail here without asking a name server.
bool NeverResolves(std::string_view Host) {
  // The dot that may close a full domain name is dropped, so "x.invalid." matches too.
  if (Host.ends_with('.')) Host.remove_suffix(1);
  constexpr std::string_view cInvalid = ".invalid";
  // The bare name is compared without the dot, longer ones with it, so that "notinvalid" does not
  // match.
  return SameLetters(Host, cInvalid.substr(1)) ||
         (Host.size() > cInvalid.size() &&
          SameLetters(Host.substr(Host.size() - cInvalid.size()), cInvalid));
}
