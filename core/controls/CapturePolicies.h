#pragma once
// Small pure rules for how much input the HID device monitor must observe and how a failed
// receiver session is retried. No state, no locks; any thread may call them.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/vocabulary/RegisteredPhysicalControl.h"

namespace corvane {

// What the extended-control mappings need observed.
struct ExtendedInputCaptureRequirements {
  bool standardHIDValues = false;  // some control was registered from a standard HID usage
  bool rawHIDReports = false;      // some control carries a raw report signature

  ExtendedInputCaptureRequirements() = default;
  ExtendedInputCaptureRequirements(bool standardHIDValues, bool rawHIDReports)
      : standardHIDValues(standardHIDValues), rawHIDReports(rawHIDReports) {}

  // Over extended-control mappings (anything with a `control` that is a RegisteredPhysicalControl);
  // enabled and disabled mappings count alike.
  template <class Mapping>
    requires requires(const Mapping& m) {
      { m.control } -> std::convertible_to<const RegisteredPhysicalControl&>;
    }
  explicit ExtendedInputCaptureRequirements(const std::vector<Mapping>& mappings) {
    for (const Mapping& mapping : mappings) include(mapping.control);
  }

  bool operator==(const ExtendedInputCaptureRequirements&) const = default;

 private:
  void include(const RegisteredPhysicalControl& control);
};

namespace RawInputCapturePolicy {
bool requiresRawReports(bool diagnosticCaptureEnabled, bool extendedInputCaptureEnabled,
                        bool rawHIDLearningCaptureEnabled);
}

namespace WheelSourceObservationPolicy {
bool requiresStandardWheelValues(bool runtimeEnabled, int64_t connectedDeviceCount);
}

namespace ReceiverSessionRecoveryPolicy {
inline constexpr std::array<double, 3> retryDelays{0.2, 0.75, 1.8};
// The wait before retry number n (1-based); absent once the retries are used up.
std::optional<double> retryDelay(int64_t afterFailureCount);
}  // namespace ReceiverSessionRecoveryPolicy

}  // namespace corvane
