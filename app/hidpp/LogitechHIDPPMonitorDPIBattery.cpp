// Hardware DPI (0x2201) and battery (0x1004, 0x1000) of a direct device.
#include "app/hidpp/LogitechHIDPPMonitor.h"
#include "core/devices/DeviceBatteryParser.h"

namespace corvane {

void LogitechHIDPPMonitor::publishHardwareDPIStatus(const HardwareDPIStatus& status) {
  postToMain([status](LogitechHIDPPMonitor& s) {
    if (s.onHardwareDPIStatus) s.onHardwareDPIStatus(status);
  });
}

std::optional<std::vector<int64_t>> LogitechHIDPPMonitor::readDPIList(uint8_t index) {
  std::vector<uint8_t> bytes;
  for (int page = 0; page < 32; ++page) {
    const auto outcome = sendRequest(index, 1, {0x00, 0x00, static_cast<uint8_t>(page)});
    if (!outcome.isReply() || outcome.payload.size() < 2) return std::nullopt;
    bytes.insert(bytes.end(), outcome.payload.begin() + 1, outcome.payload.end());
    if (bytes.size() >= 2 && bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0) {
      return HardwareDPIHIDPPCodec::parseSupportedDPIs(bytes);
    }
  }
  return std::nullopt;
}

LogitechHIDPPMonitor::DPIRead LogitechHIDPPMonitor::readHardwareDPIState() {
  if (!hardwareDPIFeatureIndex_) {
    const auto lookup = lookUpFeature(0x2201);
    if (lookup.kind == FeatureLookup::Kind::absent) return {DPIRead::Kind::unsupported, {}};
    if (lookup.kind == FeatureLookup::Kind::failed) return {};
    hardwareDPIFeatureIndex_ = lookup.index;
  }
  const auto list = readDPIList(*hardwareDPIFeatureIndex_);
  if (!list) return {};
  const auto current = sendRequest(*hardwareDPIFeatureIndex_, 2, {});
  if (!current.isReply()) return {};
  const auto dpi = HardwareDPIHIDPPCodec::currentDPI(current.payload);
  if (!dpi) return {};
  DPICapability capability(*list);
  if (capability.empty()) return {};
  return {DPIRead::Kind::ready,
          HardwareDPIState::make(*dpi, capability, HardwareDPIHIDPPCodec::defaultDPI(current.payload))};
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
    if (const auto parameters = HardwareDPIHIDPPCodec::setParameters(read.state.capability, dpi)) {
      if (sendRequest(*hardwareDPIFeatureIndex_, 3, *parameters).isReply()) {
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

LogitechHIDPPMonitor::BatteryRead LogitechHIDPPMonitor::readBattery() {
  const auto lookup = lookUpFeature(0x1004);
  if (lookup.kind == FeatureLookup::Kind::failed) return {};
  if (lookup.kind == FeatureLookup::Kind::absent) return readLegacyBattery();
  const auto capabilities = sendRequest(lookup.index, 0, {});
  if (capabilities.kind == RequestOutcome::Kind::protocolError) return readLegacyBattery();
  if (capabilities.kind == RequestOutcome::Kind::failed) return {};
  if (capabilities.payload.size() < 2 || (capabilities.payload[1] & 0x02) == 0) return readLegacyBattery();
  const auto status = sendRequest(lookup.index, 1, {});
  if (!status.isReply()) return {};
  const auto state = DeviceBatteryParser::hidpp1004(capabilities.payload, status.payload);
  if (!state) return {};
  {
    std::scoped_lock lock(featureLock_);
    batteryFeatureIndex_ = lookup.index;
    batteryFeatureKind_ = BatteryFeatureKind::unified1004;
    batteryCapabilities_ = capabilities.payload;
  }
  return {BatteryRead::Kind::state, *state};
}

LogitechHIDPPMonitor::BatteryRead LogitechHIDPPMonitor::readLegacyBattery() {
  const auto lookup = lookUpFeature(0x1000);
  if (lookup.kind == FeatureLookup::Kind::absent) return {BatteryRead::Kind::unsupported, DeviceBatteryState::unsupported()};
  if (lookup.kind == FeatureLookup::Kind::failed) return {};
  const auto status = sendRequest(lookup.index, 0, {});
  if (!status.isReply()) return {};
  const auto state = DeviceBatteryParser::hidpp1000(status.payload);
  if (!state) return {};
  {
    std::scoped_lock lock(featureLock_);
    batteryFeatureIndex_ = lookup.index;
    batteryFeatureKind_ = BatteryFeatureKind::legacy1000;
    batteryCapabilities_.clear();
  }
  return {BatteryRead::Kind::state, *state};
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
  std::optional<BatteryFeatureKind> kind;
  std::vector<uint8_t> capabilities;
  {
    std::scoped_lock lock(featureLock_);
    kind = batteryFeatureKind_;
    capabilities = batteryCapabilities_;
  }
  const std::span<const uint8_t> payload(report.data() + 4, report.size() - 4);
  std::optional<DeviceBatteryState> state;
  if (kind == BatteryFeatureKind::legacy1000) state = DeviceBatteryParser::hidpp1000(payload);
  if (kind == BatteryFeatureKind::unified1004) state = DeviceBatteryParser::hidpp1004(capabilities, payload);
  if (state) publishBatteryState(*state);
}

}  // namespace corvane
