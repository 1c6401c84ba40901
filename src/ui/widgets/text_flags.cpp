/*
 * Finds flags by line with a binary search and keeps the standing count in step as edits drop
 * them. Set takes a list sorted by line; the lookups start from FirstOnLine and skip what Gone
 * reports. A dropped flag is zeroed in place and not erased, because its index is the id that At
 * and Next return.
 */
#include "ui/widgets/text_flags.h"

#include <algorithm>

void TTextFlags::Set(std::vector<TTextFlag> NewFlags) {
  Flags = std::move(NewFlags);
  Standing = int(
      std::count_if(Flags.begin(), Flags.end(), [](const TTextFlag &F) { return F.Length > 0; }));
}

size_t TTextFlags::FirstOnLine(int Line) const {
  return size_t(std::partition_point(Flags.begin(), Flags.end(),
                                     [Line](const TTextFlag &F) { return F.Line < Line; }) -
                Flags.begin());
}

void TTextFlags::FollowEdit(int First, int OldSpan, int NewSpan) {
  size_t I = FirstOnLine(First);
  for (; I < Flags.size() && Flags[I].Line <= First + OldSpan; ++I)
    if (!Gone(I)) {
      Flags[I].Length = 0;
      --Standing;
    }
  // Lines only move when the edit added or removed line breaks.
  if (const int Delta = NewSpan - OldSpan)
    for (; I < Flags.size(); ++I)
      Flags[I].Line += Delta;
}

void TTextFlags::ForEachOnLines(int From, int To, const std::function<void(int Id)> &Fn) const {
  for (size_t I = FirstOnLine(From); I < Flags.size() && Flags[I].Line <= To; ++I)
    if (!Gone(I)) Fn(int(I));
}

bool TTextFlags::OnLine(int Line) const {
  for (size_t I = FirstOnLine(Line); I < Flags.size() && Flags[I].Line == Line; ++I)
    if (!Gone(I)) return true;
  return false;
}

int TTextFlags::At(int Line, int Column) const {
  for (size_t I = FirstOnLine(Line); I < Flags.size() && Flags[I].Line == Line; ++I) {
    const TTextFlag &F = Flags[I];
    // Where two flags touch, the earlier wins: with spans 0 to 3 and 3 to 5, column 3 gives the
    // first.
    if (!Gone(I) && F.Start <= Column && Column <= F.Start + F.Length) return int(I);
  }
  return -1;
}

int TTextFlags::Next(int Line, int Column, bool Forward) const {
  auto Before = [&](const TTextFlag &F) {
    return F.Line < Line || (F.Line == Line && F.Start < Column);
  };
  auto After = [&](const TTextFlag &F) {
    return F.Line > Line || (F.Line == Line && F.Start > Column);
  };
  const int N = int(Flags.size());
  // Found is the nearest flag strictly past the caret, so one that starts right at it is passed
  // over. Wrap is the fallback from the far end, and may be that same flag.
  int Found = -1, Wrap = -1;
  if (Forward) {
    for (int I = int(FirstOnLine(Line)); I < N && Found < 0; ++I)
      if (!Gone(size_t(I)) && After(Flags[size_t(I)])) Found = I;
    for (int I = 0; I < N && Wrap < 0; ++I)
      if (!Gone(size_t(I))) Wrap = I;
  } else {
    for (int I = int(FirstOnLine(Line + 1)) - 1; I >= 0 && Found < 0; --I)
      if (!Gone(size_t(I)) && Before(Flags[size_t(I)])) Found = I;
    for (int I = N - 1; I >= 0 && Wrap < 0; --I)
      if (!Gone(size_t(I))) Wrap = I;
  }
  return Found >= 0 ? Found : Wrap;
}
