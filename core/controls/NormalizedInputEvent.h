#pragma once
// One input from any source, in the shared vocabulary of controls and devices.

#include <cstdint>
#include <optional>

#include "core/foundation/Json.h"
#include "core/foundation/Uuid.h"
#include "core/vocabulary/LogicalDeviceID.h"
#include "core/vocabulary/PhysicalControl.h"

namespace corvane {

struct NormalizedInputEvent {
  Uuid id;
  std::optional<LogicalDeviceID> deviceID;
  InputDeviceAttribution deviceAttribution = InputDeviceAttribution::unattributed;
  PhysicalControl control;
  NormalizedInputPhase phase = NormalizedInputPhase::down;
  std::optional<int64_t> value;
  double timestamp = 0;  // seconds of uptime
  std::optional<Uuid> possibleDuplicateOf;

  bool operator==(const NormalizedInputEvent&) const = default;

  Json toJson() const;
  static NormalizedInputEvent fromJson(const JsonIn& in);
};

}  // namespace corvane
