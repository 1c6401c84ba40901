// The debugger the debug adapter owns, with the plain ends it is bound to: the script's lines,
// the breakpoints, a timer that is only a flag, and the frames it shows.
#pragma once

#include "cli/host.h"

#include <functional>
#include <set>

class TDapDebuggee : private IDbgView {
public:
  TDapDebuggee(TScriptLines Lines, int SpeedPosition);
  TDapDebuggee(const TDapDebuggee &) = delete;
  TDapDebuggee &operator=(const TDapDebuggee &) = delete;

  TScriptDebugger &Debugger() { return Dbg; }
  const TScriptDebugger &Debugger() const { return Dbg; }
  const TScriptLines &Lines() const { return Editor.Lines; }
  std::set<int> &Breakpoints() { return Editor.Breakpoints; }

  // The run timer: on while the script runs forward or back, ticking every IntervalMs.
  bool Running() const { return Timer.On; }
  int IntervalMs() const { return Timer.Interval; }

  // Each frame the LED row shows: pushed by a wait, or restored by a step back.
  std::function<void(const TFrame &Frame)> OnFrame;

private:
  void UpdateDbg() override {}
  void WaitDbg(const TFrame &Frame) override;
  void SetVisible(bool) override {}
  void ShowLeds(const TFrame &Leds) override;

  TLinesEditor Editor;
  TPlainTimer Timer;
  TPlainSpeed Speed;
  TScriptDebugger Dbg;
};
