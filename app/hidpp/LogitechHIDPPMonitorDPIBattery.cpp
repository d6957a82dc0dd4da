// Hardware DPI and battery of a direct device.
#include "app/hidpp/HIDPPSessionChannels.h"
#include "app/hidpp/LogitechHIDPPMonitor.h"

namespace corvane {

void LogitechHIDPPMonitor::publishHardwareDPIStatus(const HardwareDPIStatus& status) {
  postToMain([status](LogitechHIDPPMonitor& s) {
    if (s.onHardwareDPIStatus) s.onHardwareDPIStatus(status);
  });
}

LogitechHIDPPMonitor::DPIRead LogitechHIDPPMonitor::readHardwareDPIState() {
  DirectHIDPPChannel channel(*this);
  if (!hardwareDPIFeatureIndex_) {
    const auto lookup = HIDPPExchange::lookUp(channel, LogitechHIDPPFeatureTable::AdjustableDPI::id);
    if (lookup.kind == HIDPPLookup::Kind::absent) return {DPIRead::Kind::unsupported, {}};
    if (lookup.kind != HIDPPLookup::Kind::found) return {};
    hardwareDPIFeatureIndex_ = lookup.index;
  }
  const auto read = HIDPPExchange::readDPI(channel, *hardwareDPIFeatureIndex_);
  if (!read.value) return {};
  return {DPIRead::Kind::ready, *read.value};
}

void LogitechHIDPPMonitor::scheduleHardwareDPIStatusProbe(int attempt, double delay) {
  onQueue(delay, [attempt](LogitechHIDPPMonitor& s) { s.probeHardwareDPIStatus(attempt); });
}

void LogitechHIDPPMonitor::probeHardwareDPIStatus(int attempt) {
  if (!running_) return;
  const auto read = readHardwareDPIState();
  if (read.kind == DPIRead::Kind::ready) return publishHardwareDPIStatus(HardwareDPIStatus::ready(read.state));
  if (read.kind == DPIRead::Kind::unsupported) return publishHardwareDPIStatus(HardwareDPIStatus::unsupported());
  if (attempt == 0) {
    reopenAfterTransportFailure();
    scheduleHardwareDPIStatusProbe(1, 0.25);
  } else if (attempt == 1) {
    scheduleHardwareDPIStatusProbe(2, 1.5);
  } else {
    publishHardwareDPIStatus(failureStatus<HardwareDPIStatus>());
  }
}

bool LogitechHIDPPMonitor::writeHardwareDPI(int64_t dpi) {
  if (!running_) return false;
  const auto read = readHardwareDPIState();
  if (read.kind == DPIRead::Kind::ready) {
    // A value the device does not list is refused, not rounded: nothing is written and, since
    // no request failed, the status published below is readFailed.
    if (const auto write = LogitechAdjustableDPIFeature::setDPI(read.state.capability, dpi)) {
      DirectHIDPPChannel channel(*this);
      if (channel.call(*hardwareDPIFeatureIndex_, *write).ok()) {
        const auto after = readHardwareDPIState();
        if (after.kind == DPIRead::Kind::ready && after.state.currentDPI == dpi) {
          publishHardwareDPIStatus(HardwareDPIStatus::ready(after.state));
          return true;
        }
      }
    }
  } else if (read.kind == DPIRead::Kind::unsupported) {
    publishHardwareDPIStatus(HardwareDPIStatus::unsupported());
    return false;
  }
  publishHardwareDPIStatus(failureStatus<HardwareDPIStatus>());
  return false;
}

void LogitechHIDPPMonitor::setHardwareDPI(int64_t dpi, std::function<void(bool)> completion) {
  auto& main = host_.dispatch().mainQueue();
  std::weak_ptr<LogitechHIDPPMonitor> weak = weak_from_this();
  queue_->async([weak, dpi, completion, &main] {
    auto self = weak.lock();
    const bool ok = self && self->writeHardwareDPI(dpi);
    if (completion) main.async([completion, ok] { completion(ok); });
  });
}

void LogitechHIDPPMonitor::adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                                             std::function<void(std::optional<HardwareDPIState>)> completion) {
  publishHardwareDPIStatus(HardwareDPIStatus::checking());
  auto& main = host_.dispatch().mainQueue();
  std::weak_ptr<LogitechHIDPPMonitor> weak = weak_from_this();
  queue_->async([weak, direction, step, completion, &main] {
    auto finish = [&](std::optional<HardwareDPIState> state) {
      if (completion) main.async([completion, state] { completion(state); });
    };
    auto self = weak.lock();
    if (!self || !self->running_) return finish(std::nullopt);
    const auto read = self->readHardwareDPIState();
    if (read.kind != DPIRead::Kind::ready) {
      // Every path ends on a final status: "checking" is never left standing.
      self->publishHardwareDPIStatus(read.kind == DPIRead::Kind::unsupported
                                         ? HardwareDPIStatus::unsupported()
                                         : self->failureStatus<HardwareDPIStatus>());
      return finish(std::nullopt);
    }
    const auto target = read.state.adjustedDPI(direction, step);
    if (!target) {
      self->publishHardwareDPIStatus(HardwareDPIStatus::ready(read.state));
      return finish(read.state);
    }
    if (!self->writeHardwareDPI(*target)) return finish(std::nullopt);
    const auto after = self->readHardwareDPIState();
    finish(after.kind == DPIRead::Kind::ready ? std::optional(after.state) : std::nullopt);
  });
}

// ----- battery -----

// The search goes no further than the battery status feature: a device reporting its voltage only
// is left unsupported here.
constexpr size_t kDirectBatteryFeatures = 2;

LogitechHIDPPMonitor::BatteryRead LogitechHIDPPMonitor::readBattery() {
  DirectHIDPPChannel channel(*this);
  const auto read = HIDPPExchange::readBattery(channel, kDirectBatteryFeatures);
  using End = HIDPPExchange::BatteryRead::End;
  if (read.end == End::unsupported) return {BatteryRead::Kind::unsupported, DeviceBatteryState::unsupported()};
  if (read.end != End::bound) return {};
  {
    std::scoped_lock lock(featureLock_);
    batteryFeature_ = read.feature;
  }
  return {BatteryRead::Kind::state, *read.state};
}

void LogitechHIDPPMonitor::scheduleBatteryRefresh(int attempt, double delay) {
  onQueue(delay, [attempt](LogitechHIDPPMonitor& s) { s.probeBattery(attempt); });
}

void LogitechHIDPPMonitor::probeBattery(int attempt) {
  if (!running_) return;
  const auto read = readBattery();
  if (read.kind == BatteryRead::Kind::state) return publishBatteryState(read.state);
  if (read.kind == BatteryRead::Kind::unsupported) return publishBatteryState(DeviceBatteryState::unsupported());
  if (attempt == 0) {
    scheduleBatteryRefresh(1, 2);
  } else if (attempt == 1) {
    scheduleBatteryRefresh(2, 8);
  } else {
    publishBatteryState(DeviceBatteryState::readFailed());
  }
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

void LogitechHIDPPMonitor::handleBatteryNotification(const std::vector<uint8_t>& report) {
  std::optional<LogitechBatteryFeature> feature;
  {
    std::scoped_lock lock(featureLock_);
    feature = batteryFeature_;
  }
  if (!feature) return;
  if (const auto state = feature->decode(std::span<const uint8_t>(report).subspan(4))) publishBatteryState(*state);
}

}  // namespace corvane
