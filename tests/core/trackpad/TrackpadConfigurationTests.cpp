#include <gtest/gtest.h>

#include "core/trackpad/TrackpadConfiguration.h"
#include "core/trackpad/TrackpadProfileMigrations.h"

namespace corvane {
namespace {

using G = TrackpadGesture;
using R = TrackpadRegion;
using S = SystemControlAction;

TrackpadMapping tm(G g, R r, MappingAction a, bool enabled = true, ModifierSet m = {}) {
  return TrackpadMapping(Uuid::random(), TrackpadTrigger{g, r, m}, std::move(a), enabled);
}

Profile profile(std::optional<std::string> app, std::vector<TrackpadMapping> mappings, bool enabled = true) {
  Profile p;
  p.applicationBundleID = std::move(app);
  p.isEnabled = enabled;
  p.trackpadMappings = std::move(mappings);
  return p;
}

CorvaneConfiguration config(std::vector<Profile> profiles, std::set<std::string> ignored = {}) {
  CorvaneConfiguration c;
  c.profiles = std::move(profiles);
  c.ignoredTrackpadApplications = std::move(ignored);
  return c;
}

std::vector<TrackpadTrigger> triggers(const std::vector<TrackpadMapping>& mappings) {
  std::vector<TrackpadTrigger> out;
  for (const auto& m : mappings) out.push_back(m.trigger);
  return out;
}

TEST(TrackpadConfiguration, GlobalProfileAndIgnoredApplications) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  const auto close = MappingAction::systemControl(S::closeWindow);
  auto first = profile(std::nullopt, {tm(G::pinchIn, R::titlebar, close)}, false);
  auto second = profile(std::nullopt, {tm(G::pinchOut, R::titlebar, close)});
  auto app = profile("com.example.app", {tm(G::swipeUp, R::titlebar, close)});
  const auto c = config({app, first, second}, {"com.example.ignored"});
  ASSERT_NE(globalTrackpadProfile(c), nullptr);
  EXPECT_EQ(globalTrackpadProfile(c)->trackpadMappings, first.trackpadMappings);
  // A disabled global profile still yields its mappings, but has no active features.
  EXPECT_EQ(resolvedTrackpadMappings(c, std::string("com.example.app")), first.trackpadMappings);
  EXPECT_FALSE(hasActiveTrackpadFeatures(c));
  EXPECT_TRUE(resolvedTrackpadMappings(c, std::string("com.example.ignored")).empty());
  EXPECT_FALSE(isTrackpadIgnored(c, std::nullopt));
  EXPECT_FALSE(isTrackpadIgnored(c, std::string("com.example.IGNORED")));

  const auto onlyApps = config({app});
  EXPECT_EQ(globalTrackpadProfile(onlyApps), nullptr);
  EXPECT_TRUE(resolvedTrackpadMappings(onlyApps, std::nullopt).empty());
  EXPECT_FALSE(hasActiveTrackpadFeatures(onlyApps));
}

TEST(TrackpadConfiguration, FilterAndActiveFeatures) {
  const auto close = MappingAction::systemControl(S::closeWindow);
  auto global = profile(std::nullopt, {tm(G::swipeUp, R::anywhere, close), tm(G::swipeDown, R::titlebar, close, false),
                                       tm(G::swipeLeft, R::titlebar, MappingAction::windowDrag())});
  TrackpadGestureOptions off;
  off.layoutActivation = TrackpadLayoutActivation::off;
  global.trackpadGestureOptions = off;
  EXPECT_TRUE(resolvedTrackpadMappings(config({global}), std::nullopt).empty());
  EXPECT_FALSE(hasActiveTrackpadFeatures(config({global})));
  global.trackpadMappings.push_back(tm(G::pinchIn, R::dock, close));
  EXPECT_EQ(resolvedTrackpadMappings(config({global}), std::nullopt).size(), 1u);
  EXPECT_TRUE(hasActiveTrackpadFeatures(config({global})));
  // The default options open the layout panel with three fingers: active without mappings.
  EXPECT_TRUE(hasActiveTrackpadFeatures(config({profile(std::nullopt, {})})));
}

TEST(TrackpadConfiguration, OptionsComeFromTheGlobalProfileOnly) {
  TrackpadGestureOptions steady;
  steady.sensitivity = TrackpadSensitivity::steady;
  auto app = profile("com.example.app", {});
  app.trackpadGestureOptions = steady;
  EXPECT_EQ(resolvedTrackpadOptions(config({app}), std::string("com.example.app")), TrackpadGestureOptions());
  auto global = profile(std::nullopt, {}, false);
  global.trackpadGestureOptions = steady;
  EXPECT_EQ(resolvedTrackpadOptions(config({app, global}), std::string("com.example.app")), steady);
}

TEST(TrackpadProfileMigrations, ContinuousSwipes) {
  const auto maximize = MappingAction::systemControl(S::maximizeWindow);
  const auto minimize = MappingAction::systemControl(S::minimizeWindow);
  auto p = profile(std::nullopt, {tm(G::swipeUp, R::titlebar, maximize), tm(G::swipeDown, R::titlebar, minimize)});
  p.trackpadGestureRevision = 0;
  migrateContinuousTrackpadGestures(p);
  ASSERT_EQ(p.trackpadMappings.size(), 4u);
  EXPECT_EQ(p.trackpadMappings[2].trigger, (TrackpadTrigger{G::continueSwipeUp, R::titlebar, {}}));
  EXPECT_EQ(p.trackpadMappings[2].action, MappingAction::windowTiling(WindowLayout::topHalf));
  EXPECT_EQ(p.trackpadMappings[3].action, MappingAction::windowTiling(WindowLayout::bottomHalf));
  EXPECT_EQ(p.trackpadGestureRevision, 1);
  migrateContinuousTrackpadGestures(p);  // guarded by the revision
  EXPECT_EQ(p.trackpadMappings.size(), 4u);

  auto existing = profile(std::nullopt, {tm(G::swipeUp, R::titlebar, maximize), tm(G::swipeDown, R::titlebar, minimize),
                                         tm(G::continueSwipeUp, R::titlebar, MappingAction::noAction())});
  existing.trackpadGestureRevision = 0;
  migrateContinuousTrackpadGestures(existing);
  ASSERT_EQ(existing.trackpadMappings.size(), 4u);
  EXPECT_EQ(existing.trackpadMappings[3].trigger.gesture, G::continueSwipeDown);

  auto elsewhere = profile(std::nullopt, {tm(G::swipeUp, R::tab, maximize), tm(G::swipeDown, R::titlebar, minimize, false)});
  elsewhere.trackpadGestureRevision = 0;
  migrateContinuousTrackpadGestures(elsewhere);
  EXPECT_EQ(elsewhere.trackpadMappings.size(), 2u);
  EXPECT_EQ(elsewhere.trackpadGestureRevision, 1);
}

TEST(TrackpadProfileMigrations, NewWindowAndHalfDedup) {
  const auto quit = MappingAction::systemControl(S::quitApplication);
  auto global = profile(std::nullopt, {tm(G::pinchIn, R::dock, quit, false)});
  auto app = profile("com.example.app", {tm(G::pinchIn, R::dock, quit)});
  global.trackpadGestureRevision = app.trackpadGestureRevision = 1;
  migrateTrackpadNewWindowGesture(global);
  migrateTrackpadNewWindowGesture(app);
  ASSERT_EQ(global.trackpadMappings.size(), 2u);
  EXPECT_EQ(global.trackpadMappings[1].action, MappingAction::systemControl(S::newApplicationWindow));
  EXPECT_EQ(app.trackpadMappings.size(), 1u);
  EXPECT_EQ(app.trackpadGestureRevision, 2);

  const auto top = MappingAction::windowTiling(WindowLayout::topHalf);
  auto dup = profile(std::nullopt, {tm(G::holdSwipeUp, R::titlebar, top), tm(G::continueSwipeUp, R::titlebar, top)});
  dup.trackpadGestureRevision = 2;
  migrateDuplicateTrackpadHalfGestures(dup);
  EXPECT_EQ(triggers(dup.trackpadMappings), (std::vector<TrackpadTrigger>{{G::continueSwipeUp, R::titlebar, {}}}));
  EXPECT_EQ(dup.trackpadGestureRevision, 3);

  auto kept = profile(std::nullopt, {tm(G::holdSwipeUp, R::titlebar, top), tm(G::continueSwipeUp, R::titlebar, top)});
  kept.trackpadMappings[1].displayBrightnessTarget = DisplayBrightnessTarget::allDisplays;
  kept.trackpadGestureRevision = 2;
  migrateDuplicateTrackpadHalfGestures(kept);
  EXPECT_EQ(kept.trackpadMappings.size(), 2u);
  auto disabled = profile(std::nullopt, {tm(G::holdSwipeUp, R::titlebar, top), tm(G::continueSwipeUp, R::titlebar, top, false)});
  disabled.trackpadGestureRevision = 2;
  migrateDuplicateTrackpadHalfGestures(disabled);
  EXPECT_EQ(disabled.trackpadMappings.size(), 2u);
}

TEST(TrackpadProfileMigrations, CenterRestoreAndContinuedPinch) {
  const auto restore = MappingAction::systemControl(S::restoreApplication);
  auto initialised = profile(std::nullopt, {tm(G::doubleTap, R::titlebar, restore)});
  initialised.trackpadDefaultsInitialized = true;
  auto fresh = initialised;
  fresh.trackpadDefaultsInitialized = false;
  initialised.trackpadGestureRevision = fresh.trackpadGestureRevision = 3;
  migrateTrackpadCenterRestoreGesture(initialised);
  migrateTrackpadCenterRestoreGesture(fresh);
  EXPECT_EQ(initialised.trackpadMappings[0].action, MappingAction::windowTiling(WindowLayout::center));
  EXPECT_EQ(fresh.trackpadMappings[0].action, restore);
  EXPECT_EQ(fresh.trackpadGestureRevision, 4);

  auto pinch = profile(std::nullopt, {tm(G::pinchIn, R::titlebar, MappingAction::systemControl(S::minimizeApplication)),
                                      tm(G::pinchOut, R::titlebar, MappingAction::noAction())});
  pinch.trackpadDefaultsInitialized = true;
  pinch.trackpadGestureRevision = 4;
  migrateContinuedTrackpadPinch(pinch);
  EXPECT_EQ(triggers(pinch.trackpadMappings),
            (std::vector<TrackpadTrigger>{{G::pinchIn, R::titlebar, {}},
                                          {G::continuePinchIn, R::titlebar, {}},
                                          {G::pinchOut, R::titlebar, {}}}));
  EXPECT_EQ(pinch.trackpadMappings[0].action, MappingAction::systemControl(S::closeWindow));
  EXPECT_EQ(pinch.trackpadMappings[1].action, MappingAction::systemControl(S::quitApplication));
  EXPECT_EQ(pinch.trackpadGestureRevision, 5);
}

TEST(TrackpadProfileMigrations, DockMigrationsAndIdempotence) {
  const auto quit = MappingAction::systemControl(S::quitApplication);
  auto noDock = profile(std::nullopt, {tm(G::pinchIn, R::titlebar, quit)});
  noDock.trackpadDefaultsInitialized = true;
  noDock.trackpadDockWindowSwitchingInitialized = false;
  migrateDockWindowSwitchingGestures(noDock);
  EXPECT_EQ(noDock.trackpadMappings.size(), 1u);
  EXPECT_TRUE(noDock.trackpadDockWindowSwitchingInitialized);

  auto dock = profile(std::nullopt, {tm(G::pinchIn, R::dock, quit), tm(G::swipeLeft, R::dock, MappingAction::noAction())});
  dock.trackpadDefaultsInitialized = true;
  dock.trackpadDockWindowSwitchingInitialized = false;
  dock.trackpadDockContinuedPinchInitialized = false;
  auto app = dock;
  app.applicationBundleID = "com.example.app";
  migrateDockWindowSwitchingGestures(dock);
  migrateDockContinuedPinch(dock);
  EXPECT_EQ(triggers(dock.trackpadMappings),
            (std::vector<TrackpadTrigger>{{G::pinchIn, R::dock, {}},
                                          {G::continuePinchIn, R::dock, {}},
                                          {G::swipeLeft, R::dock, {}},
                                          {G::swipeRight, R::dock, {}}}));
  EXPECT_EQ(dock.trackpadMappings[1].action, MappingAction::systemControl(S::minimizeApplication));
  migrateDockWindowSwitchingGestures(app);
  migrateDockContinuedPinch(app);
  EXPECT_EQ(app.trackpadMappings.size(), 2u);
  EXPECT_FALSE(app.trackpadDockWindowSwitchingInitialized);

  // The whole sequence a second time changes nothing.
  auto presets = profile(std::nullopt, TrackpadMapping::windowPresets(ModifierSet()));
  presets.trackpadGestureRevision = 0;
  presets.trackpadDefaultsInitialized = true;
  presets.trackpadDockWindowSwitchingInitialized = presets.trackpadDockContinuedPinchInitialized = false;
  const auto runAll = [](Profile& p) {
    migrateContinuousTrackpadGestures(p);
    migrateTrackpadNewWindowGesture(p);
    migrateDuplicateTrackpadHalfGestures(p);
    migrateTrackpadCenterRestoreGesture(p);
    migrateContinuedTrackpadPinch(p);
    migrateDockWindowSwitchingGestures(p);
    migrateDockContinuedPinch(p);
  };
  runAll(presets);
  EXPECT_EQ(presets.trackpadMappings.size(), 26u);  // the presets already hold every step's mapping
  const Profile once = presets;
  runAll(presets);
  EXPECT_EQ(presets, once);
}

}  // namespace
}  // namespace corvane
