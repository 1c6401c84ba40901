/*
 * Answers a first argument of --help, -h or --version with text on the given stream and exit
 * status 0, and hands back nothing for the rest, so that the caller goes on to start the editor.
 */
#include "app/info_options.h"

#include "zscript_version.h"

#include <string_view>

// Ends in mid-sentence: cSettingsFolderHelp, written right after it, finishes the entry on the
// settings file.
static constexpr std::string_view cHelp =
    "Usage: zscript-studio [FILE]\n"
    "Edit light scripts and debug them on a simulated strip of 32 RGB LEDs.\n"
    "\n"
    "FILE is a script (*.sc) to open at start; without it the editor starts with a\n"
    "new, unnamed script.\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Files:\n"
    "  zscript-studio.ini  the window positions and sizes, the open dialog's folder\n"
    "                      and the run speed: beside the program when that folder is\n";

std::optional<int> AnswerInfoOption(int argc, char **argv, std::ostream &Out) {
  if (argc < 2) return std::nullopt;
  std::string_view Arg = argv[1];
  if (Arg == "--help" || Arg == "-h")
    Out << cHelp << cSettingsFolderHelp;
  else if (Arg == "--version")
    Out << "zscript-studio " << cVersion << '\n';
  else
    return std::nullopt;
  return 0;
}
