// Ticks per second of auto-run in the program's own windows, the main window and the watch
// window both shown, against the limit the speed sets (1000/s at 1 ms, 100/s at 10 ms), with
// the CPU the run costs. It counts the real ticks of the program's run timer. Rounds take
// the scripts and the speeds in turns, the order swapped each round, so a busy machine slows
// every case alike; the verdict is on the medians. Run it on a real display (under Xvfb, say):
// the offscreen platform has no window system to wait for. Under X the server's CPU is shown
// beside the program's when the server runs on this machine (found by its display).
#include "../bench_help.h"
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
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <time.h>
#include <tuple>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

// What runs beside the two windows. A mode sets the program up before the first round.
struct TMode {
  const char *Name;
  const char *Meaning;
  std::function<void(TScript &, const QCommandLineParser &)> Setup;
  // When set, each case is run twice, with the part it switches off and on, so that both
  // meet the same load of the machine.
  std::function<void(TScript &, bool)> Switch = {};
};

const TMode cModes[] = {
    {"plain", "the editor and the watch window, nothing else",
     [](TScript &, const QCommandLineParser &) {}},
    {"no-history", "as plain, but no history of steps is recorded for stepping back",
     [](TScript &W, const QCommandLineParser &) { W.Session().Debugger().RecordHistory = false; }},
    {"no-colours", "as plain, with the syntax colours switched off",
     [](TScript &W, const QCommandLineParser &) {
       W.Parts().ViewSwitches->SetSyntaxColours(false);
     }},
    {"timeline", "each case with the timeline window closed and open in turn",
     [](TScript &W, const QCommandLineParser &) {
       W.Parts().Timeline->Window->move(0, 600);
       W.Parts().Timeline->Window->resize(1000, 260);
     },
     [](TScript &W, bool Open) {
       W.Parts().Timeline->Window->setVisible(Open);
       QTest::qWait(100);
     }},
    {"watches", "each case without and with four watches on (that never fire) in turn",
     [](TScript &, const QCommandLineParser &) {},
     [](TScript &W, bool On) {
       TWatchList &List = W.Session().Debugger().Watches;
       List.Clear();
       std::string Error;
       for (const char *Text :
            {"watch:V0>FF", "watch:P00.Bright>FF", "watch:LED5=FFFFFF", "watch:PF>FF"})
         if (On) List.Add(*ParseWatch(Text, Error));
     }},
    {"output", "as plain, with every frame also sent to the live output --target",
     [](TScript &W, const QCommandLineParser &Args) {
       W.Parts().LiveOutput->Apply({true, Args.value("target"), cDefaultPeriodMs});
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

double CpuSeconds() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) / 1e9;
}

// The X server of the display this program shows on: the process whose command line holds
// the display's name (":28" for DISPLAY=:28). 0 when there is none on this machine.
int XServerPid() {
  QString Display = qEnvironmentVariable("DISPLAY");
  if (QGuiApplication::platformName() != "xcb" || !Display.startsWith(':')) return 0;
  Display = Display.section('.', 0, 0);
  DIR *Proc = opendir("/proc");
  if (!Proc) return 0;
  int Found = 0;
  while (dirent *E = readdir(Proc)) {
    const int Pid = atoi(E->d_name);
    if (Pid <= 0) continue;
    std::ifstream In("/proc/" + std::to_string(Pid) + "/cmdline");
    std::vector<std::string> Args;
    for (std::string A; std::getline(In, A, '\0');)
      Args.push_back(A);
    if (Args.empty()) continue;
    const std::string Name = Args[0].substr(Args[0].rfind('/') + 1);
    if (Name != "Xvfb" && Name != "Xorg" && Name != "X" && Name != "Xwayland") continue;
    if (std::find(Args.begin() + 1, Args.end(), Display.toStdString()) != Args.end()) Found = Pid;
  }
  closedir(Proc);
  return Found;
}

// CPU seconds process Pid has used, from its utime and stime.
double ProcessCpuSeconds(int Pid) {
  std::ifstream In("/proc/" + std::to_string(Pid) + "/stat");
  std::string Stat((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::istringstream Fields(Stat.substr(Stat.rfind(')') + 2));
  std::string Skip;
  for (int I = 3; I < 14; I++)
    Fields >> Skip;
  double User = 0, System = 0;
  Fields >> User >> System;
  return (User + System) / double(sysconf(_SC_CLK_TCK));
}

int XPid = 0;

struct TRate {
  double PerSecond = 0, Cpu = 0, XCpu = 0; // ticks a second; CPU seconds a second
};

// One turn: debug mode afresh on Lines at Position of the speed slider, auto-run for Ms.
TRate RunRate(TScript &W, const std::vector<std::string> &Lines, int Position, int Ms) {
  W.Session().Debugger().DebugMode(false);
  W.Parts().Editor->SetLines(Lines);
  W.Parts().RunSpeed->setValue(Position);
  W.Session().Debugger().DebugMode(true);
  QTest::qWait(100);
  int Ticks = 0;
  using TTimer = std::remove_pointer_t<decltype(W.Session().RunTimer)>;
  auto Counter = QObject::connect(W.Session().RunTimer, &TTimer::timeout, [&] { Ticks++; });
  QElapsedTimer Clock;
  const double Cpu = CpuSeconds(), XCpu = XPid ? ProcessCpuSeconds(XPid) : 0;
  Clock.start();
  W.Session().Debugger().ActAutoRunExecute();
  RunFor(Ms);
  const qint64 Ns = Clock.nsecsElapsed();
  const double Used = CpuSeconds() - Cpu, XUsed = XPid ? ProcessCpuSeconds(XPid) - XCpu : 0;
  W.Session().Debugger().ActDbgStopExecute();
  QObject::disconnect(Counter);
  return {PerSecond(Ticks, Ns), Used * 1e9 / double(Ns), XUsed * 1e9 / double(Ns)};
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

} // namespace

const char cHelp[] =
    "bench_watch: ticks per second of auto-run in the main window and the watch window, both\n"
    "shown, against the limit of the speed (1000/s at 1 ms, 100/s at 10 ms), with the CPU it\n"
    "costs, on a script file (examples/comet.sc) and on a long loop without jumps. It counts\n"
    "the real ticks of the program's run timer; the cases take turns for several rounds.\n"
    "Under X it shows the CPU of the X server of its display beside its own.\n"
    "Goal: median ticks/s >= 0.99 x 1000 at 1 ms on both scripts, and where the X server is\n"
    "found, the program and the server together at most 25 % of one core.\n"
    "Run it on a display (under Xvfb, say); --help lists the options:\n"
    "  --mode NAME    plain, no-history, no-colours, timeline or output (what runs beside)\n"
    "  --script FILE  script to time beside the long loop (default examples/comet.sc)\n"
    "  --rounds N     rounds (default 5)\n"
    "  --ms MS        length of one turn (default 2000)\n"
    "  --target URL   live output target of the output mode\n";

int main(int argc, char *argv[]) {
  if (AnswerHelp(argc, argv, cHelp)) return 0;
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
      {"rounds", "Rounds of every case.", "n", "5"},
      {"ms", "Length of one turn in milliseconds.", "ms", "2000"},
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
  if (W.Parts().Editor->LineCount() < 2) {
    std::fprintf(stderr, "bench_watch: cannot read \"%s\"\n", qPrintable(Script));
    return 2;
  }
  const std::vector<std::string> ScriptLines = W.Parts().Editor->Lines();
  TDbgForm Form(W.Session().Machine());
  W.AttachDbgForm(&Form);
  Mode->Setup(W, Args);
  W.show();
  if (!QTest::qWaitForWindowExposed(&W)) {
    std::fprintf(stderr, "bench_watch: the main window was never shown\n");
    return 2;
  }
  XPid = XServerPid();
  std::printf("mode %s, %d rounds of %d ms a case, platform %s, X server %s\n\n", Mode->Name,
              Rounds, Ms, qPrintable(QGuiApplication::platformName()),
              XPid ? qPrintable(QString("pid %1").arg(XPid)) : "not found");
  const std::string Name = QFileInfo(Script).fileName().toStdString();
  const std::vector<std::pair<std::string, std::vector<std::string>>> Scripts = {
      {Name, ScriptLines}, {"long loop", LongLoop()}};
  const std::pair<int, int> Speeds[] = {{4, 1000}, {3, 100}}; // slider position, limit
  // Keyed by limit, script and, in a switching mode, whether the part was on.
  std::map<std::tuple<int, size_t, int>, std::vector<double>> Ratios, Cpus, XCpus;
  std::vector<int> Switches{-1};
  if (Mode->Switch) Switches = {0, 1};
  std::printf("round  speed  script        ticks/s  / limit    CPU  X CPU\n");
  for (int R = 1; R <= Rounds; R++)
    for (int K = 0; K < 4; K++)
      for (int On : Switches) {
        if (On >= 0) Mode->Switch(W, On);
        const int Case = R % 2 ? K : 3 - K;
        const auto [Position, Limit] = Speeds[Case / 2];
        const auto &[Label, Lines] = Scripts[size_t(Case % 2)];
        const TRate Rate = RunRate(W, Lines, Position, Ms);
        Ratios[{Limit, size_t(Case % 2), On}].push_back(Rate.PerSecond / Limit);
        Cpus[{Limit, size_t(Case % 2), On}].push_back(Rate.Cpu);
        XCpus[{Limit, size_t(Case % 2), On}].push_back(Rate.XCpu);
        std::printf("%5d %4d ms  %-12s %8.1f %8.4f %5.0f %% %5.0f %%%s\n", R, 1000 / Limit,
                    Label.c_str(), Rate.PerSecond, Rate.PerSecond / Limit, Rate.Cpu * 100,
                    Rate.XCpu * 100,
                    On < 0 ? ""
                    : On   ? "  on"
                           : "  off");
        std::fflush(stdout);
      }
  std::printf("\nmedians\n");
  bool Met = true;
  for (const auto &[Key, V] : Ratios) {
    const auto [Limit, Script, On] = Key;
    const auto [Min, Max] = std::minmax_element(V.begin(), V.end());
    std::vector<double> Together;
    for (size_t I = 0; I < V.size(); I++)
      Together.push_back(Cpus[Key][I] + XCpus[Key][I]);
    std::printf("%4d ms  %-12s%s %8.1f ticks/s = %.4f x limit (min %.4f, max %.4f), CPU %.0f %% + "
                "X %.0f %% = %.0f %%\n",
                1000 / Limit, Scripts[Script].first.c_str(),
                On < 0 ? ""
                : On   ? " on "
                       : " off",
                Median(V) * Limit, Median(V), *Min, *Max, Median(Cpus[Key]) * 100,
                Median(XCpus[Key]) * 100, Median(Together) * 100);
    if (Limit == 1000) Met = Met && Median(V) >= 0.99 && (!XPid || Median(Together) <= 0.25);
  }
  std::printf("goal: median >= 0.99 x 1000 at 1 ms on both%s: %s\n",
              XPid ? ", with the X server at most 25 % together" : "", Met ? "met" : "NOT met");
  return Met ? 0 : 1;
}
