/*
 * Runs script lines through ExecCmd and checks the machine's state and the calls it makes to its
 * host. Most cases are table rows: a populated machine executes the line, a copy gets the expected
 * effect by hand, and the two dumps must agree. The tests after the table cover what a row cannot
 * express: random draws, a throwing host, and lines resumed from a pending position.
 */
#include "engine/machine.h"
#include "host_fake.h"
#include "machine_dump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace std::string_literals;

namespace {

constexpr int32_t cLine = 4; // the line executed; CurStr is the one after it

// A machine with every field set to something distinct, so any stray write shows.
void Populate(TScriptMachine &M) {
  M.CurStr = cLine + 1;
  M.CurColor = 0x332211;
  M.CurFade = 3;
  M.CurBright = 200;
  for (int I = 0; I < cTotalVar; I++)
    M.CurV[I] = I + 1;
  // The arithmetic rows rely on V0 being 9 and V1 being 2: V0*03 gives 27, V0/02 gives 4 and V0%02
  // gives 1.
  M.CurV[0] = 9;
  for (int I = 0; I < cTotalPix; I++)
    M.Pixel[I] = {8 * I + 1, I, 0x010203 * I};
  // Without an entry on the stack, the CLR rows could not show that it is emptied.
  M.PushStack(2, 0);
}

using TEffect = std::function<void(TScriptMachine &)>;

void Paint(TScriptMachine &M, int I) {
  M.Pixel[I] = {M.CurBright, M.CurFade, M.CurColor};
}

struct TRow {
  std::string Line;
  TEffect Effect; // applied to a copy of the populated machine to get the expected one
  TCalls Calls;
};

void Nothing(TScriptMachine &) {}

// The lambda captures by value because it is kept in the table long after Field and Value are
// gone.
TEffect All(int32_t TPixel::*Field, int32_t Value) {
  return [=](TScriptMachine &M) {
    for (TPixel &P : M.Pixel)
      P.*Field = Value;
  };
}

void Negated(TScriptMachine &M) {
  for (TPixel &P : M.Pixel)
    P.Bright ^= 255;
}

void Cleared(TScriptMachine &M) {
  M.CurColor = 0, M.CurFade = 0, M.CurBright = 255, M.StackHead = 0;
  for (int32_t &V : M.CurV)
    V = 0;
  for (TPixel &P : M.Pixel)
    P = {};
}

// Numbers are hex, and a colour is held with red in the low byte. Results on either side of the
// byte range become 255: 16*16 is 256, and 3-5 does not wrap to 254. Dividing by zero leaves the
// variable alone. A bad operand spoils only its own word, so PB=5 PNT still waits, but a bad LV
// ends the line. PM paints up to the first pair it cannot read.
const TRow Rows[] = {
    {"PC=FF8000", [](auto &M) { M.CurColor = 0x0080FF; }, {}},
    {"PC= FF0000", Nothing, {}},
    {"PC=FF80", Nothing, {}},
    {"GC=123456", All(&TPixel::Color, 0x563412), {}},
    {"GC=12345", Nothing, {}},
    {"GF=0A", All(&TPixel::Fade, 10), {}},
    {"GF=0", Nothing, {}},
    {"PF=80", [](auto &M) { M.CurFade = 128; }, {}},
    {"PB=7F", [](auto &M) { M.CurBright = 127; }, {}},
    {"PB=5 PNT", Nothing, {"W1"}},
    {"GB=TP", All(&TPixel::Bright, 31), {}},
    {"V3=V1", [](auto &M) { M.CurV[3] = 2; }, {}},
    {"Va=05", [](auto &M) { M.CurV[10] = 5; }, {}},
    {"vA=05", Nothing, {}},
    {"VG=05", Nothing, {}},
    {"V0=5", Nothing, {}},
    {"V0=", Nothing, {}},
    {"V0", Nothing, {}},
    {"V0=09 V0+F0", [](auto &M) { M.CurV[0] = 249; }, {}},
    {"V0=01 V0+FF", [](auto &M) { M.CurV[0] = 255; }, {}},
    {"V0=00 V0-01", [](auto &M) { M.CurV[0] = 255; }, {}},
    {"V0=03 V0-05", [](auto &M) { M.CurV[0] = 255; }, {}},
    {"V0-09", [](auto &M) { M.CurV[0] = 0; }, {}},
    {"V0=10 V0*10", [](auto &M) { M.CurV[0] = 255; }, {}},
    {"V0*03", [](auto &M) { M.CurV[0] = 27; }, {}},
    {"V0/02", [](auto &M) { M.CurV[0] = 4; }, {}},
    {"V0%02", [](auto &M) { M.CurV[0] = 1; }, {}},
    {"V0/00 V1=05", [](auto &M) { M.CurV[1] = 5; }, {}},
    {"V0%00 V1=05", [](auto &M) { M.CurV[1] = 5; }, {}},
    {"CLR", Cleared, {}},
    {"CLRX V0=01",
     [](auto &M) {
       Cleared(M);
       M.CurV[0] = 1;
     },
     {}},
    {"NEG", Negated, {}},
    {"REV", [](auto &M) { M.Rev = true; }, {}},
    {"REVERSE", [](auto &M) { M.Rev = true; }, {}},
    {"REV REV", Nothing, {}},
    {"RST PNT", [](auto &M) { M.CurStr = 1; }, {"S1", "W1"}},
    {"WT=05X", Nothing, {"W5"}},
    {"WT=00", Nothing, {"W0"}},
    {"WT=FF", Nothing, {"W255"}},
    {"WT=V1", Nothing, {"W2"}},
    {"WT=5", Nothing, {}},
    {"PNT", Nothing, {"W1"}},
    {"PNTPNT", Nothing, {"W1"}},
    {"  PNT\tPNT  ", Nothing, {"W1", "W1"}},
    {"PNT\x01PNT", Nothing, {"W1"}},
    {"\x01PNT \x02PNT\x03", Nothing, {"W1", "W1"}},
    {"pnt Pnt clr", Nothing, {}},
    {"FF0000 XYZ =05", Nothing, {}},
    {"", Nothing, {}},
    {" \t\r\n\x01\x1f ", Nothing, {}},
    {"PM=0020FF1F", [](auto &M) { Paint(M, 0), Paint(M, 31); }, {}},
    {"PM=0102GG03", [](auto &M) { Paint(M, 1), Paint(M, 2); }, {}},
    {"PM=0", Nothing, {}},
    {"PM=00 01", [](auto &M) { Paint(M, 0); }, {}},
    {"PM=0001 02", [](auto &M) { Paint(M, 0), Paint(M, 1); }, {}},
    {"PM=V1TP", [](auto &M) { Paint(M, 2), Paint(M, 31); }, {}},
    {"PM=", Nothing, {}},
    {"REV PM=001F03",
     [](auto &M) {
       M.Rev = true;
       Paint(M, 31), Paint(M, 0), Paint(M, 28);
     },
     {}},
    {"PNT LVX PNT", Nothing, {"W1"}},
    {"PNT LV 0 PNT", Nothing, {"W1"}},
    {"PNT LV", Nothing, {"W1"}},
};

TEST(ExecCmd, CommandRows) {
  for (const TRow &Row : Rows) {
    TRecordingHost Host;
    TScriptMachine M(Host);
    Populate(M);
    // The copy must be taken before the line runs, or it would already hold the results under
    // test.
    TScriptMachine Expected(M);
    Row.Effect(Expected);
    M.ExecCmd(Row.Line);
    EXPECT_EQ(Dump(M), Dump(Expected)) << "line «" << Row.Line << "»";
    EXPECT_EQ(Host.Calls, Row.Calls) << "line «" << Row.Line << "»";
  }
}

TEST(ExecCmd, RandomOperandsTakePart) {
  TRecordingHost Host;
  TScriptMachine M(Host);
  Populate(M);
  for (int I = 0; I < 50; I++) {
    M.ExecCmd("PC=V1TPRP");
    // V1 is 2 and TP is 31 (1F), giving 1F02 in the low bytes; the random pixel lands in the third
    // and must stay below 32.
    ASSERT_EQ(M.CurColor & 0xFFFF, 0x1F02);
    ASSERT_LT(M.CurColor >> 16, 32);
  }
}

// The operand is evaluated even when the variable digit rules the command out.
TEST(ExecCmd, RandomOperandIsDrawnWhenTheVariableIsInvalid) {
  TRecordingHost Host;
  TScriptMachine M(Host);
  M.Seed(5);
  int32_t First = M.GetByte("RD"), Second = M.GetByte("RD");
  // If both draws were equal, V0 could not tell whether VG=RD had used up the first.
  ASSERT_NE(First, Second);
  M.Seed(5);
  M.ExecCmd("VG=RD V0=RD");
  EXPECT_EQ(M.CurV[0], Second);
}

// A one-letter token «V» is too short for the variable rows, so its neighbour draws nothing.
TEST(ExecCmd, LoneVBeforeABlankDrawsNoOperand) {
  TRecordingHost Host;
  TScriptMachine M(Host);
  M.Seed(5);
  int32_t First = M.GetByte("RD");
  M.Seed(5);
  M.ExecCmd("V =RD V\t+RP V0=RD");
  EXPECT_EQ(M.CurV[0], First);
}

TEST(ExecCmd, ClrKeepsReverseAndCursor) {
  TRecordingHost Host;
  TScriptMachine M(Host);
  Populate(M);
  // The table rows start with Rev off, so a CLR that reset it would go unnoticed there.
  M.Rev = true;
  M.ExecCmd("CLR");
  EXPECT_TRUE(M.Rev);
  EXPECT_EQ(M.CurStr, cLine + 1);
  EXPECT_EQ(M.CurBright, 255);
}

TEST(ExecCmd, ErrorsInsideACommandAreSwallowed) {
  TRecordingHost Host;
  TScriptMachine M(Host);
  Populate(M);
  Host.ThrowOnWait = Host.ThrowOnSelect = true;
  M.ExecCmd("WT=03 V0=05 PNT RST V1=07");
  // The host records each call before it throws. Execution goes on after each error, and CurStr
  // still becomes 1 although SelectStr failed.
  EXPECT_EQ(Host.Calls, (TCalls{"W3", "W1", "S1"}));
  EXPECT_EQ(M.CurV[0], 5);
  EXPECT_EQ(M.CurV[1], 7);
  EXPECT_EQ(M.CurStr, 1);
}

TEST(ExecCmd, PendingPositionIsUsedOnceAndCleared) {
  // Positions count from 1, so 4 is just past the end of PNT. Nothing is left to run, yet the
  // position must still be cleared.
  const std::pair<int32_t, std::string> Cases[] = {{3, ""}, {3, " \t "}, {20, "PNT"}, {4, "PNT"}};
  for (const auto &[Pos, Line] : Cases) {
    TRecordingHost Host;
    TScriptMachine M(Host);
    Populate(M);
    M.CurPos = Pos;
    TScriptMachine Expected(M);
    Expected.CurPos = 0;
    M.ExecCmd(Line);
    EXPECT_EQ(Dump(M), Dump(Expected)) << Pos << " «" << Line << "»";
    EXPECT_TRUE(Host.Calls.empty()) << Pos << " «" << Line << "»";
  }
}

TEST(ExecCmd, ResumedLineStartsAtItsPosition) {
  TRecordingHost Host;
  TScriptMachine M(Host);
  // Position 7 is the V of V1, so V0=01 is skipped. The second ExecCmd starts at the beginning
  // again.
  M.CurPos = 7;
  M.ExecCmd("V0=01 V1=02 PNT");
  EXPECT_EQ(M.CurV[0], 0);
  EXPECT_EQ(M.CurV[1], 2);
  EXPECT_EQ(Host.Calls, (TCalls{"W1"}));
  M.ExecCmd("V0=01");
  EXPECT_EQ(M.CurV[0], 1);
}

TEST(ExecCmd, OnlyAResumedLineIsCutAt255Characters) {
  // The first PNT takes up characters 253 to 255 and the second starts at 257, so the cut removes
  // exactly one wait. Position 0 means no resume; 1 resumes at the first character.
  const std::string Line = std::string(251, 'X') + " PNT PNT";
  for (auto [Pos, Waits] : {std::pair{0, 2}, std::pair{1, 1}}) {
    TRecordingHost Host;
    TScriptMachine M(Host);
    M.CurPos = Pos;
    M.ExecCmd(Line);
    EXPECT_EQ(Host.Waits(), Waits) << "from " << Pos;
  }
}

TEST(ExecCmd, NulInsideALineIsAnOrdinaryCharacter) {
  TRecordingHost Host;
  TScriptMachine M(Host);
  // The s suffix keeps the text after the NUL, which a plain literal would lose on conversion to a
  // string.
  M.ExecCmd("PNT\0PNT PNT"s);
  EXPECT_EQ(Host.Calls, (TCalls{"W1", "W1"}));
}

} // namespace
