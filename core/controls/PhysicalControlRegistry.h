#pragma once
// The one shared record of the extra controls known per device (standard HID buttons and wheels,
// learned raw-report controls, verified wheel tilt). It turns raw input reports into down and up
// events for the raw-report controls and remembers each one's press state.
//
// Any thread may call it: one lock guards the tables for the whole of each operation, and no
// outside code runs while it is held.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/controls/NormalizedInputEvent.h"
#include "core/controls/RawHIDObservation.h"
#include "core/vocabulary/HIDEndpointID.h"
#include "core/vocabulary/LogicalDeviceID.h"
#include "core/vocabulary/RawControlSignature.h"
#include "core/vocabulary/RegisteredPhysicalControl.h"
#include "core/vocabulary/WheelTiltDirection.h"

namespace corvane {

class PhysicalControlRegistry final {
 public:
  PhysicalControlRegistry() = default;
  PhysicalControlRegistry(const PhysicalControlRegistry&) = delete;
  PhysicalControlRegistry& operator=(const PhysicalControlRegistry&) = delete;

  // Merges stored controls in; the last entry for one address or one signature wins.
  // Press states are kept.
  void restore(const std::vector<RegisteredPhysicalControl>& controls);
  // Registers the control of a standard usage once; a known address returns its entry unchanged.
  std::optional<RegisteredPhysicalControl> registerStandardHID(const LogicalDeviceID& device,
                                                               const std::optional<HIDEndpointID>& endpoint,
                                                               int64_t usagePage, int64_t usage,
                                                               std::optional<int64_t> reportID);
  RegisteredPhysicalControl registerVerifiedRaw(const VerifiedRawControl& verified);
  // Takes over the signature from any control of another kind or direction that holds it.
  RegisteredPhysicalControl registerVerifiedWheelTilt(const LogicalDeviceID& device, WheelTiltDirection direction,
                                                      const RawControlSignature& signature,
                                                      const std::string& displayName);
  std::optional<RegisteredPhysicalControl> rename(const PhysicalControlAddress& address, const std::string& name);
  // Sorted by identity text; every device's when none is given.
  std::vector<RegisteredPhysicalControl> controls(const std::optional<LogicalDeviceID>& device) const;
  std::optional<RegisteredPhysicalControl> control(const PhysicalControlAddress& address) const;

  // Down and up events of the raw-report controls whose state the report changes.
  std::vector<NormalizedInputEvent> normalizedEvents(const RawHIDObservation& observation);
  // The event when the report produced exactly one.
  std::optional<NormalizedInputEvent> normalizedEvent(const RawHIDObservation& observation);

 private:
  mutable std::mutex lock;
  std::map<PhysicalControlAddress, RegisteredPhysicalControl> controls_;
  std::map<RawControlSignature, PhysicalControlAddress> rawAddresses;
  std::map<PhysicalControlAddress, bool> rawPressedStates;  // true = pressed
};

}  // namespace corvane
