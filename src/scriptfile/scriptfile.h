// The bytes of a script file and its lines.
#pragma once

#include "fileio/file_io.h"

#include <string>
#include <string_view>
#include <vector>

using TScriptLines = std::vector<std::string>;

// CR LF, CR and LF each end a line; a final break adds no line; the text
// ends at the first NUL byte. Bytes are kept as they are.
TScriptLines ParseScript(std::string_view Bytes);

// Every line, the last one included, followed by CR LF.
std::string FormatScript(const TScriptLines &Lines);

// Reads the lines of a script file; a text too large for memory is an Open fault.
TFileResult ReadScript(const std::string &Path, TScriptLines &Lines);
