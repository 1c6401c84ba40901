// Steps, ticks, pauses, steps back and travel in any order on any script: every
// step back returns the debugger to exactly the state before the step it undoes,
// and every travel to exactly the state the record left.
#include "debugger/debugger.h"
#include "debugger/plain_source.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The first cActions bytes are the actions; the rest, split at line feeds, the script.
constexpr size_t cActions = 24;

[[noreturn]] void Fail(const char *What) {
  std::fprintf(stderr, "broken: %s\n", What);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const size_t Count = std::min(Size, cActions);
  TPlainSource Source;
  std::string Line;
  for (size_t I = Count; I < Size; I++) {
    if (Data[I] != '\n') {
      Line += char(Data[I]);
      continue;
    }
    Source.Lines.push_back(Line);
    Line.clear();
  }
  Source.Lines.push_back(Line);
  Source.Lines.push_back("end");
  TScriptDebugger D(Source);
  D.RunSpeedChange(4);
  D.Machine().Seed(Count ? Data[0] : 0);
  D.DebugMode(true);
  // By record number: the state each recorded step started from, and the
  // state it left.
  std::vector<TDbgState> Before{{}}, After{D.SaveState()};
  // A step keeps the recorded future only when it repeated the record ahead of
  // the cursor; otherwise it is the newest record.
  auto Forward = [&](auto Step) {
    const TDbgState Start = D.SaveState();
    const uint64_t From = D.History.At();
    Step();
    if (!D.DbgMode) return;
    if (D.History.At() != From + 1) Fail("cursor after a step");
    if (D.History.Newest() > From + 1) {
      if (Start != Before[From + 1] || D.SaveState() != After[From + 1]) Fail("repeated step");
      return;
    }
    Before.resize(From + 1);
    After.resize(From + 1);
    Before.push_back(Start);
    After.push_back(D.SaveState());
  };
  for (size_t I = 0; I < Count; I++) {
    const uint8_t A = Data[I];
    const uint64_t Held = D.History.At();
    switch (A % 7) {
    case 0: Forward([&] { D.ActDbgStepExecute(); }); break;
    case 1:
      if (!D.TimerEnabled()) D.ActAutoRunExecute();
      for (int T = 0; T < A / 7 % 8 + 1 && D.TimerEnabled(); T++)
        Forward([&] { D.RunTimerTimer(); });
      break;
    case 2: D.ActDbgStopExecute(); break;
    case 3:
      if (!D.History.Empty()) D.ActStepBackExecute();
      break;
    case 4: Source.Breakpoints.insert(A / 7 % 8); break;
    case 5:
      if (!D.History.Empty()) D.ActRunBackExecute();
      while (D.TimerEnabled() && D.RunBack)
        D.RunTimerTimer();
      break;
    case 6: {
      const uint64_t To = A / 7 % (D.History.Newest() + 1);
      if (D.Travel(To) != D.History.Holds(To)) Fail("travel refused");
      if (!D.History.Holds(To)) break;
      if (D.SaveState() != After[To]) Fail("travel");
      break;
    }
    }
    const uint64_t At = D.History.At();
    if ((A % 7 == 3 || A % 7 == 5) && At < Held && D.SaveState() != Before[At + 1])
      Fail("step back");
    if (D.DbgMode && D.History.Ahead() == false && D.History.Newest() + 1 != After.size())
      Fail("records and steps disagree");
    if (!D.DbgMode) {
      if (!D.History.Empty()) Fail("history outside debug mode");
      D.DebugMode(true);
      Before = {{}};
      After = {D.SaveState()};
    }
    if (D.History.Steps() != D.History.At()) Fail("history and cursor disagree");
  }
  return 0;
}
