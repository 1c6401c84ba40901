// The history of steps on each example: bytes per recorded tick, the heap that
// 100,000 ticks take, the heap of a full history of the worst case, and the
// time of a tick with and without recording, and the time a travel takes.
#include "cli/host.h"

#include "bench_help.h"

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
  H->Debugger().RecordHistory = Record;
  H->Debugger().Machine().Seed(1);
  H->Debugger().DebugMode(true);
  H->Debugger().ActAutoRunExecute();
  return H;
}

// The examples run for ever, so the timer never stops by itself.
void BM_Tick(benchmark::State &State, const std::string &File, bool Record) {
  std::unique_ptr<TCliHost> H(Running(File, Record));
  if (!H) return State.SkipWithError("cannot read the example");
  for (auto _ : State) {
    H->Debugger().RunTimerTimer();
    if (!H->Debugger().TimerEnabled()) return State.SkipWithError("the example stopped");
  }
}

void BM_History(benchmark::State &State, const std::string &File) {
  for (auto _ : State) {
    const size_t Heap = mallinfo2().uordblks;
    std::unique_ptr<TCliHost> H(Running(File, true));
    if (!H) return State.SkipWithError("cannot read the example");
    for (int I = 0; I < cTicks; I++)
      H->Debugger().RunTimerTimer();
    const double Steps = double(H->Debugger().History.Steps());
    State.counters["steps"] = Steps;
    State.counters["bytes_per_step"] = double(H->Debugger().History.Bytes()) / Steps;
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

// Travel to records spread over a full history of the worst case: every step
// changes every byte and pushes a frame, until the budget drops the oldest.
void BM_TravelFullHistory(benchmark::State &State) {
  TDbgHistory H;
  TDbgState A, B;
  A.fill(0);
  B.fill(1);
  const std::vector<TFrame> Frame(1);
  for (int I = 0; I < 2 * cTicks; I++)
    H.Push(I % 2 ? B : A, I % 2 ? A : B, true, Frame);
  uint64_t To = H.Oldest(), Span = H.Newest() - H.Oldest() + 1;
  TDbgState S;
  for (auto _ : State) {
    To = H.Oldest() + (To * 7919 + 104729) % Span;
    H.Travel(To, S);
    benchmark::DoNotOptimize(S);
  }
  State.counters["steps"] = double(Span);
  State.counters["heap_MB"] = double(H.Bytes()) / 1e6;
}
BENCHMARK(BM_TravelFullHistory)->Unit(benchmark::kMicrosecond);

// The debugger's own travel on an example after 150,000 ticks: state, LED row and caret.
void BM_Travel(benchmark::State &State, const std::string &File) {
  std::unique_ptr<TCliHost> H(Running(File, true));
  if (!H) return State.SkipWithError("cannot read the example");
  for (int I = 0; I < 3 * cTicks / 2; I++)
    H->Debugger().RunTimerTimer();
  const uint64_t Span = H->Debugger().History.Newest() - H->Debugger().History.Oldest() + 1;
  uint64_t To = 0;
  for (auto _ : State) {
    To = (To * 7919 + 104729) % Span;
    H->Debugger().Travel(H->Debugger().History.Oldest() + To);
  }
  State.counters["steps"] = double(Span);
}

} // namespace

int main(int argc, char **argv) {
  // The flags of the benchmark library follow.
  AnswerHelp(argc, argv,
             "bench_history: the step-back history on each example: bytes per recorded tick, the\n"
             "heap of 100,000 ticks and of a full history of the worst case, and a tick's time\n"
             "with and without recording. Goal: recording costs a small share of a tick and the\n"
             "history stays within its budget.\n\n");
  std::vector<std::filesystem::path> Files;
  for (const auto &E : std::filesystem::directory_iterator(ZS_EXAMPLES_DIR))
    if (E.path().extension() == ".sc") Files.push_back(E.path());
  std::sort(Files.begin(), Files.end());
  for (const auto &F : Files) {
    const std::string Name = F.stem().string(), Path = F.string();
    benchmark::RegisterBenchmark(("History/" + Name).c_str(), BM_History, Path)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Travel/" + Name).c_str(), BM_Travel, Path)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Tick/" + Name + "/history").c_str(), BM_Tick, Path, true);
    benchmark::RegisterBenchmark(("Tick/" + Name + "/no_history").c_str(), BM_Tick, Path, false);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
