// PNG pictures encoded in memory, so that their size is known before a file is touched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Fills row Y of a picture: Width RGB pixels, 8 bits each.
using TRowFill = std::function<void(uint32_t Y, uint8_t *Pixels)>;

// Rows of Width RGB pixels; Row(Y, Pixels) fills row Y. Empty when the encoder runs out of memory.
std::string EncodePng(uint32_t Width, uint32_t Height, const TRowFill &Row);

// The pieces an animated PNG shares with a still one.
extern const std::string_view cPngSignature;
void PutBig(std::string &Out, uint32_t V);
// Length, type, data and the CRC of type and data.
void PutChunk(std::string &Out, const char *Type, std::string_view Data);
// The IHDR data of an 8-bit RGB picture.
std::string PngHeader(uint32_t Width, uint32_t Height);
// The zlib stream of Height filtered rows at a zlib Level; empty on failure.
std::string DeflateRows(uint32_t Width, uint32_t Height, const TRowFill &Row, int Level);
// Appends Data as chunks of Type of at most 1 MiB each, as readers expect.
void PutDataChunks(std::string &Out, const char *Type, std::string_view Data);
