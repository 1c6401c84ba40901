// Runs the built zscript-studio the way a terminal without a display does.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct TResult {
  int Code = -1;
  std::string Out;
};

TResult Studio(const std::string &Args) {
  // With these variables unset Qt finds no display. Stderr is folded into Out, so the exact
  // comparison of the version also fails on a stray warning.
  std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                        std::string(STUDIO_PATH) + "' " + Args + " 2>&1";
  TResult R;
  FILE *Pipe = popen(Command.c_str(), "r");
  std::array<char, 4096> Buf;
  while (size_t N = fread(Buf.data(), 1, Buf.size(), Pipe))
    R.Out.append(Buf.data(), N);
  int Status = pclose(Pipe);
  // A run ended by a signal has no exit status; it gives -1, which the checks for 0 refuse.
  R.Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return R;
}

TEST(StudioWithoutDisplay, PrintsTheBuildsVersion) {
  TResult R = Studio("--version");
  EXPECT_EQ(R.Code, 0);
  EXPECT_EQ(R.Out, "zscript-studio " ZS_VERSION "\n");
}

TEST(StudioWithoutDisplay, PrintsUsageOptionsAndWhereSettingsLive) {
  for (const char *Arg : {"--help", "-h"}) {
    TResult R = Studio(Arg);
    EXPECT_EQ(R.Code, 0) << Arg;
    // rfind from position 0 can match only at the very start, so the usage line must come first.
    EXPECT_EQ(R.Out.rfind("Usage: zscript-studio [FILE]\n", 0), 0u) << R.Out;
    for (const char *Word : {"--help", "--version", "zscript-studio.ini", "~/.config/zscript/"})
      EXPECT_NE(R.Out.find(Word), std::string::npos) << Word;
  }
}

} // namespace
