#pragma once
// The platform-free model of a diagnostic raw HID capture: which endpoints exist, which elements
// they declare, and the reports and element values that arrive, bounded and coalesced.
// Support bundles write the snapshot as "raw-hid-probe.json".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Date.h"
#include "core/foundation/Json.h"
#include "core/foundation/Uuid.h"

namespace corvane {

enum class RawHIDProbeClassification { button, wheel, vendor, receiver, unknown };

template <>
struct EnumTraits<RawHIDProbeClassification> {
  static constexpr std::string_view typeName = "RawHIDProbeClassification";
  static constexpr std::array table{std::pair{RawHIDProbeClassification::button, std::string_view("BUTTON")},
                                    std::pair{RawHIDProbeClassification::wheel, std::string_view("WHEEL")},
                                    std::pair{RawHIDProbeClassification::vendor, std::string_view("VENDOR")},
                                    std::pair{RawHIDProbeClassification::receiver, std::string_view("RECEIVER")},
                                    std::pair{RawHIDProbeClassification::unknown, std::string_view("UNKNOWN")}};
};

enum class RawHIDProbeSource { inputReport, inputElement, throttledMovement };

template <>
struct EnumTraits<RawHIDProbeSource> {
  static constexpr std::string_view typeName = "RawHIDProbeSource";
  static constexpr std::array table{
      std::pair{RawHIDProbeSource::inputReport, std::string_view("inputReport")},
      std::pair{RawHIDProbeSource::inputElement, std::string_view("inputElement")},
      std::pair{RawHIDProbeSource::throttledMovement, std::string_view("throttledMovement")}};
};

struct RawHIDProbeElementDescriptor {
  int64_t cookie = 0;
  int64_t usagePage = 0;
  int64_t usage = 0;
  int64_t reportID = 0;
  std::string elementType;
  std::optional<int64_t> collectionUsagePage;
  std::optional<int64_t> collectionUsage;
  int64_t logicalMinimum = 0;
  int64_t logicalMaximum = 0;

  bool operator==(const RawHIDProbeElementDescriptor&) const = default;

  Json toJson() const;
  static RawHIDProbeElementDescriptor fromJson(const JsonIn& in);
};

struct RawHIDProbeEndpointInventory {
  std::string endpointID;
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::optional<std::string> product;
  std::optional<std::string> manufacturer;
  std::optional<std::string> transport;
  std::optional<int64_t> locationID;
  std::optional<std::string> registryToken;
  std::optional<int64_t> primaryUsagePage;
  std::optional<int64_t> primaryUsage;
  std::optional<int64_t> maximumInputReportSize;
  int64_t elementCount = 0;
  bool elementsTruncated = false;
  std::vector<RawHIDProbeElementDescriptor> elements;

  const std::string& id() const { return endpointID; }

  bool operator==(const RawHIDProbeEndpointInventory&) const = default;

  Json toJson() const;
  static RawHIDProbeEndpointInventory fromJson(const JsonIn& in);
};

struct RawHIDProbeRecord {
  Uuid id;
  double timestamp;  // seconds of uptime
  std::string endpointID;
  RawHIDProbeSource source;
  RawHIDProbeClassification classification;
  std::optional<int64_t> primaryUsagePage;
  std::optional<int64_t> primaryUsage;
  std::optional<int64_t> reportID;
  std::optional<int64_t> reportLength;
  std::optional<std::string> rawBytesHex;
  bool rawBytesTruncated;
  std::optional<int64_t> elementCookie;
  std::optional<int64_t> elementUsagePage;
  std::optional<int64_t> elementUsage;
  std::optional<int64_t> collectionUsagePage;
  std::optional<int64_t> collectionUsage;
  std::optional<int64_t> integerValue;
  int64_t repeatCount;  // identical consecutive inputs this record stands for, at least 1

  // Stores a repeat count below 1 as 1.
  RawHIDProbeRecord(Uuid id, double timestamp, std::string endpointID, RawHIDProbeSource source,
                    RawHIDProbeClassification classification, std::optional<int64_t> primaryUsagePage,
                    std::optional<int64_t> primaryUsage, std::optional<int64_t> reportID,
                    std::optional<int64_t> reportLength, std::optional<std::string> rawBytesHex,
                    bool rawBytesTruncated, std::optional<int64_t> elementCookie,
                    std::optional<int64_t> elementUsagePage, std::optional<int64_t> elementUsage,
                    std::optional<int64_t> collectionUsagePage, std::optional<int64_t> collectionUsage,
                    std::optional<int64_t> integerValue, int64_t repeatCount);

  // Whole input reports of one endpoint with the same report, length, classification and bytes;
  // identity, time and element fields do not count.
  bool canCoalesce(const RawHIDProbeRecord& other) const;

  bool operator==(const RawHIDProbeRecord&) const = default;

  Json toJson() const;
  // Takes the stored repeat count as it is.
  static RawHIDProbeRecord fromJson(const JsonIn& in);

 private:
  RawHIDProbeRecord() = default;
};

struct RawHIDProbeSnapshot {
  Uuid captureID;
  Date startedAt;
  std::optional<Date> endedAt;  // absent while the capture runs
  std::vector<RawHIDProbeEndpointInventory> endpoints;
  std::vector<RawHIDProbeRecord> records;  // in arrival order
  int64_t droppedRecordCount = 0;          // inputs not kept once the record limit was reached

  // Both store a negative dropped count as 0.
  RawHIDProbeSnapshot(Uuid captureID, Date startedAt, std::vector<RawHIDProbeEndpointInventory> endpoints,
                      std::vector<RawHIDProbeRecord> records, int64_t droppedRecordCount);
  RawHIDProbeSnapshot(Uuid captureID, Date startedAt, std::optional<Date> endedAt,
                      std::vector<RawHIDProbeEndpointInventory> endpoints, std::vector<RawHIDProbeRecord> records,
                      int64_t droppedRecordCount);

  // Adds one input to a running capture: it coalesces with the last record when it can, else
  // counts as dropped once the snapshot holds the maximum, else is appended. Nothing changes once
  // the capture has ended.
  void append(const RawHIDProbeRecord& record);

  bool operator==(const RawHIDProbeSnapshot&) const = default;

  Json toJson() const;
  // Takes the stored dropped count as it is.
  static RawHIDProbeSnapshot fromJson(const JsonIn& in);

 private:
  RawHIDProbeSnapshot() = default;
};

namespace RawHIDProbeSamplingPolicy {
// Least time between two emitted pointer-motion records of one input stream, in seconds.
inline constexpr double pointerMotionMinimumInterval = 0.05;
inline constexpr int64_t maximumRecordCount = 12000;
bool shouldEmitPointerMotion(std::optional<double> lastEmission, double timestamp);
}  // namespace RawHIDProbeSamplingPolicy

}  // namespace corvane
