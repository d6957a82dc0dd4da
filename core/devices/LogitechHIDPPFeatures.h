#pragma once
// One class per HID++ 2.0 feature the sessions speak: its id and function numbers, the calls it
// is asked (function and parameter bytes) and the reading of its replies. Pure: the sessions in
// app/hidpp send the calls and hand back the reply payloads (bytes from index 4 of the report).
// The byte-level decoders stay where they were (LogitechHIDPP, DeviceBatteryParser, HardwareDPI,
// HardwareWheelTransition); these classes name which decoder reads which reply.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/config/WheelInputDirection.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/devices/HardwareDPI.h"
#include "core/devices/HardwareWheelTransition.h"
#include "core/devices/LogitechHIDPP.h"

namespace corvane {

// One request to a feature: the function number (the high nibble of the function byte) and the
// parameter bytes that follow it.
struct LogitechHIDPPCall {
  uint8_t function = 0;
  std::vector<uint8_t> parameters;
  bool operator==(const LogitechHIDPPCall&) const = default;
};

// The feature table: every id and function number the sessions use, in one place.
namespace LogitechHIDPPFeatureTable {
struct Root { static constexpr uint16_t id = 0x0000; enum Function : uint8_t { getFeature = 0 }; };
struct DeviceName { static constexpr uint16_t id = 0x0005; enum Function : uint8_t { getLength = 0, getName = 1 }; };
struct BatteryStatus { static constexpr uint16_t id = 0x1000; enum Function : uint8_t { getStatus = 0 }; };
struct BatteryVoltage { static constexpr uint16_t id = 0x1001; enum Function : uint8_t { getVoltage = 0 }; };
struct UnifiedBattery { static constexpr uint16_t id = 0x1004; enum Function : uint8_t { getCapabilities = 0, getStatus = 1 }; };
struct ReprogrammableControls {
  static constexpr uint16_t id = 0x1B04;
  enum Function : uint8_t { getCount = 0, getControlInfo = 1, getReporting = 2, setReporting = 3 };
};
struct WirelessDeviceStatus { static constexpr uint16_t id = 0x1D4B; };
// The original form answers its capabilities and its status to the same function.
struct SmartShift { static constexpr uint16_t id = 0x2110; enum Function : uint8_t { getStatus = 0, setStatus = 1 }; };
struct SmartShiftEnhanced {
  static constexpr uint16_t id = 0x2111;
  enum Function : uint8_t { getCapabilities = 0, getStatus = 1, setStatus = 2 };
};
struct ThumbWheel { static constexpr uint16_t id = 0x2150; enum Function : uint8_t { getInfo = 0, getStatus = 1, setReporting = 2 }; };
struct AdjustableDPI {
  static constexpr uint16_t id = 0x2201;
  enum Function : uint8_t { getDPIList = 1, getDPI = 2, setDPI = 3 };
};
}  // namespace LogitechHIDPPFeatureTable

// Feature 0x0000, always at index 0: where a feature sits on the device.
class LogitechRootFeature {
 public:
  static LogitechHIDPPCall getFeature(uint16_t featureID);
  // The index byte of the reply; 0 (and an empty reply) means the device lacks the feature.
  static std::optional<uint8_t> featureIndex(std::span<const uint8_t> reply);
  // Whether an error reply to a lookup says the device lacks the feature (invalid argument, out
  // of range, invalid feature index or function, unsupported); any other error (busy, a hardware
  // error) leaves the answer unknown.
  static bool errorMeansAbsent(uint8_t errorCode);
};

// Feature 0x0005: the name's length, then chunks read with LogitechDeviceNameReader.
class LogitechDeviceNameFeature {
 public:
  static LogitechHIDPPCall getLength() { return {LogitechHIDPPFeatureTable::DeviceName::getLength, {}}; }
  // None for an empty reply or a length of 0.
  static std::optional<uint8_t> length(std::span<const uint8_t> reply);
  static LogitechHIDPPCall getName(uint8_t fromIndex) { return {LogitechHIDPPFeatureTable::DeviceName::getName, {fromIndex}}; }
};

// The three battery features, a binding to the one a device uses, and the order they are tried in.
class LogitechBatteryFeature {
 public:
  enum class Kind { unified1004, legacy1000, voltage1001 };

  // The order of preference.
  static constexpr std::array<Kind, 3> preferenceOrder{Kind::unified1004, Kind::legacy1000, Kind::voltage1001};
  static uint16_t featureID(Kind kind);

  // What a lookup in the search gave, and what the search does next.
  enum class Lookup { found, absent, timedOut, unavailable };
  enum class Step { read, tryNext, stop };
  // A time-out looking up the unified feature does not end the search (older devices may not
  // answer for it in time); one looking up the later features does.
  static Step afterLookup(Kind kind, Lookup lookup);
  // A directly attached device's search: a lookup that fails in any way ends it.
  static Step afterDirectLookup(Lookup lookup);

  // The call that reads the state: the unified feature's status, the others' only function.
  static LogitechHIDPPCall readState(Kind kind);
  // The unified feature is read only when its capabilities announce a percentage.
  static LogitechHIDPPCall getCapabilities() {
    return {LogitechHIDPPFeatureTable::UnifiedBattery::getCapabilities, {}};
  }
  static bool reportsPercentage(std::span<const uint8_t> capabilities);

  LogitechBatteryFeature(Kind kind, uint8_t index, std::vector<uint8_t> capabilities = {})
      : kind_(kind), index_(index), capabilities_(std::move(capabilities)) {}

  Kind kind() const { return kind_; }
  uint16_t featureID() const { return featureID(kind_); }
  uint8_t index() const { return index_; }
  const std::vector<uint8_t>& capabilities() const { return capabilities_; }
  // A status reply or a notification's payload of the bound feature.
  std::optional<DeviceBatteryState> decode(std::span<const uint8_t> payload) const;

  bool operator==(const LogitechBatteryFeature&) const = default;

 private:
  Kind kind_ = Kind::unified1004;
  uint8_t index_ = 0;
  std::vector<uint8_t> capabilities_;
};

// Feature 0x2201: the DPI list page by page, the current DPI, and a write.
class LogitechAdjustableDPIFeature {
 public:
  static constexpr int kMaxListPages = 32;
  static LogitechHIDPPCall getDPIList(uint8_t page);
  static LogitechHIDPPCall getDPI() { return {LogitechHIDPPFeatureTable::AdjustableDPI::getDPI, {}}; }
  // Only a value the capability lists is written.
  static std::optional<LogitechHIDPPCall> setDPI(const DPICapability& capability, int64_t dpi);
  // The state from a complete list and the current-DPI reply; none when either says nothing.
  static std::optional<HardwareDPIState> state(const std::vector<int64_t>& list, std::span<const uint8_t> dpiReply);

  // Collects the list pages: each reply's bytes after its first, until two zero bytes end them.
  class ListReader {
   public:
    enum class Progress { more, complete, malformed };
    Progress append(std::span<const uint8_t> pageReply);
    std::vector<int64_t> values() const { return HardwareDPIHIDPPCodec::parseSupportedDPIs(bytes_); }

   private:
    std::vector<uint8_t> bytes_;
  };
};

// Features 0x2111 (enhanced) and 0x2110 (original) of the main wheel: mode and SmartShift.
class LogitechSmartShiftFeature {
 public:
  static constexpr std::array<bool, 2> preferenceOrder{true, false};  // enhanced first
  static uint16_t featureID(bool enhanced);
  static LogitechHIDPPCall getCapabilities(bool enhanced);
  // The device's default threshold; none when the reply lacks it or gives 0.
  static std::optional<int> defaultThreshold(bool enhanced, std::span<const uint8_t> capabilities);

  LogitechSmartShiftFeature() = default;
  LogitechSmartShiftFeature(uint8_t featureIndex, bool isEnhanced, int threshold)
      : index(featureIndex), enhanced(isEnhanced), defaultThresholdValue(threshold) {}

  LogitechHIDPPCall getStatus() const;
  std::optional<HardwareWheelState> status(std::span<const uint8_t> reply) const {
    return HardwareWheelHIDPPCodec::decodeStatus(reply, defaultThresholdValue);
  }
  LogitechHIDPPCall setStatus(std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled,
                              std::optional<int64_t> threshold) const;
  // Whether a status read after a write shows what the write asked for.
  static bool confirms(const HardwareWheelState& read, const LogitechHIDPPCall& write,
                       std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled);

  uint8_t index = 0;
  bool enhanced = true;
  int defaultThresholdValue = 0;
  bool operator==(const LogitechSmartShiftFeature&) const = default;
};

// Feature 0x2150: the thumb wheel's direction, its reporting mode and its rotations.
class LogitechThumbWheelFeature {
 public:
  static LogitechHIDPPCall getInfo() { return {LogitechHIDPPFeatureTable::ThumbWheel::getInfo, {}}; }
  static std::optional<WheelInputDirection> positiveDirection(std::span<const uint8_t> info) {
    return LogitechHIDPPHorizontalWheelParser::positiveDirection(info);
  }
  // The native and diverted resolutions of an info reply of at least 6 bytes (for the log).
  static std::optional<std::pair<uint16_t, uint16_t>> resolutions(std::span<const uint8_t> info);
  static LogitechHIDPPCall getStatus() { return {LogitechHIDPPFeatureTable::ThumbWheel::getStatus, {}}; }
  static std::optional<LogitechThumbWheelReporting> reporting(std::span<const uint8_t> reply) {
    return LogitechThumbWheelReporting::fromPayload(reply);
  }
  static LogitechHIDPPCall setReporting(const LogitechThumbWheelReporting& reporting) {
    return {LogitechHIDPPFeatureTable::ThumbWheel::setReporting, reporting.parameters()};
  }
  // A notification's payload: the rotation (signed, bytes 0-1) and its direction.
  static std::optional<int16_t> rotation(std::span<const uint8_t> notification);
  static std::optional<WheelInputDirection> direction(std::span<const uint8_t> notification,
                                                      WheelInputDirection positiveDirection) {
    return LogitechHIDPPHorizontalWheelParser::direction(notification, positiveDirection);
  }
};

// Feature 0x1B04: the control table, each control's reporting, and diverting it.
class LogitechReprogrammableControlsFeature {
 public:
  // Rows past this many are not read: a table that says more is read in part.
  static constexpr int kMaxControls = 64;
  static LogitechHIDPPCall getCount() { return {LogitechHIDPPFeatureTable::ReprogrammableControls::getCount, {}}; }
  static std::optional<uint8_t> count(std::span<const uint8_t> reply);
  static LogitechHIDPPCall getControlInfo(uint8_t row) {
    return {LogitechHIDPPFeatureTable::ReprogrammableControls::getControlInfo, {row}};
  }
  static std::optional<LogitechReprogrammableControlsParser::Descriptor> descriptor(std::span<const uint8_t> reply) {
    return LogitechReprogrammableControlsParser::descriptor(reply);
  }
  static LogitechHIDPPCall getReporting(uint16_t controlID);
  static std::optional<uint16_t> reportingFlags(std::span<const uint8_t> reply, uint16_t controlID) {
    return LogitechReprogrammableControlsParser::reportingFlags(reply, controlID);
  }
  static bool isDiverted(uint16_t reportingFlags) { return (reportingFlags & 0x0001) != 0; }
  // Diverts a control, or gives it back to the device; the device keeps the new setting.
  static LogitechHIDPPCall setDiverted(uint16_t controlID, bool diverted);
  // A notification's payload: the controls held down now.
  static std::set<uint16_t> pressedControls(std::span<const uint8_t> notification) {
    return LogitechReprogrammableControlsParser::pressedControlIDs(notification);
  }
};

}  // namespace corvane
