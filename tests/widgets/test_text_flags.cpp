/*
 * Checks a list of marked spans in a text as the text is edited and the caret moves. FollowEdit
 * drops the flags on edited lines and shifts those below; At and Next then find flags by caret
 * position. Make gives the tests the same four flags.
 */
#include "gui_main.h"
#include "ui/widgets/text_flags.h"

namespace {

std::vector<int> Lines(const TTextFlags &F) {
  std::vector<int> Out;
  F.ForEachOnLines(0, 1000, [&](int Id) { Out.push_back(F.Flag(Id).Line); });
  return Out;
}

TTextFlags Make() {
  TTextFlags F;
  // The numbers are line, start column and length, and a flag's id is its place in this list,
  // counted from 0.
  F.Set({{1, 0, 3}, {1, 5, 2}, {4, 2, 1}, {9, 0, 4}});
  return F;
}

} // namespace

TEST(TextFlags, EditDropsFlagsOfItsLinesAndMovesTheRest) {
  struct TCase {
    int First, OldSpan, NewSpan;
    std::vector<int> Lines;
  } Cases[] = {
      {1, 0, 0, {4, 9}},        // typing on a flagged line
      {2, 0, 0, {1, 1, 4, 9}},  // typing on a clean line
      {2, 0, 1, {1, 1, 5, 10}}, // a line break
      {0, 2, 0, {2, 7}},        // lines 0..2 joined into one
      {3, 6, 0, {1, 1}},        // lines 3..9 joined
      {10, 0, 3, {1, 1, 4, 9}}, // below every flag
  };
  for (const TCase &C : Cases) {
    TTextFlags F = Make();
    F.FollowEdit(C.First, C.OldSpan, C.NewSpan);
    EXPECT_EQ(Lines(F), C.Lines) << C.First << ' ' << C.OldSpan << ' ' << C.NewSpan;
    EXPECT_EQ(F.Count(), int(C.Lines.size()));
  }
}

TEST(TextFlags, CaretIsInASpanFromItsStartToItsEnd) {
  TTextFlags F = Make();
  EXPECT_EQ(F.At(1, 0), 0);
  // The end counts as inside: a span at column 0 of length 3 takes the caret from 0 to 3.
  EXPECT_EQ(F.At(1, 3), 0);
  EXPECT_EQ(F.At(1, 4), -1);
  EXPECT_EQ(F.At(1, 7), 1);
  EXPECT_EQ(F.At(2, 0), -1);
  F.FollowEdit(1, 0, 0);
  EXPECT_EQ(F.At(1, 0), -1);
  EXPECT_FALSE(F.OnLine(1));
  EXPECT_TRUE(F.OnLine(4));
}

TEST(TextFlags, NextWrapsRoundAndSkipsDroppedFlags) {
  TTextFlags F = Make();
  EXPECT_EQ(F.Next(0, 0, true), 0);
  // A flag that starts right at the caret is passed over, so repeated steps move on instead of
  // staying put.
  EXPECT_EQ(F.Next(1, 0, true), 1);
  EXPECT_EQ(F.Next(1, 6, true), 2);
  EXPECT_EQ(F.Next(9, 0, true), 0);
  EXPECT_EQ(F.Next(1, 5, false), 0);
  EXPECT_EQ(F.Next(1, 0, false), 3);
  EXPECT_EQ(F.Next(20, 0, false), 3);
  // Dropping flag 2 does not renumber the others: the last flag keeps id 3, and both directions
  // step over the gap.
  F.FollowEdit(4, 0, 0);
  EXPECT_EQ(F.Next(1, 6, true), 3);
  EXPECT_EQ(F.Next(9, 0, false), 1);
  F.Set({});
  EXPECT_EQ(F.Next(0, 0, true), -1);
  EXPECT_EQ(F.Count(), 0);
}

ZS_GUI_TEST_MAIN
