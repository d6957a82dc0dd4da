#include "core/config/SystemVolumeAdjustment.h"

#include <algorithm>
#include <cmath>

namespace corvane {

std::optional<float> SystemVolumeAdjustment::targetVolume(float current, Direction direction, float step) {
  if (!std::isfinite(current) || current < 0.0f || current > 1.0f) return std::nullopt;
  if (!std::isfinite(step) || !(step > 0.0f)) return std::nullopt;
  const float target = direction == Direction::increase ? std::min(current + step, 1.0f) : std::max(current - step, 0.0f);
  if (target == current) return std::nullopt;
  return target;
}

}  // namespace corvane
