// What the words of the language do, in a line each, as the language reference says it: the
// hints of the completion list and the text of a hover.
#pragma once

#include "engine/grammar.h"

#include <string>
#include <string_view>

// The hint of one of the completion list's words.
std::string_view CompletionHint(std::string_view Word);

// What a command does, with the form it is written in.
std::string CommandHelp(const TWord &W);

// What an operand stands for: a byte's value or form, a colour's channels.
std::string OperandHelp(std::string_view Operand);
