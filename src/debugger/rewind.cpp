// The debugger's state as bytes, the recording of each step and tick, and going
// back through it: step back, run back and travel.
#include "debugger/debugger.h"
#include "engine/led.h"

#include <type_traits>

namespace {

// Writes and reads the packed state field by field, little end first.
class TPacker {
public:
  explicit TPacker(TDbgState &S) : S(S) {}
  void Put(uint64_t V, int Bytes) {
    for (int I = 0; I < Bytes; I++)
      S[At++] = uint8_t(V >> (8 * I));
  }
  uint64_t Get(int Bytes) {
    uint64_t V = 0;
    for (int I = 0; I < Bytes; I++)
      V |= uint64_t(S[At++]) << (8 * I);
    return V;
  }
  size_t At = 0;

private:
  TDbgState &S;
};

// Every field in the order it is packed, with its width in bytes; values that
// stay in 0..255 take one byte, colours three, line numbers and positions four.
// The debugger's own fields follow the machine's.
template <class TDebugger, class TVisit> void EachField(TDebugger &D, TVisit Visit) {
  auto &M = D.Machine();
  Visit(M.CurStr, 4);
  Visit(M.CurPos, 4);
  for (auto &Rec : M.Stack) {
    Visit(Rec.NumStr, 4);
    Visit(Rec.PosStr, 4);
  }
  Visit(M.StackHead, 1);
  for (auto &V : M.CurV)
    Visit(V, 1);
  Visit(M.CurColor, 3);
  Visit(M.CurFade, 1);
  Visit(M.CurBright, 1);
  Visit(M.Rev, 1);
  for (auto &P : M.Pixel) {
    Visit(P.Bright, 1);
    Visit(P.Fade, 1);
    Visit(P.Color, 3);
  }
  Visit(D.TimerWait, 1);
  for (auto &L : D.Leds)
    Visit(L, 3);
}

} // namespace

TDbgState TScriptDebugger::SaveState() const {
  TDbgState S{};
  TPacker P(S);
  EachField(*this, [&](const auto &Field, int Bytes) { P.Put(uint64_t(uint32_t(Field)), Bytes); });
  P.Put(Mach.RngState(), 8);
  return S;
}

void TScriptDebugger::LoadState(const TDbgState &S) {
  TDbgState Copy = S;
  TPacker P(Copy);
  EachField(*this, [&](auto &Field, int Bytes) {
    using T = std::remove_reference_t<decltype(Field)>;
    // Four-byte fields come back with their sign.
    Field = T(int32_t(uint32_t(P.Get(Bytes))));
  });
  Mach.SetRngState(P.Get(8));
}

// Frames left pending by a step back over a tick show one per step, as the
// timer would show them.
TDbgState TScriptDebugger::Advance() {
  StepTick = TimerOn;
  StepFrames.clear();
  TDbgState Before;
  if (RecordHistory) Before = SaveState();
  if (TimerWait != 0) {
    PushFrame();
    Mach.Fade();
    TimerWait--;
  } else {
    Mach.ExecCmd(DebugStep());
  }
  return Before;
}

// The step that ends debug mode is not kept: the history ended with it. Every
// step executes; the recorded step ahead of the cursor is kept only when this
// one repeated it, the same kind of step from the same state to the same state.
// Any other step drops the recorded future, as a new edit drops what undo could
// redo.
void TScriptDebugger::Record(const TDbgState &Before) {
  if (!DbgMode || !RecordHistory) return;
  const TDbgState After = SaveState();
  if (History.Ahead() && History.NextRepeats(Before, After, StepTick)) return History.Forward();
  History.DropAhead();
  History.Push(Before, After, StepTick, StepFrames);
}

void TScriptDebugger::ActStepBackExecute() {
  if (TimerOn) ActDbgStopExecute();
  StepBack();
}

void TScriptDebugger::ActRunBackExecute() {
  SetRunSpeed();
  RunBack = DbgMode;
  SetTimer(DbgMode);
}

bool TScriptDebugger::StepBack() {
  TDbgState S = SaveState();
  if (!History.Pop(S)) return false;
  LoadState(S);
  ShowRestored();
  return true;
}

bool TScriptDebugger::Travel(uint64_t N) {
  if (!DbgMode || !History.Holds(N)) return false;
  if (TimerOn) ActDbgStopExecute();
  TDbgState S;
  History.Travel(N, S);
  LoadState(S);
  ShowRestored();
  return true;
}

void TScriptDebugger::ShowRestored() {
  Tell().FrameShown(Leds, true);
  UpdateDbgViews();
  Tell().CaretMoved(Mach.CurStr, true);
}

void TScriptDebugger::RunBackTick() {
  if (!StepBack() || History.Empty() || Source.IsBreakpoint(Mach.CurStr)) StopRunBack();
}

// Stopping a run back keeps the frames the restored state has pending.
void TScriptDebugger::StopRunBack() {
  SetTimer(false);
  RunBack = false;
}
