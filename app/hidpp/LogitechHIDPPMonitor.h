#pragma once
// The HID++ 2.0 session with one directly attached Logitech HID interface: the device (addressed
// as 0xFF) behind the shared HID++ transport, probed shortly after start for its controls,
// battery, wheel and DPI, with diverted controls reported as pseudo buttons. What each feature
// does is the shared HIDPPDevice's; this session decides when, and tells its owner. The HID
// device monitor creates it, sets the callbacks, starts it and stops it when the device goes.
//
// Threads: requests run on `queue` and wait there (1.2 s at most), never on the main thread; the
// replies arrive with the input reports on the main queue. Callbacks run on the main queue.
// Queued work holds the session weakly and does nothing once it is gone or stopped.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/hidpp/HIDPPDevice.h"
#include "app/hidpp/HIDPPSessionLifecycle.h"
#include "app/hidpp/HIDPPTransport.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/devices/HardwareDPI.h"
#include "core/devices/LogitechHIDPP.h"
#include "core/diagnostics/HIDLifecycleDiagnostic.h"
#include "platform/Hid.h"
#include "platform/Host.h"

namespace corvane {

class LogitechHIDPPMonitor final : public std::enable_shared_from_this<LogitechHIDPPMonitor> {
 public:
  enum class Mode { fullDevice, receiverProbe };
  using Control = HIDPPDivertedControl;

  // Callbacks, set by the owner before start.
  std::function<void()> onReconfigurationRequested;
  std::function<void(int pseudoButton, bool pressed, const std::string& nameKey)> onControl;
  std::function<void(uint16_t controlID, int pseudoButton, bool pressed, const std::string& nameKey)> onObservedControl;
  std::function<void(const std::map<int, std::string>&)> onReady;
  std::function<void()> onConfigurationFinished;
  std::function<void(const HIDLifecycleDiagnostic&)> onConfigurationAttempt;
  std::function<void(const DeviceBatteryState&)> onBatteryState;
  std::function<void(const HardwareDPIStatus&)> onHardwareDPIStatus;
  std::function<void(const HardwareWheelStatus&)> onHardwareWheelStatus;
  // These two run synchronously on the main thread, inside the input-report path.
  std::function<void(WheelInputDirection)> onThumbWheelInput;
  std::function<void(WheelInputDirection)> onThumbWheelActivity;

  static constexpr double kReplyTimeout = 1.2;

  static std::shared_ptr<LogitechHIDPPMonitor> make(platform::Host& host, std::shared_ptr<platform::HidDevice> device,
                                                    LogitechHIDPPAddress address, Mode mode,
                                                    std::set<int> expectedSpecialButtons);
  ~LogitechHIDPPMonitor();
  LogitechHIDPPMonitor(const LogitechHIDPPMonitor&) = delete;
  LogitechHIDPPMonitor& operator=(const LogitechHIDPPMonitor&) = delete;

  // Owner's operations, from the main thread.
  void start();
  // Gives the controls and the thumb wheel their own reporting back, then lets go of the device;
  // a request waiting when the stop begins ends at once, and nothing new goes out but the
  // restoring writes.
  void stop(std::function<void()> completion = {});
  // Ends the session at once, without the restoring writes of a stop, for an owner that goes
  // without stopping it: work due now runs (its requests fail at once), later work is dropped,
  // the device is let go, and once this returns nothing of the session runs on its queue or
  // reaches the host from there.
  void abandon();
  void reconfigureControls();
  void setHardwareDPI(int64_t dpi, std::function<void(bool)> completion);
  void adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                         std::function<void(std::optional<HardwareDPIState>)> completion);
  void scheduleBatteryRefresh(int attempt, double delay);
  void scheduleHardwareDPIStatusProbe(int attempt, double delay);
  void publishHardwareDPIStatus(const HardwareDPIStatus& status);
  void setInterfaceFeedbackEnabled(bool enabled);
  void setThumbWheelReporting(bool required, bool restoreDiversion);
  void toggleHardwareWheelMode();
  void applyHardwareWheelSettings(const HardwareWheelSettings& settings, std::function<void(bool)> completion);
  void scheduleHardwareWheelStatusProbe(int attempt, double delay);
  void publishHardwareWheelStatus(const HardwareWheelStatus& status);
  // The body of applyHardwareWheelSettings, for work already running on the session queue. Never
  // run it through a sync from the main thread: its replies arrive through the main queue, so
  // every request would time out. At quit, use applyHardwareWheelSettings and stop with their
  // completions and let the run loop turn until they have run.
  bool writeHardwareWheelSettings(const HardwareWheelSettings& settings);

  // State, for the owner and tests.
  bool isRunning() const { return lifecycle_.isRunning(); }
  bool isStopping() const { return lifecycle_.isStopping(); }
  platform::DispatchQueue& queue() { return lifecycle_.queue(); }
  HIDPPTransport& transport() { return lifecycle_.transport(); }
  std::set<int> expectedSpecialButtons() const;
  std::map<uint16_t, Control> controls() const { return device_.controls(); }
  std::set<uint16_t> pressedControls() const { return device_.pressedControls(); }

 private:
  LogitechHIDPPMonitor(platform::Host& host, std::shared_ptr<platform::HidDevice> device, LogitechHIDPPAddress address,
                       Mode mode, std::set<int> expectedSpecialButtons);

  bool cancelled() const { return lifecycle_.cancelled(); }
  void handleInputReport(const std::vector<uint8_t>& report);
  void postToMain(std::function<void(LogitechHIDPPMonitor&)> work);
  void onQueue(double delay, std::function<void(LogitechHIDPPMonitor&)> work);

  void configureControls(bool reset);
  void controlsAttempt();
  // Looks for the thumb wheel again after a lookup that got no answer (`failedAttempt` of them
  // so far), at the status probes' intervals.
  void scheduleThumbWheelDetection(int failedAttempt);
  void postReleases(const std::vector<HIDPPDevice::ControlEdge>& released, bool observed);
  void applyThumbWheelReporting(bool required, bool restoreDiversion);
  void probeHardwareWheelStatus(int attempt);
  void probeHardwareDPIStatus(int attempt);
  void probeBattery(int attempt);
  void publishBatteryState(const DeviceBatteryState& state);

  platform::Host& host_;
  platform::Logger logger_;
  Mode mode_;
  HIDPPSessionLifecycle lifecycle_;
  HIDPPDevice device_;

  mutable std::mutex stateLock_;
  std::set<int> expectedSpecialButtons_;  // stateLock_: grows on the queue with the controls found

  std::atomic<bool> interfaceFeedbackEnabled_{false};
};

}  // namespace corvane
