/*
 * Hands the debugger's caret moves to the script source and its frames to OnFrame, when set.
 */
#include "cli/dap_debuggee.h"

TDapDebuggee::TDapDebuggee(TScriptLines Lines, int SpeedPosition)
    : Source(std::move(Lines)), Dbg(Source, this) {
  Dbg.RunSpeedChange(SpeedPosition);
}

void TDapDebuggee::CaretMoved(int32_t Row, bool) {
  Source.SetCaretRow(Row);
}

void TDapDebuggee::FrameShown(const TFrame &Frame, bool) {
  if (OnFrame) OnFrame(Frame);
}
