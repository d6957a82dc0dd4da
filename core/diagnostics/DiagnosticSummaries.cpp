#include "core/diagnostics/DiagnosticSummaries.h"

#include <cctype>
#include <utility>

#include "core/diagnostics/DiagnosticJson.h"

namespace corvane {

using namespace diagnostics_json;

OrderedJson DiagnosticObservedButton::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  put(o, "button", button);
  put(o, "sources", sources);
  return o;
}
Json DiagnosticObservedButton::toJson() const { return sorted(*this); }
DiagnosticObservedButton DiagnosticObservedButton::fromJson(const JsonIn& in) {
  return DiagnosticObservedButton{in.required<int64_t>("button"),
                                  in.required<std::set<DiagnosticObservationSource>>("sources")};
}

OrderedJson DiagnosticDeviceSummary::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  put(o, "deviceRef", deviceRef);
  diagnostics_json::putOptional(o, "vendorID", vendorID);
  diagnostics_json::putOptional(o, "productID", productID);
  put(o, "transport", transport);
  put(o, "reportedButtons", reportedButtons);
  OrderedJson observed = OrderedJson::array();
  for (const auto& b : observedButtons) observed.push_back(b.toOrderedJson());
  o["observedButtons"] = std::move(observed);
  put(o, "reportsVerticalWheel", reportsVerticalWheel);
  put(o, "reportsHorizontalWheel", reportsHorizontalWheel);
  put(o, "observedWheelDirections", observedWheelDirections);
  put(o, "batteryCapability", batteryCapability);
  put(o, "hardwareWheelCapability", hardwareWheelCapability);
  return o;
}
Json DiagnosticDeviceSummary::toJson() const { return sorted(*this); }
DiagnosticDeviceSummary DiagnosticDeviceSummary::fromJson(const JsonIn& in) {
  DiagnosticDeviceSummary s;
  s.deviceRef = in.required<std::string>("deviceRef");
  s.vendorID = in.optional<int64_t>("vendorID");
  s.productID = in.optional<int64_t>("productID");
  s.transport = in.required<std::string>("transport");
  s.reportedButtons = in.required<std::vector<int64_t>>("reportedButtons");
  s.observedButtons = in.required<std::vector<DiagnosticObservedButton>>("observedButtons");
  s.reportsVerticalWheel = in.required<bool>("reportsVerticalWheel");
  s.reportsHorizontalWheel = in.required<bool>("reportsHorizontalWheel");
  s.observedWheelDirections = in.required<std::vector<DiagnosticWheelDirection>>("observedWheelDirections");
  s.batteryCapability = in.required<DiagnosticBatteryCapability>("batteryCapability");
  s.hardwareWheelCapability = in.required<DiagnosticHardwareWheelCapability>("hardwareWheelCapability");
  return s;
}

DiagnosticSessionSummary::DiagnosticSessionSummary(std::string sessionID, Date startedAt, std::optional<Date> endedAt,
                                                   std::string appVersion, std::string buildNumber)
    : schema(1),
      sessionID(std::move(sessionID)),
      startedAt(startedAt),
      endedAt(endedAt),
      appVersion(std::move(appVersion)),
      buildNumber(std::move(buildNumber)) {}

OrderedJson DiagnosticSessionSummary::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  put(o, "schema", schema);
  put(o, "sessionID", sessionID);
  o["startedAt"] = isoDate(startedAt);
  if (endedAt) o["endedAt"] = isoDate(*endedAt);
  put(o, "appVersion", appVersion);
  put(o, "buildNumber", buildNumber);
  return o;
}
Json DiagnosticSessionSummary::toJson() const { return sorted(*this); }
DiagnosticSessionSummary DiagnosticSessionSummary::fromJson(const JsonIn& in) {
  // One statement per key, in the order of the fields (a call's arguments are evaluated in an
  // order of the compiler's choosing): the first bad key is the one reported.
  const auto schema = in.required<int64_t>("schema");
  auto sessionID = in.required<std::string>("sessionID");
  const Date startedAt = decodeIsoDate(in["startedAt"]);
  std::optional<Date> endedAt;
  if (in.contains("endedAt")) endedAt = decodeIsoDate(in["endedAt"]);
  auto appVersion = in.required<std::string>("appVersion");
  auto buildNumber = in.required<std::string>("buildNumber");
  DiagnosticSessionSummary s(std::move(sessionID), startedAt, endedAt, std::move(appVersion), std::move(buildNumber));
  s.schema = schema;
  return s;
}

OrderedJson DiagnosticExportFile::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  put(o, "path", path);
  put(o, "byteCount", byteCount);
  put(o, "sha256", sha256);
  return o;
}
Json DiagnosticExportFile::toJson() const { return sorted(*this); }
DiagnosticExportFile DiagnosticExportFile::fromJson(const JsonIn& in) {
  return DiagnosticExportFile{in.required<std::string>("path"), in.required<int64_t>("byteCount"),
                              in.required<std::string>("sha256")};
}

DiagnosticExportManifest::DiagnosticExportManifest(std::string diagnosticID, Date generatedAt, int64_t retentionDays,
                                                   int64_t maximumStoredByteCount,
                                                   std::vector<DiagnosticExportFile> files)
    : schema(1),
      diagnosticID(std::move(diagnosticID)),
      generatedAt(generatedAt),
      retentionDays(retentionDays),
      maximumStoredByteCount(maximumStoredByteCount),
      files(std::move(files)) {}

OrderedJson DiagnosticExportManifest::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  put(o, "schema", schema);
  put(o, "diagnosticID", diagnosticID);
  o["generatedAt"] = isoDate(generatedAt);
  put(o, "retentionDays", retentionDays);
  put(o, "maximumStoredByteCount", maximumStoredByteCount);
  OrderedJson list = OrderedJson::array();
  for (const auto& f : files) list.push_back(f.toOrderedJson());
  o["files"] = std::move(list);
  return o;
}
Json DiagnosticExportManifest::toJson() const { return sorted(*this); }
DiagnosticExportManifest DiagnosticExportManifest::fromJson(const JsonIn& in) {
  // One statement per key, in the order of the fields: the first bad key is the one reported.
  const auto schema = in.required<int64_t>("schema");
  auto diagnosticID = in.required<std::string>("diagnosticID");
  const Date generatedAt = decodeIsoDate(in["generatedAt"]);
  const auto retentionDays = in.required<int64_t>("retentionDays");
  const auto maximumStoredByteCount = in.required<int64_t>("maximumStoredByteCount");
  auto files = in.required<std::vector<DiagnosticExportFile>>("files");
  DiagnosticExportManifest m(std::move(diagnosticID), generatedAt, retentionDays, maximumStoredByteCount,
                             std::move(files));
  m.schema = schema;
  return m;
}

namespace DiagnosticIdentifier {

std::string make() {
  std::string digits;
  for (char c : Uuid::random().uuidString()) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return "CV-" + digits.substr(0, 4) + "-" + digits.substr(4, 4) + "-" + digits.substr(8, 4);
}

}  // namespace DiagnosticIdentifier
}  // namespace corvane
