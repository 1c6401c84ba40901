// What the interpreter silently passes over in a script, found without running it.
#pragma once

#include <string>
#include <vector>

struct TWarning {
  int Line = 0;   // 1-based
  int Column = 0; // 1-based, in bytes
  int Length = 1; // bytes the finding covers from Column, at least 1
  std::string Message;
};

// Sorted by position; warnings at one position keep the order they were found in.
std::vector<TWarning> LintScript(const std::vector<std::string> &Lines);
