#include <gtest/gtest.h>

#include "core/diagnostics/CompatibilityEvidence.h"

namespace corvane {
namespace {

using Structure = CompatibilityHIDStructure;

RawHIDProbeElementDescriptor element(int64_t page, int64_t usage, int64_t reportID = 0,
                                     std::optional<int64_t> collectionPage = std::nullopt,
                                     std::optional<int64_t> collectionUsage = std::nullopt) {
  RawHIDProbeElementDescriptor e;
  e.usagePage = page;
  e.usage = usage;
  e.reportID = reportID;
  e.elementType = "input";
  e.collectionUsagePage = collectionPage;
  e.collectionUsage = collectionUsage;
  return e;
}

RawHIDProbeEndpointInventory inventory(std::string id, std::optional<int64_t> page, std::optional<int64_t> usage,
                                       std::vector<RawHIDProbeElementDescriptor> elements,
                                       std::optional<std::string> transport = std::nullopt,
                                       std::optional<int64_t> vendor = std::nullopt) {
  RawHIDProbeEndpointInventory inv;
  inv.endpointID = std::move(id);
  inv.primaryUsagePage = page;
  inv.primaryUsage = usage;
  inv.elements = std::move(elements);
  inv.elementCount = static_cast<int64_t>(inv.elements.size());
  inv.transport = std::move(transport);
  inv.vendorID = vendor;
  return inv;
}

RawHIDProbeRecord record(std::string endpoint, std::optional<int64_t> page, std::optional<int64_t> usage,
                         int64_t repeat, std::optional<int64_t> reportID = std::nullopt) {
  return RawHIDProbeRecord(Uuid::fromCounter(1), 0, std::move(endpoint), RawHIDProbeSource::inputElement,
                           RawHIDProbeClassification::button, std::nullopt, std::nullopt, reportID, std::nullopt,
                           std::nullopt, false, std::nullopt, page, usage, std::nullopt, std::nullopt, 1, repeat);
}

RawHIDProbeSnapshot snapshot(std::vector<RawHIDProbeEndpointInventory> endpoints,
                             std::vector<RawHIDProbeRecord> records = {}) {
  return RawHIDProbeSnapshot(Uuid::fromCounter(9), Date{0}, std::move(endpoints), std::move(records), 0);
}

TEST(CompatibilityEvidence, FromProbeCountsObservedControlsAndFallsBack) {
  CompatibilityVerification verified{"button.4", CompatibilityHIDControl{"E1", 1, 2, 0, 9, 4},
                                     CompatibilityVerificationState::verified, CompatibilityEvidenceSource::synthetic,
                                     std::nullopt};
  CompatibilityVerification verifiedWithoutControl{"wheel", std::nullopt, CompatibilityVerificationState::verified,
                                                   CompatibilityEvidenceSource::physical, "ok"};
  CompatibilityVerification observedOnly = verified;
  observedOnly.state = CompatibilityVerificationState::observed;

  auto capture = snapshot(
      {inventory("E1", 1, 2, {element(9, 1), element(9, 1), element(9, 4)}, "USB", 1133),
       inventory("E2", 0xFF00, 1, {element(0xFF00, 1, 0, 0xFF00, 2)}, "USB", 9999),
       inventory("E3", std::nullopt, std::nullopt, {}, "Bluetooth")},
      {record("E1", 9, 1, 3), record("E1", 9, 1, 4), record("E1", 9, 1, 1, 5), record("E1", 9, std::nullopt, 8),
       record("E9", 9, 2, 0)});
  auto e = CompatibilityEvidence::fromProbe(capture, CompatibilityEvidenceSource::capturedReplay, 0xC548, std::nullopt,
                                            {verified, verifiedWithoutControl, observedOnly}, {verifiedWithoutControl});
  EXPECT_EQ(e.transports, (std::vector<std::string>{"USB", "Bluetooth"}));
  EXPECT_EQ(e.vendorID, 1133);
  EXPECT_EQ(e.endpoints[0].declaredControls.size(), 3u);  // duplicates kept per endpoint
  EXPECT_EQ(e.declaredControls.size(), 3u);                // and removed across the record
  EXPECT_EQ(e.declaredControls[2], (CompatibilityHIDControl{"E2", 0xFF00, 2, 0, 0xFF00, 1}));
  ASSERT_EQ(e.observedControls.size(), 3u);
  EXPECT_EQ(e.observedControls[0].control, (CompatibilityHIDControl{"E1", 1, 2, std::nullopt, 9, 1}));
  EXPECT_EQ(e.observedControls[0].observationCount, 7);
  EXPECT_EQ(e.observedControls[1].control.reportID, 5);
  EXPECT_EQ(e.observedControls[2].control, (CompatibilityHIDControl{"E9", std::nullopt, std::nullopt, std::nullopt, 9, 2}));
  EXPECT_EQ(e.observedControls[2].observationCount, 1);
  EXPECT_EQ(e.verifiedControls, std::vector<CompatibilityVerification>{verified});
  EXPECT_EQ(e.capabilityVerification, std::vector<CompatibilityVerification>{verifiedWithoutControl});
  EXPECT_EQ(decodeJson<CompatibilityEvidence>(e.toJson()), e);
  EXPECT_FALSE(e.toJson().contains("firmware"));

  auto empty = CompatibilityEvidence::fromProbe(snapshot({}), CompatibilityEvidenceSource::synthetic, std::nullopt,
                                                std::nullopt, {}, {});
  EXPECT_TRUE(empty.transports.empty());
  EXPECT_FALSE(empty.vendorID);
}

TEST(CompatibilityEvidence, VerificationStatusAndCounts) {
  CompatibilityVerification v{"x", std::nullopt, CompatibilityVerificationState::verified,
                              CompatibilityEvidenceSource::synthetic, std::nullopt};
  EXPECT_EQ(v.reportStatus(), CompatibilityReportStatus::replayPassed);
  EXPECT_FALSE(v.isPhysicalPassed());
  v.evidenceSource = CompatibilityEvidenceSource::physical;
  EXPECT_EQ(v.reportStatus(), CompatibilityReportStatus::physicalPassed);
  EXPECT_TRUE(v.isPhysicalPassed());
  EXPECT_EQ(CompatibilityObservedControl({}, 0).observationCount, 1);
  EXPECT_EQ(CompatibilityObservedControl({}, -5).observationCount, 1);
  Json zero = CompatibilityObservedControl({}, 1).toJson();
  zero["observationCount"] = 0;
  EXPECT_EQ(decodeJson<CompatibilityObservedControl>(zero).observationCount, 0);
  EXPECT_EQ(enumFromRaw<CompatibilityVerificationState>("not-tested"), CompatibilityVerificationState::notTested);
  EXPECT_EQ(enumFromRaw<CompatibilityVerificationState>("Verified"), std::nullopt);
  EXPECT_EQ(enumFromRaw<CompatibilityEvidenceSource>("captured-replay"), CompatibilityEvidenceSource::capturedReplay);
}

TEST(CompatibilityFixtureReplay, StructuresAndPolicy) {
  auto buttons = [](std::vector<int64_t> usages) {
    std::vector<RawHIDProbeElementDescriptor> elements;
    for (int64_t u : usages) elements.push_back(element(9, u));
    return elements;
  };
  struct Case {
    const char* name;
    RawHIDProbeSnapshot capture;
    std::set<Structure> structures;
    CompatibilityFixtureRegistrationPolicy policy;
  };
  using P = CompatibilityFixtureRegistrationPolicy;
  const Case cases[] = {
      {"empty", snapshot({}), {}, P::existingStandardHID},
      {"six buttons", snapshot({inventory("A", 1, 2, buttons({1, 2, 3, 4, 5, 6}))}),
       {Structure::standardFiveButton, Structure::extendedButton}, P::existingStandardHID},
      {"four buttons", snapshot({inventory("A", 1, 2, buttons({1, 2, 3, 4}))}), {}, P::existingStandardHID},
      {"button 32", snapshot({inventory("A", 1, 2, buttons({32}))}), {Structure::extendedButton}, P::existingStandardHID},
      {"button 33", snapshot({inventory("A", 1, 2, buttons({33}))}), {}, P::existingStandardHID},
      {"report ids on one endpoint", snapshot({inventory("A", 1, 2, {element(1, 48, 1), element(1, 49, 2)})}),
       {Structure::multipleReportID}, P::existingStandardHID},
      {"report ids across endpoints",
       snapshot({inventory("A", 1, 2, {element(1, 48, 1)}), inventory("B", 1, 2, {element(1, 48, 2)})}), {},
       P::existingStandardHID},
      {"pan with pointer", snapshot({inventory("A", 1, 2, {}), inventory("B", 12, 1, {element(0x0C, 0x238)})}),
       {Structure::mouseConsumer}, P::existingStandardHID},
      {"pan without pointer", snapshot({inventory("B", 12, 1, {element(0x0C, 0x238)})}), {}, P::existingStandardHID},
      {"keyboard composite", snapshot({inventory("A", 1, 1, {}), inventory("K", 7, std::nullopt, {element(0xFF00, 1)})}),
       {Structure::mouseKeyboard, Structure::vendorDefined}, P::evidenceOnlyKeyboardComposite},
      {"vendor page FFFF", snapshot({inventory("V", 0xFFFF, 1, {element(0xFFFF, 1)})}), {Structure::vendorDefined},
       P::evidenceOnlyVendorDefined},
      {"page FEFF", snapshot({inventory("V", 0xFEFF, 1, {element(0xFEFF, 1)})}), {}, P::existingStandardHID},
      {"no primary usage", snapshot({inventory("A", 1, std::nullopt, {}), inventory("K", 1, 6, {})}), {},
       P::existingStandardHID},
      {"records alone do not declare",
       snapshot({inventory("A", 1, 2, buttons({1}))}, {record("A", 9, 6, 1)}), {}, P::existingStandardHID},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompatibilityFixtureReplay::structures(c.capture), c.structures) << c.name;
    EXPECT_EQ(CompatibilityFixtureReplay::registrationPolicy(c.capture), c.policy) << c.name;
  }
}

}  // namespace
}  // namespace corvane
