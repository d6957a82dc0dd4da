#pragma once
// The event tap engine's public vocabulary: the HID monitor's button edge, the engine's time
// limits and gesture phases, and the records its owner and the benchmarks name. Kept apart from
// the units' state so that a change there does not reach the engine's owners.

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/config/MouseMapping.h"
#include "core/foundation/Uuid.h"

namespace corvane::eventtap {

// The HID monitor's button edge.
struct HIDButtonEvent {
  std::string deviceID;
  int button = 0;
  bool isDown = false;
  double timestamp = 0;
  std::optional<std::string> specialNameKey;
};

// How long a system button edge waits for the HID edge of its device (seconds).
inline constexpr double kAttributionWindow = 0.16;
inline constexpr double kLongPressDelay = 0.5;
// Synthetic gesture phases.
inline constexpr int64_t kPhaseBegan = 1, kPhaseChanged = 2, kPhaseEnded = 4, kPhaseCancelled = 8;

// The key of the fractional carry of rewritten wheel deltas.
struct WheelFractionKey {
  Uuid mappingID;
  std::string deviceID;
  auto operator<=>(const WheelFractionKey&) const = default;
  bool operator==(const WheelFractionKey&) const = default;
};

// What the button gesture machine makes of an edge or a drag.
struct ButtonGestureHandling {
  enum class Kind { execute, notHandled, passThrough, consume };
  Kind kind = Kind::notHandled;
  std::optional<MouseMapping> mapping;
  std::set<int64_t> activationButtons;
  std::string sourceDeviceID;
  static ButtonGestureHandling notHandled() { return {}; }
  static ButtonGestureHandling consume() { return {Kind::consume, std::nullopt, {}, {}}; }
  static ButtonGestureHandling passThrough() { return {Kind::passThrough, std::nullopt, {}, {}}; }
  static ButtonGestureHandling execute(MouseMapping m, std::set<int64_t> buttons, std::string device) {
    return {Kind::execute, std::move(m), std::move(buttons), std::move(device)};
  }
};

}  // namespace corvane::eventtap
