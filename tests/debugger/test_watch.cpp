// Watches and breakpoint rules: their text, the values they read, and the runs they stop.
#include "debugger/watch.h"
#include "fixture.h"

TEST(WatchText, ReadsWhatItWrites) {
  struct {
    const char *Text, *Canonical;
  } Cases[] = {
      {"watch:V3", "watch:V3"},
      {"watch:vf", "watch:VF"},
      {"watch:V3=0A", "watch:V3=0A"},
      {"watch: V3 = a ", "watch:V3=0A"},
      {"watch:LED5", "watch:LED5"},
      {"watch:LED 31=ff0000", "watch:LED31=FF0000"},
      {"watch:P05.Fade", "watch:P05.Fade"},
      {"watch:P1F.color!=00FF00", "watch:P1F.Color!=00FF00"},
      {"watch:PB>=80", "watch:PB>=80"},
      {"watch:PF<10", "watch:PF<10"},
      {"watch:PC", "watch:PC"},
      {"break:12?V3>10", "break:12?V3>10"},
      {"break:12 ? V3 <= 10", "break:12?V3<=10"},
      {"break:12#5", "break:12#5"},
      {"break:7?LED 5 = FF0000#2", "break:7?LED5=FF0000#2"},
  };
  for (const auto &C : Cases) {
    std::string Error;
    const auto W = ParseWatch(C.Text, Error);
    ASSERT_TRUE(W) << C.Text << ": " << Error;
    EXPECT_EQ(W->Text(), C.Canonical);
    EXPECT_EQ(ParseWatch(W->Text(), Error)->Text(), C.Canonical);
  }
}

TEST(WatchText, RefusesWhatItCannotRead) {
  const char *const Cases[] = {"",
                               "V3",
                               "watch:",
                               "watch:VG",
                               "watch:V10",
                               "watch:LED32",
                               "watch:P20.Fade",
                               "watch:P05",
                               "watch:P5.Fade",
                               "watch:V3=",
                               "watch:V3=100",
                               "watch:V3=G",
                               "watch:PC>000000",
                               "watch:PC=FFFF",
                               "watch:V3=>01",
                               "break:12",
                               "break:0?V3=01",
                               "break:x#2",
                               "break:12#0",
                               "break:12#",
                               "break:12?V3",
                               "break:12?V3~01"};
  for (const char *C : Cases) {
    std::string Error;
    EXPECT_FALSE(ParseWatch(C, Error)) << C;
    EXPECT_FALSE(Error.empty()) << C;
    EXPECT_EQ(Error.find('\n'), std::string::npos) << C;
  }
}

// Each value is read from the place the debugger packs it in.
TEST_F(DebuggerTest, WatchValuesReadThePackedState) {
  M.CurV[3] = 0x42;
  M.CurV[15] = 0x0F;
  M.Pixel[5].Bright = 0x11;
  M.Pixel[5].Fade = 0x22;
  M.Pixel[31].Color = 0x123456;
  D.Leds[7] = 0x654321;
  M.CurBright = 0x33;
  M.CurFade = 0x44;
  M.CurColor = 0xABCDEF;
  const TDbgState S = D.SaveState();
  struct {
    TWatchValue V;
    int32_t Expected;
  } Cases[] = {{{TWatchKind::Var, 3}, 0x42},
               {{TWatchKind::Var, 15}, 0x0F},
               {{TWatchKind::Bright, 5}, 0x11},
               {{TWatchKind::Fade, 5}, 0x22},
               {{TWatchKind::Color, 31}, 0x123456},
               {{TWatchKind::Led, 7}, 0x654321},
               {{TWatchKind::PaintBright, 0}, 0x33},
               {{TWatchKind::PaintFade, 0}, 0x44},
               {{TWatchKind::PaintColor, 0}, 0xABCDEF},
               {{TWatchKind::Color, 0}, 0}};
  for (const auto &C : Cases)
    EXPECT_EQ(ReadValue(C.V, S), C.Expected) << ValueText(C.V);
}

TWatch Parsed(const char *Text) {
  std::string Error;
  return *ParseWatch(Text, Error);
}

// Colours are written RRGGBB and compared as held.
TEST_F(DebuggerTest, ColourConditionsReadRedFirst) {
  M.CurColor = 0x0000FF; // red
  EXPECT_TRUE(Parsed("break:1?PC=FF0000").Cond.Holds(D.SaveState()));
  EXPECT_FALSE(Parsed("break:1?PC=0000FF").Cond.Holds(D.SaveState()));
}

TEST_F(DebuggerTest, RunStopsAfterTheTickWhereAWatchFires) {
  Start({"V1=01", "V2=05", "V2+01", "V3=01", "RST", ""});
  D.Watches.Add(Parsed("watch:V2"));
  D.ActAutoRunExecute();
  EXPECT_EQ(RunOut(), 2);
  EXPECT_EQ(M.CurStr, 3);
  ASSERT_TRUE(D.WatchHit());
  EXPECT_EQ(D.WatchHit()->Watch, "watch:V2");
  EXPECT_EQ(D.WatchHit()->Line, 3);
  // Once it has fired, the run goes on to the next change.
  D.ActAutoRunExecute();
  EXPECT_EQ(RunOut(), 1);
  EXPECT_EQ(M.CurV[2], 6);
  // A watch switched off stops nothing; the run goes on till the end of the script.
  D.Watches.SetOn(0, false);
  D.ActAutoRunExecute();
  RunOut(50);
  EXPECT_TRUE(D.TimerEnabled());
}

TEST_F(DebuggerTest, AnEqualsWatchFiresWhenTheValueBecomesIt) {
  Start({"RPT V0+01 PNT INF", ""});
  D.Watches.Add(Parsed("watch:V0=03"));
  D.ActAutoRunExecute();
  RunOut();
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_EQ(M.CurV[0], 3);
}

TEST_F(DebuggerTest, RunToLineStopsAtAWatchOnTheWay) {
  Start({"V1=01", "V2=05", "V3=01", "V4=01", ""});
  Source.SetCaretRow(4);
  D.Watches.Add(Parsed("watch:V2"));
  D.ActRunToExecute();
  RunOut();
  EXPECT_EQ(M.CurStr, 3);
  EXPECT_EQ(D.ToStr, 0);
}

TEST_F(DebuggerTest, BreakpointRulesStopOnlyWhenTheyHold) {
  Start({"V1=09", "RPT V0+01 LV1", "V9=01", ""});
  Source.Breakpoints = {2};
  D.Watches.Add(Parsed("break:2?V0=04"));
  D.ActAutoRunExecute();
  RunOut();
  EXPECT_EQ(M.CurV[0], 4);
  EXPECT_EQ(D.WatchHit()->Watch, "break:2?V0=04");
  // Without its breakpoint the rule stops nothing.
  Source.Breakpoints.clear();
  D.ActAutoRunExecute();
  RunOut();
  EXPECT_EQ(M.CurV[9], 1);
}

TEST_F(DebuggerTest, AHitCountStopsOnThatHitOnly) {
  Start({"V1=09", "RPT V0+01 LV1", "V9=01", ""});
  Source.Breakpoints = {2};
  D.Watches.Add(Parsed("break:2#3"));
  D.ActAutoRunExecute();
  RunOut();
  // Hits one, two and three: after line 1, and after the loop's first two rounds.
  EXPECT_EQ(M.CurV[0], 2);
  D.ActAutoRunExecute();
  RunOut();
  EXPECT_EQ(M.CurV[9], 1);
  // A new debug session counts again; the machine keeps its variables.
  D.ActDbgStartStopExecute();
  D.ActAutoRunExecute();
  RunOut();
  EXPECT_EQ(M.CurV[0], 0x0C);
}

TEST_F(DebuggerTest, RunBackGoesAtOnceToTheLatestEarlierHit) {
  Start({"V2=01", "V3=01", "V2=02", "V3=02", "V5=01", "V5=02", "V5=03", ""});
  D.ActAutoRunExecute();
  Ticks(6);
  D.ActDbgStopExecute();
  D.Watches.Add(Parsed("watch:V2"));
  D.ActRunBackExecute();
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_EQ(D.History.At(), 3u);
  EXPECT_EQ(M.CurV[2], 2);
  EXPECT_EQ(M.CurV[3], 1);
  EXPECT_EQ(M.CurStr, 4);
  EXPECT_EQ(D.WatchHit()->Record, 3u);
  D.ActRunBackExecute();
  EXPECT_EQ(D.History.At(), 1u);
  // None earlier: back to the start.
  D.ActRunBackExecute();
  EXPECT_EQ(D.History.At(), 0u);
  EXPECT_FALSE(D.WatchHit());
}

TEST_F(DebuggerTest, RunBackWithWatchesStopsAtBreakpointsTheirRulesAllow) {
  Start({"V2=01", "V3=01", "V3=02", "V3=03", "V5=01", "V5=02", "V5=03", ""});
  D.ActAutoRunExecute();
  Ticks(6);
  D.ActDbgStopExecute();
  D.Watches.Add(Parsed("watch:V2"));
  Source.Breakpoints = {3, 4};
  D.Watches.Add(Parsed("break:4?V3=09"));
  D.ActRunBackExecute();
  // Line 4 is next at record 3, where its rule fails; line 3 at record 2.
  EXPECT_EQ(D.History.At(), 2u);
  EXPECT_FALSE(D.WatchHit());
}

TEST_F(DebuggerTest, TheMarksAreTheRecordsWhereAWatchFired) {
  Start({"V2=01", "V3=01", "V2=02", "V2=02", "V2=03", "V5=03", ""});
  D.Watches.Add(Parsed("watch:V2"));
  for (int Run = 0; Run < 3; Run++) {
    D.ActAutoRunExecute();
    RunOut();
  }
  EXPECT_EQ(D.WatchMarks(), (std::vector<uint64_t>{1, 3, 5}));
  EXPECT_TRUE(D.TravelToMark(false));
  EXPECT_EQ(D.History.At(), 3u);
  EXPECT_EQ(D.WatchHit()->Watch, "watch:V2");
  EXPECT_TRUE(D.TravelToMark(false));
  EXPECT_FALSE(D.TravelToMark(false));
  EXPECT_EQ(D.History.At(), 1u);
  EXPECT_TRUE(D.TravelToMark(true));
  EXPECT_EQ(D.History.At(), 3u);
  // A changed list marks anew.
  D.Watches.Replace(0, Parsed("watch:V2=03"));
  EXPECT_EQ(D.WatchMarks(), (std::vector<uint64_t>{5}));
  D.Watches.SetOn(0, false);
  EXPECT_TRUE(D.WatchMarks().empty());
}

// Steps from an earlier record replace the recording from there; the marks are those of the
// new records, also when the steps have gone past the records marked before.
TEST(WatchMarks, FollowTheRecordsThatReplacedTheDroppedOnes) {
  auto Marks = [](bool MarkedBefore) {
    TPlainSource Source({"RPT", "V2=01 PNT", "V2=02", "INF", ""});
    TScriptDebugger D(Source);
    D.DebugMode(true);
    D.Watches.Add(Parsed("watch:V2"));
    D.ActAutoRunExecute();
    for (int I = 0; I < 12; I++)
      D.RunTimerTimer();
    D.ActDbgStopExecute();
    if (MarkedBefore) D.WatchMarks();
    // A single step shows the pending frame where the run ticked: the records ahead go.
    EXPECT_TRUE(D.Travel(2));
    for (int I = 0; I < 14; I++)
      D.ActDbgStepExecute();
    EXPECT_EQ(D.History.Newest(), 16u);
    return D.WatchMarks();
  };
  EXPECT_EQ(Marks(true), Marks(false));
}

TEST_F(DebuggerTest, AStepNamesTheWatchItFires) {
  Start({"V1=01", "V2=01", ""});
  D.Watches.Add(Parsed("watch:V2"));
  D.ActDbgStepExecute();
  EXPECT_FALSE(D.WatchHit());
  D.ActDbgStepExecute();
  ASSERT_TRUE(D.WatchHit());
  EXPECT_EQ(D.WatchHit()->Line, 3);
  D.ActStepBackExecute();
  EXPECT_FALSE(D.WatchHit());
}
