// The debugger bound to plain objects: the script's lines as the editor, a
// timer that is only a flag and an interval, and a view that reports frames.
#pragma once

#include "debugger/debugger.h"
#include "engine/led.h"
#include "scriptfile/scriptfile.h"

#include <functional>
#include <set>
#include <string>

class TLinesEditor : public IDbgEditor {
public:
  explicit TLinesEditor(TScriptLines Lines) : Lines(std::move(Lines)) {}

  TScriptLines Lines;
  int Caret = 1;
  // 1-based number of the last line read, 0 when none; the caller resets it.
  mutable int LastRead = 0;
  // 1-based lines; the lines of a script file never move while it is traced.
  std::set<int> Breakpoints;

  int LineCount() const override { return int(Lines.size()); }
  std::string LineText(int Index) const override;
  int CaretRow() const override { return Caret; }
  void SetCaretRow(int Row) override;
  // Nothing edits the lines and nothing shows a selection.
  void SetReadOnly(bool) override {}
  void SetHideSelection(bool) override {}
  void RepaintNow() override {}
  void Invalidate() override {}
  bool IsBreakpoint(int Line) const override { return Breakpoints.count(Line) != 0; }
  void ToggleBreakpoint(int Line);
};

class TPlainTimer : public IDbgTimer {
public:
  bool On = false;
  int Interval = 0;

  bool Enabled() const override { return On; }
  void SetEnabled(bool Value) override { On = Value; }
  void SetInterval(int Ms) override { Interval = Ms; }
};

class TPlainSpeed : public IDbgSpeed {
public:
  int Pos = 2;

  int Position() const override { return Pos; }
};

// Records no step-back history unless RecordHistory is set.
class TCliHost : public TScriptDebugger, private IDbgView {
public:
  explicit TCliHost(TScriptLines Lines, int SpeedPosition = 2);

  TLinesEditor Editor;
  TPlainTimer Timer;
  TPlainSpeed Speed;

  // Every Wait and SelectStr, before it acts.
  std::function<void(const char *Name, int32_t N)> OnCall;
  // Every push of the pixels to the LED row.
  std::function<void(const TFrame &Frame)> OnFrame;

  void Wait(int32_t WT) override;
  void SelectStr(int32_t SN) override;

private:
  void UpdateDbg() override {}
  void WaitDbg(const TFrame &Frame) override;
  void SetVisible(bool) override {}
  void ShowLeds(const TFrame &) override {}
};

// Reads a script file; on failure Error holds "cannot read 'PATH': reason".
bool LoadScript(const std::string &Path, TScriptLines &Lines, std::string &Error);
