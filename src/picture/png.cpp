/*
 * Builds a PNG from rows requested one by one from a callback. EncodePng has DeflateRows compress
 * them into a single zlib stream, then cuts that into chunks between the header and the end chunk.
 * An empty string means failure throughout, which works because a finished zlib stream is never
 * empty.
 */
#include "picture/png.h"

#include <new>
#include <vector>
#include <zlib.h>

const std::string_view cPngSignature("\x89PNG\r\n\x1a\n", 8);

namespace {

constexpr size_t cChunkBytes = size_t(1) << 20;

// Feeds In to the deflate stream, appending what comes out to Out; false on a zlib failure.
bool Deflate(z_stream &Z, const uint8_t *In, size_t Size, int Flush, std::string &Out) {
  Z.next_in = const_cast<Bytef *>(In);
  Z.avail_in = uInt(Size);
  uint8_t Chunk[65536];
  // A completely filled Chunk may mean that zlib holds more output, so the loop runs until a call
  // leaves room. If that extra call finds nothing to do, zlib reports a buffer error, which is
  // harmless here.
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

void PutBig(std::string &Out, uint32_t V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8)
    Out += char(uint8_t(V >> Shift));
}

void PutChunk(std::string &Out, const char *Type, std::string_view Data) {
  PutBig(Out, uint32_t(Data.size()));
  // The checksum covers the type and the data but not the length, so its start is noted after the
  // length.
  size_t At = Out.size();
  Out.append(Type, 4);
  Out += Data;
  PutBig(Out, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(Out.data() + At),
                             uInt(Out.size() - At))));
}

std::string PngHeader(uint32_t Width, uint32_t Height) {
  std::string Header;
  PutBig(Header, Width);
  PutBig(Header, Height);
  Header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no interlace
  return Header;
}

std::string DeflateRows(uint32_t Width, uint32_t Height, const TRowFill &Row, int Level) try {
  // One row in memory at a time: the whole picture only ever exists compressed.
  std::vector<uint8_t> Line(1 + size_t(Width) * 3); // filter type 0, then the pixels
  std::string Data;
  z_stream Z = {};
  if (deflateInit(&Z, Level) != Z_OK) return {};
  bool Ok = true;
  for (uint32_t Y = 0; Ok && Y < Height; Y++) {
    // Row writes behind the filter byte, which stays 0 from row to row.
    Row(Y, Line.data() + 1);
    Ok = Deflate(Z, Line.data(), Line.size(), Z_NO_FLUSH, Data);
  }
  // Finishing writes out what zlib still holds and closes the stream.
  Ok = Ok && Deflate(Z, nullptr, 0, Z_FINISH, Data);
  deflateEnd(&Z);
  if (!Ok) return {};
  return Data;
} catch (const std::bad_alloc &) {
  return {};
}

void PutDataChunks(std::string &Out, const char *Type, std::string_view Data) {
  // The last part is whatever remains: 2.5 MiB gives chunks of 1, 1 and 0.5 MiB.
  for (size_t At = 0; At < Data.size(); At += cChunkBytes)
    PutChunk(Out, Type, Data.substr(At, cChunkBytes));
}

std::string EncodePng(uint32_t Width, uint32_t Height, const TRowFill &Row) try {
  std::string Data = DeflateRows(Width, Height, Row, Z_DEFAULT_COMPRESSION);
  if (Data.empty()) return {};
  std::string Out(cPngSignature);
  PutChunk(Out, "IHDR", PngHeader(Width, Height));
  PutDataChunks(Out, "IDAT", Data);
  PutChunk(Out, "IEND", "");
  return Out;
} catch (const std::bad_alloc &) {
  return {};
}
