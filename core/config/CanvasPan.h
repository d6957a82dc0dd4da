#pragma once
// Bookkeeping of the two held-button actions that follow the pointer: canvas panning and
// motion scrolling (which buttons hold them, when a motion scroll latches, and how pointer
// travel becomes whole scroll pixels with the fractions carried).

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/config/ScrollSpec.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class CanvasPanStrategy { middleButtonDrag, spacePrimaryDrag };

template <>
struct EnumTraits<CanvasPanStrategy> {
  static constexpr std::string_view typeName = "CanvasPanStrategy";
  static constexpr std::array table{
      std::pair{CanvasPanStrategy::middleButtonDrag, std::string_view("middleButtonDrag")},
      std::pair{CanvasPanStrategy::spacePrimaryDrag, std::string_view("spacePrimaryDrag")},
  };
};

// The strategy for the frontmost application.
CanvasPanStrategy canvasPanStrategy(const std::optional<std::string>& bundleIdentifier);

enum class CanvasPanReleaseOutcome { stillHeld, ended };

struct CanvasPanActivation {
  std::set<int64_t> activationButtons;
  std::set<int64_t> heldButtons;

  static CanvasPanActivation make(const std::set<int64_t>& buttons) { return {buttons, buttons}; }
  CanvasPanReleaseOutcome release(int64_t button);

  bool operator==(const CanvasPanActivation&) const = default;
};

enum class MotionScrollReleaseOutcome { stillHeld, latched, ended };

struct MotionScrollActivation {
  static constexpr uint64_t latchMovementThreshold = 4;

  std::set<int64_t> activationButtons;
  std::set<int64_t> heldButtons;
  bool movedWhileHeld = false;
  uint64_t accumulatedPointerDistance = 0;

  static MotionScrollActivation make(const std::set<int64_t>& buttons, bool startsLatched);

  bool isLatched() const { return heldButtons.empty() && !movedWhileHeld; }
  bool shouldScroll() const { return movedWhileHeld || heldButtons.empty(); }
  bool shouldToggleOff(int64_t button) const { return isLatched() && activationButtons.contains(button); }
  void recordMotion(int64_t pointerDeltaX, int64_t pointerDeltaY);
  MotionScrollReleaseOutcome release(int64_t button);

  bool operator==(const MotionScrollActivation&) const = default;
};

struct ScrollMotionVector {
  double vertical = 0;
  double horizontal = 0;
  bool isZero() const { return vertical == 0 && horizontal == 0; }
  bool operator==(const ScrollMotionVector&) const = default;
};

struct ScrollMotionDelta {
  int64_t vertical = 0;
  int64_t horizontal = 0;
  bool isZero() const { return vertical == 0 && horizontal == 0; }
  bool operator==(const ScrollMotionDelta&) const = default;
};

// The scroll a pointer motion makes under a motion-scroll spec (direction auto); zero otherwise.
ScrollMotionVector motionVector(const ScrollSpec& spec, int64_t pointerDeltaX, int64_t pointerDeltaY);
// The same rounded half away from zero, saturating at the ends of the integer range.
ScrollMotionDelta motionDelta(const ScrollSpec& spec, int64_t pointerDeltaX, int64_t pointerDeltaY);

struct MotionScrollPixelAccumulator {
  double verticalRemainder = 0;
  double horizontalRemainder = 0;

  ScrollMotionDelta consume(const ScrollMotionVector& vector);

  bool operator==(const MotionScrollPixelAccumulator&) const = default;
};

}  // namespace corvane
