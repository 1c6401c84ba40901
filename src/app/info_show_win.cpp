// Windows starts the editor without a console, and the console it was started from goes on
// at once: the answer goes to a file or pipe the output was sent to, else into that console,
// else, started from Explorer, into a message box.
#include "app/info_options.h"

#include <windows.h>

const std::string_view cSettingsFolderHelp =
    "                      writable, else in %APPDATA%\\zscript\\\n";

static std::wstring Wide(const std::string &Utf8) {
  int N = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), nullptr, 0);
  std::wstring W(size_t(N), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), W.data(), N);
  return W;
}

static bool ToConsole(HANDLE Console, const std::wstring &Text) {
  DWORD Done = 0;
  return WriteConsoleW(Console, Text.data(), DWORD(Text.size()), &Done, nullptr);
}

void ShowInfo(const std::string &Text) {
  HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD Mode = 0, Done = 0;
  if (Out && Out != INVALID_HANDLE_VALUE) {
    if (GetConsoleMode(Out, &Mode)
            ? ToConsole(Out, Wide(Text))
            : WriteFile(Out, Text.data(), DWORD(Text.size()), &Done, nullptr))
      return;
  }
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    HANDLE Console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    // The shell printed its prompt already: the text starts on a line of its own.
    const bool Shown = Console != INVALID_HANDLE_VALUE && ToConsole(Console, L"\n" + Wide(Text));
    if (Console != INVALID_HANDLE_VALUE) CloseHandle(Console);
    if (Shown) return;
  }
  MessageBoxW(nullptr, Wide(Text).c_str(), L"zscript-studio", MB_OK | MB_ICONINFORMATION);
}
