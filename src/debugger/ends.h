// The debugger's two ends: what it reads of the script it runs, and what it
// tells whoever shows the run. The window's session, the command line and the
// tests each supply one of both.
#pragma once

#include <cstdint>
#include <string>

#include "engine/led.h"

class IDbgSource {
public:
  virtual int LineCount() const = 0;
  // Text of the 0-based line Index; may throw when the text cannot be read.
  virtual std::string LineText(int Index) const = 0;
  // A run stops before executing a breakpoint line (1-based).
  virtual bool IsBreakpoint(int Line) const = 0;
  virtual int CaretRow() const = 0;

protected:
  ~IDbgSource() = default;
};

// Each call is news of something the debugger did; an observer takes what it shows.
class IDbgObserver {
public:
  // The machine's frame wait of WT frames, before the debugger acts on it.
  virtual void FrameWait(int32_t /*WT*/) {}
  // The caret goes to Row, which the editor clamps to its lines and shows at once with the
  // line colours. Restored: a state taken from the history, where nothing executed.
  virtual void CaretMoved(int32_t /*Row*/, bool /*Restored*/) {}
  // The LED row shows Frame: pushed by a frame wait, or Restored from the history.
  virtual void FrameShown(const TFrame & /*Frame*/, bool /*Restored*/) {}
  // The views of the machine refresh when Shown, and are shown only in debug mode.
  virtual void ViewsChanged(bool /*Shown*/) {}
  // Debug mode began or ended: the text is read-only during it. When it ends the editor
  // hides its selection from then on and repaints at once.
  virtual void ReadOnlyChanged(bool /*ReadOnly*/) {}
  // The line colours changed with the caret where it is: repaint them when convenient.
  virtual void LineColorsChanged() {}
  // The run timer should tick every IntervalMs while On; a changed interval restarts the
  // period of a running timer.
  virtual void TimerWanted(bool /*On*/, int /*IntervalMs*/) {}

protected:
  ~IDbgObserver() = default;
};
