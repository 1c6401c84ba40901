/*
 * Hands out script lines, noting the last one asked for, and keeps the caret and breakpoints.
 */
#include "debugger/plain_source.h"

#include <algorithm>

std::string TPlainSource::LineText(int Index) const {
  LastRead = Index + 1;
  return Lines.at(size_t(Index));
}

void TPlainSource::SetCaretRow(int Row) {
  // An empty script still has its caret on row 1, which keeps the clamp's bounds in order.
  Caret = std::clamp(Row, 1, std::max(1, LineCount()));
}

void TPlainSource::ToggleBreakpoint(int Line) {
  if (!Breakpoints.erase(Line)) Breakpoints.insert(Line);
}
