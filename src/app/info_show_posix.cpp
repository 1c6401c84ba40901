/*
 * Writes the answer to standard output and supplies the help's last lines for systems with XDG
 * folders.
 */
#include "app/info_options.h"

#include <cstdio>

const std::string_view cSettingsFolderHelp =
    "                      writable, else in $XDG_CONFIG_HOME/zscript/\n"
    "                      (~/.config/zscript/ when XDG_CONFIG_HOME is not set)\n";

void ShowInfo(const std::string &Text) {
  std::fwrite(Text.data(), 1, Text.size(), stdout);
}
