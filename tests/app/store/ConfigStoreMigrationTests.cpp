// The migration chain, backups and the write-back at load.

#include "StoreTestSupport.h"

namespace corvane::store_test {
namespace {

using MigrationTest = StoreTest;

TrackpadMapping trackpad(uint64_t id, TrackpadGesture gesture, TrackpadRegion region, MappingAction action) {
  return TrackpadMapping(Uuid::fromCounter(id), TrackpadTrigger{gesture, region, ModifierSet{}}, std::move(action),
                         true);
}

TEST_F(MigrationTest, CurrentDocumentLoadsWithoutBackupOrWrite) {
  auto first = storeWith(document({globalProfile(1, {mapping(2, plain(4))})}));
  const std::string bytes = readBytes(configFile());
  auto store = makeStore();
  EXPECT_EQ(readBytes(configFile()), bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(configFile().parent_path()), fs::directory_iterator{}), 1);
}

TEST_F(MigrationTest, VersionOneFileIsBackedUpOnceAndRewrittenAtVersionThree) {
  CorvaneConfiguration v1 = document({globalProfile(1, {mapping(2, plain(4))})});
  v1.version = 1;
  writeBytes(configFile(), dumpFile(v1.toJson()));
  const std::string original = readBytes(configFile());

  auto store = makeStore();
  EXPECT_EQ(store->configuration().version, 3);
  EXPECT_EQ(readBytes(beside("config.v1.pre-universal.json")), original);
  EXPECT_EQ(readBytes(configFile()), dumpFile(store->configuration().toJson()));

  // A later version 1 file never replaces the existing backup.
  CorvaneConfiguration other = v1;
  other.profiles.front().isEnabled = false;
  writeBytes(configFile(), dumpFile(other.toJson()));
  auto again = makeStore();
  EXPECT_EQ(readBytes(beside("config.v1.pre-universal.json")), original);
}

TEST_F(MigrationTest, WithoutThePreUniversalBackupTheMigratedDocumentIsNotWrittenBack) {
  CorvaneConfiguration v1 = document({globalProfile(1, {mapping(2, plain(4))})});
  v1.version = 1;
  writeBytes(configFile(), dumpFile(v1.toJson()));
  const std::string original = readBytes(configFile());
  auto copying = std::make_shared<bool>(false);
  ConfigStore::FileHooks hooks;
  hooks.copyIfAbsent = [copying](const fs::path& from, const fs::path& to) -> bool {
    if (!*copying) throw FileError("Read-only volume");
    return store_files::copyFileIfAbsent(from, to);
  };
  auto store = makeStore(document(), hooks);
  EXPECT_EQ(store->configuration().version, 3);
  EXPECT_EQ(readBytes(configFile()), original);

  // Nor by a commit, until the backup can be made.
  store->rememberConnectedDevice(device(50));
  EXPECT_TRUE(store->lastError());
  EXPECT_EQ(readBytes(configFile()), original);
  *copying = true;
  store->rememberConnectedDevice(device(50));
  host_.runDue();  // the store's writer
  EXPECT_FALSE(store->lastError());
  EXPECT_EQ(readBytes(beside("config.v1.pre-universal.json")), original);
}

TEST_F(MigrationTest, StoreStepsMoveLegacyButtonsClearDragPairsAndDisableUnsafeMappings) {
  MouseMapping on103 = mapping(1, MouseTrigger(103, ModifierSet::command));
  MouseMapping on31 = mapping(2, MouseTrigger(31, ModifierSet::command));
  MouseMapping on104 = mapping(3, MouseTrigger(104, ModifierSet::shift));
  MouseMapping on32 = mapping(4, MouseTrigger(32, ModifierSet::option));
  MouseMapping paired = mapping(5, MouseTrigger(4, ModifierSet{}, std::nullopt, ButtonPressKind::dragLeft));
  paired.dragPairID = Uuid::fromCounter(77);
  MouseMapping unsafe = mapping(6, plain(1));
  Profile global = globalProfile(10);
  global.setButtonRules({unsafe});
  global.setCombinationRules({on103, on31, on104, on32, paired});
  CorvaneConfiguration c = document({global});

  const CorvaneConfiguration migrated = ConfigStore::migrate(c);
  const std::vector<MouseMapping> mappings = migrated.profiles.front().mappings();
  std::map<Uuid, MouseMapping> byID;
  for (const MouseMapping& m : mappings) byID[m.id] = m;
  EXPECT_FALSE(byID.contains(Uuid::fromCounter(1))) << "an equal mapping already sits on 31";
  ASSERT_TRUE(byID.contains(Uuid::fromCounter(3)));
  EXPECT_EQ(byID[Uuid::fromCounter(3)].trigger.sourceButton, 32);
  EXPECT_FALSE(byID[Uuid::fromCounter(5)].dragPairID);
  EXPECT_FALSE(byID[Uuid::fromCounter(6)].isEnabled);
  EXPECT_TRUE(byID[Uuid::fromCounter(2)].isEnabled);
  EXPECT_EQ(ConfigStore::migrate(migrated), migrated) << "the chain settles";
}

TEST_F(MigrationTest, ApplicationScrollSettingsBecomeAnOverride) {
  ScrollExperienceSettings experience;
  experience.simulateTrackpad = true;
  Profile app = applicationProfile(2, "com.example.App");
  app.scrollExperienceSettings = experience;
  Profile global = globalProfile(1);
  global.scrollExperienceSettings = experience;
  DeviceIdentity d = device(50);
  d.hardwareWheelApplicationSettings = std::map<std::string, HardwareWheelSettings>{{"com.example.App", {}}};
  CorvaneConfiguration c = document({global, app});
  c.devices = {d};

  const CorvaneConfiguration migrated = ConfigStore::migrateApplicationScrollSettings(c);
  const Profile& migratedApp = migrated.profiles[1];
  ASSERT_TRUE(migratedApp.applicationScrollOverride);
  EXPECT_EQ(migratedApp.applicationScrollOverride->experience, experience);
  EXPECT_EQ(migratedApp.applicationScrollOverride->verticalSpeedMultiplier, 1.0);
  EXPECT_TRUE(migratedApp.applicationScrollOverride->isEnabled);
  EXPECT_FALSE(migratedApp.scrollExperienceSettings);
  EXPECT_EQ(migrated.profiles[0].scrollExperienceSettings, experience);
  EXPECT_FALSE(migrated.devices[0].hardwareWheelApplicationSettings);
}

TEST_F(MigrationTest, ChangingTrackpadStepTakesItsPlainBackupOnce) {
  Profile global = globalProfile(1);
  global.trackpadGestureRevision = 0;
  global.trackpadMappings = {trackpad(40, TrackpadGesture::swipeLeft, TrackpadRegion::titlebar,
                                      MappingAction::windowTiling(WindowLayout::leftHalf))};
  const CorvaneConfiguration before = document({global});
  writeBytes(configFile(), dumpFile(before.toJson()));
  const std::string original = readBytes(configFile());
  writeBytes(beside("config.v1.pre-trackpad-half-dedup.json"), "older backup");

  auto store = makeStore();
  EXPECT_EQ(readBytes(beside("config.v1.pre-trackpad-detents.json")), original);
  EXPECT_EQ(readBytes(beside("config.v1.pre-trackpad-half-dedup.json")), "older backup");
  EXPECT_EQ(store->configuration().profiles.front().trackpadGestureRevision, 5);
  EXPECT_EQ(readBytes(configFile()), dumpFile(store->configuration().toJson()));
}

// A global profile whose Dock continued pinch is still due: the guarded step changes it.
CorvaneConfiguration dockPinchDue() {
  Profile global = globalProfile(1);
  global.trackpadDefaultsInitialized = true;
  global.trackpadDockContinuedPinchInitialized = false;
  global.trackpadMappings = {trackpad(40, TrackpadGesture::pinchIn, TrackpadRegion::dock,
                                      MappingAction::systemControl(SystemControlAction::quitApplication))};
  return document({global});
}

TEST_F(MigrationTest, GuardedBackupIsMadeAndReadBack) {
  writeBytes(configFile(), dumpFile(dockPinchDue().toJson()));
  const std::string original = readBytes(configFile());
  auto store = makeStore();
  EXPECT_EQ(readBytes(beside("config.v1.pre-trackpad-dock-continued-pinch.json")), original);
  EXPECT_TRUE(store->configuration().profiles.front().trackpadDockContinuedPinchInitialized);
  EXPECT_NE(readBytes(configFile()), original);
}

TEST_F(MigrationTest, UnreadableGuardedBackupKeepsTheUnmigratedDocumentAndTheFile) {
  const CorvaneConfiguration before = dockPinchDue();
  writeBytes(configFile(), dumpFile(before.toJson()));
  const std::string original = readBytes(configFile());
  fs::create_directories(beside("config.v1.pre-trackpad-dock-continued-pinch.json"));  // exists, unreadable
  auto store = makeStore();
  EXPECT_EQ(store->configuration(), before);
  EXPECT_EQ(readBytes(configFile()), original);
}

TEST_F(MigrationTest, FailedWriteBackIsIgnored) {
  CorvaneConfiguration v1 = document();
  v1.version = 1;
  writeBytes(configFile(), dumpFile(v1.toJson()));
  const std::string original = readBytes(configFile());
  auto failing = std::make_shared<bool>(true);
  auto store = makeStore(document(), failingWrites(failing));
  EXPECT_EQ(store->configuration().version, 3);
  EXPECT_FALSE(store->lastError());
  EXPECT_EQ(readBytes(configFile()), original);
}

// An old user's document that needs every step of the chain, loaded as the program loads it:
// the document comes back with every step's effect, each step that changed it left its backup of
// the file as it was, and the result is what is written back. A step dropped from the chain
// leaves its part unmigrated.
TEST_F(MigrationTest, AnOldDocumentPassesThroughEveryStepOfTheChain) {
  using G = TrackpadGesture;
  using R = TrackpadRegion;
  using S = SystemControlAction;
  MouseMapping on103 = mapping(1, MouseTrigger(103, ModifierSet::command));
  MouseMapping paired = mapping(2, MouseTrigger(4, ModifierSet{}, std::nullopt, ButtonPressKind::dragLeft));
  paired.dragPairID = Uuid::fromCounter(77);
  MouseMapping unsafe = mapping(3, plain(1));
  MouseMapping fromOtherMouse = mapping(4, MouseTrigger(5, ModifierSet::shift));

  // Two device-bound global profiles: the fold keeps the one with more mappings and adds the
  // other's. The kept one carries trackpad mappings from before every trackpad step.
  Profile mouseA = globalProfile(10);
  mouseA.legacyDeviceID = "mouse-a";
  mouseA.setButtonRules({unsafe});
  mouseA.setCombinationRules({on103, paired});
  mouseA.trackpadGestureRevision = 0;
  mouseA.trackpadDefaultsInitialized = true;
  mouseA.trackpadDockWindowSwitchingInitialized = false;
  mouseA.trackpadDockContinuedPinchInitialized = false;
  mouseA.trackpadMappings = {
      trackpad(40, G::swipeDown, R::titlebar, MappingAction::systemControl(S::minimizeWindow)),
      trackpad(41, G::pinchIn, R::dock, MappingAction::systemControl(S::quitApplication)),
      trackpad(42, G::holdSwipeUp, R::titlebar, MappingAction::windowTiling(WindowLayout::topHalf)),
      trackpad(43, G::continueSwipeUp, R::titlebar, MappingAction::windowTiling(WindowLayout::topHalf)),
      trackpad(44, G::doubleTap, R::titlebar, MappingAction::systemControl(S::restoreApplication)),
      trackpad(45, G::pinchIn, R::titlebar, MappingAction::systemControl(S::minimizeApplication)),
  };
  Profile mouseB = globalProfile(11, {fromOtherMouse});
  mouseB.legacyDeviceID = "mouse-b";
  ScrollExperienceSettings experience;
  experience.simulateTrackpad = true;
  Profile app = applicationProfile(20, "com.example.App");
  app.scrollExperienceSettings = experience;
  DeviceIdentity d = device(50);
  d.hardwareWheelApplicationSettings = std::map<std::string, HardwareWheelSettings>{{"com.example.App", {}}};
  CorvaneConfiguration v1 = document({mouseA, mouseB, app});
  v1.version = 1;
  v1.devices = {d};
  writeBytes(configFile(), dumpFile(v1.toJson()));
  const std::string original = readBytes(configFile());

  auto store = makeStore();
  const CorvaneConfiguration& c = store->configuration();
  EXPECT_EQ(c.version, CorvaneConfiguration::kCurrentVersion);

  // The fold: one global profile, no device binding, the other mouse's mapping added.
  ASSERT_EQ(c.profiles.size(), 2u);
  const Profile& global = c.profiles[0];
  ASSERT_TRUE(global.isGlobal());
  EXPECT_FALSE(global.legacyDeviceID);
  std::map<Uuid, MouseMapping> byID;
  for (const MouseMapping& m : global.mappings()) byID[m.id] = m;
  EXPECT_TRUE(byID.contains(Uuid::fromCounter(4))) << "the other mouse's mapping is folded in";
  // The store's own steps: legacy button numbers, drag pairs, unsafe mappings.
  ASSERT_TRUE(byID.contains(Uuid::fromCounter(1)));
  EXPECT_EQ(byID[Uuid::fromCounter(1)].trigger.sourceButton, 31);
  EXPECT_FALSE(byID[Uuid::fromCounter(2)].dragPairID);
  EXPECT_FALSE(byID[Uuid::fromCounter(3)].isEnabled);
  // The application's scroll settings became its override; the device's per-application wheel
  // settings are gone.
  const Profile& migratedApp = c.profiles[1];
  ASSERT_TRUE(migratedApp.applicationScrollOverride);
  EXPECT_EQ(migratedApp.applicationScrollOverride->experience, experience);
  EXPECT_FALSE(migratedApp.scrollExperienceSettings);
  ASSERT_EQ(c.devices.size(), 1u);
  EXPECT_FALSE(c.devices[0].hardwareWheelApplicationSettings);

  // Every trackpad step, in the order of the list it leaves.
  EXPECT_EQ(global.trackpadGestureRevision, 5);
  EXPECT_TRUE(global.trackpadDockWindowSwitchingInitialized);
  EXPECT_TRUE(global.trackpadDockContinuedPinchInitialized);
  struct Expected {
    const char* step;
    G gesture;
    R region;
    MappingAction action;
  };
  const std::vector<Expected> expected = {
      {"as it was", G::swipeDown, R::titlebar, MappingAction::systemControl(S::minimizeWindow)},
      {"as it was", G::pinchIn, R::dock, MappingAction::systemControl(S::quitApplication)},
      {"dock continued pinch", G::continuePinchIn, R::dock, MappingAction::systemControl(S::minimizeApplication)},
      {"as it was (its hold twin is gone: half dedup)", G::continueSwipeUp, R::titlebar,
       MappingAction::windowTiling(WindowLayout::topHalf)},
      {"center restore", G::doubleTap, R::titlebar, MappingAction::windowTiling(WindowLayout::center)},
      {"continued pinch", G::pinchIn, R::titlebar, MappingAction::systemControl(S::closeWindow)},
      {"continued pinch", G::continuePinchIn, R::titlebar, MappingAction::systemControl(S::quitApplication)},
      {"continuous gestures", G::continueSwipeDown, R::titlebar, MappingAction::windowTiling(WindowLayout::bottomHalf)},
      {"new window", G::pinchOut, R::dock, MappingAction::systemControl(S::newApplicationWindow)},
      {"dock window switching", G::swipeLeft, R::dock, MappingAction::systemControl(S::previousApplicationWindow)},
      {"dock window switching", G::swipeRight, R::dock, MappingAction::systemControl(S::nextApplicationWindow)},
  };
  EXPECT_EQ(global.trackpadMappings.size(), expected.size());
  for (size_t i = 0; i < std::min(expected.size(), global.trackpadMappings.size()); ++i) {
    const TrackpadMapping& m = global.trackpadMappings[i];
    EXPECT_EQ(m.trigger.gesture, expected[i].gesture) << "mapping " << i << ": " << expected[i].step;
    EXPECT_EQ(m.trigger.region, expected[i].region) << "mapping " << i << ": " << expected[i].step;
    EXPECT_EQ(m.action, expected[i].action) << "mapping " << i << ": " << expected[i].step;
  }

  // Each step's backup holds the file as it was; the migrated document is written back.
  for (const char* backup :
       {"config.v1.pre-universal.json", "config.v1.pre-trackpad-detents.json", "config.v1.pre-trackpad-new-window.json",
        "config.v1.pre-trackpad-half-dedup.json", "config.v1.pre-trackpad-center-unsnap.json",
        "config.v1.pre-trackpad-continued-pinch.json", "config.v1.pre-trackpad-dock-window-switching.json",
        "config.v1.pre-trackpad-dock-continued-pinch.json"}) {
    EXPECT_EQ(readBytes(beside(backup)), original) << backup;
  }
  EXPECT_EQ(readBytes(configFile()), dumpFile(c.toJson()));
  EXPECT_EQ(ConfigStore::migrate(c), c) << "the chain settles";
}

}  // namespace
}  // namespace corvane::store_test
