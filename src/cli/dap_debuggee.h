// The debugger the debug adapter owns, the script's lines and breakpoints it reads, and what
// it tells of the LED row.
#pragma once

#include "debugger/debugger.h"
#include "debugger/plain_source.h"
#include "scriptfile/scriptfile.h"

#include <functional>
#include <set>

class TDapDebuggee : private IDbgObserver {
public:
  TDapDebuggee(TScriptLines Lines, int SpeedPosition);
  TDapDebuggee(const TDapDebuggee &) = delete;
  TDapDebuggee &operator=(const TDapDebuggee &) = delete;

  TScriptDebugger &Debugger() { return Dbg; }
  const TScriptDebugger &Debugger() const { return Dbg; }
  const TScriptLines &Lines() const { return Source.Lines; }
  std::set<int> &Breakpoints() { return Source.Breakpoints; }

  // The run timer: on while the script runs forward or back, ticking every IntervalMs.
  bool Running() const { return Dbg.TimerEnabled(); }
  int IntervalMs() const { return Dbg.TimerInterval(); }

  // Each frame the LED row shows: pushed by a wait, or restored by a step back.
  std::function<void(const TFrame &Frame)> OnFrame;

private:
  void CaretMoved(int32_t Row, bool Restored) override;
  void FrameShown(const TFrame &Frame, bool Restored) override;

  TPlainSource Source;
  TScriptDebugger Dbg;
};
