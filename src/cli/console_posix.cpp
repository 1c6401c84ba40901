#include "cli/console.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t *Caught = nullptr;

void OnInterrupt(int) {
  if (Caught) *Caught = 1;
}

} // namespace

std::vector<std::string> Arguments(int Argc, char **Argv) {
  return {Argv, Argv + Argc};
}

void BinaryStandardStreams() {}

bool OutputIsTerminal() {
  return isatty(STDOUT_FILENO);
}

bool TerminalShowsColour() {
  const char *Term = std::getenv("TERM");
  return OutputIsTerminal() && Term && std::strcmp(Term, "dumb") != 0;
}

// Ctrl+C, kill and a closed terminal all end a run the same way, its streams ended as they
// should be. Writes restart after the signal; the sleeps return, as they always do.
void CatchInterrupt(volatile std::sig_atomic_t &Flag) {
  Caught = &Flag;
  struct sigaction Act = {};
  Act.sa_handler = OnInterrupt;
  Act.sa_flags = SA_RESTART;
  sigemptyset(&Act.sa_mask);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP})
    sigaction(Signal, &Act, nullptr);
}

// steady_clock reads CLOCK_MONOTONIC here.
void SleepUntil(TTime Due, const volatile std::sig_atomic_t &Flag) {
  auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Due.time_since_epoch()).count();
  if (Ns < 0) return;
  timespec At{time_t(Ns / 1000000000), long(Ns % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &At, nullptr) == EINTR && !Flag) {
  }
}
