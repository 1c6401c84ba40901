#include "cli/dap_debuggee.h"

TDapDebuggee::TDapDebuggee(TScriptLines Lines, int SpeedPosition) : Editor(std::move(Lines)) {
  Speed.Pos = SpeedPosition;
  Dbg.BindServices(&Editor, &Timer, &Speed);
  Dbg.BindView(this);
}

void TDapDebuggee::WaitDbg(const TFrame &Frame) {
  if (OnFrame) OnFrame(Frame);
}

void TDapDebuggee::ShowLeds(const TFrame &Leds) {
  if (OnFrame) OnFrame(Leds);
}
