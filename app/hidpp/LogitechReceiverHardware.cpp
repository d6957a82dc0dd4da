// Wheel mode, SmartShift and DPI of the devices behind a receiver.
#include "app/hidpp/HIDPPSessionChannels.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"

namespace corvane {

namespace receiver_hardware {

template <class Status>
Status statusOf(HIDPPFailure failure) {
  if (failure == HIDPPFailure::unavailable) return Status::transportRejected();
  if (failure == HIDPPFailure::timedOut) return Status::requestTimedOut();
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

LogitechReceiverHIDPPSession::SlotRead<LogitechSmartShiftFeature> LogitechReceiverHIDPPSession::smartShiftFeature(
    uint8_t slot) {
  SlotRead<LogitechSmartShiftFeature> read;
  if (!running_ || !verifiedSlots().contains(slot)) {
    read.wheelFailure = HardwareWheelStatus::unsupported();
    return read;
  }
  if (auto it = smartShiftFeatures_.find(slot); it != smartShiftFeatures_.end()) {
    read.value = it->second;
    return read;
  }
  ReceiverSlotHIDPPChannel channel(*this, slot);
  const auto resolution = HIDPPExchange::resolveSmartShift(channel);
  if (resolution.feature) {
    read.value = smartShiftFeatures_[slot] = *resolution.feature;
  } else {
    read.wheelFailure =
        resolution.absent ? HardwareWheelStatus::unsupported() : statusOf<HardwareWheelStatus>(resolution.failure);
  }
  return read;
}

LogitechReceiverHIDPPSession::SlotRead<HardwareWheelState> LogitechReceiverHIDPPSession::readWheelState(uint8_t slot) {
  SlotRead<HardwareWheelState> read;
  const auto feature = smartShiftFeature(slot);
  if (!feature.value) {
    read.wheelFailure = feature.wheelFailure;
    return read;
  }
  ReceiverSlotHIDPPChannel channel(*this, slot);
  const auto wheel = HIDPPExchange::readWheel(channel, *feature.value);
  read.value = wheel.value;
  if (!wheel.value) read.wheelFailure = statusOf<HardwareWheelStatus>(wheel.failure);
  return read;
}

bool LogitechReceiverHIDPPSession::writeWheel(uint8_t slot, std::optional<HardwareWheelMode> mode,
                                              std::optional<bool> smartShiftEnabled, std::optional<int64_t> threshold) {
  const auto feature = smartShiftFeature(slot);
  if (!feature.value) {
    publishHardwareWheelStatus(feature.wheelFailure, slot);
    return false;
  }
  ReceiverSlotHIDPPChannel channel(*this, slot);
  const auto written = HIDPPExchange::writeWheel(channel, *feature.value, mode, smartShiftEnabled, threshold);
  if (!written.value) {
    publishHardwareWheelStatus(statusOf<HardwareWheelStatus>(written.failure), slot);
    return false;
  }
  publishHardwareWheelStatus(HardwareWheelStatus::ready(*written.value), slot);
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
  uint8_t index = 0;
  if (auto it = hardwareDPIFeatureIndices_.find(slot); it != hardwareDPIFeatureIndices_.end()) {
    index = it->second;
  } else {
    const auto lookup = featureIndex(LogitechHIDPPFeatureTable::AdjustableDPI::id, slot);
    if (lookup.kind != FeatureLookup::Kind::found) {
      read.dpiFailure = statusOf<HardwareDPIStatus>(lookup.kind);
      return read;
    }
    index = hardwareDPIFeatureIndices_[slot] = lookup.index;
  }
  ReceiverSlotHIDPPChannel channel(*this, slot);
  const auto dpi = HIDPPExchange::readDPI(channel, index);
  read.value = dpi.value;
  if (!dpi.value) read.dpiFailure = statusOf<HardwareDPIStatus>(dpi.failure);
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
  if (!read.value) {
    refreshDPIOnQueue(slot);
    return false;
  }
  // A value the device does not list is not written, and the write ends on a failure status as
  // on a mouse's own interface: a "ready" here would read as if the value had been taken.
  const auto write = LogitechAdjustableDPIFeature::setDPI(read.value->capability, dpi);
  if (!write) {
    publishHardwareDPIStatus(HardwareDPIStatus::readFailed(), slot);
    return false;
  }
  const auto written = ReceiverSlotHIDPPChannel(*this, slot).call(hardwareDPIFeatureIndices_[slot], *write);
  if (!written.ok()) {
    publishHardwareDPIStatus(statusOf<HardwareDPIStatus>(failureOf(written.kind)), slot);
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
