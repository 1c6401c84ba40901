/*
 * Drives a TFeedCycle through a session of frames, row openings and changed settings, and compares
 * what reaches a loopback socket after each step with a short string of letters. The cycle reads a
 * fake clock through a callback, so periods and quiet seconds pass without waiting. The steps of
 * the table share one cycle and one clock: each builds on what the earlier ones left, so their
 * order matters. The table runs once for each protocol, and only the marks for the end of a stream
 * differ. Two smaller tests cover a target that cannot be opened and the words that stand for the
 * run-end choices.
 */
#include "liveout/cycle.h"
#include "receivers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TFrame Filled(TColor C) {
  TFrame F;
  F.fill(C);
  return F;
}

// Four frames of one colour each, in the order $00BBGGRR: red, green, blue and black. They must
// differ, because Wire knows a frame only by its channels.
const TFrame cA = Filled(0x0000FF), cB = Filled(0x00FF00), cC = Filled(0xFF0000), cBlack = {};

// What a receiver got, one letter a packet: A, B, C, K for black, ! for a terminated packet.
std::string Wire(TProtocol P, const std::vector<TDatagram> &Got) {
  std::string S;
  for (const TDatagram &D : Got) {
    std::vector<uint8_t> Slots;
    bool Terminated = false;
    if (P == TProtocol::E131) {
      TDmx E = DecodeE131(D);
      EXPECT_EQ(E.Error, "");
      Slots = E.Slots;
      Terminated = E.Terminated;
    } else if (P == TProtocol::ArtNet) {
      Slots = DecodeArtDmx(D).Slots;
    } else {
      Slots = DecodeDdp(D).Data;
    }
    // Brings the payload to exactly one frame before the comparison: a longer one is cut, a
    // shorter one filled with zeros.
    Slots.resize(cChannelsPerFrame);
    // Stays '?' when the payload equals none of the four frames, which then shows in the failed
    // comparison.
    char Letter = '?';
    for (auto [F, L] : {std::pair{&cA, 'A'}, {&cB, 'B'}, {&cC, 'C'}, {&cBlack, 'K'}})
      if (Slots == RgbOf(*F)) Letter = L;
    // The end mark goes before the letter, since a terminated packet carries slots too.
    S += Terminated ? '!' : Letter;
  }
  return S;
}

// The end of a stream as a protocol shows it: three terminated E1.31 packets, else nothing.
std::string Expected(TProtocol P, std::string Wire) {
  // "C!" becomes "C!!!" for E1.31 and "C" for the other two protocols.
  std::string S;
  for (char C : Wire)
    S += C != '!' ? std::string(1, C) : P == TProtocol::E131 ? "!!!" : "";
  return S;
}

TEST(FeedCycle, TheStripFollowsTheLedRowThroughTheSession) {
  for (TProtocol P : {TProtocol::E131, TProtocol::ArtNet, TProtocol::Ddp}) {
    SCOPED_TRACE(ProtocolScheme(P));
    TLoopbackReceiver Strip;
    ASSERT_TRUE(Strip.Bound());
    TTarget T;
    T.Protocol = P;
    T.Host = "127.0.0.1";
    T.Port = Strip.Port;
    T.Universe = DefaultUniverse(P);
    // Differs from T in the period alone, which is enough for Switch to end the stream and begin
    // another: its row expects "!B", while the row that passes T again expects nothing.
    TTarget Slower = T;
    Slower.PeriodMs = 15;
    TTime Now = TTime() + 1h;
    // The clock is captured by reference, so each step in the loop below changes the time the
    // cycle reads next.
    TFeedCycle Cycle({"cycle test", {}}, [&] { return Now; });
    std::string Error;
    auto On = [&](const TTarget &To) { EXPECT_TRUE(Cycle.Switch(To, Error)) << Error; };

    // One step of the session. An empty Wire means that nothing may be sent, not that the packets
    // are left unchecked.
    struct TRow {
      const char *Event;
      int Ms; // the fake clock moves on by this much first
      std::function<void()> Do;
      const char *Wire;
    };
    // The times add up across rows. A frame 2 ms after the last send is held, and the poll 8 ms
    // later sends it, 10 ms after that send. With the period of 15 ms, the frame held at 2 ms is
    // still waiting at 4 ms and goes at 19 ms.
    const TRow Rows[] = {
        {"a frame with output off", 0, [&] { Cycle.RowChanged(cA); }, ""},
        {"debug mode begins with output off", 20, [&] { Cycle.RowShown(true); }, ""},
        {"output switched on", 20, [&] { On(T); }, "A"},
        {"a frame", 20, [&] { Cycle.RowChanged(cB); }, "B"},
        {"a frame within the period", 2, [&] { Cycle.RowChanged(cC); }, ""},
        {"the period is over", 8, [&] { Cycle.Poll(); }, "C"},
        {"a step back", 20, [&] { Cycle.RowChanged(cB); }, "B"},
        {"the same settings accepted", 20, [&] { On(T); }, ""},
        {"a quiet second", 1000, [&] { Cycle.Poll(); }, "B"},
        {"other settings accepted", 20, [&] { On(Slower); }, "!B"},
        {"debug mode ends, release chosen", 20, [&] { Cycle.RowShown(false); }, "!"},
        {"quiet seconds after the release", 3000, [&] { Cycle.Poll(); }, ""},
        {"debug mode begins again", 20, [&] { Cycle.RowShown(true); }, "B"},
        {"a frame within the period again", 2, [&] { Cycle.RowChanged(cC); }, ""},
        {"debug mode ends with that frame held back", 2, [&] { Cycle.RowShown(false); }, ""},
        {"the held frame goes at its time, then the stream ends", 15, [&] { Cycle.Poll(); }, "C!"},
        {"debug mode begins once more", 20, [&] { Cycle.RowShown(true); }, "C"},
        {"the row is shown again after a step", 20, [&] { Cycle.RowShown(true); }, ""},
        {"keep the last frame chosen", 20, [&] { Cycle.SetRunEnd(TRunEnd::Keep); }, ""},
        {"debug mode ends, keep chosen", 20, [&] { Cycle.RowShown(false); }, ""},
        {"a quiet second with the frame kept", 1000, [&] { Cycle.Poll(); }, "C"},
        // As other settings: the stream ends, and black waits for the next end of a run.
        {"black chosen while the frame is kept", 20, [&] { Cycle.SetRunEnd(TRunEnd::Black); }, "!"},
        {"a quiet second after that", 1000, [&] { Cycle.Poll(); }, ""},
        {"a frame with the row closed", 20, [&] { Cycle.RowChanged(cA); }, ""},
        {"debug mode begins, the row shows that frame", 20, [&] { Cycle.RowShown(true); }, "A"},
        {"debug mode ends, black chosen", 20, [&] { Cycle.RowShown(false); }, "K"},
        {"output switched off", 20, [&] { EXPECT_TRUE(Cycle.Switch({}, Error)); }, "!"},
        {"debug mode begins with output off again", 20, [&] { Cycle.RowShown(true); }, ""},
        {"quiet seconds with output off", 3000, [&] { Cycle.Poll(); }, ""},
    };
    // The clock moves before the action, and the socket is emptied after it, so a packet too many
    // is charged to the step that sent it.
    for (const TRow &R : Rows) {
      Now += std::chrono::milliseconds(R.Ms);
      R.Do();
      EXPECT_EQ(Wire(P, Strip.Drain()), Expected(P, R.Wire)) << R.Event;
    }
  }
}

// Switches twice to the same target. Had the cycle kept the failed target as its current one, the
// second call could pass for a repeat of settings already in force and report no error.
TEST(FeedCycle, ATargetThatCannotOpenSendsNothingAndIsTriedAgain) {
  TFeedCycle Cycle({"cycle test", {}});
  TTarget T;
  T.Interface = "nosuch0"; // multicast by an interface the machine does not have
  std::string Error;
  EXPECT_FALSE(Cycle.Switch(T, Error));
  EXPECT_EQ(Error, "no network interface 'nosuch0' on this machine");
  EXPECT_FALSE(Cycle.On());
  // Emptied so that any text found below comes from the second call.
  Error.clear();
  EXPECT_FALSE(Cycle.Switch(T, Error)) << "the same target is tried again";
  EXPECT_NE(Error, "");
}

TEST(RunEnd, KeptAsAWordAndReadBack) {
  // Each choice must survive the way to its word and back. The capital in "Keep" below makes it an
  // unknown word, which falls back to Release.
  for (TRunEnd E : {TRunEnd::Release, TRunEnd::Keep, TRunEnd::Black})
    EXPECT_EQ(RunEndFromName(RunEndName(E)), E);
  EXPECT_EQ(RunEndFromName("Keep"), TRunEnd::Release) << "a damaged value releases the strip";
}

} // namespace
