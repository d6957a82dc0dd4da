#include <gtest/gtest.h>

#include <string>

#include "app/cursor/CursorSnappingStore.h"
#include "platform/sim/SimulatedHost.h"

using namespace corvane;

namespace cursor_snapping_store_tests {

Data bytesOf(const std::string& text) { return Data{std::vector<uint8_t>(text.begin(), text.end())}; }
std::string textOf(const Data& data) { return std::string(data.bytes.begin(), data.bytes.end()); }

class CursorSnappingStoreTest : public ::testing::Test {
 protected:
  sim::SimulatedHost host;
  platform::UserDefaults& defaults = host.defaults().standard();
};

TEST_F(CursorSnappingStoreTest, RulesLoadInOrderAndAnEmptyListSavesAsAnEmptyArray) {
  defaults.set(CursorDefaultsKeys::snapApplications,
               bytesOf(R"([{"bundleIdentifier":"com.b","name":"B","path":"/B.app"},)"
                       R"({"bundleIdentifier":"com.a","name":"A","path":"/A.app","isEnabled":false,"extra":1}])"));
  const std::vector<CursorApplicationRule> expected{{"com.b", "B", "/B.app", true}, {"com.a", "A", "/A.app", false}};
  EXPECT_EQ(loadCursorSnapApplications(defaults), expected);

  saveCursorSnapApplications(expected, defaults);
  EXPECT_EQ(loadCursorSnapApplications(defaults), expected);
  saveCursorSnapApplications({}, defaults);
  EXPECT_EQ(textOf(*defaults.data(CursorDefaultsKeys::snapApplications)), "[]");

  for (const char* bad : {"not json", R"({"a":1})"}) {
    defaults.set(CursorDefaultsKeys::snapApplications, bytesOf(bad));
    EXPECT_TRUE(loadCursorSnapApplications(defaults).empty()) << bad;
  }
}

// A rule without its path no longer empties the list: the others load, and a save of the list
// as the settings page edits it keeps the damaged rule as written.
TEST_F(CursorSnappingStoreTest, ADamagedRuleCostsNoOtherRuleAndIsKeptOnSave) {
  const std::string damaged = R"({"bundleIdentifier":"com.b","name":"B"})";
  defaults.set(CursorDefaultsKeys::snapApplications,
               bytesOf(R"([{"bundleIdentifier":"com.a","name":"A","path":"/A.app"},)" + damaged + "]"));
  auto rules = loadCursorSnapApplications(defaults);
  ASSERT_EQ(rules, (std::vector<CursorApplicationRule>{{"com.a", "A", "/A.app", true}}));
  rules.push_back({"com.c", "C", "/C.app", false});
  saveCursorSnapApplications(rules, defaults);
  auto stored = parseJson(textOf(*defaults.data(CursorDefaultsKeys::snapApplications)));
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1]["bundleIdentifier"], "com.c");
  EXPECT_EQ(stored[2], parseJson(damaged));
  EXPECT_EQ(loadCursorSnapApplications(defaults).size(), 2u);
}

TEST_F(CursorSnappingStoreTest, SettingsAssembleFromEveryStoredForm) {
  // Nothing stored: the default rule snaps nowhere.
  auto empty = loadCursorSnappingSettings(defaults);
  EXPECT_EQ(empty.resolvedProfile("default"), (CursorSnappingSettings::Profile{"none", false, false}));

  // The earlier forms only: legacy destinations and flags, and a disabled rule that still counts.
  defaults.set(CursorDefaultsKeys::snapDestination, std::string("defaultButton"));
  defaults.set(CursorDefaultsKeys::snapDestinationsByApplication, bytesOf(R"({"com.a":"cancelButton"})"));
  defaults.set(CursorDefaultsKeys::snapInstant, true);
  saveCursorSnapApplications({{"com.a", "A", "/A.app", true}, {"com.off", "Off", "/Off.app", false}}, defaults);
  auto legacy = loadCursorSnappingSettings(defaults);
  EXPECT_EQ(legacy.resolvedProfile("com.a"), (CursorSnappingSettings::Profile{"cancelButton", true, false}));
  EXPECT_EQ(legacy.profiles.at("com.off"), (CursorSnappingSettings::Profile{"sameAsDefault", true, false}));
  EXPECT_EQ(legacy.resolvedProfile("com.other"), (CursorSnappingSettings::Profile{"defaultButton", true, false}));
}

// One damaged entry among good ones: every other rule keeps its profile, the damaged one
// behaves as the default rule, and a save writes it back exactly as it was.
TEST_F(CursorSnappingStoreTest, ADamagedPerApplicationEntryCostsNoOtherRuleAndIsKeptVerbatim) {
  const std::string damaged = R"({"destination":"cancelButton","moveInstantly":"yes"})";
  defaults.set(CursorDefaultsKeys::snapSettingsByApplication,
               bytesOf(R"({"default":{"destination":"defaultButton","moveInstantly":false,"returnAfterDismiss":true},)"
                       R"("com.good":{"destination":"closeButton","moveInstantly":true,"returnAfterDismiss":false},)"
                       R"("com.bad":)" + damaged + "}"));
  saveCursorSnapApplications({{"com.good", "G", "/G.app", true}, {"com.bad", "B", "/B.app", true}}, defaults);

  auto settings = loadCursorSnappingSettings(defaults);
  EXPECT_EQ(settings.resolvedProfile("com.good"), (CursorSnappingSettings::Profile{"closeButton", true, false}));
  EXPECT_EQ(settings.resolvedProfile("default"), (CursorSnappingSettings::Profile{"defaultButton", false, true}));
  EXPECT_EQ(settings.resolvedProfile("com.bad"), (CursorSnappingSettings::Profile{"defaultButton", false, true}));
  ASSERT_TRUE(settings.undecodableProfiles.contains("com.bad"));

  // Changing another rule and saving keeps the damaged entry as written.
  settings.addApplication("com.bad");
  settings.setMoveInstantly(false, "com.good");
  auto saved = parseJson(textOf(Data{*settings.encoded()}));
  EXPECT_EQ(saved["com.bad"], parseJson(damaged));
  EXPECT_EQ(saved["com.good"]["moveInstantly"], false);
  EXPECT_EQ(saved["default"]["destination"], "defaultButton");

  // Setting the rule explicitly replaces it.
  settings.setDestination("minimizeButton", "com.bad");
  saved = parseJson(textOf(Data{*settings.encoded()}));
  EXPECT_EQ(saved["com.bad"], parseJson(R"({"destination":"minimizeButton","moveInstantly":false,"returnAfterDismiss":true})"));
}

TEST_F(CursorSnappingStoreTest, ADamagedDefaultEntryFallsBackToTheLegacyFormAndIsKept) {
  defaults.set(CursorDefaultsKeys::snapDestination, std::string("cancelButton"));
  defaults.set(CursorDefaultsKeys::snapSettingsByApplication,
               bytesOf(R"({"default":[1,2],"com.a":{"destination":"closeButton","moveInstantly":false,"returnAfterDismiss":false}})"));
  auto settings = loadCursorSnappingSettings(defaults);
  EXPECT_EQ(settings.resolvedProfile("default").destination, "cancelButton");
  EXPECT_EQ(settings.resolvedProfile("com.a").destination, "closeButton");
  EXPECT_EQ(parseJson(textOf(Data{*settings.encoded()}))["default"], parseJson("[1,2]"));
}

TEST_F(CursorSnappingStoreTest, TheStoreIsSeededOnlyWithAbsentKeysFormerEditionFirst) {
  auto former = host.defaults().suite("com.former.Edition");
  former->set("cursor.sensitivity", 1200.0);
  former->set("cursor.snapInstant", true);
  defaults.set("cursor.sensitivity", 900.0);
  defaults.set("cursor.acceleration", 2.0);
  defaults.set("cursor.snapReturn", true);
  defaults.set("unrelated", 1);
  const CursorDefaultsOrigin origin{"app.corvane.CursorStore", std::string("com.former.Edition"), false};

  auto& store = openCursorDefaults(host.defaults(), origin);
  store.set("cursor.snapReturn", false);  // already present at the next start
  EXPECT_EQ(store.domain(), "app.corvane.CursorStore");
  EXPECT_EQ(store.real("cursor.sensitivity"), 1200.0);
  EXPECT_EQ(store.real("cursor.acceleration"), 2.0);
  EXPECT_EQ(store.boolean("cursor.snapInstant"), true);
  EXPECT_FALSE(store.contains("unrelated"));

  EXPECT_EQ(&openCursorDefaults(host.defaults(), origin), &store);
  EXPECT_EQ(store.boolean("cursor.snapReturn"), false);

  // The sandboxed edition copies nothing; the program's own domain is the standard defaults.
  auto& sandboxed = openCursorDefaults(host.defaults(), {"app.corvane.Sandboxed", std::string("com.former.Edition"), true});
  EXPECT_FALSE(sandboxed.contains("cursor.sensitivity"));
  EXPECT_EQ(&openCursorDefaults(host.defaults(), {host.applicationIdentifier(), std::nullopt, false}), &defaults);
}

}  // namespace cursor_snapping_store_tests
