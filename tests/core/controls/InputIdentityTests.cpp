#include <gtest/gtest.h>

#include "core/controls/NormalizedInputEvent.h"
#include "core/vocabulary/PhysicalControl.h"

namespace corvane {
namespace {

TEST(InputIdentity, LegacyButtonNumbersMapToCanonicalButtonsOnly) {
  const std::vector<std::pair<int64_t, std::optional<CanonicalControl>>> cases{
      {1, CanonicalControl::b1}, {2, CanonicalControl::b2}, {3, CanonicalControl::b3}, {4, CanonicalControl::b4},
      {5, CanonicalControl::b5}, {0, std::nullopt},         {-1, std::nullopt},        {6, std::nullopt},
      {255, std::nullopt}};
  for (const auto& [number, expected] : cases) {
    EXPECT_EQ(canonicalButtonForLegacyMouseButton(number), expected) << number;
  }
}

TEST(InputIdentity, IdentityTextsNameDeviceNamespaceAndValue) {
  PhysicalControlID wheel = PhysicalControlID::canonical(CanonicalControl::horizontalWheel);
  EXPECT_FALSE(wheel.deviceID);
  EXPECT_EQ(wheel.id(), "global/canonical/horizontalWheel");
  EXPECT_EQ(PhysicalControlID::unattributedSystemEvent("dock").id(), "global/systemEvent/dock");

  PhysicalControlID onD = PhysicalControlID::deviceBound(LogicalDeviceID("D"), PhysicalControlNamespace::hid, "button.6");
  PhysicalControlID onE = PhysicalControlID::deviceBound(LogicalDeviceID("E"), PhysicalControlNamespace::hid, "button.6");
  EXPECT_EQ(onD.id(), "device:D/hid/button.6");
  EXPECT_NE(onD, onE);
  EXPECT_NE(onD.id(), onE.id());

  EXPECT_THROW(PhysicalControlID::deviceBound(LogicalDeviceID("D"), PhysicalControlNamespace::canonical, "b1"),
               std::logic_error);
  EXPECT_THROW(PhysicalControlID::deviceBound(LogicalDeviceID("D"), PhysicalControlNamespace::systemEvent, "x"),
               std::logic_error);
}

TEST(InputIdentity, ControlWithoutDeviceOrDescriptorOmitsAbsentKeysAndRoundTrips) {
  PhysicalControl control{std::nullopt,
                          PhysicalControlID::canonical(CanonicalControl::b3),
                          PhysicalControlKind::button,
                          InputSource::cgEvent,
                          {},
                          {NormalizedInputPhase::up, NormalizedInputPhase::down},
                          {LegacyControlAlias{3}}};
  Json j = toJson(control);
  EXPECT_FALSE(j.contains("logicalDeviceID"));
  EXPECT_EQ(j["descriptor"], Json::object());
  EXPECT_FALSE(j["id"].contains("deviceID"));
  EXPECT_EQ(j["legacyAliases"], parseJson(R"([{"buttonNumber":3}])"));
  EXPECT_EQ(decodeJson<PhysicalControl>(parseJson(dumpFile(j))), control);

  // Phases in any order, with duplicates, read as the same set.
  j["supportedPhases"] = parseJson(R"(["up","down","up"])");
  EXPECT_EQ(decodeJson<PhysicalControl>(j), control);
}

TEST(InputIdentity, FullControlAndEventRoundTrip) {
  PhysicalControl control{LogicalDeviceID("endpoint:E"),
                          PhysicalControlID::deviceBound(LogicalDeviceID("endpoint:E"), PhysicalControlNamespace::hid,
                                                         "button.7.report.2"),
                          PhysicalControlKind::button,
                          InputSource::hid,
                          PhysicalControlDescriptor{9, 7, 2, 40, HIDEndpointID("E")},
                          {NormalizedInputPhase::down, NormalizedInputPhase::up},
                          {LegacyControlAlias{7}}};
  EXPECT_EQ(toJson(control)["descriptor"]["endpointID"], parseJson(R"({"rawValue":"E"})"));
  EXPECT_EQ(decodeJson<PhysicalControl>(toJson(control)), control);

  NormalizedInputEvent event{Uuid::fromCounter(1), LogicalDeviceID("endpoint:E"), InputDeviceAttribution::exact,
                             control, NormalizedInputPhase::down, 1, 12.5, Uuid::fromCounter(0)};
  EXPECT_EQ(decodeJson<NormalizedInputEvent>(parseJson(dumpFile(toJson(event)))), event);

  NormalizedInputEvent bare = event;
  bare.deviceID.reset();
  bare.value.reset();
  bare.possibleDuplicateOf.reset();
  Json j = toJson(bare);
  for (const char* key : {"deviceID", "value", "possibleDuplicateOf"}) EXPECT_FALSE(j.contains(key)) << key;
  EXPECT_EQ(decodeJson<NormalizedInputEvent>(j), bare);
}

TEST(InputIdentity, DecodingRejectsBareIdsMissingKeysAndUnknownCases) {
  EXPECT_EQ(toJson(LogicalDeviceID("endpoint:E")), parseJson(R"({"rawValue":"endpoint:E"})"));
  EXPECT_THROW(decodeJson<LogicalDeviceID>(parseJson(R"("endpoint:E")")), DecodingError);

  const Json good = parseJson(R"({"namespace":"hid","value":"v","deviceID":{"rawValue":"D"}})");
  EXPECT_NO_THROW(decodeJson<PhysicalControlID>(good));
  for (const char* bad : {R"({"value":"v"})", R"({"namespace":"hid"})", R"({"namespace":"HID","value":"v"})",
                          R"({"namespace":"hid","value":"v","deviceID":"D"})", R"({"namespace":"hid","value":3})"}) {
    EXPECT_THROW(decodeJson<PhysicalControlID>(parseJson(bad)), DecodingError) << bad;
  }
  Json control = parseJson(R"({"id":{"namespace":"canonical","value":"b1"},"kind":"button","source":"hid",
                               "descriptor":{},"supportedPhases":[],"legacyAliases":[]})");
  EXPECT_NO_THROW(decodeJson<PhysicalControl>(control));
  for (const char* key : {"id", "kind", "source", "descriptor", "supportedPhases", "legacyAliases"}) {
    Json missing = control;
    missing.erase(key);
    EXPECT_THROW(decodeJson<PhysicalControl>(missing), DecodingError) << key;
  }
}

}  // namespace
}  // namespace corvane
