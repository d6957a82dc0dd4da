#include "core/input/WheelSourcePolicies.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {
bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

bool WheelInputSourcePolicy::isDiscreteWheel(bool isContinuous, int64_t scrollPhase, int64_t momentumPhase,
                                             int64_t tabletDeviceID, int64_t verticalDelta, int64_t horizontalDelta) {
  return !isContinuous && scrollPhase == 0 && momentumPhase == 0 && tabletDeviceID == 0 &&
         (verticalDelta == 0 || horizontalDelta == 0);
}

bool WheelInputSourcePolicy::matchesObservation(WheelInputDirection direction, WheelInputDirection observedDirection,
                                                double observationAge, bool isContinuous) {
  if (isContinuous) return false;
  return observationAge >= 0 && observationAge <= 0.16 && wheel_direction::isVertical(direction) == wheel_direction::isVertical(observedDirection);
}

std::optional<std::string> WheelInputSourcePolicy::fallbackVerticalDeviceID(
    bool isContinuous, const std::vector<std::string>& connectedDeviceIDs) {
  if (const std::string* device = fallbackVerticalDevice(isContinuous, connectedDeviceIDs)) return *device;
  return std::nullopt;
}

const std::string* WheelInputSourcePolicy::fallbackVerticalDevice(bool isContinuous,
                                                                  const std::vector<std::string>& connectedDeviceIDs) {
  if (isContinuous || connectedDeviceIDs.size() != 1) return nullptr;
  return &connectedDeviceIDs.front();
}

std::optional<std::string> WheelInputSourcePolicy::fallbackHorizontalDeviceID(
    WheelInputDirection direction, bool isContinuous, const std::vector<std::string>& horizontalDeviceIDs,
    const std::optional<std::string>& preferredDeviceID, const std::vector<std::string>& connectedDeviceIDs) {
  if (wheel_direction::isVertical(direction) || isContinuous) return std::nullopt;
  if (preferredDeviceID && contains(connectedDeviceIDs, *preferredDeviceID) &&
      !contains(horizontalDeviceIDs, *preferredDeviceID)) {
    return preferredDeviceID;
  }
  if (horizontalDeviceIDs.size() == 1) return horizontalDeviceIDs.front();
  if (horizontalDeviceIDs.empty() && connectedDeviceIDs.size() == 1) return connectedDeviceIDs.front();
  return std::nullopt;
}

std::string WheelPhysicalSettingsSourcePolicy::deviceID(WheelInputDirection direction, const std::string& eventDeviceID,
                                                        const std::optional<std::string>& observedHorizontalDeviceID) {
  if (wheel_direction::isVertical(direction)) return eventDeviceID;
  return observedHorizontalDeviceID.value_or(eventDeviceID);
}

WheelInputDirection WheelPhysicalDirectionPolicy::direction(WheelInputDirection quartzDirection,
                                                            bool systemDirectionIsInverted) {
  if (!systemDirectionIsInverted) return quartzDirection;
  switch (quartzDirection) {
    case WheelInputDirection::verticalUp: return WheelInputDirection::verticalDown;
    case WheelInputDirection::verticalDown: return WheelInputDirection::verticalUp;
    case WheelInputDirection::horizontalLeft:
    case WheelInputDirection::horizontalRight: return quartzDirection;
  }
  return quartzDirection;
}

bool WheelScrollRemapPolicy::shouldRewrite(WheelInputDirection inputDirection, ScrollDirection outputDirection,
                                           double gain, ModifierSet modifiers, bool enforcesOutputDirection) {
  if (outputDirection == ScrollDirection::autoDirection) return false;
  if (enforcesOutputDirection) return true;
  if (outputDirection != defaultScrollDirection(inputDirection)) return true;
  if (std::abs(gain - 1) >= 0.001) return true;
  return !modifiers.isEmpty();
}

}  // namespace corvane
