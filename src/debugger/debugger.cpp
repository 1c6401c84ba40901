#include "debugger/debugger.h"

TScriptDebugger::TScriptDebugger() : Mach(*this) {}

void TScriptDebugger::BindServices(IDbgEditor *Editor, IDbgTimer *Timer, IDbgSpeed *Speed) {
  this->Editor = Editor;
  this->Timer = Timer;
  this->Speed = Speed;
}

void TScriptDebugger::DebugMode(bool Enable) {
  DbgMode = Enable;
  History.Clear();
  Editor->SetReadOnly(Enable);
  if (Enable) {
    Mach.CurStr = 1;
    SelectStr(1);
  } else {
    DbgEnd();
    Mach.CurStr = 0;
    Editor->SetHideSelection(true);
    Editor->RepaintNow();
  }
  UpdateDbgViews();
}

// Fetching the last line ends debug mode: that line is never executed.
std::string TScriptDebugger::DebugStep() {
  std::string Line;
  try {
    int Index = Mach.CurStr - 1;
    if (Index >= 0 && Index < Editor->LineCount()) Line = Editor->LineText(Index);
    Mach.CurStr++;
  } catch (...) {
    DebugMode(false);
    return {};
  }
  if (Editor->LineCount() < Mach.CurStr) {
    DebugMode(false);
    return {};
  }
  return Line;
}

void TScriptDebugger::SelectStr(int32_t SN) {
  Editor->SetCaretRow(SN);
  Editor->RepaintNow();
}

void TScriptDebugger::Wait(int32_t WT) {
  if (StepTick) {
    TimerWait = WT;
    return;
  }
  PushFrame();
  for (int32_t I = 0; I < WT; I++)
    Mach.Fade();
}

void TScriptDebugger::DbgEnd() {
  Timer->SetEnabled(false);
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
  Timer->SetInterval(RunSpeedInterval(Speed->Position()));
}

void TScriptDebugger::UpdateDbgViews() {
  if (!View) return;
  if (DbgMode) View->UpdateDbg();
  View->SetVisible(DbgMode);
}

void TScriptDebugger::RunTimerTimer() {
  if (RunBack) return RunBackTick();
  const TDbgState Before = Advance();
  UpdateDbgViews();
  if (Mach.CurStr == ToStr) {
    DbgEnd();
    SelectStr(Mach.CurStr);
  }
  StopAtBreakpoint();
  Record(Before);
}

void TScriptDebugger::ActDbgStartStopExecute() {
  DebugMode(!DbgMode);
}

void TScriptDebugger::ActDbgStepExecute() {
  Record(Advance());
  UpdateDbgViews();
  SelectStr(Mach.CurStr);
}

void TScriptDebugger::ActRunToExecute() {
  ToStr = Editor->CaretRow();
  SetRunSpeed();
  Timer->SetEnabled(true);
}

void TScriptDebugger::ActAutoRunExecute() {
  SetRunSpeed();
  Timer->SetEnabled(DbgMode);
}

void TScriptDebugger::ActDbgStopExecute() {
  if (RunBack)
    StopRunBack();
  else
    DbgEnd();
  Editor->Invalidate();
}

void TScriptDebugger::RunSpeedChange() {
  SetRunSpeed();
}

// Forward actions wait for an idle debug mode; Pause is for a running timer.
TEnabledActions TScriptDebugger::EnabledActions() const {
  const bool Running = Timer->Enabled();
  const bool Idle = DbgMode && !Running;
  const bool Steps = !History.Empty();
  return {.Step = Idle,
          .Run = Idle,
          .RunTo = Idle,
          .Pause = Running,
          .StepBack = DbgMode && Steps,
          .RunBack = Idle && Steps};
}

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
