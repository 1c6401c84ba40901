/*
 * Carries the debugger's calls over to the editor, timer, slider and LED form. Most methods pass
 * straight through; the two repaint methods choose their path by whether the shared batch is open.
 * Changes of the LED row go to the form first and then to the live feed, if one is set.
 */
#include "ui/script_editor/dbg_services.h"

#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/live_feed.h"
#include "ui/widgets/code_editor.h"
#include "ui/widgets/frame_pace.h"
#include "ui/widgets/tick_timer.h"

#include <QSlider>

int TEditorService::LineCount() const {
  return Editor->LineCount();
}
std::string TEditorService::LineText(int Index) const {
  return Editor->LineBytes(Index);
}
int TEditorService::CaretRow() const {
  return Editor->CaretRow();
}
void TEditorService::SetCaretRow(int Row) {
  Editor->SetCaretRow(Row);
}
void TEditorService::SetReadOnly(bool ReadOnly) {
  Editor->setReadOnly(ReadOnly);
}
void TEditorService::SetHideSelection(bool Hide) {
  Editor->SetHideSelection(Hide);
}
// Inside a batch the editor is read-only and its text unchanged, so only the lines whose
// colours changed differ from a full repaint; the caret marks its own area when it moves.
void TEditorService::RepaintNow() {
  if (Batch.IsOpen())
    Editor->UpdateChangedColors();
  else
    Editor->RepaintNow();
}
void TEditorService::Invalidate() {
  Editor->InvalidateView();
}
bool TEditorService::IsBreakpoint(int Line) const {
  return Editor->IsBreakpoint(Line);
}

bool TTimerService::Enabled() const {
  return Timer->isActive();
}

// The pace is told before the early return, so it follows each call even when the timer already
// stands as asked. A running timer is not started a second time.
void TTimerService::SetEnabled(bool Enabled) {
  Pace.SetHeld(Enabled);
  if (Enabled == Timer->isActive()) return;
  if (Enabled)
    Timer->start();
  else
    Timer->stop();
}

void TTimerService::SetInterval(int Ms) {
  Timer->setInterval(Ms);
}

int TSpeedService::Position() const {
  return Slider->value();
}

// Inside a batch the form is only invalidated, so that the ticks of one batch do not each force an
// update.
void TViewService::UpdateDbg() {
  if (Batch.IsOpen())
    Form->InvalidateDbg();
  else
    Form->UpdateDbg();
}
void TViewService::WaitDbg(const TFrame &Frame) {
  Form->WaitDbg(Frame);
  // Feed stays null until SetFeed is called, so the row works without a live output.
  if (Feed) Feed->RowChanged(Frame);
}
void TViewService::SetVisible(bool Visible) {
  Form->setVisible(Visible);
  if (Feed) Feed->RowShown(Visible);
}
// Takes the same path as WaitDbg, so the form and the feed get the same frame.
void TViewService::ShowLeds(const TFrame &Leds) {
  Form->WaitDbg(Leds);
  if (Feed) Feed->RowChanged(Leds);
}
