// ExecCmd on any line from any valid machine state: no exception escapes and
// the machine's invariants hold afterwards, also through later fade ticks.
#include "engine/machine.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// The first cHeader bytes set up the machine and the host; the rest is the line.
constexpr size_t cHeader = 32;

class TFuzzHost : public IScriptHost {
public:
  explicit TFuzzHost(uint8_t ThrowMask) : ThrowMask(ThrowMask) {}
  void Wait(int32_t WT) override {
    if (WT < 0 || WT > 255) Fail("Wait out of range");
    MaybeThrow();
  }
  void SelectStr(int32_t) override { MaybeThrow(); }
  [[noreturn]] static void Fail(const char *What) {
    std::fprintf(stderr, "broken: %s\n", What);
    std::abort();
  }

private:
  // Only the first calls may fail, so that endless restarts are not all spent unwinding.
  void MaybeThrow() {
    if (Calls < 8 && (ThrowMask >> Calls++ & 1)) throw std::runtime_error("host failed");
  }
  uint8_t ThrowMask;
  unsigned Calls = 0;
};

void Setup(TScriptMachine &M, const uint8_t *H) {
  M.CurStr = H[0] % 8;
  M.CurPos = H[1] & 0x80 ? H[1] & 0x7F : 0;
  for (int I = 0; I < 4; I++)
    M.PushStack((H[3 + I] >> 4) % 8, H[3 + I] & 15);
  M.StackHead = H[2] % 5;
  M.Rev = H[7] & 1;
  M.CurFade = H[8];
  M.CurBright = H[9];
  M.CurColor = H[10] | H[11] << 8 | H[12] << 16;
  M.Seed(H[14]);
  for (int I = 0; I < cTotalPix; I++)
    M.Pixel[I] = {(H[15] * I + H[7]) & 255, (H[15] ^ (I * 37)) & 255, (H[10] * I) & 0xFFFFFF};
  for (int I = 0; I < cTotalVar; I++)
    M.CurV[I] = H[16 + I];
}

bool IsByte(int32_t V) {
  return V >= 0 && V <= 255;
}
bool IsColor(TColor C) {
  return C >= 0 && C <= 0xFFFFFF;
}

void Check(const TScriptMachine &M) {
  for (int32_t V : M.CurV)
    if (!IsByte(V)) TFuzzHost::Fail("variable");
  for (const TPixel &P : M.Pixel)
    if (!IsByte(P.Bright) || !IsByte(P.Fade) || !IsColor(P.Color)) TFuzzHost::Fail("pixel");
  if (!IsByte(M.CurFade) || !IsByte(M.CurBright) || !IsColor(M.CurColor))
    TFuzzHost::Fail("paint register");
  if (M.StackHead < 0 || M.StackHead > 4 || !(M.Stack[4] == ZeroRec)) TFuzzHost::Fail("stack");
  if (M.CurPos < 0) TFuzzHost::Fail("resume position");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  uint8_t H[cHeader] = {};
  for (size_t I = 0; I < cHeader && I < Size; I++)
    H[I] = Data[I];
  std::string Line = Size > cHeader ? std::string(Data + cHeader, Data + Size) : std::string();

  TFuzzHost Host(H[13]);
  TScriptMachine M(Host);
  Setup(M, H);
  Check(M);
  try {
    M.ExecCmd(Line);
  } catch (...) {
    TFuzzHost::Fail("exception left ExecCmd");
  }
  Check(M);
  for (int I = 0; I < 3; I++)
    M.Fade();
  Check(M);
  return 0;
}
