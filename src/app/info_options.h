// The options that only inform: --help and --version. They are answered before
// the application object exists, so they need no display.
#pragma once

#include <optional>
#include <ostream>

// The exit status when the first argument asked for help or the version (the
// answer is written to Out); nothing when it names a script to open.
std::optional<int> AnswerInfoOption(int argc, char **argv, std::ostream &Out);
