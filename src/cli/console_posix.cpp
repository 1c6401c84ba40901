#include "cli/console.h"

#include <cerrno>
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

void CatchInterrupt(volatile std::sig_atomic_t &Flag) {
  Caught = &Flag;
  struct sigaction Act = {};
  Act.sa_handler = OnInterrupt;
  sigemptyset(&Act.sa_mask);
  sigaction(SIGINT, &Act, nullptr);
}

void Pause(int Ms, const volatile std::sig_atomic_t &Flag) {
  timespec Left{Ms / 1000, long(Ms % 1000) * 1000000};
  while (nanosleep(&Left, &Left) != 0 && errno == EINTR && !Flag) {
  }
}
