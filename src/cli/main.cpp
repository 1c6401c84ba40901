#include "cli/commands.h"
#include "cli/output.h"

#include "zscript_version.h"

int main(int argc, char **argv) try {
  CLI::App App("Trace, play, check and render light scripts without the editor.", "zscript");
  App.footer(
      "Run 'zscript COMMAND --help' for the options of a command.\n"
      "Exit status: 0 when done, 2 for a bad option or value, an unreadable file or a failed\n"
      "write; check and render add their own (see their help).\n");
  App.set_version_flag("--version", std::string("zscript ") + cVersion);
  TRunner Chosen;
  AddTraceCommand(App, Chosen);
  AddRunCommand(App, Chosen);
  AddCheckCommand(App, Chosen);
  AddRenderCommand(App, Chosen);
  try {
    App.parse(argc, argv);
  } catch (const CLI::ParseError &E) {
    if (E.get_exit_code() == 0) return App.exit(E);
    return Fail(E.what());
  }
  if (!Chosen) return Fail("no command given (see zscript --help)");
  int Code = Chosen();
  FlushOut();
  return Code;
} catch (const std::exception &E) {
  // Last resort: every reader and writer reports its own failures.
  return Fail(E.what());
}
