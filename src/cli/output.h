// Standard output of the commands. A write that fails ends the program as GNU
// tools do: one line on stderr ("zscript: write error: REASON") and exit status 2.
#pragma once

#include <string_view>

void PutOut(std::string_view Text);
// Pushes out what PutOut buffered; commands flush before they return.
void FlushOut();
// The report and exit, for a writer that found the failure itself; errno holds the reason.
[[noreturn]] void OutputFailed();
