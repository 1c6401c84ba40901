// Steps, ticks, pauses and steps back in any order on any script: every step
// back returns the debugger to exactly the state before the step it undoes.
#include "debugger/debugger.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The first cActions bytes are the actions; the rest, split at line feeds, the script.
constexpr size_t cActions = 24;

class TLines : public IDbgEditor {
public:
  std::vector<std::string> Lines;
  std::set<int> Breakpoints;
  int Caret = 1;
  int LineCount() const override { return int(Lines.size()); }
  std::string LineText(int Index) const override { return Lines.at(size_t(Index)); }
  int CaretRow() const override { return Caret; }
  void SetCaretRow(int Row) override { Caret = std::clamp(Row, 1, std::max(1, LineCount())); }
  void SetReadOnly(bool) override {}
  void SetHideSelection(bool) override {}
  void RepaintNow() override {}
  void Invalidate() override {}
  bool IsBreakpoint(int Line) const override { return Breakpoints.count(Line) != 0; }
};

class TFlagTimer : public IDbgTimer {
public:
  bool On = false;
  bool Enabled() const override { return On; }
  void SetEnabled(bool Value) override { On = Value; }
  void SetInterval(int) override {}
};

class TFastest : public IDbgSpeed {
public:
  int Position() const override { return 4; }
};

[[noreturn]] void Fail(const char *What) {
  std::fprintf(stderr, "broken: %s\n", What);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const size_t Count = std::min(Size, cActions);
  TLines Editor;
  std::string Line;
  for (size_t I = Count; I < Size; I++) {
    if (Data[I] != '\n') {
      Line += char(Data[I]);
      continue;
    }
    Editor.Lines.push_back(Line);
    Line.clear();
  }
  Editor.Lines.push_back(Line);
  Editor.Lines.push_back("end");
  TFlagTimer Timer;
  TFastest Speed;
  TScriptDebugger D;
  D.BindServices(&Editor, &Timer, &Speed);
  D.Machine().Seed(Count ? Data[0] : 0);
  D.DebugMode(true);
  // The state before each step the history holds, newest last.
  std::vector<TDbgState> Before;
  for (size_t I = 0; I < Count; I++) {
    const uint8_t A = Data[I];
    const size_t Held = D.History.Steps();
    const TDbgState Now = D.SaveState();
    switch (A % 6) {
    case 0: D.ActDbgStepExecute(); break;
    case 1:
      if (!Timer.On) D.ActAutoRunExecute();
      for (int T = 0; T < A / 6 % 8 + 1 && Timer.On; T++) {
        const TDbgState Tick = D.SaveState();
        const size_t Ticked = D.History.Steps();
        D.RunTimerTimer();
        if (D.History.Steps() > Ticked) Before.push_back(Tick);
      }
      break;
    case 2: D.ActDbgStopExecute(); break;
    case 3:
      if (!D.History.Empty()) D.ActStepBackExecute();
      break;
    case 4: Editor.Breakpoints.insert(A / 6 % 8); break;
    case 5:
      if (!D.History.Empty()) D.ActRunBackExecute();
      while (Timer.On && D.RunBack)
        D.RunTimerTimer();
      break;
    }
    if (A % 6 == 0 && D.History.Steps() > Held) Before.push_back(Now);
    if (A % 6 == 3 || A % 6 == 5) {
      const size_t Gone = Held - D.History.Steps();
      if (Gone > Before.size()) Fail("history longer than the steps taken");
      if (Gone && D.SaveState() != Before[Before.size() - Gone]) Fail("step back");
      Before.resize(Before.size() - Gone);
    }
    if (!D.DbgMode) {
      if (!D.History.Empty()) Fail("history outside debug mode");
      Before.clear();
      D.DebugMode(true);
    }
    if (D.History.Steps() != Before.size()) Fail("history and steps disagree");
  }
  return 0;
}
