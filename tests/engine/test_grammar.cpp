/*
 * Tests the language's word rules on their own, with no machine to run them. The first tests look
 * up single words and operand pairs; the later ones cut whole lines into tokens and spans. Results
 * for whole lines become short strings, so one comparison covers the line and a failure shows
 * where it differs.
 */
#include "engine/grammar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every word of the completion list is something the grammar knows.
TEST(Grammar, CompletionWordsAreWordsOfTheLanguage) {
  for (std::string_view Word : cCompletionWords) {
    SCOPED_TRACE(std::string(Word));
    const TWord *W = MatchWord(Word);
    const bool CommandWord = W && W->Key == Word;
    const bool LvForm =
        W && W->Command == TCommand::LV && Word.size() == 3 && IsHex(Word[2]) && Word[2] < 'a';
    // ByteForm looks at the first two characters and takes TPX for TP, so longer words are kept
    // from it.
    const TByteForm Form = Word.size() == 2 ? ByteForm(Word) : TByteForm::Invalid;
    const bool Variable = Form == TByteForm::Variable && Word[1] < 'a';
    const bool Symbol =
        Form == TByteForm::Top || Form == TByteForm::Random || Form == TByteForm::RandomPixel;
    EXPECT_EQ(CommandWord + LvForm + Variable + Symbol, 1);
  }
}

TEST(Grammar, AWordMatchesOnlyItsOwnKey) {
  for (const TWord &W : cWordTable) {
    std::string Text(W.Key);
    // A # in second place stands for a variable digit. The 00 added below makes the text longer
    // than its key, which must still match as a prefix.
    if (Text[1] == '#') Text[1] = '7';
    const TWord *Found = MatchWord(Text + "00");
    ASSERT_NE(Found, nullptr) << Text;
    EXPECT_EQ(Found->Command, W.Command) << Text;
  }
  for (const char *Text : {"", "P", "PC", "pnt", "V =05", "V0", "L", "WT", "PM-", "T", "CL R"})
    EXPECT_EQ(MatchWord(Text), nullptr) << Text;
}

TEST(Grammar, ByteForms) {
  const std::pair<const char *, TByteForm> Cases[] = {
      {"TP", TByteForm::Top},      {"RD", TByteForm::Random},  {"RP", TByteForm::RandomPixel},
      {"Vf", TByteForm::Variable}, {"a0", TByteForm::Literal}, {"tp", TByteForm::Invalid},
      {"VG", TByteForm::Invalid},  {"5", TByteForm::Invalid},  {"0 ", TByteForm::Invalid},
      {"TPX", TByteForm::Top},     {"", TByteForm::Invalid},   {"R", TByteForm::Invalid},
  };
  for (auto [Text, Form] : Cases)
    EXPECT_EQ(ByteForm(Text), Form) << Text;
}

// Each token as TOKEN@OFFSET/COUNTED: the trims at a token's start are not counted.
TEST(Grammar, TokenWalkCountsWhatItSkipsButNotWhatItTrims) {
  // In the third case PNT and one blank count 4; the \x01 and second blank are trimmed uncounted,
  // so CLR stands at 6 with 4.
  const std::pair<const char *, const char *> Cases[] = {
      {"PNT CLR", "PNT@0/0 CLR@4/4 "},
      {"  PNT\tCLR  ", "PNT@2/0 CLR@6/4 "},
      {"PNT \x01 CLR", "PNT@0/0 CLR@6/4 "},
      {"\x01X\x01Y", "X\x01Y@1/0 "},
      {"RPT\r\nLV0", "RPT@0/0 LV0@5/5 "},
      {"", ""},
      {" \x02\t", ""},
  };
  for (auto [Line, Expected] : Cases) {
    const std::string_view Text = Line;
    std::string Got;
    for (TTokenWalk Walk(Text); Walk.Next(); Walk.Skip())
      Got += std::string(Walk.Token()) + "@" + std::to_string(Walk.Rest.data() - Text.data()) +
             "/" + std::to_string(Walk.Counted) + " ";
    EXPECT_EQ(Got, Expected) << Line;
  }
}

// C command word, L loop word, O operand, x passed over, '.' in no span.
std::string Picture(std::string_view Line) {
  // The letters are picked by the number of S.Kind, so the order of that enum matters here.
  std::string P(Line.size(), '.');
  for (const TSpan &S : ClassifyLine(Line))
    for (int I = S.Start; I < S.Start + S.Length; I++)
      P[size_t(I)] = "CLOx"[int(S.Kind)];
  return P;
}

TEST(Grammar, ClassifyLineMarksWhatTheInterpreterReads) {
  // Operands are taken in pairs: PM=0020FF1F0 has four, and the last 0 is passed over. An LV
  // without its digit makes the rest of the line unread.
  const std::pair<const char *, const char *> Cases[] = {
      {"PC=FF8000 PNT", "CCCOOOOOO.CCC"},
      {"PC=FF80 GC= FF0000", "CCCxxxx.CCC.xxxxxx"},
      {"  WT=05X\tpnt", "..CCCOOx.xxx"},
      {"V0=TP Va/00 VG=05", "CCCOO.CCCxx.xxxxx"},
      {"PM=0020FF1F0", "CCCOOOOOOOOx"},
      {"RPT PNT LV0", "LLL.CCC.LLL"},
      {"LV05 LV1<03 LV2>GG INF", "LLLx.LLLLOO.LLLLxx.LLL"},
      {"PNT LV X PNT", "CCC.LLxxxxxx"},
      {"REVERSE CLRX", "CCCxxxx.CCCx"},
      {"PNT\x01PNT \x01PNT", "CCCxxxx..CCC"},
      {"V =05", "x.xxx"},
      {"", ""},
  };
  for (auto [Line, Expected] : Cases)
    EXPECT_EQ(Picture(Line), Expected) << Line;
}

} // namespace
