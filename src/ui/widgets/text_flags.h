// Spans of a text flagged from outside (problems found in it), kept in step with later edits
// until the next set replaces them. A flag's id is its index in the set that brought it.
#pragma once

#include <functional>
#include <vector>

struct TTextFlag {
  int Line = 0;   // 0-based
  int Start = 0;  // characters from the start of the line
  int Length = 1; // characters, at least 1
  friend bool operator==(const TTextFlag &, const TTextFlag &) = default;
};

class TTextFlags {
public:
  // Flags sorted by line and start.
  void Set(std::vector<TTextFlag> Flags);
  // Lines First..First+OldSpan were replaced by First..First+NewSpan: their flags no longer
  // describe the text and drop out; the flags below move with their lines.
  void FollowEdit(int First, int OldSpan, int NewSpan);
  // Flags still standing.
  int Count() const { return Standing; }
  const TTextFlag &Flag(int Id) const { return Flags[size_t(Id)]; }
  // Id names a flag of this set that no edit has dropped.
  bool IsStanding(int Id) const {
    return Id >= 0 && size_t(Id) < Flags.size() && !Gone(size_t(Id));
  }
  void ForEachOnLines(int From, int To, const std::function<void(int Id)> &Fn) const;
  bool OnLine(int Line) const;
  // The flag whose span holds the caret at Column of Line, its end included; -1 if none.
  int At(int Line, int Column) const;
  // The first flag that starts after (Forward) or before the caret, wrapping round; -1 if none.
  int Next(int Line, int Column, bool Forward) const;

private:
  std::vector<TTextFlag> Flags; // a dropped flag keeps its place with Length 0
  int Standing = 0;

  size_t FirstOnLine(int Line) const;
  bool Gone(size_t I) const { return Flags[I].Length == 0; }
};
