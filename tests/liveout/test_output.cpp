/*
 * Pushes frames made by a real script machine into a TLiveOutput and decodes what reaches loopback
 * sockets, comparing it with the channels of the same frames. The fixture holds a fake clock that
 * the output reads through a callback: a test moves the time by hand, then calls Push or Poll to
 * let the output act on it. In this way the tests cover packet contents, the period between sends,
 * repeats, refused sends, the end of a stream and a start that fails. Separate tests check the
 * source identifiers, and one uses a clock that moves on at every reading.
 */
#include "engine/led.h"
#include "liveout/output.h"
#include "receivers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Runs lines on the machine and keeps the LED row of every frame wait.
class TFrameHost : public IScriptHost {
public:
  // The machine gets this object as its host, so a line run through M comes back here as calls of
  // Wait.
  TScriptMachine M{*this};
  std::vector<TFrame> Frames;
  // Takes the LED row as it is at that moment. The length of the wait is ignored, so scripts run
  // without delay.
  void Wait(int32_t) override { Frames.push_back(LedFrame(M)); }
  void SelectStr(int32_t) override {}
};

// One machine runs all five lines, so each frame builds on the one before. CLR gives no frame and
// the other lines one each, which makes four.
std::vector<TFrame> KnownFrames() {
  TFrameHost H;
  for (const char *Line : {"CLR", "PC=FF8040 PB=FF PM=00 PNT", "PC=0000FF PB=80 PM=1F PNT",
                           "GC=102030 GB=C8 PNT", "NEG PNT"})
    H.M.ExecCmd(Line);
  return H.Frames;
}

struct TFakeClock {
  TTime T = TTime() + 1h;
  std::function<TTime()> Now() {
    // The function holds a pointer to this clock, so the clock has to stay in place for as long as
    // an output reads it.
    return [this] { return T; };
  }
};

// An address that does not parse marks the test as failed but does not stop it.
TTarget Target(const std::string &Url) {
  TTarget T;
  std::string Error;
  EXPECT_TRUE(ParseTarget(Url, T, Error)) << Error;
  return T;
}

const TSource cSource{"zscript test", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

class LiveOutputTest : public ::testing::Test {
protected:
  // Has to stand before Live: members are built in this order, and Live takes its time function
  // from the clock. They go in reverse order, so the clock also outlives the output.
  TFakeClock Clock;
  TLiveOutput Live{cSource, Clock.Now()};

  // A failed ASSERT returns from this helper only, and the calling test goes on.
  void Start(const std::vector<TTarget> &Targets) {
    std::string Error;
    ASSERT_TRUE(Live.Start(Targets, Error)) << Error;
  }
};

TEST_F(LiveOutputTest, EachProtocolCarriesTheLedRow) {
  TLoopbackReceiver E131, ArtNet, Ddp;
  ASSERT_TRUE(E131.Bound() && ArtNet.Bound() && Ddp.Bound());
  const std::string Local = "://127.0.0.1:";
  // The last number is the first channel. 100 puts 99 zero slots before the 96 channels, 195 in
  // all, and 8 puts 7 before them, 103 in all and 104 with the padding.
  Start({Target("e131" + Local + std::to_string(E131.Port) + "/5/100"),
         Target("artnet" + Local + std::to_string(ArtNet.Port) + "/300/8"),
         Target("ddp" + Local + std::to_string(Ddp.Port))});
  std::vector<TFrame> Frames = KnownFrames();
  ASSERT_EQ(Frames.size(), 4u);
  // LED 0 in the first frame: FF8040 at full brightness, scaled by 255/256.
  EXPECT_EQ(RgbOf(Frames[0])[0], 0xFE);
  // 128 * 255 / 256 is 127.5, cut to 0x7F; 64 gives 63.75 and so 0x3F.
  EXPECT_EQ(RgbOf(Frames[0])[1], 0x7F);
  EXPECT_EQ(RgbOf(Frames[0])[2], 0x3F);
  int LastE131 = -1, LastArtNet = -1;
  for (const TFrame &F : Frames) {
    // More than the period of 10 ms, so each frame goes out at once.
    Clock.T += 20ms;
    Live.Push(F);
    std::vector<uint8_t> Want = RgbOf(F);

    auto P = E131.Receive();
    ASSERT_TRUE(P);
    TDmx E = DecodeE131(*P);
    EXPECT_EQ(E.Error, "");
    EXPECT_EQ(E.Universe, 5);
    EXPECT_EQ(E.Priority, 100);
    EXPECT_EQ(E.SourceName, "zscript test");
    EXPECT_EQ(E.Cid, std::vector<uint8_t>(cSource.Cid.begin(), cSource.Cid.end()));
    ASSERT_EQ(E.Slots.size(), 99u + 96u);
    EXPECT_EQ(std::vector<uint8_t>(E.Slots.begin(), E.Slots.begin() + 99),
              std::vector<uint8_t>(99, 0));
    EXPECT_EQ(std::vector<uint8_t>(E.Slots.begin() + 99, E.Slots.end()), Want);
    // The first number is left open; after it each packet must count on by one, from 255 to 0.
    if (LastE131 >= 0) {
      EXPECT_EQ(E.Sequence, (LastE131 + 1) % 256);
    }
    LastE131 = E.Sequence;

    P = ArtNet.Receive();
    ASSERT_TRUE(P);
    TDmx A = DecodeArtDmx(*P);
    EXPECT_EQ(A.Error, "");
    EXPECT_EQ(A.Universe, 300);
    ASSERT_EQ(A.Slots.size(), 104u) << "7 + 96 channels, padded to an even length";
    EXPECT_EQ(std::vector<uint8_t>(A.Slots.begin() + 7, A.Slots.begin() + 103), Want);
    EXPECT_EQ(A.Slots[103], 0);
    EXPECT_NE(A.Sequence, 0) << "0 would switch sequencing off";
    // Art-Net counts from 1 to 255 and leaves out 0: after 255 comes 255 % 255 + 1 = 1.
    if (LastArtNet >= 0) {
      EXPECT_EQ(A.Sequence, LastArtNet % 255 + 1);
    }
    LastArtNet = A.Sequence;

    P = Ddp.Receive();
    ASSERT_TRUE(P);
    TDdp D = DecodeDdp(*P);
    EXPECT_EQ(D.Error, "");
    EXPECT_TRUE(D.Push);
    EXPECT_EQ(D.Data, Want);
  }
}

TEST_F(LiveOutputTest, HeldBackFramesGiveWayToTheNewestAndTheLastOneIsRepeated) {
  TLoopbackReceiver R;
  Start({Target("ddp://127.0.0.1:" + std::to_string(R.Port))});
  std::vector<TFrame> Frames = KnownFrames();
  // The pushes come at 2, 4, 6 and 8 ms. The first is sent at once, and the others fall within its
  // 10 ms.
  for (size_t I = 0; I < Frames.size(); I++) {
    Clock.T += 2ms;
    Live.Push(Frames[I]);
  }
  auto Got = R.Drain();
  ASSERT_EQ(Got.size(), 1u) << "the frames after the first wait out the period";
  EXPECT_EQ(DecodeDdp(Got[0]).Data, RgbOf(Frames[0]));
  // The clock stands at 8 ms and the first send was at 2 ms, so the next is due at 12 ms.
  EXPECT_EQ(Live.NextDue(), Clock.T - 6ms + 10ms);
  Clock.T = Live.NextDue();
  Live.Poll();
  Got = R.Drain();
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(DecodeDdp(Got[0]).Data, RgbOf(Frames.back())) << "the newest, not the next one";
  EXPECT_FALSE(Live.Pending());
  // One millisecond short of a second since the last send, so nothing may be repeated yet.
  Clock.T += 999ms;
  Live.Poll();
  EXPECT_TRUE(R.Drain().empty());
  Clock.T += 1ms;
  Live.Poll();
  Got = R.Drain();
  ASSERT_EQ(Got.size(), 1u) << "a quiet second repeats the last frame";
  EXPECT_EQ(DecodeDdp(Got[0]).Data, RgbOf(Frames.back()));
}

TEST_F(LiveOutputTest, SendErrorsAreReportedOnceUntilSendsWorkAgain) {
  int Port;
  {
    // Takes a free port and gives it up at the closing brace, so that nothing listens there while
    // the first frames are sent.
    TLoopbackReceiver Gone;
    Port = Gone.Port;
  }
  std::vector<std::pair<size_t, std::string>> Reports;
  Live.OnStatus = [&](size_t I, const std::string &E) { Reports.push_back({I, E}); };
  Start({Target("e131://127.0.0.1:" + std::to_string(Port) + "/1")});
  TFrame F = KnownFrames()[0];
  // A refusal comes back after the send that caused it and shows at a later one, hence several
  // frames. All six together may give one report.
  for (int I = 0; I < 6; I++) {
    Clock.T += 20ms;
    Live.Push(F);
  }
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].first, 0u);
  EXPECT_EQ(Reports[0].second, "Connection refused");
  TLoopbackReceiver Back(Port);
  ASSERT_TRUE(Back.Bound());
  // Now the port is open again. The sends that work must lead to one more report, with an empty
  // text to say that the trouble is over.
  for (int I = 0; I < 3; I++) {
    Clock.T += 20ms;
    Live.Push(F);
  }
  ASSERT_EQ(Reports.size(), 2u);
  EXPECT_EQ(Reports[1].second, "");
  EXPECT_FALSE(Back.Drain().empty());
}

TEST_F(LiveOutputTest, StoppingEndsEachE131StreamWithThreeTerminatedPackets) {
  TLoopbackReceiver E131, Ddp;
  Start({Target("e131://127.0.0.1:" + std::to_string(E131.Port) + "/9"),
         Target("ddp://127.0.0.1:" + std::to_string(Ddp.Port))});
  TFrame F = KnownFrames()[1];
  Live.Push(F);
  auto First = E131.Receive();
  ASSERT_TRUE(First);
  EXPECT_FALSE(DecodeE131(*First).Terminated);
  int Seq = DecodeE131(*First).Sequence;
  // Takes out the frame that was sent, so the empty queue checked below speaks for Stop alone.
  Ddp.Drain();
  Live.Stop();
  std::vector<TDatagram> Got = E131.Drain();
  ASSERT_EQ(Got.size(), 3u);
  for (const TDatagram &D : Got) {
    TDmx E = DecodeE131(D);
    EXPECT_EQ(E.Error, "");
    EXPECT_TRUE(E.Terminated);
    // The closing packets continue the numbering of the stream and carry its last frame again.
    EXPECT_EQ(E.Sequence, ++Seq);
    EXPECT_EQ(std::vector<uint8_t>(E.Slots.begin(), E.Slots.end()), RgbOf(F));
  }
  EXPECT_TRUE(Ddp.Drain().empty()) << "DDP has no streams to end";
  EXPECT_FALSE(Live.On());
}

TEST_F(LiveOutputTest, ATargetThatCannotOpenStopsTheStartAndIsNamed) {
  TLoopbackReceiver R;
  std::string Error;
  // An index no target here has, so the 1 found below must have been written by Start.
  size_t Failed = 9;
  EXPECT_FALSE(Live.Start(
      {Target("ddp://127.0.0.1:" + std::to_string(R.Port)), Target("e131:///1?interface=nosuch0")},
      Error, &Failed));
  EXPECT_EQ(Error, "no network interface 'nosuch0' on this machine");
  EXPECT_EQ(Failed, 1u);
  EXPECT_FALSE(Live.On()) << "none is kept";
  EXPECT_TRUE(R.Drain().empty()) << "nothing left before every target was open";
}

TEST_F(LiveOutputTest, AFrameLostToARefusalGoesAgain) {
  int Port;
  {
    TLoopbackReceiver Gone;
    Port = Gone.Port;
  }
  Start({Target("ddp://127.0.0.1:" + std::to_string(Port))});
  std::vector<TFrame> Frames = KnownFrames();
  Live.Push(Frames[0]); // goes out, and the refusal comes back
  // Opened on the port that has just refused a frame, so whatever is sent from now on can arrive.
  TLoopbackReceiver Back(Port);
  ASSERT_TRUE(Back.Bound());
  Clock.T += 20ms;
  Live.Push(Frames[1]); // its send reports the refusal
  // One packet is expected, with the second frame: the send that met the old refusal was made
  // again, and the first frame is not sent late.
  auto Got = Back.Drain();
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(DecodeDdp(Got[0]).Data, RgbOf(Frames[1]));
}

TEST(InstallationCid, StaysTheSameForOneComponentAndDiffersBetweenThem) {
  TCid A = InstallationCid("zscript"), B = InstallationCid("zscript-studio");
  EXPECT_EQ(A, InstallationCid("zscript"));
  EXPECT_NE(A, B);
  // The upper four bits of byte 6 hold the version, and the top two bits of byte 8 the variant.
  EXPECT_EQ(A[6] >> 4, 8) << "UUID version 8";
  EXPECT_EQ(A[8] >> 6, 2) << "RFC 4122 variant";
  TCid Back;
  ASSERT_TRUE(ParseCid(CidText(A), Back));
  EXPECT_EQ(Back, A);
  EXPECT_EQ(CidText(cSource.Cid), "01020304-0506-0708-090a-0b0c0d0e0f10");
  // In turn: no text, one digit too few, an x in place of a dash, and a g among the hex digits.
  for (const char *Bad :
       {"", "01020304-0506-0708-090a-0b0c0d0e0f1", "01020304x0506-0708-090a-0b0c0d0e0f10",
        "0102030g-0506-0708-090a-0b0c0d0e0f10"})
    EXPECT_FALSE(ParseCid(Bad, Back)) << Bad;
}

TEST(FreshCid, EveryRunIsASourceOfItsOwn) {
  TCid A = FreshCid(), B = FreshCid();
  EXPECT_NE(A, B);
  EXPECT_EQ(A[6] >> 4, 4) << "UUID version 4";
  EXPECT_EQ(A[8] >> 6, 2) << "RFC 4122 variant";
}

// A send takes time: the period runs from each packet's own send, so a stream served after
// another is not let go 9.26 ms after its last packet with a 10 ms period.
TEST(LiveOutputPacing, ThePeriodIsMeasuredAtTheSend) {
  TLoopbackReceiver First, Second;
  ASSERT_TRUE(First.Bound() && Second.Bound());
  TTime Clock = TTime() + 1h;
  // Each reading of the clock finds it 0.74 ms on, as if every send took that long.
  TLiveOutput Live(cSource, [&] { return Clock += 740us; });
  std::string Error;
  ASSERT_TRUE(Live.Start({Target("artnet://127.0.0.1:" + std::to_string(First.Port)),
                          Target("ddp://127.0.0.1:" + std::to_string(Second.Port))},
                         Error))
      << Error;
  const std::vector<TFrame> Frames = KnownFrames();
  Live.Push(Frames[0]);
  // The last reading belongs to the second stream's send, and the one before it, 0.74 ms earlier,
  // to the first's.
  const TTime FirstSent = Clock - 740us; // the reading after the first stream's send
  EXPECT_EQ(First.Drain().size(), 1u);
  EXPECT_EQ(Second.Drain().size(), 1u);
  // The next round begins 10 ms after the first stream's send.
  Clock = FirstSent + 10ms - 740us;
  // The clock was set 0.74 ms short because the next reading adds that much. Push therefore begins
  // exactly 10 ms after the first stream's send, but only 9.26 ms after the second's.
  Live.Push(Frames[1]);
  EXPECT_EQ(First.Drain().size(), 1u) << "10 ms after its send";
  EXPECT_EQ(Second.Drain().size(), 0u) << "9.26 ms after its send";
  // The second stream still holds its frame, and the poll at the due time lets it go.
  Clock = Live.NextDue();
  Live.Poll();
  EXPECT_EQ(Second.Drain().size(), 1u);
}

} // namespace
