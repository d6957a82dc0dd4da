#include <gtest/gtest.h>

#include <algorithm>

#include "core/controls/PhysicalControlFactory.h"
#include "core/controls/PhysicalControlRegistry.h"
#include "tests/core/controls/ReportFixture.h"

namespace corvane {
namespace {

using testing::observation;

const LogicalDeviceID kD("endpoint:D");
const HIDEndpointID kE("E");

RawControlSignature signatureAt(int64_t offset, uint8_t mask = 0x04, uint8_t pressed = 0x04,
                                const HIDEndpointID& endpoint = kE, int64_t reportID = 2) {
  return RawControlSignature(endpoint, reportID, {RawControlChange{offset, mask, 0, pressed}});
}

TEST(PhysicalControlFactory, StandardUsagesByTable) {
  struct Case {
    int64_t page, usage;
    std::optional<int64_t> reportID;
    bool withEndpoint;
    const char* identity;  // nullptr: no control
    const char* name;
  };
  const std::vector<Case> cases{
      {1, 0x38, std::nullopt, false, "global/canonical/verticalWheel", "Vertical Wheel"},
      {12, 0x238, 1, true, "global/canonical/horizontalWheel", "Horizontal Wheel"},
      {9, 3, std::nullopt, false, "global/canonical/b3", "Button 3"},
      {9, 6, std::nullopt, false, "device:endpoint:D/hid/button.6.report.none", "Button 6"},
      {9, 7, 2, true, "device:endpoint:D/hid/button.7.report.2.endpoint.E", "Button 7"},
      {1, 0x30, std::nullopt, false, nullptr, nullptr},
      {12, 0xE9, std::nullopt, false, nullptr, nullptr},
      {9, 0, std::nullopt, false, nullptr, nullptr},
      {9, -2, std::nullopt, false, nullptr, nullptr},
      {0xFF00, 1, std::nullopt, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto endpoint = c.withEndpoint ? std::optional<HIDEndpointID>(kE) : std::nullopt;
    auto control = PhysicalControlFactory::standardHIDControl(kD, endpoint, c.page, c.usage, c.reportID);
    SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.usage));
    if (!c.identity) {
      EXPECT_FALSE(control);
      continue;
    }
    ASSERT_TRUE(control);
    EXPECT_EQ(control->id.id(), c.identity);
    EXPECT_EQ(PhysicalControlFactory::displayName(*control), c.name);
    EXPECT_EQ(control->logicalDeviceID, kD);
    EXPECT_EQ(control->source, InputSource::hid);
    EXPECT_EQ(control->descriptor, (PhysicalControlDescriptor{c.page, c.usage, c.reportID, std::nullopt, endpoint}));
    const bool button = c.page == 9;
    const std::set<NormalizedInputPhase> phases =
        button ? std::set{NormalizedInputPhase::down, NormalizedInputPhase::up} : std::set{NormalizedInputPhase::delta};
    const std::vector<LegacyControlAlias> aliases =
        button ? std::vector{LegacyControlAlias{c.usage}} : std::vector<LegacyControlAlias>{};
    EXPECT_EQ(control->supportedPhases, phases);
    EXPECT_EQ(control->legacyAliases, aliases);
  }

  PhysicalControl other;
  other.id = PhysicalControlID{PhysicalControlNamespace::canonical, "b9", std::nullopt};
  EXPECT_EQ(PhysicalControlFactory::displayName(other), "Control");
  other.id = PhysicalControlID::deviceBound(kD, PhysicalControlNamespace::hid, "x");
  EXPECT_EQ(PhysicalControlFactory::displayName(other), "HID Control");
  other.id = PhysicalControlID::deviceBound(kD, PhysicalControlNamespace::vendor, "x");
  EXPECT_EQ(PhysicalControlFactory::displayName(other), "Unknown Control");
}

TEST(PhysicalControlRegistry, StandardRegistrationKeepsTheFirstEntry) {
  PhysicalControlRegistry registry;
  EXPECT_FALSE(registry.registerStandardHID(kD, kE, 1, 0x30, std::nullopt));
  EXPECT_TRUE(registry.controls(std::nullopt).empty());

  auto b3 = registry.registerStandardHID(kD, kE, 9, 3, std::nullopt);
  ASSERT_TRUE(b3);
  EXPECT_EQ(b3->source, PhysicalControlRegistrationSource::canonicalHID);
  EXPECT_EQ(b3->address.id(), "endpoint:D/global/canonical/b3");
  auto b7 = registry.registerStandardHID(kD, kE, 9, 7, 2);
  EXPECT_EQ(b7->source, PhysicalControlRegistrationSource::standardHID);
  EXPECT_EQ(b7->displayName, "Button 7");

  ASSERT_TRUE(registry.rename(b3->address, "  Thumb  \n"));
  auto again = registry.registerStandardHID(kD, HIDEndpointID("other endpoint"), 9, 3, 5);
  EXPECT_EQ(again->displayName, "Thumb");
  EXPECT_EQ(again->control.descriptor.endpointID, kE);  // the first description stands
  EXPECT_EQ(registry.controls(std::nullopt).size(), 2u);
}

TEST(PhysicalControlRegistry, LearnedControlsAreNumberedPerDevice) {
  ScopedUuidSource ids(ScopedUuidSource::sequential());
  PhysicalControlRegistry registry;
  registry.registerStandardHID(kD, kE, 9, 7, std::nullopt);
  registry.registerVerifiedRaw({LogicalDeviceID("endpoint:other"), signatureAt(0)});
  auto first = registry.registerVerifiedRaw({kD, signatureAt(1)});
  auto second = registry.registerVerifiedRaw({kD, signatureAt(2)});
  EXPECT_EQ(first.displayName, "Unknown Control 1");
  EXPECT_EQ(second.displayName, "Unknown Control 2");
  EXPECT_EQ(first.address.id(), "endpoint:D/device:endpoint:D/rawHID/learned.E/report:2/1:4:0:4");
  EXPECT_EQ(first.source, PhysicalControlRegistrationSource::verifiedRawLearning);
  EXPECT_EQ(first.control.kind, PhysicalControlKind::unknown);
  EXPECT_EQ(first.control.source, InputSource::rawHID);
  EXPECT_EQ(first.control.descriptor, (PhysicalControlDescriptor{std::nullopt, std::nullopt, 2, std::nullopt, kE}));
  EXPECT_EQ(first.rawSignature, signatureAt(1));

  // A known signature returns the existing entry, even when verified for another device.
  registry.rename(first.address, "Back");
  auto repeated = registry.registerVerifiedRaw({LogicalDeviceID("endpoint:elsewhere"), signatureAt(1)});
  EXPECT_EQ(repeated.displayName, "Back");
  EXPECT_EQ(registry.controls(kD).size(), 3u);
  EXPECT_EQ(registry.controls(std::nullopt).size(), 4u);
}

TEST(PhysicalControlRegistry, TiltTakesOverASignatureAndItsPressState) {
  PhysicalControlRegistry registry;
  const RawControlSignature signature = signatureAt(1);
  auto learned = registry.registerVerifiedRaw({kD, signature});
  std::vector<uint8_t> pressed{0, 4, 0};
  registry.normalizedEvents(RawHIDObservation{Uuid::random(), kD, kE, 2, pressed, 1.0});

  auto left = registry.registerVerifiedWheelTilt(kD, WheelTiltDirection::left, signature, " Tilt Left ");
  EXPECT_FALSE(registry.control(learned.address));
  EXPECT_EQ(left.displayName, " Tilt Left ");
  EXPECT_EQ(left.source, PhysicalControlRegistrationSource::vendorAdapter);
  EXPECT_EQ(left.control.kind, PhysicalControlKind::tilt);
  EXPECT_EQ(left.control.id.value, "wheelTilt.left." + signature.id());
  EXPECT_EQ(left.wheelTiltDirection(), WheelTiltDirection::left);
  // The learned control's pressed state went with it: the tilt starts fresh and reads down.
  auto events = registry.normalizedEvents(RawHIDObservation{Uuid::random(), kD, kE, 2, pressed, 2.0});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].control, left.control);

  EXPECT_EQ(registry.registerVerifiedWheelTilt(kD, WheelTiltDirection::left, signature, "Other"), left);
  auto right = registry.registerVerifiedWheelTilt(kD, WheelTiltDirection::right, signature, "Tilt Right");
  EXPECT_FALSE(registry.control(left.address));
  EXPECT_EQ(right.wheelTiltDirection(), WheelTiltDirection::right);

  // Another signature for the same side adds a control beside it.
  registry.registerVerifiedWheelTilt(kD, WheelTiltDirection::right, signatureAt(2), "Tilt Right 2");
  EXPECT_EQ(registry.controls(kD).size(), 2u);
}

TEST(PhysicalControlRegistry, WheelTiltDirectionNeedsTiltKindAndRawIdentity) {
  RegisteredPhysicalControl r;
  r.control.kind = PhysicalControlKind::tilt;
  r.control.id = PhysicalControlID::deviceBound(kD, PhysicalControlNamespace::rawHID, "wheelTilt.right.x");
  EXPECT_EQ(r.wheelTiltDirection(), WheelTiltDirection::right);
  r.control.id.value = "wheelTilt.up.x";
  EXPECT_FALSE(r.wheelTiltDirection());
  r.control.id = PhysicalControlID::deviceBound(kD, PhysicalControlNamespace::vendor, "wheelTilt.left.x");
  EXPECT_FALSE(r.wheelTiltDirection());
  r.control.id.namespace_ = PhysicalControlNamespace::rawHID;
  r.control.kind = PhysicalControlKind::unknown;
  EXPECT_FALSE(r.wheelTiltDirection());
}

TEST(PhysicalControlRegistry, RenameListAndRestore) {
  PhysicalControlRegistry registry;
  auto b7 = *registry.registerStandardHID(kD, kE, 9, 7, std::nullopt);
  auto b1 = *registry.registerStandardHID(kD, kE, 9, 1, std::nullopt);
  auto otherB1 = *registry.registerStandardHID(LogicalDeviceID("endpoint:A"), kE, 9, 1, std::nullopt);

  EXPECT_FALSE(registry.rename(b7.address, " \n\t "));
  EXPECT_EQ(registry.rename(b7.address, "  Thumb  ")->displayName, "Thumb");
  EXPECT_FALSE(registry.rename(PhysicalControlAddress{kD, PhysicalControlID::canonical(CanonicalControl::b5)}, "x"));

  std::vector<std::string> all;
  for (const auto& c : registry.controls(std::nullopt)) all.push_back(c.id());
  EXPECT_EQ(all, (std::vector<std::string>{otherB1.id(), b7.id(), b1.id()}));
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(registry.controls(LogicalDeviceID("endpoint:A")), std::vector{otherB1});

  // Two entries at one address: the second wins; other entries stay.
  RegisteredPhysicalControl first = b1, second = b1;
  first.displayName = "first";
  second.displayName = "second";
  registry.restore({first, second});
  EXPECT_EQ(registry.control(b1.address)->displayName, "second");
  EXPECT_EQ(registry.control(b7.address)->displayName, "Thumb");
}

TEST(PhysicalControlRegistry, PressStatesSurviveRestoreAndNormalizedEventNeedsExactlyOne) {
  PhysicalControlRegistry registry;
  auto a = registry.registerVerifiedRaw({kD, signatureAt(1)});
  auto b = registry.registerVerifiedRaw({kD, signatureAt(2)});
  EXPECT_FALSE(registry.normalizedEvent(RawHIDObservation{Uuid::random(), kD, kE, 2, {0, 4, 4}, 1.0}));
  registry.restore({a, b});
  // Both were recorded as pressed: a release of one is one up event.
  auto up = registry.normalizedEvent(RawHIDObservation{Uuid::random(), kD, kE, 2, {0, 0, 4}, 2.0});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->phase, NormalizedInputPhase::up);
  EXPECT_EQ(up->value, 0);
  EXPECT_EQ(up->control, a.control);
}

TEST(PhysicalControlRegistry, RecordedStreamBecomesExactDownAndUpEvents) {
  ScopedUuidSource ids(ScopedUuidSource::sequential());
  const Json fixture = testing::loadFixture("registry_stream.json");
  const std::string device = fixture["device"];
  PhysicalControlRegistry registry;
  auto learned = registry.registerVerifiedRaw({LogicalDeviceID(device), decodeJson<RawControlSignature>(fixture["learned"])});
  auto tilt = registry.registerVerifiedWheelTilt(LogicalDeviceID(device), WheelTiltDirection::left,
                                                 decodeJson<RawControlSignature>(fixture["tiltLeft"]), "Tilt Left");
  // Standard controls never produce events from raw reports.
  registry.registerStandardHID(LogicalDeviceID(device), HIDEndpointID("mouse:vendor"), 9, 6, 17);

  std::set<Uuid> seenIDs;
  for (const Json& step : fixture["steps"]) {
    const RawHIDObservation report = testing::observationOf(step, device);
    std::vector<std::string> got;
    for (const NormalizedInputEvent& e : registry.normalizedEvents(report)) {
      const std::string name = e.control == learned.control ? "learned" : e.control == tilt.control ? "tilt" : "?";
      got.push_back(std::string(rawValue(e.phase)) + " " + name);
      EXPECT_EQ(e.deviceID, LogicalDeviceID(device));
      EXPECT_EQ(e.deviceAttribution, InputDeviceAttribution::exact);
      EXPECT_EQ(e.value, e.phase == NormalizedInputPhase::down ? 1 : 0);
      EXPECT_EQ(e.timestamp, report.timestamp);
      EXPECT_FALSE(e.possibleDuplicateOf);
      EXPECT_TRUE(seenIDs.insert(e.id).second);
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, step["events"].get<std::vector<std::string>>()) << "at t=" << report.timestamp;
  }
}

}  // namespace
}  // namespace corvane
