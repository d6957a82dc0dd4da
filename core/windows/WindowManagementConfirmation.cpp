#include "core/windows/WindowManagementConfirmation.h"

namespace corvane {

std::optional<int64_t> WindowManagementConfirmation::releaseButton() const {
  if (auto* r = std::get_if<Release>(&value)) return r->button;
  return std::nullopt;
}

std::optional<WindowManagementConfirmation> WindowManagementConfirmation::resolve(const MouseTrigger& trigger,
                                                                                  bool activationIsHeld) {
  if (!activationIsHeld) return std::nullopt;
  return release(trigger.sourceButton);
}

}  // namespace corvane
