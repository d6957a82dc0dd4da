// Export, import (merge and replace), reset.

#include "StoreTestSupport.h"
#include "core/vendorimport/LogiOptionsSources.h"

namespace corvane::store_test {
namespace {

using TransferTest = StoreTest;

TEST_F(TransferTest, ExportThenReplacingImportRestoresTheDocument) {
  auto store = storeWith(document({globalProfile(1, {mapping(2, plain(4))}), applicationProfile(3, "com.a")}));
  store->rememberConnectedDevice(device(50));
  const CorvaneConfiguration exported = store->configuration();
  const fs::path file = host_.paths().temporary / "mine.corvaneconfig";
  store->exportConfiguration(file);
  EXPECT_EQ(readBytes(file), dumpFile(exported.toJson()));

  store->resetConfiguration();
  EXPECT_TRUE(store->configuration().devices.empty());
  store->importConfiguration(file, true);
  EXPECT_EQ(store->configuration(), exported);
  EXPECT_EQ(readBytes(configFile()), dumpFile(exported.toJson()));
}

TEST_F(TransferTest, ExportIntoAMissingFolderThrowsAndChangesNothing) {
  auto store = storeWith(document());
  EXPECT_THROW(store->exportConfiguration(host_.paths().temporary / "none" / "x.corvaneconfig"), FileError);
  EXPECT_FALSE(store->lastError());
}

TEST_F(TransferTest, ImportAcceptsVersionsOneToThreeAndRefusesOthers) {
  auto store = storeWith(document());
  const CorvaneConfiguration before = store->configuration();
  const fs::path file = host_.paths().temporary / "in.corvaneconfig";
  for (int64_t version : {1, 2, 3}) {
    CorvaneConfiguration c = document({globalProfile(50 + static_cast<uint64_t>(version))});
    c.version = version;
    writeBytes(file, dumpFile(c.toJson()));
    store->importConfiguration(file, true);
    EXPECT_EQ(store->configuration().version, 3);
    EXPECT_EQ(store->configuration().profiles.front().id, Uuid::fromCounter(50 + static_cast<uint64_t>(version)));
  }
  Json withoutVersion = document({globalProfile(60)}).toJson();
  withoutVersion.erase("version");
  writeBytes(file, dumpFile(withoutVersion));
  store->importConfiguration(file, true);
  EXPECT_EQ(store->configuration().profiles.front().id, Uuid::fromCounter(60));

  const CorvaneConfiguration accepted = store->configuration();
  CorvaneConfiguration v4 = document({globalProfile(70)});
  v4.version = 4;
  writeBytes(file, dumpFile(v4.toJson()));
  try {
    store->importConfiguration(file, false);
    FAIL() << "version 4 accepted";
  } catch (const ConfigurationTransferError& error) {
    EXPECT_EQ(error.kind(), ConfigurationTransferError::Kind::unsupportedVersion);
  }
  EXPECT_EQ(store->configuration(), accepted);

  writeBytes(file, "{");
  EXPECT_THROW(store->importConfiguration(file, false), DecodingError);
  EXPECT_THROW(store->importConfiguration(host_.paths().temporary / "absent", false), FileError);
  EXPECT_EQ(store->configuration(), accepted);
}

// A failed write of an import or a reset leaves the previous document in force, so the next
// edit (a device connecting) cannot write the import or the empty document over the file.
TEST_F(TransferTest, ImportOrResetWhoseWriteFailsThrowsAndKeepsThePreviousDocument) {
  auto failing = std::make_shared<bool>(false);
  const CorvaneConfiguration previous = document({globalProfile(1, {mapping(2, plain(4))})});
  writeBytes(configFile(), dumpFile(previous.toJson()));
  auto store = makeStore(document(), failingWrites(failing, "No space"));
  const CorvaneConfiguration before = store->configuration();
  const fs::path file = host_.paths().temporary / "in.corvaneconfig";
  writeBytes(file, dumpFile(document({globalProfile(80, {mapping(81, plain(5))})}).toJson()));
  int deliveries = 0;
  auto subscription = store->publishedConfiguration().subscribe([&](const CorvaneConfiguration&) { ++deliveries; });

  *failing = true;
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"replacing import", [&] { store->importConfiguration(file, true); }},
      {"merging import", [&] { store->importConfiguration(file, false); }},
      {"reset", [&] { store->resetConfiguration(); }},
  };
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.first);
    try {
      operation.second();
      ADD_FAILURE() << "no error";
    } catch (const ConfigurationTransferError& error) {
      EXPECT_EQ(error.kind(), ConfigurationTransferError::Kind::writeFailed);
      EXPECT_STREQ(error.what(), "No space");
    }
    EXPECT_EQ(store->configuration(), before);
    EXPECT_EQ(store->lastError(), "No space");
  }
  EXPECT_EQ(deliveries, 1);  // only the value handed over when subscribing

  *failing = false;
  store->rememberConnectedDevice(device(50));
  host_.runDue();  // the store's writer
  const CorvaneConfiguration written = decodeJson<CorvaneConfiguration>(parseJson(readBytes(configFile())));
  EXPECT_EQ(written.profiles, before.profiles);
  EXPECT_EQ(written.devices.size(), 1u);
}

TEST(MergeImportTest, ConflictingMappingsAreReplacedAndUnsafeOnesOnlyRemove) {
  // Two current mappings conflict with the imported drag trigger on button 4.
  const MouseTrigger dragAny(4, ModifierSet{}, std::nullopt, ButtonPressKind::dragAny);
  const MouseTrigger dragLeft(4, ModifierSet{}, std::nullopt, ButtonPressKind::dragLeft);
  const MouseTrigger dragRight(4, ModifierSet{}, std::nullopt, ButtonPressKind::dragRight);
  ASSERT_TRUE(dragAny.conflicts(dragLeft) && dragAny.conflicts(dragRight));
  CorvaneConfiguration current = document({globalProfile(1, {mapping(2, dragLeft), mapping(3, dragRight),
                                                             mapping(4, plain(5))})});
  CorvaneConfiguration imported = document({globalProfile(9, {mapping(10, dragAny)})});
  const CorvaneConfiguration merged = ConfigStore::mergeImportedConfiguration(current, imported);
  std::set<Uuid> ids;
  for (const MouseMapping& m : merged.profiles.front().mappings()) ids.insert(m.id);
  EXPECT_EQ(ids, (std::set<Uuid>{Uuid::fromCounter(4), Uuid::fromCounter(10)}));
  EXPECT_EQ(merged.profiles.front().id, Uuid::fromCounter(1));

  // An unsafe import (left button, plain) still removes the current plain button-1 mapping.
  const MouseTrigger leftWithOption(1, ModifierSet::option);
  CorvaneConfiguration withLeft = document({globalProfile(1, {mapping(2, plain(1)), mapping(3, leftWithOption)})});
  CorvaneConfiguration unsafeImport = document({globalProfile(9, {mapping(10, plain(1))})});
  const CorvaneConfiguration afterUnsafe = ConfigStore::mergeImportedConfiguration(withLeft, unsafeImport);
  ASSERT_EQ(afterUnsafe.profiles.front().mappings().size(), 1u);
  EXPECT_EQ(afterUnsafe.profiles.front().mappings().front().id, Uuid::fromCounter(3));
}

TEST(MergeImportTest, NewProfilesDevicesAndMacroGroupsAreAddedKnownOnesKeepTheirOwnFields) {
  ScrollExperienceSettings experience;
  experience.automaticPrecision = true;
  Profile newApp = applicationProfile(20, "com.new", {mapping(21, plain(1)), mapping(22, plain(4))});
  newApp.scrollExperienceSettings = experience;
  DeviceIdentity known = device(50);
  known.customName = "Mine";
  DeviceIdentity importedKnown = device(50);
  importedKnown.customName = "Theirs";
  importedKnown.buttonUsages = {1, 2, 3, 4, 5};
  importedKnown.physicalWheelSettings = PhysicalWheelSettings{};
  importedKnown.physicalWheelSettings->vertical.isReversed = true;
  DeviceIdentity unknown = device(51);
  unknown.hardwareWheelApplicationSettings = std::map<std::string, HardwareWheelSettings>{{"com.new", {}}};

  CorvaneConfiguration current = document();
  current.devices = {known};
  current.backgroundWindowClickSettings.directLeftClick = true;
  CorvaneConfiguration imported = document({globalProfile(9), newApp});
  imported.devices = {importedKnown, unknown};
  const MacroLibraryGroup group = MacroLibraryGroup::make(Uuid::fromCounter(30), "Imported");
  MacroLibraryGroup renamedDefault = MacroLibraryGroup::defaultGroup();
  renamedDefault.name = "Renamed default";
  imported.replaceMacroLibrary({renamedDefault, group}, {});

  const CorvaneConfiguration merged = ConfigStore::mergeImportedConfiguration(current, imported);
  ASSERT_EQ(merged.devices.size(), 2u);
  EXPECT_EQ(merged.devices[0].customName, "Mine");
  EXPECT_EQ(merged.devices[0].buttonUsages, known.buttonUsages);
  EXPECT_TRUE(merged.devices[0].physicalWheelSettings->vertical.isReversed);
  EXPECT_FALSE(merged.devices[1].hardwareWheelApplicationSettings);
  ASSERT_EQ(merged.profiles.size(), 2u);
  const Profile& added = merged.profiles[1];
  EXPECT_EQ(added.id, Uuid::fromCounter(20));
  ASSERT_EQ(added.mappings().size(), 1u);
  EXPECT_EQ(added.mappings().front().id, Uuid::fromCounter(22));
  EXPECT_FALSE(added.scrollExperienceSettings);
  EXPECT_TRUE(merged.backgroundWindowClickSettings.directLeftClick);
  ASSERT_EQ(merged.macroLibraryGroups.size(), 2u);
  EXPECT_EQ(merged.macroLibraryGroups[0], MacroLibraryGroup::defaultGroup());
  EXPECT_EQ(merged.macroLibraryGroups[1].id, Uuid::fromCounter(30));
}

TEST_F(TransferTest, ResetInstallsTheMinimalDocument) {
  auto store = storeWith(document({globalProfile(1, {mapping(2, plain(4))}), applicationProfile(3, "com.a")}));
  store->rememberConnectedDevice(device(50));
  store->resetConfiguration();
  const CorvaneConfiguration c = store->configuration();
  EXPECT_EQ(c.version, 3);
  EXPECT_TRUE(c.devices.empty());
  ASSERT_EQ(c.profiles.size(), 1u);
  EXPECT_TRUE(c.profiles.front().isGlobal());
  EXPECT_TRUE(c.profiles.front().mappings().empty());
  EXPECT_EQ(c.macroLibraryGroups, std::vector<MacroLibraryGroup>{MacroLibraryGroup::defaultGroup()});
  EXPECT_EQ(readBytes(configFile()), dumpFile(c.toJson()));
}

LogiOptionsImportPlan plan(const CorvaneConfiguration& original, LogiOptionsImportPlan::State state) {
  LogiOptionsImportPlan p;
  p.original = original;
  p.configuration = original;
  p.configuration.profiles.front().setMappings({mapping(40, plain(4))});
  LogiOptionsImportPlan::Row row;
  row.state = state;
  p.rows = {row};
  return p;
}

LogiOptionsReadError vendorError(const std::function<void()>& f) {
  try {
    f();
  } catch (const LogiOptionsReadException& e) {
    return e.error();
  }
  ADD_FAILURE() << "no vendor import error";
  return LogiOptionsReadError::noSource;
}

TEST_F(TransferTest, VendorImportBacksUpThePlannedDocumentThenStoresThePlan) {
  auto store = makeStore();  // no configuration file yet
  const CorvaneConfiguration original = store->configuration();
  EXPECT_EQ(store->applyLogiOptionsImport(plan(original, LogiOptionsImportPlan::State::unchanged)), std::nullopt);
  EXPECT_FALSE(fs::exists(beside("Backups")));

  const auto imported = plan(original, LogiOptionsImportPlan::State::add);
  const auto backup = store->applyLogiOptionsImport(imported);
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->parent_path(), beside("Backups"));
  const std::string name = backup->filename().string();
  EXPECT_EQ(name.rfind("before-logi-import-", 0), 0u);
  EXPECT_EQ(name.size(), std::string("before-logi-import-").size() + 36 + std::string(".corvaneconfig").size());
  EXPECT_EQ(readBytes(*backup), dumpFile(original.toJson()));
  EXPECT_EQ(store->configuration(), imported.configuration);
  EXPECT_EQ(readBytes(configFile()), dumpFile(imported.configuration.toJson()));

  EXPECT_EQ(vendorError([&] { store->applyLogiOptionsImport(imported); }), LogiOptionsReadError::stale);
}

TEST_F(TransferTest, VendorImportWhoseWriteFailsKeepsThePreviousDocumentAndTheBackup) {
  auto failing = std::make_shared<bool>(false);
  auto store = makeStore(document(), failingWrites(failing));
  store->rememberConnectedDevice(device(50));
  const CorvaneConfiguration original = store->configuration();
  *failing = true;
  EXPECT_EQ(vendorError([&] { store->applyLogiOptionsImport(plan(original, LogiOptionsImportPlan::State::replace)); }),
            LogiOptionsReadError::writeFailed);
  EXPECT_EQ(store->configuration(), original);
  EXPECT_EQ(std::distance(fs::directory_iterator(beside("Backups")), fs::directory_iterator{}), 1);
}

}  // namespace
}  // namespace corvane::store_test
