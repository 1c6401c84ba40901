/*
 * Keeps a document's text and the script lines parsed from it, and converts between editor
 * positions and byte offsets. Every edit goes through Replace, which parses the whole text again
 * so that both stay in step.
 */
#include "cli/lsp_document.h"

#include "cli/utf.h"

#include <algorithm>

void TLspDocument::Replace(std::string Text) {
  Whole = std::move(Text);
  Script = ParseScript(ScriptBytes(Whole));
}

size_t TLspDocument::Offset(TTextPos P) const {
  size_t At = 0;
  for (int L = 0; L < P.Line; L++) {
    const size_t Break = Whole.find_first_of("\r\n", At);
    if (Break == std::string::npos) return Whole.size();
    At = Break + (Whole.compare(Break, 2, "\r\n") == 0 ? 2 : 1);
  }
  const size_t End = std::min(Whole.find_first_of("\r\n", At), Whole.size());
  return At + ByteOfUnit(std::string_view(Whole).substr(At, End - At), std::max(P.Column, 0));
}

void TLspDocument::Edit(TTextPos From, TTextPos To, std::string_view Text) {
  size_t A = Offset(From), B = Offset(To);
  // A range given backwards is turned round, as the length B - A would otherwise wrap.
  if (B < A) std::swap(A, B);
  Whole.replace(A, B - A, Text);
  Replace(std::move(Whole));
}

TUnitSpan TLspDocument::UnitsOf(int Line, size_t From, size_t Length) const {
  if (Line < 0 || size_t(Line) >= Script.size()) return {};
  const auto [Start, End] = UnitRange(Script[size_t(Line)], From, From + Length);
  return {Start, End - Start};
}

size_t TLspDocument::ByteAt(int Line, int Column) const {
  if (Line < 0 || size_t(Line) >= Script.size()) return 0;
  return ByteOfUnit(Script[size_t(Line)], Column);
}
