#include <gtest/gtest.h>

#include "core/vendorimport/LogiOptionsImportPlan.h"

namespace corvane {
namespace {

using State = LogiOptionsImportPlan::State;

MouseMapping mapping(uint64_t id, int64_t button, MappingAction action, ButtonPressKind kind = ButtonPressKind::single,
                     ModifierSet modifiers = {}) {
  MouseMapping m;
  m.id = Uuid::fromCounter(id);
  m.trigger = MouseTrigger(button, modifiers, std::nullopt, kind);
  m.action = std::move(action);
  return m;
}

MappingAction key(uint16_t code) { return MappingAction::keyboardShortcut(ShortcutSpec(code, {}, "k")); }

LogiOptionsImportedProfile imported(const std::string& id, std::optional<std::string> bundleID,
                                    std::vector<MouseMapping> mappings, bool isEnabled = true) {
  LogiOptionsImportedProfile p;
  p.id = id;
  p.deviceID = id.substr(0, id.find('|'));
  p.sourceProfileID = id.substr(id.find('|') + 1);
  p.deviceName = "Mouse";
  p.isGlobal = !bundleID && id.ends_with("|global");
  p.applicationBundleID = bundleID;
  if (bundleID) p.applicationName = "App " + *bundleID;
  p.isEnabled = isEnabled;
  p.mappings = std::move(mappings);
  return p;
}

CorvaneConfiguration configuration(std::vector<MouseMapping> global, std::vector<Profile> more = {}) {
  CorvaneConfiguration c;
  c.version = CorvaneConfiguration::kCurrentVersion;
  c.profiles.push_back(Profile::make(Uuid::fromCounter(9000), std::nullopt, std::nullopt, true, std::move(global)));
  for (auto& p : more) c.profiles.push_back(std::move(p));
  return c;
}

LogiOptionsImportReport report(std::vector<LogiOptionsImportedProfile> profiles) {
  LogiOptionsImportReport r;
  r.profiles = std::move(profiles);
  return r;
}

std::set<std::string> allIDs(const LogiOptionsImportReport& r) {
  std::set<std::string> ids;
  for (const auto& p : r.profiles) ids.insert(p.id);
  return ids;
}

const auto acceptAll = [](const MappingAction&) { return true; };

LogiOptionsImportPlan planAll(const LogiOptionsImportReport& r, const CorvaneConfiguration& c, bool replacing = false) {
  return LogiOptionsImportMerge::plan(r, "dev", allIDs(r), c, replacing, acceptAll);
}

std::vector<State> states(const LogiOptionsImportPlan& plan) {
  std::vector<State> result;
  for (const auto& row : plan.rows) result.push_back(row.state);
  return result;
}

TEST(LogiOptionsImportPlanTest, NothingForTheDeviceChangesNothing) {
  const auto config = configuration({mapping(1, 3, key(1))});
  const auto r = report({imported("other|global", std::nullopt, {mapping(2, 4, key(2))})});
  const auto plan = planAll(r, config);
  EXPECT_TRUE(plan.rows.empty());
  EXPECT_EQ(plan.importedCount() + plan.retainedCount() + plan.unsupportedCount(), 0);
  EXPECT_EQ(plan.configuration, plan.original);
  EXPECT_EQ(plan.original, config);
}

TEST(LogiOptionsImportPlanTest, AddsIntoGlobalAndOneNewApplicationProfile) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential(500));
  const auto config = configuration({});
  const auto r = report({
      imported("dev|a-app", "com.example.app", {mapping(1, 3, key(1)), mapping(2, 4, key(2))}, false),
      imported("dev|global", std::nullopt, {mapping(3, 3, key(3)), mapping(4, 5, key(4), ButtonPressKind::dragUp)}),
      imported("dev|b-app", "com.example.app", {mapping(5, 17, key(5))}),
  });
  const auto plan = planAll(r, config);
  ASSERT_EQ(plan.rows.size(), 5u);
  EXPECT_EQ(plan.rows[0].profileID, "dev|global");  // global first, whatever the ids
  EXPECT_EQ(plan.rows[0].id, "dev|global|" + Uuid::fromCounter(3).uuidString());
  EXPECT_EQ(plan.rows[2].profileID, "dev|a-app");
  EXPECT_EQ(plan.rows[4].profileID, "dev|b-app");
  // The enabled "b-app" lands in the disabled profile that "a-app" created.
  EXPECT_EQ(states(plan), (std::vector<State>{State::add, State::add, State::add, State::add,
                                              State::importedIntoDisabledProfile}));
  EXPECT_EQ(plan.importedCount(), 5);
  EXPECT_EQ(plan.importedIntoDisabledProfileCount(), 1);

  ASSERT_EQ(plan.configuration.profiles.size(), 2u);
  EXPECT_EQ(plan.configuration.profiles[0].mappings().size(), 2u);
  const Profile& app = plan.configuration.profiles[1];
  EXPECT_EQ(app.applicationBundleID, "com.example.app");
  EXPECT_EQ(app.applicationName, "App com.example.app");
  EXPECT_FALSE(app.isEnabled);  // taken from the first imported profile that created it
  EXPECT_EQ(app.mappings().size(), 3u);
  EXPECT_EQ(app.combinationMappings().size(), 0u);
  EXPECT_EQ(plan.configuration.profiles[0].combinationMappings().size(), 1u);  // the drag
  EXPECT_EQ(plan.original, config);
}

TEST(LogiOptionsImportPlanTest, UnselectedProfilesOnlyGiveRows) {
  const auto config = configuration({});
  const auto r = report({imported("dev|global", std::nullopt, {mapping(1, 3, key(1))})});
  const auto plan = LogiOptionsImportMerge::plan(r, "dev", {}, config, true, acceptAll);
  EXPECT_EQ(states(plan), std::vector<State>{State::unselected});
  EXPECT_EQ(plan.importedCount() + plan.retainedCount() + plan.unsupportedCount(), 0);
  EXPECT_EQ(plan.configuration, config);
}

TEST(LogiOptionsImportPlanTest, ConflictsAreKeptOrReplacedByChoice) {
  const auto config = configuration({mapping(1, 3, key(1)), mapping(2, 4, key(2))});
  const auto r = report({imported("dev|global", std::nullopt, {mapping(10, 3, key(9)), mapping(11, 4, key(2))})});

  const auto keep = planAll(r, config, false);
  EXPECT_EQ(states(keep), (std::vector<State>{State::conflict, State::unchanged}));
  EXPECT_EQ(keep.retainedCount(), 2);
  EXPECT_EQ(keep.configuration, config);

  const auto replace = planAll(r, config, true);
  EXPECT_EQ(states(replace), (std::vector<State>{State::replace, State::unchanged}));
  const auto mappings = replace.configuration.profiles[0].mappings();
  ASSERT_EQ(mappings.size(), 2u);
  const auto replaced = std::find_if(mappings.begin(), mappings.end(), [](const auto& m) { return m.trigger.sourceButton == 3; });
  EXPECT_EQ(replaced->action, key(9));
  EXPECT_EQ(replaced->id, Uuid::fromCounter(1));  // keeps the id of the exactly equal trigger
  EXPECT_EQ(replace.rows[0].mapping.id, Uuid::fromCounter(10));
}

TEST(LogiOptionsImportPlanTest, UnchangedAlsoAgainstTheGlobalProfileForAnApplication) {
  const auto config = configuration({mapping(1, 3, key(1))});
  const auto r = report({imported("dev|app", "com.example.app", {mapping(10, 3, key(1))})});
  const auto plan = planAll(r, config);
  EXPECT_EQ(states(plan), std::vector<State>{State::unchanged});
  EXPECT_EQ(plan.configuration, config);
}

TEST(LogiOptionsImportPlanTest, ApplicationReplaceLeavesTheGlobalMappingInForce) {
  const auto config = configuration({mapping(1, 3, key(1))});
  const auto r = report({imported("dev|app", "com.example.app", {mapping(10, 3, key(7))})});
  const auto plan = planAll(r, config, true);
  EXPECT_EQ(states(plan), std::vector<State>{State::replace});
  EXPECT_EQ(plan.configuration.profiles[0], config.profiles[0]);
  ASSERT_EQ(plan.configuration.profiles.size(), 2u);
  EXPECT_EQ(plan.configuration.profiles[1].mappings()[0].action, key(7));
}

TEST(LogiOptionsImportPlanTest, DirectionalDragsMustCoverAnExistingAnyDirectionDrag) {
  const auto config = configuration({mapping(1, 4, key(1), ButtonPressKind::dragAny)});
  const auto partial = report({imported("dev|global", std::nullopt,
                                        {mapping(10, 4, key(2), ButtonPressKind::dragLeft),
                                         mapping(11, 4, key(3), ButtonPressKind::dragRight),
                                         mapping(12, 4, key(4), ButtonPressKind::dragUp)})});
  const auto refused = planAll(partial, config, true);
  EXPECT_EQ(states(refused), std::vector<State>(3, State::unsupported));
  EXPECT_EQ(refused.rows[0].reasonKey, "logi.import.broadConflict");
  EXPECT_EQ(refused.configuration, config);

  auto full = partial;
  full.profiles[0].mappings.push_back(mapping(13, 4, key(5), ButtonPressKind::dragDown));
  EXPECT_EQ(states(planAll(full, config, false)), std::vector<State>(4, State::conflict));
  const auto replaced = planAll(full, config, true);
  EXPECT_EQ(states(replaced), std::vector<State>(4, State::replace));
  EXPECT_EQ(replaced.configuration.profiles[0].mappings().size(), 4u);

  // A down drag the caller refuses does not count towards the four.
  const auto plan = LogiOptionsImportMerge::plan(full, "dev", allIDs(full), config, true,
                                                 [](const MappingAction& a) { return !(a == key(5)); });
  EXPECT_EQ(plan.rows[0].reasonKey, "logi.import.broadConflict");
  EXPECT_EQ(plan.rows[3].reasonKey, "logi.import.reason.unsupportedAction");
}

TEST(LogiOptionsImportPlanTest, LaterProfilesDoNotOverrideEarlierPlacements) {
  const auto config = configuration({});
  const auto r = report({
      imported("dev|a", "com.example.app", {mapping(1, 3, key(1)), mapping(2, 4, key(2))}),
      imported("dev|b", "com.example.app", {mapping(3, 3, key(9)), mapping(4, 4, key(2))}),
  });
  const auto plan = planAll(r, config, true);
  EXPECT_EQ(states(plan), (std::vector<State>{State::add, State::add, State::unsupported, State::unchanged}));
  EXPECT_EQ(plan.rows[2].reasonKey, "logi.import.reason.duplicateTrigger");
  EXPECT_EQ(plan.configuration.profiles[1].mappings().size(), 2u);
}

TEST(LogiOptionsImportPlanTest, AnEnabledProfileMergedIntoADisabledOneIsCountedApart) {
  Profile disabledApp = Profile::make(Uuid::fromCounter(9001), std::string("com.example.app"), std::string("App"), false,
                                      {mapping(1, 3, key(1))});
  const auto config = configuration({}, {disabledApp});
  const auto r = report({
      imported("dev|global", std::nullopt, {mapping(2, 4, key(2))}),
      imported("dev|app", "com.example.app", {mapping(3, 3, key(3)), mapping(4, 5, key(4))}),
  });

  const auto keep = planAll(r, config, false);
  EXPECT_EQ(states(keep), (std::vector<State>{State::add, State::conflict, State::importedIntoDisabledProfile}));
  EXPECT_EQ(keep.importedCount(), 2);  // both are written
  EXPECT_EQ(keep.importedIntoDisabledProfileCount(), 1);
  EXPECT_EQ(keep.retainedCount(), 1);
  EXPECT_EQ(keep.configuration.profiles[1].mappings().size(), 2u);
  EXPECT_FALSE(keep.configuration.profiles[1].isEnabled);  // the user's choice stands

  const auto replace = planAll(r, config, true);
  EXPECT_EQ(states(replace), (std::vector<State>{State::add, State::importedIntoDisabledProfile,
                                                 State::importedIntoDisabledProfile}));
  EXPECT_EQ(replace.importedIntoDisabledProfileCount(), 2);
  EXPECT_EQ(replace.importedCount(), 3);

  // A disabled vendor profile into a disabled profile fires no less than it did before.
  const auto alsoDisabled = planAll(report({imported("dev|app", "com.example.app", {mapping(4, 5, key(4))}, false)}),
                                    config);
  EXPECT_EQ(states(alsoDisabled), std::vector<State>{State::add});
  EXPECT_EQ(rawValue(State::importedIntoDisabledProfile), "importedIntoDisabledProfile");
}

TEST(LogiOptionsImportPlanTest, RefusedRowsCarryTheirReasons) {
  Profile enabledApp = Profile::make(Uuid::fromCounter(9001), std::string("com.example.app"), std::string("App"), true, {});
  const auto config = configuration({}, {enabledApp});
  LogiOptionsImportedProfile unknown = imported("dev|mystery", std::nullopt, {mapping(5, 3, key(1))});
  const auto r = report({
      imported("dev|global", std::nullopt,
               {mapping(1, 1, key(1)), mapping(2, 3, key(2), ButtonPressKind::tripleClick), mapping(3, 4, key(3))}),
      imported("dev|app", "com.example.app", {mapping(4, 3, key(4))}, false),
      unknown,
      imported("dev|other", "com.example.other", {mapping(6, 3, key(6))}, false),
  });
  const auto plan = LogiOptionsImportMerge::plan(r, "dev", allIDs(r), config, true,
                                                 [](const MappingAction& a) { return !(a == key(3)); });
  ASSERT_EQ(plan.rows.size(), 6u);
  std::vector<std::optional<std::string>> reasons;
  for (const auto& row : plan.rows) reasons.push_back(row.reasonKey);
  EXPECT_EQ(reasons, (std::vector<std::optional<std::string>>{
                         "logi.import.reason.unsupportedAction", "logi.import.reason.unsupportedAction",
                         "logi.import.reason.unsupportedAction", "logi.import.disabledProfile",
                         "logi.import.reason.unknownApplication", std::nullopt}));
  EXPECT_EQ(plan.unsupportedCount(), 5);
  EXPECT_EQ(plan.importedCount(), 1);
  ASSERT_EQ(plan.configuration.profiles.size(), 3u);
  EXPECT_FALSE(plan.configuration.profiles[2].isEnabled);  // a disabled profile of its own
  EXPECT_EQ(enumFromRaw<State>("unselected"), State::unselected);
  EXPECT_EQ(enumFromRaw<State>("Add"), std::nullopt);
}

}  // namespace
}  // namespace corvane
