#include "cli/console.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>

namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which the headers of mingw-w64 lack.
constexpr DWORD cHighResolution = 0x2;

volatile std::sig_atomic_t *Caught = nullptr;
// Set with the flag, so that a sleep ends at once.
HANDLE Woken = nullptr;

// Runs on a thread of its own, which the system starts for the key.
BOOL WINAPI OnControl(DWORD Event) {
  if (Event != CTRL_C_EVENT && Event != CTRL_BREAK_EVENT && Event != CTRL_CLOSE_EVENT) return FALSE;
  if (Caught) *Caught = 1;
  if (Woken) SetEvent(Woken);
  // Windows ends the process as soon as this returns from a closed console; held here, the run
  // ends its streams and its live output as after Ctrl+C, until the program exits (or Windows
  // gives up waiting, after some seconds).
  if (Event == CTRL_CLOSE_EVENT && Caught) Sleep(INFINITE);
  return TRUE;
}

UINT OldOutputCodePage = 0;
HANDLE ColourConsole = nullptr;
DWORD OldConsoleMode = 0;

// The console stays as the program found it; the text still buffered is shown as it was.
void RestoreConsole() {
  std::fflush(stdout);
  if (OldOutputCodePage) SetConsoleOutputCP(OldOutputCodePage);
  if (ColourConsole) SetConsoleMode(ColourConsole, OldConsoleMode);
}

bool IsConsole(HANDLE H) {
  DWORD Mode;
  return H != INVALID_HANDLE_VALUE && GetConsoleMode(H, &Mode);
}

// The sleeps' timer. Windows 10 from 1803 on has timers of high resolution, which wake within
// half a millisecond of their time; a plain timer wakes on the system's clock interrupt, every
// 15.6 ms unless a program asks for 1 ms, which it then does for as long as it runs (Windows
// ends the request with the process).
HANDLE SleepTimer() {
  static const HANDLE Timer = [] {
    HANDLE T = CreateWaitableTimerExW(nullptr, nullptr, cHighResolution, TIMER_ALL_ACCESS);
    if (T) return T;
    timeBeginPeriod(1);
    return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }();
  return Timer;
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

// Pipes and files get the bytes as they are; a console reads the text in its output code
// page (often the OEM one, 437 or 850), so it is switched to UTF-8 for the run.
void BinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (!IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)) && !IsConsole(GetStdHandle(STD_ERROR_HANDLE)))
    return;
  UINT Old = GetConsoleOutputCP();
  if (Old == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  OldOutputCodePage = Old;
  std::atexit(RestoreConsole);
}

// A console has a console mode; NUL, which _isatty also takes for a terminal, has none.
bool OutputIsTerminal() {
  DWORD Mode;
  return GetConsoleMode(HANDLE(_get_osfhandle(_fileno(stdout))), &Mode) != 0;
}

// Consoles of Windows 10 and later take the escape sequences once asked to.
bool TerminalShowsColour() {
  HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD Mode;
  if (Out == INVALID_HANDLE_VALUE || !GetConsoleMode(Out, &Mode)) return false;
  if (Mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  if (!SetConsoleMode(Out, Mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
  if (!ColourConsole && !OldOutputCodePage) std::atexit(RestoreConsole);
  ColourConsole = Out;
  OldConsoleMode = Mode;
  return true;
}

void CatchInterrupt(volatile std::sig_atomic_t &Flag) {
  Caught = &Flag;
  Woken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

// The timer is set for the time left on the steady clock, in the 100 ns units Windows counts
// in (a negative due time is relative: a change of the system's clock does not move it).
void SleepUntil(TTime Due, const volatile std::sig_atomic_t &Flag) {
  HANDLE Timer = SleepTimer();
  const HANDLE Both[] = {Timer, Woken};
  for (TTime Now = TClock::now(); Now < Due && !Flag; Now = TClock::now()) {
    const auto Left =
        std::chrono::ceil<std::chrono::duration<LONGLONG, std::ratio<1, 10000000>>>(Due - Now);
    LARGE_INTEGER At;
    At.QuadPart = -Left.count();
    if (!Timer || !SetWaitableTimer(Timer, &At, 0, nullptr, nullptr, FALSE)) {
      Sleep(1);
      continue;
    }
    WaitForMultipleObjects(Woken ? 2 : 1, Both, FALSE, INFINITE);
  }
}
