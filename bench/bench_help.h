// --help for every timing program, answered before anything needs a display.
#pragma once

#include <cstdio>
#include <cstring>

// Prints Text and returns true when --help or -h is among the arguments.
inline bool AnswerHelp(int argc, char **argv, const char *Text) {
  for (int I = 1; I < argc; ++I)
    if (!std::strcmp(argv[I], "--help") || !std::strcmp(argv[I], "-h")) {
      std::fputs(Text, stdout);
      return true;
    }
  return false;
}
