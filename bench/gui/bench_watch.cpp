// Times the watch window against the 1 ms run timer: bare timer ticks per
// second, auto-run ticks per second with the window shown, and one refresh.
// --history-off runs without recording the history of steps, to compare.
// With --output URL also auto-run with frames going to that live output target
// against auto-run without, in alternating half seconds.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/debugger.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/dbg_services.h"
#include "ui/script_editor/live_output.h"
#include "ui/widgets/string_grid.h"

namespace {

constexpr int cRunMs = 3000;

class TLines : public IDbgEditor {
public:
  explicit TLines(std::vector<std::string> Lines) : Lines(std::move(Lines)) {}
  int LineCount() const override { return int(Lines.size()); }
  std::string LineText(int Index) const override { return Lines.at(Index); }
  int CaretRow() const override { return Caret; }
  void SetCaretRow(int Row) override { Caret = qBound(1, Row, LineCount()); }
  void SetReadOnly(bool) override {}
  void SetHideSelection(bool) override {}
  void RepaintNow() override {}
  void Invalidate() override {}

private:
  std::vector<std::string> Lines;
  int Caret = 1;
};

struct TFastest : IDbgSpeed {
  int Position() const override { return 4; }
};

void RunFor(int Ms) {
  QEventLoop Loop;
  QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
  Loop.exec();
}

double TicksPerSecond(int Ticks, const QElapsedTimer &Clock) {
  return Ticks * 1e9 / double(Clock.nsecsElapsed());
}

template <class F> double MeanMs(F Call) {
  constexpr int cCalls = 3000;
  QElapsedTimer Clock;
  Clock.start();
  for (int I = 0; I < cCalls; I++)
    Call();
  return Clock.nsecsElapsed() / 1e6 / cCalls;
}

double BareTimerRate() {
  QTimer Timer;
  Timer.setTimerType(Qt::PreciseTimer);
  Timer.setInterval(1);
  int Ticks = 0;
  QObject::connect(&Timer, &QTimer::timeout, [&] { Ticks++; });
  QElapsedTimer Clock;
  Clock.start();
  Timer.start();
  RunFor(cRunMs);
  return TicksPerSecond(Ticks, Clock);
}

} // namespace

int main(int argc, char **argv) {
  QApplication App(argc, argv);
  TScriptDebugger Debugger;
  Debugger.RecordHistory = !App.arguments().contains("--history-off");
  TLines Lines({"RPT", "GC=RDRDRD GB=RD PNT", "INF", ""});
  QTimer RunTimer;
  RunTimer.setTimerType(Qt::PreciseTimer);
  TTimerService Timer(&RunTimer);
  TFastest Speed;
  TDbgForm Form(Debugger);
  TViewService View(&Form);
  Debugger.BindServices(&Lines, &Timer, &Speed);
  Debugger.BindView(&View);
  int Ticks = 0;
  QObject::connect(&RunTimer, &QTimer::timeout, [&] {
    Ticks++;
    Debugger.RunTimerTimer();
  });

  const double Bare = BareTimerRate();

  Debugger.DebugMode(true);
  RunFor(500);
  QElapsedTimer Clock;
  Clock.start();
  Debugger.ActAutoRunExecute();
  RunFor(cRunMs);
  const double Run = TicksPerSecond(Ticks, Clock);
  Debugger.ActDbgStopExecute();

  if (argc == 3 && std::string(argv[1]) == "--output") {
    TLiveFeed Feed(Debugger, {"bench_watch", InstallationCid("bench_watch")});
    TTarget Target;
    std::string Error;
    if (!ParseTarget(argv[2], Target, Error) || !Feed.Start(Target, Error)) {
      std::fprintf(stderr, "bench_watch: %s\n", Error.c_str());
      return 2;
    }
    double Rate[2] = {};
    for (int Round = 0; Round < 8; Round++)
      for (bool On : {false, true}) {
        View.SetFeed(On ? &Feed : nullptr);
        Ticks = 0;
        Clock.start();
        Debugger.ActAutoRunExecute();
        RunFor(500);
        Rate[On] += TicksPerSecond(Ticks, Clock) / 8;
        Debugger.ActDbgStopExecute();
      }
    View.SetFeed(nullptr);
    std::printf("auto-run, output off:   %8.1f ticks/s\n", Rate[0]);
    std::printf("auto-run, output on:    %8.1f ticks/s (%.1f%% of off, goal >= 98%%) to %s\n",
                Rate[1], 100 * Rate[1] / Rate[0], argv[2]);
  }

  const double Refresh = MeanMs([&] { Form.UpdateDbg(); });
  QImage Image(Form.size(), QImage::Format_RGB32);
  const double PaintOnly = MeanMs([&] {
    Form.Pix->render(&Image);
    Form.Vars->render(&Image);
  });
  const double TinyRepaint = MeanMs([&] { Form.Label1->repaint(); });

  std::printf("history of steps:       %s\n", Debugger.RecordHistory ? "recorded" : "off");
  std::printf("bare 1 ms timer:        %8.1f ticks/s\n", Bare);
  std::printf("auto-run, window shown: %8.1f ticks/s (%.1f%% of bare, goal >= 95%%)\n", Run,
              100 * Run / Bare);
  std::printf("one UpdateDbg:          %8.4f ms (goal < 0.2 ms)\n", Refresh);
  std::printf("  painting both grids:  %8.4f ms\n", PaintOnly);
  // Each synchronous repaint waits for the window system; this is that floor.
  std::printf("  repaint of one label: %8.4f ms\n", TinyRepaint);
  const bool Met = Run >= 0.95 * Bare && Refresh < 0.2;
  std::printf("%s\n", Met ? "goals met" : "goals NOT met");
  return Met ? 0 : 1;
}
