#pragma once
// A decoded bitmap handed across the platform boundary (application icons): 8-bit RGBA rows,
// top row first, straight (not premultiplied) alpha.

#include <cstdint>
#include <vector>

namespace corvane::platform {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  bool isValid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  }
  bool operator==(const Image&) const = default;
};

}  // namespace corvane::platform
