// A PNG picture encoded in memory, so that its size is known before a file is touched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Rows of Width RGB pixels, 8 bits each; Row(Y, Pixels) fills row Y. Empty when the
// encoder runs out of memory.
std::string EncodePng(uint32_t Width, uint32_t Height,
                      const std::function<void(uint32_t Y, uint8_t *Pixels)> &Row);
