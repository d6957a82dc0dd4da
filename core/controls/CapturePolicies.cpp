#include "core/controls/CapturePolicies.h"

namespace corvane {

void ExtendedInputCaptureRequirements::include(const RegisteredPhysicalControl& control) {
  if (control.source == PhysicalControlRegistrationSource::standardHID) standardHIDValues = true;
  // The signature decides, not the registration source.
  if (control.rawSignature) rawHIDReports = true;
}

bool RawInputCapturePolicy::requiresRawReports(bool diagnosticCaptureEnabled, bool extendedInputCaptureEnabled,
                                               bool rawHIDLearningCaptureEnabled) {
  return diagnosticCaptureEnabled || extendedInputCaptureEnabled || rawHIDLearningCaptureEnabled;
}

bool WheelSourceObservationPolicy::requiresStandardWheelValues(bool runtimeEnabled, int64_t connectedDeviceCount) {
  return runtimeEnabled && connectedDeviceCount >= 2;
}

std::optional<double> ReceiverSessionRecoveryPolicy::retryDelay(int64_t afterFailureCount) {
  if (afterFailureCount < 1 || afterFailureCount > static_cast<int64_t>(retryDelays.size())) return std::nullopt;
  return retryDelays[static_cast<size_t>(afterFailureCount - 1)];
}

}  // namespace corvane
