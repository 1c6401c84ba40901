// zscript check: warnings in the form compilers print them; the script never runs.
#include "cli/commands.h"
#include "cli/host.h"
#include "cli/output.h"
#include "lint/lint.h"

#include <memory>

namespace {

struct TCheckOptions {
  bool Quiet = false;
  std::vector<std::string> Files;
};

// Goes on after a file that cannot be read, so that the warnings of the others are still printed
// and counted.
int Check(const TCheckOptions &O) {
  size_t Count = 0;
  bool Unreadable = false;
  for (const std::string &File : O.Files) {
    TScriptLines Lines;
    std::string Error;
    if (!LoadScript(File, Lines, Error)) {
      Fail(Error);
      Unreadable = true;
      continue;
    }
    for (const TWarning &W : LintScript(Lines)) {
      Count++;
      if (!O.Quiet)
        PutOut(Visible(File) + ':' + std::to_string(W.Line) + ':' + std::to_string(W.Column) +
               ": warning: " + W.Message + '\n');
    }
  }
  // One total over the files that could be read, not a number for each; it is printed even when it
  // is 0.
  if (O.Quiet) PutOut(std::to_string(Count) + '\n');
  // An unreadable file outranks warnings: three warnings in one file and a second file that cannot
  // be read give 2, not 1.
  if (Unreadable) return cExitUsage;
  return Count ? 1 : 0;
}

} // namespace

void AddCheckCommand(CLI::App &Root, TRunner &Chosen) {
  // Shared, because the parser fills the options after this function has returned and the runner
  // reads them later still; the copies of O in the lambdas keep them alive.
  auto O = std::make_shared<TCheckOptions>();
  CLI::App *Sub =
      Root.add_subcommand("check", "Report what the interpreter would silently pass over");
  Sub->add_flag("-q,--quiet", O->Quiet, "Print only the number of warnings");
  Sub->add_option("FILE", O->Files, "Script files (.sc)")->required();
  Sub->footer(R"(Prints FILE:LINE:COLUMN: warning: MESSAGE for each finding, sorted by
position, columns in bytes from 1. Findings: tokens that are no command,
commands whose operand is invalid or too short, characters glued after a
complete command, an LV without a valid variable digit, loops that do not pair
up in the text (or nest deeper than the four the loop stack holds), a last line
that is not empty (it is never executed) and loops that resume in a line longer
than 255 bytes. Lines are read as they are executed from their start.
Exit status: 0 nothing to report, 1 warnings, 2 a file that cannot be read or
output that cannot be written.
)");
  Sub->callback([O, &Chosen] { Chosen = [O] { return Check(*O); }; });
}
