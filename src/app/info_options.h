// The options that only inform: --help and --version. They are answered before
// the application object exists, so they need no display.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// The exit status when the first argument asked for help or the version (the
// answer is written to Out); nothing when it names a script to open.
std::optional<int> AnswerInfoOption(int argc, char **argv, std::ostream &Out);

// The help's lines on where the settings live when not beside the program, which differs
// between the systems (info_show_posix.cpp, info_show_win.cpp).
extern const std::string_view cSettingsFolderHelp;

// Shows an answer where the one who asked sees it: on standard output, or on Windows, where a
// program without a console has none, in the console it was started from or a message box.
void ShowInfo(const std::string &Text);
