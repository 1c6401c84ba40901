// ExecCmd on typical lines against a plain pass over the same bytes; and Fade.
#include "engine/machine.h"

#include "bench_help.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Both callbacks do nothing, so the timings hold the interpreter's own work and not that of a
// host.
class TNullHost : public IScriptHost {
public:
  void Wait(int32_t) override {}
  void SelectStr(int32_t) override {}
};

const std::string PaintLine = "PC=FF8000 PB=FF PF=04 PM=000102030405060708090A0B0C0D0E0F GC=102030 "
                              "GB=80 GF=01 PC=RDRD00 PM=1F1E1D1C NEG REV";
const std::string LoopLine = "RPT V1+01 PM=V1 PNT LV0";
const std::string VarLine = "V0=10 V1+V0 V2*03 V3-01 V4/02 V5%03 V6=RD V7=TP V8=V7 WT=V0";

// Counts a token at its first character, where a separator or the start of the line comes before
// it. Runs of blanks thus count once and an empty line gives 0; LoopLine gives 5.
int CountTokens(const std::string &S) {
  int N = 0;
  bool In = false;
  for (char C : S) {
    bool Sep = C == ' ' || C == '\t';
    N += !Sep && !In;
    In = !Sep;
  }
  return N;
}

void SetPerToken(benchmark::State &State, const std::string &Line) {
  // The invariant rate multiplies the tokens by the iterations and divides by the time; the
  // inversion turns tokens per second into seconds per token.
  State.counters["per_token"] =
      benchmark::Counter(double(CountTokens(Line)), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  State.SetBytesProcessed(int64_t(State.iterations() * Line.size()));
}

// The loop line loops back every time: V0 stays non-zero and the stack is reset.
void BM_ExecCmd(benchmark::State &State, const std::string *Line) {
  TNullHost Host;
  TScriptMachine M(Host);
  M.Seed(1);
  for (auto _ : State) {
    // Set again before every pass, because the line itself changes the machine: VarLine, for one,
    // starts by assigning V0. These three stores are inside the timed part.
    M.CurStr = 8;
    M.StackHead = 0;
    M.CurV[0] = 5;
    M.ExecCmd(*Line);
  }
  SetPerToken(State, *Line);
}

// The floor: one look at every byte, counting blanks.
void BM_PlainPass(benchmark::State &State, const std::string *Line) {
  for (auto _ : State) {
    int Blanks = 0;
    for (char C : *Line)
      Blanks += static_cast<unsigned char>(C) <= 32;
    // Keeps the count alive though nobody reads it; the clobber below stops the compiler from
    // assuming that the bytes are unchanged and counting them once for all passes.
    benchmark::DoNotOptimize(Blanks);
    benchmark::ClobberMemory();
  }
  SetPerToken(State, *Line);
}

void BM_Fade(benchmark::State &State) {
  TNullHost Host;
  TScriptMachine M(Host);
  // The pixels are filled once, outside the timed loop, so each Fade starts from what the one
  // before it left. Pixel 7 begins as {56, 3, 0}, since 7 * 37 = 259 and 259 & 255 = 3.
  for (int I = 0; I < cTotalPix; I++)
    M.Pixel[I] = {I * 8, (I * 37) & 255, 0};
  for (auto _ : State) {
    M.Fade();
    benchmark::DoNotOptimize(M.Pixel);
  }
  State.counters["per_pixel"] = benchmark::Counter(
      cTotalPix, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Only the address of the line is captured, so the strings must outlive the run; at namespace
// scope they do.
BENCHMARK_CAPTURE(BM_ExecCmd, paint, &PaintLine);
BENCHMARK_CAPTURE(BM_PlainPass, paint, &PaintLine);
BENCHMARK_CAPTURE(BM_ExecCmd, loop, &LoopLine);
BENCHMARK_CAPTURE(BM_PlainPass, loop, &LoopLine);
BENCHMARK_CAPTURE(BM_ExecCmd, variables, &VarLine);
BENCHMARK_CAPTURE(BM_PlainPass, variables, &VarLine);
BENCHMARK(BM_Fade);

} // namespace

int main(int argc, char **argv) {
  // The flags of the benchmark library follow.
  AnswerHelp(argc, argv,
             "bench_engine: the interpreter's ExecCmd on a painting line, a loop line and a line\n"
             "of variables, in ns per line and per token, against a plain pass that reads the\n"
             "same bytes; and Fade per pixel. No goal: it shows how far ahead of a 1 ms tick the\n"
             "engine is.\n\n");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
