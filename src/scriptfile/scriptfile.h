// The bytes of a script file and its lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using TScriptLines = std::vector<std::string>;

// CR LF, CR and LF each end a line; a final break adds no line; the text
// ends at the first NUL byte. Bytes are kept as they are.
TScriptLines ParseScript(std::string_view Bytes);

// Every line, the last one included, followed by CR LF.
std::string FormatScript(const TScriptLines &Lines);
