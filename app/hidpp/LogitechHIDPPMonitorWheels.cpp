// Thumb wheel (0x2150) and the main wheel's mode and SmartShift (0x2111, 0x2110) of a direct device.
#include "app/hidpp/LogitechHIDPPMonitor.h"
#include "core/devices/HardwareWheelTransition.h"

namespace corvane {

// ----- thumb wheel -----

void LogitechHIDPPMonitor::detectThumbWheel() {
  {
    std::scoped_lock lock(featureLock_);
    if (thumbWheelFeatureIndex_) return;
  }
  const auto index = lookUpFeatureIndexByte(0x2150);
  if (!index || *index == 0) return;
  {
    std::scoped_lock lock(featureLock_);
    thumbWheelFeatureIndex_ = index;
  }
  reconcileThumbWheelReporting();
  const auto info = sendRequest(*index, 0, {});
  if (!info.isReply() || info.payload.size() < 6) {
    logger_.info("Detected Logitech thumb wheel feature index=" + std::to_string(*index));
    return;
  }
  const auto& p = info.payload;
  {
    std::scoped_lock lock(featureLock_);
    thumbWheelPositiveDirection_ =
        (p[4] & 0x01) ? WheelInputDirection::horizontalRight : WheelInputDirection::horizontalLeft;
  }
  logger_.info("Detected Logitech thumb wheel feature index=" + std::to_string(*index) +
               " nativeResolution=" + std::to_string((p[0] << 8) | p[1]) +
               " divertedResolution=" + std::to_string((p[2] << 8) | p[3]));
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
  const bool verified = thumbWheelReportingLease_.reconcile(
      nativeThumbWheelReportingRequired_, restoreThumbWheelDiversion_,
      [&]() -> std::optional<LogitechThumbWheelReporting> {
        const auto outcome = sendRequest(*index, 1, {});
        if (!outcome.isReply()) return std::nullopt;
        return LogitechThumbWheelReporting::fromPayload(outcome.payload);
      },
      [&](const LogitechThumbWheelReporting& reporting) { return sendRequest(*index, 2, reporting.parameters()).isReply(); });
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
  const auto rotation = static_cast<int16_t>((report[4] << 8) | report[5]);
  const auto direction = wheel_direction::directionForHIDPPThumbWheelRotation(rotation, positive);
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
  const auto enhanced = lookUpFeature(0x2111);
  if (enhanced.kind == FeatureLookup::Kind::failed) return {};
  if (enhanced.kind == FeatureLookup::Kind::found) {
    const auto caps = sendRequest(enhanced.index, 0, {});
    if (caps.isReply() && caps.payload.size() >= 2 && caps.payload[1] != 0) {
      return {R::Kind::found, {enhanced.index, true, caps.payload[1]}};
    }
    return {};
  }
  const auto original = lookUpFeature(0x2110);
  if (original.kind == FeatureLookup::Kind::absent) return {R::Kind::absent, {}};
  if (original.kind == FeatureLookup::Kind::failed) return {};
  const auto caps = sendRequest(original.index, 0, {});
  if (caps.isReply() && caps.payload.size() >= 3 && caps.payload[2] != 0) {
    return {R::Kind::found, {original.index, false, caps.payload[2]}};
  }
  return {};
}

std::optional<HardwareWheelState> LogitechHIDPPMonitor::readWheelStatus(const SmartShiftFeature& feature) {
  const auto outcome = sendRequest(feature.index, feature.enhanced ? 1 : 0, {});
  if (!outcome.isReply()) return std::nullopt;
  return HardwareWheelHIDPPCodec::decodeStatus(outcome.payload, feature.defaultThreshold);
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
  const auto feature = resolution.feature;
  smartShiftFeature_ = feature;
  const auto parameters = HardwareWheelHIDPPCodec::changeParameters(mode, smartShiftEnabled, threshold);
  if (!sendRequest(feature.index, feature.enhanced ? 2 : 1, parameters).isReply()) {
    publishHardwareWheelStatus(failureStatus<HardwareWheelStatus>());
    return false;
  }
  const auto state = readWheelStatus(feature);
  bool verified = state.has_value();
  if (state) {
    if (mode && state->mode != *mode) {
      verified = false;
    } else if (smartShiftEnabled) {
      if (state->smartShiftEnabled != *smartShiftEnabled) {
        verified = false;
      } else if (*smartShiftEnabled) {
        verified = state->threshold == parameters[1];
      }
    }
  }
  if (!verified) {
    publishHardwareWheelStatus(failureStatus<HardwareWheelStatus>());
    return false;
  }
  publishHardwareWheelStatus(HardwareWheelStatus::ready(*state));
  return true;
}

}  // namespace corvane
