#include "picture/led_disc.h"

std::vector<TDiscPart> LedDisc(int Size, int Outline) {
  std::vector<TDiscPart> Disc(size_t(Size) * size_t(Size), TDiscPart::Background);
  // Distances in half pixels from the centre, so that every value is whole.
  const int64_t Outer = int64_t(Size) * Size,
                Inner = int64_t(Size - 2 * Outline) * (Size - 2 * Outline);
  for (int Y = 0; Y < Size; Y++)
    for (int X = 0; X < Size; X++) {
      int64_t DX = 2 * X + 1 - Size, DY = 2 * Y + 1 - Size, D = DX * DX + DY * DY;
      if (D <= Outer)
        Disc[size_t(Y) * size_t(Size) + size_t(X)] =
            D <= Inner && Size > 2 * Outline ? TDiscPart::Fill : TDiscPart::Outline;
    }
  return Disc;
}
