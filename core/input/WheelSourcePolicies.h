#pragma once
// Which device a system wheel event belongs to, whose wheel settings apply, how the system's
// scroll-direction setting maps to the physical direction, and whether to rewrite the event.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ModifierSet.h"
#include "core/config/ScrollSpec.h"
#include "core/config/WheelInputDirection.h"

namespace corvane {

namespace WheelInputSourcePolicy {
bool isDiscreteWheel(bool isContinuous, int64_t scrollPhase, int64_t momentumPhase, int64_t tabletDeviceID,
                     int64_t verticalDelta, int64_t horizontalDelta);
bool matchesObservation(WheelInputDirection direction, WheelInputDirection observedDirection, double observationAge,
                        bool isContinuous);
std::optional<std::string> fallbackVerticalDeviceID(bool isContinuous, const std::vector<std::string>& connectedDeviceIDs);
// The same device as the element of `connectedDeviceIDs` that names it (null: none), for callers
// that copy it into storage of their own.
const std::string* fallbackVerticalDevice(bool isContinuous, const std::vector<std::string>& connectedDeviceIDs);
std::optional<std::string> fallbackHorizontalDeviceID(WheelInputDirection direction, bool isContinuous,
                                                      const std::vector<std::string>& horizontalDeviceIDs,
                                                      const std::optional<std::string>& preferredDeviceID,
                                                      const std::vector<std::string>& connectedDeviceIDs);
}  // namespace WheelInputSourcePolicy

namespace WheelPhysicalSettingsSourcePolicy {
std::string deviceID(WheelInputDirection direction, const std::string& eventDeviceID,
                     const std::optional<std::string>& observedHorizontalDeviceID);
}

namespace WheelPhysicalDirectionPolicy {
WheelInputDirection direction(WheelInputDirection quartzDirection, bool systemDirectionIsInverted);
}

namespace WheelScrollRemapPolicy {
bool shouldRewrite(WheelInputDirection inputDirection, ScrollDirection outputDirection, double gain,
                   ModifierSet modifiers, bool enforcesOutputDirection);
}

}  // namespace corvane
