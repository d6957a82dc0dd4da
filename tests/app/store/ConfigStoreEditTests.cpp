// Profile, mapping, trackpad, wheel and preset operations.

#include <limits>

#include "StoreTestSupport.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/config/RadialWheelSlot.h"
#include "core/input/ButtonPolicies.h"

namespace corvane::store_test {
namespace {

const Uuid kGlobal = Uuid::fromCounter(1);
const Uuid kApp = Uuid::fromCounter(2);

class EditTest : public StoreTest {
 protected:
  void SetUp() override {
    CorvaneConfiguration c = document({globalProfile(1), applicationProfile(2, "com.example.App")});
    c.devices = {device(50)};
    store = storeWith(c);
    subscription = store->publishedConfiguration().subscribe([this](const CorvaneConfiguration&) { ++publishes; });
    publishes = 0;
  }
  const Profile& profile(const Uuid& id) {
    snapshot = store->configuration();
    for (const Profile& p : snapshot.profiles) {
      if (p.id == id) return p;
    }
    throw std::runtime_error("no profile");
  }
  std::unique_ptr<ConfigStore> store;
  Subscription subscription;
  int publishes = 0;
  CorvaneConfiguration snapshot;
};

// ----- mouse mappings -----

TEST_F(EditTest, MappingsAreFiledByTrigger) {
  EXPECT_TRUE(store->saveMapping(mapping(10, plain(4)), kGlobal));
  EXPECT_TRUE(store->saveMapping(mapping(11, MouseTrigger(4, ModifierSet::command)), kGlobal));
  EXPECT_TRUE(store->saveMapping(mapping(12, MouseTrigger(5, {}, std::nullopt, ButtonPressKind::doubleClick)), kGlobal));
  EXPECT_TRUE(store->saveMapping(mapping(13, plain(101)), kGlobal));
  const Profile& p = profile(kGlobal);
  ASSERT_EQ(p.buttonMappings().size(), 1u);
  EXPECT_EQ(p.buttonMappings()[0].id, Uuid::fromCounter(10));
  EXPECT_EQ(p.combinationMappings().size(), 3u);
}

TEST_F(EditTest, RefusalsWriteNothingAndSayWhy) {
  const MouseTrigger chord(4, {}, 5);
  EXPECT_EQ(store->saveButtonRule(ButtonRule{mapping(10, chord)}, kGlobal), EditResult::refused(EditRefusal::invalid));
  EXPECT_EQ(store->saveCombinationRules(
                {CombinationRule{mapping(10, chord)}, CombinationRule{mapping(11, plain(4))}}, kGlobal),
            EditResult::refused(EditRefusal::invalid));
  EXPECT_EQ(store->saveCombinationRules({}, kGlobal), EditResult::refused(EditRefusal::empty));
  EXPECT_EQ(store->saveMapping(mapping(10, plain(1)), kGlobal), EditResult::refused(EditRefusal::unsafe))
      << "left button alone is never stored";
  EXPECT_EQ(store->saveMapping(mapping(10, plain(4)), Uuid::fromCounter(99)),
            EditResult::refused(EditRefusal::missingProfile));
  EXPECT_EQ(store->saveMapping(mapping(10, plain(4), MappingAction::keyboardShortcut(ShortcutSpec{})), kGlobal,
                               WindowLayoutSettings(TrackpadGestureOptions{})),
            EditResult::refused(EditRefusal::invalid));
  EXPECT_EQ(store->deleteCombinationRules({Uuid::fromCounter(10)}, Uuid::fromCounter(99)),
            EditResult::refused(EditRefusal::missingProfile));
  EXPECT_EQ(publishes, 0);
  EXPECT_EQ(store->saveMapping(mapping(10, MouseTrigger(1, ModifierSet::option)), kGlobal), EditResult::written(true));
}

TEST_F(EditTest, SameIDReplacesInPlaceNewIDAppendsAndConflictsAreRefused) {
  MouseMapping paired = mapping(10, MouseTrigger(4, {}, std::nullopt, ButtonPressKind::dragAny));
  paired.dragPairID = Uuid::fromCounter(88);
  ASSERT_TRUE(store->saveMapping(paired, kGlobal));
  EXPECT_FALSE(profile(kGlobal).mappings()[0].dragPairID);
  ASSERT_TRUE(store->saveMapping(mapping(11, MouseTrigger(5, ModifierSet::shift)), kGlobal));
  ASSERT_TRUE(store->saveMapping(mapping(10, MouseTrigger(4, ModifierSet::shift, std::nullopt, ButtonPressKind::dragAny)),
                                 kGlobal));
  EXPECT_EQ(profile(kGlobal).combinationMappings()[0].id, Uuid::fromCounter(10));

  const int before = publishes;
  EXPECT_EQ(store->saveMapping(mapping(12, MouseTrigger(4, ModifierSet::shift, std::nullopt, ButtonPressKind::dragLeft)),
                               kGlobal),
            EditResult::refused(EditRefusal::conflict));
  EXPECT_FALSE(store->saveMapping(mapping(13, MouseTrigger(5, ModifierSet::shift)), kGlobal));
  EXPECT_EQ(publishes, before);
  EXPECT_TRUE(store->saveMapping(mapping(12, MouseTrigger(4, ModifierSet::command, std::nullopt, ButtonPressKind::dragLeft)),
                                 kGlobal));
}

// A conflicting pair of mouse mappings already stored (an import, an older version) blocks only
// edits that touch it: other edits of the profile go through, and an edit that ends it is taken.
TEST_F(EditTest, StoredMouseConflictBlocksOnlyEditsOfThatPair) {
  const auto first = mapping(10, MouseTrigger(4, ModifierSet::shift, std::nullopt, ButtonPressKind::dragAny));
  const auto second = mapping(11, MouseTrigger(4, ModifierSet::shift, std::nullopt, ButtonPressKind::dragLeft));
  ASSERT_TRUE(first.trigger.conflicts(second.trigger));
  CorvaneConfiguration c = store->configuration();
  c.profiles[0].setCombinationRules({first, second});
  store->save(c);

  EXPECT_EQ(store->saveMapping(mapping(12, MouseTrigger(5, ModifierSet::command)), kGlobal), EditResult::written(true));
  EXPECT_EQ(store->saveMapping(first, kGlobal), EditResult::written(true)) << "unchanged: not checked again";
  EXPECT_EQ(store->saveMapping(mapping(13, MouseTrigger(4, ModifierSet::shift, std::nullopt, ButtonPressKind::dragRight)),
                               kGlobal),
            EditResult::refused(EditRefusal::conflict));
  auto secondEdited = second;
  secondEdited.action = MappingAction::systemControl(SystemControlAction::showDesktop);
  EXPECT_EQ(store->saveMapping(secondEdited, kGlobal), EditResult::refused(EditRefusal::conflict));
  auto secondMoved = second;
  secondMoved.trigger = MouseTrigger(4, ModifierSet::command, std::nullopt, ButtonPressKind::dragLeft);
  EXPECT_EQ(store->saveMapping(secondMoved, kGlobal), EditResult::written(true));
}

TEST_F(EditTest, WindowManagementMappingAndLayoutSettingsChangeInOneWrite) {
  TrackpadGestureOptions options;
  WindowLayoutSettings settings(options);
  settings.gridShowsLabels = !options.gridShowsLabels;
  ASSERT_TRUE(store->saveMapping(mapping(10, plain(4), MappingAction::windowManagement()), kApp, settings));
  EXPECT_EQ(publishes, 1);
  EXPECT_EQ(profile(kApp).buttonMappings().size(), 1u);
  EXPECT_EQ(profile(kGlobal).trackpadGestureOptions->gridShowsLabels, !options.gridShowsLabels);
}

TEST_F(EditTest, RuleDeletion) {
  ASSERT_TRUE(store->saveMapping(mapping(10, MouseTrigger(4, ModifierSet::shift)), kGlobal));
  ASSERT_TRUE(store->saveMapping(mapping(11, plain(5)), kGlobal));
  publishes = 0;
  EXPECT_TRUE(store->deleteCombinationRules({}, kGlobal));
  EXPECT_EQ(publishes, 0);
  EXPECT_FALSE(store->deleteCombinationRules({Uuid::fromCounter(10)}, Uuid::fromCounter(99)));
  EXPECT_TRUE(store->deleteCombinationRules({Uuid::fromCounter(10), Uuid::fromCounter(11)}, kGlobal));
  EXPECT_EQ(profile(kGlobal).mappings().size(), 1u) << "button rules are not combination rules";
  store->deleteRule(Uuid::fromCounter(77), kGlobal);
  EXPECT_EQ(publishes, 2) << "deleteRule writes even when nothing matched";
  store->deleteRule(Uuid::fromCounter(11), kGlobal);
  EXPECT_TRUE(profile(kGlobal).mappings().empty());
}

// ----- profiles -----

TEST_F(EditTest, ApplicationProfilesAreMatchedIgnoringCase) {
  store->setApplicationProfileEnabled(false, kApp);
  EXPECT_EQ(store->addApplicationProfile("COM.EXAMPLE.app", "Renamed"), kApp);
  EXPECT_TRUE(profile(kApp).isEnabled);
  EXPECT_EQ(profile(kApp).applicationName, "Renamed");
  const Uuid added = store->addApplicationProfile("com.other", "Other");
  EXPECT_EQ(store->configuration().profiles.back().id, added);
  EXPECT_EQ(store->configuration().profiles.back().applicationBundleID, "com.other");
}

TEST_F(EditTest, GlobalProfileCanNeitherBePausedNorDeleted) {
  store->setApplicationProfileEnabled(false, kGlobal);
  store->deleteApplicationProfile(kGlobal);
  EXPECT_EQ(publishes, 0);
  store->deleteAllApplicationProfiles();
  publishes = 0;
  store->deleteAllApplicationProfiles();
  EXPECT_EQ(publishes, 0);
  EXPECT_EQ(store->configuration().profiles.size(), 1u);
}

TEST_F(EditTest, DeletingAnApplicationRemovesItsHardwareWheelEntries) {
  CorvaneConfiguration c = store->configuration();
  c.devices[0].hardwareWheelApplicationSettings =
      std::map<std::string, HardwareWheelSettings>{{"com.example.App", {}}, {"com.keep", {}}};
  DeviceIdentity second = device(51);
  second.hardwareWheelApplicationSettings = std::map<std::string, HardwareWheelSettings>{{"com.example.App", {}}};
  c.devices.push_back(second);
  store->save(c);
  store->deleteApplicationProfile(kApp);
  const auto devices = store->configuration().devices;
  EXPECT_EQ(devices[0].hardwareWheelApplicationSettings->size(), 1u);
  EXPECT_TRUE(devices[0].hardwareWheelApplicationSettings->contains("com.keep"));
  EXPECT_FALSE(devices[1].hardwareWheelApplicationSettings);
  EXPECT_EQ(store->configuration().profiles.size(), 1u);
}

TEST_F(EditTest, ClearMappingsKeepsTrackpadAndApplicationScrollSettings) {
  ASSERT_TRUE(store->saveMapping(mapping(10, plain(4)), kGlobal));
  ASSERT_TRUE(store->saveMapping(mapping(11, plain(4)), kApp));
  store->setScrollExperience(ScrollExperienceSettings{}, kGlobal);
  store->setApplicationWheelSettingsCustom(true, kApp, device(50).id());
  store->seedTrackpadDefaults(kGlobal);
  store->clearMappings(kGlobal);
  store->clearMappings(kApp);
  EXPECT_TRUE(profile(kGlobal).mappings().empty());
  EXPECT_FALSE(profile(kGlobal).scrollExperienceSettings);
  EXPECT_FALSE(profile(kGlobal).trackpadMappings.empty());
  EXPECT_TRUE(profile(kApp).mappings().empty());
  EXPECT_TRUE(profile(kApp).applicationScrollOverride);
}

TEST_F(EditTest, BackgroundClickSettingsWriteOnlyOnChange) {
  store->setBackgroundWindowClickSettings(BackgroundWindowClickSettings{false, false});
  EXPECT_EQ(publishes, 0);
  store->setBackgroundWindowClickSettings(BackgroundWindowClickSettings{true, false});
  EXPECT_TRUE(store->configuration().backgroundWindowClickSettings.directLeftClick);
}

// ----- trackpad -----

TrackpadMapping trackpad(uint64_t id, TrackpadGesture gesture, MappingAction action) {
  return TrackpadMapping(Uuid::fromCounter(id), TrackpadTrigger{gesture, TrackpadRegion::titlebar, ModifierSet{}},
                         std::move(action), true);
}

TEST_F(EditTest, TrackpadMappingsAreReplacedAppendedAndCheckedForConflicts) {
  const auto left = trackpad(10, TrackpadGesture::swipeLeft, MappingAction::windowTiling(WindowLayout::leftHalf));
  const auto right = trackpad(11, TrackpadGesture::swipeRight, MappingAction::windowTiling(WindowLayout::rightHalf));
  auto unsafe = left;
  unsafe.trigger.region = TrackpadRegion::anywhere;
  EXPECT_EQ(store->replaceTrackpadMappings({}, kGlobal), EditResult::refused(EditRefusal::empty));
  EXPECT_EQ(store->replaceTrackpadMappings({unsafe}, kGlobal), EditResult::refused(EditRefusal::unsafe));
  EXPECT_EQ(store->replaceTrackpadMappings({left}, kApp), EditResult::refused(EditRefusal::applicationProfile));
  EXPECT_EQ(store->replaceTrackpadMappings({left}, Uuid::fromCounter(99)),
            EditResult::refused(EditRefusal::missingProfile));
  EXPECT_EQ(publishes, 0);
  ASSERT_EQ(store->replaceTrackpadMappings({left, right}, kGlobal), EditResult::written(true));
  EXPECT_TRUE(profile(kGlobal).trackpadDefaultsInitialized);
  auto moved = right;
  moved.trigger.gesture = TrackpadGesture::swipeLeft;
  EXPECT_EQ(store->replaceTrackpadMappings({moved}, kGlobal), EditResult::refused(EditRefusal::conflict));
  EXPECT_EQ(profile(kGlobal).trackpadMappings.back(), right);
  store->deleteTrackpadMapping(Uuid::fromCounter(99), kGlobal);
  EXPECT_EQ(publishes, 2);
}

// A conflicting pair already stored (from an import or an older version) blocks only edits that
// touch it, and an edit that ends the conflict is taken.
TEST_F(EditTest, StoredTrackpadConflictBlocksOnlyEditsOfThatPair) {
  const auto first = trackpad(10, TrackpadGesture::swipeLeft, MappingAction::windowTiling(WindowLayout::leftHalf));
  const auto second = trackpad(11, TrackpadGesture::swipeLeft, MappingAction::windowTiling(WindowLayout::maximize));
  const auto other = trackpad(12, TrackpadGesture::swipeRight, MappingAction::windowTiling(WindowLayout::rightHalf));
  CorvaneConfiguration c = store->configuration();
  c.profiles[0].trackpadMappings = {first, second, other};
  store->save(c);

  auto otherEdited = other;
  otherEdited.action = MappingAction::windowTiling(WindowLayout::center);
  EXPECT_EQ(store->replaceTrackpadMappings({otherEdited}, kGlobal), EditResult::written(true));
  EXPECT_EQ(store->replaceTrackpadMappings({first, otherEdited}, kGlobal), EditResult::written(true))
      << "an unchanged mapping of the pair is not checked again";
  auto added = trackpad(13, TrackpadGesture::swipeLeft, MappingAction::windowTiling(WindowLayout::center));
  EXPECT_EQ(store->replaceTrackpadMappings({added}, kGlobal), EditResult::refused(EditRefusal::conflict));
  auto firstEdited = first;
  firstEdited.action = MappingAction::windowTiling(WindowLayout::center);
  EXPECT_EQ(store->replaceTrackpadMappings({firstEdited}, kGlobal), EditResult::refused(EditRefusal::conflict));

  auto firstMoved = first;
  firstMoved.trigger.gesture = TrackpadGesture::swipeUp;
  EXPECT_EQ(store->replaceTrackpadMappings({firstMoved}, kGlobal), EditResult::written(true));
  EXPECT_EQ(profile(kGlobal).trackpadMappings, (std::vector<TrackpadMapping>{firstMoved, second, otherEdited}));
}

TEST_F(EditTest, SeedingRestoringAndClearingTrackpadDefaults) {
  store->seedTrackpadDefaults(kApp);
  EXPECT_EQ(publishes, 0);
  store->seedTrackpadDefaults(kGlobal);
  EXPECT_EQ(profile(kGlobal).trackpadMappings.size(), TrackpadMapping::windowPresets(ModifierSet{}).size());
  store->seedTrackpadDefaults(kGlobal);
  EXPECT_EQ(publishes, 1);
  EXPECT_TRUE(store->clearTrackpadMappings(kGlobal));
  store->seedTrackpadDefaults(kGlobal);
  EXPECT_TRUE(profile(kGlobal).trackpadMappings.empty()) << "an emptied list stays empty";

  CorvaneConfiguration c = store->configuration();
  c.profiles[0].trackpadGestureRevision = 9;
  store->save(c);
  store->restoreTrackpadDefaults(kGlobal);
  EXPECT_EQ(profile(kGlobal).trackpadGestureRevision, 5);
  EXPECT_EQ(profile(kGlobal).trackpadGestureOptions, TrackpadGestureOptions{});
  EXPECT_FALSE(profile(kGlobal).trackpadMappings.empty());
}

TEST_F(EditTest, DefaultLayoutsAreStoredAsAbsent) {
  CorvaneConfiguration c = store->configuration();
  c.profiles[0].trackpadGestureOptions = std::nullopt;
  store->save(c);
  const WindowGridConfiguration defaultGrid{WindowGridConfiguration::defaultSlots(),
                                            WindowGridConfiguration::defaultSecondarySlots()};
  ASSERT_TRUE(store->setTrackpadWindowGrid(defaultGrid, kGlobal));
  ASSERT_TRUE(profile(kGlobal).trackpadGestureOptions);
  EXPECT_FALSE(profile(kGlobal).trackpadGestureOptions->grid);
  const RadialWheelConfiguration defaultWheel{defaultRadialWheelSlots(), RadialWheelConfiguration::defaultSecondarySlots()};
  ASSERT_TRUE(store->setTrackpadRadialWheel(defaultWheel, kGlobal));
  EXPECT_FALSE(profile(kGlobal).trackpadGestureOptions->radialWheel);
  EXPECT_EQ(store->setTrackpadWindowGrid(WindowGridConfiguration{}, kGlobal), EditResult::refused(EditRefusal::invalid));
  EXPECT_EQ(store->setTrackpadWindowGrid(defaultGrid, kApp), EditResult::refused(EditRefusal::applicationProfile));
  EXPECT_EQ(store->clearTrackpadMappings(Uuid::fromCounter(99)), EditResult::refused(EditRefusal::missingProfile));

  CorvaneConfiguration withoutGlobal = store->configuration();
  withoutGlobal.profiles.erase(withoutGlobal.profiles.begin());
  EXPECT_FALSE(ConfigStore::applyWindowLayoutSettings(WindowLayoutSettings(TrackpadGestureOptions{}), withoutGlobal));
}

TEST_F(EditTest, ExtendedControlMappingsAreUpsertedPerControlAndDeletedFromAnyProfile) {
  RegisteredPhysicalControl control;
  control.address.logicalDeviceID = LogicalDeviceID("dev");
  control.address.controlID.value = "button.9";
  ExtendedControlMapping first;
  first.id = Uuid::fromCounter(20);
  first.control = control;
  first.action = MappingAction::systemControl(SystemControlAction::missionControl);
  ASSERT_TRUE(store->upsertExtendedControlMapping(first, kApp));
  ExtendedControlMapping second = first;
  second.id = Uuid::fromCounter(21);
  ASSERT_TRUE(store->upsertExtendedControlMapping(second, kApp));
  ASSERT_EQ(profile(kApp).extendedControlMappings.size(), 1u);
  EXPECT_EQ(profile(kApp).extendedControlMappings[0].id, Uuid::fromCounter(21));
  ExtendedControlMapping drag = first;
  drag.action = MappingAction::windowDrag();
  EXPECT_FALSE(store->upsertExtendedControlMapping(drag, kApp));
  store->deleteExtendedControlMapping(Uuid::fromCounter(21), kApp);
  EXPECT_TRUE(profile(kApp).extendedControlMappings.empty());
}

// ----- wheel settings -----

TEST_F(EditTest, DeviceWheelSpeedsAndReversal) {
  const std::string id = device(50).id();
  store->setWheelReversal(WheelReversalMode::verticalOnly, id);
  PhysicalWheelSettings wheel = *store->configuration().devices[0].physicalWheelSettings;
  EXPECT_TRUE(wheel.vertical.isReversed);
  EXPECT_FALSE(wheel.horizontal.isReversed);
  EXPECT_EQ(wheel.vertical.speedMultiplier, 1.0);
  EXPECT_TRUE(wheel.usesUnifiedReversal && wheel.modifierDirectionFollowsWheel);

  const double slow = 0.2, fast = 3.5;
  store->setWheelSpeedMultipliers(id, kGlobal, slow, fast);
  wheel = *store->configuration().devices[0].physicalWheelSettings;
  EXPECT_EQ(wheel.vertical.speedMultiplier, 0.5);
  EXPECT_EQ(wheel.horizontal.speedMultiplier, 2.0);
  store->setUnifiedWheelSpeed(WheelScrollSpeed::fast, id, kGlobal);
  wheel = *store->configuration().devices[0].physicalWheelSettings;
  EXPECT_EQ(wheel.vertical.speedMultiplier, 1.0);
  EXPECT_EQ(wheel.unifiedSpeed, WheelScrollSpeed::fast);
  EXPECT_TRUE(wheel.vertical.isReversed);
  const double exact = 1.25;
  store->setWheelSpeedMultipliers(id, kGlobal, exact, exact);
  wheel = *store->configuration().devices[0].physicalWheelSettings;
  EXPECT_EQ(wheel.vertical.speedMultiplier, 1.25);
  EXPECT_FALSE(wheel.unifiedSpeed);
}

// A speed that is no number (a broken slider value) is stored as the neutral 1.0, on the device
// and in an application's override, so the document stays savable; an infinite one takes the
// nearer end of the range like any other speed beyond it.
TEST_F(EditTest, WheelSpeedMultipliersThatAreNotNumbersBecomeNeutral) {
  const std::string id = device(50).id();
  store->setApplicationWheelSettingsCustom(true, kApp, id);
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    double stored;
  };
  for (const Case c : {Case{std::numeric_limits<double>::quiet_NaN(), 1.0}, Case{infinity, 2.0},
                       Case{-infinity, 0.5}}) {
    store->setWheelSpeedMultipliers(id, kGlobal, c.value, 1.5);
    const PhysicalWheelSettings wheel = *store->configuration().devices[0].physicalWheelSettings;
    EXPECT_EQ(wheel.vertical.speedMultiplier, c.stored) << c.value;
    EXPECT_EQ(wheel.horizontal.speedMultiplier, 1.5) << c.value;
    store->setWheelSpeedMultipliers(id, kApp, 0.75, c.value);
    const ApplicationScrollOverride own = *profile(kApp).applicationScrollOverride;
    EXPECT_EQ(own.verticalSpeedMultiplier, 0.75) << c.value;
    EXPECT_EQ(own.horizontalSpeedMultiplier, c.stored) << c.value;
    EXPECT_NO_THROW(dumpFile(store->configuration().toJson())) << c.value;
  }
}

TEST_F(EditTest, ApplicationWheelSettingsNeedCustomSettings) {
  const std::string id = device(50).id();
  store->setUnifiedWheelSpeed(WheelScrollSpeed::fast, id, kApp);
  store->setWheelSpeedMultipliers(id, kApp, 1.5, 1.5);
  store->setApplicationWheelReversal(WheelReversalMode::all, kApp, id);
  store->setScrollExperience(ScrollExperienceSettings{}, kApp);
  store->setApplicationScrollOverride(ApplicationScrollOverride{}, kGlobal);
  EXPECT_EQ(publishes, 0);

  store->setWheelReversal(WheelReversalMode::all, id);
  store->setWheelSpeedMultipliers(id, kGlobal, 1.5, 0.75);
  store->setApplicationWheelSettingsCustom(true, kApp, id);
  ApplicationScrollOverride seeded = *profile(kApp).applicationScrollOverride;
  EXPECT_TRUE(seeded.isEnabled);
  EXPECT_EQ(seeded.reversalMode, WheelReversalMode::all);
  EXPECT_EQ(seeded.verticalSpeedMultiplier, 1.5);
  EXPECT_EQ(seeded.horizontalSpeedMultiplier, 0.75);
  const int writes = publishes;
  store->setApplicationWheelSettingsCustom(true, kApp, id);
  EXPECT_EQ(publishes, writes);

  store->setApplicationWheelReversal(WheelReversalMode::verticalOnly, kApp, id);
  EXPECT_EQ(profile(kApp).applicationScrollOverride->reversalMode, WheelReversalMode::verticalOnly);
  store->setUnifiedWheelSpeed(WheelScrollSpeed::slow, id, kApp);
  EXPECT_EQ(profile(kApp).applicationScrollOverride->unifiedSpeed, WheelScrollSpeed::slow);
  store->setApplicationWheelSettingsCustom(false, kApp, id);
  const ApplicationScrollOverride off = *profile(kApp).applicationScrollOverride;
  EXPECT_FALSE(off.isEnabled);
  EXPECT_EQ(off.unifiedSpeed, WheelScrollSpeed::slow) << "values are kept for turning them on again";

  const ApplicationScrollOverride neutral = store->seededApplicationScrollOverride(Uuid::fromCounter(99), std::nullopt);
  EXPECT_EQ(neutral.reversalMode, WheelReversalMode::defaultDirection);
  EXPECT_EQ(neutral.verticalSpeedMultiplier, 1.0);
  EXPECT_FALSE(neutral.unifiedSpeed);
}

TEST_F(EditTest, HardwareWheelSettingsAreStoredOnTheDevice) {
  HardwareWheelSettings settings;
  settings.preferredMode = HardwareWheelModePreference::freeSpin;
  store->setHardwareWheelSettings(settings, "missing");
  EXPECT_EQ(publishes, 0);
  store->setHardwareWheelSettings(settings, device(50).id());
  EXPECT_EQ(store->configuration().devices[0].hardwareWheelSettings, settings);
}

// ----- modifier wheel presets -----

TEST_F(EditTest, ModifierWheelPresetSwapsItsMappings) {
  const auto state = [](ModifierWheelPresetTrigger trigger) {
    return ModifierWheelPresetState{trigger, 1.0, false, VariableWheelSpeedMode::accelerated};
  };
  const auto kind = ModifierWheelPresetKind::zoom;
  EXPECT_EQ(store->modifierWheelPresetState(kind, Uuid::fromCounter(99)),
            state(ModifierWheelPresetTrigger::disabled()));
  ASSERT_TRUE(store->saveMapping(mapping(10, MouseTrigger(4, ModifierSet::shift)), kGlobal));
  EXPECT_EQ(store->applyModifierWheelPreset(state(ModifierWheelPresetTrigger::modifier(ModifierSet::command)), kind,
                                            Uuid::fromCounter(99)),
            EditResult::refused(EditRefusal::missingProfile));
  ASSERT_TRUE(store->applyModifierWheelPreset(state(ModifierWheelPresetTrigger::modifier(ModifierSet::command)), kind,
                                              kGlobal));
  EXPECT_EQ(store->modifierWheelPresetState(kind, kGlobal).trigger,
            ModifierWheelPresetTrigger::modifier(ModifierSet::command));
  ASSERT_TRUE(store->applyModifierWheelPreset(state(ModifierWheelPresetTrigger::modifier(ModifierSet::option)), kind,
                                              kGlobal));
  for (const MouseMapping& m : profile(kGlobal).combinationMappings()) {
    EXPECT_NE(m.trigger.modifiers, ModifierSet::command) << "the old preset's triggers are gone";
  }
  EXPECT_EQ(profile(kGlobal).combinationMappings().front().id, Uuid::fromCounter(10));

  // Disabled in the application: disabled no-action masks on the inherited triggers.
  CorvaneConfiguration c = store->configuration();
  c.profiles[1].applicationScrollOverride = ApplicationScrollOverride{};
  c.profiles[1].applicationScrollOverride->isEnabled = false;
  store->save(c);
  const auto inheritedTriggers =
      ModifierWheelPresetRules::triggers(kind, store->configuration().resolvedMappings("com.example.App", false));
  ASSERT_FALSE(inheritedTriggers.empty());
  ASSERT_TRUE(store->applyModifierWheelPreset(state(ModifierWheelPresetTrigger::disabled()), kind, kApp));
  const Profile& app = profile(kApp);
  EXPECT_TRUE(app.applicationScrollOverride->isEnabled);
  ASSERT_EQ(app.combinationMappings().size(), inheritedTriggers.size());
  for (const MouseMapping& m : app.combinationMappings()) {
    EXPECT_FALSE(m.isEnabled);
    EXPECT_TRUE(m.action.is<MappingAction::NoAction>());
    EXPECT_EQ(m.wheelModifierPreset, kind);
  }
}

}  // namespace
}  // namespace corvane::store_test

namespace corvane::store_test {
namespace {

class ResetButtonTest : public EditTest {};

TEST_F(ResetButtonTest, ResetsToTheDefaultOrMasksTheGlobalMapping) {
  const MappingAction shortcut = MappingAction::keyboardShortcut(ShortcutSpec{});
  const MappingAction defaultOf4 = ButtonDefaultMappingPolicy::action(4, {});
  ASSERT_TRUE(store->saveMapping(mapping(10, plain(4), shortcut), kGlobal));
  ASSERT_TRUE(store->saveMapping(mapping(11, plain(4), shortcut), kApp));

  // In the application profile the global mapping differs from the default: the default is stored.
  store->resetButtonMapping(4, {}, kApp);
  std::vector<MouseMapping> app = profile(kApp).mappings();
  ASSERT_EQ(app.size(), 1u);
  EXPECT_EQ(app[0].action, defaultOf4);
  EXPECT_NE(app[0].id, Uuid::fromCounter(11));

  // In the global profile nothing is inherited: the mapping goes unless the default is no action.
  store->resetButtonMapping(4, {}, kGlobal);
  const bool defaultIsNoAction = defaultOf4 == MappingAction::noAction();
  EXPECT_EQ(profile(kGlobal).mappings().size(), defaultIsNoAction ? 1u : 0u);

  const int before = publishes;
  store->resetButtonMapping(0, {}, kGlobal);
  store->resetButtonMapping(33, {}, kGlobal);
  store->resetButtonMapping(4, {}, Uuid::fromCounter(99));
  EXPECT_EQ(publishes, before);
}

}  // namespace
}  // namespace corvane::store_test

namespace corvane::store_test {
namespace {

class DraftCommitTest : public EditTest {};

TEST_F(DraftCommitTest, GestureDraftCommitsMergedMappings) {
  const auto effective = store->configuration().resolvedMappings(std::nullopt, true);
  MouseGestureDraft unchanged(4, {}, effective);
  EXPECT_TRUE(store->applyMouseGestureDraft(unchanged, kGlobal));
  EXPECT_EQ(publishes, 0) << "nothing changed, nothing written";

  MouseGestureDraft draft(4, {}, effective);
  draft.apply(MouseScrollPreset::brightness);
  ASSERT_FALSE(draft.changedSlots.empty());
  EXPECT_EQ(store->applyMouseGestureDraft(draft, Uuid::fromCounter(99)), EditResult::refused(EditRefusal::missingProfile));
  EXPECT_EQ(publishes, 0);
  EXPECT_TRUE(store->applyMouseGestureDraft(draft, kGlobal));
  EXPECT_EQ(publishes, 1);
  EXPECT_FALSE(profile(kGlobal).mappings().empty());
}

TEST_F(DraftCommitTest, ThumbWheelPresetCommitsCombinationRules) {
  const auto effective = store->configuration().resolvedMappings(std::nullopt, true);
  ThumbWheelPresetDraft unchanged(effective, {});
  EXPECT_TRUE(store->applyThumbWheelPreset(unchanged, kGlobal));
  EXPECT_EQ(publishes, 0);

  ThumbWheelPresetDraft draft(effective, {});
  draft.apply(ThumbWheelQuickPreset::volume);
  ASSERT_TRUE(draft.isComplete());
  ASSERT_FALSE(draft.changedDirections.empty());
  EXPECT_EQ(store->applyThumbWheelPreset(draft, Uuid::fromCounter(99)), EditResult::refused(EditRefusal::missingProfile));
  EXPECT_TRUE(store->applyThumbWheelPreset(draft, kGlobal));
  EXPECT_EQ(publishes, 1);
  EXPECT_EQ(profile(kGlobal).combinationMappings().size(), draft.changedDirections.size());
}

// A thumb-wheel preset is refused only for a conflict of its own mappings, not for a pair of
// other mappings that already conflicted.
TEST_F(DraftCommitTest, AStoredConflictElsewhereDoesNotBlockAThumbWheelPreset) {
  const auto first = mapping(30, MouseTrigger(4, ModifierSet::shift, std::nullopt, ButtonPressKind::dragAny));
  const auto second = mapping(31, MouseTrigger(4, ModifierSet::shift, std::nullopt, ButtonPressKind::dragLeft));
  ASSERT_TRUE(first.trigger.conflicts(second.trigger));
  CorvaneConfiguration c = store->configuration();
  for (auto& p : c.profiles) {
    if (p.id == kGlobal) p.setCombinationRules({first, second});
  }
  store->save(c);
  const int before = publishes;
  const auto effective = store->configuration().resolvedMappings(std::nullopt, true);
  ThumbWheelPresetDraft draft(effective, {});
  draft.apply(ThumbWheelQuickPreset::volume);
  ASSERT_FALSE(draft.changedDirections.empty());
  EXPECT_TRUE(store->applyThumbWheelPreset(draft, kGlobal));
  EXPECT_EQ(publishes, before + 1);
  const auto stored = profile(kGlobal).combinationMappings();
  EXPECT_EQ(stored.size(), draft.changedDirections.size() + 2);
}

}  // namespace
}  // namespace corvane::store_test
