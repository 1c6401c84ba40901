/*
 * Builds the zscript command line, parses it and runs the one command it names. The Add functions
 * register the subcommands and are given Chosen to fill; main calls it after parsing, flushes
 * standard output and returns its status.
 */
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/output.h"

#include "zscript_version.h"

int main(int argc, char **argv) try {
  BinaryStandardStreams();
  CLI::App App("Trace, play, check and render light scripts without the editor, and serve them to\n"
               "other editors.",
               "zscript");
  App.footer(
      "Run 'zscript COMMAND --help' for the options of a command.\n"
      "Exit status: 0 when done, 2 for a bad option or value, an unreadable file or a failed\n"
      "write; check and render add their own (see their help).\n");
  App.set_version_flag("--version", std::string("zscript ") + cVersion);
  // "/scripts/x.sc" is a file, on every system.
  App.allow_windows_style_options(false);
  TRunner Chosen;
  AddTraceCommand(App, Chosen);
  AddRunCommand(App, Chosen);
  AddCheckCommand(App, Chosen);
  AddRenderCommand(App, Chosen);
  AddLspCommand(App, Chosen);
  AddDapCommand(App, Chosen);
  try {
    std::vector<std::string> Args = Arguments(argc, argv);
    // Argv points into the strings of Args, which must therefore outlive the parse.
    std::vector<const char *> Argv;
    for (const std::string &A : Args)
      Argv.push_back(A.c_str());
    App.parse(int(Argv.size()), Argv.data());
  } catch (const CLI::ParseError &E) {
    // CLI11 reports --help and --version as a ParseError with code 0; App.exit prints their text.
    if (E.get_exit_code() == 0) return App.exit(E);
    return Fail(E.what());
  }
  if (!Chosen) return Fail("no command given (see zscript --help)");
  int Code = Chosen();
  // A failed flush exits with its own status instead of Code.
  FlushOut();
  return Code;
} catch (const std::exception &E) {
  // Last resort: every reader and writer reports its own failures.
  return Fail(E.what());
}
