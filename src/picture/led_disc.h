// The round LED of the LED row, pixel by pixel, at any size: one rule for the
// editor's LED and for the pictures made of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class TDiscPart : uint8_t { Background, Outline, Fill };

// A Size x Size square, row by row: the disc filling it, its outermost Outline
// pixels the outline. A pixel belongs to the disc when its centre lies within
// the circle.
std::vector<TDiscPart> LedDisc(int Size, int Outline);

// The LED row at scale 1: 25-pixel LEDs, one every 26 pixels, 8 pixels below
// the top of a 40-pixel row, with a 1-pixel outline in $004000 ($00BBGGRR) on black.
constexpr int cLedSize = 25;
constexpr int cLedPitch = 26;
constexpr int cLedTop = 8;
constexpr int cLedRowHeight = 40;
constexpr uint32_t cLedOutline = 0x004000;
constexpr uint32_t cLedBackground = 0x000000;
