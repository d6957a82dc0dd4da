// The thumb wheel and the main wheel's mode and SmartShift of a direct device.
#include "app/hidpp/HIDPPSessionChannels.h"
#include "app/hidpp/LogitechHIDPPMonitor.h"
#include "core/devices/HardwareWheelTransition.h"

namespace corvane {

// ----- thumb wheel -----

void LogitechHIDPPMonitor::detectThumbWheel() {
  {
    std::scoped_lock lock(featureLock_);
    if (thumbWheelFeatureIndex_) return;
  }
  const auto index = lookUpFeatureIndexByte(LogitechHIDPPFeatureTable::ThumbWheel::id);
  if (!index || *index == 0) return;
  {
    std::scoped_lock lock(featureLock_);
    thumbWheelFeatureIndex_ = index;
  }
  reconcileThumbWheelReporting();
  const auto info = DirectHIDPPChannel(*this).call(*index, LogitechThumbWheelFeature::getInfo());
  const auto resolutions = info.ok() ? LogitechThumbWheelFeature::resolutions(info.payload) : std::nullopt;
  const auto positive = resolutions ? LogitechThumbWheelFeature::positiveDirection(info.payload) : std::nullopt;
  if (!positive) {
    logger_.info("Detected Logitech thumb wheel feature index=" + std::to_string(*index));
    return;
  }
  {
    std::scoped_lock lock(featureLock_);
    thumbWheelPositiveDirection_ = *positive;
  }
  logger_.info("Detected Logitech thumb wheel feature index=" + std::to_string(*index) +
               " nativeResolution=" + std::to_string(resolutions->first) +
               " divertedResolution=" + std::to_string(resolutions->second));
}

void LogitechHIDPPMonitor::setThumbWheelReporting(bool required, bool restoreDiversion) {
  onQueue(0, [required, restoreDiversion](LogitechHIDPPMonitor& s) {
    s.applyThumbWheelReporting(required, restoreDiversion);
  });
}

void LogitechHIDPPMonitor::applyThumbWheelReporting(bool required, bool restoreDiversion) {
  if (!running_ || stopping_) return;
  nativeThumbWheelReportingRequired_ = required;
  restoreThumbWheelDiversion_ = restoreDiversion;
  {
    std::scoped_lock lock(interfaceFeedbackLock_);
    thumbWheelReportingRecoveryEnabled_ = required;
  }
  reconcileThumbWheelReporting();
}

void LogitechHIDPPMonitor::reconcileThumbWheelReporting() {
  std::optional<uint8_t> index;
  {
    std::scoped_lock lock(featureLock_);
    index = thumbWheelFeatureIndex_;
  }
  if (!index) return;
  DirectHIDPPChannel channel(*this);
  const bool verified = HIDPPExchange::reconcileThumbWheelReporting(
      channel, *index, thumbWheelReportingLease_, nativeThumbWheelReportingRequired_, restoreThumbWheelDiversion_);
  logger_.info(std::string("Thumb wheel native reporting required=") + (nativeThumbWheelReportingRequired_ ? "1" : "0") +
               " verified=" + (verified ? "1" : "0"));
}

void LogitechHIDPPMonitor::handleThumbWheelRotation(const std::vector<uint8_t>& report) {
  bool reassert = false;
  {
    std::scoped_lock lock(interfaceFeedbackLock_);
    const double now = host_.clock().uptime();
    if (thumbWheelReportingRecoveryEnabled_ && now - lastThumbWheelReportingRequest_ >= 1.0) {
      lastThumbWheelReportingRequest_ = now;
      reassert = true;
    }
  }
  if (reassert) {
    onQueue(0, [](LogitechHIDPPMonitor& s) {
      if (s.running_ && !s.stopping_ && s.nativeThumbWheelReportingRequired_) s.reconcileThumbWheelReporting();
    });
  }
  WheelInputDirection positive;
  {
    std::scoped_lock lock(featureLock_);
    positive = thumbWheelPositiveDirection_;
  }
  const auto direction = LogitechThumbWheelFeature::direction(std::span<const uint8_t>(report).subspan(4), positive);
  if (!direction) return;
  if (onThumbWheelInput) onThumbWheelInput(*direction);
  if (interfaceFeedbackEnabled_ && onThumbWheelActivity) onThumbWheelActivity(*direction);
}

// ----- hardware wheel and SmartShift -----

void LogitechHIDPPMonitor::publishHardwareWheelStatus(const HardwareWheelStatus& status) {
  postToMain([status](LogitechHIDPPMonitor& s) {
    if (s.onHardwareWheelStatus) s.onHardwareWheelStatus(status);
  });
}

LogitechHIDPPMonitor::SmartShiftResolution LogitechHIDPPMonitor::resolveSmartShiftFeature() {
  using R = SmartShiftResolution;
  if (smartShiftFeature_) return {R::Kind::found, *smartShiftFeature_};
  DirectHIDPPChannel channel(*this);
  const auto resolution = HIDPPExchange::resolveSmartShift(channel);
  if (resolution.feature) return {R::Kind::found, *resolution.feature};
  if (resolution.absent) return {R::Kind::absent, {}};
  return {};
}

std::optional<HardwareWheelState> LogitechHIDPPMonitor::readWheelStatus(const LogitechSmartShiftFeature& feature) {
  DirectHIDPPChannel channel(*this);
  return HIDPPExchange::readWheel(channel, feature).value;
}

void LogitechHIDPPMonitor::scheduleHardwareWheelStatusProbe(int attempt, double delay) {
  onQueue(delay, [attempt](LogitechHIDPPMonitor& s) { s.probeHardwareWheelStatus(attempt); });
}

void LogitechHIDPPMonitor::probeHardwareWheelStatus(int attempt) {
  if (!running_) return;
  const auto resolution = resolveSmartShiftFeature();
  if (resolution.kind == SmartShiftResolution::Kind::absent) {
    return publishHardwareWheelStatus(HardwareWheelStatus::unsupported());
  }
  if (resolution.kind == SmartShiftResolution::Kind::found) {
    smartShiftFeature_ = resolution.feature;
    if (const auto state = readWheelStatus(resolution.feature)) {
      return publishHardwareWheelStatus(HardwareWheelStatus::ready(*state));
    }
  }
  if (attempt == 0) {
    reopenAfterTransportFailure();
    scheduleHardwareWheelStatusProbe(1, 0.25);
  } else if (attempt == 1) {
    scheduleHardwareWheelStatusProbe(2, 1.5);
  } else {
    publishHardwareWheelStatus(failureStatus<HardwareWheelStatus>());
  }
}

void LogitechHIDPPMonitor::toggleHardwareWheelMode() {
  onQueue(0, [](LogitechHIDPPMonitor& s) { s.toggleHardwareWheelModeOnQueue(); });
}

void LogitechHIDPPMonitor::toggleHardwareWheelModeOnQueue() {
  if (!running_) return;
  const auto resolution = resolveSmartShiftFeature();
  if (resolution.kind == SmartShiftResolution::Kind::absent) {
    return publishHardwareWheelStatus(HardwareWheelStatus::unsupported());
  }
  if (resolution.kind == SmartShiftResolution::Kind::failed) {
    return publishHardwareWheelStatus(failureStatus<HardwareWheelStatus>());
  }
  smartShiftFeature_ = resolution.feature;
  const auto state = readWheelStatus(resolution.feature);
  if (!state) return publishHardwareWheelStatus(failureStatus<HardwareWheelStatus>());
  writeAndVerifyWheel(state->mode == HardwareWheelMode::ratchet ? HardwareWheelMode::freeSpin : HardwareWheelMode::ratchet,
                      std::nullopt, std::nullopt);
}

bool LogitechHIDPPMonitor::writeHardwareWheelSettings(const HardwareWheelSettings& settings) {
  if (!running_) return false;
  if (settings.preferredMode == HardwareWheelModePreference::unchanged) return true;
  const auto mode = settings.preferredMode == HardwareWheelModePreference::ratchet ? HardwareWheelMode::ratchet
                                                                                  : HardwareWheelMode::freeSpin;
  if (mode == HardwareWheelMode::freeSpin && !settings.managesAutomaticSwitch) {
    return writeAndVerifyWheel(mode, std::nullopt, std::nullopt);
  }
  return writeAndVerifyWheel(mode, settings.smartShiftEnabled, settings.threshold);
}

void LogitechHIDPPMonitor::applyHardwareWheelSettings(const HardwareWheelSettings& settings,
                                                      std::function<void(bool)> completion) {
  auto& main = host_.dispatch().mainQueue();
  std::weak_ptr<LogitechHIDPPMonitor> weak = weak_from_this();
  queue_->async([weak, settings, completion, &main] {
    auto self = weak.lock();
    const bool ok = self && self->writeHardwareWheelSettings(settings);
    if (completion) main.async([completion, ok] { completion(ok); });
  });
}

bool LogitechHIDPPMonitor::writeAndVerifyWheel(std::optional<HardwareWheelMode> mode,
                                               std::optional<bool> smartShiftEnabled,
                                               std::optional<int64_t> threshold) {
  if (!running_) return false;
  const auto resolution = resolveSmartShiftFeature();
  if (resolution.kind == SmartShiftResolution::Kind::absent) {
    publishHardwareWheelStatus(HardwareWheelStatus::unsupported());
    return false;
  }
  if (resolution.kind == SmartShiftResolution::Kind::failed) {
    publishHardwareWheelStatus(failureStatus<HardwareWheelStatus>());
    return false;
  }
  smartShiftFeature_ = resolution.feature;
  DirectHIDPPChannel channel(*this);
  const auto state = HIDPPExchange::writeWheel(channel, resolution.feature, mode, smartShiftEnabled, threshold).value;
  if (!state) {
    publishHardwareWheelStatus(failureStatus<HardwareWheelStatus>());
    return false;
  }
  publishHardwareWheelStatus(HardwareWheelStatus::ready(*state));
  return true;
}

}  // namespace corvane
