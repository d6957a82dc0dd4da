#pragma once
// Hardware DPI of mice with the adjustable-DPI feature (HID++ 0x2201): the user's per-device
// settings and their stored form, the device's supported values with slider and step
// arithmetic, the reported status, the retention of the last good state, and the payload codec.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/foundation/Json.h"
#include "core/foundation/LenientTable.h"
#include "core/vocabulary/DPIAdjustmentStep.h"
#include "core/vocabulary/HardwareFeatureStatus.h"

namespace corvane {

// The supported DPI values: positive, strictly ascending, without duplicates.
class DPICapability {
 public:
  DPICapability() = default;
  explicit DPICapability(std::vector<int64_t> values);

  const std::vector<int64_t>& values() const { return values_; }
  bool empty() const { return values_.empty(); }
  // First and last value; absent when empty.
  std::optional<std::pair<int64_t, int64_t>> range() const;
  bool contains(int64_t dpi) const;
  // The common difference of an evenly spaced list of two or more values.
  std::optional<int64_t> step() const;

  // Ties go to the smaller value.
  std::optional<int64_t> nearestValue(int64_t dpi) const;
  std::optional<size_t> sliderIndex(int64_t dpi) const;
  // Rounds half away from zero and clamps to the list; none for a position that is not finite.
  std::optional<int64_t> value(double sliderPosition) const;
  std::optional<int64_t> adjacentValue(int64_t dpi, HardwareDPIAdjustment direction) const;
  std::optional<int64_t> adjustedValue(int64_t dpi, HardwareDPIAdjustment direction, int64_t step) const;

  bool operator==(const DPICapability&) const = default;

 private:
  std::vector<int64_t> values_;
};

struct HardwareDPIState {
  int64_t currentDPI = 0;
  DPICapability capability;
  std::optional<int64_t> defaultDPI;

  // A default the capability does not list is dropped.
  static HardwareDPIState make(int64_t currentDPI, DPICapability capability, std::optional<int64_t> defaultDPI);
  static HardwareDPIState make(int64_t currentDPI, std::vector<int64_t> supportedDPIs);

  const std::vector<int64_t>& supportedDPIs() const { return capability.values(); }
  std::optional<std::pair<int64_t, int64_t>> range() const { return capability.range(); }
  std::optional<int64_t> nearestSupportedDPI(int64_t dpi) const { return capability.nearestValue(dpi); }
  std::optional<int64_t> adjacentDPI(HardwareDPIAdjustment direction) const {
    return capability.adjacentValue(currentDPI, direction);
  }
  std::optional<int64_t> adjustedDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step) const {
    return capability.adjustedValue(currentDPI, direction, dpiAmount(step));
  }

  bool operator==(const HardwareDPIState&) const = default;
};

// The outcome of reading or writing a device's DPI.
using HardwareDPIStatus = HardwareFeatureStatus<HardwareDPIState>;

class HardwareDPISettings {
 public:
  HardwareDPISettings() = default;
  // Only a positive preferred DPI is kept.
  HardwareDPISettings(bool isEnabled, std::optional<int64_t> preferredDPI);

  bool isEnabled() const { return isEnabled_; }
  std::optional<int64_t> preferredDPI() const { return preferredDPI_; }
  std::optional<int64_t> restorationDPI() const { return restorationDPI_; }
  bool needsLegacyBaseline() const { return needsLegacyBaseline_; }
  void setPreferredDPI(std::optional<int64_t> dpi) { preferredDPI_ = positiveOrNone(dpi); }

  // Records the device's own DPI once, as the value to give back when management ends.
  void rememberBaseline(const HardwareDPIState& state);
  void setManagementEnabled(bool enabled, const HardwareDPIState& state);
  // The DPI to write now, if any.
  std::optional<int64_t> reconciliationTarget(const HardwareDPIState& state);

  Json toJson() const;
  static HardwareDPISettings fromJson(const JsonIn& in);

  bool operator==(const HardwareDPISettings&) const = default;

 private:
  static std::optional<int64_t> positiveOrNone(std::optional<int64_t> v) {
    return v && *v > 0 ? v : std::nullopt;
  }
  bool runsAtPreferredValue(const HardwareDPIState& state) const;

  bool isEnabled_ = false;
  std::optional<int64_t> preferredDPI_;
  std::optional<int64_t> restorationDPI_;
  bool needsLegacyBaseline_ = false;
};

class PerDeviceHardwareDPISettings {
 public:
  static constexpr std::string_view defaultsKey = "cursor.hardwareDPIByDevice";

  // Decoded entry by entry: an entry that fails to decode is kept as written and saved back
  // unchanged; the rest are read. Absent or unreadable data gives no entries. Never fails.
  PerDeviceHardwareDPISettings(const std::optional<std::vector<uint8_t>>& data, HardwareDPISettings fallback);

  const std::map<std::string, HardwareDPISettings>& values() const { return table_.values(); }
  const std::map<std::string, Json>& undecodableEntries() const { return table_.undecodable(); }
  const HardwareDPISettings& fallback() const { return fallback_; }
  // Stores the fallback for a device without an entry.
  HardwareDPISettings settings(const std::string& deviceID);
  void update(const HardwareDPISettings& settings, const std::string& deviceID) { table_.set(deviceID, settings); }
  std::optional<std::vector<uint8_t>> encoded() const { return table_.encoded(); }

 private:
  LenientTable<HardwareDPISettings> table_;
  HardwareDPISettings fallback_;
};

// Keeps the last ready state per device while it is checked again or fails transiently.
class HardwareDPIStateRetention {
 public:
  void apply(const std::map<std::string, HardwareDPIStatus>& statuses);
  std::optional<HardwareDPIState> state(const std::string& deviceID) const;

 private:
  std::map<std::string, HardwareDPIState> states;
};

namespace HardwareDPIHIDPPCodec {

// The DPI-list bytes (list replies without their sensor-index byte).
std::vector<int64_t> parseSupportedDPIs(std::span<const uint8_t> bytes);
std::vector<int64_t> normalized(std::vector<int64_t> values);
std::optional<int64_t> currentDPI(std::span<const uint8_t> payload);
std::optional<int64_t> defaultDPI(std::span<const uint8_t> payload);
std::optional<std::vector<uint8_t>> setParameters(int64_t dpi);
// The parameters of a write to a device with this capability: only a value it lists exactly is
// written (none for any other value; nothing is rounded to a neighbour).
std::optional<std::vector<uint8_t>> setParameters(const DPICapability& capability, int64_t dpi);

}  // namespace HardwareDPIHIDPPCodec

}  // namespace corvane
