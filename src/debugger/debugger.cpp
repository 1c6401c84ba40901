/*
 * Runs a script line by line in debug mode, by hand or on timer ticks, and reports what happens to
 * the observer through Tell. A step or tick goes through Advance, then Record with the state from
 * before it, then StopAtWatch. The debugger has no timer of its own: TimerOn holds what it wants,
 * and TimerWanted passes that on.
 */
#include "debugger/debugger.h"

TScriptDebugger::TScriptDebugger(const IDbgSource &Source, IDbgObserver *Observer)
    : Mach(*this), Source(Source), Observer(Observer) {}

// Without an observer the calls land in a shared object whose handlers are the empty defaults, so
// callers need no null test.
IDbgObserver &TScriptDebugger::Tell() const {
  class TNobody final : public IDbgObserver {};
  static TNobody Nobody;
  return Observer ? *Observer : Nobody;
}

void TScriptDebugger::DebugMode(bool Enable) {
  DbgMode = Enable;
  // Cleared both on entry and on exit, so record numbers start from 0 in each session.
  History.Clear();
  Hit.reset();
  if (Enable) {
    Watches.ResetHits();
    Tell().ReadOnlyChanged(true);
    Mach.CurStr = 1;
    SelectStr(1);
  } else {
    DbgEnd();
    Mach.CurStr = 0;
    // The editor repaints here, with no line current any more.
    Tell().ReadOnlyChanged(false);
  }
  UpdateDbgViews();
}

// Fetching the last line ends debug mode: that line is never executed.
std::string TScriptDebugger::DebugStep() {
  std::string Line;
  try {
    int Index = Mach.CurStr - 1;
    if (Index >= 0 && Index < Source.LineCount()) Line = Source.LineText(Index);
    Mach.CurStr++;
  } catch (...) {
    // A line that cannot be read ends the session just as the end of the script does, with an
    // empty string for the caller.
    DebugMode(false);
    return {};
  }
  // With three lines, the fetch at CurStr 3 raises it to 4 and ends debug mode. An empty script
  // ends at its first fetch.
  if (Source.LineCount() < Mach.CurStr) {
    DebugMode(false);
    return {};
  }
  return Line;
}

void TScriptDebugger::SelectStr(int32_t SN) {
  Tell().CaretMoved(SN, false);
}

void TScriptDebugger::Wait(int32_t WT) {
  Tell().FrameWait(WT);
  // During a tick the wait is only noted, for later ticks to work off. Otherwise the frame is
  // pushed first, so it shows the LEDs before the WT fades, which then run without delay.
  if (StepTick) {
    TimerWait = WT;
    return;
  }
  PushFrame();
  for (int32_t I = 0; I < WT; I++)
    Mach.Fade();
}

void TScriptDebugger::PushFrame() {
  Leds = LedFrame(Mach);
  if (RecordHistory) StepFrames.push_back(Leds);
  Tell().FrameShown(Leds, false);
}

// Ends a run but not debug mode: DbgMode and the history stay, so stepping can go on from here.
void TScriptDebugger::DbgEnd() {
  SetTimer(false);
  TimerWait = 0;
  ToStr = 0;
  RunBack = false;
}

int RunSpeedInterval(int Position) {
  switch (Position) {
  case 0: return 1000;
  case 1: return 500;
  case 2: return 100;
  case 3: return 10;
  default: return 1;
  }
}

void TScriptDebugger::SetRunSpeed() {
  // Passes TimerOn as it stands, so a new speed does not start a stopped timer.
  Tell().TimerWanted(TimerOn, TimerInterval());
}

void TScriptDebugger::SetTimer(bool On) {
  TimerOn = On;
  Tell().TimerWanted(On, TimerInterval());
}

void TScriptDebugger::UpdateDbgViews() {
  Tell().ViewsChanged(DbgMode);
}

void TScriptDebugger::RunTimerTimer() {
  if (RunBack) return RunBackTick();
  const TDbgState Before = Advance();
  UpdateDbgViews();
  // CurStr is the line still to be executed, so the run ends in front of its target.
  if (Mach.CurStr == ToStr) {
    DbgEnd();
    SelectStr(Mach.CurStr);
  }
  StopAtBreakpoint();
  Record(Before);
  StopAtWatch(Before);
}

void TScriptDebugger::StopAtBreakpoint() {
  // TimerOn goes first, so a run that has already ended in this tick does not ask the breakpoint's
  // rules.
  if (!TimerOn || !BreakStops(true)) return;
  // This tick is not recorded yet, so with recording on the hit belongs to the coming record: 42
  // when the cursor is at 41. StopAtBreakpoint must therefore run before Record.
  if (const TWatch *R = Watches.Rule(Mach.CurStr))
    Hit = MakeHit(*R, History.At() + (DbgMode && RecordHistory), Mach.CurStr);
  DbgEnd();
  SelectStr(Mach.CurStr);
}

void TScriptDebugger::ActDbgStartStopExecute() {
  DebugMode(!DbgMode);
}

void TScriptDebugger::ActDbgStepExecute() {
  const TDbgState Before = Advance();
  Record(Before);
  StopAtWatch(Before);
  UpdateDbgViews();
  SelectStr(Mach.CurStr);
}

void TScriptDebugger::ActRunToExecute() {
  // The caret row is read once, so moving the caret during the run does not move the target.
  ToStr = Source.CaretRow();
  SetRunSpeed();
  SetTimer(true);
}

void TScriptDebugger::ActAutoRunExecute() {
  SetRunSpeed();
  SetTimer(DbgMode);
}

void TScriptDebugger::ActDbgStopExecute() {
  if (RunBack)
    StopRunBack();
  else
    DbgEnd();
  Tell().LineColorsChanged();
}

void TScriptDebugger::RunSpeedChange(int Position) {
  Speed = Position;
  SetRunSpeed();
}

// Forward actions wait for an idle debug mode; Pause is for a running timer.
TEnabledActions TScriptDebugger::EnabledActions() const {
  const bool Running = TimerOn;
  const bool Idle = DbgMode && !Running;
  const bool Steps = !History.Empty();
  // StepBack is the one history action also offered during a run; RunBack needs the timer idle.
  return {.Step = Idle,
          .Run = Idle,
          .RunTo = Idle,
          .Pause = Running,
          .StepBack = DbgMode && Steps,
          .RunBack = Idle && Steps};
}

// On other lines Special, FG and BG keep what the caller put in them.
void ScriptEditorSpecialLineColors(int Line, int CurStr, int ToStr, bool &Special, TColor &FG,
                                   TColor &BG) {
  if (Line == CurStr) {
    Special = true;
    BG = cCurLineBG;
    FG = cSpecialFG;
  } else if (Line == ToStr) {
    Special = true;
    BG = cToLineBG;
    FG = cSpecialFG;
  }
}
