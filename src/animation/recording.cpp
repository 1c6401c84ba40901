#include "animation/recording.h"

#include "debugger/debugger.h"

#include <algorithm>

namespace {

// The debugger driven by nothing but its own timer flag: the lines as the editor,
// a view that keeps what is pushed.
class TPlayer final : private IDbgEditor, private IDbgTimer, private IDbgSpeed, private IDbgView {
public:
  TPlayer(const TScriptLines &Lines, int Speed) : Lines(Lines), SpeedPos(Speed) {
    Dbg.RecordHistory = false;
    Dbg.BindServices(this, this, this);
    Dbg.BindView(this);
  }

  TScriptDebugger Dbg;
  // Frames pushed since the caller last took them.
  std::vector<TFrame> Pushed;

private:
  int LineCount() const override { return int(Lines.size()); }
  std::string LineText(int Index) const override { return Lines.at(size_t(Index)); }
  int CaretRow() const override { return Caret; }
  void SetCaretRow(int Row) override { Caret = std::max(1, std::min(Row, LineCount())); }
  void SetReadOnly(bool) override {}
  void SetHideSelection(bool) override {}
  void RepaintNow() override {}
  void Invalidate() override {}

  bool Enabled() const override { return On; }
  void SetEnabled(bool Value) override { On = Value; }
  void SetInterval(int) override {}

  int Position() const override { return SpeedPos; }

  void UpdateDbg() override {}
  void WaitDbg(const TFrame &Frame) override { Pushed.push_back(Frame); }
  void SetVisible(bool) override {}
  void ShowLeds(const TFrame &) override {}

  const TScriptLines &Lines;
  int SpeedPos;
  int Caret = 1;
  bool On = false;
};

constexpr int64_t cTicksBetweenReports = 4096;

} // namespace

std::optional<std::vector<TShownFrame>> RecordRun(const TScriptLines &Lines, const TPlayOptions &O,
                                                  const TProgress &Progress) {
  TPlayer P(Lines, O.Speed);
  P.Dbg.Machine().Seed(O.Seed);
  const int64_t Interval = RunSpeedInterval(O.Speed);
  std::vector<TShownFrame> Shown;
  int Pushes = 0;
  int64_t LastTick = 0; // the tick of the newest push
  P.Dbg.DebugMode(true);
  P.Dbg.ActAutoRunExecute();
  // Ticks are counted from 1; a frame pushed by tick T is shown from T on.
  int64_t Tick = 0;
  while (P.Dbg.TimerEnabled() && Tick < O.MaxTicks) {
    P.Dbg.RunTimerTimer();
    Tick++;
    for (const TFrame &F : P.Pushed) {
      if (!Shown.empty()) Shown.back().Ms += (Tick - LastTick) * Interval;
      LastTick = Tick;
      // The push after the last one asked for only ends the last one's time.
      if (Pushes == O.Frames) return Shown;
      Pushes++;
      if (Shown.empty() || Shown.back().Leds != F) Shown.push_back({F, 0});
    }
    P.Pushed.clear();
    if (Progress && Tick % cTicksBetweenReports == 0 && !Progress(Pushes, O.Frames))
      return std::nullopt;
  }
  if (!Shown.empty()) Shown.back().Ms += (Tick + 1 - LastTick) * Interval;
  return Shown;
}
