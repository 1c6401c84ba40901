// An open script as an editor holds it: the text it sent, kept up to date by its changes, and
// the lines the interpreter and the checker read from it.
#pragma once

#include "scriptfile/scriptfile.h"

#include <string>

// A position as the protocol counts it: 0-based line, UTF-16 units into the line.
struct TTextPos {
  int Line = 0;
  int Column = 0;
};

// A stretch of one line in UTF-16 units.
struct TUnitSpan {
  int Start = 0, Length = 0;
};

class TLspDocument {
public:
  explicit TLspDocument(std::string Text = {}) { Replace(std::move(Text)); }

  void Replace(std::string Text);
  // Replaces the text from From to To; a position past its line's end counts as that end,
  // one past the last line as the end of the text.
  void Edit(TTextPos From, TTextPos To, std::string_view Text);

  // The script's lines, as a script file with these bytes would have them.
  const TScriptLines &Lines() const { return Script; }

  // UTF-16 units of the characters that hold bytes From..From+Length of script line Line; a
  // character cut by either end is included, bytes past the end are left out.
  TUnitSpan UnitsOf(int Line, size_t From, size_t Length) const;
  // The byte of script line Line at a column; the line's size at or past its end, 0 for a line
  // the script does not have.
  size_t ByteAt(int Line, int Column) const;

  int Version = 0;

private:
  size_t Offset(TTextPos P) const;

  std::string Whole;
  TScriptLines Script;
};
