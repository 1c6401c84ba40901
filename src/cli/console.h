// What zscript needs from the system around its standard streams and Ctrl+C, one
// implementation for each (console_posix.cpp, console_win.cpp).
#pragma once

#include "liveout/pacer.h"

#include <csignal>
#include <string>
#include <vector>

// The command line as UTF-8, program name first.
std::vector<std::string> Arguments(int Argc, char **Argv);
// The standard streams take bytes as they are: no line end is translated, a console shows
// them as the UTF-8 they are, whatever its code page was before the program, and the editor
// protocols read on standard input exactly the bytes their headers count.
void BinaryStandardStreams();
// True when standard output is a terminal rather than a file or a pipe.
bool OutputIsTerminal();
// True when standard output is a terminal, rather than a file or a pipe, that shows the
// escape sequences of colours (a console is asked to, where it can).
bool TerminalShowsColour();
// Ctrl+C (and the like: SIGTERM, SIGHUP, closing the console) sets Flag instead of ending the
// program.
void CatchInterrupt(volatile std::sig_atomic_t &Flag);
// Sleeps until Due on the steady clock, an absolute deadline that the time spent before the
// call does not shift, or less once Flag is set.
void SleepUntil(TTime Due, const volatile std::sig_atomic_t &Flag);
