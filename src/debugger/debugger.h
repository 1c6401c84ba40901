// Debug mode, stepping, auto-run on the periodic timer, run to line, frame
// waits, and the line colours that show where the run stands; breakpoints and
// stepping back. It reads the script through its source and tells its observer.
#pragma once

#include "debugger/ends.h"
#include "debugger/history.h"
#include "debugger/watch.h"
#include "engine/machine.h"

#include <functional>
#include <optional>
#include <vector>

// Timer interval in milliseconds for a slider position.
int RunSpeedInterval(int Position);

// Which of the debugger's actions may run now; a disabled action does nothing.
struct TEnabledActions {
  bool Step = false;
  bool Run = false; // auto run
  bool RunTo = false;
  bool Pause = false;
  bool StepBack = false;
  bool RunBack = false;
};

// The debugger owns the machine it steps and is that machine's host.
class TScriptDebugger : public IScriptHost {
public:
  // Source and Observer outlive the debugger; without an observer nobody is told.
  explicit TScriptDebugger(const IDbgSource &Source, IDbgObserver *Observer = nullptr);
  // A copy's machine would still call this debugger as its host.
  TScriptDebugger(const TScriptDebugger &) = delete;
  TScriptDebugger &operator=(const TScriptDebugger &) = delete;

  TScriptMachine &Machine() { return Mach; }
  const TScriptMachine &Machine() const { return Mach; }

  bool DbgMode = false;
  int32_t ToStr = 0;
  int32_t TimerWait = 0;

  void DebugMode(bool Enable);
  std::string DebugStep();
  void SelectStr(int32_t SN) override;
  void Wait(int32_t WT) override;
  void DbgEnd();
  void SetRunSpeed();
  void UpdateDbgViews();
  void RunTimerTimer();

  void ActDbgStartStopExecute();
  void ActDbgStepExecute();
  void ActRunToExecute();
  void ActAutoRunExecute();
  void ActDbgStopExecute();
  // The speed slider's position 0..4, the slowest first.
  void RunSpeedChange(int Position);

  bool TimerEnabled() const { return TimerOn; }
  int TimerInterval() const { return RunSpeedInterval(Speed); }
  TEnabledActions EnabledActions() const;

  // Stepping back. The history holds the steps and ticks of this debug mode.
  TDbgHistory History;
  // What the LED row shows, kept so that a step back can show it again.
  TFrame Leds{};
  // The timer steps back instead of forward.
  bool RunBack = false;
  // Off where nothing steps back or travels: zscript run and render, and the timing programs.
  bool RecordHistory = true;

  void ActStepBackExecute();
  void ActRunBackExecute();
  // One step back, without pausing; false when the history is empty.
  bool StepBack();
  // Goes to record N of the history (pausing a run first): the state after the
  // session's first N steps and ticks. False, doing nothing, when N is not held.
  bool Travel(uint64_t N);
  TDbgState SaveState() const;
  void LoadState(const TDbgState &S);
  // A value set by hand while paused: a step of its own in the history, so that a step back
  // undoes it. Change gets the machine.
  void EditMachine(const std::function<void(TScriptMachine &)> &Change);

  // Watches and the rules of breakpoints. A run stops after the step or tick where a watch
  // fires; with a watch on, Run back goes at once to the latest earlier record where one
  // fired or a breakpoint would stop.
  TWatchList Watches;
  // What the last step, tick, run back or travel to a mark stopped for: a watch or a rule.
  const std::optional<TWatchHit> &WatchHit() const { return Hit; }
  // The records where a watch fired, oldest first.
  const std::vector<uint64_t> &WatchMarks();
  // Travels to the next (or previous) record where a watch fired; false when there is none.
  bool TravelToMark(bool Next);

private:
  // Shows a state taken from the history: LED row, watch window, caret.
  void ShowRestored();
  void PushFrame();
  // One frame when frames are pending, else one line; returns the state before it.
  TDbgState Advance();
  void Record(const TDbgState &Before);
  void StopAtBreakpoint();
  // The debugger's one look at the watches, after a step or tick has been recorded.
  void StopAtWatch(const TDbgState &Before);
  // A breakpoint on line CurStr and its rules ask for a stop.
  bool BreakStops(bool Counting);
  // Where a run back with watches on stops: a record before the cursor, with what stops there.
  uint64_t RunBackTarget(std::optional<TWatchHit> &Found) const;
  void RunBackTick();
  void StopRunBack();
  // Wants the run timer on or off at the current interval.
  void SetTimer(bool On);
  IDbgObserver &Tell() const;

  // The step being taken is a timer tick: its frame waits queue frames for the
  // ticks after it rather than push them at once.
  bool StepTick = false;
  std::vector<TFrame> StepFrames;
  std::optional<TWatchHit> Hit;
  TWatchMarks Marks;

  // The run timer as the debugger wants it, and the slider position its interval comes from.
  bool TimerOn = false;
  int Speed = 0;

  TScriptMachine Mach;
  const IDbgSource &Source;
  IDbgObserver *Observer;
};

constexpr TColor cCurLineBG = 0xFF0000; // blue
constexpr TColor cToLineBG = 0x0000FF;  // red
constexpr TColor cSpecialFG = 0x00FFFF; // yellow

// The current line wins over the run target; line 0 highlights nothing.
void ScriptEditorSpecialLineColors(int Line, int CurStr, int ToStr, bool &Special, TColor &FG,
                                   TColor &BG);
