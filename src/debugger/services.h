// What the debugger needs of the editor, the run timer, the speed slider and
// the watch view; the windows and the command-line host supply them.
#pragma once

#include <string>

#include "engine/led.h"

class IDbgEditor {
public:
  virtual int LineCount() const = 0;
  // Text of the 0-based line Index; may throw when the text cannot be read.
  virtual std::string LineText(int Index) const = 0;
  virtual int CaretRow() const = 0;
  // Clamps Row to 1..LineCount and brings that line into view.
  virtual void SetCaretRow(int Row) = 0;
  virtual void SetReadOnly(bool ReadOnly) = 0;
  virtual void SetHideSelection(bool Hide) = 0;
  virtual void RepaintNow() = 0;
  virtual void Invalidate() = 0;
  // A run stops before executing a breakpoint line (1-based).
  virtual bool IsBreakpoint(int) const { return false; }

protected:
  ~IDbgEditor() = default;
};

class IDbgTimer {
public:
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool Enabled) = 0;
  // A changed interval restarts the period of a running timer.
  virtual void SetInterval(int Ms) = 0;

protected:
  ~IDbgTimer() = default;
};

class IDbgSpeed {
public:
  virtual int Position() const = 0;

protected:
  ~IDbgSpeed() = default;
};

class IDbgView {
public:
  virtual void UpdateDbg() = 0;
  // A frame pushed to the LED row, computed once by the debugger.
  virtual void WaitDbg(const TFrame &Frame) = 0;
  virtual void SetVisible(bool Visible) = 0;
  // Shows Leds on the LED row as they were at an earlier frame; nothing is pushed.
  virtual void ShowLeds(const TFrame &Leds) = 0;

protected:
  ~IDbgView() = default;
};
