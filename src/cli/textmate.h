// The language's TextMate grammar, made from the word table, for editors that colour with one:
// the scopes stand for the same classes as the editor's colours and the semantic tokens.
#pragma once

#include "cli/jsonrpc.h"

TJson TextMateGrammar();
