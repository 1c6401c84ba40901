// The frames of a run as an animated picture: GIF or animated PNG, the LEDs
// drawn as the LED row draws them or as plain cells.
#pragma once

#include "animation/recording.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TAnimFormat { Gif, Apng };
enum class TLedStyle { Leds, Cells };

struct TPictureOptions {
  TAnimFormat Format = TAnimFormat::Gif;
  TLedStyle Style = TLedStyle::Leds;
  int Scale = 1;      // LEDs: the LED row magnified; cells: each LED an S x S square
  uint32_t Plays = 0; // 0: for ever
};

// A picture larger than this on a side is refused.
constexpr uint32_t cMaxPictureSide = 16384;

struct TPictureSize {
  uint32_t Width = 0, Height = 0;
};
TPictureSize PictureSize(TLedStyle Style, int Scale);

// A frame of the file: the shown frame it pictures and how long, in the
// format's unit (GIF: hundredths of a second; animated PNG: milliseconds).
struct TTimedFrame {
  size_t Frame = 0;
  int64_t Units = 0;
};

// GIF: ticks merged so that no frame lasts under 20 ms, each picture the frame
// shown when it begins, its end rounded to the hundredth with the rounding carried
// on; a picture equal to the one before lengthens it.
std::vector<TTimedFrame> GifTimes(const std::vector<TShownFrame> &Frames);

enum class TEncodeResult { Done, Stopped, OutOfMemory };

// The file's bytes in Out. Only the part of the picture that changed is stored
// for each frame after the first.
TEncodeResult EncodeAnimation(const std::vector<TShownFrame> &Frames, const TPictureOptions &O,
                              const TProgress &Progress, std::string &Out);
