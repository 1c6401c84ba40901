// Animated PNG: a canvas of 8-bit RGB pixels and the regions each frame replaces.
#pragma once

#include "picture/png.h"
#include "picture/rect.h"

#include <cstdint>
#include <string>

class TApngWriter {
public:
  // Plays: how often a viewer plays it, 0 for ever.
  TApngWriter(uint32_t Width, uint32_t Height, uint32_t Plays);

  // The first frame covers the whole canvas. Rows are those of Region; the
  // region is replaced, not blended, and stays until a later frame covers it.
  // Ms is at most 65535. False when the encoder runs out of memory.
  bool AddFrame(TPictureRect Region, uint32_t Ms, const TRowFill &Row);
  // The whole file; the writer is spent.
  std::string Finish();

  static constexpr uint32_t cMaxFrameMs = 65535;

private:
  uint32_t Width, Height, Plays;
  uint32_t Frames = 0, Sequence = 0;
  std::string Body;
};
