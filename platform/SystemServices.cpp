#include "platform/SystemServices.h"

namespace corvane::platform {

const std::set<uint16_t>& standardFunctionFlagKeyCodes() {
  static const std::set<uint16_t> codes = {
      122, 120, 99, 118, 96, 97, 98, 100, 101, 109,  // F1–F10
      103, 111, 105, 107, 113, 106, 64, 79, 80, 90,  // F11–F20
      114, 115, 116, 117, 119, 121,                  // Help, Home, Page Up, Forward Delete, End, Page Down
      123, 124, 125, 126,                            // left, right, down, up
  };
  return codes;
}

}  // namespace corvane::platform
