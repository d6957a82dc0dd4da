#pragma once
// What is known about one device's support: declared and observed HID controls, verifications
// and identity; and the classification of a recorded raw HID capture.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/controls/RawHIDProbe.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class CompatibilityEvidenceSource { synthetic, capturedReplay, physical };
enum class CompatibilityVerificationState { detected, observed, verified, unsupported, notTested };
enum class CompatibilityReportStatus { detected, observed, replayPassed, physicalPassed, unsupported, notTested };

template <>
struct EnumTraits<CompatibilityEvidenceSource> {
  using E = CompatibilityEvidenceSource;
  static constexpr std::string_view typeName = "CompatibilityEvidenceSource";
  static constexpr std::array table{std::pair{E::synthetic, std::string_view("synthetic")},
                                    std::pair{E::capturedReplay, std::string_view("captured-replay")},
                                    std::pair{E::physical, std::string_view("physical")}};
};
template <>
struct EnumTraits<CompatibilityVerificationState> {
  using E = CompatibilityVerificationState;
  static constexpr std::string_view typeName = "CompatibilityVerificationState";
  static constexpr std::array table{std::pair{E::detected, std::string_view("detected")},
                                    std::pair{E::observed, std::string_view("observed")},
                                    std::pair{E::verified, std::string_view("verified")},
                                    std::pair{E::unsupported, std::string_view("unsupported")},
                                    std::pair{E::notTested, std::string_view("not-tested")}};
};
template <>
struct EnumTraits<CompatibilityReportStatus> {
  using E = CompatibilityReportStatus;
  static constexpr std::string_view typeName = "CompatibilityReportStatus";
  static constexpr std::array table{std::pair{E::detected, std::string_view("detected")},
                                    std::pair{E::observed, std::string_view("observed")},
                                    std::pair{E::replayPassed, std::string_view("replay-passed")},
                                    std::pair{E::physicalPassed, std::string_view("physical-passed")},
                                    std::pair{E::unsupported, std::string_view("unsupported")},
                                    std::pair{E::notTested, std::string_view("not-tested")}};
};

struct CompatibilityHIDControl {
  std::string endpointID;
  std::optional<int64_t> collectionUsagePage;
  std::optional<int64_t> collectionUsage;
  std::optional<int64_t> reportID;
  int64_t usagePage = 0;
  int64_t usage = 0;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static CompatibilityHIDControl fromJson(const JsonIn& in);
  bool operator==(const CompatibilityHIDControl&) const = default;
  auto operator<=>(const CompatibilityHIDControl&) const = default;
};

struct CompatibilityEndpointEvidence {
  std::string endpointID;
  std::optional<int64_t> collectionUsagePage;
  std::optional<int64_t> collectionUsage;
  std::vector<CompatibilityHIDControl> declaredControls;

  const std::string& id() const { return endpointID; }
  // One control per element of the inventory, in element order, duplicates kept; missing
  // collection usages fall back to the endpoint's primary usage.
  static std::vector<CompatibilityHIDControl> declaredControlsOf(const RawHIDProbeEndpointInventory& inventory);

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static CompatibilityEndpointEvidence fromJson(const JsonIn& in);
  bool operator==(const CompatibilityEndpointEvidence&) const = default;
};

struct CompatibilityObservedControl {
  CompatibilityObservedControl(CompatibilityHIDControl control, int64_t observationCount);

  CompatibilityHIDControl control;
  int64_t observationCount = 1;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  // Keeps the count as read (a count below 1 is not raised).
  static CompatibilityObservedControl fromJson(const JsonIn& in);
  bool operator==(const CompatibilityObservedControl&) const = default;
};

struct CompatibilityVerification {
  std::string capabilityID;
  std::optional<CompatibilityHIDControl> control;
  CompatibilityVerificationState state = CompatibilityVerificationState::notTested;
  CompatibilityEvidenceSource evidenceSource = CompatibilityEvidenceSource::synthetic;
  std::optional<std::string> note;

  CompatibilityReportStatus reportStatus() const;
  bool isPhysicalPassed() const;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static CompatibilityVerification fromJson(const JsonIn& in);
  bool operator==(const CompatibilityVerification&) const = default;
};

struct CompatibilityEvidence {
  // Removes repeated transports and declared controls (first kept) and keeps only verified
  // entries with a control in verifiedControls.
  CompatibilityEvidence(CompatibilityEvidenceSource evidenceSource, std::vector<std::string> transports,
                        std::optional<int64_t> vendorID, std::optional<int64_t> productID,
                        std::optional<int64_t> receiverProductID, std::optional<std::string> firmware,
                        std::vector<CompatibilityEndpointEvidence> endpoints,
                        std::vector<CompatibilityHIDControl> declaredControls,
                        std::vector<CompatibilityObservedControl> observedControls,
                        std::vector<CompatibilityVerification> verifiedControls,
                        std::vector<CompatibilityVerification> capabilityVerification);

  CompatibilityEvidenceSource evidenceSource;
  std::vector<std::string> transports;
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::optional<int64_t> receiverProductID;
  std::optional<std::string> firmware;
  std::vector<CompatibilityEndpointEvidence> endpoints;
  std::vector<CompatibilityHIDControl> declaredControls;
  std::vector<CompatibilityObservedControl> observedControls;
  std::vector<CompatibilityVerification> verifiedControls;
  std::vector<CompatibilityVerification> capabilityVerification;

  static CompatibilityEvidence fromProbe(const RawHIDProbeSnapshot& capture, CompatibilityEvidenceSource evidenceSource,
                                         std::optional<int64_t> receiverProductID, std::optional<std::string> firmware,
                                         const std::vector<CompatibilityVerification>& verifiedControls,
                                         const std::vector<CompatibilityVerification>& capabilityVerification);

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  // Stores what the JSON holds; the initialiser's invariants are not re-established.
  static CompatibilityEvidence fromJson(const JsonIn& in);
  bool operator==(const CompatibilityEvidence&) const = default;

 private:
  CompatibilityEvidence() = default;
};

enum class CompatibilityHIDStructure {
  standardFiveButton, extendedButton, multipleReportID, mouseConsumer, mouseKeyboard, vendorDefined,
};
enum class CompatibilityFixtureRegistrationPolicy {
  existingStandardHID, evidenceOnlyKeyboardComposite, evidenceOnlyVendorDefined,
};

template <>
struct EnumTraits<CompatibilityHIDStructure> {
  using E = CompatibilityHIDStructure;
  static constexpr std::string_view typeName = "CompatibilityHIDStructure";
  static constexpr std::array table{std::pair{E::standardFiveButton, std::string_view("standard-five-button")},
                                    std::pair{E::extendedButton, std::string_view("extended-button")},
                                    std::pair{E::multipleReportID, std::string_view("multiple-report-id")},
                                    std::pair{E::mouseConsumer, std::string_view("mouse-consumer")},
                                    std::pair{E::mouseKeyboard, std::string_view("mouse-keyboard")},
                                    std::pair{E::vendorDefined, std::string_view("vendor-defined")}};
};
template <>
struct EnumTraits<CompatibilityFixtureRegistrationPolicy> {
  using E = CompatibilityFixtureRegistrationPolicy;
  static constexpr std::string_view typeName = "CompatibilityFixtureRegistrationPolicy";
  static constexpr std::array table{
      std::pair{E::existingStandardHID, std::string_view("existing-standard-hid")},
      std::pair{E::evidenceOnlyKeyboardComposite, std::string_view("evidence-only-keyboard-composite")},
      std::pair{E::evidenceOnlyVendorDefined, std::string_view("evidence-only-vendor-defined")}};
};

namespace CompatibilityFixtureReplay {
std::set<CompatibilityHIDStructure> structures(const RawHIDProbeSnapshot& capture);
CompatibilityFixtureRegistrationPolicy registrationPolicy(const RawHIDProbeSnapshot& capture);
}  // namespace CompatibilityFixtureReplay

}  // namespace corvane
