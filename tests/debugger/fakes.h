// Plain stand-ins for the editor, the run timer, the speed slider and the
// watch view, recording what the debugger asks of them.
#pragma once

#include "debugger/services.h"
#include "engine/machine.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

class TFakeEditor : public IDbgEditor {
public:
  std::vector<std::string> Lines;
  int Caret = 1;
  bool ReadOnly = false;
  bool HideSelection = false;
  int Repaints = 0;
  int Invalidates = 0;
  bool ThrowOnRead = false;

  int LineCount() const override { return int(Lines.size()); }
  std::string LineText(int Index) const override {
    if (ThrowOnRead) throw std::runtime_error("line unreadable");
    return Lines.at(Index);
  }
  int CaretRow() const override { return Caret; }
  void SetCaretRow(int Row) override { Caret = std::clamp(Row, 1, std::max(1, LineCount())); }
  void SetReadOnly(bool On) override { ReadOnly = On; }
  void SetHideSelection(bool Hide) override { HideSelection = Hide; }
  void RepaintNow() override { Repaints++; }
  void Invalidate() override { Invalidates++; }
  std::vector<int> Breakpoints;
  bool IsBreakpoint(int Line) const override {
    return std::find(Breakpoints.begin(), Breakpoints.end(), Line) != Breakpoints.end();
  }
};

class TFakeTimer : public IDbgTimer {
public:
  bool On = false;
  int Interval = 1000;
  std::vector<int> Intervals; // every interval set, in order

  bool Enabled() const override { return On; }
  void SetEnabled(bool Enabled) override { On = Enabled; }
  void SetInterval(int Ms) override {
    Interval = Ms;
    Intervals.push_back(Ms);
  }
};

class TFakeSpeed : public IDbgSpeed {
public:
  int Pos = 0;
  int Position() const override { return Pos; }
};

// Keeps a copy of the pixels at every push to the LED row and at every refresh.
class TFakeView : public IDbgView {
public:
  using TPixels = std::array<TPixel, cTotalPix>;
  explicit TFakeView(const TScriptMachine &M) : M(M) {}

  std::vector<TPixels> Frames;
  std::vector<TPixels> Refreshes;
  bool Visible = false;
  std::vector<TFrame> Pushed; // the frame handed with each push
  std::vector<TFrame> Shown;  // every LED row shown again by a step back

  void UpdateDbg() override { Refreshes.push_back(Copy()); }
  void WaitDbg(const TFrame &Frame) override {
    Frames.push_back(Copy());
    Pushed.push_back(Frame);
  }
  void SetVisible(bool On) override { Visible = On; }
  void ShowLeds(const TFrame &Leds) override { Shown.push_back(Leds); }

private:
  TPixels Copy() const {
    TPixels P;
    std::copy(std::begin(M.Pixel), std::end(M.Pixel), P.begin());
    return P;
  }
  const TScriptMachine &M;
};
