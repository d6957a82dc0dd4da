#include "core/devices/LogitechHIDPPFeatures.h"

#include "core/devices/ByteReader.h"
#include "core/devices/DeviceBatteryParser.h"

namespace corvane {

namespace {

namespace table = LogitechHIDPPFeatureTable;

std::vector<uint8_t> bigEndian(uint16_t value) {
  return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

}  // namespace

LogitechHIDPPCall LogitechRootFeature::getFeature(uint16_t featureID) {
  return {table::Root::getFeature, bigEndian(featureID)};
}

std::optional<uint8_t> LogitechRootFeature::featureIndex(std::span<const uint8_t> reply) {
  return ByteReader(reply).u8(0);
}

bool LogitechRootFeature::errorMeansAbsent(uint8_t errorCode) {
  return errorCode == 2 || errorCode == 3 || errorCode == 6 || errorCode == 7 || errorCode == 9;
}

std::optional<uint8_t> LogitechDeviceNameFeature::length(std::span<const uint8_t> reply) {
  const auto length = ByteReader(reply).u8(0);
  if (!length || *length == 0) return std::nullopt;
  return length;
}

// ----- battery -----

uint16_t LogitechBatteryFeature::featureID(Kind kind) {
  switch (kind) {
    case Kind::unified1004: return table::UnifiedBattery::id;
    case Kind::legacy1000: return table::BatteryStatus::id;
    case Kind::voltage1001: return table::BatteryVoltage::id;
  }
  return 0;
}

LogitechBatteryFeature::Step LogitechBatteryFeature::afterLookup(Kind kind, Lookup lookup) {
  switch (lookup) {
    case Lookup::found: return Step::read;
    case Lookup::absent: return Step::tryNext;
    case Lookup::timedOut: return kind == Kind::unified1004 ? Step::tryNext : Step::stop;
    case Lookup::unavailable: return Step::stop;
  }
  return Step::stop;
}

LogitechBatteryFeature::Step LogitechBatteryFeature::afterDirectLookup(Lookup lookup) {
  switch (lookup) {
    case Lookup::found: return Step::read;
    case Lookup::absent: return Step::tryNext;
    case Lookup::timedOut:
    case Lookup::unavailable: return Step::stop;
  }
  return Step::stop;
}

LogitechHIDPPCall LogitechBatteryFeature::readState(Kind kind) {
  switch (kind) {
    case Kind::unified1004: return {table::UnifiedBattery::getStatus, {}};
    case Kind::legacy1000: return {table::BatteryStatus::getStatus, {}};
    case Kind::voltage1001: return {table::BatteryVoltage::getVoltage, {}};
  }
  return {};
}

bool LogitechBatteryFeature::reportsPercentage(std::span<const uint8_t> capabilities) {
  const auto flags = ByteReader(capabilities).u8(1);
  return flags && (*flags & 0x02) != 0;
}

std::optional<DeviceBatteryState> LogitechBatteryFeature::decode(std::span<const uint8_t> payload) const {
  switch (kind_) {
    case Kind::unified1004: return DeviceBatteryParser::hidpp1004(capabilities_, payload);
    case Kind::legacy1000: return DeviceBatteryParser::hidpp1000(payload);
    case Kind::voltage1001: return DeviceBatteryParser::hidpp1001(payload);
  }
  return std::nullopt;
}

// ----- adjustable DPI -----

LogitechHIDPPCall LogitechAdjustableDPIFeature::getDPIList(uint8_t page) {
  return {table::AdjustableDPI::getDPIList, {0x00, 0x00, page}};
}

std::optional<LogitechHIDPPCall> LogitechAdjustableDPIFeature::setDPI(const DPICapability& capability, int64_t dpi) {
  auto parameters = HardwareDPIHIDPPCodec::setParameters(capability, dpi);
  if (!parameters) return std::nullopt;
  return LogitechHIDPPCall{table::AdjustableDPI::setDPI, std::move(*parameters)};
}

std::optional<HardwareDPIState> LogitechAdjustableDPIFeature::state(const std::vector<int64_t>& list,
                                                                    std::span<const uint8_t> dpiReply) {
  const auto dpi = HardwareDPIHIDPPCodec::currentDPI(dpiReply);
  DPICapability capability(list);
  if (!dpi || capability.empty()) return std::nullopt;
  return HardwareDPIState::make(*dpi, capability, HardwareDPIHIDPPCodec::defaultDPI(dpiReply));
}

LogitechAdjustableDPIFeature::ListReader::Progress LogitechAdjustableDPIFeature::ListReader::append(
    std::span<const uint8_t> pageReply) {
  if (pageReply.size() < 2) return Progress::malformed;
  bytes_.insert(bytes_.end(), pageReply.begin() + 1, pageReply.end());
  const size_t n = bytes_.size();
  return bytes_[n - 1] == 0 && bytes_[n - 2] == 0 ? Progress::complete : Progress::more;
}

// ----- SmartShift -----

uint16_t LogitechSmartShiftFeature::featureID(bool enhanced) {
  return enhanced ? table::SmartShiftEnhanced::id : table::SmartShift::id;
}

LogitechHIDPPCall LogitechSmartShiftFeature::getCapabilities(bool enhanced) {
  return {enhanced ? uint8_t{table::SmartShiftEnhanced::getCapabilities} : uint8_t{table::SmartShift::getStatus}, {}};
}

std::optional<int> LogitechSmartShiftFeature::defaultThreshold(bool enhanced, std::span<const uint8_t> capabilities) {
  // The enhanced form names it in byte 1; the original form's status reply carries it in byte 2.
  const auto value = ByteReader(capabilities).u8(enhanced ? 1 : 2);
  if (!value || *value == 0) return std::nullopt;
  return *value;
}

LogitechHIDPPCall LogitechSmartShiftFeature::getStatus() const {
  return {enhanced ? uint8_t{table::SmartShiftEnhanced::getStatus} : uint8_t{table::SmartShift::getStatus}, {}};
}

LogitechHIDPPCall LogitechSmartShiftFeature::setStatus(std::optional<HardwareWheelMode> mode,
                                                       std::optional<bool> smartShiftEnabled,
                                                       std::optional<int64_t> threshold) const {
  return {enhanced ? uint8_t{table::SmartShiftEnhanced::setStatus} : uint8_t{table::SmartShift::setStatus},
          HardwareWheelHIDPPCodec::changeParameters(mode, smartShiftEnabled, threshold)};
}

bool LogitechSmartShiftFeature::confirms(const HardwareWheelState& read, const LogitechHIDPPCall& write,
                                         std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled) {
  if (mode && read.mode != *mode) return false;
  if (!smartShiftEnabled) return true;
  if (read.smartShiftEnabled != *smartShiftEnabled) return false;
  // The threshold written is the second parameter byte.
  return !*smartShiftEnabled || (write.parameters.size() > 1 && read.threshold == write.parameters[1]);
}

// ----- thumb wheel -----

std::optional<std::pair<uint16_t, uint16_t>> LogitechThumbWheelFeature::resolutions(std::span<const uint8_t> info) {
  ByteReader r(info);
  if (!r.has(6)) return std::nullopt;
  return std::pair{*r.be16(0), *r.be16(2)};
}

std::optional<int16_t> LogitechThumbWheelFeature::rotation(std::span<const uint8_t> notification) {
  const auto raw = ByteReader(notification).be16(0);
  if (!raw) return std::nullopt;
  return static_cast<int16_t>(*raw);
}

// ----- reprogrammable controls -----

std::optional<uint8_t> LogitechReprogrammableControlsFeature::count(std::span<const uint8_t> reply) {
  return ByteReader(reply).u8(0);
}

LogitechHIDPPCall LogitechReprogrammableControlsFeature::getReporting(uint16_t controlID) {
  return {table::ReprogrammableControls::getReporting, bigEndian(controlID)};
}

LogitechHIDPPCall LogitechReprogrammableControlsFeature::setDiverted(uint16_t controlID, bool diverted) {
  auto parameters = bigEndian(controlID);
  // Bit 0 diverts; bit 1 says that bit 0 is meant. The remaining bytes leave remapping alone.
  parameters.insert(parameters.end(), {static_cast<uint8_t>(diverted ? 0x03 : 0x02), 0x00, 0x00});
  return {table::ReprogrammableControls::setReporting, std::move(parameters)};
}

}  // namespace corvane
