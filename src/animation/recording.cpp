#include "animation/recording.h"

#include "debugger/debugger.h"
#include "debugger/plain_source.h"

namespace {

// A debugger of the lines alone, keeping what it pushes to the LED row.
class TPlayer final : private IDbgObserver {
public:
  TPlayer(const TScriptLines &Lines, int Speed) : Source(Lines), Dbg(Source, this) {
    Dbg.RunSpeedChange(Speed);
    Dbg.RecordHistory = false;
  }

  TPlainSource Source;
  TScriptDebugger Dbg;
  // Frames pushed since the caller last took them.
  std::vector<TFrame> Pushed;

private:
  void CaretMoved(int32_t Row, bool) override { Source.SetCaretRow(Row); }
  void FrameShown(const TFrame &Frame, bool Restored) override {
    if (!Restored) Pushed.push_back(Frame);
  }
};

// Progress is told this often, in ticks and in frames.
constexpr int64_t cTicksBetweenReports = 4096;
constexpr int cFramesBetweenReports = 64;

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
    bool Report = Tick % cTicksBetweenReports == 0;
    for (const TFrame &F : P.Pushed) {
      if (!Shown.empty()) Shown.back().Ms += (Tick - LastTick) * Interval;
      LastTick = Tick;
      // The push after the last one asked for only ends the last one's time.
      if (Pushes == O.Frames) return Shown;
      Report = Report || ++Pushes % cFramesBetweenReports == 0;
      if (Shown.empty() || Shown.back().Leds != F) Shown.push_back({F, 0});
    }
    P.Pushed.clear();
    if (Progress && Report && !Progress(Pushes, O.Frames)) return std::nullopt;
  }
  if (!Shown.empty()) Shown.back().Ms += (Tick + 1 - LastTick) * Interval;
  return Shown;
}
