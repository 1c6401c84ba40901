// What watches cost: the time of an auto-run tick on each example without a watch and with
// one and with four (the history recording, as in the editor), against the 1 ms of the
// fastest speed; and the time of a run back with a watch on across 100,000 records, to a hit
// at the start of the history and with no hit at all. Rounds take the cases in turns, so a
// busy machine slows every case alike; the verdict is on the medians.
#include "cli/host.h"

#include "bench_help.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
constexpr int cRounds = 5, cTicks = 20000, cRecords = 100000;
const char *const cWatchSets[][4] = {
    {}, {"watch:V0"}, {"watch:V0", "watch:P00.Bright", "watch:LED5", "watch:PC"}};
const int cWatchCounts[] = {0, 1, 4};

std::unique_ptr<TCliHost> Running(const TScriptLines &Lines, int Watches) {
  auto Host = std::make_unique<TCliHost>(Lines, 4);
  TScriptDebugger *H = &Host->Debugger();
  H->RecordHistory = true;
  H->Machine().Seed(1);
  H->DebugMode(true);
  std::string Error;
  for (int I = 0; I < cWatchCounts[Watches]; I++)
    H->Watches.Add(*ParseWatch(cWatchSets[Watches][I], Error));
  // Watches that fire would stop the run: set to values they never take, they only look.
  for (size_t I = 0; I < H->Watches.Items().size(); I++) {
    TWatch W = H->Watches.Items()[I];
    W.Cond.Op = TCompare::Gt;
    W.Cond.Number = 0x7FFFFFFF;
    H->Watches.Replace(I, W);
  }
  H->ActAutoRunExecute();
  return Host;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

double Ms(TClock::duration D) {
  return std::chrono::duration<double, std::milli>(D).count();
}

} // namespace

int main(int argc, char **argv) {
  if (AnswerHelp(argc, argv,
                 "bench_watches: the time of an auto-run tick on each example with no watch, one\n"
                 "and four (history on), and of a run back with a watch on across 100,000\n"
                 "records. Goal: a watch adds at most 5 % of a 1 ms tick, and a run back takes\n"
                 "at most 100 ms.\n"))
    return 0;
  bool Met = true;
  std::vector<std::filesystem::path> Files;
  for (const auto &E : std::filesystem::directory_iterator(ZS_EXAMPLES_DIR))
    if (E.path().extension() == ".sc") Files.push_back(E.path());
  std::sort(Files.begin(), Files.end());
  std::printf("%-16s %12s %12s %12s %14s\n", "tick (us)", "no watch", "1 watch", "4 watches",
              "4 watches: +%ms");
  for (const auto &F : Files) {
    TScriptLines Lines;
    std::string Error;
    if (!LoadScript(F.string(), Lines, Error))
      return std::fprintf(stderr, "%s\n", Error.c_str()), 2;
    std::vector<double> Us[3];
    for (int R = 0; R < cRounds; R++)
      for (int K = 0; K < 3; K++) {
        const int Case = R % 2 ? 2 - K : K;
        auto Host = Running(Lines, Case);
        TScriptDebugger *H = &Host->Debugger();
        const auto Start = TClock::now();
        for (int T = 0; T < cTicks; T++)
          H->RunTimerTimer();
        Us[Case].push_back(Ms(TClock::now() - Start) * 1000 / cTicks);
      }
    const double Plain = Median(Us[0]), One = Median(Us[1]), Four = Median(Us[2]);
    // The share of a 1 ms tick that the watches add.
    const double Share = (Four - Plain) / 1000 * 100;
    std::printf("%-16s %12.3f %12.3f %12.3f %13.2f%%\n", F.stem().string().c_str(), Plain, One,
                Four, Share);
    Met = Met && (One - Plain) / 1000 <= 0.05;
  }

  // A value that changes at the first tick only, and a loop of frames after it.
  const TScriptLines Far = {"V9=01", "RPT", "GC=RDRDRD GB=RD PM=00 PNT", "INF", ""};
  std::printf("\nrun back across %d records (ms): ", cRecords);
  std::vector<double> ToHit, NoHit;
  TCliHost Host(Far, 4);
  TScriptDebugger *H = &Host.Debugger();
  H->RecordHistory = true;
  H->Machine().Seed(1);
  H->DebugMode(true);
  H->ActAutoRunExecute();
  for (int T = 0; T < cRecords; T++)
    H->RunTimerTimer();
  H->ActDbgStopExecute();
  std::string Error;
  for (int R = 0; R < cRounds; R++) {
    for (const char *Watch : {"watch:V9", "watch:VA"}) {
      H->Travel(H->History.Newest());
      H->Watches.Clear();
      H->Watches.Add(*ParseWatch(Watch, Error));
      const auto Start = TClock::now();
      H->ActRunBackExecute();
      (Watch[7] == '9' ? ToHit : NoHit).push_back(Ms(TClock::now() - Start));
      if (H->History.At() != (Watch[7] == '9' ? 1u : 0u))
        return std::fprintf(stderr, "run back stopped at record %llu\n",
                            (unsigned long long)H->History.At()),
               2;
    }
  }
  std::printf("to the hit at record 1: %.1f, with no hit: %.1f\n", Median(ToHit), Median(NoHit));
  Met = Met && Median(ToHit) <= 100 && Median(NoHit) <= 100;
  std::printf("goal: %s\n", Met ? "met" : "NOT met");
  return Met ? 0 : 1;
}
