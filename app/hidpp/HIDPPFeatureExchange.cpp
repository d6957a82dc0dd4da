#include "app/hidpp/HIDPPFeatureExchange.h"

#include <algorithm>

namespace corvane {

HIDPPFailure failureOf(HIDPPReply::Kind kind) {
  switch (kind) {
    case HIDPPReply::Kind::unavailable: return HIDPPFailure::unavailable;
    case HIDPPReply::Kind::refused: return HIDPPFailure::refused;
    case HIDPPReply::Kind::timedOut: return HIDPPFailure::timedOut;
    case HIDPPReply::Kind::protocolError: return HIDPPFailure::rejected;
    case HIDPPReply::Kind::payload: break;
  }
  return HIDPPFailure::malformed;
}

namespace HIDPPExchange {

namespace {

// A lookup that failed other than by timing out ends the search like an unreachable device.
LogitechBatteryFeature::Lookup batteryLookup(const HIDPPLookup& lookup) {
  using L = LogitechBatteryFeature::Lookup;
  switch (lookup.kind) {
    case HIDPPLookup::Kind::found: return L::found;
    case HIDPPLookup::Kind::absent: return L::absent;
    case HIDPPLookup::Kind::failed: break;
  }
  return lookup.failure == HIDPPFailure::timedOut ? L::timedOut : L::unavailable;
}

}  // namespace

HIDPPLookup lookUp(HIDPPFeatureChannel& channel, uint16_t featureID) {
  const auto reply = channel.call(0, LogitechRootFeature::getFeature(featureID));
  // A receiver's slot does not tell the codes apart: any error reply means the feature is not there.
  if (reply.kind == HIDPPReply::Kind::protocolError &&
      (channel.sessionKind() == HIDPPSessionKind::receiverSlot || LogitechRootFeature::errorMeansAbsent(reply.errorCode))) {
    return {HIDPPLookup::Kind::absent, 0};
  }
  if (!reply.ok()) return {HIDPPLookup::Kind::failed, 0, failureOf(reply.kind)};
  const auto index = LogitechRootFeature::featureIndex(reply.payload);
  if (index && *index != 0) return {HIDPPLookup::Kind::found, *index};
  return {HIDPPLookup::Kind::absent, 0};
}

BatteryRead readBattery(HIDPPFeatureChannel& channel) {
  using Kind = LogitechBatteryFeature::Kind;
  using Step = LogitechBatteryFeature::Step;
  const bool direct = channel.sessionKind() == HIDPPSessionKind::direct;
  BatteryRead read;
  for (const Kind kind : LogitechBatteryFeature::preferenceOrder) {
    // A direct device is searched no further than the level status.
    if (direct && kind == Kind::voltage1001) break;
    read.featureID = LogitechBatteryFeature::featureID(kind);
    const auto lookup = lookUp(channel, read.featureID);
    const Step step = direct ? LogitechBatteryFeature::afterDirectLookup(batteryLookup(lookup))
                             : LogitechBatteryFeature::afterLookup(kind, batteryLookup(lookup));
    if (step == Step::tryNext) continue;
    if (step == Step::stop) {
      read.end = BatteryRead::End::lookupFailed;
      read.failure = lookup.failure;
      return read;
    }
    std::vector<uint8_t> capabilities;
    if (kind == Kind::unified1004) {
      const auto reply = channel.call(lookup.index, LogitechBatteryFeature::getCapabilities());
      // A direct device that refuses the question may still have the level status.
      if (direct && reply.kind == HIDPPReply::Kind::protocolError) continue;
      if (!reply.ok()) {
        read.end = BatteryRead::End::capabilitiesFailed;
        read.failure = failureOf(reply.kind);
        return read;
      }
      if (!LogitechBatteryFeature::reportsPercentage(reply.payload)) continue;
      capabilities = reply.payload;
    }
    const LogitechBatteryFeature feature(kind, lookup.index, std::move(capabilities));
    const auto status = channel.call(lookup.index, LogitechBatteryFeature::readState(kind));
    const auto state = status.ok() ? feature.decode(status.payload) : std::nullopt;
    if (!state) {
      read.end = BatteryRead::End::stateFailed;
      read.failure = failureOf(status.kind);
      return read;
    }
    read.end = BatteryRead::End::bound;
    read.feature = feature;
    read.status = status.payload;
    read.state = state;
    return read;
  }
  read.end = BatteryRead::End::unsupported;
  return read;
}

Outcome<HardwareDPIState> readDPI(HIDPPFeatureChannel& channel, uint8_t index) {
  using Progress = LogitechAdjustableDPIFeature::ListReader::Progress;
  LogitechAdjustableDPIFeature::ListReader list;
  auto progress = Progress::more;
  for (int page = 0; page < LogitechAdjustableDPIFeature::kMaxListPages && progress == Progress::more; ++page) {
    const auto reply = channel.call(index, LogitechAdjustableDPIFeature::getDPIList(static_cast<uint8_t>(page)));
    if (!reply.ok()) return {std::nullopt, failureOf(reply.kind)};
    progress = list.append(reply.payload);
  }
  const auto values = list.values();
  // Nothing to choose from: the current value is not worth asking for.
  if (progress != Progress::complete || DPICapability(values).empty()) return {};
  const auto current = channel.call(index, LogitechAdjustableDPIFeature::getDPI());
  if (!current.ok()) return {std::nullopt, failureOf(current.kind)};
  return {LogitechAdjustableDPIFeature::state(values, current.payload)};
}

SmartShiftResolution resolveSmartShift(HIDPPFeatureChannel& channel) {
  SmartShiftResolution resolution;
  for (bool enhanced : LogitechSmartShiftFeature::preferenceOrder) {
    const auto lookup = lookUp(channel, LogitechSmartShiftFeature::featureID(enhanced));
    if (lookup.kind == HIDPPLookup::Kind::absent) continue;
    if (lookup.kind == HIDPPLookup::Kind::failed) {
      resolution.failure = lookup.failure;
      return resolution;
    }
    const auto capabilities = channel.call(lookup.index, LogitechSmartShiftFeature::getCapabilities(enhanced));
    if (!capabilities.ok()) {
      resolution.failure = failureOf(capabilities.kind);
      return resolution;
    }
    if (const auto threshold = LogitechSmartShiftFeature::defaultThreshold(enhanced, capabilities.payload)) {
      resolution.feature = LogitechSmartShiftFeature(lookup.index, enhanced, *threshold);
    }
    return resolution;
  }
  resolution.absent = true;
  return resolution;
}

Outcome<HardwareWheelState> readWheel(HIDPPFeatureChannel& channel, const LogitechSmartShiftFeature& feature) {
  const auto reply = channel.call(feature.index, feature.getStatus());
  if (!reply.ok()) return {std::nullopt, failureOf(reply.kind)};
  return {feature.status(reply.payload)};
}

Outcome<HardwareWheelState> writeWheel(HIDPPFeatureChannel& channel, const LogitechSmartShiftFeature& feature,
                                       std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled,
                                       std::optional<int64_t> threshold) {
  const auto write = feature.setStatus(mode, smartShiftEnabled, threshold);
  const auto written = channel.call(feature.index, write);
  if (!written.ok()) return {std::nullopt, failureOf(written.kind)};
  auto read = readWheel(channel, feature);
  if (read.value && !LogitechSmartShiftFeature::confirms(*read.value, write, mode, smartShiftEnabled)) return {};
  return read;
}

ThumbWheelReconciliation reconcileThumbWheelReporting(HIDPPFeatureChannel& channel, uint8_t index,
                                                      LogitechThumbWheelReportingLease& lease, bool required,
                                                      bool restoreDiversion) {
  ThumbWheelReconciliation result;
  const auto failed = [&](const HIDPPReply& reply) {
    if (!reply.ok()) result.failure = failureOf(reply.kind);
    return !reply.ok();
  };
  result.verified = lease.reconcile(
      required, restoreDiversion,
      [&]() -> std::optional<LogitechThumbWheelReporting> {
        const auto reply = channel.call(index, LogitechThumbWheelFeature::getStatus());
        if (failed(reply)) return std::nullopt;
        return LogitechThumbWheelFeature::reporting(reply.payload);
      },
      [&](const LogitechThumbWheelReporting& reporting) {
        return !failed(channel.call(index, LogitechThumbWheelFeature::setReporting(reporting)));
      });
  if (result.verified) result.failure.reset();
  return result;
}

std::optional<ControlTable> readControlTable(HIDPPFeatureChannel& channel, uint8_t index) {
  using Feature = LogitechReprogrammableControlsFeature;
  const auto countReply = channel.call(index, Feature::getCount());
  const auto count = countReply.ok() ? Feature::count(countReply.payload) : std::nullopt;
  if (!count) return std::nullopt;
  // A receiver's slot is read up to its row limit; a direct device's count is a byte, its table
  // read whole.
  const int rows = channel.sessionKind() == HIDPPSessionKind::receiverSlot ? std::min<int>(*count, Feature::kMaxControls)
                                                                           : int{*count};
  ControlTable table;
  table.complete = rows == *count;
  for (int row = 0; row < rows; ++row) {
    if (channel.cancelled()) break;
    const auto reply = channel.call(index, Feature::getControlInfo(static_cast<uint8_t>(row)));
    const auto descriptor = reply.ok() ? Feature::descriptor(reply.payload) : std::nullopt;
    if (descriptor) {
      table.rows.push_back(*descriptor);
    } else {
      table.complete = false;
    }
  }
  return table;
}

std::optional<uint16_t> readControlReporting(HIDPPFeatureChannel& channel, uint8_t index, uint16_t controlID) {
  const auto reply = channel.call(index, LogitechReprogrammableControlsFeature::getReporting(controlID));
  if (!reply.ok()) return std::nullopt;
  return LogitechReprogrammableControlsFeature::reportingFlags(reply.payload, controlID);
}

bool setControlDiverted(HIDPPFeatureChannel& channel, uint8_t index, uint16_t controlID, bool diverted) {
  return channel.call(index, LogitechReprogrammableControlsFeature::setDiverted(controlID, diverted)).ok();
}

Diversion divertControl(HIDPPFeatureChannel& channel, uint8_t index, uint16_t controlID) {
  Diversion diversion;
  diversion.originalFlags = readControlReporting(channel, index, controlID);
  if (!diversion.originalFlags || channel.cancelled()) return diversion;
  if (!setControlDiverted(channel, index, controlID, true) || channel.cancelled()) return diversion;
  const auto after = readControlReporting(channel, index, controlID);
  diversion.diverted = after && LogitechReprogrammableControlsFeature::isDiverted(*after);
  return diversion;
}

std::optional<std::string> readDeviceName(HIDPPFeatureChannel& channel, uint8_t index) {
  const auto lengthReply = channel.call(index, LogitechDeviceNameFeature::getLength());
  const auto length = lengthReply.ok() ? LogitechDeviceNameFeature::length(lengthReply.payload) : std::nullopt;
  if (!length) return std::nullopt;
  LogitechDeviceNameReader reader(*length);
  while (!reader.isComplete()) {
    const auto chunk = channel.call(index, LogitechDeviceNameFeature::getName(reader.nextIndex()));
    if (!chunk.ok() || chunk.payload.empty()) return std::nullopt;
    if (!reader.append(chunk.payload)) break;  // a name that ends early
  }
  return reader.name();
}

}  // namespace HIDPPExchange

}  // namespace corvane
