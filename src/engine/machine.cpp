/*
 * Keeps the state that script commands act on: random numbers, capped arithmetic, the loop stack
 * and the strip's pixels. The constructor seeds the generator from the clock, so repeatable draws
 * need Seed or SetRngState afterwards. Pushing to a full stack and popping an empty one are both
 * quiet, so unbalanced loops raise no error here.
 */
#include "engine/machine.h"

#include <chrono>

constexpr uint64_t cPcgMultiplier = 6364136223846793005u;
constexpr uint64_t cPcgIncrement = 1442695040888963407u;

void TRandom::Seed(uint32_t Value) {
  State = 0;
  Next();
  State += Value;
  Next();
}

uint32_t TRandom::Next() {
  const uint64_t Old = State;
  State = Old * cPcgMultiplier + cPcgIncrement;
  const auto Xorshifted = uint32_t(((Old >> 18) ^ Old) >> 27);
  const auto Rot = unsigned(Old >> 59);
  // The mask turns a shift by 32, undefined for a 32-bit value, into 0 when Rot is 0.
  return (Xorshifted >> Rot) | (Xorshifted << ((32 - Rot) & 31));
}

// Draws below 2^32 mod Count would make the low results more likely.
int32_t TRandom::Below(uint32_t Count) {
  // This is 2^32 mod Count: 1 for Count 3, so only a draw of 0 is repeated, and 0 for 32 or 256,
  // where the first draw is taken.
  const uint32_t Threshold = uint32_t(-Count) % Count;
  for (;;) {
    const uint32_t R = Next();
    if (R >= Threshold) return int32_t(R % Count);
  }
}

TScriptMachine::TScriptMachine(IScriptHost &Host) : Host(Host) {
  Rng.Seed(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
}

int32_t TScriptMachine::SatAdd(int32_t X, int32_t Y) {
  int32_t R = X + Y;
  return R > 255 ? 255 : R;
}

// An underflow wraps to 255, not to 0.
int32_t TScriptMachine::SatSub(int32_t X, int32_t Y) {
  int32_t R = X - Y;
  return R < 0 ? 255 : R;
}

int32_t TScriptMachine::SatMul(int32_t X, int32_t Y) {
  int64_t R = int64_t(X) * Y;
  return R > 255 ? 255 : int32_t(R);
}

int32_t SatSub1(int32_t X, int32_t Y) {
  int32_t R = X - Y;
  return R < 0 ? 0 : R;
}

void TScriptMachine::PushStack(int32_t AStr, int32_t APos) {
  // With four entries held, a further push is dropped and the older entries stay.
  if (StackHead >= cStackHolds) return;
  Stack[StackHead] = {AStr, APos};
  StackHead++;
}

void TScriptMachine::PushStack(TStackRec ASt) {
  PushStack(ASt.NumStr, ASt.PosStr);
}

TStackRec TScriptMachine::PopStack() {
  if (StackHead <= 0) return ZeroRec;
  StackHead--;
  return Stack[StackHead];
}

// A fade byte is a signed step: 1..127 dims, 128..255 brightens and, on
// reaching full brightness, turns into the matching dimming step.
void TScriptMachine::Fade() {
  for (TPixel &P : Pixel) {
    if (P.Fade <= 127) {
      P.Bright = SatSub1(P.Bright, P.Fade);
    } else {
      // Fade 200 adds 56 a step; on reaching 255 it becomes 56 and the next call dims by that.
      P.Bright = SatAdd(P.Bright, 256 - P.Fade);
      if (P.Bright == 255) P.Fade = 256 - P.Fade;
    }
  }
}

void TScriptMachine::Clear() {
  CurColor = 0;
  CurFade = 0;
  // Later painting starts at full brightness, although the pixels themselves are reset to
  // brightness 0.
  CurBright = 255;
  StackHead = 0;
  for (int32_t &V : CurV)
    V = 0;
  for (TPixel &P : Pixel)
    P = TPixel{};
}

int32_t TScriptMachine::Random(int32_t Count) {
  return Rng.Below(uint32_t(Count));
}
