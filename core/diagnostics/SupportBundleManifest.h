#pragma once
// Library records that describe a support bundle as a whole, and the redaction of free text
// that leaves the machine in crash reports.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics/UpdateChannel.h"
#include "core/foundation/Json.h"

namespace corvane {

struct SupportDeviceSummary {
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::string transport;
  int64_t buttonCount = 0;
  bool supportsHardwareWheel = false;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static SupportDeviceSummary fromJson(const JsonIn& in);
  bool operator==(const SupportDeviceSummary&) const = default;
};

struct SupportBundleManifest {
  int64_t formatVersion = 0;
  std::string generatedAtUTC;
  std::string appVersion;
  std::string buildNumber;
  UpdateChannel updateChannel = UpdateChannel::stable;
  std::string operatingSystem;
  std::string architecture;
  bool accessibilityGranted = false;
  bool inputMonitoringGranted = false;
  std::string engineStatus;
  std::optional<std::string> crashEventID;
  std::vector<SupportDeviceSummary> devices;

  // Keys in declared order (for one-line output); toJson() gives the sorted form of files.
  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static SupportBundleManifest fromJson(const JsonIn& in);
  bool operator==(const SupportBundleManifest&) const = default;
};

namespace SupportBundleRedactor {
// Removes addresses, paths, identifiers, tokens and named values from free text. Never fails;
// the rules are compiled once per process and may be used from any thread.
std::string redact(std::string_view text);
}  // namespace SupportBundleRedactor

}  // namespace corvane
