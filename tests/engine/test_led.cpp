/*
 * Checks AddBright against a table: a channel becomes channel * Bright / 256, rounded down, so
 * even Bright 255 turns 0xFF into 0xFE (255 * 255 / 256 = 254), and 0x80 at 200 gives 0x64.
 */
#include "engine/led.h"

#include <gtest/gtest.h>

namespace {

struct TLedCase {
  TColor Color;
  int32_t Bright;
  TColor Expected;
};

const TLedCase LedCases[] = {
    {0xFFFFFF, 255, 0xFEFEFE}, {0x0000FF, 128, 0x00007F}, {0x80FF40, 200, 0x64C732},
    {0xFFFFFF, 0, 0x000000},   {0x123456, 0, 0x000000},   {0x010101, 255, 0x000000},
    {0xFF0000, 1, 0x000000},   {0x00FF00, 128, 0x007F00}, {0x020202, 128, 0x010101},
};

TEST(AddBright, ScalesEachChannelBy256ths) {
  for (const TLedCase &C : LedCases)
    EXPECT_EQ(AddBright(C.Color, C.Bright), C.Expected)
        << std::hex << C.Color << " at " << std::dec << C.Bright;
}

} // namespace
