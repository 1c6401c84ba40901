// The colour an LED of the strip shows for a pixel.
#pragma once

#include "engine/machine.h"

#include <array>

// Scales each channel by ABright/256, so full brightness turns 255 into 254.
TColor AddBright(TColor AColor, int32_t ABright);

// The 32 LED colours of one frame, brightness applied, LED 0 first.
using TFrame = std::array<TColor, cTotalPix>;

TFrame LedFrame(const TScriptMachine &M);
