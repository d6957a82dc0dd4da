#pragma once
// A finger resting on a simulated trackpad of 160 × 115 mm, at a normalised position.
#include <cstdint>

#include "platform/Multitouch.h"

namespace corvane::test_support {

inline platform::MultitouchContact touchingContact(int32_t id, float x, float y) {
  platform::MultitouchContact c;
  c.identifier = id;
  c.state = 4;  // touching
  c.x = x;
  c.y = y;
  c.size = 1;
  c.physicalX = x * 160;
  c.physicalY = y * 115;
  return c;
}

}  // namespace corvane::test_support
