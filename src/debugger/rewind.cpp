// The debugger's state as bytes, the recording of each step and tick, and going
// back through it: step back, run back and travel.
#include "debugger/debugger.h"
#include "debugger/plain_source.h"
#include "engine/led.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <vector>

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

TStateSpan StateSpan(const TWatchValue &V) {
  using TSpans = std::array<std::array<TStateSpan, cTotalPix>, 8>;
  // Found by packing a probe field by field: the layout has one place, EachField.
  static const TSpans Spans = [] {
    const TPlainSource NoLines;
    const TScriptDebugger Probe(NoLines);
    std::vector<std::pair<const void *, TStateSpan>> Fields;
    size_t At = 0;
    EachField(Probe, [&](const auto &F, int Bytes) {
      Fields.push_back({&F, {At, Bytes}});
      At += size_t(Bytes);
    });
    auto Of = [&](const void *Field) {
      return std::find_if(Fields.begin(), Fields.end(), [&](auto &F) { return F.first == Field; })
          ->second;
    };
    const TScriptMachine &M = Probe.Machine();
    TSpans T{};
    auto Set = [&](TWatchKind K, int I, const void *Field) { T[size_t(K)][size_t(I)] = Of(Field); };
    for (int I = 0; I < cTotalPix; I++) {
      if (I < cTotalVar) Set(TWatchKind::Var, I, &M.CurV[I]);
      Set(TWatchKind::Bright, I, &M.Pixel[I].Bright);
      Set(TWatchKind::Fade, I, &M.Pixel[I].Fade);
      Set(TWatchKind::Color, I, &M.Pixel[I].Color);
      Set(TWatchKind::Led, I, &Probe.Leds[size_t(I)]);
    }
    Set(TWatchKind::PaintBright, 0, &M.CurBright);
    Set(TWatchKind::PaintFade, 0, &M.CurFade);
    Set(TWatchKind::PaintColor, 0, &M.CurColor);
    return T;
  }();
  return Spans[size_t(V.Kind)][size_t(V.Index)];
}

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
  Hit.reset();
  StepTick = TimerOn;
  StepFrames.clear();
  TDbgState Before;
  if (RecordHistory || Watches.Watching()) Before = SaveState();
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

void TScriptDebugger::EditMachine(const std::function<void(TScriptMachine &)> &Change) {
  const TDbgState Before = SaveState();
  Change(Mach);
  StepTick = false;
  StepFrames.clear();
  Record(Before);
}

bool TScriptDebugger::BreakStops(bool Counting) {
  const int Line = Mach.CurStr;
  if (!Source.IsBreakpoint(Line)) return false;
  if (!Watches.Rule(Line)) return true;
  return Counting ? Watches.Reach(Line, SaveState()) : Watches.Allows(Line, SaveState());
}

void TScriptDebugger::StopAtWatch(const TDbgState &Before) {
  if (!DbgMode || !Watches.Watching()) return;
  const TWatch *W = Watches.Fired(Before, SaveState());
  if (!W) return;
  Hit = MakeHit(*W, History.At(), Mach.CurStr);
  if (!TimerOn) return;
  DbgEnd();
  SelectStr(Mach.CurStr);
}

uint64_t TScriptDebugger::RunBackTarget(std::optional<TWatchHit> &Found) const {
  if (History.Empty()) return History.At();
  const uint64_t Oldest = History.Oldest();
  return History.FindBack(Oldest, History.At() - 1,
                          [&](uint64_t N, const TDbgState &Before, const TDbgState &After) {
                            const int Line = History.LineOf(N);
                            if (const TWatch *W = Watches.Fired(Before, After))
                              Found = MakeHit(*W, N, Line);
                            else if (!Source.IsBreakpoint(Line))
                              return false;
                            else if (const TWatch *R = Watches.Rule(Line)) {
                              if (!Watches.Allows(Line, After)) return false;
                              Found = MakeHit(*R, N, Line);
                            }
                            return true;
                          });
}

const std::vector<uint64_t> &TScriptDebugger::WatchMarks() {
  return Marks.Update(History, Watches);
}

bool TScriptDebugger::TravelToMark(bool Next) {
  const std::vector<uint64_t> &M = WatchMarks();
  const uint64_t At = History.At();
  auto It =
      Next ? std::upper_bound(M.begin(), M.end(), At) : std::lower_bound(M.begin(), M.end(), At);
  if (Next ? It == M.end() : It == M.begin()) return false;
  const uint64_t N = Next ? *It : *std::prev(It);
  if (!Travel(N)) return false;
  History.FindBack(N - 1, N, [&](uint64_t, const TDbgState &Before, const TDbgState &After) {
    if (const TWatch *W = Watches.Fired(Before, After)) Hit = MakeHit(*W, N, Mach.CurStr);
    return true;
  });
  return true;
}

void TScriptDebugger::ActStepBackExecute() {
  if (TimerOn) ActDbgStopExecute();
  StepBack();
}

void TScriptDebugger::ActRunBackExecute() {
  if (DbgMode && Watches.Watching()) {
    std::optional<TWatchHit> Found;
    Travel(RunBackTarget(Found));
    Hit = Found;
    return;
  }
  SetRunSpeed();
  RunBack = DbgMode;
  SetTimer(DbgMode);
}

bool TScriptDebugger::StepBack() {
  Hit.reset();
  TDbgState S = SaveState();
  if (!History.Pop(S)) return false;
  LoadState(S);
  ShowRestored();
  return true;
}

bool TScriptDebugger::Travel(uint64_t N) {
  if (!DbgMode || !History.Holds(N)) return false;
  if (TimerOn) ActDbgStopExecute();
  Hit.reset();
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
  if (!StepBack() || History.Empty() || BreakStops(false)) StopRunBack();
}

// Stopping a run back keeps the frames the restored state has pending.
void TScriptDebugger::StopRunBack() {
  SetTimer(false);
  RunBack = false;
}
