#pragma once
// One raw HID input report as the HID device monitor delivers it.

#include <cstdint>
#include <vector>

#include "core/foundation/Json.h"
#include "core/foundation/Uuid.h"
#include "core/vocabulary/HIDEndpointID.h"
#include "core/vocabulary/LogicalDeviceID.h"

namespace corvane {

struct RawHIDObservation {
  Uuid id;
  LogicalDeviceID logicalDeviceID;
  HIDEndpointID endpointID;
  int64_t reportID = 0;
  std::vector<uint8_t> bytes;  // as delivered, never clamped or cut here
  double timestamp = 0;        // seconds of uptime

  bool operator==(const RawHIDObservation&) const = default;

  Json toJson() const;
  static RawHIDObservation fromJson(const JsonIn& in);
};

}  // namespace corvane
