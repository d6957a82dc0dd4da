#include "core/input/PointerPanSteps.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace pointer_pan_steps {

double signOf(double v) { return v >= 0 ? 1 : -1; }

int64_t takeWhole(double& residue, double bias) {
  double step = bias > 0 ? std::ceil(residue - 1e-9) : std::floor(residue + 1e-9);
  step = std::clamp(step, -1e9, 1e9);
  residue -= step;
  return static_cast<int64_t>(step);
}

}  // namespace pointer_pan_steps

std::pair<int64_t, int64_t> PointerPanSteps::take(const WheelScrollAnimationVector& delta, int64_t phase) {
  using namespace pointer_pan_steps;
  if (phase == 1) {
    residue = delta;
    bias.horizontal = 0;
    bias.vertical = signOf(delta.vertical);
  } else {
    residue.vertical += delta.vertical;
    residue.horizontal += delta.horizontal;
    if (bias.vertical == 0) bias.vertical = signOf(residue.vertical);
  }
  if (bias.horizontal == 0) bias.horizontal = signOf(residue.horizontal);
  const int64_t v = takeWhole(residue.vertical, bias.vertical);
  const int64_t h = takeWhole(residue.horizontal, bias.horizontal);
  return {v, h};
}

}  // namespace corvane
