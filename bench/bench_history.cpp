// The history of steps on each example: bytes per recorded tick, the heap that
// 100,000 ticks take, the heap of a full history of the worst case, and the
// time of a tick with and without recording.
#include "cli/host.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>

namespace {

constexpr int cTicks = 100000;

TCliHost *Running(const std::string &File, bool Record) {
  TScriptLines Lines;
  std::string Error;
  if (!LoadScript(File, Lines, Error)) return nullptr;
  auto *H = new TCliHost(std::move(Lines), 4);
  H->RecordHistory = Record;
  H->Machine().Seed(1);
  H->DebugMode(true);
  H->ActAutoRunExecute();
  return H;
}

// The examples run for ever, so the timer never stops by itself.
void BM_Tick(benchmark::State &State, const std::string &File, bool Record) {
  std::unique_ptr<TCliHost> H(Running(File, Record));
  if (!H) return State.SkipWithError("cannot read the example");
  for (auto _ : State) {
    H->RunTimerTimer();
    if (!H->TimerEnabled()) return State.SkipWithError("the example stopped");
  }
}

void BM_History(benchmark::State &State, const std::string &File) {
  for (auto _ : State) {
    const size_t Heap = mallinfo2().uordblks;
    std::unique_ptr<TCliHost> H(Running(File, true));
    if (!H) return State.SkipWithError("cannot read the example");
    for (int I = 0; I < cTicks; I++)
      H->RunTimerTimer();
    const double Steps = double(H->History.Steps());
    State.counters["steps"] = Steps;
    State.counters["bytes_per_step"] = double(H->History.Bytes()) / Steps;
    State.counters["heap_per_step"] = double(mallinfo2().uordblks - Heap) / Steps;
    State.counters["heap_MB"] = double(mallinfo2().uordblks - Heap) / 1e6;
  }
}

// The worst case: every step changes every byte, until the oldest steps go.
void BM_FullHistory(benchmark::State &State) {
  for (auto _ : State) {
    const size_t Heap = mallinfo2().uordblks;
    TDbgHistory H;
    TDbgState A, B;
    A.fill(0);
    B.fill(1);
    for (int I = 0; I < 2 * cTicks; I++)
      H.Push(I % 2 ? B : A, I % 2 ? A : B);
    State.counters["steps"] = double(H.Steps());
    State.counters["bytes_per_step"] = double(H.Bytes()) / double(H.Steps());
    State.counters["heap_MB"] = double(mallinfo2().uordblks - Heap) / 1e6;
  }
}
BENCHMARK(BM_FullHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  std::vector<std::filesystem::path> Files;
  for (const auto &E : std::filesystem::directory_iterator(ZS_EXAMPLES_DIR))
    if (E.path().extension() == ".sc") Files.push_back(E.path());
  std::sort(Files.begin(), Files.end());
  for (const auto &F : Files) {
    const std::string Name = F.stem().string(), Path = F.string();
    benchmark::RegisterBenchmark(("History/" + Name).c_str(), BM_History, Path)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Tick/" + Name + "/history").c_str(), BM_Tick, Path, true);
    benchmark::RegisterBenchmark(("Tick/" + Name + "/no_history").c_str(), BM_Tick, Path, false);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
