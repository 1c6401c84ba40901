// The debugger's services bound to the main window's widgets.
#pragma once

#include "debugger/services.h"

class QSlider;
class QTimer;
class TCodeEditor;
class TDbgForm;
class TLiveFeed;

class TEditorService : public IDbgEditor {
public:
  explicit TEditorService(TCodeEditor *Editor) : Editor(Editor) {}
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
};

class TTimerService : public IDbgTimer {
public:
  explicit TTimerService(QTimer *Timer) : Timer(Timer) {}
  bool Enabled() const override;
  void SetEnabled(bool Enabled) override;
  void SetInterval(int Ms) override;

private:
  QTimer *Timer;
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
  explicit TViewService(TDbgForm *Form) : Form(Form) {}
  void UpdateDbg() override;
  void WaitDbg() override;
  void SetVisible(bool Visible) override;
  void ShowLeds(const TLedRow &Leds) override;
  // Frames pushed to the LED row also go to the live output.
  void SetFeed(TLiveFeed *Feed) { this->Feed = Feed; }

private:
  TDbgForm *Form;
  TLiveFeed *Feed = nullptr;
};
