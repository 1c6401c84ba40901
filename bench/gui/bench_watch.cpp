// Times auto-run at 1 ms in the program's own windows: the main window and the watch window,
// both shown, against a bare precise 1 ms timer in the same process. The two take turns for
// several rounds, so a busy machine slows both alike; the ratio of run ticks to bare ticks is
// what counts. Run it on a real display (under Xvfb, say): the offscreen platform has no
// window system to wait for.
#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/debug_session.h"
#include "ui/script_editor/live_output.h"
#include "ui/script_editor/script.h"
#include "ui/script_editor/timeline.h"
#include "ui/script_editor/view_switches.h"
#include "ui/widgets/code_editor.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// What runs beside the two windows. A mode sets the program up before the first round.
struct TMode {
  const char *Name;
  const char *Meaning;
  std::function<void(TScript &, const QCommandLineParser &)> Setup;
  // When set, each round is run twice, with the part it switches off and on, so that both
  // meet the same load of the machine.
  std::function<void(TScript &, bool)> Switch = {};
};

const TMode cModes[] = {
    {"plain", "the editor and the watch window, nothing else",
     [](TScript &, const QCommandLineParser &) {}},
    {"no-history", "as plain, but no history of steps is recorded for stepping back",
     [](TScript &W, const QCommandLineParser &) { W.Session().Debugger().RecordHistory = false; }},
    {"no-colours", "as plain, with the syntax colours switched off",
     [](TScript &W, const QCommandLineParser &) { W.ViewSwitches->SetSyntaxColours(false); }},
    {"timeline", "rounds with the timeline window closed and open in turn",
     [](TScript &W, const QCommandLineParser &) {
       W.Timeline->Window->move(0, 600);
       W.Timeline->Window->resize(1000, 260);
     },
     [](TScript &W, bool Open) {
       W.Timeline->Window->setVisible(Open);
       QTest::qWait(100);
     }},
    {"output", "as plain, with every frame also sent to the live output --target",
     [](TScript &W, const QCommandLineParser &Args) {
       W.LiveOutput->Apply({true, Args.value("target"), cDefaultPeriodMs});
     }},
};

const TMode *FindMode(const QString &Name) {
  for (const TMode &M : cModes)
    if (Name == M.Name) return &M;
  return nullptr;
}

// A loop whose one jump comes after 2 x cBody ticks: nearly every tick leaves the caret alone.
std::vector<std::string> LongLoop() {
  constexpr int cBody = 1000;
  std::vector<std::string> Lines{"RPT"};
  Lines.insert(Lines.end(), cBody, "GC=RDRDRD GB=RD PM=00 PNT");
  Lines.insert(Lines.end(), {"INF", ""});
  return Lines;
}

void RunFor(int Ms) {
  QEventLoop Loop;
  QTimer::singleShot(Ms, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
  Loop.exec();
}

double PerSecond(int Ticks, qint64 Ns) {
  return Ticks * 1e9 / double(Ns);
}

double BareRate(int Ms) {
  QTimer Timer;
  Timer.setTimerType(Qt::PreciseTimer);
  Timer.setInterval(1);
  int Ticks = 0;
  QObject::connect(&Timer, &QTimer::timeout, [&] { Ticks++; });
  QElapsedTimer Clock;
  Clock.start();
  Timer.start();
  RunFor(Ms);
  return PerSecond(Ticks, Clock.nsecsElapsed());
}

// Ticks per second of auto-run at the fastest speed; the run goes on where the last round
// paused it.
// The process's processor time, the window system's left out.
double CpuNs() {
  timespec T;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return double(T.tv_sec) * 1e9 + double(T.tv_nsec);
}

// Microseconds of the program's processor time per tick in the last RunRate.
double LastCpuUs = 0;

double RunRate(TScript &W, int Ms) {
  const double Cpu = CpuNs();
  int Ticks = 0;
  auto Counter = QObject::connect(W.Session().RunTimer, &QTimer::timeout, [&] { Ticks++; });
  QElapsedTimer Clock;
  Clock.start();
  W.Session().Debugger().ActAutoRunExecute();
  RunFor(Ms);
  const qint64 Ns = Clock.nsecsElapsed();
  W.Session().Debugger().ActDbgStopExecute();
  QObject::disconnect(Counter);
  LastCpuUs = (CpuNs() - Cpu) / 1e3 / std::max(1, Ticks);
  return PerSecond(Ticks, Ns);
}

// Marks when the timer's event is taken, just before the tick handler runs.
struct TTickStart : QObject {
  QElapsedTimer Clock;
  bool eventFilter(QObject *, QEvent *E) override {
    if (E->type() == QEvent::Timer) Clock.start();
    return false;
  }
};

// Mean milliseconds the tick handler itself takes, without the waits between ticks. The
// handler connected first runs first, so this one runs right after it.
double TickMs(TScript &W, int Ticks) {
  TTickStart Start;
  W.Session().RunTimer->installEventFilter(&Start);
  int Seen = 0;
  qint64 Ns = 0;
  auto Timing = QObject::connect(W.Session().RunTimer, &QTimer::timeout, [&] {
    Ns += Start.Clock.nsecsElapsed();
    Seen++;
  });
  W.Session().Debugger().ActAutoRunExecute();
  while (Seen < Ticks)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  W.Session().Debugger().ActDbgStopExecute();
  QObject::disconnect(Timing);
  W.Session().RunTimer->removeEventFilter(&Start);
  return Ns / 1e6 / Seen;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

// One workload: fresh debug mode at line 1, then the rounds. Returns the median ratio.
double Measure(TScript &W, const char *Name, const std::vector<std::string> &Lines, int Rounds,
               int Ms, const TMode &Mode) {
  W.ScriptEditor->SetLines(Lines);
  W.Session().Debugger().DebugMode(true);
  QTest::qWait(200);
  std::printf("%s, %d lines\n  round   bare/s    run/s   ratio\n", Name, int(Lines.size()));
  std::vector<double> Ratios, Off, On, CpuOff, CpuOn;
  for (int R = 1; Mode.Switch && R <= Rounds; R++)
    for (bool Open : {false, true}) {
      Mode.Switch(W, Open);
      const double Bare = BareRate(Ms), Run = RunRate(W, Ms);
      (Open ? On : Off).push_back(Run / Bare);
      (Open ? CpuOn : CpuOff).push_back(LastCpuUs);
      Ratios.push_back(Run / Bare);
      std::printf("  %5d %8.1f %8.1f %7.3f %s, %.0f us of processor a tick\n", R, Bare, Run,
                  Run / Bare, Open ? "on" : "off", LastCpuUs);
      std::fflush(stdout);
    }
  if (Mode.Switch)
    std::printf("  median off %.3f, on %.3f: on/off %.3f; processor a tick %.0f and %.0f us\n",
                Median(Off), Median(On), Median(On) / Median(Off), Median(CpuOff), Median(CpuOn));
  for (int R = 1; !Mode.Switch && R <= Rounds; R++) {
    const double Bare = BareRate(Ms), Run = RunRate(W, Ms);
    Ratios.push_back(Run / Bare);
    std::printf("  %5d %8.1f %8.1f %7.3f\n", R, Bare, Run, Run / Bare);
    std::fflush(stdout);
  }
  const double Tick = TickMs(W, 1000);
  W.Session().Debugger().DebugMode(false);
  const auto [Min, Max] = std::minmax_element(Ratios.begin(), Ratios.end());
  std::printf("  ratio median %.3f (min %.3f, max %.3f); one tick %.3f ms\n\n", Median(Ratios),
              *Min, *Max, Tick);
  return Median(Ratios);
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication App(argc, argv);
  QCommandLineParser Args;
  Args.setApplicationDescription("Times 1 ms auto-run in the main window and the watch window.");
  Args.addHelpOption();
  QString Modes;
  for (const TMode &M : cModes)
    Modes += QString("\n  %1: %2").arg(M.Name, M.Meaning);
  Args.addOptions({
      {"mode", "What runs beside the windows:" + Modes, "name", "plain"},
      {"script", "Script file to time beside the built-in long loop.", "file",
       ZS_SOURCE_DIR "/examples/comet.sc"},
      {"rounds", "Turns of bare timer and run for each script.", "n", "7"},
      {"ms", "Length of one turn in milliseconds.", "ms", "1000"},
      {"target", "Live output target of the output mode.", "url", "ddp://127.0.0.1:4048"},
  });
  Args.process(App);
  const TMode *Mode = FindMode(Args.value("mode"));
  if (!Mode) {
    std::fprintf(stderr, "bench_watch: no mode \"%s\"; --help lists them\n",
                 qPrintable(Args.value("mode")));
    return 2;
  }
  const int Rounds = std::max(1, Args.value("rounds").toInt());
  const int Ms = std::max(100, Args.value("ms").toInt());

  QTemporaryDir Dir;
  const QString Script = Args.value("script");
  if (!QFileInfo(Script).isFile()) {
    std::fprintf(stderr, "bench_watch: no script file \"%s\"\n", qPrintable(Script));
    return 2;
  }
  TScript W({{"bench_watch", Script}, Dir.filePath("bench_watch.ini")});
  if (W.ScriptEditor->LineCount() < 2) {
    std::fprintf(stderr, "bench_watch: cannot read \"%s\"\n", qPrintable(Script));
    return 2;
  }
  const std::vector<std::string> ScriptLines = W.ScriptEditor->Lines();
  TDbgForm Form(W.Session().Machine());
  W.AttachDbgForm(&Form);
  W.RunSpeed->setValue(W.RunSpeed->maximum());
  Mode->Setup(W, Args);
  W.show();
  if (!QTest::qWaitForWindowExposed(&W)) {
    std::fprintf(stderr, "bench_watch: the main window was never shown\n");
    return 2;
  }
  std::printf("mode %s, %d rounds of %d ms, platform %s\n\n", Mode->Name, Rounds, Ms,
              qPrintable(QGuiApplication::platformName()));
  const double Comet =
      Measure(W, qPrintable(QFileInfo(Script).fileName()), ScriptLines, Rounds, Ms, *Mode);
  const double Loop = Measure(W, "long loop", LongLoop(), Rounds, Ms, *Mode);
  const bool Met = Comet >= 0.95 && Loop >= 0.95;
  std::printf("goal: median ratio >= 0.95 on both: %s\n", Met ? "met" : "NOT met");
  return Met ? 0 : 1;
}
