// A rectangle of a picture, in pixels from its top left corner.
#pragma once

#include <cstdint>

struct TPictureRect {
  uint32_t X = 0, Y = 0, Width = 0, Height = 0;
};
