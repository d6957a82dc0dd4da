#include "core/input/CursorSettings.h"

#include <algorithm>
#include <cmath>

namespace corvane {

double CursorSettings::clampedSensitivity() const {
  if (!std::isfinite(displayedSensitivity)) return defaultDisplayedSensitivity;
  if (displayedSensitivity <= minimumDisplayedSensitivity) return minimumDisplayedSensitivity;
  return std::min(maximumDisplayedSensitivity, displayedSensitivity);
}

double CursorSettings::clampedAcceleration() const {
  if (!std::isfinite(displayedAcceleration)) return defaultDisplayedAcceleration;
  if (displayedAcceleration <= 0) return 0;
  return std::min(maximumDisplayedAcceleration, displayedAcceleration);
}

double CursorSettings::sensitivityGain() const {
  double s = clampedSensitivity();
  if (s <= 1600) return std::exp(((s - 5) / 1595 - 1) * std::log(10.0));
  return std::exp((s - 1600) / 390 * std::log(2.0));
}

double CursorSettings::accelerationStrength() const {
  return mode == CursorMode::custom ? clampedAcceleration() : 0;
}

double CursorSettings::nativePointerResolution() const { return 2000 - clampedSensitivity(); }

double CursorSettings::nativePointerAcceleration() const { return clampedAcceleration(); }

CursorSettings CursorSettings::sanitized() const { return {mode, clampedSensitivity(), clampedAcceleration()}; }

double CursorSettings::estimatedSpeedRiskScore() const {
  double factor = 1;
  if (std::isfinite(displayedAcceleration) && displayedAcceleration > 0) {
    factor = displayedAcceleration > 5 ? 5 / 0.6875 : std::max(1.0, displayedAcceleration / 0.6875);
  }
  return (400 / (2000 - clampedSensitivity())) * factor;
}

bool CursorSettings::requiresHighSpeedConfirmation() const {
  double s = clampedSensitivity();
  double a = clampedAcceleration();
  return s >= unconditionalHighSpeedSensitivity || (s >= 1900 && a >= 3) || (s >= 1850 && a >= 4.5);
}

CursorSettings CursorSettings::fromJson(const JsonIn& in) {
  return {in.required<CursorMode>("mode"), in.required<double>("displayedSensitivity"),
          in.required<double>("displayedAcceleration")};
}

Json CursorSettings::toJson() const {
  Json j = Json::object();
  j["mode"] = corvane::toJson(mode);
  j["displayedSensitivity"] = corvane::toJson(displayedSensitivity);
  j["displayedAcceleration"] = corvane::toJson(displayedAcceleration);
  return j;
}

CursorModifierState CursorModifierState::fromEventFlags(uint64_t flags) {
  CursorModifierState s;
  if (flags & 0x100000) s.insert(command);
  if (flags & 0x20000) s.insert(shift);
  if (flags & 0x80000) s.insert(option);
  if (flags & 0x40000) s.insert(control);
  return s;
}

bool CursorSpeedBypassPolicy::isActive(CursorModifierState state) { return state.contains(CursorModifierState::command); }

}  // namespace corvane
