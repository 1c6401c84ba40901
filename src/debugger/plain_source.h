// A script held as lines, with a caret and breakpoints of its own: the source of a debugger
// that no editor shows (the command line, the tests, the fuzzer).
#pragma once

#include "debugger/ends.h"

#include <set>
#include <string>
#include <vector>

class TPlainSource : public IDbgSource {
public:
  explicit TPlainSource(std::vector<std::string> Lines = {}) : Lines(std::move(Lines)) {}

  std::vector<std::string> Lines;
  // 1-based lines; nothing moves them while the lines are debugged.
  std::set<int> Breakpoints;
  // 1-based number of the last line read, 0 when none; the reader resets it.
  mutable int LastRead = 0;

  int LineCount() const override { return int(Lines.size()); }
  std::string LineText(int Index) const override;
  bool IsBreakpoint(int Line) const override { return Breakpoints.count(Line) != 0; }
  int CaretRow() const override { return Caret; }
  // Clamped to 1..LineCount, as an editor clamps its caret.
  void SetCaretRow(int Row);
  void ToggleBreakpoint(int Line);

private:
  int Caret = 1;
};
