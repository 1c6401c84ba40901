// The debugger's services bound to the main window's widgets.
#pragma once

#include "debugger/services.h"

class QSlider;
class TCodeEditor;
class TDbgForm;
class TLiveFeed;
class TFramePace;
class TTickTimer;

// Open while the debugger ticks: the repaints it asks for meanwhile paint the widgets but
// leave the trip to the screen to the window's next paint cycle.
class TRepaintBatch {
public:
  bool IsOpen() const { return Open; }
  void Begin() { Open = true; }
  void End() { Open = false; }

private:
  bool Open = false;
};

class TEditorService : public IDbgEditor {
public:
  TEditorService(TCodeEditor *Editor, const TRepaintBatch &Batch) : Editor(Editor), Batch(Batch) {}
  int LineCount() const override;
  std::string LineText(int Index) const override;
  int CaretRow() const override;
  void SetCaretRow(int Row) override;
  void SetReadOnly(bool ReadOnly) override;
  void SetHideSelection(bool Hide) override;
  void RepaintNow() override;
  void Invalidate() override;
  bool IsBreakpoint(int Line) const override;

private:
  TCodeEditor *Editor;
  const TRepaintBatch &Batch;
};

// While the timer runs, the windows reach the screen at the display's pace.
class TTimerService : public IDbgTimer {
public:
  TTimerService(TTickTimer *Timer, TFramePace &Pace) : Timer(Timer), Pace(Pace) {}
  bool Enabled() const override;
  void SetEnabled(bool Enabled) override;
  void SetInterval(int Ms) override;

private:
  TTickTimer *Timer;
  TFramePace &Pace;
};

class TSpeedService : public IDbgSpeed {
public:
  explicit TSpeedService(QSlider *Slider) : Slider(Slider) {}
  int Position() const override;

private:
  QSlider *Slider;
};

class TViewService : public IDbgView {
public:
  TViewService(TDbgForm *Form, const TRepaintBatch &Batch) : Form(Form), Batch(Batch) {}
  void UpdateDbg() override;
  void WaitDbg(const TFrame &Frame) override;
  void SetVisible(bool Visible) override;
  void ShowLeds(const TFrame &Leds) override;
  // What the LED row shows, and whether it is shown, also goes to the live output.
  void SetFeed(TLiveFeed *Feed) { this->Feed = Feed; }

private:
  TDbgForm *Form;
  const TRepaintBatch &Batch;
  TLiveFeed *Feed = nullptr;
};
