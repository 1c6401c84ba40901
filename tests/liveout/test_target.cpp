/*
 * Checks how a target URL becomes a TTarget and is written back, and how the host and port to send
 * to follow from it. Tables of cases go through ParseTarget, which fills the target and returns
 * true, or returns false with a message in Error. The later tests take single rules: which host
 * names are valid, how the period setting is read, which names never resolve, and which multicast
 * group and port stand in when the URL gives none.
 */
#include "liveout/target.h"

#include <gtest/gtest.h>

namespace {

struct TGood {
  const char *Url;
  TTarget Want;
  const char *Canonical;
};

TEST(ParseTarget, ReadsEveryForm) {
  const TGood Cases[] = {
      {"e131://10.0.0.5", {TProtocol::E131, "10.0.0.5", 0, 1, 1}, "e131://10.0.0.5"},
      {"e131://10.0.0.5:5569/7",
       {TProtocol::E131, "10.0.0.5", 5569, 7, 1},
       "e131://10.0.0.5:5569/7"},
      {"e131://strip.local/63999/417",
       {TProtocol::E131, "strip.local", 0, 63999, 417},
       "e131://strip.local/63999/417"},
      {"e131:///7", {TProtocol::E131, "", 0, 7, 1}, "e131:///7"},
      {"e131://", {TProtocol::E131, "", 0, 1, 1}, "e131:///1"},
      {"e131://h:5568/", {TProtocol::E131, "h", 5568, 1, 1}, "e131://h:5568"},
      {"e131://h/1/2", {TProtocol::E131, "h", 0, 1, 2}, "e131://h/1/2"},
      {"artnet://2.0.0.9", {TProtocol::ArtNet, "2.0.0.9", 0, 0, 1}, "artnet://2.0.0.9"},
      {"artnet://2.0.0.9/32767/10",
       {TProtocol::ArtNet, "2.0.0.9", 0, 32767, 10},
       "artnet://2.0.0.9/32767/10"},
      {"artnet://[fe80::1]:6455/3",
       {TProtocol::ArtNet, "fe80::1", 6455, 3, 1},
       "artnet://[fe80::1]:6455/3"},
      {"ddp://wled.local", {TProtocol::Ddp, "wled.local", 0, 0, 1}, "ddp://wled.local"},
      {"ddp://[::1]:4049", {TProtocol::Ddp, "::1", 4049, 0, 1}, "ddp://[::1]:4049"},
      {"E131://[::1]/7", {TProtocol::E131, "::1", 0, 7, 1}, "e131://[::1]/7"},
      {"ArtNet://h", {TProtocol::ArtNet, "h", 0, 0, 1}, "artnet://h"},
      {"e131:///7?interface=eth0",
       {TProtocol::E131, "", 0, 7, 1, cDefaultPeriodMs, "eth0"},
       "e131:///7?interface=eth0"},
      {"e131://?interface=192.168.1.5",
       {TProtocol::E131, "", 0, 1, 1, cDefaultPeriodMs, "192.168.1.5"},
       "e131:///1?interface=192.168.1.5"},
      {"e131://239.255.0.9/9?interface=lo",
       {TProtocol::E131, "239.255.0.9", 0, 9, 1, cDefaultPeriodMs, "lo"},
       "e131://239.255.0.9/9?interface=lo"},
      {"artnet://[ff02::1]/3?interface=2",
       {TProtocol::ArtNet, "ff02::1", 0, 3, 1, cDefaultPeriodMs, "2"},
       "artnet://[ff02::1]/3?interface=2"},
  };
  for (const TGood &C : Cases) {
    TTarget T;
    std::string Error;
    ASSERT_TRUE(ParseTarget(C.Url, T, Error)) << C.Url << ": " << Error;
    EXPECT_EQ(T, C.Want) << C.Url;
    EXPECT_EQ(TargetUrl(T), C.Canonical);
    // Starts fresh, so that a value missing from the written URL shows up as a difference instead
    // of being carried over from T.
    TTarget Back;
    ASSERT_TRUE(ParseTarget(TargetUrl(T), Back, Error)) << TargetUrl(T);
    EXPECT_EQ(Back, T);
  }
}

TEST(ParseTarget, NamesWhatIsWrong) {
  // Each text need only occur somewhere in the message, so some rows give just the telling part.
  // The limit on the start channel comes from 96 channels having to end by channel 512: 417 + 96 -
  // 1 = 512, while 418 would end at 513.
  const std::pair<const char *, const char *> Cases[] = {
      {"10.0.0.5", "'10.0.0.5' is not a target URL; write e131://HOST"},
      {"sacn://h/1", "unknown protocol 'sacn'"},
      {"e13://h/1", "unknown protocol 'e13'"},
      {"e131://h:0", "port '0' is not a number from 1 to 65535"},
      {"e131://h:65536", "port '65536' is not a number from 1 to 65535"},
      {"e131://h:x/1", "port 'x' is not a number"},
      {"e131://h:", "port '' is not a number"},
      {"e131://h/0", "universe '0' is not a number from 1 to 63999 (E1.31)"},
      {"e131://h/64000", "universe '64000' is not a number from 1 to 63999 (E1.31)"},
      {"e131://h/-1", "universe '-1' is not a number"},
      {"e131://h/1x", "universe '1x' is not a number"},
      {"artnet://h/32768", "universe '32768' is not a number from 0 to 32767 (Art-Net)"},
      {"artnet://h/1/0", "channel '0' is not a number from 1 to 512"},
      {"artnet://h/1/513", "channel '513' is not a number from 1 to 512"},
      {"e131://h/1/418", "96 channels from channel 418 do not fit in a universe of 512; the "
                         "start channel can be at most 417"},
      {"e131://h/1/2/3", "too many parts after the host"},
      {"artnet:///1", "artnet:// needs a host"},
      {"ddp://", "ddp:// needs a host"},
      {"ddp://h/1", "ddp:// takes no universe or channel"},
      {"ddp://[::1", "missing ']' after the IPv6 address '[::1'"},
      {"ddp://[::1]x", "unexpected 'x' after the host"},
      {"e131://::1/7", "an IPv6 address goes in brackets: e131://[::1]/7"},
      {"E131://fe80::2:5568/9/4", "an IPv6 address goes in brackets: E131://[fe80::2:5568]/9/4"},
      {"ddp://::1", "an IPv6 address goes in brackets: ddp://[::1]"},
      {"e131://[]", "'[]' holds no IPv6 address"},
      {"e131://[]:5568/1", "'[]' holds no IPv6 address"},
      {"e131://my strip/1", "a host name has no spaces: 'my strip'"},
      {"ARTNET:///1", "ARTNET:// needs a host"},
      {"DDP://h/1", "DDP:// takes no universe or channel"},
      {"e131:///1?port=5", "unknown option 'port=5'; the only one is ?interface=NAME"},
      {"e131:///1?interface=", "?interface= needs the name or address of a network interface"},
      {"e131:///1?interface=a b", "interface 'a b' is not a name or an address"},
      {"e131://10.0.0.5/1?interface=eth0",
       "?interface= chooses the network of a multicast target, such as "
       "e131:///1?interface=eth0; '10.0.0.5' is a single host"},
      {"ddp://h?interface=eth0", "'h' is a single host"},
  };
  for (auto [Url, Message] : Cases) {
    TTarget T;
    T.Host = "kept";
    std::string Error;
    EXPECT_FALSE(ParseTarget(Url, T, Error)) << Url;
    EXPECT_NE(Error.find(Message), std::string::npos) << Url << " gave: " << Error;
    EXPECT_EQ(T.Host, "kept") << "a failed parse leaves the target as it was";
  }
}

TEST(ParseTarget, KeepsThePeriodOfTheTargetItFills) {
  TTarget T;
  // The URL carries no period, so a value set before parsing has to survive it.
  T.PeriodMs = 25;
  std::string Error;
  ASSERT_TRUE(ParseTarget("ddp://h", T, Error));
  EXPECT_EQ(T.PeriodMs, 25);
}

TEST(ValidHost, RefusesWhatCannotStandInAHostName) {
  std::string Error;
  // An empty host is valid here, though ParseTarget refuses one for artnet and ddp.
  for (const char *Host : {"", "127.0.0.1", "strip.local", "fe80::1"})
    EXPECT_TRUE(ValidHost(Host, Error)) << Host;
  const std::pair<const char *, const char *> Bad[] = {
      {"127.0.0.1/5", "a host name has no '/': '127.0.0.1/5'"},
      {"my strip", "a host name has no spaces: 'my strip'"},
      {"a\tb", "a host name has no spaces: 'a\tb'"},
      {"h?x", "a host name has no '?': 'h?x'"},
      {"me@h", "a host name has no '@': 'me@h'"},
  };
  for (auto [Host, Message] : Bad) {
    EXPECT_FALSE(ValidHost(Host, Error)) << Host;
    // The whole message is compared, not a part of it as in NamesWhatIsWrong.
    EXPECT_EQ(Error, Message);
  }
}

TEST(PeriodFromSetting, AnythingButANumberFrom0To1000IsTheDefault) {
  // Both ends of the range count as inside it. A value outside is not clamped: 1001 gives 10, not
  // 1000. A leading space, a trailing letter, an empty text and a number too big for a 32-bit int
  // give 10 as well.
  const std::pair<const char *, int> Cases[] = {{"0", 0},     {"25", 25}, {"1000", 1000},
                                                {"1001", 10}, {"-1", 10}, {"", 10},
                                                {"2x", 10},   {" 5", 10}, {"99999999999", 10}};
  for (auto [Text, Ms] : Cases)
    EXPECT_EQ(PeriodFromSetting(Text), Ms) << "'" << Text << "'";
}

TEST(NeverResolves, NamesUnderInvalid) {
  // The last label decides, in capitals or not, with or without a closing dot.
  for (const char *Name : {"invalid", "x.invalid", "no-such-host.INVALID", "a.b.invalid."})
    EXPECT_TRUE(NeverResolves(Name)) << Name;
  // The label must be last and whole: invalid.lan ends in another one, and xinvalid only ends in
  // the same letters.
  for (const char *Name : {"invalid.lan", "xinvalid", "strip.local", "127.0.0.1", ""})
    EXPECT_FALSE(NeverResolves(Name)) << Name;
}

TEST(DestinationHost, EmptyE131HostIsTheUniversesMulticastGroup) {
  TTarget T;
  std::string Error;
  ASSERT_TRUE(ParseTarget("e131:///7", T, Error));
  // The group is 239.255 followed by the high and low byte of the universe: 7 gives 0.7, and 63999
  // = 249 * 256 + 255 gives 249.255.
  EXPECT_EQ(DestinationHost(T), "239.255.0.7");
  ASSERT_TRUE(ParseTarget("e131:///63999", T, Error));
  EXPECT_EQ(DestinationHost(T), "239.255.249.255");
  // The URL named no port, so T holds 0 and the protocol's own port is used.
  EXPECT_EQ(DestinationPort(T), 5568);
  ASSERT_TRUE(ParseTarget("artnet://h", T, Error));
  EXPECT_EQ(DestinationPort(T), 6454);
  ASSERT_TRUE(ParseTarget("ddp://h", T, Error));
  EXPECT_EQ(DestinationPort(T), 4048);
}

} // namespace
