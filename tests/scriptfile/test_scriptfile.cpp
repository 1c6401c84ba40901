/*
 * Checks both directions between the raw bytes of a script and its list of lines. One table of
 * byte strings, with the lines they parse to, feeds the parser test and the round trip, so a row
 * added for one is tried in the other too.
 */
#include "scriptfile/scriptfile.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

// A break ends a line rather than parting two, so "A\r\nB\r\n" has no third, empty line. CR, LF
// and CRLF are one break apiece: "\r\r\n\n" reads as CR, CRLF, LF. Rows with a NUL need the s
// suffix, or the string would stop there.
const std::pair<std::string, TScriptLines> ReadCases[] = {
    {"", {}},
    {"A\r\nB\r\n", {"A", "B"}},
    {"A\r\nB", {"A", "B"}},
    {"A\r\nB\r\n\r\n", {"A", "B", ""}},
    {"\r\n", {""}},
    {"\n\n", {"", ""}},
    {"A\rB\nX", {"A", "B", "X"}},
    {"A\n\rB", {"A", "", "B"}},
    {"A\r", {"A"}},
    {"A\0B"s, {"A"}},
    {"\0AB"s, {""}},
    {"\0"s, {""}},
    {"A\r\n\0B\r\n"s, {"A"}},
    {"A\r\nB\0C\r\nD"s, {"A", "B"}},
    {"A\tB  \r\n", {"A\tB  "}},
    {"\xEF\xBB\xBFRPT\r\n", {"\xEF\xBB\xBFRPT"}},
    {"\r\r\n\n", {"", "", ""}},
};

TEST(ParseScript, LineBreaksAndNul) {
  for (const auto &[Bytes, Lines] : ReadCases)
    EXPECT_EQ(ParseScript(Bytes), Lines) << testing::PrintToString(Bytes);
}

// The cut at the first NUL holds beyond the first 16 KiB as well.
TEST(ParseScript, NulEndsALargeFileToo) {
  std::string Bytes;
  // 3000 lines of 10 bytes make 30,000, so the NUL lies well past the first 16,384.
  for (int I = 0; I < 3000; I++)
    Bytes += "PNT WT=01\n";
  Bytes += "LAST\0MORE\nLINES"s;
  TScriptLines Lines = ParseScript(Bytes);
  ASSERT_EQ(Lines.size(), 3001u);
  EXPECT_EQ(Lines.back(), "LAST");
}

TEST(FormatScript, EveryLineEndsWithCrLf) {
  EXPECT_EQ(FormatScript({"A", "", "B"}), "A\r\n\r\nB\r\n");
  EXPECT_EQ(FormatScript({}), "");
  EXPECT_EQ(FormatScript({""}), "\r\n");
  EXPECT_EQ(FormatScript(ParseScript("A\nB")), "A\r\nB\r\n");
  EXPECT_EQ(FormatScript(ParseScript("\xEF\xBB\xBF"
                                     "A\0B"s)),
            "\xEF\xBB\xBF"
            "A\r\n");
}

TEST(FormatScript, ParsesBackToTheSameLines) {
  // The lines are compared, not the bytes: formatting writes CRLF whatever break was read.
  for (const auto &[Bytes, Lines] : ReadCases)
    EXPECT_EQ(ParseScript(FormatScript(Lines)), Lines);
}

} // namespace
