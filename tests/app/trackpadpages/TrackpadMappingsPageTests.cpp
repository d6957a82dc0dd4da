#include "tests/app/trackpadpages/TrackpadPagesTestSupport.h"

#include "core/trackpad/TrackpadFeaturePolicy.h"

namespace corvane::trackpadpages_test {
namespace {

using G = TrackpadGesture;
using R = TrackpadRegion;

TEST_F(TrackpadPagesTest, TheTabShowsNothingWithoutAGlobalProfile) {
  start({}, true, /*withGlobal*/ false);
  EXPECT_FALSE(TrackpadMappingsPage::globalProfileID(store_->configuration()));
  start({});
  EXPECT_EQ(TrackpadMappingsPage::globalProfileID(store_->configuration()), kGlobalID);
}

TEST_F(TrackpadPagesTest, TheStatusFollowsTheFeatureInputs) {
  const std::string noDevice = localizationKey(TrackpadFeatureNotice::noDevice);
  const std::string permissions = localizationKey(TrackpadFeatureNotice::permissionsRequired);
  struct Case {
    std::optional<std::string> notice;
    bool unavailable;
    bool enabled;
    std::optional<std::string> status;
    bool resume;
  };
  const Case cases[] = {
      {noDevice, false, false, "trackpad.feature.unavailable.noDevice", false},
      {noDevice, false, true, "trackpad.feature.unavailable.noDevice", false},
      {permissions, false, false, permissions, true},
      {std::nullopt, true, false, "trackpad.feature.status.startupFailed", true},
      {std::nullopt, false, false, "trackpad.feature.paused.title", true},
      {std::nullopt, false, true, std::nullopt, false},
  };
  start({});
  for (const auto& c : cases) {
    auto& p = page({c.unavailable, c.enabled, nullptr, c.notice});
    EXPECT_EQ(p.effectiveStatusKey(), c.status) << c.notice.value_or("-") << c.unavailable << c.enabled;
    EXPECT_EQ(p.offersResume(), c.resume) << c.notice.value_or("-") << c.unavailable << c.enabled;
    EXPECT_EQ(p.isHeld(), c.status.has_value());
  }
}

TEST_F(TrackpadPagesTest, FeatureSwitchAndResumeGoThroughTheCallersClosure) {
  start({});
  std::vector<bool> writes;
  auto& p = page({false, false, [&](bool on) { writes.push_back(on); }, std::nullopt});
  EXPECT_TRUE(p.showsFeatureControls());
  EXPECT_EQ(p.featureControlsStatusKey(), std::nullopt);
  p.resume();
  p.setInputEnabled(false);
  EXPECT_EQ(writes, (std::vector<bool>{true, false}));

  // Without a switch the header has no controls and Resume does nothing.
  auto& bare = page({true, false, nullptr, std::nullopt});
  EXPECT_FALSE(bare.showsFeatureControls());
  EXPECT_EQ(bare.featureControlsStatusKey(), "trackpad.feature.status.startupFailed");
  bare.resume();
  EXPECT_EQ(writes.size(), 2u);
}

TEST_F(TrackpadPagesTest, ANewMappingIsStoredOnlyWhenItsActionIsSaved) {
  start({rule(1, G::swipeUp, R::titlebar)});
  auto& p = page();

  // Cancelling the trigger sheet drops it.
  p.beginAddingMapping();
  ASSERT_TRUE(p.triggerEditor());
  EXPECT_EQ(p.triggerEditor()->trigger, (TrackpadTrigger{G::swipeLeft, R::titlebar, {}}));
  EXPECT_TRUE(p.triggerEditor()->isEnabled);
  p.triggerSheetDismissed();
  EXPECT_FALSE(p.actionEditor());
  EXPECT_EQ(stored().size(), 1u);

  // Saved trigger, cancelled action: still nothing stored.
  p.beginAddingMapping();
  EXPECT_TRUE(p.saveTrigger(*p.triggerEditor()));
  EXPECT_TRUE(p.pendingAction());
  p.triggerSheetDismissed();
  ASSERT_TRUE(p.actionEditor());
  EXPECT_TRUE(p.actionEditorRequest().isNewMapping);
  p.actionEditorDismissed();
  EXPECT_EQ(stored().size(), 1u);

  // Saved trigger and action: appended at the end, enabled.
  p.beginAddingMapping();
  TrackpadMapping edited = *p.triggerEditor();
  edited.trigger.gesture = G::pinchIn;
  ASSERT_TRUE(p.saveTrigger(edited));
  p.triggerSheetDismissed();
  MappingEditorRequest request = p.actionEditorRequest();
  EXPECT_EQ(request.availableButtons, (std::vector<int64_t>{2}));
  EXPECT_FALSE(request.supportsHeldInput);
  EXPECT_EQ(request.inputDisplayNameOverride, "Pinch In");
  MouseMapping output = *request.original;
  output.action = MappingAction::systemControl(SystemControlAction::closeWindow);
  ASSERT_TRUE(request.save(output));
  const auto after = stored();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].trigger.gesture, G::pinchIn);
  EXPECT_EQ(after[1].action, MappingAction::systemControl(SystemControlAction::closeWindow));
  EXPECT_TRUE(after[1].isEnabled);
}

TEST_F(TrackpadPagesTest, AStoredTriggerIsReplacedAndAnIdenticalOneRefused) {
  start({rule(1, G::swipeUp, R::titlebar), rule(2, G::swipeDown, R::titlebar)});
  auto& p = page();
  p.editTrigger(stored()[1]);
  EXPECT_EQ(p.triggerSheetExisting().size(), 1u);
  TrackpadMapping same = stored()[1];
  same.trigger.gesture = G::swipeUp;
  const EditResult refused = p.saveTrigger(same);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.refusal, EditRefusal::conflict);
  TrackpadMapping other = stored()[1];
  other.trigger.gesture = G::pinchOut;
  EXPECT_TRUE(p.saveTrigger(other));
  EXPECT_EQ(stored()[1].trigger.gesture, G::pinchOut);
  EXPECT_FALSE(p.pendingAction());
}

TEST_F(TrackpadPagesTest, ARefusedToggleIsTitledByTheStoresReason) {
  // 1 and 2 overlap (anywhere covers the title bar); 3 is unsafe (anywhere without a modifier);
  // 4 and 5 are a stored conflicting pair that must not block other rows.
  start({rule(1, G::swipeUp, R::anywhere, ModifierSet::function),
         rule(2, G::swipeUp, R::titlebar, ModifierSet::function, false),
         rule(3, G::pinchIn, R::anywhere, ModifierSet{}, false), rule(4, G::hold, R::dock),
         rule(5, G::hold, R::dock), rule(6, G::doubleTap, R::tab, ModifierSet{}, false)});
  auto& p = page();
  const auto rows = stored();

  EXPECT_FALSE(p.toggleMapping(rows[1]));
  EXPECT_EQ(p.alertTitleKey(), "trackpad.trigger.regionConflict");
  EXPECT_FALSE(stored()[1].isEnabled);
  p.dismissAlert();

  EXPECT_FALSE(p.toggleMapping(rows[2]));
  EXPECT_EQ(p.alertTitleKey(), "mapping.unsafe");
  p.dismissAlert();

  EXPECT_TRUE(p.toggleMapping(rows[5]));
  EXPECT_FALSE(p.alertTitleKey());
  EXPECT_TRUE(stored()[5].isEnabled);

  struct Case {
    EditResult result;
    std::string key;
  };
  for (const auto& [result, key] : {Case{EditResult::refused(EditRefusal::conflict), "trackpad.trigger.regionConflict"},
                                    Case{EditResult::refused(EditRefusal::unsafe), "mapping.unsafe"},
                                    Case{EditResult::refused(EditRefusal::missingProfile), "mapping.missingProfile"},
                                    Case{EditResult::refused(EditRefusal::applicationProfile), "mapping.globalProfileOnly"},
                                    Case{EditResult::written(false), "mapping.saveFailed"}}) {
    EXPECT_EQ(TrackpadMappingsPage::refusalTitleKey(result), key);
  }
}

TEST_F(TrackpadPagesTest, DeleteAndClearEmptyTheTableAndSeedingDoesNotBringPresetsBack) {
  start({}, /*initialised*/ false);
  auto& p = page();
  p.appeared();
  EXPECT_TRUE(p.currentMappings().empty());  // seeding waits for the next turn of the main queue
  host_.runDue();
  const auto presets = p.currentMappings();
  EXPECT_EQ(presets.size(), TrackpadMapping::windowPresets(ModifierSet{}).size());

  p.deleteMapping(presets[0]);
  EXPECT_EQ(p.currentMappings().size(), presets.size() - 1);
  EXPECT_TRUE(p.clearAll());
  EXPECT_TRUE(p.currentMappings().empty());
  p.appeared();
  host_.runDue();
  EXPECT_TRUE(p.currentMappings().empty());

  // A page gone before its turn seeds nothing.
  start({}, false);
  page().appeared();
  page_.reset();
  host_.runDue();
  EXPECT_TRUE(stored().empty());
}

TEST_F(TrackpadPagesTest, ANewStatusClosesTheSheetsButNotThePopoverOrRadialEditor) {
  start({rule(1, G::swipeUp, R::titlebar)});
  auto& p = page({false, true, [](bool) {}, std::nullopt});
  p.beginAddingMapping();
  p.saveTrigger(*p.triggerEditor());
  p.setShowsOptions(true);
  p.requestRestore();
  p.setShowsOptions(true);
  p.customizeRadial();
  p.setShowsOptions(true);
  p.toggleMapping(TrackpadMapping(Uuid::fromCounter(77), {G::swipeUp, R::anywhere, {}}, MappingAction::noAction(), true));
  ASSERT_TRUE(p.alertTitleKey());

  // The same (absent) status changes nothing.
  p.setInputs({false, true, [](bool) {}, std::nullopt});
  EXPECT_TRUE(p.pendingAction());

  p.setInputs({false, false, [](bool) {}, std::nullopt});
  EXPECT_FALSE(p.triggerEditor());
  EXPECT_FALSE(p.pendingAction());
  EXPECT_FALSE(p.actionEditor());
  EXPECT_FALSE(p.confirmsReset());
  EXPECT_FALSE(p.alertTitleKey());
  EXPECT_TRUE(p.showsOptions());
  EXPECT_TRUE(p.showsRadialEditor());
  p.triggerSheetDismissed();
  EXPECT_FALSE(p.actionEditor());
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(TrackpadPagesTest, RestoreAsksFirstAndNamesTheGlobalScope) {
  start({rule(1, G::swipeUp, R::titlebar)});
  auto& p = page();
  p.setShowsOptions(true);
  p.requestRestore();
  EXPECT_FALSE(p.showsOptions());
  EXPECT_TRUE(p.confirmsReset());
  EXPECT_NE(TrackpadMappingsPage::resetMessage().find(localizedString("trackpad.options.global")), std::string::npos);
  p.cancelReset();
  EXPECT_FALSE(p.confirmsReset());
  EXPECT_EQ(stored().size(), 1u);

  p.requestRestore();
  p.confirmReset();
  EXPECT_EQ(stored().size(), TrackpadMapping::windowPresets(ModifierSet{}).size());
}

TEST_F(TrackpadPagesTest, OptionsIgnoredApplicationsAndTheRadialEditorGoThroughTheStore) {
  start({});
  auto& p = page();
  EXPECT_FALSE(p.optionsHaveConflicts());
  TrackpadGestureOptions options = p.options();
  options.moveBetweenDisplays = options.windowWide;
  EXPECT_EQ(p.saveOptions(options).refusal, EditRefusal::invalid);
  options = p.options();
  options.followCursor = false;
  EXPECT_TRUE(p.saveOptions(options));
  EXPECT_FALSE(p.options().followCursor);

  p.setApplicationIgnored("", true);
  p.setApplicationIgnored("com.example.game", true);
  p.setApplicationIgnored("com.example.mail", true);
  p.setApplicationIgnored("com.example.mail", false);
  EXPECT_EQ(p.ignoredApplications(), (std::set<std::string>{"com.example.game"}));

  // Absent or invalid panels open at the built-in slots; saves reach the store.
  TrackpadRadialEditorRequest request = p.radialEditorRequest();
  EXPECT_EQ(request.original.slots, defaultRadialWheelSlots());
  EXPECT_EQ(request.originalGrid.slots, WindowGridConfiguration::defaultSlots());
  EXPECT_TRUE(request.original.isValid());
  RadialWheelConfiguration swapped = request.original;
  std::swap(swapped.slots[0], swapped.slots[1]);
  EXPECT_TRUE(request.save(swapped));
  EXPECT_EQ(p.options().radialWheel, swapped);
  RadialWheelConfiguration broken = request.original;
  broken.slots.pop_back();
  EXPECT_FALSE(request.save(broken));
}

TEST_F(TrackpadPagesTest, TheActionEditorOffersTheLiveTransitionOnlyWhereWindowsMove) {
  start({rule(1, G::swipeUp, R::titlebar), rule(2, G::swipeDown, R::dock), rule(3, G::hold, R::anywhere, ModifierSet::function)});
  auto& p = page();
  const double duration = p.options().layoutTransitionDuration;
  const auto rows = stored();
  const double expected[] = {duration, 0, duration};
  for (size_t i = 0; i < rows.size(); ++i) {
    p.editAction(rows[i]);
    EXPECT_DOUBLE_EQ(p.actionEditorTransitionDuration(), expected[i]) << i;
    const MappingEditorRequest request = p.actionEditorRequest();
    EXPECT_FALSE(request.isNewMapping);
    EXPECT_EQ(request.windowTransitionDuration, std::optional<double>(expected[i])) << "handed to the editor";
  }
  TrackpadGestureOptions options = p.options();
  options.liveWindowLayouts = false;
  ASSERT_TRUE(p.saveOptions(options));
  p.editAction(rows[0]);
  EXPECT_DOUBLE_EQ(p.actionEditorTransitionDuration(), 0);

  // The editor's save keeps id, trigger and enabled state; the action and its options change.
  MouseMapping output = rows[0].output();
  output.action = MappingAction::systemControl(SystemControlAction::minimizeWindow);
  output.isEnabled = false;
  ASSERT_TRUE(p.saveAction(output));
  EXPECT_EQ(stored()[0].id, rows[0].id);
  EXPECT_EQ(stored()[0].trigger, rows[0].trigger);
  EXPECT_TRUE(stored()[0].isEnabled);
  EXPECT_EQ(stored()[0].action, MappingAction::systemControl(SystemControlAction::minimizeWindow));
}

}  // namespace
}  // namespace corvane::trackpadpages_test
