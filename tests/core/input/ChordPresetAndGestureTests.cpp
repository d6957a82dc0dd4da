#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/Uuid.h"
#include "core/input/ChordPreset.h"
#include "core/input/PointerGestures.h"

namespace corvane {
namespace {

using K = ButtonPressKind;

TEST(ChordPreset, RulesAndTitles) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto first = chord_preset::combinationRules(ChordPreset::horizontalScrolling);
  auto second = chord_preset::combinationRules(ChordPreset::horizontalScrolling);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_NE(first[0].mapping.id, second[0].mapping.id);
  second[0].mapping.id = first[0].mapping.id;
  second[1].mapping.id = first[1].mapping.id;
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0].mapping.trigger, MouseTrigger(4, {}, 101, K::single, false));
  EXPECT_EQ(first[1].mapping.action, MappingAction::scroll(ScrollDirection::right));
  EXPECT_TRUE(first[0].mapping.isEnabled);

  EXPECT_EQ(chord_preset::titleKey(ChordPreset::volumeControl), "chords.preset.volumeControl");
  EXPECT_EQ(chord_preset::titleKey(ChordPreset::playPause), "system.playPause");
  EXPECT_EQ(chord_preset::requiredButtons(ChordPreset::selectionScreenshot), (std::set<int>{2, 5}));
  EXPECT_EQ(enumFromRaw<ChordPreset>("PlayPause"), std::nullopt);
  EXPECT_EQ(enumFromRaw<ChordPreset>("playPause"), ChordPreset::playPause);
  size_t total = 0;
  for (auto p : allCases<ChordPreset>()) total += chord_preset::combinationRules(p).size();
  EXPECT_EQ(total, 10u);
}

TEST(ChordPreset, Conflicts) {
  const MouseTrigger dragAny(4, {}, std::nullopt, K::dragAny, false);
  EXPECT_EQ(chord_preset::conflictingTriggers(ChordPreset::missionControl, {dragAny}),
            (std::vector<MouseTrigger>{MouseTrigger(4, {}, std::nullopt, K::dragUp)}));
  EXPECT_TRUE(chord_preset::conflictingTriggers(ChordPreset::missionControl,
                                                {MouseTrigger(4, ModifierSet::command, std::nullopt, K::dragAny)})
                  .empty());
  EXPECT_EQ(chord_preset::conflictingTriggers(ChordPreset::horizontalScrolling, {MouseTrigger(4, {}, 101, K::single)}),
            (std::vector<MouseTrigger>{MouseTrigger(4, {}, 101, K::single)}));
  EXPECT_TRUE(
      chord_preset::conflictingTriggers(ChordPreset::horizontalScrolling, {MouseTrigger(4, {}, 101, K::doubleClick)}).empty());
  EXPECT_TRUE(
      chord_preset::conflictingTriggers(ChordPreset::showDesktop, {MouseTrigger(4, {}, 2, K::single, true)}).empty());
  // Each preset trigger at most once, in rule order.
  EXPECT_EQ(chord_preset::conflictingTriggers(ChordPreset::spaceSwitching,
                                              {MouseTrigger(5, {}, std::nullopt, K::dragRight),
                                               MouseTrigger(5, {}, std::nullopt, K::dragAny), dragAny}),
            (std::vector<MouseTrigger>{MouseTrigger(5, {}, std::nullopt, K::dragLeft),
                                       MouseTrigger(5, {}, std::nullopt, K::dragRight)}));
}

TEST(PointerGestureSteps, StepsByTravelAndInterval) {
  auto steps = PointerGestureSteps::activatedAt(0);
  const auto adj = PointerGestureRepeatKind::adjustment;
  EXPECT_FALSE(steps.consume(10, adj, 0.0));
  EXPECT_FALSE(steps.consume(10, adj, 0.0));
  EXPECT_EQ(steps.pending, 20);
  EXPECT_TRUE(steps.consume(10, adj, 0.1));
  EXPECT_EQ(steps.pending, 6);
  EXPECT_FALSE(steps.consume(20, adj, 0.15));
  EXPECT_EQ(steps.pending, 26);
  EXPECT_TRUE(steps.consume(1, adj, 0.2));
  EXPECT_EQ(steps.pending, 3);

  auto big = PointerGestureSteps::activatedAt(0);
  EXPECT_TRUE(big.consume(100, adj, 1.0));
  EXPECT_EQ(big.pending, 0);
  auto nav = PointerGestureSteps::activatedAt(0);
  EXPECT_TRUE(nav.consume(100, PointerGestureRepeatKind::navigation, 1.0));
  EXPECT_EQ(nav.pending, 36);

  auto back = PointerGestureSteps::activatedAt(0);
  back.consume(20, adj, 1.0);
  EXPECT_FALSE(back.consume(-20, adj, 1.0));
  EXPECT_EQ(back.pending, -20);
  auto before = back;
  EXPECT_FALSE(back.consume(0, adj, 2.0));
  EXPECT_FALSE(back.consume(std::nan(""), adj, 2.0));
  EXPECT_EQ(back, before);
  EXPECT_TRUE(back.consume(-10, adj, -5.0));  // a clock that went back does not block
  back.discardTravel();
  EXPECT_EQ(back.pending, 0);
  EXPECT_EQ(back.lastFire, -5.0);

  PointerMotionObservationDemand demand;
  using C = PointerMotionObservationDemand::Consumer;
  demand.setActive(true, C::canvasPan);
  demand.setActive(true, C::canvasPan);
  EXPECT_TRUE(demand.isRequired());
  demand.setActive(false, C::canvasPan);
  EXPECT_FALSE(demand.isRequired());
}

TEST(PointerGestures, RepeatKindsAndContinuousActions) {
  using R = PointerGestureRepeatKind;
  EXPECT_EQ(pointerGestureRepeatKind(MappingAction::keyboardShortcut(ShortcutSpec(0, {}, "A"))), std::nullopt);
  EXPECT_EQ(pointerGestureRepeatKind(
                MappingAction::keyboardShortcut(ShortcutSpec(0, {}, "", SystemDefinedShortcutKey::brightnessUp))),
            R::adjustment);
  EXPECT_EQ(pointerGestureRepeatKind(
                MappingAction::keyboardShortcut(ShortcutSpec(0, {}, "", SystemDefinedShortcutKey::nextTrack))),
            R::navigation);
  EXPECT_EQ(pointerGestureRepeatKind(MappingAction::musicControl(MusicControlAction::play)), std::nullopt);
  EXPECT_EQ(pointerGestureRepeatKind(MappingAction::zoom(ZoomAction::shortcutZoomIn)), R::adjustment);
  EXPECT_EQ(pointerGestureRepeatKind(MappingAction::zoom(ZoomAction::pinchZoomIn)), std::nullopt);
  EXPECT_EQ(pointerGestureRepeatKind(MappingAction::system(SystemAction::spaceLeft)), R::navigation);
  EXPECT_EQ(pointerGestureRepeatKind(MappingAction::missionControl(MissionControlAction::moveRightSpace)), R::navigation);
  EXPECT_EQ(pointerGestureRepeatKind(MappingAction::systemControl(SystemControlAction::keyboardBacklightDown)), R::adjustment);
  EXPECT_EQ(pointerGestureRepeatKind(MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication)),
            R::navigation);
  EXPECT_EQ(pointerGestureRepeatKind(MappingAction::noAction()), std::nullopt);
  EXPECT_TRUE(isPointerApplicationSelection(MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication)));
  EXPECT_FALSE(isPointerApplicationSelection(MappingAction::applicationSwitcher(ApplicationSwitcherAction::showSwitcherWindow)));

  ScrollSpec autoScroll;
  autoScroll.direction = ScrollDirection::autoDirection;
  ScrollSpec upScroll = autoScroll;
  upScroll.direction = ScrollDirection::up;
  EXPECT_TRUE(isContinuousPointerGesture(MappingAction::configuredScroll(autoScroll)));
  EXPECT_FALSE(isContinuousWheelGesture(MappingAction::configuredScroll(autoScroll)));
  EXPECT_FALSE(isContinuousPointerGesture(MappingAction::configuredScroll(upScroll)));
  EXPECT_TRUE(isContinuousWheelGesture(MappingAction::zoom(ZoomAction::pinchZoomOut)));
  EXPECT_TRUE(isContinuousPointerGesture(MappingAction::systemControl(SystemControlAction::rotateLeft)));
}

TEST(MouseGestureMotionPolicy, Amounts) {
  using MouseGestureMotionPolicy::amount;
  auto rotateRight = MappingAction::systemControl(SystemControlAction::rotateRight);
  auto pinchIn = MappingAction::zoom(ZoomAction::pinchZoomIn);
  auto pinchOut = MappingAction::zoom(ZoomAction::pinchZoomOut);
  EXPECT_EQ(amount(rotateRight, K::dragRight, 8, 3), 2);
  EXPECT_EQ(amount(rotateRight, K::dragLeft, 8, 3), -2);
  EXPECT_EQ(amount(MappingAction::systemControl(SystemControlAction::rotateLeft), K::dragDown, 0, 4), -1);
  EXPECT_EQ(amount(pinchIn, K::dragUp, 0, -30), 30.0 / 300);
  EXPECT_EQ(amount(pinchOut, K::dragUp, 0, -30), 30.0 / -300);
  EXPECT_EQ(amount(pinchIn, K::single, 0, 15), -15.0 / 300);
  EXPECT_EQ(amount(pinchIn, K::dragAny, 0, 15), -15.0 / 300);
  EXPECT_EQ(amount(MappingAction::musicControl(MusicControlAction::volumeUp), K::dragUp, 0, -30), 0);
  EXPECT_EQ(amount(MappingAction::configuredScroll(ScrollSpec{}), K::dragUp, 0, -30), 0);
}

}  // namespace
}  // namespace corvane
