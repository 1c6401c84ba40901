// Watches and breakpoint rules against plain runs of random scripts: a run with a watch
// stops at the first record of the plain run where the value differs from the record
// before, and a run back stops at the last such record before the cursor.
#include "cli/host.h"
#include "debugger/watch.h"

#include <gtest/gtest.h>
#include <random>

namespace {

constexpr int cMaxTicks = 300;

using TRng = std::mt19937;

int Below(TRng &Rng, int N) {
  return std::uniform_int_distribution(0, N - 1)(Rng);
}

std::string Hex2(int N) {
  return NumberText({}, N);
}

// Lines that change the values a watch can look at, with waits and loops among them.
std::vector<std::string> RandomScript(TRng &Rng) {
  auto Var = [&] { return "V" + Hex2(Below(Rng, 4)).substr(1); };
  auto Byte = [&] { return Hex2(Below(Rng, 3) == 0 ? Below(Rng, 256) : Below(Rng, 4)); };
  auto Colour = [&] { return Hex2(Below(Rng, 2) * 255) + Hex2(Below(Rng, 256)) + Hex2(0); };
  std::vector<std::function<std::string()>> Tokens = {
      [&] { return Var() + "=" + Byte(); },
      [&] { return Var() + "+01"; },
      [&] { return Var() + "-" + Byte(); },
      [&] { return Var() + "=RD"; },
      [&] { return "PC=" + Colour(); },
      [&] { return "PB=" + Byte(); },
      [&] { return "PF=" + Byte(); },
      [&] { return "PM=0" + std::to_string(Below(Rng, 4)); },
      [&] { return "PM=" + Var(); },
      [] { return std::string("PNT"); },
      [&] { return "WT=0" + std::to_string(Below(Rng, 3)); },
      [] { return std::string("CLR"); },
      [&] { return "GF=" + Byte(); },
      [&] { return "GB=" + Byte(); },
  };
  std::vector<std::string> Lines;
  for (int L = Below(Rng, 7) + 2; L > 0; L--) {
    std::string Line;
    const int Shape = Below(Rng, 6);
    if (Shape == 0) Line = "RPT ";
    for (int T = Below(Rng, 4) + 1; T > 0; T--)
      Line += Tokens[size_t(Below(Rng, int(Tokens.size())))]() + " ";
    if (Shape == 0) Line += "LV" + Var().substr(1);
    if (Shape == 1) Line += "RST";
    Lines.push_back(Line);
  }
  Lines.push_back("");
  return Lines;
}

// The state with no frames pending: a stop drops them, where the plain run goes on.
TDbgState Settled(TScriptDebugger &H) {
  const int32_t Pending = H.TimerWait;
  H.TimerWait = 0;
  const TDbgState S = H.SaveState();
  H.TimerWait = Pending;
  return S;
}

// Run script, then its ticks until the timer stops; the number of ticks, at most cMaxTicks.
size_t RunOut(TScriptDebugger &H) {
  H.ActAutoRunExecute();
  size_t Ticks = 0;
  for (; H.TimerEnabled() && Ticks < cMaxTicks; Ticks++)
    H.RunTimerTimer();
  return Ticks;
}

// The states of a plain run: record 0 the start, record k the state after tick k.
std::vector<TDbgState> PlainRun(const TScriptLines &Lines, uint32_t Seed) {
  TCliHost Host(Lines);
  TScriptDebugger &H = Host.Debugger();
  H.Machine().Seed(Seed);
  H.DebugMode(true);
  H.ActAutoRunExecute();
  std::vector<TDbgState> States{Settled(H)};
  while (H.TimerEnabled() && States.size() <= cMaxTicks) {
    H.RunTimerTimer();
    States.push_back(Settled(H));
  }
  return States;
}

TWatchValue RandomValue(TRng &Rng) {
  const TWatchKind Kind = TWatchKind(Below(Rng, 8));
  switch (Kind) {
  case TWatchKind::Var: return {Kind, Below(Rng, 4)};
  case TWatchKind::Bright:
  case TWatchKind::Fade:
  case TWatchKind::Color:
  case TWatchKind::Led: return {Kind, Below(Rng, 5)};
  default: return {Kind, 0};
  }
}

bool Changes(const TWatchValue &V, const std::vector<TDbgState> &Run) {
  for (size_t R = 1; R < Run.size(); R++)
    if (ReadValue(V, Run[R]) != ReadValue(V, Run[R - 1])) return true;
  return false;
}

// A watch on a random value, mostly one that changes in the run, with a comparison that
// holds somewhere in it.
TWatch RandomWatch(TRng &Rng, const std::vector<TDbgState> &Run) {
  TWatch W;
  W.Cond.Value = RandomValue(Rng);
  for (int Try = Below(Rng, 4) ? 0 : 20; Try < 20 && !Changes(W.Cond.Value, Run); Try++)
    W.Cond.Value = RandomValue(Rng);
  if (Below(Rng, 2)) {
    const bool Colour = IsColour(W.Cond.Value.Kind);
    W.Cond.Op = Colour ? TCompare(1 + Below(Rng, 2)) : TCompare(1 + Below(Rng, 6));
    W.Cond.Number = ReadValue(W.Cond.Value, Run[size_t(Below(Rng, int(Run.size())))]);
  }
  return W;
}

// Goes through its text, as the command line and the window's list take it.
TWatch ThroughText(const TWatch &W) {
  std::string Error;
  const auto Parsed = ParseWatch(W.Text(), Error);
  EXPECT_TRUE(Parsed) << W.Text() << ": " << Error;
  return Parsed.value_or(W);
}

struct TScriptCase {
  TScriptLines Lines;
  uint32_t Seed;
  std::vector<TDbgState> Run;
};

TScriptCase RandomCase(TRng &Rng) {
  TScriptCase C{RandomScript(Rng), uint32_t(Rng()), {}};
  C.Run = PlainRun(C.Lines, C.Seed);
  return C;
}

std::string Shown(const TScriptCase &C, const TWatch &W) {
  std::string S = W.Text() + " seed " + std::to_string(C.Seed) + ":";
  for (const auto &L : C.Lines)
    S += "\n  " + L;
  return S;
}

} // namespace

TEST(WatchProperty, ARunStopsAtTheFirstRecordWhereTheValueChanged) {
  TRng Rng(32);
  int Stops = 0;
  for (int Script = 0; Script < 600; Script++) {
    const TScriptCase C = RandomCase(Rng);
    const TWatch W = ThroughText(RandomWatch(Rng, C.Run));
    size_t Expected = C.Run.size() - 1;
    bool Found = false;
    for (size_t R = 1; R < C.Run.size() && !Found; R++)
      if (W.Fires(C.Run[R - 1], C.Run[R])) Expected = R, Found = true;
    TCliHost Host(C.Lines);
    TScriptDebugger &H = Host.Debugger();
    H.Machine().Seed(C.Seed);
    H.DebugMode(true);
    H.Watches.Add(W);
    const size_t Ticks = RunOut(H);
    SCOPED_TRACE(Shown(C, W));
    ASSERT_EQ(Ticks, Expected);
    EXPECT_TRUE(Settled(H) == C.Run[Expected]);
    EXPECT_EQ(H.WatchHit().has_value(), Found);
    Stops += Found;
  }
  // The table is worth something only when most watches fire.
  EXPECT_GT(Stops, 300);
}

// A breakpoint with a rule stops where the plain run stands on its line with the comparison
// holding, the COUNT-th time it does.
TEST(WatchProperty, ARuledBreakpointStopsAtTheHitItAsksFor) {
  TRng Rng(323);
  int Stops = 0;
  auto LineOf = [](const TDbgState &S) { return int(S[0] | S[1] << 8); };
  for (int Script = 0; Script < 600; Script++) {
    const TScriptCase C = RandomCase(Rng);
    TWatch W = RandomWatch(Rng, C.Run);
    W.Line = 1 + Below(Rng, int(C.Lines.size()));
    if (W.Cond.Op == TCompare::Any || Below(Rng, 2)) W.Count = 1 + Below(Rng, 4);
    W = ThroughText(W);
    size_t Expected = C.Run.size() - 1;
    int Hits = 0;
    for (size_t R = 1; R < C.Run.size(); R++)
      if (LineOf(C.Run[R]) == W.Line && W.Cond.Holds(C.Run[R]) && ++Hits == std::max(W.Count, 1)) {
        Expected = R;
        Stops++;
        break;
      }
    TCliHost Host(C.Lines);
    TScriptDebugger &H = Host.Debugger();
    H.Machine().Seed(C.Seed);
    H.DebugMode(true);
    Host.Source().Breakpoints.insert(W.Line);
    H.Watches.Add(W);
    const size_t Ticks = RunOut(H);
    SCOPED_TRACE(Shown(C, W));
    ASSERT_EQ(Ticks, Expected);
    EXPECT_TRUE(Settled(H) == C.Run[Expected]);
  }
  EXPECT_GT(Stops, 120);
}

TEST(WatchProperty, ARunBackStopsAtTheLastRecordBeforeTheCursorWhereTheValueChanged) {
  TRng Rng(3232);
  int Stops = 0;
  for (int Script = 0; Script < 600; Script++) {
    const TScriptCase C = RandomCase(Rng);
    // The run has to stand in debug mode: the history ends with it.
    const size_t Last = C.Run.size() - (C.Run.size() <= cMaxTicks ? 2 : 1);
    if (Last < 1) continue;
    const size_t Cursor = 1 + size_t(Below(Rng, int(Last)));
    const TWatch W = ThroughText(RandomWatch(Rng, C.Run));
    TCliHost Host(C.Lines);
    TScriptDebugger &H = Host.Debugger();
    H.Machine().Seed(C.Seed);
    H.RecordHistory = true;
    H.DebugMode(true);
    H.ActAutoRunExecute();
    for (size_t T = 0; T < Cursor; T++)
      H.RunTimerTimer();
    H.ActDbgStopExecute();
    H.Watches.Add(W);
    SCOPED_TRACE(Shown(C, W) + "\n from record " + std::to_string(Cursor));
    ASSERT_TRUE(H.DbgMode);
    // Back from the cursor, and on back from each stop, to the start.
    for (size_t From = Cursor; From > 0;) {
      size_t Expected = 0;
      for (size_t R = From - 1; R > 0 && !Expected; R--)
        if (W.Fires(C.Run[R - 1], C.Run[R])) Expected = R;
      H.ActRunBackExecute();
      ASSERT_EQ(H.History.At(), Expected);
      EXPECT_EQ(H.WatchHit().has_value(), Expected != 0);
      // As the state was then, random generator included.
      EXPECT_TRUE(Settled(H) == C.Run[Expected]);
      From = Expected;
      Stops += Expected != 0;
    }
  }
  EXPECT_GT(Stops, 300);
}
