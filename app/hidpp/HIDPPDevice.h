#pragma once
// One HID++ 2.0 device as both sessions drive it: a mouse on its own interface, or the device
// paired to one slot of a receiver. It keeps what a session learns about the device (feature
// indexes, the diverted controls and the ones held down, the thumb wheel's direction and
// reporting lease, the SmartShift form, the battery binding) and runs each feature's exchanges
// over the session's transport, addressed to the device. The failure policy of every feature
// lives here once; the sessions differ only in the address, in when they call these, and in how
// they tell their owner.
//
// Threads: the exchanges run on the session's queue; `notification` runs on the main thread
// with the input reports. What the input path reads is guarded by `lock_`.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/hidpp/HIDPPFeatureExchange.h"
#include "app/hidpp/HIDPPTransport.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/devices/HardwareDPI.h"
#include "core/devices/LogitechHIDPP.h"
#include "core/devices/LogitechHIDPPFeatures.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"
#include "core/diagnostics/HIDLifecycleDiagnostic.h"
#include "platform/Log.h"

namespace corvane {

// A control the session diverted: its row of the device's control table, and the button the
// rest of the program knows it as.
struct HIDPPDivertedControl {
  uint16_t controlID = 0;
  uint16_t taskID = 0;
  uint16_t flags = 0;
  int pseudoButton = 0;
  std::string nameKey;
  bool operator==(const HIDPPDivertedControl&) const = default;
};

// When a failed read is tried again: the same for a direct device and a receiver's slot.
namespace HIDPPRetryPolicy {
// The wheel and DPI statuses: three attempts, 0.25 s and 1.5 s apart; none after the third.
std::optional<double> statusRetryDelay(int failedAttempt);
// The battery: three attempts, 2 s and 8 s apart; none after the third.
std::optional<double> batteryRetryDelay(int failedAttempt);

// After attempt `attempt` of a status probe read `status`: a final status (ready, unsupported,
// or the failure of the last attempt) goes to `publish`; otherwise `retry` gets the delay of the
// next attempt, and a write the platform refused at the first is met by reopening the interface.
template <class Status, class Publish, class Retry>
void afterStatusProbe(const Status& status, int attempt, HIDPPTransport& transport, Publish publish, Retry retry) {
  const auto delay = statusRetryDelay(attempt);
  if (status.state() || status.template is<typename Status::Unsupported>() || !delay) return publish(status);
  if (attempt == 0 && status.template is<typename Status::TransportRejected>()) transport.reopen();
  retry(*delay);
}
}  // namespace HIDPPRetryPolicy

class HIDPPDevice final : public HIDPPFeatureChannel {
 public:
  // Runs `work` on `device`, on the session's queue after `delay` seconds, while the session runs
  // and `device` is still its device; otherwise never.
  using Later = std::function<void(HIDPPDevice& device, double delay, std::function<void(HIDPPDevice&)> work)>;
  // `cancelled` says when the session stops: an exchange of many requests ends early then.
  // `later`: how the device tries a request again after a time-out.
  HIDPPDevice(HIDPPTransport& transport, platform::Logger logger, LogitechHIDPPAddress address,
              std::function<bool()> cancelled, Later later);
  HIDPPDevice(const HIDPPDevice&) = delete;
  HIDPPDevice& operator=(const HIDPPDevice&) = delete;

  const LogitechHIDPPAddress& address() const { return address_; }

  // The device's feature requests (queue only).
  HIDPPReply call(uint8_t featureIndex, const LogitechHIDPPCall& call) override;
  bool cancelled() const override { return cancelled_(); }
  // A receiver's slot, or a device on its own interface: told by the address.
  HIDPPSessionKind sessionKind() const override { return kind_; }

  // ----- notifications (main thread) -----

  struct ControlEdge {
    HIDPPDivertedControl control;
    uint8_t featureIndex = 0;
    bool pressed = false;
    bool operator==(const ControlEdge&) const = default;
  };
  struct ThumbWheelRotation {
    uint8_t featureIndex = 0;
    int16_t rotation = 0;
    WheelInputDirection direction = WheelInputDirection::horizontalLeft;
  };
  struct BatteryNotification {
    LogitechBatteryFeature feature;
    std::vector<uint8_t> payload;
    DeviceBatteryState state;
  };
  // What one input report from the device means. At most one of the feature notifications is
  // set: a notification of the diverted controls (its edges, possibly none), a thumb-wheel
  // rotation, or a battery reading; `reconfigurationRequested` may come with any.
  struct Notification {
    bool reconfigurationRequested = false;
    std::optional<std::vector<ControlEdge>> controls;
    std::optional<ThumbWheelRotation> thumbWheel;
    // Native thumb-wheel reporting is required but diverted rotation came: the session
    // re-asserts it (at most once a second), see reassertThumbWheelReporting.
    bool thumbWheelReportingLost = false;
    std::optional<BatteryNotification> battery;
  };
  // `now`: uptime in seconds, for the re-assertion throttle.
  Notification notification(std::span<const uint8_t> report, double now);

  // ----- wireless device status (0x1D4B), whose notifications ask for a reconfiguration -----
  void discoverWirelessStatus();

  // ----- reprogrammable controls (0x1B04) -----

  // Begins a configuration of the controls: false when one is under way or, without `reset`,
  // when the controls are configured already. With `reset` the held controls are released
  // (their edges returned) and the diverted set forgotten. `expectedButtons`: the pseudo buttons
  // the owner expects the device to offer.
  bool beginControlsConfiguration(bool reset, const std::set<int>& expectedButtons, std::vector<ControlEdge>& released);
  struct ControlsAttempt {
    int attempt = 0;
    bool discoverySucceeded = false;
    bool retryAllowed = true;
    // The session stopped during the attempt: nothing is reported for it.
    bool cancelled = false;
    // The feature lookup failed this way.
    std::optional<HIDPPReply::Kind> lookupFailure;
    // The table was read and these controls installed as the diverted ones (sorted by id).
    std::optional<uint8_t> featureIndex;
    std::vector<HIDPPDivertedControl> active;
    // Held controls that are no longer diverted.
    std::vector<ControlEdge> released;
    // The pseudo buttons of the controls the table offers for diverting.
    std::set<int> candidateButtons;
  };
  // One attempt: finds the feature, reads the table, diverts the gesture and SmartShift controls
  // (their reporting from before the first diversion is kept for restoreControlReporting) and
  // installs the ones that verify as diverted. Behind a receiver a table that could not be read
  // whole does not count as a success, and a device without the feature is done, without
  // retries; a direct device skips the rows it cannot read, and one without the feature is tried
  // again while the owner expects buttons of it.
  ControlsAttempt configureControls();
  struct ControlsAttemptEnd {
    HIDLifecycleDiagnostic record;
    bool willRetry = false;
  };
  // After an attempt: its diagnostic record and whether to try again (after 0.8 s); a
  // configuration that is not retried is over.
  ControlsAttemptEnd finishControlsAttempt(const ControlsAttempt& attempt, HIDLifecycleDiagnostic::SessionKind kind);
  // Ends a configuration the session gave up (a stop).
  void abandonControlsConfiguration() { configuring_ = false; }
  int controlsAttemptNumber() const { return controlsAttempt_; }
  const std::set<int>& expectedButtons() const { return expectedButtons_; }
  // Every held diverted control, released; nothing is held afterwards.
  std::vector<ControlEdge> releaseHeldControls();
  // Gives every control the reporting it had before it was first diverted.
  void restoreControlReporting();
  std::map<uint16_t, HIDPPDivertedControl> controls() const;
  std::set<uint16_t> pressedControls() const;

  // ----- thumb wheel (0x2150) -----

  struct ThumbWheelDetection {
    enum class End { found, known, absent, lookupFailed, infoFailed };
    End end = End::absent;
    HIDPPFailure failure = HIDPPFailure::malformed;  // lookupFailed, infoFailed
    uint8_t featureIndex = 0;
    WheelInputDirection positiveDirection = WheelInputDirection::horizontalLeft;
  };
  // Finds the thumb wheel once. On a direct device the wheel is taken (and a reporting wanted
  // before applied) as soon as it is found; when its information cannot be read it stays, with
  // rotation to the left as the positive direction. Behind a receiver the wheel is taken only
  // with its direction: without one it is not, and a later call looks again.
  ThumbWheelDetection detectThumbWheel();
  // What the owner wants of the thumb wheel's reporting; applied when the wheel is known. An
  // application whose request timed out is tried again (HIDPPRetryPolicy::statusRetryDelay), the
  // latest wish only, until it is verified or the attempts are spent.
  void setThumbWheelReporting(bool nativeRequired, bool restoreDiversion);
  // Gives the wheel its own reporting back, as far as this session changed it.
  void releaseThumbWheelReporting() { setThumbWheelReporting(false, restoreThumbWheelDiversion_); }
  // After thumbWheelReportingLost: native reporting again, if it is still required.
  void reassertThumbWheelReporting();
  // Stops the re-assertions at once (any thread): the session is stopping.
  void disableThumbWheelRecovery();

  // ----- main wheel: mode and SmartShift (0x2111, 0x2110) -----

  HardwareWheelStatus readWheel();
  // Writes, reads back and checks; ready with the state read when it shows what was written.
  HardwareWheelStatus writeWheel(std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled,
                                 std::optional<int64_t> threshold);
  HardwareWheelStatus toggleWheelMode();
  // None when the settings leave the wheel as it is (nothing is written).
  std::optional<HardwareWheelStatus> applyWheelSettings(const HardwareWheelSettings& settings);

  // ----- DPI (0x2201) -----

  HardwareDPIStatus readDPI();
  // Only a value the device lists is written (read failed otherwise); ready with the state read
  // back when it shows the value.
  HardwareDPIStatus writeDPI(int64_t dpi);
  // The same from a state just read, whose list holds the value.
  HardwareDPIStatus writeDPI(const HardwareDPIState& state, int64_t dpi);
  // One step up or down the device's list; ready with the state unchanged at the list's end.
  HardwareDPIStatus adjustDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step);

  // ----- battery (0x1004, 0x1000, 0x1001) -----

  // Binds the feature found, so that its notifications are read.
  HIDPPExchange::BatteryRead readBattery();

 private:
  std::vector<ControlEdge> installControls(uint8_t featureIndex, const std::vector<HIDPPDivertedControl>& active);
  void reconcileThumbWheelReporting();
  // Attempt `failedAttempts + 1` of reconciliation `reconciliation`.
  void reconcileThumbWheelReporting(uint64_t reconciliation, int failedAttempts);
  std::optional<LogitechSmartShiftFeature> smartShiftFeature(HardwareWheelStatus& failure);
  template <class Status>
  Status statusOf(HIDPPFailure failure) const {
    return corvane::statusOf<Status>(failure, kind_);
  }

  HIDPPTransport& transport_;
  platform::Logger logger_;
  const LogitechHIDPPAddress address_;
  const HIDPPSessionKind kind_;
  const std::function<bool()> cancelled_;
  const Later later_;
  const std::string label_;  // "" for a direct device, " slot=N" behind a receiver

  mutable std::mutex lock_;
  // lock_: written on the queue, read by the input path.
  std::optional<uint8_t> wirelessStatusIndex_;
  std::optional<uint8_t> controlsIndex_;                  // set while controls are installed
  std::map<uint16_t, HIDPPDivertedControl> controls_;
  std::set<uint16_t> pressedControls_;  // as the last notification listed them (a slot: its diverted ones)
  std::optional<uint8_t> thumbWheelIndex_;
  WheelInputDirection thumbWheelPositiveDirection_ = WheelInputDirection::horizontalLeft;
  bool thumbWheelRecoveryEnabled_ = false;
  double lastThumbWheelRecovery_ = -std::numeric_limits<double>::infinity();
  std::optional<LogitechBatteryFeature> battery_;

  // Queue only.
  bool configuring_ = false;
  int controlsAttempt_ = 0;
  std::set<int> expectedButtons_;
  std::optional<uint8_t> originalControlsIndex_;
  std::map<uint16_t, uint16_t> originalReporting_;
  bool nativeThumbWheelReportingRequired_ = false;
  bool restoreThumbWheelDiversion_ = false;
  LogitechThumbWheelReportingLease thumbWheelLease_;
  // Counts the reconciliations begun: a retry of an older one does nothing.
  uint64_t thumbWheelReconciliation_ = 0;
  std::optional<LogitechSmartShiftFeature> smartShift_;
  std::optional<uint8_t> dpiIndex_;
};

}  // namespace corvane
