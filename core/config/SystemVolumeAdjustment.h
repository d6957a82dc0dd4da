#pragma once
// The output-volume step of the volume keys: sixteenths of the scale, clamped to 0...1.

#include <optional>
#include <string_view>

#include "core/foundation/Json.h"

namespace corvane {

struct SystemVolumeAdjustment {
  enum class Direction { increase, decrease };

  static constexpr float defaultStep = 0.0625f;

  // The next volume, or none when the inputs are unusable or nothing would change.
  static std::optional<float> targetVolume(float current, Direction direction, float step = defaultStep);

  SystemVolumeAdjustment() = delete;
};

template <>
struct EnumTraits<SystemVolumeAdjustment::Direction> {
  static constexpr std::string_view typeName = "Direction";
  static constexpr std::array table{std::pair{SystemVolumeAdjustment::Direction::increase, std::string_view("increase")},
                                    std::pair{SystemVolumeAdjustment::Direction::decrease, std::string_view("decrease")}};
};

}  // namespace corvane
