/*
 * Writes and flushes standard output for the commands and ends the program at the first failure
 * found.
 */
#include "cli/output.h"

#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void OutputFailed() {
  Fail(std::string("write error: ") + std::strerror(errno ? errno : EIO));
  std::exit(cExitUsage);
}

void PutOut(std::string_view Text) {
  // Cleared so that OutputFailed does not report the reason of an older error.
  errno = 0;
  if (std::fwrite(Text.data(), 1, Text.size(), stdout) != Text.size() || std::ferror(stdout))
    OutputFailed();
}

void FlushOut() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) OutputFailed();
}
