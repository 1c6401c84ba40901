#include "cli/png.h"

#include <new>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t cChunkBytes = size_t(1) << 20;

void PutBig(std::string &Out, uint32_t V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8)
    Out += char(uint8_t(V >> Shift));
}

// Length, type, data and the CRC of type and data.
void PutChunk(std::string &Out, const char *Type, std::string_view Data) {
  PutBig(Out, uint32_t(Data.size()));
  size_t At = Out.size();
  Out.append(Type, 4);
  Out += Data;
  PutBig(Out, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(Out.data() + At),
                             uInt(Out.size() - At))));
}

// Feeds In to the deflate stream, appending what comes out to Out; false on a zlib failure.
bool Deflate(z_stream &Z, const uint8_t *In, size_t Size, int Flush, std::string &Out) {
  Z.next_in = const_cast<Bytef *>(In);
  Z.avail_in = uInt(Size);
  uint8_t Chunk[65536];
  do {
    Z.next_out = Chunk;
    Z.avail_out = sizeof Chunk;
    int Rc = deflate(&Z, Flush);
    if (Rc == Z_STREAM_ERROR) return false;
    Out.append(reinterpret_cast<char *>(Chunk), sizeof Chunk - Z.avail_out);
  } while (Z.avail_out == 0 || Z.avail_in > 0);
  return true;
}

} // namespace

std::string EncodePng(uint32_t Width, uint32_t Height,
                      const std::function<void(uint32_t Y, uint8_t *Pixels)> &Row) try {
  std::string Header;
  PutBig(Header, Width);
  PutBig(Header, Height);
  Header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no interlace
  // One row in memory at a time: the whole picture only ever exists compressed.
  std::vector<uint8_t> Line(1 + size_t(Width) * 3); // filter type 0, then the pixels
  std::string Data;
  z_stream Z = {};
  if (deflateInit(&Z, Z_DEFAULT_COMPRESSION) != Z_OK) return {};
  bool Ok = true;
  for (uint32_t Y = 0; Ok && Y < Height; Y++) {
    Row(Y, Line.data() + 1);
    Ok = Deflate(Z, Line.data(), Line.size(), Z_NO_FLUSH, Data);
  }
  Ok = Ok && Deflate(Z, nullptr, 0, Z_FINISH, Data);
  deflateEnd(&Z);
  if (!Ok) return {};
  std::string Out = "\x89PNG\r\n\x1a\n";
  PutChunk(Out, "IHDR", Header);
  // Chunks stay far below PNG's 2^31 bytes, as readers expect.
  for (size_t At = 0; At < Data.size(); At += cChunkBytes)
    PutChunk(Out, "IDAT", std::string_view(Data).substr(At, cChunkBytes));
  PutChunk(Out, "IEND", "");
  return Out;
} catch (const std::bad_alloc &) {
  return {};
}
