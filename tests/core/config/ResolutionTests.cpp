#include <gtest/gtest.h>

#include "core/config/CorvaneConfiguration.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/input/WheelModifierRouting.h"
#include "tests/core/config/TestSupport.h"

namespace corvane {
namespace {

using A = MappingAction;
using K = ButtonPressKind;

MouseMapping resolutionMapping(uint64_t id, MouseTrigger trigger, A action = A::noAction(), bool enabled = true) {
  MouseMapping m;
  m.id = Uuid::fromCounter(id);
  m.trigger = trigger;
  m.action = std::move(action);
  m.isEnabled = enabled;
  return m;
}

Profile globalProfile(std::vector<MouseMapping> mappings) {
  return Profile::make(Uuid::fromCounter(1), std::nullopt, std::nullopt, true, std::move(mappings));
}

Profile appProfile(uint64_t id, std::string bundle, std::vector<MouseMapping> mappings, bool enabled = true) {
  return Profile::make(Uuid::fromCounter(id), std::move(bundle), std::nullopt, enabled, std::move(mappings));
}

std::vector<uint64_t> ids(const std::vector<MouseMapping>& mappings) {
  std::vector<uint64_t> out;
  for (const auto& m : mappings) out.push_back(m.id.bytes[15] | (uint64_t{m.id.bytes[14]} << 8));
  return out;
}

CorvaneConfiguration document(std::vector<Profile> profiles) {
  CorvaneConfiguration c;
  c.profiles = std::move(profiles);
  return c;
}

TEST(ResolutionTest, ResolvedMappingsTable) {
  const ModifierSet none;
  const auto g3 = resolutionMapping(10, MouseTrigger(3, none));
  const auto gDragLeft = resolutionMapping(11, MouseTrigger(4, none, std::nullopt, K::dragLeft));
  const auto gTriple = resolutionMapping(12, MouseTrigger(5, none, std::nullopt, K::tripleClick));
  const auto gLong = resolutionMapping(13, MouseTrigger(6, none, std::nullopt, K::single, true));
  const auto gPrimary = resolutionMapping(14, MouseTrigger(1, none));  // unsafe: plain primary click
  const auto gCmd1 = resolutionMapping(15, MouseTrigger(1, ModifierSet::command));
  const auto gDisabled = resolutionMapping(16, MouseTrigger(7, none), A::noAction(), false);
  const auto aDisabled3 = resolutionMapping(20, MouseTrigger(3, none), A::noAction(), false);
  const auto aDragAny = resolutionMapping(21, MouseTrigger(4, none, std::nullopt, K::dragAny));
  const Profile global = globalProfile({g3, gDragLeft, gTriple, gLong, gPrimary, gCmd1, gDisabled});

  struct Case {
    const char* name;
    std::vector<Profile> profiles;
    std::optional<std::string> bundle;
    bool includeDisabled;
    std::vector<uint64_t> expected;
  };
  const std::vector<Case> cases{
      {"no profiles", {}, std::nullopt, false, {}},
      // The global list comes back in its stored order (button rules, then combination rules);
  // a merged list is sorted by label, where "⌘B1" sorts after every "B…".
      {"global only", {global}, std::nullopt, false, {10, 11, 15}},
      {"global with disabled", {global}, std::nullopt, true, {10, 16, 11, 15}},
      {"unknown app", {global}, "com.other", false, {10, 11, 15}},
      {"disabled app mapping hides global", {global, appProfile(2, "app", {aDisabled3})}, "app", false, {11, 15}},
      {"disabled app mapping shown when asked", {global, appProfile(2, "app", {aDisabled3})}, "app", true,
       {20, 11, 16, 15}},
      {"dragAny hides directional drag", {global, appProfile(2, "app", {aDragAny})}, "app", false, {10, 21, 15}},
      {"disabled profile falls back to global", {global, appProfile(2, "app", {aDragAny}, false)}, "app", false,
       {10, 11, 15}},
      {"first profile decides", {global, appProfile(2, "app", {}, false), appProfile(3, "app", {aDragAny})}, "app",
       false, {10, 11, 15}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ids(document(c.profiles).resolvedMappings(c.bundle, c.includeDisabled)), c.expected) << c.name;
  }
}

TEST(ResolutionTest, ResultIsSortedByLabelInCodePointOrder) {
  // "B10" sorts before "B3"; the modifier glyph (U+2318) sorts after every plain letter.
  const auto doc = document({globalProfile({}), appProfile(2, "app",
                                                           {resolutionMapping(1, MouseTrigger(3, {})),
                                                            resolutionMapping(2, MouseTrigger(10, {})),
                                                            resolutionMapping(3, MouseTrigger(4, ModifierSet::command))})});
  EXPECT_EQ(ids(doc.resolvedMappings("app", false)), (std::vector<uint64_t>{2, 1, 3}));
}

TEST(ResolutionTest, ScrollExperienceOverridesAndWheelSettings) {
  ApplicationScrollOverride active = ApplicationScrollOverride::make({WheelSmoothness::high, true, false}, 1.5, 0.5,
                                                                     std::nullopt, true, WheelReversalMode::all, true);
  Profile global = globalProfile({});
  global.scrollExperienceSettings = ScrollExperienceSettings{WheelSmoothness::off, false, true};
  Profile disabledFirst = appProfile(2, "app", {}, false);
  Profile enabledLater = appProfile(3, "app", {});
  enabledLater.applicationScrollOverride = active;
  Profile inactive = appProfile(4, "quiet", {});
  inactive.applicationScrollOverride = active;
  inactive.applicationScrollOverride->isEnabled = false;

  DeviceIdentity device;
  device.vendorID = 1;
  device.productID = 2;
  device.serialNumber = "S";
  device.physicalWheelSettings = PhysicalWheelSettings{}.settingUnifiedSpeed(WheelScrollSpeed::medium);
  device.hardwareWheelSettings = HardwareWheelSettings::make(HardwareWheelModePreference::freeSpin, true, 40, false);

  auto doc = document({global, disabledFirst, enabledLater, inactive});
  doc.devices = {device};
  EXPECT_EQ(doc.resolvedScrollExperience("app").smoothness, WheelSmoothness::high);
  EXPECT_EQ(doc.resolvedScrollExperience("quiet").smoothness, WheelSmoothness::off);
  EXPECT_EQ(doc.resolvedScrollExperience(std::nullopt).smoothness, WheelSmoothness::off);
  EXPECT_EQ(document({}).resolvedScrollExperience("app"), ScrollExperienceSettings{});
  EXPECT_TRUE(doc.activeApplicationWheelOverride("app"));
  EXPECT_FALSE(doc.activeApplicationWheelOverride("quiet"));
  EXPECT_EQ(doc.applicationScrollSpeedMultiplier("app", false), 0.5);
  EXPECT_EQ(doc.applicationScrollSpeedMultiplier(std::nullopt, true), std::nullopt);

  auto unknownDevice = doc.physicalWheelSettings("9:9:serial:none", "app");
  EXPECT_TRUE(unknownDevice.vertical.isReversed && unknownDevice.horizontal.isReversed &&
              unknownDevice.usesUnifiedReversal && unknownDevice.modifierDirectionFollowsWheel);
  EXPECT_EQ(unknownDevice.vertical.speedMultiplier, 1.0);
  auto known = doc.physicalWheelSettings("1:2:serial:S", std::nullopt);
  EXPECT_EQ(known.unifiedSpeed, WheelScrollSpeed::medium);
  EXPECT_FALSE(known.vertical.isReversed);
  EXPECT_EQ(doc.hardwareWheelSettings("1:2:serial:S", "app"), doc.hardwareWheelSettings("1:2:serial:S", std::nullopt));
  EXPECT_FALSE(doc.hasHardwareWheelApplicationOverride("1:2:serial:S", "app"));
  EXPECT_TRUE(doc.applicationWheelSettingsAreCustom(Uuid::fromCounter(1)));
  EXPECT_TRUE(doc.applicationWheelSettingsAreCustom(Uuid::fromCounter(3)));
  EXPECT_FALSE(doc.applicationWheelSettingsAreCustom(Uuid::fromCounter(4)));
  EXPECT_FALSE(doc.applicationWheelSettingsAreCustom(Uuid::fromCounter(2)));
  EXPECT_FALSE(doc.applicationWheelSettingsAreCustom(Uuid::fromCounter(99)));
}

TEST(ResolutionTest, DisabledOverrideLetsGlobalWheelPresetsThrough) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential(1000));
  const auto shift = ModifierWheelPresetTrigger::modifier(ModifierSet::shift);
  const auto state = ModifierWheelPresetState::make(shift, 1.0, false, VariableWheelSpeedMode::accelerated);
  auto globalPreset = ModifierWheelPresetRules::makeMappings(ModifierWheelPresetKind::horizontal, shift, state, true);
  auto appPreset = ModifierWheelPresetRules::makeMappings(
      ModifierWheelPresetKind::horizontal, shift,
      ModifierWheelPresetState::make(shift, 1.0, true, VariableWheelSpeedMode::accelerated), true);
  auto other = resolutionMapping(30, MouseTrigger(5, {}));
  appPreset.push_back(other);
  Profile app = appProfile(2, "app", appPreset);
  app.applicationScrollOverride = ApplicationScrollOverride{};
  app.applicationScrollOverride->isEnabled = false;
  const auto doc = document({globalProfile(globalPreset), app});

  EXPECT_EQ(doc.wheelScopeMappings(app, globalPreset), (std::vector<MouseMapping>{other}));
  auto resolved = doc.resolvedMappings("app", false);
  std::set<Uuid> got;
  for (const auto& m : resolved) got.insert(m.id);
  EXPECT_EQ(got, (std::set<Uuid>{globalPreset[0].id, globalPreset[1].id, other.id}));

  // With the override enabled the application's own preset wins.
  Profile enabled = app;
  enabled.applicationScrollOverride->isEnabled = true;
  auto own = document({globalProfile(globalPreset), enabled}).resolvedMappings("app", false);
  got.clear();
  for (const auto& m : own) got.insert(m.id);
  EXPECT_EQ(got, (std::set<Uuid>{appPreset[0].id, appPreset[1].id, other.id}));

  // Without an override, the application's own preset still makes its wheel settings custom.
  Profile plain = appProfile(3, "plain", appPreset);
  EXPECT_TRUE(document({globalProfile(globalPreset), plain}).applicationWheelSettingsAreCustom(Uuid::fromCounter(3)));
  Profile none = appProfile(4, "none", {other});
  EXPECT_FALSE(document({globalProfile(globalPreset), none}).applicationWheelSettingsAreCustom(Uuid::fromCounter(4)));
}

TEST(ResolutionTest, ExtendedControlsAndConflicts) {
  auto control = [](const char* device, const char* value) {
    RegisteredPhysicalControl c;
    c.address.logicalDeviceID = LogicalDeviceID(device);
    c.address.controlID = PhysicalControlID::deviceBound(c.address.logicalDeviceID, PhysicalControlNamespace::hid, value);
    c.control.id = c.address.controlID;
    return c;
  };
  auto extended = [](uint64_t id, RegisteredPhysicalControl c, A action, bool enabled = true) {
    ExtendedControlMapping m;
    m.id = Uuid::fromCounter(id);
    m.control = std::move(c);
    m.action = std::move(action);
    m.isEnabled = enabled;
    return m;
  };
  Profile global = globalProfile({resolutionMapping(10, MouseTrigger(3, {}, std::nullopt, K::dragAny))});
  global.extendedControlMappings = {extended(1, control("d", "a"), A::noAction()),
                                    extended(2, control("d", "b"), A::deviceControl(DeviceControlAction::increaseDPI)),
                                    extended(3, control("d", "c"), A::noAction())};
  Profile app = appProfile(5, "app", {});
  app.extendedControlMappings = {extended(4, control("d", "c"), A::noAction(), false),
                                 extended(6, control("d", "e"), A::mouse(MouseOutputAction::back))};
  const auto doc = document({global, app});
  auto idsOf = [](const std::vector<ExtendedControlMapping>& list) {
    std::set<uint8_t> out;
    for (const auto& m : list) out.insert(m.id.bytes[15]);
    return out;
  };
  EXPECT_EQ(idsOf(doc.resolvedExtendedControlMappings(std::nullopt)), (std::set<uint8_t>{1, 3}));
  EXPECT_EQ(idsOf(doc.resolvedExtendedControlMappings("app")), (std::set<uint8_t>{1, 6}));

  const auto candidate = resolutionMapping(50, MouseTrigger(3, {}, std::nullopt, K::dragLeft));
  EXPECT_TRUE(doc.hasConflict(candidate, Uuid::fromCounter(1), std::nullopt));
  EXPECT_FALSE(doc.hasConflict(candidate, Uuid::fromCounter(1), Uuid::fromCounter(10)));
  EXPECT_FALSE(doc.hasConflict(candidate, Uuid::fromCounter(77), std::nullopt));

  auto proxy = extended(9, control("d", "x"), A::noAction(), false);
  proxy.dpiAdjustmentStep = DPIAdjustmentStep::dpi100;
  auto m = proxy.executionProxy();
  EXPECT_EQ(m.id, proxy.id);
  EXPECT_EQ(m.trigger, MouseTrigger(2, {}));
  EXPECT_FALSE(m.isEnabled);
  EXPECT_EQ(m.dpiAdjustmentStep, DPIAdjustmentStep::dpi100);
  struct Supported {
    A action;
    bool ok;
  };
  for (const auto& s : {Supported{A::repeatedActionSequence(ActionSequenceSpec::make(
                                      std::nullopt, {}, 1, ActionSequenceExecutionMode::whileHeld)),
                                  false},
                        Supported{A::repeatedActionSequence(ActionSequenceSpec::make(
                                      std::nullopt, {}, 1, ActionSequenceExecutionMode::toggle)),
                                  true},
                        Supported{A::configuredScroll(ScrollSpec{}), false},
                        Supported{A::configuredScroll(ScrollSpec::withDirection(ScrollDirection::up)), true},
                        Supported{A::windowResize(), false}, Supported{A::noAction(), true}}) {
    EXPECT_EQ(extended(1, control("d", "a"), s.action).isSupportedByDirectExtendedInput(), s.ok) << s.action.title();
  }
  MouseClickSpec hold;
  hold.method = MouseClickMethod::hold;  // only a direct field write can store hold
  EXPECT_FALSE(extended(1, control("d", "a"), A::mouseClick(hold)).isSupportedByDirectExtendedInput());
}

}  // namespace
}  // namespace corvane
