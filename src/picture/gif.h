// GIF: an animation of frames drawn from colour tables of at most 256 colours,
// each frame a region of the canvas, LZW-compressed.
#pragma once

#include "picture/rect.h"

#include <cstdint>
#include <string>
#include <vector>

// What the canvas does after a frame's time: keep it, or go back to what it showed before it.
enum class TGifDisposal : uint8_t { Keep = 1, Restore = 3 };

// Colours as $00BBGGRR, red in the low byte.
using TPalette = std::vector<uint32_t>;

class TGifWriter {
public:
  // Global, when not empty, is the colour table of every frame without one of
  // its own. Plays: how often a viewer plays it, 0 for ever.
  TGifWriter(uint16_t Width, uint16_t Height, const TPalette &Global, uint32_t Plays);

  // Pixels: Region's colour indices, row by row, into Local or, when Local is
  // empty, the global table. Index Transparent (-1: none) leaves the canvas as
  // it was. The frame stays on the canvas and lasts Cs hundredths of a second.
  // The bytes of such a frame, to be added with Add.
  std::string Frame(TPictureRect Region, uint16_t Cs, const std::vector<uint8_t> &Pixels,
                    const TPalette &Local, int Transparent) const;
  void Add(const std::string &Frame) { Out += Frame; }
  // Frames are made to be kept.
  static void SetDisposal(std::string &Frame, TGifDisposal D);
  // The whole file; the writer is spent.
  std::string Finish();

  static constexpr uint32_t cMaxFrameCs = 65535;

private:
  std::string Out;
  int GlobalBits = 0;
};

// The LZW code stream of Pixels, every index below 2^MinCodeSize, in sub-blocks,
// ending with the block terminator.
void PutLzw(std::string &Out, const std::vector<uint8_t> &Pixels, int MinCodeSize);
