#include "picture/apng.h"

#include <numeric>
#include <zlib.h>

TApngWriter::TApngWriter(uint32_t Width, uint32_t Height, uint32_t Plays)
    : Width(Width), Height(Height), Plays(Plays) {}

bool TApngWriter::AddFrame(TPictureRect Region, uint32_t Ms, const TRowFill &Row) {
  std::string Data = DeflateRows(Region.Width, Region.Height, Row, Z_BEST_COMPRESSION);
  if (Data.empty()) return false;
  // The delay as a fraction of a second in lowest terms: 100 ms is 1/10.
  uint32_t Gcd = std::gcd(Ms, 1000u);
  std::string Control;
  PutBig(Control, Sequence++);
  PutBig(Control, Region.Width);
  PutBig(Control, Region.Height);
  PutBig(Control, Region.X);
  PutBig(Control, Region.Y);
  uint32_t Num = Ms / Gcd, Den = 1000 / Gcd;
  Control += char(Num >> 8);
  Control += char(Num);
  Control += char(Den >> 8);
  Control += char(Den);
  Control += '\0'; // dispose: none, the canvas keeps the frame
  Control += '\0'; // blend: source, the region's pixels replace the canvas's
  PutChunk(Body, "fcTL", Control);
  if (Frames++ == 0) {
    PutDataChunks(Body, "IDAT", Data);
    return true;
  }
  // Each fdAT carries a sequence number of its own before its share of the stream.
  constexpr size_t cPart = size_t(1) << 20;
  for (size_t At = 0; At < Data.size(); At += cPart) {
    std::string Part;
    PutBig(Part, Sequence++);
    Part += std::string_view(Data).substr(At, cPart);
    PutChunk(Body, "fdAT", Part);
  }
  return true;
}

std::string TApngWriter::Finish() {
  std::string Out(cPngSignature);
  PutChunk(Out, "IHDR", PngHeader(Width, Height));
  std::string Control;
  PutBig(Control, Frames);
  PutBig(Control, Plays);
  PutChunk(Out, "acTL", Control);
  Out += Body;
  Body.clear();
  PutChunk(Out, "IEND", "");
  return Out;
}
