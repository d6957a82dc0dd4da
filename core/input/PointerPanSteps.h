#pragma once
// The whole pixels of a pointer pan. Each animation frame adds its (fractional) delta to the
// residue and posts whole pixels only, rounded away from zero in the direction the pan started
// in; the remainder (which may change sign) carries into the next frame. A tolerance of 1e-9
// keeps values that are whole up to floating-point noise from producing an extra pixel.

#include <cstdint>
#include <utility>

#include "core/input/WheelScrollInterpolator.h"

namespace corvane {

struct PointerPanSteps {
  WheelScrollAnimationVector residue;
  WheelScrollAnimationVector bias;

  // The (vertical, horizontal) pixels of one frame; phase 1 (began) starts a new pan.
  std::pair<int64_t, int64_t> take(const WheelScrollAnimationVector& delta, int64_t phase);
};

}  // namespace corvane
