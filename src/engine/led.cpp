/*
 * Turns the machine's pixels into displayable colours without changing the machine.
 */
#include "engine/led.h"

TColor AddBright(TColor AColor, int32_t ABright) {
  // A channel of 200 at brightness 128 becomes 100.
  auto Channel = [&](int Shift) { return (((AColor >> Shift) & 0xFF) * ABright >> 8) & 0xFF; };
  return Channel(0) + Channel(8) * 256 + Channel(16) * 65536;
}

TFrame LedFrame(const TScriptMachine &M) {
  TFrame Frame;
  for (int I = 0; I < cTotalPix; I++)
    Frame[I] = AddBright(M.Pixel[I].Color, M.Pixel[I].Bright);
  return Frame;
}
