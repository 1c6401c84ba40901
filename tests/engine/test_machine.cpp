/*
 * Checks the parts of TScriptMachine that need no script line: the byte arithmetic, the zeroed
 * start state, the four-entry stack and the fading of pixels. Fade reads a pixel's Fade byte as a
 * signed step that is subtracted from Bright, and may turn the step round, so its effect is
 * followed tick by tick.
 */
#include "engine/machine.h"
#include "host_fake.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct TArith {
  int32_t (*Op)(int32_t, int32_t);
  const char *Name;
  int32_t X, Y, Expected;
};

// SatSub gives 255 for a result below zero (3 - 5), while SatSub1 stops at 0 (10 - 20). SatAdd and
// SatMul stop at 255, so 16 * 16 = 256 becomes 255.
const TArith ArithCases[] = {
    {TScriptMachine::SatSub, "SatSub", 0, 1, 255},
    {TScriptMachine::SatSub, "SatSub", 3, 5, 255},
    {TScriptMachine::SatSub, "SatSub", 5, 5, 0},
    {TScriptMachine::SatSub, "SatSub", 5, 3, 2},
    {TScriptMachine::SatSub, "SatSub", 0, 255, 255},
    {TScriptMachine::SatAdd, "SatAdd", 200, 55, 255},
    {TScriptMachine::SatAdd, "SatAdd", 200, 54, 254},
    {TScriptMachine::SatAdd, "SatAdd", 200, 100, 255},
    {TScriptMachine::SatAdd, "SatAdd", 255, 255, 255},
    {TScriptMachine::SatMul, "SatMul", 15, 17, 255},
    {TScriptMachine::SatMul, "SatMul", 16, 16, 255},
    {TScriptMachine::SatMul, "SatMul", 15, 16, 240},
    {TScriptMachine::SatMul, "SatMul", 255, 255, 255},
    {TScriptMachine::SatMul, "SatMul", 0, 255, 0},
    {SatSub1, "SatSub1", 10, 20, 0},
    {SatSub1, "SatSub1", 20, 10, 10},
    {SatSub1, "SatSub1", 7, 7, 0},
};

TEST(Arithmetic, SaturatesAsTabled) {
  for (const TArith &C : ArithCases)
    EXPECT_EQ(C.Op(C.X, C.Y), C.Expected) << C.Name << "(" << C.X << ", " << C.Y << ")";
}

struct MachineTest : ::testing::Test {
  TRecordingHost Host;
  TScriptMachine M{Host};
};

TEST_F(MachineTest, StartsZeroFilled) {
  EXPECT_EQ(M.CurStr, 0);
  EXPECT_EQ(M.CurPos, 0);
  EXPECT_EQ(M.StackHead, 0);
  EXPECT_EQ(M.CurBright, 0);
  EXPECT_EQ(M.CurFade, 0);
  EXPECT_EQ(M.CurColor, 0);
  EXPECT_FALSE(M.Rev);
  for (int32_t V : M.CurV)
    EXPECT_EQ(V, 0);
  for (const TPixel &P : M.Pixel)
    EXPECT_EQ(P.Bright | P.Fade | P.Color, 0);
}

TEST_F(MachineTest, StackHoldsFourEntriesAndDropsTheFifth) {
  for (int I = 1; I <= 5; I++)
    M.PushStack(I, 10 * I);
  EXPECT_EQ(M.StackHead, 4);
  // The slot behind the fourth entry stays untouched, so the dropped push writes nothing.
  EXPECT_EQ(M.Stack[4], ZeroRec);
  EXPECT_EQ(M.PopStack(), (TStackRec{4, 40}));
  EXPECT_EQ(M.StackHead, 3);
  M.PushStack(TStackRec{7, 8});
  EXPECT_EQ(M.PopStack(), (TStackRec{7, 8}));
}

TEST_F(MachineTest, PopOfEmptyStackYieldsZeroRec) {
  EXPECT_EQ(M.PopStack(), ZeroRec);
  EXPECT_EQ(M.StackHead, 0);
  M.PushStack(3, 4);
  M.PopStack();
  // The popped {3, 4} must not come back from its old slot.
  EXPECT_EQ(M.PopStack(), ZeroRec);
  EXPECT_EQ(M.StackHead, 0);
}

// Each case runs in a pixel of its own, so one tick must treat every pixel alike.
struct TFadeCase {
  int32_t Bright, Fade;
  std::vector<std::pair<int32_t, int32_t>> Ticks; // (Bright, Fade) after each tick
};

// Fade 253 is -3 as a signed byte: 250 rises to 253, then stops at 255 and the step turns to 3, so
// it falls to 252. Fade 128 is -128, whose negation is 128 again in a byte, so Bright stays at
// 255.
const TFadeCase FadeCases[] = {
    {10, 4, {{6, 4}, {2, 4}, {0, 4}, {0, 4}}},
    {250, 253, {{253, 253}, {255, 3}, {252, 3}, {249, 3}}},
    {0, 128, {{128, 128}, {255, 128}, {255, 128}, {255, 128}}},
    {255, 254, {{255, 2}, {253, 2}}},
    {255, 128, {{255, 128}}},
    {77, 0, {{77, 0}, {77, 0}}},
    {100, 127, {{0, 127}}},
};

TEST_F(MachineTest, FadeTicksFollowTheSignedStep) {
  const int N = std::size(FadeCases);
  for (int I = 0; I < N; I++) {
    // The cases take the last N pixels, which shows that a tick reaches the end of the array; the
    // pixels before them must stay dark.
    TPixel &P = M.Pixel[cTotalPix - N + I];
    P.Bright = FadeCases[I].Bright;
    P.Fade = FadeCases[I].Fade;
  }
  for (size_t T = 0; T < 4; T++) {
    M.Fade();
    for (int I = 0; I < N; I++) {
      const TFadeCase &C = FadeCases[I];
      if (T >= C.Ticks.size()) continue;
      const TPixel &P = M.Pixel[cTotalPix - N + I];
      EXPECT_EQ(std::make_pair(P.Bright, P.Fade), C.Ticks[T])
          << "start " << C.Bright << "/" << C.Fade << ", tick " << T + 1;
    }
  }
  for (int I = 0; I < cTotalPix - N; I++)
    EXPECT_EQ(M.Pixel[I].Bright, 0);
}

TEST_F(MachineTest, FadeByte255RisesToFullThenFallsToZero) {
  M.Pixel[0].Fade = 255;
  for (int T = 1; T <= 255; T++) {
    M.Fade();
    ASSERT_EQ(M.Pixel[0].Bright, T);
    // The step turns on the tick that reaches 255, not on the one after it.
    ASSERT_EQ(M.Pixel[0].Fade, T == 255 ? 1 : 255);
  }
  // 255 ticks bring Bright to 0, and the 256th shows that it stays there.
  for (int T = 1; T <= 256; T++)
    M.Fade();
  EXPECT_EQ(M.Pixel[0].Bright, 0);
  EXPECT_EQ(M.Pixel[0].Fade, 1);
}

} // namespace
