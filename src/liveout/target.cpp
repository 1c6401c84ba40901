#include "liveout/target.h"

#include <charconv>

namespace {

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
  return cProtocols[int(P)];
}

const char *const cForms = "e131://HOST[:PORT][/UNIVERSE[/CHANNEL]], "
                           "artnet://HOST[:PORT][/UNIVERSE[/CHANNEL]] or ddp://HOST[:PORT]";

// A decimal number within Lo..Hi, nothing else.
bool ParseNumber(std::string_view Text, int Lo, int Hi, int &Value) {
  if (Text.empty() || Text.size() > 9) return false;
  auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Ec == std::errc() && End == Text.data() + Text.size() && Value >= Lo && Value <= Hi;
}

std::string Quoted(std::string_view S) {
  return "'" + std::string(S) + "'";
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
    std::string_view Rest = A.substr(Close + 1);
    if (!Rest.empty() && !Rest.starts_with(':'))
      return Fail(Error, "unexpected " + Quoted(Rest) + " after the host");
    if (!Rest.empty()) Port = Rest.substr(1);
    if (Rest == ":") return Fail(Error, "port '' is not a number from 1 to 65535");
  } else if (size_t Colon = A.rfind(':'); Colon != A.npos) {
    Host = A.substr(0, Colon);
    Port = A.substr(Colon + 1);
    if (Port.empty()) return Fail(Error, "port '' is not a number from 1 to 65535");
  }
  if (!Port.empty() && !ParseNumber(Port, 1, 65535, T.Port))
    return Fail(Error, "port " + Quoted(Port) + " is not a number from 1 to 65535");
  T.Host = std::string(Host);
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
  std::string_view Scheme = Url.substr(0, Sep), Rest = Url.substr(Sep + 3);
  TTarget T;
  const TProtocolInfo *Found = nullptr;
  for (const TProtocolInfo &I : cProtocols)
    if (Scheme == I.Scheme) Found = &I;
  if (!Found) return Fail(Error, "unknown protocol " + Quoted(Scheme) + "; write " + cForms);
  T.Protocol = Found->Protocol;
  T.Universe = Found->DefaultUniverse;
  size_t Slash = Rest.find('/');
  if (!ParseAuthority(Rest.substr(0, Slash), T, Error)) return false;
  if (T.Host.empty() && T.Protocol != TProtocol::E131)
    return Fail(Error, std::string(Found->Scheme) + ":// needs a host");
  std::string_view Path = Slash == Rest.npos ? "" : Rest.substr(Slash + 1);
  if (!Path.empty() && !Found->Universe)
    return Fail(Error, "ddp:// takes no universe or channel, only HOST[:PORT]");
  if (!Path.empty()) {
    size_t Next = Path.find('/');
    if (!ParseUniverse(Path.substr(0, Next), T, Error)) return false;
    if (Next != Path.npos) {
      std::string_view Channel = Path.substr(Next + 1);
      if (Channel.find('/') != Channel.npos)
        return Fail(Error, "too many parts after the host; write " + std::string(cForms));
      if (!ParseChannel(Channel, T, Error)) return false;
    }
  }
  T.PeriodMs = Target.PeriodMs;
  Target = T;
  return true;
}

std::string TargetUrl(const TTarget &T) {
  std::string Host = T.Host.find(':') != std::string::npos ? "[" + T.Host + "]" : T.Host;
  std::string Url = std::string(ProtocolScheme(T.Protocol)) + "://" + Host;
  if (T.Port != 0) Url += ":" + std::to_string(T.Port);
  if (!HasUniverse(T.Protocol)) return Url;
  if (T.Channel != 1 || T.Universe != DefaultUniverse(T.Protocol) || T.Host.empty())
    Url += "/" + std::to_string(T.Universe);
  if (T.Channel != 1) Url += "/" + std::to_string(T.Channel);
  return Url;
}

std::string DestinationHost(const TTarget &T) {
  if (!T.Host.empty()) return T.Host;
  return "239.255." + std::to_string(T.Universe >> 8) + "." + std::to_string(T.Universe & 0xFF);
}

int DestinationPort(const TTarget &T) {
  return T.Port != 0 ? T.Port : DefaultPort(T.Protocol);
}
