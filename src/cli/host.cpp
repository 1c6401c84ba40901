#include "cli/host.h"

#include "fileio/file_io.h"

#include <algorithm>

std::string TLinesEditor::LineText(int Index) const {
  LastRead = Index + 1;
  return Lines.at(size_t(Index));
}

void TLinesEditor::SetCaretRow(int Row) {
  Caret = std::clamp(Row, 1, std::max(1, LineCount()));
}

void TLinesEditor::ToggleBreakpoint(int Line) {
  if (!Breakpoints.erase(Line)) Breakpoints.insert(Line);
}

TCliHost::TCliHost(TScriptLines Lines, int SpeedPosition) : Editor(std::move(Lines)) {
  Speed.Pos = SpeedPosition;
  // Only a command that steps back can use the history; for the others it costs memory and time.
  RecordHistory = false;
  BindServices(&Editor, &Timer, &Speed);
  BindView(this);
}

void TCliHost::Wait(int32_t WT) {
  if (OnCall) OnCall("Wait", WT);
  TScriptDebugger::Wait(WT);
}

void TCliHost::SelectStr(int32_t SN) {
  if (OnCall) OnCall("SelectStr", SN);
  TScriptDebugger::SelectStr(SN);
}

void TCliHost::WaitDbg(const TFrame &Frame) {
  if (OnFrame) OnFrame(Frame);
}

bool LoadScript(const std::string &Path, TScriptLines &Lines, std::string &Error) {
  TFileResult E = ReadScript(Path, Lines);
  if (E) Error = "cannot read '" + Path + "': " + E->Code.message();
  return !E;
}
