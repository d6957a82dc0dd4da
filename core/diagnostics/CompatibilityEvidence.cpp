#include "core/diagnostics/CompatibilityEvidence.h"

#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/diagnostics/DiagnosticJson.h"

namespace corvane {

using namespace diagnostics_json;

namespace {

template <class T>
std::vector<T> firstOccurrences(const std::vector<T>& values) {
  std::set<T> seen;
  std::vector<T> out;
  for (const T& v : values) {
    if (seen.insert(v).second) out.push_back(v);
  }
  return out;
}

template <class T>
OrderedJson orderedList(const std::vector<T>& values) {
  OrderedJson list = OrderedJson::array();
  for (const T& v : values) list.push_back(ordered(v));
  return list;
}

}  // namespace

OrderedJson CompatibilityHIDControl::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  put(o, "endpointID", endpointID);
  diagnostics_json::putOptional(o, "collectionUsagePage", collectionUsagePage);
  diagnostics_json::putOptional(o, "collectionUsage", collectionUsage);
  diagnostics_json::putOptional(o, "reportID", reportID);
  put(o, "usagePage", usagePage);
  put(o, "usage", usage);
  return o;
}
Json CompatibilityHIDControl::toJson() const { return sorted(*this); }
CompatibilityHIDControl CompatibilityHIDControl::fromJson(const JsonIn& in) {
  return CompatibilityHIDControl{in.required<std::string>("endpointID"), in.optional<int64_t>("collectionUsagePage"),
                                 in.optional<int64_t>("collectionUsage"), in.optional<int64_t>("reportID"),
                                 in.required<int64_t>("usagePage"), in.required<int64_t>("usage")};
}

std::vector<CompatibilityHIDControl> CompatibilityEndpointEvidence::declaredControlsOf(
    const RawHIDProbeEndpointInventory& inventory) {
  std::vector<CompatibilityHIDControl> controls;
  controls.reserve(inventory.elements.size());
  for (const RawHIDProbeElementDescriptor& element : inventory.elements) {
    controls.push_back(CompatibilityHIDControl{
        inventory.endpointID,
        element.collectionUsagePage ? element.collectionUsagePage : inventory.primaryUsagePage,
        element.collectionUsage ? element.collectionUsage : inventory.primaryUsage,
        element.reportID,
        element.usagePage,
        element.usage,
    });
  }
  return controls;
}

OrderedJson CompatibilityEndpointEvidence::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  put(o, "endpointID", endpointID);
  diagnostics_json::putOptional(o, "collectionUsagePage", collectionUsagePage);
  diagnostics_json::putOptional(o, "collectionUsage", collectionUsage);
  o["declaredControls"] = orderedList(declaredControls);
  return o;
}
Json CompatibilityEndpointEvidence::toJson() const { return sorted(*this); }
CompatibilityEndpointEvidence CompatibilityEndpointEvidence::fromJson(const JsonIn& in) {
  return CompatibilityEndpointEvidence{in.required<std::string>("endpointID"),
                                       in.optional<int64_t>("collectionUsagePage"),
                                       in.optional<int64_t>("collectionUsage"),
                                       in.required<std::vector<CompatibilityHIDControl>>("declaredControls")};
}

CompatibilityObservedControl::CompatibilityObservedControl(CompatibilityHIDControl control, int64_t observationCount)
    : control(std::move(control)), observationCount(observationCount < 1 ? 1 : observationCount) {}

OrderedJson CompatibilityObservedControl::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  o["control"] = control.toOrderedJson();
  put(o, "observationCount", observationCount);
  return o;
}
Json CompatibilityObservedControl::toJson() const { return sorted(*this); }
CompatibilityObservedControl CompatibilityObservedControl::fromJson(const JsonIn& in) {
  CompatibilityObservedControl c(in.required<CompatibilityHIDControl>("control"), 1);
  c.observationCount = in.required<int64_t>("observationCount");
  return c;
}

CompatibilityReportStatus CompatibilityVerification::reportStatus() const {
  switch (state) {
    case CompatibilityVerificationState::detected:
      return CompatibilityReportStatus::detected;
    case CompatibilityVerificationState::observed:
      return CompatibilityReportStatus::observed;
    case CompatibilityVerificationState::verified:
      return evidenceSource == CompatibilityEvidenceSource::physical ? CompatibilityReportStatus::physicalPassed
                                                                     : CompatibilityReportStatus::replayPassed;
    case CompatibilityVerificationState::unsupported:
      return CompatibilityReportStatus::unsupported;
    case CompatibilityVerificationState::notTested:
      return CompatibilityReportStatus::notTested;
  }
  return CompatibilityReportStatus::notTested;
}

bool CompatibilityVerification::isPhysicalPassed() const {
  return state == CompatibilityVerificationState::verified && evidenceSource == CompatibilityEvidenceSource::physical;
}

OrderedJson CompatibilityVerification::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  put(o, "capabilityID", capabilityID);
  diagnostics_json::putOptional(o, "control", control);
  put(o, "state", state);
  put(o, "evidenceSource", evidenceSource);
  diagnostics_json::putOptional(o, "note", note);
  return o;
}
Json CompatibilityVerification::toJson() const { return sorted(*this); }
CompatibilityVerification CompatibilityVerification::fromJson(const JsonIn& in) {
  return CompatibilityVerification{in.required<std::string>("capabilityID"),
                                   in.optional<CompatibilityHIDControl>("control"),
                                   in.required<CompatibilityVerificationState>("state"),
                                   in.required<CompatibilityEvidenceSource>("evidenceSource"),
                                   in.optional<std::string>("note")};
}

CompatibilityEvidence::CompatibilityEvidence(CompatibilityEvidenceSource evidenceSource,
                                             std::vector<std::string> transports, std::optional<int64_t> vendorID,
                                             std::optional<int64_t> productID,
                                             std::optional<int64_t> receiverProductID,
                                             std::optional<std::string> firmware,
                                             std::vector<CompatibilityEndpointEvidence> endpoints,
                                             std::vector<CompatibilityHIDControl> declaredControls,
                                             std::vector<CompatibilityObservedControl> observedControls,
                                             std::vector<CompatibilityVerification> verifiedControls,
                                             std::vector<CompatibilityVerification> capabilityVerification)
    : evidenceSource(evidenceSource),
      transports(firstOccurrences(transports)),
      vendorID(vendorID),
      productID(productID),
      receiverProductID(receiverProductID),
      firmware(std::move(firmware)),
      endpoints(std::move(endpoints)),
      declaredControls(firstOccurrences(declaredControls)),
      observedControls(std::move(observedControls)),
      capabilityVerification(std::move(capabilityVerification)) {
  for (CompatibilityVerification& v : verifiedControls) {
    if (v.control && v.state == CompatibilityVerificationState::verified) this->verifiedControls.push_back(std::move(v));
  }
}

CompatibilityEvidence CompatibilityEvidence::fromProbe(const RawHIDProbeSnapshot& capture,
                                                       CompatibilityEvidenceSource evidenceSource,
                                                       std::optional<int64_t> receiverProductID,
                                                       std::optional<std::string> firmware,
                                                       const std::vector<CompatibilityVerification>& verifiedControls,
                                                       const std::vector<CompatibilityVerification>& capabilityVerification) {
  std::vector<CompatibilityEndpointEvidence> endpoints;
  std::vector<CompatibilityHIDControl> declared;
  // When two inventories share an identifier, the first one serves the lookups.
  std::unordered_map<std::string, const RawHIDProbeEndpointInventory*> byID;
  std::vector<std::string> transports;
  for (const RawHIDProbeEndpointInventory& inventory : capture.endpoints) {
    auto controls = CompatibilityEndpointEvidence::declaredControlsOf(inventory);
    declared.insert(declared.end(), controls.begin(), controls.end());
    endpoints.push_back({inventory.endpointID, inventory.primaryUsagePage, inventory.primaryUsage, std::move(controls)});
    byID.emplace(inventory.endpointID, &inventory);
    if (inventory.transport) transports.push_back(*inventory.transport);
  }

  std::map<CompatibilityHIDControl, size_t> indexOf;
  std::vector<std::pair<CompatibilityHIDControl, int64_t>> sums;
  for (const RawHIDProbeRecord& record : capture.records) {
    if (!record.elementUsagePage || !record.elementUsage) continue;
    auto inventory = byID.find(record.endpointID);
    const RawHIDProbeEndpointInventory* inv = inventory == byID.end() ? nullptr : inventory->second;
    CompatibilityHIDControl control{
        record.endpointID,
        record.collectionUsagePage ? record.collectionUsagePage : (inv ? inv->primaryUsagePage : std::nullopt),
        record.collectionUsage ? record.collectionUsage : (inv ? inv->primaryUsage : std::nullopt),
        record.reportID,
        *record.elementUsagePage,
        *record.elementUsage,
    };
    auto [it, inserted] = indexOf.emplace(control, sums.size());
    if (inserted) sums.emplace_back(control, 0);
    int64_t& sum = sums[it->second].second;
    // Saturate rather than overflow: a count this large is already beyond any real capture.
    if (record.repeatCount > 0 && sum > std::numeric_limits<int64_t>::max() - record.repeatCount) {
      sum = std::numeric_limits<int64_t>::max();
    } else if (record.repeatCount < 0 && sum < std::numeric_limits<int64_t>::min() - record.repeatCount) {
      sum = std::numeric_limits<int64_t>::min();
    } else {
      sum += record.repeatCount;
    }
  }
  std::vector<CompatibilityObservedControl> observed;
  observed.reserve(sums.size());
  for (auto& [control, sum] : sums) observed.emplace_back(control, sum);

  std::optional<int64_t> vendorID, productID;
  if (!capture.endpoints.empty()) {
    vendorID = capture.endpoints.front().vendorID;
    productID = capture.endpoints.front().productID;
  }
  return CompatibilityEvidence(evidenceSource, std::move(transports), vendorID, productID, receiverProductID,
                               std::move(firmware), std::move(endpoints), std::move(declared), std::move(observed),
                               verifiedControls, capabilityVerification);
}

OrderedJson CompatibilityEvidence::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  put(o, "evidenceSource", evidenceSource);
  put(o, "transports", transports);
  diagnostics_json::putOptional(o, "vendorID", vendorID);
  diagnostics_json::putOptional(o, "productID", productID);
  diagnostics_json::putOptional(o, "receiverProductID", receiverProductID);
  diagnostics_json::putOptional(o, "firmware", firmware);
  o["endpoints"] = orderedList(endpoints);
  o["declaredControls"] = orderedList(declaredControls);
  o["observedControls"] = orderedList(observedControls);
  o["verifiedControls"] = orderedList(verifiedControls);
  o["capabilityVerification"] = orderedList(capabilityVerification);
  return o;
}
Json CompatibilityEvidence::toJson() const { return sorted(*this); }
CompatibilityEvidence CompatibilityEvidence::fromJson(const JsonIn& in) {
  CompatibilityEvidence e;
  e.evidenceSource = in.required<CompatibilityEvidenceSource>("evidenceSource");
  e.transports = in.required<std::vector<std::string>>("transports");
  e.vendorID = in.optional<int64_t>("vendorID");
  e.productID = in.optional<int64_t>("productID");
  e.receiverProductID = in.optional<int64_t>("receiverProductID");
  e.firmware = in.optional<std::string>("firmware");
  e.endpoints = in.required<std::vector<CompatibilityEndpointEvidence>>("endpoints");
  e.declaredControls = in.required<std::vector<CompatibilityHIDControl>>("declaredControls");
  e.observedControls = in.required<std::vector<CompatibilityObservedControl>>("observedControls");
  e.verifiedControls = in.required<std::vector<CompatibilityVerification>>("verifiedControls");
  e.capabilityVerification = in.required<std::vector<CompatibilityVerification>>("capabilityVerification");
  return e;
}

namespace CompatibilityFixtureReplay {
namespace {

bool isPointer(const RawHIDProbeEndpointInventory& inv) {
  return inv.primaryUsagePage == 1 && inv.primaryUsage && (*inv.primaryUsage == 1 || *inv.primaryUsage == 2);
}

bool isKeyboard(const RawHIDProbeEndpointInventory& inv) {
  return inv.primaryUsagePage == 7 || (inv.primaryUsagePage == 1 && inv.primaryUsage == 6);
}

}  // namespace

std::set<CompatibilityHIDStructure> structures(const RawHIDProbeSnapshot& capture) {
  std::vector<CompatibilityHIDControl> controls;
  for (const auto& inv : capture.endpoints) {
    auto c = CompatibilityEndpointEvidence::declaredControlsOf(inv);
    controls.insert(controls.end(), c.begin(), c.end());
  }
  std::set<int64_t> buttons;
  bool consumerPan = false, vendor = false;
  for (const auto& c : controls) {
    if (c.usagePage == 9) buttons.insert(c.usage);
    if (c.usagePage == 0x0C && c.usage == 0x238) consumerPan = true;
    if (c.usagePage >= 0xFF00 && c.usagePage <= 0xFFFF) vendor = true;
  }
  bool pointer = false, keyboard = false, multipleReports = false;
  for (const auto& inv : capture.endpoints) {
    pointer = pointer || isPointer(inv);
    keyboard = keyboard || isKeyboard(inv);
    if (!multipleReports) {
      std::set<int64_t> ids;
      for (const auto& e : inv.elements) ids.insert(e.reportID);
      multipleReports = ids.size() >= 2;
    }
  }
  std::set<CompatibilityHIDStructure> result;
  bool allFive = true;
  for (int64_t b = 1; b <= 5; ++b) allFive = allFive && buttons.count(b);
  if (allFive) result.insert(CompatibilityHIDStructure::standardFiveButton);
  for (int64_t b : buttons) {
    if (b >= 6 && b <= 32) {
      result.insert(CompatibilityHIDStructure::extendedButton);
      break;
    }
  }
  if (multipleReports) result.insert(CompatibilityHIDStructure::multipleReportID);
  if (pointer && consumerPan) result.insert(CompatibilityHIDStructure::mouseConsumer);
  if (pointer && keyboard) result.insert(CompatibilityHIDStructure::mouseKeyboard);
  if (vendor) result.insert(CompatibilityHIDStructure::vendorDefined);
  return result;
}

CompatibilityFixtureRegistrationPolicy registrationPolicy(const RawHIDProbeSnapshot& capture) {
  auto s = structures(capture);
  if (s.count(CompatibilityHIDStructure::mouseKeyboard))
    return CompatibilityFixtureRegistrationPolicy::evidenceOnlyKeyboardComposite;
  if (s.count(CompatibilityHIDStructure::vendorDefined))
    return CompatibilityFixtureRegistrationPolicy::evidenceOnlyVendorDefined;
  return CompatibilityFixtureRegistrationPolicy::existingStandardHID;
}

}  // namespace CompatibilityFixtureReplay
}  // namespace corvane
