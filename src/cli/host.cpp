#include "cli/host.h"

#include "fileio/file_io.h"

TCliHost::TCliHost(TScriptLines Lines, int SpeedPosition)
    : Lines(std::move(Lines)), Dbg(this->Lines, this) {
  Dbg.RunSpeedChange(SpeedPosition);
  // Only a command that steps back can use the history; for the others it costs memory and time.
  Dbg.RecordHistory = false;
}

void TCliHost::FrameWait(int32_t WT) {
  if (OnCall) OnCall("Wait", WT);
}

// The debugger's own caret moves count as SelectStr calls; a state shown again from the
// history is no call, as nothing executed.
void TCliHost::CaretMoved(int32_t Row, bool Restored) {
  if (OnCall && !Restored) OnCall("SelectStr", Row);
  Lines.SetCaretRow(Row);
}

void TCliHost::FrameShown(const TFrame &Frame, bool Restored) {
  if (OnFrame && !Restored) OnFrame(Frame);
}

bool LoadScript(const std::string &Path, TScriptLines &Lines, std::string &Error) {
  TFileResult E = ReadScript(Path, Lines);
  if (E) Error = "cannot read '" + Path + "': " + E->Code.message();
  return !E;
}
