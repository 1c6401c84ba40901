// One small script per kind of warning, checked against what the interpreter does.
#include "lint/lint.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Feeds short scripts to LintScript and checks the line, column, length or message of the warnings
// it returns. Lines ends a script with an empty line, since the checker takes the last line as
// never run; Split leaves that line out for the tests that are about it. Show turns warnings into
// text, which explains a failure and also serves as the check for no findings, as it is then
// empty.
struct TCase {
  const char *Script; // lines joined by '\n'; an empty last line is added
  // Both count from 1, and leading blanks count too: in "PC= FF0000" the value stands at column 5.
  int Line, Column;
  const char *Says; // part of the message
};

// The lines of Text split at '\n'; a final break adds no line.
std::vector<std::string> Split(const std::string &Text) {
  std::vector<std::string> L;
  for (size_t Start = 0; Start < Text.size();) {
    // Without a further break find gives npos, which min cuts to the text's size; Start then
    // passes the end and the loop stops. An empty line between two breaks is kept, and empty text
    // gives no lines.
    const size_t End = std::min(Text.find('\n', Start), Text.size());
    L.push_back(Text.substr(Start, End - Start));
    Start = End + 1;
  }
  return L;
}

std::vector<std::string> Lines(const std::string &Text) {
  std::vector<std::string> L = Split(Text);
  L.push_back("");
  return L;
}

std::string Show(const std::vector<TWarning> &Ws) {
  std::string S;
  for (const TWarning &W : Ws)
    S += std::to_string(W.Line) + ":" + std::to_string(W.Column) + ": " + W.Message + "\n";
  return S;
}

const TCase cCases[] = {
    {"pnt", 1, 1, "did you mean \"PNT\""},
    {"PNT clr", 1, 5, "did you mean \"CLR\""},
    {"PC= FF0000", 1, 1, "PC= does nothing: invalid colour \"\""},
    {"PC= FF0000", 1, 5, "the blank after \"PC=\" splits the command \"PC=FF0000\""},
    {"GC=FF80", 1, 1, "invalid colour \"FF80\""},
    {"PB=5 PNT", 1, 1, "PB= does nothing: invalid byte \"5\""},
    {"WT=GG", 1, 1, "WT= does nothing"},
    {"V0=5", 1, 1, "V0= does nothing: invalid byte \"5\""},
    {"VG=05", 1, 1, "invalid variable digit \"G\""},
    {"V =05", 1, 1, "\"V\" is not a command"},
    {"V0/00", 1, 1, "division by zero"},
    {"PM=0", 1, 1, "PM= paints nothing"},
    {"PM=0020FF1F", 1, 1, "passes over pixel 20, FF"},
    {"PM=00 01", 1, 7, "splits the command \"PM=0001\""},
    {"WT=05X", 1, 1, "\"X\" after WT=05 is ignored"},
    {"PNTPNT", 1, 1, "\"PNT\" after PNT is ignored"},
    {"REVERSE", 1, 1, "\"ERSE\" after REV"},
    {"RPT\nPNT\nLV05", 3, 1, "\"5\" after LV0 is ignored"},
    {"RPTX\nPNT\nLV0", 1, 1, "its loop starts at column 3 of this line instead of the next line"},
    {"RPTX PNT LV0", 1, 1, "\"X\" after RPT is ignored"},
    {"RPT\nLV0=05X", 2, 1, "\"X\" after LV0=05"},
    {"PNT LVX PNT", 1, 5, "the rest of the line is abandoned"},
    {"PNT LV 0", 1, 5, "LV has no variable digit"},
    {"RPT\nLV0>", 2, 1, "LV0> compares with -1 (invalid value \"\"), so it always loops back"},
    {"RPT\nLV0<", 2, 1, "never loops back"},
    {"PNT\nRPT\nPNT", 2, 1, "RPT has no LV or INF after it"},
    {"PNT INF", 1, 5, "INF closes no open RPT: it jumps to line 0"},
    {"LV0", 1, 1, "LV0 closes no open RPT"},
    {"RPT\nRPT\nRPT\nRPT\nRPT\nPNT LV0\nLV1\nLV2\nLV3\nLV4", 5, 1, "RPT is not recorded"},
    {"RPT\nRPT\nRPT\nRPT\nRPT\nPNT LV0\nLV1\nLV2\nLV3\nLV4", 10, 1, "LV4 closes no open RPT"},
    {"RPT\nCLR PNT\nINF", 1, 1, "CLR at line 2 empties the loop stack"},
    {"RPT\nCLR PNT\nINF", 3, 1, "INF closes no open RPT"},
    {"  RPT PNT LV0", 1, 3, "the loop resumes at column 3, not after RPT"},
    {"RPT V1=01 RPT PNT LV1 LV0", 1, 11, "records a position at or before its own R"},
    {"RPT PNT LV0 RPT PNT LV1", 1, 13, "the line runs again from column 3"},
};

TEST(LintTest, EachFindingIsReportedWhereItHappens) {
  for (const TCase &C : cCases) {
    SCOPED_TRACE(C.Script);
    auto Ws = LintScript(Lines(C.Script));
    bool Found = false;
    // Position and text must match in the same warning. Other warnings for the script are allowed,
    // so a row need not list them all.
    for (const TWarning &W : Ws)
      Found |=
          W.Line == C.Line && W.Column == C.Column && W.Message.find(C.Says) != std::string::npos;
    EXPECT_TRUE(Found) << Show(Ws);
  }
}

TEST(LintTest, ScriptsTheInterpreterRunsAsWrittenAreClean) {
  const char *Clean[] = {
      "CLR PC=FF8000 GC=TPRDV0 PF=10 PB=FF GB=00 GF=FE",
      "V0=TP V1=V0 V2+RD V3-01 V4*02 V5/03 V6%RP Va=05",
      "PM=00011F PM=V0RP NEG REV RST",
      "RPT PNT LV0",
      " RPT PNT LV0",
      "RPT\nRPT\nV1=03\nRPT PM=V1 LV1<1F\nLV0!02\nWT=00 INF",
      "PNT\tPNT  \x01PNT",
      "PNT\x01",
  };
  // Comparing the shown text with "" instead of testing for emptiness makes a failure print the
  // unexpected warnings.
  for (const char *S : Clean) {
    SCOPED_TRACE(S);
    EXPECT_EQ(Show(LintScript(Lines(S))), "");
  }
}

// Entries left on the loop stack pair with a later lone LV, which then does not go to line 0.
TEST(LintTest, LoneLvClaimsLineZeroOnlyWhenNoEntryCanBeLeft) {
  const std::pair<const char *, bool> Cases[] = {
      {"RPT PNT LV0\nLV1", true},
      {"RPT PNT LV0 RPT PNT LV1\nLV2", false},
      {"RPT V1=01 RPT PNT LV1 LV0\nLV2", false},
      {"  RPT PNT LV0\nLV1", false},
      {"PNT LV1\nRPT\nPNT RST\nLV0", false},
      {"PNT LV1\nRPT\nLV0 RST", true},
      {"PNT LV1\nRST RPT\nLV0", false},
  };
  for (auto [Script, LineZero] : Cases) {
    SCOPED_TRACE(Script);
    auto Ws = LintScript(Lines(Script));
    // Only LV1 and LV2 are looked for, as LV0 serves in these scripts to close or follow the other
    // loops.
    auto Lone = std::find_if(Ws.begin(), Ws.end(), [](const TWarning &W) {
      return W.Message.starts_with("LV1 closes no open RPT") ||
             W.Message.starts_with("LV2 closes no open RPT");
    });
    ASSERT_NE(Lone, Ws.end()) << Show(Ws);
    EXPECT_EQ(Lone->Message.ends_with("it jumps to line 0"), LineZero) << Lone->Message;
  }
}

TEST(LintTest, TheLastLineIsNeverExecuted) {
  auto Ws = LintScript(Split("RPT\nPNT\n  INF\n"));
  ASSERT_EQ(Ws.size(), 2u) << Show(Ws);
  EXPECT_EQ(Ws[0].Line, 1);
  EXPECT_EQ(Ws[0].Message, "RPT has no LV or INF after it (the one on the last line never runs)");
  EXPECT_EQ(Ws[1].Line, 3);
  EXPECT_EQ(Ws[1].Column, 3);
  EXPECT_NE(Ws[1].Message.find("never executed"), std::string::npos);
  // A last line of blanks alone loses no command, so it gives no warning.
  EXPECT_EQ(Show(LintScript(Split("PNT\n \t\n"))), "");
}

TEST(LintTest, AResumedLongLineIsCutAt255Bytes) {
  // 3 + 73 * 4 = 295 bytes, and " LV0" makes 299. Resumed at column 3, 255 bytes reach column 257,
  // so the cut begins at 258.
  std::string Line = "RPT";
  for (int I = 0; I < 73; I++)
    Line += " PNT";
  auto Ws = LintScript(Lines(Line + " LV0"));
  ASSERT_EQ(Ws.size(), 1u) << Show(Ws);
  EXPECT_EQ(Ws[0].Message, "the line is 299 bytes and a resumed line runs only 255 of them: when "
                           "the loop resumes at column 3, columns 258 on are cut");
  // Dropping "RPT " leaves 291 bytes, still over 255, so the clean result comes from where the
  // loop starts and not from a shorter line.
  EXPECT_EQ(Show(LintScript(Lines("RPT\n" + Line.substr(4) + "\nLV0"))), "")
      << "a loop that starts at a line's beginning runs the line whole";
}

TEST(LintTest, WarningsAreSortedByPosition) {
  auto Ws = LintScript(Lines("RPT\nPNT pnt\nWT=5 LVX"));
  ASSERT_EQ(Ws.size(), 4u) << Show(Ws);
  // Pairs compare the line first, then the column. The strict order also demands that no two of
  // these findings share a position.
  for (size_t I = 1; I < Ws.size(); I++)
    EXPECT_LT(std::pair(Ws[I - 1].Line, Ws[I - 1].Column), std::pair(Ws[I].Line, Ws[I].Column));
}

// The editor underlines what a finding covers: the whole token, or the loop word it is about.
TEST(LintTest, AFindingCoversItsToken) {
  auto Ws = LintScript(Lines("PNT GC=FF80 PNTXY\nRPT\nLV0 INF"));
  ASSERT_EQ(Ws.size(), 3u) << Show(Ws);
  // GC=FF80 is 7 characters from column 5. PNTXY below is covered whole, 5 from column 13, though
  // only its XY is passed over.
  EXPECT_EQ(std::pair(Ws[0].Column, Ws[0].Length), std::pair(5, 7)) << Ws[0].Message;
  EXPECT_EQ(std::pair(Ws[1].Column, Ws[1].Length), std::pair(13, 5)) << Ws[1].Message;
  EXPECT_EQ(std::pair(Ws[2].Column, Ws[2].Length), std::pair(5, 3)) << Ws[2].Message;
  auto Last = LintScript(Split("PNT\n  WT=01 PNT \t"));
  ASSERT_EQ(Last.size(), 1u) << Show(Last);
  // The finding on an unexecuted last line runs from its first command to the end of its last:
  // "WT=01 PNT" is 9 characters, without the blanks on either side.
  EXPECT_EQ(std::pair(Last[0].Column, Last[0].Length), std::pair(3, 9));
}

} // namespace
