/*
 * Runs script lines through TScriptMachine::ExecCmd and checks how RPT, LV and INF loop, judged by
 * the recorded host calls, the variables, CurStr, CurPos and the stack. Before a call the test
 * sets CurStr to the line after the one it runs, so a jump shows as another value. RPT pushes a
 * {line, position} entry; LV and INF go back to the top entry and leave it there, and an LV whose
 * condition fails pops it. CurPos carries the resume position into the next call.
 */
#include "engine/machine.h"
#include "host_fake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t cLine = 5;

struct LoopTest : ::testing::Test {
  TRecordingHost Host;
  TScriptMachine M{Host};

  // Runs line cLine as the debugger does, again each time it jumps back to
  // itself; returns CurPos after each call.
  std::vector<int32_t> Repeat(const std::string &Line) {
    std::vector<int32_t> Positions;
    M.CurStr = cLine;
    // The bound of 50 ends a loop that would otherwise go on for ever.
    while (M.CurStr == cLine && Positions.size() < 50) {
      M.CurStr = cLine + 1;
      M.ExecCmd(Line);
      Positions.push_back(M.CurPos);
    }
    return Positions;
  }

  // Runs a script from line 1 until execution leaves it; returns the calls made.
  int Run(const std::vector<std::string> &Lines) {
    int Calls = 0;
    M.CurStr = 1;
    while (M.CurStr >= 1 && M.CurStr <= int(Lines.size()) && Calls < 200) {
      const std::string &Line = Lines[M.CurStr - 1];
      M.CurStr++;
      M.ExecCmd(Line);
      Calls++;
    }
    return Calls;
  }

  // Copies just the StackHead live entries, so one comparison covers depth and contents.
  std::vector<TStackRec> Stack() const { return {M.Stack, M.Stack + M.StackHead}; }
};

TEST_F(LoopTest, OneLineLoopResumesAtTheLastLetterOfRpt) {
  M.CurV[0] = 2;
  // V0 = 2 gives three passes: LV0 lowers it to 1, then to 0, jumping both times; the third pass
  // finds 0 and pops the entry.
  EXPECT_EQ(Repeat("RPT PNT LV0"), (std::vector<int32_t>{3, 3, 0}));
  EXPECT_EQ(Host.Calls, (TCalls{"W1", "S5", "W1", "S5", "W1"}));
  EXPECT_EQ(M.CurV[0], 0);
  EXPECT_EQ(M.StackHead, 0);
  EXPECT_EQ(M.CurStr, cLine + 1);
}

TEST_F(LoopTest, FirstCallOfAOneLineLoopLeavesItsEntry) {
  M.CurV[0] = 2;
  M.CurStr = cLine + 1;
  M.ExecCmd("RPT PNT LV0");
  EXPECT_EQ(M.CurStr, cLine);
  EXPECT_EQ(M.CurPos, 3);
  EXPECT_EQ(Stack(), (std::vector<TStackRec>{{cLine, 3}}));
}

// Two blanks put position 3 on the R of RPT, so every repetition pushes again.
TEST_F(LoopTest, LeadingBlanksShiftTheResumePosition) {
  M.CurV[0] = 2;
  Repeat("  RPT PNT LV0");
  EXPECT_EQ(Host.Waits(), 3);
  EXPECT_EQ(Stack(), (std::vector<TStackRec>{{cLine, 3}, {cLine, 3}}));

  Host.Calls.clear();
  M.StackHead = 0;
  M.CurV[0] = 2;
  // With one blank, position 3 is the P of RPT, so no pass after the first pushes and the last LV0
  // empties the stack.
  Repeat(" RPT PNT LV0");
  EXPECT_EQ(Host.Waits(), 3);
  EXPECT_EQ(M.StackHead, 0);
}

TEST_F(LoopTest, ResumedLongLineIsCutBeforeItsLv) {
  std::string Line = "RPT";
  for (int I = 0; I < 73; I++)
    Line += " PNT";
  Line += " LV0";
  ASSERT_EQ(Line.size(), 299u);
  M.CurV[0] = 2;
  EXPECT_EQ(Repeat(Line).size(), 2u);
  // The resumed call starts at position 3 and its 63rd PNT ends at 3 + 63 * 4 = 255. The LV0 at
  // 297 to 299 is out of its reach, so V0 stays 1 and the entry stays on the stack.
  EXPECT_EQ(Host.Waits(), 73 + 63);
  EXPECT_EQ(M.CurV[0], 1);
  EXPECT_EQ(M.CurStr, cLine + 1);
  EXPECT_EQ(Stack(), (std::vector<TStackRec>{{cLine, 3}}));
}

TEST_F(LoopTest, TwoLoopsOnOneLine) {
  M.CurV[0] = 1;
  // Positions count from where the call resumed. The inner RPT ends at 13 in the whole line but at
  // 11 when the call starts at 3, so the third call returns 11. Resuming at 11 meets that RPT
  // again and pushes {cLine, 3} once more, which is why one entry is left after both LVs have
  // popped.
  EXPECT_EQ(Repeat("RPT V1=01 RPT PNT LV1 LV0"), (std::vector<int32_t>{13, 3, 11, 0}));
  EXPECT_EQ(Host.Waits(), 4);
  EXPECT_EQ(Stack(), (std::vector<TStackRec>{{cLine, 3}}));
}

TEST_F(LoopTest, LoopOverSeveralLines) {
  Run({"V0=02", "RPT", "PNT", "LV0", "V1=01", "X"});
  EXPECT_EQ(Host.Calls, (TCalls{"W1", "S3", "W1", "S3", "W1"}));
  EXPECT_EQ(M.CurV[0], 0);
  EXPECT_EQ(M.CurV[1], 1);
  EXPECT_EQ(M.StackHead, 0);
}

// The fifth RPT finds the stack full, so every LV closes the loop one level out.
TEST_F(LoopTest, FiveNestedLoops) {
  Run({"V0=01 V1=01 V2=01 V3=01 V4=01", "RPT", "RPT", "RPT", "RPT", "RPT", "PNT LV0", "LV1", "LV2",
       "LV3", "LV4", "X"});
  EXPECT_EQ(Host.Calls, (TCalls{"W1", "S6", "W1", "S5", "W1", "S4", "W1", "S3", "W1", "S0"}));
  EXPECT_EQ(M.CurStr, 0);
  EXPECT_EQ(Stack(), (std::vector<TStackRec>{ZeroRec}));
}

TEST_F(LoopTest, CountedLoopRunsItsBodyOneMoreTimeThanTheCount) {
  // LV0 is tested after the body and sees 4, 3, 2, 1 and 0, so V1 is raised five times.
  Run({"V0=04 V1=00", "RPT", "V1+01", "LV0", "X"});
  EXPECT_EQ(M.CurV[1], 5);
  EXPECT_EQ(M.CurV[0], 0);
}

TEST_F(LoopTest, LoopBackWithEmptyStackGoesToLineZero) {
  // Popping the empty stack yields ZeroRec, which is kept as the new top entry. The jump also ends
  // the line, so the second PNT does not run.
  const std::pair<const char *, int32_t> Cases[] = {{"PNT INF PNT", 0}, {"PNT LV0 PNT", 3}};
  for (auto [Line, V0] : Cases) {
    Host.Calls.clear();
    M.StackHead = 0;
    M.CurV[0] = V0;
    M.CurStr = cLine + 1;
    M.ExecCmd(Line);
    EXPECT_EQ(Host.Calls, (TCalls{"W1", "S0"})) << Line;
    EXPECT_EQ(M.CurStr, 0) << Line;
    EXPECT_EQ(M.CurPos, 0) << Line;
    EXPECT_EQ(Stack(), (std::vector<TStackRec>{ZeroRec})) << Line;
    EXPECT_EQ(M.CurV[0], V0 ? V0 - 1 : 0) << Line;
  }
}

TEST_F(LoopTest, FinishedLoopWithEmptyStackPopsNothing) {
  M.CurStr = cLine + 1;
  M.ExecCmd("LV0 PNT");
  EXPECT_EQ(Host.Calls, (TCalls{"W1"}));
  EXPECT_EQ(M.StackHead, 0);
  EXPECT_EQ(M.CurStr, cLine + 1);
}

TEST_F(LoopTest, ClrEmptiesTheStack) {
  M.PushStack(2, 0);
  M.CurStr = cLine + 1;
  M.ExecCmd("CLR V0=01 LV0");
  EXPECT_EQ(Host.Calls, (TCalls{"S0"}));
}

struct TCondCase {
  const char *Line;
  int32_t V0;
  bool Loops;
};

// A missing or unreadable operand compares as -1, so LV0> and LV0! hold for V0 = 0 while LV0< and
// LV0= do not. A character after the variable that is no comparison sign leaves a plain count, as
// in LV05.
const TCondCase CondCases[] = {
    {"LV0=05", 5, true}, {"LV0=05", 4, false}, {"LV0>05", 6, true},  {"LV0>05", 5, false},
    {"LV0<05", 4, true}, {"LV0<05", 5, false}, {"LV0!05", 4, true},  {"LV0!05", 5, false},
    {"LV0>", 0, true},   {"LV0!", 0, true},    {"LV0<", 0, false},   {"LV0=", 0, false},
    {"LV0>GG", 3, true}, {"LV0=V1", 7, true},  {"LVa=03", 0, false}, {"LV05", 2, true},
    {"LV05", 0, false},  {"LV0X", 1, true},
};

TEST_F(LoopTest, LvConditionsAndCounts) {
  for (const TCondCase &C : CondCases) {
    Host.Calls.clear();
    M.StackHead = 0;
    M.PushStack(2, 0);
    M.CurV[0] = C.V0;
    M.CurV[1] = 7;
    M.CurV[10] = 4;
    M.CurStr = cLine + 1;
    M.ExecCmd(std::string(C.Line) + " PNT");
    // Index 3 follows LV and the variable's digit. A count lowers the variable if it is not 0; a
    // comparison leaves it as it was.
    bool Counted = C.Line[3] != '=' && C.Line[3] != '>' && C.Line[3] != '<' && C.Line[3] != '!';
    int32_t V0 = Counted && C.V0 ? C.V0 - 1 : C.V0;
    EXPECT_EQ(M.CurV[0], V0) << C.Line << " with " << C.V0;
    if (C.Loops) {
      EXPECT_EQ(Host.Calls, (TCalls{"S2"})) << C.Line << " with " << C.V0;
      EXPECT_EQ(Stack(), (std::vector<TStackRec>{{2, 0}})) << C.Line << " with " << C.V0;
      EXPECT_EQ(M.CurStr, 2) << C.Line << " with " << C.V0;
    } else {
      EXPECT_EQ(Host.Calls, (TCalls{"W1"})) << C.Line << " with " << C.V0;
      EXPECT_EQ(M.StackHead, 0) << C.Line << " with " << C.V0;
      EXPECT_EQ(M.CurStr, cLine + 1) << C.Line << " with " << C.V0;
    }
  }
}

TEST_F(LoopTest, FullStackDropsThePushOfRpt) {
  for (int I = 1; I <= 4; I++)
    M.PushStack(I, 0);
  M.CurStr = cLine + 1;
  M.ExecCmd("RPT");
  EXPECT_EQ(M.StackHead, 4);
  EXPECT_EQ(M.Stack[3], (TStackRec{4, 0}));
}

TEST_F(LoopTest, RptAsLastTokenStartsTheLoopOnTheNextLine) {
  M.CurStr = cLine + 1;
  // Trailing blanks and tabs do not count as text after RPT, so the entry is the next line at
  // position 0. In RPTX something follows, so the entry is this line at position 3.
  M.ExecCmd("PNT RPT \t");
  M.ExecCmd("RPTX");
  EXPECT_EQ(Stack(), (std::vector<TStackRec>{{cLine + 1, 0}, {cLine, 3}}));
}

TEST_F(LoopTest, InPlaceRestartRunsTheRestOfTheLineAgain) {
  // The entry equals CurStr, so LV0 restarts this line within the same call and the host sees no
  // jump. The LV0 at the very start of the line is not run again: V0 drops once, from 3 to 2, and
  // PNT waits once.
  M.PushStack(cLine + 1, 0);
  M.CurV[0] = 3;
  M.CurStr = cLine + 1;
  M.ExecCmd("LV0 PNT");
  EXPECT_EQ(M.CurV[0], 2);
  EXPECT_EQ(Host.Calls, (TCalls{"W1"}));
  EXPECT_EQ(Stack(), (std::vector<TStackRec>{{cLine + 1, 0}}));
  EXPECT_EQ(M.CurStr, cLine + 1);
  EXPECT_EQ(M.CurPos, 0);
}

// A restart runs the line from its first character, not from the resume position.
TEST_F(LoopTest, InPlaceRestartOfAResumedLineStartsAtItsBeginning) {
  M.PushStack(cLine + 1, 0);
  // Position 7 lies behind V1+01, so the first pass runs INF alone. V1 can reach 255, where adding
  // stops, only if the restarts go back before it.
  M.CurPos = 7;
  M.CurStr = cLine + 1;
  M.ExecCmd(" V1+01 INF");
  EXPECT_EQ(M.CurV[1], 255);
}

// Endless restarts end the line after the last one allowed, leaving the entry on top.
TEST_F(LoopTest, RestartLimitEndsAnEndlessInPlaceLoop) {
  // A PNT behind a blank or tab runs again on every restart; one that starts the line runs just
  // once.
  const std::pair<const char *, int> Cases[] = {{" PNT INF", 1 + cMaxInPlaceRestarts},
                                                {"\tPNT LV0!", 1 + cMaxInPlaceRestarts},
                                                {"PNT INF", 1},
                                                {"PNT LV0> PNT", 1}};
  for (auto [Line, Waits] : Cases) {
    Host.Calls.clear();
    M.StackHead = 0;
    M.PushStack(1, 0);
    M.PushStack(cLine + 1, 0);
    M.CurStr = cLine + 1;
    M.ExecCmd(Line);
    EXPECT_EQ(Host.Waits(), Waits) << Line;
    EXPECT_EQ(int(Host.Calls.size()), Waits) << Line;
    EXPECT_EQ(Stack(), (std::vector<TStackRec>{{1, 0}, {cLine + 1, 0}})) << Line;
    EXPECT_EQ(M.CurStr, cLine + 1) << Line;
  }
}

// The limit is per call: the next call may restart as often again.
TEST_F(LoopTest, RestartLimitCountsPerCall) {
  M.PushStack(cLine + 1, 0);
  M.CurStr = cLine + 1;
  M.ExecCmd(" PNT INF");
  M.ExecCmd(" PNT INF");
  EXPECT_EQ(Host.Waits(), 2 * (1 + cMaxInPlaceRestarts));
}

TEST_F(LoopTest, RstReachesBackToAnEntryForTheLineAfterIt) {
  M.CurStr = cLine + 1;
  M.PushStack(1, 0);
  M.CurV[0] = 1;
  M.ExecCmd("RST V1+01 LV0");
  EXPECT_EQ(M.CurV[0], 0);
  EXPECT_EQ(M.CurV[1], 2);
  EXPECT_EQ(M.StackHead, 0);
  EXPECT_EQ(Host.Calls, (TCalls{"S1"}));
}

} // namespace
