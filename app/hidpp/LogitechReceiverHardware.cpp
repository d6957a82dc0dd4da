// Wheel mode, SmartShift and DPI of the devices behind a receiver.
#include "app/hidpp/LogitechReceiverHIDPPSession.h"
#include "core/devices/HardwareWheelTransition.h"

namespace corvane {

namespace receiver_hardware {

template <class Status>
Status statusOf(LogitechReceiverHIDPPSession::RequestResult::Kind kind) {
  using K = LogitechReceiverHIDPPSession::RequestResult::Kind;
  if (kind == K::unavailable) return Status::transportRejected();
  if (kind == K::timedOut) return Status::requestTimedOut();
  return Status::readFailed();
}

template <class Status>
Status statusOf(LogitechReceiverHIDPPSession::FeatureLookup::Kind kind) {
  using K = LogitechReceiverHIDPPSession::FeatureLookup::Kind;
  if (kind == K::absent) return Status::unsupported();
  if (kind == K::unavailable) return Status::transportRejected();
  if (kind == K::timedOut) return Status::requestTimedOut();
  return Status::readFailed();
}

}  // namespace receiver_hardware

using receiver_hardware::statusOf;

void LogitechReceiverHIDPPSession::publishHardwareWheelStatus(const HardwareWheelStatus& status, uint8_t slot) {
  postToMain([status, slot](LogitechReceiverHIDPPSession& s) {
    if (s.onHardwareWheelStatus) s.onHardwareWheelStatus(slot, status);
  });
}

void LogitechReceiverHIDPPSession::publishHardwareDPIStatus(const HardwareDPIStatus& status, uint8_t slot) {
  postToMain([status, slot](LogitechReceiverHIDPPSession& s) {
    if (s.onHardwareDPIStatus) s.onHardwareDPIStatus(slot, status);
  });
}

// ----- wheel -----

LogitechReceiverHIDPPSession::SlotRead<LogitechReceiverHIDPPSession::SmartShiftFeature>
LogitechReceiverHIDPPSession::smartShiftFeature(uint8_t slot) {
  SlotRead<SmartShiftFeature> read;
  if (!running_ || !verifiedSlots().contains(slot)) {
    read.wheelFailure = HardwareWheelStatus::unsupported();
    return read;
  }
  if (auto it = smartShiftFeatures_.find(slot); it != smartShiftFeatures_.end()) {
    read.value = it->second;
    return read;
  }
  auto resolve = [&](uint16_t featureID, bool enhanced) -> std::optional<HardwareWheelStatus> {
    const auto lookup = featureIndex(featureID, slot);
    if (lookup.kind != FeatureLookup::Kind::found) return statusOf<HardwareWheelStatus>(lookup.kind);
    const auto caps = featureRequest(slot, lookup.index, 0);
    if (!caps.isPayload()) return statusOf<HardwareWheelStatus>(caps.kind);
    const size_t at = enhanced ? 1 : 2;
    if (caps.payload.size() <= at || caps.payload[at] == 0) return HardwareWheelStatus::readFailed();
    read.value = SmartShiftFeature{lookup.index, enhanced, caps.payload[at]};
    smartShiftFeatures_[slot] = *read.value;
    return std::nullopt;
  };
  auto failure = resolve(0x2111, true);
  if (failure && failure->is<HardwareWheelStatus::Unsupported>()) failure = resolve(0x2110, false);
  if (failure) read.wheelFailure = *failure;
  return read;
}

LogitechReceiverHIDPPSession::SlotRead<HardwareWheelState> LogitechReceiverHIDPPSession::readWheelState(uint8_t slot) {
  SlotRead<HardwareWheelState> read;
  const auto feature = smartShiftFeature(slot);
  if (!feature.value) {
    read.wheelFailure = feature.wheelFailure;
    return read;
  }
  const auto result = featureRequest(slot, feature.value->index, feature.value->enhanced ? 1 : 0);
  if (!result.isPayload()) {
    read.wheelFailure = statusOf<HardwareWheelStatus>(result.kind);
    return read;
  }
  read.value = HardwareWheelHIDPPCodec::decodeStatus(result.payload, feature.value->defaultThreshold);
  return read;
}

bool LogitechReceiverHIDPPSession::writeWheel(uint8_t slot, std::optional<HardwareWheelMode> mode,
                                              std::optional<bool> smartShiftEnabled, std::optional<int64_t> threshold) {
  const auto feature = smartShiftFeature(slot);
  if (!feature.value) {
    publishHardwareWheelStatus(feature.wheelFailure, slot);
    return false;
  }
  const auto parameters = HardwareWheelHIDPPCodec::changeParameters(mode, smartShiftEnabled, threshold);
  const auto write = featureRequest(slot, feature.value->index, feature.value->enhanced ? 2 : 1, parameters);
  if (!write.isPayload()) {
    publishHardwareWheelStatus(statusOf<HardwareWheelStatus>(write.kind), slot);
    return false;
  }
  const auto read = readWheelState(slot);
  if (!read.value) {
    publishHardwareWheelStatus(read.wheelFailure, slot);
    return false;
  }
  const bool mismatch = (mode && read.value->mode != *mode) ||
                        (smartShiftEnabled && read.value->smartShiftEnabled != *smartShiftEnabled) ||
                        (smartShiftEnabled == true && read.value->threshold != parameters[1]);
  if (mismatch) {
    publishHardwareWheelStatus(HardwareWheelStatus::readFailed(), slot);
    return false;
  }
  publishHardwareWheelStatus(HardwareWheelStatus::ready(*read.value), slot);
  return true;
}

void LogitechReceiverHIDPPSession::toggleHardwareWheelMode(uint8_t slot) {
  onQueue(0, [slot](LogitechReceiverHIDPPSession& s) {
    const auto read = s.readWheelState(slot);
    if (!read.value) return s.publishHardwareWheelStatus(read.wheelFailure, slot);
    s.writeWheel(slot, read.value->mode == HardwareWheelMode::ratchet ? HardwareWheelMode::freeSpin : HardwareWheelMode::ratchet,
                 std::nullopt, std::nullopt);
  });
}

void LogitechReceiverHIDPPSession::probeHardwareWheelStatus(uint8_t slot) {
  publishHardwareWheelStatus(HardwareWheelStatus::checking(), slot);
  onQueue(0, [slot](LogitechReceiverHIDPPSession& s) {
    const auto read = s.readWheelState(slot);
    s.publishHardwareWheelStatus(read.value ? HardwareWheelStatus::ready(*read.value) : read.wheelFailure, slot);
  });
}

bool LogitechReceiverHIDPPSession::writeHardwareWheelSettings(const HardwareWheelSettings& settings, uint8_t slot) {
  if (!running_ || !verifiedSlots().contains(slot)) {
    publishHardwareWheelStatus(HardwareWheelStatus::unsupported(), slot);
    return false;
  }
  if (settings.preferredMode == HardwareWheelModePreference::unchanged) return true;
  const auto mode = settings.preferredMode == HardwareWheelModePreference::ratchet ? HardwareWheelMode::ratchet
                                                                                  : HardwareWheelMode::freeSpin;
  if (mode == HardwareWheelMode::freeSpin && !settings.managesAutomaticSwitch) {
    return writeWheel(slot, mode, std::nullopt, std::nullopt);
  }
  return writeWheel(slot, mode, settings.smartShiftEnabled, settings.threshold);
}

void LogitechReceiverHIDPPSession::applyHardwareWheelSettings(const HardwareWheelSettings& settings, uint8_t slot,
                                                              std::function<void(bool)> completion) {
  publishHardwareWheelStatus(HardwareWheelStatus::checking(), slot);
  auto& main = host_.dispatch().mainQueue();
  std::weak_ptr<LogitechReceiverHIDPPSession> weak = weak_from_this();
  queue_->async([weak, settings, slot, completion, &main] {
    auto self = weak.lock();
    const bool ok = self && self->writeHardwareWheelSettings(settings, slot);
    if (completion) main.async([completion, ok] { completion(ok); });
  });
}

// ----- DPI -----

LogitechReceiverHIDPPSession::SlotRead<HardwareDPIState> LogitechReceiverHIDPPSession::readDPIState(uint8_t slot) {
  SlotRead<HardwareDPIState> read;
  auto fail = [&](HardwareDPIStatus status) {
    read.dpiFailure = status;
    return read;
  };
  uint8_t index = 0;
  if (auto it = hardwareDPIFeatureIndices_.find(slot); it != hardwareDPIFeatureIndices_.end()) {
    index = it->second;
  } else {
    const auto lookup = featureIndex(0x2201, slot);
    if (lookup.kind != FeatureLookup::Kind::found) return fail(statusOf<HardwareDPIStatus>(lookup.kind));
    index = hardwareDPIFeatureIndices_[slot] = lookup.index;
  }
  std::vector<uint8_t> bytes;
  bool complete = false;
  for (int page = 0; page < 32 && !complete; ++page) {
    const auto result = featureRequest(slot, index, 1, {0x00, 0x00, static_cast<uint8_t>(page)});
    if (!result.isPayload()) return fail(statusOf<HardwareDPIStatus>(result.kind));
    if (result.payload.size() < 2) return fail(HardwareDPIStatus::readFailed());
    bytes.insert(bytes.end(), result.payload.begin() + 1, result.payload.end());
    complete = bytes.size() >= 2 && bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0;
  }
  if (!complete) return fail(HardwareDPIStatus::readFailed());
  DPICapability capability(HardwareDPIHIDPPCodec::parseSupportedDPIs(bytes));
  if (capability.empty()) return fail(HardwareDPIStatus::readFailed());
  const auto current = featureRequest(slot, index, 2);
  if (!current.isPayload()) return fail(statusOf<HardwareDPIStatus>(current.kind));
  const auto dpi = HardwareDPIHIDPPCodec::currentDPI(current.payload);
  if (!dpi) return fail(HardwareDPIStatus::readFailed());
  read.value = HardwareDPIState::make(*dpi, capability, HardwareDPIHIDPPCodec::defaultDPI(current.payload));
  return read;
}

void LogitechReceiverHIDPPSession::refreshDPIOnQueue(uint8_t slot) {
  if (!running_ || !verifiedSlots().contains(slot)) return publishHardwareDPIStatus(HardwareDPIStatus::unsupported(), slot);
  const auto read = readDPIState(slot);
  publishHardwareDPIStatus(read.value ? HardwareDPIStatus::ready(*read.value) : read.dpiFailure, slot);
}

void LogitechReceiverHIDPPSession::refreshHardwareDPIStatus(uint8_t slot) {
  publishHardwareDPIStatus(HardwareDPIStatus::checking(), slot);
  onQueue(0, [slot](LogitechReceiverHIDPPSession& s) { s.refreshDPIOnQueue(slot); });
}

bool LogitechReceiverHIDPPSession::setDPIOnQueue(int64_t dpi, uint8_t slot) {
  if (!running_ || !verifiedSlots().contains(slot)) {
    publishHardwareDPIStatus(HardwareDPIStatus::unsupported(), slot);
    return false;
  }
  const auto read = readDPIState(slot);
  // Only a value the device lists is written; otherwise the device's own status is read again.
  const auto parameters =
      read.value ? HardwareDPIHIDPPCodec::setParameters(read.value->capability, dpi) : std::nullopt;
  if (!parameters) {
    refreshDPIOnQueue(slot);
    return false;
  }
  const auto write = featureRequest(slot, hardwareDPIFeatureIndices_[slot], 3, *parameters);
  if (!write.isPayload()) {
    publishHardwareDPIStatus(statusOf<HardwareDPIStatus>(write.kind), slot);
    return false;
  }
  const auto after = readDPIState(slot);
  if (!after.value) {
    publishHardwareDPIStatus(after.dpiFailure, slot);
    return false;
  }
  if (after.value->currentDPI != dpi) {
    publishHardwareDPIStatus(HardwareDPIStatus::readFailed(), slot);
    return false;
  }
  publishHardwareDPIStatus(HardwareDPIStatus::ready(*after.value), slot);
  return true;
}

void LogitechReceiverHIDPPSession::setHardwareDPI(int64_t dpi, uint8_t slot, std::function<void(bool)> completion) {
  publishHardwareDPIStatus(HardwareDPIStatus::checking(), slot);
  auto& main = host_.dispatch().mainQueue();
  std::weak_ptr<LogitechReceiverHIDPPSession> weak = weak_from_this();
  queue_->async([weak, dpi, slot, completion, &main] {
    auto self = weak.lock();
    const bool ok = self && self->setDPIOnQueue(dpi, slot);
    if (completion) main.async([completion, ok] { completion(ok); });
  });
}

void LogitechReceiverHIDPPSession::adjustHardwareDPI(uint8_t slot, HardwareDPIAdjustment direction,
                                                     DPIAdjustmentStep step,
                                                     std::function<void(std::optional<HardwareDPIState>)> completion) {
  auto& main = host_.dispatch().mainQueue();
  std::weak_ptr<LogitechReceiverHIDPPSession> weak = weak_from_this();
  queue_->async([weak, slot, direction, step, completion, &main] {
    auto finish = [&](std::optional<HardwareDPIState> state) {
      if (completion) main.async([completion, state] { completion(state); });
    };
    auto self = weak.lock();
    if (!self || !self->running_) return finish(std::nullopt);
    const auto read = self->readDPIState(slot);
    if (!read.value) {
      // The owner published "checking": end on the failure rather than leave it standing.
      self->publishHardwareDPIStatus(read.dpiFailure, slot);
      return finish(std::nullopt);
    }
    const auto target = read.value->adjustedDPI(direction, step);
    if (!target) {
      self->publishHardwareDPIStatus(HardwareDPIStatus::ready(*read.value), slot);
      return finish(read.value);
    }
    if (!self->setDPIOnQueue(*target, slot)) return finish(std::nullopt);
    const auto after = self->readDPIState(slot);
    finish(after.value);
  });
}

}  // namespace corvane
