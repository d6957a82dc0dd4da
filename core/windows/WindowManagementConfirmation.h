#pragma once
// How a window panel session is confirmed: by releasing a mouse button or by lifting the fingers.

#include <cstdint>
#include <optional>
#include <variant>

#include "core/config/MouseTrigger.h"

namespace corvane {

struct WindowManagementConfirmation {
  struct Release {
    int64_t button;
    bool operator==(const Release&) const = default;
  };
  struct TouchRelease {
    bool operator==(const TouchRelease&) const = default;
  };
  std::variant<Release, TouchRelease> value;

  static WindowManagementConfirmation release(int64_t button) { return {Release{button}}; }
  static WindowManagementConfirmation touchRelease() { return {TouchRelease{}}; }

  std::optional<int64_t> releaseButton() const;
  // Releasing the trigger's source button, while the activating press is still held.
  static std::optional<WindowManagementConfirmation> resolve(const MouseTrigger& trigger, bool activationIsHeld);

  bool operator==(const WindowManagementConfirmation&) const = default;
};

}  // namespace corvane
