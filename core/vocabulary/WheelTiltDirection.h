#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/foundation/Json.h"

namespace corvane {

enum class WheelTiltDirection { left, right };

template <>
struct EnumTraits<WheelTiltDirection> {
  static constexpr std::string_view typeName = "WheelTiltDirection";
  static constexpr std::array table{std::pair{WheelTiltDirection::left, std::string_view("left")},
                                    std::pair{WheelTiltDirection::right, std::string_view("right")}};
};

}  // namespace corvane
