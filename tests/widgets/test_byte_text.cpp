/*
 * Checks that bytes of whatever encoding pass through a QString and a text document and come back
 * unchanged. Valid UTF-8 turns into readable characters, while a byte that fits no valid sequence
 * turns into a lone low surrogate, 0xDC00 plus the byte. The byte table feeds two parameterized
 * tests, one for the round trip and one for mapping byte ranges to character ranges.
 */
#include "gui_main.h"
#include "ui/widgets/byte_text.h"

#include <QTextBlock>
#include <QTextDocument>

using namespace std::string_literals;

struct TBytesCase {
  // Becomes part of the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  const char *Name;
  std::string Bytes;
};

static const TBytesCase cBytesCases[] = {
    {"Ascii", "PC=FF0000 PM=00 WT=10"},
    {"Utf8Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
    {"Utf8Bom", "\xEF\xBB\xBF"
                "CLR"},
    {"Cp1251", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
    {"HighBytes",
     [] {
       std::string S;
       // The counter is an int because one of 8 bits could not pass 0xFF to end the loop.
       for (int B = 0x80; B <= 0xFF; ++B)
         S += char(B);
       return S;
     }()},
    {"TabsAndTrailingBlanks", "\tA\tB  \t "},
    {"Overlong", "\xC0\xAF \xE0\x80\xAF \xF0\x80\x80\xAF"},
    {"TruncatedSequences", "\xE2\x82 x \xF0\x9F\x98"},
    {"BeyondUnicode", "\xF4\x90\x80\x80 \xF5\x80\x80\x80"},
    {"LoneSurrogateBytes", "\xED\xA0\x80 \xED\xB2\x80"},
    {"FourByteCharacter", "\xF0\x9F\x98\x80\x80"},
    {"DocumentBreaks", "a\xE2\x80\xA9"
                       "b\xEF\xB7\x90"
                       "c\xEF\xB7\x91"},
    {"ControlBytes", "\x01\x1B\x7F"s + '\0' + "z"},
};

class ByteText : public ::testing::TestWithParam<TBytesCase> {};

TEST_P(ByteText, SurvivesTextAndDocument) {
  const std::string &Bytes = GetParam().Bytes;
  const QString Text = BytesToText(Bytes);
  EXPECT_EQ(TextToBytes(Text), Bytes);

  QTextDocument Doc;
  Doc.setPlainText(Text);
  // QTextDocument starts a new block at U+2029, U+FDD0 and U+FDD1, which the DocumentBreaks row
  // holds as valid UTF-8. Their bytes must reach the document in another form, or the line would
  // be split.
  ASSERT_EQ(Doc.blockCount(), 1);
  EXPECT_EQ(TextToBytes(Doc.firstBlock().text()), Bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ByteText, ::testing::ValuesIn(cBytesCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ByteTextDecode, ValidUtf8IsReadableText) {
  EXPECT_EQ(BytesToText("\xD0\x9F\xD1\x80\xD0\xB8"), QStringLiteral(u"При"));
  EXPECT_EQ(BytesToText("\xEF\xBB\xBFx"), QString(QChar(0xFEFF)) + "x");
  EXPECT_EQ(BytesToText("\xF0\x9F\x98\x80"), QStringLiteral(u"\U0001F600"));
}

TEST(ByteTextDecode, EachStrayByteBecomesItsOwnEscape) {
  // E2 82 opens a three-byte character that the A cuts short, so its two bytes are escaped one by
  // one: E2 gives U+DCE2 and 82 gives U+DC82.
  EXPECT_EQ(BytesToText("\xE2\x82"
                        "A\xFF"),
            QStringView(u"\xDCE2\xDC82"
                        u"A\xDCFF"));
}

TEST(ByteTextEncode, UnpairedSurrogatesOutsideTheEscapesBecomeReplacement) {
  // Escapes start at U+DC80, for byte 80. U+DC10 lies below that and U+D800 is a high surrogate,
  // so neither stands for a byte, and both are written as U+FFFD.
  EXPECT_EQ(TextToBytes(QStringView(u"\xD800"
                                    u"a\xDC10")),
            "\xEF\xBF\xBD"
            "a\xEF\xBF\xBD");
}

// Every byte span maps to the fewest whole characters that hold it.
TEST_P(ByteText, ByteSpansCoverTheirCharacters) {
  const std::string &Bytes = GetParam().Bytes;
  const QString Text = BytesToText(Bytes);
  auto BytesBefore = [&](qsizetype Chars) { return TextToBytes(Text.left(Chars)).size(); };
  for (size_t From = 0; From < Bytes.size(); ++From)
    for (size_t Length = 1; Length <= 3; ++Length) {
      const TTextSpan S = TextSpanOfBytes(Text, From, Length);
      const size_t To = std::min(From + Length, Bytes.size());
      EXPECT_LE(BytesBefore(S.Start), From) << From;
      EXPECT_GE(BytesBefore(S.Start + S.Length), To) << From;
      // A character beyond U+FFFF takes two units. Stepping over one of them would cut the pair
      // and measure a lone surrogate instead of the character.
      const qsizetype FirstUnits = Text[S.Start].isHighSurrogate() && S.Length > 1 ? 2 : 1;
      EXPECT_GT(BytesBefore(S.Start + FirstUnits), From) << From;
      if (S.Length > FirstUnits) {
        EXPECT_LT(BytesBefore(S.Start + S.Length - 1), To) << From;
      }
    }
}

TEST(ByteTextSpan, BytesPastTheEndAreLeftOut) {
  const QString Text = BytesToText("PC=\xD0\x9F");
  EXPECT_EQ(TextSpanOfBytes(Text, 3, 2).Start, 3);
  EXPECT_EQ(TextSpanOfBytes(Text, 3, 2).Length, 1);
  // The text has 5 bytes but 4 characters, as the last one holds bytes 3 and 4. Offset 4 falls
  // inside it and still gives the whole character; offset 5 is the end and gives an empty span
  // there.
  EXPECT_EQ(TextSpanOfBytes(Text, 4, 9).Start, 3);
  EXPECT_EQ(TextSpanOfBytes(Text, 4, 9).Length, 1);
  EXPECT_EQ(TextSpanOfBytes(Text, 5, 1).Start, 4);
  EXPECT_EQ(TextSpanOfBytes(Text, 5, 1).Length, 0);
}

ZS_GUI_TEST_MAIN
