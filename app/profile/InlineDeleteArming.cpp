#include "app/profile/InlineDeleteArming.h"

#include <cmath>

namespace corvane {

double InlineDeleteArming::usableDoubleClickInterval(double interval) {
  if (std::isnan(interval) || interval < 0) return 0;
  return interval < kConfirmWindow ? interval : kDoubleClickIntervalBeyondTheWindow;
}

InlineDeleteArming::Activation InlineDeleteArming::activate(double now, double doubleClickInterval, bool isEnabled,
                                                            bool isKeyRepeat) {
  if (!isEnabled || isKeyRepeat) return Activation::ignored;
  if (armedAt_ && now - *armedAt_ < kConfirmWindow) {
    if (now - *armedAt_ < usableDoubleClickInterval(doubleClickInterval)) return Activation::ignored;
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
