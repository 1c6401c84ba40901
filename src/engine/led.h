// The colour an LED of the strip shows for a pixel.
#pragma once

#include "engine/machine.h"

// Scales each channel by ABright/256, so full brightness turns 255 into 254.
TColor AddBright(TColor AColor, int32_t ABright);
