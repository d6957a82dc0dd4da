#pragma once
// Describes the control of a standard HID usage and names controls for the user.

#include <cstdint>
#include <optional>
#include <string>

#include "core/vocabulary/HIDEndpointID.h"
#include "core/vocabulary/LogicalDeviceID.h"
#include "core/vocabulary/PhysicalControl.h"

namespace corvane {

struct PhysicalControlFactory {
  // The wheel (page 1 usage 0x38), AC Pan (page 12 usage 0x238) and buttons (page 9, usage 1 and
  // above); none for every other usage.
  static std::optional<PhysicalControl> standardHIDControl(const LogicalDeviceID& device,
                                                           const std::optional<HIDEndpointID>& endpoint,
                                                           int64_t usagePage, int64_t usage,
                                                           std::optional<int64_t> reportID);
  static std::string displayName(const PhysicalControl& control);
};

}  // namespace corvane
