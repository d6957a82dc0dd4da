#include <gtest/gtest.h>

#include "core/config/UniversalProfileMigration.h"

namespace corvane {
namespace {

MouseMapping mapping(int64_t button, MappingAction action, ButtonPressKind kind = ButtonPressKind::single,
                     std::optional<int64_t> chord = std::nullopt) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = MouseTrigger(button, {}, chord, kind);
  m.action = std::move(action);
  return m;
}

Profile profile(std::optional<std::string> bundle, std::vector<MouseMapping> mappings,
                std::optional<std::string> legacy = std::nullopt, std::optional<std::string> name = std::nullopt) {
  Profile p = CorvaneConfiguration::newGlobalProfile();
  p.applicationBundleID = std::move(bundle);
  p.applicationName = std::move(name);
  p.legacyDeviceID = std::move(legacy);
  p.setMappings(std::move(mappings));
  return p;
}

CorvaneConfiguration document(int64_t version, std::vector<Profile> profiles) {
  return CorvaneConfiguration::make(version, {}, std::move(profiles), {}, {}, {}, {MacroLibraryGroup::defaultGroup()});
}

const auto kBack = MappingAction::systemControl(SystemControlAction::back);
const auto kForward = MappingAction::systemControl(SystemControlAction::forward);

TEST(UniversalProfileMigration, DocumentsWithoutDeviceBindingPassOrGainAGlobalProfile) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto current = document(3, {profile(std::nullopt, {}), profile("a.app", {}), profile("a.app", {})});
  EXPECT_EQ(migrateToUniversalProfiles(current), current);

  auto noGlobal = document(2, {profile("a.app", {mapping(4, kBack)})});
  auto migrated = migrateToUniversalProfiles(noGlobal);
  ASSERT_EQ(migrated.profiles.size(), 2u);
  EXPECT_TRUE(migrated.profiles[0].isGlobal());
  EXPECT_EQ(migrated.profiles[1], noGlobal.profiles[0]);
  EXPECT_EQ(migrated.version, 2);
}

TEST(UniversalProfileMigration, FoldsDeviceBoundProfiles) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto richer = profile(std::nullopt,
                        {mapping(4, kBack), mapping(5, kForward), mapping(3, MappingAction::noAction()),
                         mapping(6, kBack, ButtonPressKind::dragAny), mapping(7, kBack)},
                        "mouse-1");
  auto poorer = profile(std::nullopt,
                        {mapping(4, kForward), mapping(3, kForward), mapping(6, kForward, ButtonPressKind::dragRight)},
                        "mouse-2");
  poorer.setMappings([&] {
    auto m = poorer.mappings();
    m.push_back(mapping(8, kForward));
    return m;
  }());
  auto doc = document(1, {poorer, richer, profile("b.one", {}, "mouse-1", "Beta"), profile("a.two", {}, "mouse-1", "Alpha")});
  auto migrated = migrateToUniversalProfiles(doc);
  EXPECT_EQ(migrated.version, 2);
  ASSERT_EQ(migrated.profiles.size(), 3u);
  const Profile& global = migrated.profiles[0];
  EXPECT_EQ(global.id, richer.id);
  EXPECT_FALSE(global.legacyDeviceID);
  auto mappings = global.mappings();
  ASSERT_EQ(mappings.size(), 6u);  // 4 and the dragRight dropped, 3 replaced, 8 added
  auto find = [&](int64_t button) {
    return *std::find_if(mappings.begin(), mappings.end(), [&](auto& m) { return m.trigger.sourceButton == button; });
  };
  EXPECT_EQ(find(4).action, kBack);
  EXPECT_EQ(find(3).action, kForward);
  EXPECT_EQ(find(6).trigger.pressKind, ButtonPressKind::dragAny);
  EXPECT_EQ(find(8).action, kForward);
  EXPECT_EQ(migrated.profiles[1].applicationName, "Alpha");
  EXPECT_EQ(migrated.profiles[2].applicationName, "Beta");
  EXPECT_EQ(migrateToUniversalProfiles(migrated), migrated);  // idempotent
}

TEST(UniversalProfileMigration, EqualCountsRankByIdTextAndNamelessSortByBundle) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto first = profile("x.app", {mapping(4, kBack)}, "m1");
  auto second = profile("x.app", {mapping(4, kForward)}, "m2");
  auto migrated = migrateToUniversalProfiles(document(2, {second, first, profile("b.app", {}), profile("a.app", {})}));
  ASSERT_EQ(migrated.profiles.size(), 4u);
  EXPECT_TRUE(migrated.profiles[0].isGlobal());
  EXPECT_EQ(migrated.profiles[1].applicationBundleID, "a.app");
  EXPECT_EQ(migrated.profiles[2].applicationBundleID, "b.app");
  EXPECT_EQ(migrated.profiles[3].id, first.id);  // the lower id text is the base
  EXPECT_EQ(migrated.profiles[3].mappings().at(0).action, kBack);
}

TEST(NewUserConfiguration, FourWheelPresetsOnTheGlobalProfile) {
  auto a = CorvaneConfiguration::newUserConfiguration();
  auto b = CorvaneConfiguration::newUserConfiguration();
  EXPECT_EQ(a.version, 3);
  ASSERT_EQ(a.profiles.size(), 1u);
  const Profile& g = a.profiles[0];
  EXPECT_TRUE(g.isGlobal());
  EXPECT_TRUE(g.buttonRules.empty());
  ASSERT_EQ(g.combinationRules.size(), 8u);
  EXPECT_NE(a.profiles[0].id, b.profiles[0].id);
  b.profiles[0].id = a.profiles[0].id;
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_NE(a.profiles[0].combinationRules[i].mapping.id, b.profiles[0].combinationRules[i].mapping.id);
    b.profiles[0].combinationRules[i].mapping.id = a.profiles[0].combinationRules[i].mapping.id;
  }
  EXPECT_EQ(a, b);

  const auto& m = g.combinationRules;
  EXPECT_EQ(m[0].mapping.trigger, MouseTrigger(101, ModifierSet::shift));
  EXPECT_EQ(m[1].mapping.trigger, MouseTrigger(102, ModifierSet::shift));
  EXPECT_EQ(m[0].mapping.wheelModifierPreset, ModifierWheelPresetKind::horizontal);
  auto spec = [&](size_t i) { return m[i].mapping.action.getIf<MappingAction::ConfiguredScroll>()->value; };
  EXPECT_EQ(spec(0).direction, ScrollDirection::left);
  EXPECT_EQ(spec(1).direction, ScrollDirection::right);
  EXPECT_EQ(spec(2).modifiers, ModifierSet::command);
  EXPECT_EQ(spec(4).sensitivity, 1.0);
  EXPECT_EQ(spec(6).sensitivity, -1.0);
  EXPECT_EQ(spec(7).direction, ScrollDirection::down);
  EXPECT_EQ(spec(7).speed, 4.02);
  EXPECT_EQ(spec(7).mode, ScrollMode::linear);
  EXPECT_EQ(spec(7).acceleration, 0.0);
  EXPECT_EQ(m[6].mapping.trigger.modifiers, ModifierSet::option);

  EXPECT_EQ(migrateToUniversalProfiles(a), a);
  auto resolved = a.resolvedMappings(std::string("any.app"), false);
  ASSERT_EQ(resolved.size(), 8u);
}

}  // namespace
}  // namespace corvane
