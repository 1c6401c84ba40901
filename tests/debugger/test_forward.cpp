// Going forward again after a step back: a step, a tick or a run does what it
// says, whatever the history recorded ahead of the cursor.
#include "fixture.h"

#include <cstdlib>
#include <random>
#include <sstream>

namespace {

enum class TAtom { Step, Back, Run, RunTo, Tick, Pause, Break };

struct TAct {
  TAtom Atom;
  int Line = 0;
};

// What one action left behind: the packed state, the debugger's own flags
// outside it, and the frames the action pushed to the LED row.
struct TRecord {
  TDbgState State;
  bool DbgMode, Timer;
  int32_t ToStr;
  std::vector<TFrame> Pushed;
  bool operator==(const TRecord &) const = default;
};

// A debugger on a plain source, driven as the keys drive it: an action its key
// could not run at that moment does nothing.
struct TSession {
  TPlainSource Source;
  TFakeObserver Observer{Source};
  TScriptDebugger D{Source, &Observer};

  TSession(const std::vector<std::string> &Lines, uint32_t Seed) {
    Observer.Watch(D.Machine());
    Source.Lines = Lines;
    D.ActDbgStartStopExecute();
    D.Machine().Seed(Seed);
  }

  TRecord Act(const TAct &A) {
    const size_t Pushed = Observer.Pushed.size();
    const TEnabledActions E = D.EnabledActions();
    switch (A.Atom) {
    case TAtom::Step:
      if (E.Step) D.ActDbgStepExecute();
      break;
    case TAtom::Back:
      if (E.StepBack) D.ActStepBackExecute();
      break;
    case TAtom::Run:
      if (E.Run) D.ActAutoRunExecute();
      break;
    case TAtom::RunTo:
      if (!E.RunTo) break;
      Source.SetCaretRow(A.Line);
      D.ActRunToExecute();
      break;
    case TAtom::Tick:
      if (D.TimerEnabled()) D.RunTimerTimer();
      break;
    case TAtom::Pause:
      if (E.Pause) D.ActDbgStopExecute();
      break;
    case TAtom::Break: {
      Source.ToggleBreakpoint(A.Line);
      break;
    }
    }
    return {D.SaveState(),
            D.DbgMode,
            D.TimerEnabled(),
            D.ToStr,
            {Observer.Pushed.begin() + std::ptrdiff_t(Pushed), Observer.Pushed.end()}};
  }
};

struct TRun {
  std::vector<TRecord> Records;
  // Where each Back undid exactly the step or tick just before it.
  std::vector<bool> Undid;
};

TRun Play(const std::vector<std::string> &Lines, uint32_t Seed, const std::vector<TAct> &Acts) {
  TSession S(Lines, Seed);
  TRun R;
  bool Advanced = false; // the last action was a step or tick that made or repeated a record
  for (const TAct &A : Acts) {
    const uint64_t Before = S.D.History.At();
    R.Records.push_back(S.Act(A));
    const uint64_t After = S.D.History.At();
    R.Undid.push_back(A.Atom == TAtom::Back && Advanced && S.D.DbgMode && After + 1 == Before);
    Advanced =
        (A.Atom == TAtom::Step || A.Atom == TAtom::Tick) && S.D.DbgMode && After == Before + 1;
  }
  return R;
}

const char *const cPieces[] = {"WT=02",     "WT=00",     "PNT",
                               "GF=10",     "GF=F0",     "GB=FF",
                               "GC=FF0000", "PC=RDRDRD", "PM=RP",
                               "PM=00",     "PF=20",     "PB=80",
                               "V0=03",     "V1+RD",     "V2=RD",
                               "PM=V1",     "WT=V2",     "REV",
                               "NEG",       "CLR",       "RPT",
                               "LV0",       "INF",       "RST",
                               "GB=RD",     "PM=0001",   "WT=01 PF=FE PM=02",
                               "V0-01",     "LV1<80",    "WT=RD",
                               "PNT PNT"};

std::vector<std::string> RandomScript(std::mt19937 &G) {
  std::vector<std::string> Lines(G() % 6 + 2);
  for (std::string &L : Lines)
    for (unsigned N = G() % 3 + 1; N > 0; N--)
      L += std::string(L.empty() ? "" : " ") + cPieces[G() % std::size(cPieces)];
  Lines.push_back("X"); // the last line is never run
  return Lines;
}

std::vector<TAct> RandomActs(std::mt19937 &G, int LineCount) {
  std::vector<TAct> Acts(G() % 40 + 5);
  for (TAct &A : Acts) {
    const unsigned R = G() % 16;
    A.Atom = R < 4    ? TAtom::Step
             : R < 8  ? TAtom::Back
             : R < 12 ? TAtom::Tick
             : R < 13 ? TAtom::Run
             : R < 14 ? TAtom::RunTo
             : R < 15 ? TAtom::Pause
                      : TAtom::Break;
    A.Line = int(G() % unsigned(LineCount)) + 1;
  }
  return Acts;
}

std::string Describe(const std::vector<std::string> &Lines, const std::vector<TAct> &Acts) {
  static const char *cNames[] = {"step", "back", "run", "to", "tick", "pause", "break"};
  std::ostringstream S;
  for (const std::string &L : Lines)
    S << L << " / ";
  for (const TAct &A : Acts)
    S << cNames[int(A.Atom)]
      << (A.Atom == TAtom::RunTo || A.Atom == TAtom::Break ? ":" + std::to_string(A.Line) : "")
      << ",";
  return S.str();
}

// For every Back that undid the step or tick before it, the records after it
// must be those of the same list without that pair: a step and its back leave
// nothing behind, and a tick with its back is a pause one tick earlier where
// that pause leaves the same state (a pause drops pending frames that a step
// back keeps). The count of lists where some record differs.
int DifferingLists(uint32_t Seed, int Lists, std::string &First) {
  std::mt19937 G(Seed);
  int Differing = 0;
  for (int L = 0; L < Lists; L++) {
    const std::vector<std::string> Lines = RandomScript(G);
    const std::vector<TAct> Acts = RandomActs(G, int(Lines.size()));
    const uint32_t DrawSeed = G();
    const TRun A = Play(Lines, DrawSeed, Acts);
    bool Differs = false;
    for (size_t I = 1; I < Acts.size() && !Differs; I++) {
      if (!A.Undid[I]) continue;
      std::vector<TAct> Shorter(Acts.begin(), Acts.begin() + std::ptrdiff_t(I - 1));
      const bool Tick = Acts[I - 1].Atom == TAtom::Tick;
      if (Tick) Shorter.push_back({TAtom::Pause});
      const size_t Rest = Shorter.size();
      Shorter.insert(Shorter.end(), Acts.begin() + std::ptrdiff_t(I + 1), Acts.end());
      const TRun B = Play(Lines, DrawSeed, Shorter);
      if (Tick && !(B.Records[Rest - 1] == A.Records[I])) continue;
      for (size_t K = I + 1, J = Rest; K < Acts.size(); K++, J++)
        Differs = Differs || !(A.Records[K] == B.Records[J]);
    }
    if (!Differs) continue;
    if (Differing++ == 0) First = Describe(Lines, Acts);
  }
  return Differing;
}

TEST(ForwardAfterBack, EveryStepOrTickUndoneLeavesNothingBehind) {
  uint32_t Seed = std::random_device{}();
  if (const char *Fixed = std::getenv("ZS_PROPERTY_SEED"))
    Seed = uint32_t(std::strtoul(Fixed, nullptr, 10));
  std::string First;
  EXPECT_EQ(DifferingLists(Seed, 1500, First), 0)
      << "seed " << Seed << " (ZS_PROPERTY_SEED repeats it); first: " << First;
}

// A single step shows its frame at once and applies its fades; a tick only
// leaves the frame pending. After stepping back over the step, Run ticks.
TEST_F(DebuggerTest, RunAfterSteppingBackOverAStepTicks) {
  const std::vector<std::string> Lines = {"GC=FF0000 GB=FF GF=10 PNT", "WT=02", "X"};
  Start(Lines);
  D.ActDbgStepExecute();
  EXPECT_EQ(M.Pixel[0].Bright, 239);
  D.ActStepBackExecute();
  D.ActAutoRunExecute();
  D.RunTimerTimer();
  EXPECT_EQ(M.Pixel[0].Bright, 255);
  EXPECT_EQ(D.TimerWait, 1);
  EXPECT_EQ(D.History.Newest(), 1u);
}

// The other way: a paused run stepped back over its last tick steps, and does
// not repeat the tick.
TEST_F(DebuggerTest, StepAfterSteppingBackOverATickSteps) {
  Start({"GC=FF0000 GB=FF GF=10 PNT", "WT=02", "X"});
  D.ActAutoRunExecute();
  D.RunTimerTimer();
  D.ActDbgStopExecute();
  D.ActStepBackExecute();
  D.ActDbgStepExecute();
  EXPECT_EQ(M.Pixel[0].Bright, 239);
  EXPECT_EQ(D.TimerWait, 0);
  EXPECT_EQ(M.CurStr, 2);
}

} // namespace
