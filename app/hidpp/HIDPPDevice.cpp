#include "app/hidpp/HIDPPDevice.h"

#include <algorithm>
#include <utility>

#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/HIDPPTransport.h"
#include "core/devices/HIDControlRecovery.h"
#include "core/devices/HIDWakeRecovery.h"

namespace corvane {

namespace HIDPPRetryPolicy {

std::optional<double> statusRetryDelay(int failedAttempt) {
  if (failedAttempt == 0) return 0.25;
  if (failedAttempt == 1) return 1.5;
  return std::nullopt;
}

std::optional<double> batteryRetryDelay(int failedAttempt) {
  if (failedAttempt == 0) return 2.0;
  if (failedAttempt == 1) return 8.0;
  return std::nullopt;
}

}  // namespace HIDPPRetryPolicy

namespace hidpp_device {

HIDPPSessionKind kindOf(const LogitechHIDPPAddress& address) {
  return std::holds_alternative<LogitechHIDPPAddress::ReceiverSlot>(address.value) ? HIDPPSessionKind::receiverSlot
                                                                                   : HIDPPSessionKind::direct;
}

std::string labelOf(const LogitechHIDPPAddress& address) {
  if (const auto* slot = std::get_if<LogitechHIDPPAddress::ReceiverSlot>(&address.value)) {
    return " slot=" + std::to_string(slot->slot);
  }
  return {};
}

std::string hex2(uint8_t value) { return HIDPPFraming::hex4(value).substr(2); }

std::string joinIDs(const std::set<uint16_t>& ids) {
  std::string text;
  for (uint16_t id : ids) {
    if (!text.empty()) text += ",";
    text += HIDPPFraming::hex4(id);
  }
  return text;
}

}  // namespace hidpp_device

using hidpp_device::hex2;

HIDPPDevice::HIDPPDevice(HIDPPTransport& transport, platform::Logger logger, LogitechHIDPPAddress address,
                         std::function<bool()> cancelled, Later later)
    : transport_(transport),
      logger_(std::move(logger)),
      address_(address),
      kind_(hidpp_device::kindOf(address_)),
      cancelled_(std::move(cancelled)),
      later_(std::move(later)),
      label_(hidpp_device::labelOf(address_)) {}

HIDPPReply HIDPPDevice::call(uint8_t featureIndex, const LogitechHIDPPCall& call) {
  return transport_.featureRequest(address_, featureIndex, call);
}

// ----- notifications -----

HIDPPDevice::Notification HIDPPDevice::notification(std::span<const uint8_t> report, double now) {
  Notification result;
  if (report.size() < 4 || !HIDPPFraming::isHIDPPReportID(report[0])) return result;
  std::scoped_lock lock(lock_);
  if (wirelessStatusIndex_) {
    result.reconfigurationRequested = HIDPPReconfiguration::isRequested(report, address_, *wirelessStatusIndex_);
  }
  // Only event-0 frames with software id 0 are notifications: a late reply to one of our own
  // requests (our software id, never 0) must never be read as one.
  if (!HIDPPFraming::isNotificationFunctionByte(report[3])) return result;
  const uint8_t featureIndex = report[2];
  const auto payload = report.subspan(4);

  if (controlsIndex_ && featureIndex == *controlsIndex_) {
    // A direct device's held set is every id the device lists, and its line says them all; a
    // receiver's slot keeps only the controls it diverted. Only diverted controls make edges.
    const bool direct = kind_ == HIDPPSessionKind::direct;
    std::set<uint16_t> held;
    for (uint16_t id : LogitechReprogrammableControlsFeature::pressedControls(payload)) {
      if (direct || controls_.contains(id)) held.insert(id);
    }
    std::set<uint16_t> pressed, released;
    std::set_difference(held.begin(), held.end(), pressedControls_.begin(), pressedControls_.end(),
                        std::inserter(pressed, pressed.end()));
    std::set_difference(pressedControls_.begin(), pressedControls_.end(), held.begin(), held.end(),
                        std::inserter(released, released.end()));
    std::set<uint16_t> changed(pressed);
    changed.insert(released.begin(), released.end());
    std::vector<ControlEdge> edges;  // in ascending id order
    for (uint16_t id : changed) {
      if (auto control = controls_.find(id); control != controls_.end()) {
        edges.push_back({control->second, featureIndex, pressed.contains(id)});
      }
    }
    pressedControls_ = std::move(held);
    if (direct && !(pressed.empty() && released.empty())) {
      logger_.info("Advanced controls pressed=" + hidpp_device::joinIDs(pressed) +
                   " released=" + hidpp_device::joinIDs(released));
    }
    result.controls = std::move(edges);
    return result;
  }
  if (thumbWheelIndex_ && featureIndex == *thumbWheelIndex_) {
    // Diverted rotation while native reporting is required: the device lost it.
    if (thumbWheelRecoveryEnabled_ && now - lastThumbWheelRecovery_ >= 1.0) {
      lastThumbWheelRecovery_ = now;
      result.thumbWheelReportingLost = true;
    }
    const auto rotation = LogitechThumbWheelFeature::rotation(payload);
    const auto direction = LogitechThumbWheelFeature::direction(payload, thumbWheelPositiveDirection_);
    if (rotation && direction) result.thumbWheel = ThumbWheelRotation{featureIndex, *rotation, *direction};
    return result;
  }
  if (battery_ && featureIndex == battery_->index()) {
    if (const auto state = battery_->decode(payload)) {
      result.battery = BatteryNotification{*battery_, std::vector<uint8_t>(payload.begin(), payload.end()), *state};
    }
  }
  return result;
}

// ----- wireless device status -----

void HIDPPDevice::discoverWirelessStatus() {
  const auto lookup = HIDPPExchange::lookUp(*this, LogitechHIDPPFeatureTable::WirelessDeviceStatus::id);
  if (lookup.kind != HIDPPLookup::Kind::found) return;
  std::scoped_lock lock(lock_);
  wirelessStatusIndex_ = lookup.index;
}

// ----- reprogrammable controls -----

bool HIDPPDevice::beginControlsConfiguration(bool reset, const std::set<int>& expectedButtons,
                                             std::vector<ControlEdge>& released) {
  if (configuring_) return false;
  if (reset) {
    released = releaseHeldControls();
    std::scoped_lock lock(lock_);
    controlsIndex_.reset();
    controls_.clear();
  } else {
    std::scoped_lock lock(lock_);
    if (controlsIndex_) return false;
  }
  expectedButtons_.insert(expectedButtons.begin(), expectedButtons.end());
  controlsAttempt_ = 0;
  configuring_ = true;
  return true;
}

HIDPPDevice::ControlsAttempt HIDPPDevice::configureControls() {
  ControlsAttempt result;
  result.attempt = ++controlsAttempt_;
  // The lookup's reply is read here: index 0 ends the configuration as done, without the feature.
  const auto lookup =
      call(0, LogitechRootFeature::getFeature(LogitechHIDPPFeatureTable::ReprogrammableControls::id));
  const bool slot = kind_ == HIDPPSessionKind::receiverSlot;
  if (!lookup.ok()) {
    result.lookupFailure = lookup.kind;
    // A direct session's channel has said why already; a receiver's slot says it here.
    if (slot && lookup.kind == HIDPPReply::Kind::protocolError) {
      logger_.notice("Reprogrammable controls discovery rejected" + label_ + " code=" + std::to_string(lookup.errorCode));
    } else if (slot && lookup.kind == HIDPPReply::Kind::timedOut) {
      logger_.notice("Reprogrammable controls discovery timed out" + label_);
    }
    return result;
  }
  const auto found = LogitechRootFeature::featureIndex(lookup.payload);
  if (!found) return result;
  if (*found == 0) {
    if (slot) logger_.info("Reprogrammable controls unavailable" + label_);
    result.discoverySucceeded = true;
    // A receiver's slot without the feature is done; a direct device is asked again while the
    // owner expects buttons the feature would give.
    result.retryAllowed = kind_ == HIDPPSessionKind::direct;
    return result;
  }
  const uint8_t index = *found;
  const auto table = HIDPPExchange::readControlTable(*this, index);
  if (!table) {
    if (!slot) {
      logger_.error("Could not read HID++ control table");
    } else {
      logger_.notice("Reprogrammable controls table unavailable" + label_ + " feature=" + std::to_string(index));
    }
    return result;
  }
  if (cancelled()) {
    result.cancelled = true;
    return result;
  }
  std::vector<HIDPPDivertedControl> discovered;
  for (const auto& row : table->rows) {
    if (auto choice = HIDPPFraming::divertedControlChoice(row.controlID, row.taskID, row.flags)) {
      discovered.push_back({row.controlID, row.taskID, row.flags, choice->pseudoButton, choice->nameKey});
      result.candidateButtons.insert(choice->pseudoButton);
    }
  }
  expectedButtons_.insert(result.candidateButtons.begin(), result.candidateButtons.end());
  originalControlsIndex_ = index;
  std::map<uint16_t, HIDPPDivertedControl> active;
  for (const auto& control : discovered) {
    if (cancelled()) break;
    const auto diversion = HIDPPExchange::divertControl(*this, index, control.controlID);
    if (!diversion.originalFlags) continue;
    // The flags from before the first diversion are the ones given back, across attempts.
    originalReporting_.try_emplace(control.controlID, *diversion.originalFlags);
    logger_.info("Control cid=" + HIDPPFraming::hex4(control.controlID) + label_ + " button=" +
                 std::to_string(control.pseudoButton) + " diverted=" + (diversion.diverted ? "1" : "0"));
    if (diversion.diverted) active[control.controlID] = control;
  }
  for (const auto& [id, control] : active) result.active.push_back(control);
  result.featureIndex = index;
  result.released = installControls(index, result.active);
  // A direct session says how many advanced controls it configured once it has built its ready
  // map (LogitechHIDPPMonitor); a receiver's slot says it here.
  if (slot) {
    logger_.info("Reprogrammable controls" + label_ + " feature=" + hex2(index) + " discovered=" +
                 std::to_string(discovered.size()) + " active=" + std::to_string(result.active.size()));
  }
  // A direct device's unreadable rows are only skipped; behind a receiver they make the attempt
  // count as failed, so that it is tried again.
  result.discoverySucceeded = kind_ == HIDPPSessionKind::direct || table->complete;
  return result;
}

std::vector<HIDPPDevice::ControlEdge> HIDPPDevice::installControls(uint8_t featureIndex,
                                                                   const std::vector<HIDPPDivertedControl>& active) {
  std::vector<ControlEdge> released;
  std::scoped_lock lock(lock_);
  std::map<uint16_t, HIDPPDivertedControl> installed;
  for (const auto& control : active) installed[control.controlID] = control;
  for (uint16_t id : pressedControls_) {
    if (installed.contains(id)) continue;
    if (auto old = controls_.find(id); old != controls_.end() && controlsIndex_) {
      released.push_back({old->second, *controlsIndex_, false});
    }
  }
  std::erase_if(pressedControls_, [&](uint16_t id) { return !installed.contains(id); });
  controlsIndex_ = featureIndex;
  controls_ = std::move(installed);
  return released;
}

HIDPPDevice::ControlsAttemptEnd HIDPPDevice::finishControlsAttempt(const ControlsAttempt& attempt,
                                                                   HIDLifecycleDiagnostic::SessionKind kind) {
  std::set<int64_t> expected(expectedButtons_.begin(), expectedButtons_.end()), configured;
  for (const auto& [id, control] : controls()) configured.insert(control.pseudoButton);
  ControlsAttemptEnd end{HIDLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::configurationAttempt), false};
  end.willRetry = attempt.retryAllowed && LogitechControlConfigurationPolicy::shouldRetry(
                                              attempt.attempt, attempt.discoverySucceeded, expected, configured);
  end.record.sessionKind = kind;
  end.record.attempt = attempt.attempt;
  end.record.discoverySucceeded = attempt.discoverySucceeded;
  end.record.expectedButtons = std::vector<int64_t>(expected.begin(), expected.end());
  end.record.configuredButtons = std::vector<int64_t>(configured.begin(), configured.end());
  end.record.willRetry = end.willRetry;
  if (!end.willRetry) configuring_ = false;
  return end;
}

std::vector<HIDPPDevice::ControlEdge> HIDPPDevice::releaseHeldControls() {
  std::vector<ControlEdge> released;
  std::scoped_lock lock(lock_);
  for (uint16_t id : pressedControls_) {
    if (auto control = controls_.find(id); control != controls_.end() && controlsIndex_) {
      released.push_back({control->second, *controlsIndex_, false});
    }
  }
  pressedControls_.clear();
  return released;
}

void HIDPPDevice::restoreControlReporting() {
  if (originalControlsIndex_) {
    for (const auto& [id, flags] : originalReporting_) {
      HIDPPExchange::setControlDiverted(*this, *originalControlsIndex_, id,
                                        LogitechReprogrammableControlsFeature::isDiverted(flags));
    }
  }
  originalReporting_.clear();
  originalControlsIndex_.reset();
}

std::map<uint16_t, HIDPPDivertedControl> HIDPPDevice::controls() const {
  std::scoped_lock lock(lock_);
  return controls_;
}

std::set<uint16_t> HIDPPDevice::pressedControls() const {
  std::scoped_lock lock(lock_);
  return pressedControls_;
}

// ----- thumb wheel -----

HIDPPDevice::ThumbWheelDetection HIDPPDevice::detectThumbWheel() {
  using End = ThumbWheelDetection::End;
  {
    std::scoped_lock lock(lock_);
    if (thumbWheelIndex_) return {End::known, HIDPPFailure::malformed, *thumbWheelIndex_, thumbWheelPositiveDirection_};
  }
  const auto lookup = HIDPPExchange::lookUp(*this, LogitechHIDPPFeatureTable::ThumbWheel::id);
  if (lookup.kind == HIDPPLookup::Kind::absent) return {End::absent};
  if (lookup.kind == HIDPPLookup::Kind::failed) return {End::lookupFailed, lookup.failure};
  const uint8_t index = lookup.index;
  const auto take = [&] {
    {
      std::scoped_lock lock(lock_);
      thumbWheelIndex_ = index;
    }
    // A requirement made before the wheel was known takes effect now.
    reconcileThumbWheelReporting();
  };
  const bool direct = kind_ == HIDPPSessionKind::direct;
  if (direct) take();
  const auto info = call(index, LogitechThumbWheelFeature::getInfo());
  const auto positive = info.ok() ? LogitechThumbWheelFeature::positiveDirection(info.payload) : std::nullopt;
  if (!positive) {
    logger_.info("Detected Logitech thumb wheel" + label_ + " feature index=" + std::to_string(index) +
                 (direct ? "" : " information unreadable"));
    return {End::infoFailed, info.ok() ? HIDPPFailure::malformed : failureOf(info.kind), index,
            WheelInputDirection::horizontalLeft};
  }
  {
    std::scoped_lock lock(lock_);
    thumbWheelPositiveDirection_ = *positive;
  }
  if (!direct) take();
  std::string resolutions;
  if (const auto r = LogitechThumbWheelFeature::resolutions(info.payload)) {
    resolutions = " nativeResolution=" + std::to_string(r->first) + " divertedResolution=" + std::to_string(r->second);
  }
  logger_.info("Detected Logitech thumb wheel" + label_ + " feature index=" + std::to_string(index) + resolutions);
  return {End::found, HIDPPFailure::malformed, index, *positive};
}

void HIDPPDevice::setThumbWheelReporting(bool nativeRequired, bool restoreDiversion) {
  nativeThumbWheelReportingRequired_ = nativeRequired;
  restoreThumbWheelDiversion_ = restoreDiversion;
  {
    std::scoped_lock lock(lock_);
    thumbWheelRecoveryEnabled_ = nativeRequired;
  }
  reconcileThumbWheelReporting();
}

void HIDPPDevice::reassertThumbWheelReporting() {
  if (nativeThumbWheelReportingRequired_) reconcileThumbWheelReporting();
}

void HIDPPDevice::disableThumbWheelRecovery() {
  std::scoped_lock lock(lock_);
  thumbWheelRecoveryEnabled_ = false;
}

void HIDPPDevice::reconcileThumbWheelReporting() { reconcileThumbWheelReporting(++thumbWheelReconciliation_, 0); }

void HIDPPDevice::reconcileThumbWheelReporting(uint64_t reconciliation, int failedAttempts) {
  std::optional<uint8_t> index;
  {
    std::scoped_lock lock(lock_);
    index = thumbWheelIndex_;
  }
  if (!index) return;
  const auto result = HIDPPExchange::reconcileThumbWheelReporting(
      *this, *index, thumbWheelLease_, nativeThumbWheelReportingRequired_, restoreThumbWheelDiversion_);
  logger_.info("Thumb wheel native reporting" + label_ + " required=" + (nativeThumbWheelReportingRequired_ ? "1" : "0") +
               " verified=" + (result.verified ? "1" : "0"));
  // A reply lost on the way (a busy host) would leave the wheel as it was for the session's life:
  // the same wish is applied again, a bounded number of times.
  if (result.verified || result.failure != HIDPPFailure::timedOut) return;
  const auto delay = HIDPPRetryPolicy::statusRetryDelay(failedAttempts);
  const int attempts = failedAttempts + 1;
  // A stopping session has no later to try again in.
  if (!delay || !later_ || (cancelled_ && cancelled_())) {
    logger_.error("Thumb wheel native reporting" + label_ + " given up after " + std::to_string(attempts) +
                  " attempts without an answer");
    return;
  }
  logger_.notice("Retrying thumb wheel native reporting" + label_ + " attempt=" + std::to_string(attempts + 1));
  later_(*this, *delay, [reconciliation, failedAttempts](HIDPPDevice& device) {
    if (device.thumbWheelReconciliation_ == reconciliation) {
      device.reconcileThumbWheelReporting(reconciliation, failedAttempts + 1);
    }
  });
}

// ----- main wheel -----

std::optional<LogitechSmartShiftFeature> HIDPPDevice::smartShiftFeature(HardwareWheelStatus& failure) {
  if (smartShift_) return smartShift_;
  // Failures are not kept: the next call looks again.
  const auto resolution = HIDPPExchange::resolveSmartShift(*this);
  if (resolution.feature) return smartShift_ = resolution.feature;
  failure = resolution.absent ? HardwareWheelStatus::unsupported() : statusOf<HardwareWheelStatus>(resolution.failure);
  return std::nullopt;
}

HardwareWheelStatus HIDPPDevice::readWheel() {
  HardwareWheelStatus failure;
  const auto feature = smartShiftFeature(failure);
  if (!feature) return failure;
  const auto read = HIDPPExchange::readWheel(*this, *feature);
  return read.value ? HardwareWheelStatus::ready(*read.value) : statusOf<HardwareWheelStatus>(read.failure);
}

HardwareWheelStatus HIDPPDevice::writeWheel(std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled,
                                            std::optional<int64_t> threshold) {
  HardwareWheelStatus failure;
  const auto feature = smartShiftFeature(failure);
  if (!feature) return failure;
  const auto written = HIDPPExchange::writeWheel(*this, *feature, mode, smartShiftEnabled, threshold);
  return written.value ? HardwareWheelStatus::ready(*written.value) : statusOf<HardwareWheelStatus>(written.failure);
}

HardwareWheelStatus HIDPPDevice::toggleWheelMode() {
  const auto read = readWheel();
  const auto state = read.state();
  if (!state) return read;
  return writeWheel(state->mode == HardwareWheelMode::ratchet ? HardwareWheelMode::freeSpin : HardwareWheelMode::ratchet,
                    std::nullopt, std::nullopt);
}

std::optional<HardwareWheelStatus> HIDPPDevice::applyWheelSettings(const HardwareWheelSettings& settings) {
  if (settings.preferredMode == HardwareWheelModePreference::unchanged) return std::nullopt;
  const auto mode = settings.preferredMode == HardwareWheelModePreference::ratchet ? HardwareWheelMode::ratchet
                                                                                  : HardwareWheelMode::freeSpin;
  // The settings say what of SmartShift is sent with the mode (none: left as the device has it).
  const auto threshold = settings.appliedThreshold();
  return writeWheel(mode, settings.appliedSmartShiftEnabled(),
                    threshold ? std::optional<int64_t>(*threshold) : std::nullopt);
}

// ----- DPI -----

HardwareDPIStatus HIDPPDevice::readDPI() {
  if (!dpiIndex_) {
    const auto lookup = HIDPPExchange::lookUp(*this, LogitechHIDPPFeatureTable::AdjustableDPI::id);
    if (lookup.kind == HIDPPLookup::Kind::absent) return HardwareDPIStatus::unsupported();
    if (lookup.kind == HIDPPLookup::Kind::failed) return statusOf<HardwareDPIStatus>(lookup.failure);
    dpiIndex_ = lookup.index;
  }
  const auto read = HIDPPExchange::readDPI(*this, *dpiIndex_);
  return read.value ? HardwareDPIStatus::ready(*read.value) : statusOf<HardwareDPIStatus>(read.failure);
}

HardwareDPIStatus HIDPPDevice::writeDPI(int64_t dpi) {
  const auto read = readDPI();
  const auto state = read.state();
  return state ? writeDPI(*state, dpi) : read;
}

HardwareDPIStatus HIDPPDevice::writeDPI(const HardwareDPIState& state, int64_t dpi) {
  // A value the device does not list is refused, not rounded: nothing is written, and the status
  // says the value was not taken. (A receiver's slot checks the list before it comes here, and
  // answers an unlisted value with the slot's status read again.)
  const auto write = LogitechAdjustableDPIFeature::setDPI(state.capability, dpi);
  if (!write || !dpiIndex_) return HardwareDPIStatus::readFailed();
  const auto written = call(*dpiIndex_, *write);
  if (!written.ok()) return statusOf<HardwareDPIStatus>(failureOf(written.kind));
  const auto after = readDPI();
  const auto now = after.state();
  if (!now) return after;
  return now->currentDPI == dpi ? after : HardwareDPIStatus::readFailed();
}

HardwareDPIStatus HIDPPDevice::adjustDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step) {
  const auto read = readDPI();
  const auto state = read.state();
  if (!state) return read;
  const auto target = state->adjustedDPI(direction, step);
  return target ? writeDPI(*state, *target) : read;
}

// ----- battery -----

HIDPPExchange::BatteryRead HIDPPDevice::readBattery() {
  auto read = HIDPPExchange::readBattery(*this);
  if (read.end == HIDPPExchange::BatteryRead::End::bound) {
    std::scoped_lock lock(lock_);
    battery_ = read.feature;
  }
  return read;
}

}  // namespace corvane
