#include "cli/console.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

namespace {

volatile std::sig_atomic_t *Caught = nullptr;

// Runs on a thread of its own, which the system starts for the key.
BOOL WINAPI OnControl(DWORD Event) {
  if (Event != CTRL_C_EVENT && Event != CTRL_BREAK_EVENT && Event != CTRL_CLOSE_EVENT) return FALSE;
  if (Caught) *Caught = 1;
  return TRUE;
}

} // namespace

// The arguments main() gets are in the ANSI code page, which cannot hold every name.
std::vector<std::string> Arguments(int Argc, char **Argv) {
  int Count = 0;
  wchar_t **Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (!Wide) return {Argv, Argv + Argc};
  std::vector<std::string> All;
  for (int I = 0; I < Count; I++) {
    int N = WideCharToMultiByte(CP_UTF8, 0, Wide[I], -1, nullptr, 0, nullptr, nullptr);
    std::string S(size_t(N > 0 ? N - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Wide[I], -1, S.data(), N, nullptr, nullptr);
    All.push_back(S);
  }
  LocalFree(Wide);
  return All;
}

void BinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool OutputIsTerminal() {
  return _isatty(_fileno(stdout));
}

void CatchInterrupt(volatile std::sig_atomic_t &Flag) {
  Caught = &Flag;
  SetConsoleCtrlHandler(OnControl, TRUE);
}

// The handler cannot cut a sleep short, so the sleep is taken in slices of at most 20 ms,
// each to the deadline as the steady clock reads it.
void SleepUntil(TTime Due, const volatile std::sig_atomic_t &Flag) {
  using std::chrono::milliseconds;
  for (TTime Now = TClock::now(); Now < Due && !Flag; Now = TClock::now())
    Sleep(
        DWORD(std::min<milliseconds::rep>(std::chrono::ceil<milliseconds>(Due - Now).count(), 20)));
}
