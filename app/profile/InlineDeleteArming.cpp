#include "app/profile/InlineDeleteArming.h"

#include <algorithm>
#include <cmath>

namespace corvane {

double InlineDeleteArming::clampedDoubleClickInterval(double interval) {
  if (!std::isfinite(interval) || interval < 0) return 0;
  return std::min(interval, kMaximumDoubleClickInterval);
}

InlineDeleteArming::Activation InlineDeleteArming::activate(double now, double doubleClickInterval, bool isEnabled,
                                                            bool isKeyRepeat) {
  if (!isEnabled || isKeyRepeat) return Activation::ignored;
  if (armedAt_ && now - *armedAt_ < kConfirmWindow) {
    if (now - *armedAt_ < clampedDoubleClickInterval(doubleClickInterval)) return Activation::ignored;
    disarm();
    return Activation::confirmed;
  }
  armedAt_ = now;
  return Activation::armed;
}

bool InlineDeleteArming::expire(double now) {
  if (!armedAt_ || now - *armedAt_ < kConfirmWindow) return false;
  disarm();
  return true;
}

void InlineDeleteArming::configure(const Uuid& identity, bool rowHovered, bool rowSelected, bool isEnabled) {
  const bool otherRow = !identity_ || *identity_ != identity;
  const bool leftRow = (rowHovered_ && !rowHovered) || (rowSelected_ && !rowSelected);
  if (otherRow || leftRow || !isEnabled) disarm();
  identity_ = identity;
  rowHovered_ = rowHovered;
  rowSelected_ = rowSelected;
}

}  // namespace corvane
