/*
 * Checks how operand text becomes numbers and how colours become text. GetNum reads one hex digit,
 * GetByte a two-character operand (hex, variable, TP or random) and GetColor three such operands
 * in a row; all three return -1 for text they cannot read. ColorToText is the way back from a
 * colour to six hex digits.
 */
#include "engine/machine.h"
#include "host_fake.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(GetNum, ReadsHexDigitsOfEitherCase) {
  const std::pair<char, int32_t> Cases[] = {{'0', 0},  {'7', 7},  {'9', 9},   {'a', 10}, {'A', 10},
                                            {'f', 15}, {'F', 15}, {'G', -1},  {'g', -1}, {'x', -1},
                                            {' ', -1}, {'-', -1}, {'\0', -1}, {'/', -1}, {':', -1},
                                            {'@', -1}, {'`', -1}};
  for (auto [Ch, Expected] : Cases)
    EXPECT_EQ(TScriptMachine::GetNum(Ch), Expected) << int(Ch);
}

struct OperandTest : ::testing::Test {
  TRecordingHost Host;
  TScriptMachine M{Host};
  void SetUp() override {
    // Each variable holds 100 plus its index, so a value read from V3 (103) cannot be mistaken for
    // the index 3.
    for (int I = 0; I < cTotalVar; I++)
      M.CurV[I] = 100 + I;
  }
};

TEST_F(OperandTest, GetByteForms) {
  // Only the first two characters count, so TPX reads as TP. Hex digits and the variable's index
  // take either case, but the letters TP and V must be capitals: Vf is variable 15, giving 115,
  // while vf is -1.
  const std::pair<std::string, int32_t> Cases[] = {
      {"", -1},    {"5", -1},   {"0a", 10},   {"A0", 160}, {"FF", 255}, {"ff", 255},
      {"TP", 31},  {"TPX", 31}, {"Tp", -1},   {"tp", -1},  {"T", -1},   {"V", -1},
      {"V3", 103}, {"Vf", 115}, {"VF", 115},  {"VG", -1},  {"vf", -1},  {"1G", -1},
      {"0 ", -1},  {"V ", -1},  {"1\0"s, -1}, {"rd", -1},  {"R", -1},   {"RX", -1},
  };
  for (const auto &[Text, Expected] : Cases)
    EXPECT_EQ(M.GetByte(Text), Expected) << Text;
}

// Every value of each range turns up, and nothing outside it.
TEST_F(OperandTest, RandomOperandsCoverTheirRanges) {
  M.Seed(1);
  for (auto [Text, Count] : {std::pair{"RD", 256}, std::pair{"RP", 32}}) {
    std::bitset<256> Seen;
    // With 40 draws for each possible value, the chance of missing a given one is about e^-40, and
    // the fixed seed makes the outcome repeatable.
    for (int I = 0; I < 40 * Count; I++) {
      int32_t V = M.GetByte(Text);
      ASSERT_GE(V, 0) << Text;
      ASSERT_LT(V, Count) << Text;
      Seen.set(V);
    }
    EXPECT_EQ(int(Seen.count()), Count) << Text;
  }
}

// The generator's one number of state is all a step back has to keep.
TEST_F(OperandTest, GeneratorStateBringsBackTheSameDraws) {
  M.Seed(3);
  const uint64_t State = M.RngState();
  std::vector<int32_t> First, Again;
  for (int I = 0; I < 20; I++)
    First.push_back(M.GetByte(I % 2 ? "RD" : "RP"));
  // The draws must have moved the state, or putting it back would prove nothing.
  EXPECT_NE(M.RngState(), State);
  M.SetRngState(State);
  for (int I = 0; I < 20; I++)
    Again.push_back(M.GetByte(I % 2 ? "RD" : "RP"));
  EXPECT_EQ(Again, First);
  M.Seed(4);
  EXPECT_NE(M.RngState(), State);
}

TEST_F(OperandTest, GetColorForms) {
  M.CurV[0] = 1, M.CurV[1] = 2, M.CurV[2] = 3;
  // The first pair is red and lands in the low byte: FF8000 becomes 0x0080FF. Text after the sixth
  // character is ignored, and one bad pair makes the whole colour -1.
  const std::pair<std::string, int32_t> Cases[] = {
      {"FF8000", 0x0080FF},    {"FF80", -1},         {"FF800", -1},
      {"FF80GG", -1},          {"TPTPTP", 0x1F1F1F}, {"V0V1V2", 0x030201},
      {"TP0000", 0x1F},        {"000000", 0},        {"FFFFFF", 0xFFFFFF},
      {"123456789", 0x563412}, {"12 456", -1},       {"", -1},
  };
  for (const auto &[Text, Expected] : Cases)
    EXPECT_EQ(M.GetColor(Text), Expected) << Text;
}

// Red is drawn first, and all three channels are drawn even when one is invalid.
TEST_F(OperandTest, GetColorDrawsEveryRandomChannelInOrder) {
  M.Seed(42);
  int32_t D1 = M.GetByte("RD"), D2 = M.GetByte("RD"), D3 = M.GetByte("RD");
  // If D1 equalled D3, the last check could not tell two draws from none.
  ASSERT_NE(D1, D3);
  M.Seed(42);
  EXPECT_EQ(M.GetColor("RDRDRD"), D1 | D2 << 8 | D3 << 16);
  M.Seed(42);
  EXPECT_EQ(M.GetColor("GGRDRD"), -1);
  EXPECT_EQ(M.GetByte("RD"), D3);
}

TEST(ColorToText, WritesRedGreenBlueInUpperCase) {
  // Only the low 24 bits are written; a set top byte changes nothing.
  const std::pair<TColor, const char *> Cases[] = {{0x000000, "000000"},
                                                   {0x563412, "123456"},
                                                   {0x0080FF, "FF8000"},
                                                   {0x00ABCDEF, "EFCDAB"},
                                                   {int32_t(0xFF563412), "123456"},
                                                   {0x7F000001, "010000"}};
  for (auto [Color, Text] : Cases)
    EXPECT_EQ(TScriptMachine::ColorToText(Color), Text) << Color;
}

TEST_F(OperandTest, ColorTextReadsBackAsTheSameColor) {
  // The step moves all three channels and tries 254 colours, but it misses 0xFFFFFF, which is
  // therefore checked on its own.
  for (TColor C = 0; C <= 0xFFFFFF; C += 0x010307)
    ASSERT_EQ(M.GetColor(M.ColorToText(C)), C);
  EXPECT_EQ(M.GetColor(M.ColorToText(0xFFFFFF)), 0xFFFFFF);
}

} // namespace
