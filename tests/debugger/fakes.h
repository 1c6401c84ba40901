// An observer that records what the debugger tells it, and moves the plain source's caret as
// an editor would.
#pragma once

#include "debugger/ends.h"
#include "debugger/plain_source.h"
#include "engine/machine.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

// A source whose lines cannot be read.
class TUnreadableSource : public TPlainSource {
public:
  using TPlainSource::TPlainSource;
  std::string LineText(int) const override { throw std::runtime_error("line unreadable"); }
};

// Keeps a copy of the pixels at every push to the LED row and at every refresh.
class TFakeObserver : public IDbgObserver {
public:
  using TPixels = std::array<TPixel, cTotalPix>;
  explicit TFakeObserver(TPlainSource &Source) : Source(Source) {}
  // The machine whose pixels are copied; it is made after its observer.
  void Watch(const TScriptMachine &Machine) { M = &Machine; }

  std::vector<TPixels> Frames;
  std::vector<TPixels> Refreshes;
  bool Visible = false;
  std::vector<TFrame> Pushed; // the frame handed with each push
  std::vector<TFrame> Shown;  // every LED row shown again by a step back
  bool ReadOnly = false;
  bool HideSelection = false;
  int Repaints = 0;
  int Invalidates = 0;
  // The last wish for the run timer.
  bool TimerOn = false;
  int Interval = 0;

  void CaretMoved(int32_t Row, bool) override {
    Source.SetCaretRow(Row);
    Repaints++;
  }
  void FrameShown(const TFrame &Frame, bool Restored) override {
    if (Restored) return Shown.push_back(Frame);
    Frames.push_back(Copy());
    Pushed.push_back(Frame);
  }
  void ViewsChanged(bool On) override {
    if (On) Refreshes.push_back(Copy());
    Visible = On;
  }
  void ReadOnlyChanged(bool On) override {
    ReadOnly = On;
    if (On) return;
    HideSelection = true;
    Repaints++;
  }
  void LineColorsChanged() override { Invalidates++; }
  void TimerWanted(bool On, int Ms) override {
    TimerOn = On;
    Interval = Ms;
  }

private:
  TPixels Copy() const {
    TPixels P;
    std::copy(std::begin(M->Pixel), std::end(M->Pixel), P.begin());
    return P;
  }
  TPlainSource &Source;
  const TScriptMachine *M = nullptr;
};
