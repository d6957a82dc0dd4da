#pragma once
// Session, device and export summaries of the diagnostic data, the retention limits and the
// installation's diagnostic identifier.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/diagnostics/DiagnosticEvent.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class DiagnosticObservationSource { hid, eventTap, vendorHID };
enum class DiagnosticBatteryCapability { supported, reading, unavailable, failed, disconnected };
enum class DiagnosticHardwareWheelCapability {
  ready, checking, unsupported, transportRejected, requestTimedOut, readFailed, disconnected,
};

template <>
struct EnumTraits<DiagnosticObservationSource> {
  static constexpr std::string_view typeName = "DiagnosticObservationSource";
  static constexpr std::array table{
      std::pair{DiagnosticObservationSource::hid, std::string_view("hid")},
      std::pair{DiagnosticObservationSource::eventTap, std::string_view("eventTap")},
      std::pair{DiagnosticObservationSource::vendorHID, std::string_view("vendorHID")},
  };
};
template <>
struct EnumTraits<DiagnosticBatteryCapability> {
  static constexpr std::string_view typeName = "DiagnosticBatteryCapability";
  static constexpr std::array table{
      std::pair{DiagnosticBatteryCapability::supported, std::string_view("supported")},
      std::pair{DiagnosticBatteryCapability::reading, std::string_view("reading")},
      std::pair{DiagnosticBatteryCapability::unavailable, std::string_view("unavailable")},
      std::pair{DiagnosticBatteryCapability::failed, std::string_view("failed")},
      std::pair{DiagnosticBatteryCapability::disconnected, std::string_view("disconnected")},
  };
};
template <>
struct EnumTraits<DiagnosticHardwareWheelCapability> {
  using H = DiagnosticHardwareWheelCapability;
  static constexpr std::string_view typeName = "DiagnosticHardwareWheelCapability";
  static constexpr std::array table{
      std::pair{H::ready, std::string_view("ready")},
      std::pair{H::checking, std::string_view("checking")},
      std::pair{H::unsupported, std::string_view("unsupported")},
      std::pair{H::transportRejected, std::string_view("transportRejected")},
      std::pair{H::requestTimedOut, std::string_view("requestTimedOut")},
      std::pair{H::readFailed, std::string_view("readFailed")},
      std::pair{H::disconnected, std::string_view("disconnected")},
  };
};

struct DiagnosticObservedButton {
  int64_t button = 0;
  std::set<DiagnosticObservationSource> sources;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static DiagnosticObservedButton fromJson(const JsonIn& in);
  bool operator==(const DiagnosticObservedButton&) const = default;
};

struct DiagnosticDeviceSummary {
  std::string deviceRef;
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::string transport;
  std::vector<int64_t> reportedButtons;
  std::vector<DiagnosticObservedButton> observedButtons;
  bool reportsVerticalWheel = false;
  bool reportsHorizontalWheel = false;
  std::vector<DiagnosticWheelDirection> observedWheelDirections;
  DiagnosticBatteryCapability batteryCapability = DiagnosticBatteryCapability::disconnected;
  DiagnosticHardwareWheelCapability hardwareWheelCapability = DiagnosticHardwareWheelCapability::disconnected;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static DiagnosticDeviceSummary fromJson(const JsonIn& in);
  bool operator==(const DiagnosticDeviceSummary&) const = default;
};

struct DiagnosticSessionSummary {
  DiagnosticSessionSummary(std::string sessionID, Date startedAt, std::optional<Date> endedAt, std::string appVersion,
                           std::string buildNumber);

  int64_t schema = 1;
  std::string sessionID;
  Date startedAt;
  std::optional<Date> endedAt;
  std::string appVersion;
  std::string buildNumber;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static DiagnosticSessionSummary fromJson(const JsonIn& in);
  bool operator==(const DiagnosticSessionSummary&) const = default;
};

struct DiagnosticExportFile {
  std::string path;
  int64_t byteCount = 0;
  std::string sha256;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static DiagnosticExportFile fromJson(const JsonIn& in);
  bool operator==(const DiagnosticExportFile&) const = default;
};

struct DiagnosticExportManifest {
  DiagnosticExportManifest(std::string diagnosticID, Date generatedAt, int64_t retentionDays,
                           int64_t maximumStoredByteCount, std::vector<DiagnosticExportFile> files);

  int64_t schema = 1;
  std::string diagnosticID;
  Date generatedAt;
  int64_t retentionDays = 0;
  int64_t maximumStoredByteCount = 0;
  std::vector<DiagnosticExportFile> files;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static DiagnosticExportManifest fromJson(const JsonIn& in);
  bool operator==(const DiagnosticExportManifest&) const = default;
};

namespace DiagnosticsRetentionPolicy {
inline constexpr int64_t retentionDays = 14;
inline constexpr int64_t maximumStoredByteCount = 20971520;  // 20 MiB
inline constexpr double reproductionMaximumDuration = 60.0;  // seconds
}  // namespace DiagnosticsRetentionPolicy

namespace DiagnosticIdentifier {
// "CV-XXXX-XXXX-XXXX" from the first twelve hexadecimal digits of a fresh random UUID.
std::string make();
}  // namespace DiagnosticIdentifier

}  // namespace corvane
