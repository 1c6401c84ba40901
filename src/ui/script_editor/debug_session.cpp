/*
 * Connects the script debugger to the widgets around it. The debugger pulls text, breakpoints and
 * the caret row from the editor through the source overrides, and reports back through the
 * observer overrides. The run timer closes the loop: TimerWanted starts it, its timeout enters
 * RunTimerTick, and the debugger's reports come back from inside that call. InTick is set for just
 * that long, and the reports that repaint read it to choose between marking what changed and
 * painting in full.
 */
#include "ui/script_editor/debug_session.h"

#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/live_feed.h"
#include "ui/widgets/code_editor.h"

// Ticks due at whole intervals from the start: a run at 1 ms makes 1000 ticks a second.
static TTickTimer *MakeRunTimer(QObject *Parent) {
  auto *Timer = new TTickTimer(Parent);
  Timer->setInterval(1);
  return Timer;
}

// Red is the lowest byte and blue the third: 0xFF8000 gives red 0, green 128, blue 255.
static QColor ToQColor(TColor C) {
  return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

TDebugSession::TDebugSession(TCodeEditor *Editor, int SpeedPosition)
    : RunTimer(MakeRunTimer(this)), Editor(Editor), Dbg(*this, this) {
  // Dbg is the last member declared, so the timer and the editor pointer are already set when the
  // debugger receives this object as its source and observer.
  connect(RunTimer, &TTickTimer::timeout, this, &TDebugSession::RunTimerTick);
  Dbg.RunSpeedChange(SpeedPosition);
  Editor->SetLineColors([this](int Line, QColor &FG, QColor &BG) {
    bool Special = false;
    TColor Text = 0, Back = 0;
    ScriptEditorSpecialLineColors(Line, Dbg.Machine().CurStr, Dbg.ToStr, Special, Text, Back);
    if (Special) {
      FG = ToQColor(Text);
      BG = ToQColor(Back);
    }
    return Special;
  });
}

TDebugSession::~TDebugSession() {
  // The colour callback captures this and reads Dbg, so it comes off before the members go. The
  // editor must therefore still exist when the session is destroyed.
  Editor->SetLineColors({});
}

bool TDebugSession::Running() const {
  return RunTimer->isActive();
}

void TDebugSession::AttachView(TDbgForm *Form) {
  View = Form;
}

TLiveFeed *TDebugSession::MakeFeed(TSource Source) {
  Feed = new TLiveFeed(std::move(Source), this);
  return Feed;
}

void TDebugSession::RunTimerTick() {
  InTick = true;
  Dbg.RunTimerTimer();
  InTick = false;
}

int TDebugSession::LineCount() const {
  return Editor->LineCount();
}

std::string TDebugSession::LineText(int Index) const {
  return Editor->LineBytes(Index);
}

bool TDebugSession::IsBreakpoint(int Line) const {
  return Editor->IsBreakpoint(Line);
}

int TDebugSession::CaretRow() const {
  return Editor->CaretRow();
}

void TDebugSession::RepaintEditor() {
  if (InTick)
    Editor->UpdateChangedColors();
  else
    Editor->RepaintNow();
}

void TDebugSession::CaretMoved(int32_t Row, bool) {
  Editor->SetCaretRow(Row);
  RepaintEditor();
}

void TDebugSession::FrameShown(const TFrame &Frame, bool) {
  // View is a QPointer and turns null when the watch window is destroyed. Without a view the feed
  // gets no frames either.
  if (!View) return;
  View->WaitDbg(Frame);
  if (Feed) Feed->RowChanged(Frame);
}

void TDebugSession::ViewsChanged(bool Shown) {
  if (!View) return;
  if (Shown && InTick)
    View->InvalidateDbg();
  else if (Shown)
    View->UpdateDbg();
  View->setVisible(Shown);
  if (Feed) Feed->RowShown(Shown);
}

void TDebugSession::ReadOnlyChanged(bool ReadOnly) {
  Editor->setReadOnly(ReadOnly);
  // Only the return to editable text needs the steps below.
  if (ReadOnly) return;
  Editor->SetHideSelection(true);
  RepaintEditor();
}

void TDebugSession::LineColorsChanged() {
  Editor->InvalidateView();
}

// A new interval set on a running timer starts its period again.
void TDebugSession::TimerWanted(bool On, int IntervalMs) {
  Pace.SetHeld(On);
  // An equal interval is skipped, so a repeated request does not put off the next tick.
  if (IntervalMs != RunTimer->interval()) RunTimer->setInterval(IntervalMs);
  // Pace has been told by now, even if the timer is already in the wanted state and is left alone.
  if (On == RunTimer->isActive()) return;
  if (On)
    RunTimer->start();
  else
    RunTimer->stop();
}
