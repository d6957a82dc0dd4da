#include "app/hidpp/LogitechHIDPPMonitor.h"

#include <utility>

#include "app/hidpp/HIDPPFraming.h"
#include "platform/Dispatch.h"

namespace corvane {

std::shared_ptr<LogitechHIDPPMonitor> LogitechHIDPPMonitor::make(platform::Host& host,
                                                                 std::shared_ptr<platform::HidDevice> device,
                                                                 LogitechHIDPPAddress address, Mode mode,
                                                                 std::set<int> expectedSpecialButtons) {
  return std::shared_ptr<LogitechHIDPPMonitor>(
      new LogitechHIDPPMonitor(host, std::move(device), address, mode, std::move(expectedSpecialButtons)));
}

LogitechHIDPPMonitor::LogitechHIDPPMonitor(platform::Host& host, std::shared_ptr<platform::HidDevice> device,
                                           LogitechHIDPPAddress address, Mode mode,
                                           std::set<int> expectedSpecialButtons)
    : host_(host),
      logger_(host.logger("LogitechHIDPP")),
      mode_(mode),
      lifecycle_(host, logger_, HIDPPFraming::queueLabel(host.applicationIdentifier()), std::move(device), kReplyTimeout),
      device_(lifecycle_.transport(), logger_, address, [this] { return cancelled(); },
              [this](HIDPPDevice&, double delay, std::function<void(HIDPPDevice&)> work) {
                onQueue(delay, [work = std::move(work)](LogitechHIDPPMonitor& s) {
                  if (!s.cancelled()) work(s.device_);
                });
              }),
      expectedSpecialButtons_(std::move(expectedSpecialButtons)) {}

// Only reached once no started session refers to itself any more (the transport's input context
// holds it until the tear-down); the transport lets go of the device.
LogitechHIDPPMonitor::~LogitechHIDPPMonitor() = default;

std::set<int> LogitechHIDPPMonitor::expectedSpecialButtons() const {
  std::scoped_lock lock(stateLock_);
  return expectedSpecialButtons_;
}

void LogitechHIDPPMonitor::setInterfaceFeedbackEnabled(bool enabled) { interfaceFeedbackEnabled_ = enabled; }

void LogitechHIDPPMonitor::postToMain(std::function<void(LogitechHIDPPMonitor&)> work) {
  if (lifecycle_.isAbandoned()) return;
  HIDPPFraming::hopWeakly(host_.dispatch().mainQueue(), 0, weak_from_this(), std::move(work));
}

void LogitechHIDPPMonitor::onQueue(double delay, std::function<void(LogitechHIDPPMonitor&)> work) {
  if (lifecycle_.isAbandoned()) return;
  HIDPPFraming::hopWeakly(lifecycle_.queue(), delay, weak_from_this(), std::move(work));
}

// ----- lifecycle -----

void LogitechHIDPPMonitor::start() {
  if (!lifecycle_.start()) return;
  // A device that does not open is still probed: its requests fail and the probes say so.
  transport().open();
  transport().startReceiving(shared_from_this(), [this](const std::vector<uint8_t>& report) { handleInputReport(report); });

  onQueue(0.6, [](LogitechHIDPPMonitor& s) { s.configureControls(false); });
  onQueue(0.7, [](LogitechHIDPPMonitor& s) { s.probeBattery(0); });
  publishHardwareWheelStatus(HardwareWheelStatus::checking());
  onQueue(0.9, [](LogitechHIDPPMonitor& s) { s.probeHardwareWheelStatus(0); });
  publishHardwareDPIStatus(HardwareDPIStatus::checking());
  onQueue(1.1, [](LogitechHIDPPMonitor& s) { s.probeHardwareDPIStatus(0); });
}

void LogitechHIDPPMonitor::stop(std::function<void()> completion) {
  if (!lifecycle_.beginStop(std::move(completion))) return;
  device_.disableThumbWheelRecovery();
  lifecycle_.finishStop(shared_from_this(), [this] {
    device_.releaseThumbWheelReporting();
    device_.restoreControlReporting();
    device_.abandonControlsConfiguration();
    postReleases(device_.releaseHeldControls(), false);
  });
}

void LogitechHIDPPMonitor::abandon() { lifecycle_.abandon(); }

// ----- input dispatch -----

void LogitechHIDPPMonitor::handleInputReport(const std::vector<uint8_t>& report) {
  if (report.size() < 2 || !device_.address().matchesResponseAddress(report[1])) return;
  const auto notification = device_.notification(report, host_.clock().uptime());
  if (notification.reconfigurationRequested) {
    postToMain([](LogitechHIDPPMonitor& s) {
      if (s.onReconfigurationRequested) s.onReconfigurationRequested();
    });
  }
  if (notification.controls) {
    for (const auto& edge : *notification.controls) {
      postToMain([edge](LogitechHIDPPMonitor& s) {
        const auto& c = edge.control;
        if (s.onObservedControl) s.onObservedControl(c.controlID, c.pseudoButton, edge.pressed, c.nameKey);
        if (s.onControl) s.onControl(c.pseudoButton, edge.pressed, c.nameKey);
      });
    }
  }
  if (notification.thumbWheelReportingLost) {
    onQueue(0, [](LogitechHIDPPMonitor& s) {
      if (!s.cancelled()) s.device_.reassertThumbWheelReporting();
    });
  }
  if (notification.thumbWheel) {
    const auto direction = notification.thumbWheel->direction;
    if (onThumbWheelInput) onThumbWheelInput(direction);
    if (interfaceFeedbackEnabled_ && onThumbWheelActivity) onThumbWheelActivity(direction);
  }
  if (notification.battery) publishBatteryState(notification.battery->state);
}

// ----- controls -----

void LogitechHIDPPMonitor::reconfigureControls() {
  onQueue(0, [](LogitechHIDPPMonitor& s) { s.configureControls(true); });
}

void LogitechHIDPPMonitor::configureControls(bool reset) {
  if (cancelled()) return;
  std::vector<HIDPPDevice::ControlEdge> released;
  if (!device_.beginControlsConfiguration(reset, expectedSpecialButtons(), released)) return;
  postReleases(released, true);
  controlsAttempt();
}

void LogitechHIDPPMonitor::controlsAttempt() {
  if (cancelled()) return;
  // The device asks for a reconfiguration through its wireless status; found in the first pass.
  if (device_.controlsAttemptNumber() == 0) device_.discoverWirelessStatus();
  const bool wheelLookupFailed =
      device_.detectThumbWheel().end == HIDPPDevice::ThumbWheelDetection::End::lookupFailed;
  const auto attempt = device_.configureControls();
  if (attempt.cancelled || cancelled()) return;
  {
    std::scoped_lock lock(stateLock_);
    expectedSpecialButtons_.insert(attempt.candidateButtons.begin(), attempt.candidateButtons.end());
  }
  postReleases(attempt.released, true);
  std::map<int, std::string> ready;
  for (const auto& control : attempt.active) ready[control.pseudoButton] = control.nameKey;
  if (attempt.featureIndex) logger_.info("Configured " + std::to_string(ready.size()) + " advanced Logitech controls");
  if (!ready.empty()) {
    postToMain([ready](LogitechHIDPPMonitor& s) {
      if (s.onReady) s.onReady(ready);
    });
  }
  const auto end = device_.finishControlsAttempt(attempt, HIDLifecycleDiagnostic::SessionKind::direct);
  postToMain([record = end.record](LogitechHIDPPMonitor& s) {
    if (s.onConfigurationAttempt) s.onConfigurationAttempt(record);
  });
  if (end.willRetry) {
    onQueue(0.8, [](LogitechHIDPPMonitor& s) { s.controlsAttempt(); });
    return;
  }
  postToMain([](LogitechHIDPPMonitor& s) {
    if (s.onConfigurationFinished) s.onConfigurationFinished();
  });
  // No further attempt looks for the thumb wheel: a lookup that got no answer is tried again
  // on its own, or the wheel would stay unknown (not made native, its rotations unread) for the
  // session's life.
  if (wheelLookupFailed) scheduleThumbWheelDetection(0);
}

void LogitechHIDPPMonitor::scheduleThumbWheelDetection(int failedAttempt) {
  const auto delay = HIDPPRetryPolicy::statusRetryDelay(failedAttempt);
  if (!delay) return;
  onQueue(*delay, [failedAttempt](LogitechHIDPPMonitor& s) {
    if (s.cancelled()) return;
    if (s.device_.detectThumbWheel().end == HIDPPDevice::ThumbWheelDetection::End::lookupFailed) {
      s.scheduleThumbWheelDetection(failedAttempt + 1);
    }
  });
}

void LogitechHIDPPMonitor::postReleases(const std::vector<HIDPPDevice::ControlEdge>& released, bool observed) {
  if (released.empty()) return;
  postToMain([released, observed](LogitechHIDPPMonitor& s) {
    for (const auto& edge : released) {
      const auto& c = edge.control;
      if (observed && s.onObservedControl) s.onObservedControl(c.controlID, c.pseudoButton, false, c.nameKey);
      if (s.onControl) s.onControl(c.pseudoButton, false, c.nameKey);
    }
  });
}

// ----- thumb wheel -----

void LogitechHIDPPMonitor::setThumbWheelReporting(bool required, bool restoreDiversion) {
  onQueue(0, [required, restoreDiversion](LogitechHIDPPMonitor& s) {
    s.applyThumbWheelReporting(required, restoreDiversion);
  });
}

void LogitechHIDPPMonitor::applyThumbWheelReporting(bool required, bool restoreDiversion) {
  if (cancelled()) return;
  device_.setThumbWheelReporting(required, restoreDiversion);
}

// ----- main wheel -----

void LogitechHIDPPMonitor::publishHardwareWheelStatus(const HardwareWheelStatus& status) {
  postToMain([status](LogitechHIDPPMonitor& s) {
    if (s.onHardwareWheelStatus) s.onHardwareWheelStatus(status);
  });
}

void LogitechHIDPPMonitor::scheduleHardwareWheelStatusProbe(int attempt, double delay) {
  onQueue(delay, [attempt](LogitechHIDPPMonitor& s) { s.probeHardwareWheelStatus(attempt); });
}

void LogitechHIDPPMonitor::probeHardwareWheelStatus(int attempt) {
  if (cancelled()) return;
  HIDPPRetryPolicy::afterStatusProbe(
      device_.readWheel(), attempt, transport(), [this](const auto& status) { publishHardwareWheelStatus(status); },
      [this, attempt](double delay) { scheduleHardwareWheelStatusProbe(attempt + 1, delay); });
}

void LogitechHIDPPMonitor::toggleHardwareWheelMode() {
  onQueue(0, [](LogitechHIDPPMonitor& s) {
    if (!s.cancelled()) s.publishHardwareWheelStatus(s.device_.toggleWheelMode());
  });
}

bool LogitechHIDPPMonitor::writeHardwareWheelSettings(const HardwareWheelSettings& settings) {
  if (cancelled()) return false;
  const auto status = device_.applyWheelSettings(settings);
  if (!status) return true;
  publishHardwareWheelStatus(*status);
  return status->state().has_value();
}

void LogitechHIDPPMonitor::applyHardwareWheelSettings(const HardwareWheelSettings& settings,
                                                      std::function<void(bool)> completion) {
  lifecycle_.runThenComplete<LogitechHIDPPMonitor, bool>(
      weak_from_this(), false, [settings](LogitechHIDPPMonitor& s) { return s.writeHardwareWheelSettings(settings); },
      std::move(completion));
}

// ----- DPI -----

void LogitechHIDPPMonitor::publishHardwareDPIStatus(const HardwareDPIStatus& status) {
  postToMain([status](LogitechHIDPPMonitor& s) {
    if (s.onHardwareDPIStatus) s.onHardwareDPIStatus(status);
  });
}

void LogitechHIDPPMonitor::scheduleHardwareDPIStatusProbe(int attempt, double delay) {
  onQueue(delay, [attempt](LogitechHIDPPMonitor& s) { s.probeHardwareDPIStatus(attempt); });
}

void LogitechHIDPPMonitor::probeHardwareDPIStatus(int attempt) {
  if (cancelled()) return;
  HIDPPRetryPolicy::afterStatusProbe(
      device_.readDPI(), attempt, transport(), [this](const auto& status) { publishHardwareDPIStatus(status); },
      [this, attempt](double delay) { scheduleHardwareDPIStatusProbe(attempt + 1, delay); });
}

void LogitechHIDPPMonitor::setHardwareDPI(int64_t dpi, std::function<void(bool)> completion) {
  lifecycle_.runThenComplete<LogitechHIDPPMonitor, bool>(
      weak_from_this(), false,
      [dpi](LogitechHIDPPMonitor& s) {
        if (s.cancelled()) return false;
        const auto status = s.device_.writeDPI(dpi);
        s.publishHardwareDPIStatus(status);
        return status.state().has_value();
      },
      std::move(completion));
}

void LogitechHIDPPMonitor::adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                                             std::function<void(std::optional<HardwareDPIState>)> completion) {
  publishHardwareDPIStatus(HardwareDPIStatus::checking());
  lifecycle_.runThenComplete<LogitechHIDPPMonitor, std::optional<HardwareDPIState>>(
      weak_from_this(), std::nullopt,
      [direction, step](LogitechHIDPPMonitor& s) -> std::optional<HardwareDPIState> {
        if (s.cancelled()) return std::nullopt;
        // Every path ends on a final status: "checking" is never left standing.
        const auto status = s.device_.adjustDPI(direction, step);
        s.publishHardwareDPIStatus(status);
        return status.state();
      },
      std::move(completion));
}

// ----- battery -----

void LogitechHIDPPMonitor::scheduleBatteryRefresh(int attempt, double delay) {
  onQueue(delay, [attempt](LogitechHIDPPMonitor& s) { s.probeBattery(attempt); });
}

void LogitechHIDPPMonitor::probeBattery(int attempt) {
  if (cancelled()) return;
  using End = HIDPPExchange::BatteryRead::End;
  const auto read = device_.readBattery();
  if (read.end == End::bound) return publishBatteryState(*read.state);
  if (read.end == End::unsupported) return publishBatteryState(DeviceBatteryState::unsupported());
  if (const auto retry = HIDPPRetryPolicy::batteryRetryDelay(attempt)) return scheduleBatteryRefresh(attempt + 1, *retry);
  publishBatteryState(DeviceBatteryState::readFailed());
}

void LogitechHIDPPMonitor::publishBatteryState(const DeviceBatteryState& state) {
  if (const auto* available = std::get_if<DeviceBatteryState::Available>(&state.value)) {
    logger_.info("Battery report percent=" + std::to_string(available->percent) +
                 " charging=" + (available->charging ? "1" : "0"));
  }
  postToMain([state](LogitechHIDPPMonitor& s) {
    if (s.onBatteryState) s.onBatteryState(state);
  });
}

}  // namespace corvane
