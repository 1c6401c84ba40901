#include "ui/script_editor/dbg_services.h"

#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/live_output.h"
#include "ui/widgets/code_editor.h"

#include <QSlider>
#include <QTimer>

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
void TEditorService::RepaintNow() {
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

void TTimerService::SetEnabled(bool Enabled) {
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

void TViewService::UpdateDbg() {
  Form->UpdateDbg();
}
void TViewService::WaitDbg() {
  Form->WaitDbg();
  if (Feed) Feed->FramePushed();
}
void TViewService::SetVisible(bool Visible) {
  Form->setVisible(Visible);
}
void TViewService::ShowLeds(const TLedRow &Leds) {
  Form->ShowLeds(Leds);
}
