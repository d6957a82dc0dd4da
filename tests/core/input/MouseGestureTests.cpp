#include <gtest/gtest.h>

#include "core/config/ShortcutSpec.h"
#include "core/foundation/Uuid.h"
#include "core/input/MouseGestureDraft.h"
#include "core/input/MouseGestureSlots.h"

namespace corvane {
namespace {

using K = ButtonPressKind;
using S = MouseGestureSlot;
using A = MappingAction;

MouseMapping mapping(MouseTrigger trigger, MappingAction action, bool enabled = true) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = trigger;
  m.action = std::move(action);
  m.isEnabled = enabled;
  return m;
}

MouseMapping slotMapping(S slot, int64_t button, MappingAction action, bool enabled = true) {
  return mapping(mouse_gesture_slot::trigger(slot, button), std::move(action), enabled);
}

std::vector<MouseMapping> dragPresetMappings(MouseDragPreset preset, int64_t button, bool withClick) {
  auto actions = mouse_drag_preset::actions(preset);
  std::vector<MouseMapping> out;
  if (withClick) out.push_back(slotMapping(S::single, button, actions[0]));
  const S slots[] = {S::left, S::right, S::up, S::down};
  for (int i = 0; i < 4; ++i) out.push_back(slotMapping(slots[i], button, actions[i + 1]));
  return out;
}

const std::map<int64_t, std::string> kGestureButton{{4, "button.gesture"}};

TEST(MouseGestureSlot, TriggersAndKeys) {
  EXPECT_EQ(mouse_gesture_slot::trigger(S::wheelDown, 4), MouseTrigger(4, {}, 102, K::single, false));
  EXPECT_EQ(mouse_gesture_slot::trigger(S::up, 4), MouseTrigger(4, {}, std::nullopt, K::dragUp, false));
  EXPECT_EQ(mouse_gesture_slot::trigger(S::doubleClick, 5), MouseTrigger(5, {}, std::nullopt, K::doubleClick));
  EXPECT_EQ(enumFromRaw<MouseGestureSlot>("doubleclick"), std::nullopt);
  EXPECT_EQ(enumFromRaw<MouseGestureSlot>("doubleClick"), S::doubleClick);
  EXPECT_EQ(mouse_gesture_slot::titleKey(S::left), "mouseGesture.slot.left");
  EXPECT_EQ(mouse_gesture_slot::titleKey(S::single), "chords.press.single");
  EXPECT_EQ(mouse_gesture_slot::titleKey(S::wheelUp), "scroll.up");

  EXPECT_EQ(mouse_drag_preset::titleKey(MouseDragPreset::mediaControl), "action.kind.musicControl");
  EXPECT_EQ(mouse_drag_preset::titleKey(MouseDragPreset::panAndScroll), "mouseGesture.drag.panAndScroll");
  EXPECT_EQ(mouse_scroll_preset::titleKey(MouseScrollPreset::media), "action.kind.musicControl");
  EXPECT_EQ(mouse_scroll_preset::titleKey(MouseScrollPreset::applicationNavigation),
            "mouseGesture.drag.applicationNavigation");
  EXPECT_EQ(mouse_scroll_preset::titleKey(MouseScrollPreset::volume), "mouseGesture.scroll.volume");
  EXPECT_EQ(mouse_scroll_preset::titleKey(MouseScrollPreset::custom), "wheel.scope.custom");
}

TEST(MouseGesturePresets, ActionTables) {
  for (auto p : allCases<MouseDragPreset>())
    EXPECT_EQ(mouse_drag_preset::actions(p).size(), p == MouseDragPreset::custom ? 0u : 5u) << rawValue(p);
  std::vector<MouseScrollPreset> withMode, separated;
  for (auto p : allCases<MouseScrollPreset>()) {
    EXPECT_EQ(mouse_scroll_preset::actions(p).size(), p == MouseScrollPreset::custom ? 0u : 2u) << rawValue(p);
    if (mouse_scroll_preset::mode(p)) withMode.push_back(p);
    if (mouse_scroll_preset::separatorBefore(p)) separated.push_back(p);
  }
  EXPECT_EQ(withMode, (std::vector{MouseScrollPreset::desktopAndLaunchpad, MouseScrollPreset::applicationNavigation}));
  EXPECT_EQ(separated, (std::vector{MouseScrollPreset::media, MouseScrollPreset::quick, MouseScrollPreset::custom}));
  EXPECT_EQ(toJson(*mouse_scroll_preset::mode(MouseScrollPreset::applicationNavigation)), Json("applicationNavigation"));
  EXPECT_EQ(decodeJson<HeldScrollMode>(Json("desktopAndLaunchpad")), HeldScrollMode::desktopAndLaunchpad);

  auto pan = mouse_drag_preset::actions(MouseDragPreset::panAndScroll);
  ScrollSpec panSpec;
  panSpec.direction = ScrollDirection::autoDirection;
  EXPECT_EQ(pan[1], A::configuredScroll(panSpec));
  EXPECT_EQ(pan[4], pan[1]);
  auto precise = mouse_scroll_preset::actions(MouseScrollPreset::precise);
  const auto* spec = precise[1].getIf<A::ConfiguredScroll>();
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->value.direction, ScrollDirection::down);
  EXPECT_EQ(spec->value.mode, ScrollMode::linear);
  EXPECT_EQ(spec->value.sensitivity, -1.0);
  EXPECT_EQ(spec->value.acceleration, 0.0);
  EXPECT_EQ(mouse_scroll_preset::actions(MouseScrollPreset::quick), mouse_scroll_preset::actions(MouseScrollPreset::quick));
  EXPECT_EQ(mouse_drag_preset::actions(MouseDragPreset::windowNavigation)[4],
            A::missionControl(MissionControlAction::applicationWindows));
}

TEST(MouseGestureDraft, RecognisesPresets) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto drags = dragPresetMappings(MouseDragPreset::windowNavigation, 4, false);
  EXPECT_EQ(MouseGestureDraft(4, {}, drags).dragPreset, MouseDragPreset::windowNavigation);
  // With the click included, the click slot must hold the preset's click too.
  EXPECT_EQ(MouseGestureDraft(4, kGestureButton, drags).dragPreset, MouseDragPreset::custom);
  EXPECT_EQ(MouseGestureDraft(4, kGestureButton, dragPresetMappings(MouseDragPreset::windowNavigation, 4, true)).dragPreset,
            MouseDragPreset::windowNavigation);

  auto disabled = drags;
  disabled[2].isEnabled = false;
  MouseGestureDraft d(4, {}, disabled);
  EXPECT_EQ(d.dragPreset, MouseDragPreset::custom);

  auto wheels = std::vector{slotMapping(S::wheelUp, 4, A::systemControl(SystemControlAction::revealDesktop)),
                            slotMapping(S::wheelDown, 4, A::systemControl(SystemControlAction::launchpad))};
  EXPECT_EQ(MouseGestureDraft(4, {}, wheels).scrollPreset, MouseScrollPreset::custom);
  for (auto& w : wheels) w.heldScrollMode = HeldScrollMode::desktopAndLaunchpad;
  EXPECT_EQ(MouseGestureDraft(4, {}, wheels).scrollPreset, MouseScrollPreset::desktopAndLaunchpad);
}

TEST(MouseGestureDraft, QueriesAndSummary) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  MouseGestureDraft empty(4, {}, {});
  EXPECT_EQ(empty.action(S::single), A::systemControl(SystemControlAction::back));
  EXPECT_EQ(empty.action(S::left), std::nullopt);
  EXPECT_TRUE(empty.summaryTitleKeys().empty());
  EXPECT_EQ(empty.mappingForEditor(S::single).action, empty.factoryClickAction);
  EXPECT_EQ(MouseGestureDraft(4, kGestureButton, {}).mappingForEditor(S::single).action, A::noAction());

  MouseGestureDraft dbl(4, {}, {slotMapping(S::doubleClick, 4, A::missionControl(MissionControlAction::desktop))});
  EXPECT_EQ(dbl.summaryTitleKeys(), std::vector<std::string>{"wheel.scope.custom"});

  MouseGestureDraft both(4, {}, {slotMapping(S::left, 4, A::noAction(), true),
                                 slotMapping(S::right, 4, A::musicControl(MusicControlAction::play)),
                                 slotMapping(S::wheelUp, 4, A::zoom(ZoomAction::pinchZoomIn))});
  // One entry for the drags and one for the wheel, even when both are custom.
  EXPECT_EQ(both.summaryTitleKeys(), (std::vector<std::string>{"wheel.scope.custom", "wheel.scope.custom"}));
  both.apply(MouseScrollPreset::volume);
  EXPECT_EQ(both.summaryTitleKeys(), (std::vector<std::string>{"wheel.scope.custom", "mouseGesture.scroll.volume"}));
  both.unset(S::right);
  EXPECT_EQ(both.mappings.at(S::right).isEnabled, false);
  EXPECT_EQ(both.action(S::right), A::noAction());
  EXPECT_EQ(both.summaryTitleKeys(), std::vector<std::string>{"mouseGesture.scroll.volume"});

  // An owned mapping the editor has no slot for keeps the button custom.
  MouseGestureDraft hidden(4, {}, {mapping(MouseTrigger(4, {}, 31), A::scroll(ScrollDirection::left))});
  EXPECT_EQ(hidden.summaryTitleKeys(), std::vector<std::string>{"wheel.scope.custom"});
  hidden.restoreDefaults();
  EXPECT_TRUE(hidden.summaryTitleKeys().empty());
}

TEST(MouseGestureDraft, ScrollPresetRoundTrip) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  MouseGestureDraft d(5, {}, {});
  d.apply(MouseScrollPreset::applicationNavigation);
  EXPECT_EQ(d.mappings.at(S::wheelUp).heldScrollMode, HeldScrollMode::applicationNavigation);
  auto merged = d.merging({}, {}, {});
  ASSERT_TRUE(merged);
  EXPECT_EQ(MouseGestureDraft(5, {}, *merged).scrollPreset, MouseScrollPreset::applicationNavigation);

  d.apply(MouseScrollPreset::custom);
  EXPECT_EQ(d.scrollPreset, MouseScrollPreset::custom);
  for (auto w : {S::wheelUp, S::wheelDown}) {
    EXPECT_FALSE(d.mappings.at(w).isEnabled);
    EXPECT_EQ(d.mappings.at(w).heldScrollMode, std::nullopt);
  }
}

TEST(MouseGestureDraft, MiddleButtonHasNoHeldScroll) {
  MouseGestureDraft d(3, {}, {});
  EXPECT_FALSE(d.canEdit(S::wheelUp));
  EXPECT_TRUE(d.canEdit(S::left));
  const auto before = d;
  d.apply(MouseScrollPreset::volume);
  d.setAction(A::zoom(ZoomAction::smartZoom), S::wheelDown);
  d.unset(S::wheelUp);
  EXPECT_EQ(d, before);
}

TEST(MouseGestureDraft, DragPresetClickConfirmation) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto copy = A::keyboardShortcut(ShortcutSpec(8, {ModifierSet::command}, "\u2318C"));
  MouseGestureDraft d(4, kGestureButton, {slotMapping(S::single, 4, copy)});
  const auto before = d;
  EXPECT_TRUE(d.needsClickConfirmation(MouseDragPreset::mediaControl));
  EXPECT_FALSE(d.apply(MouseDragPreset::mediaControl, false));
  EXPECT_EQ(d, before);
  EXPECT_TRUE(d.apply(MouseDragPreset::mediaControl, true));
  EXPECT_EQ(d.action(S::single), A::musicControl(MusicControlAction::play));
  EXPECT_EQ(d.dragPreset, MouseDragPreset::mediaControl);
  EXPECT_EQ(d.mappings.at(S::single).id, before.mappings.at(S::single).id);

  d.setAction(A::noAction(), S::up);
  EXPECT_EQ(d.dragPreset, MouseDragPreset::custom);
  d.apply(MouseDragPreset::custom, false);
  for (auto s : mouse_gesture_slot::directions) {
    EXPECT_FALSE(d.mappings.at(s).isEnabled);
    EXPECT_EQ(d.mappings.at(s).action, A::noAction());
  }

  // Restoring a drag preset leaves the click alone and only claims the preset when it matches.
  MouseGestureDraft r(4, kGestureButton, {});
  r.restoreDragPreset(MouseDragPreset::zoomAndRotation);
  EXPECT_EQ(r.dragPreset, MouseDragPreset::custom);
  EXPECT_FALSE(r.mappings.contains(S::single));
  EXPECT_EQ(r.action(S::down), A::zoom(ZoomAction::pinchZoomOut));
}

TEST(MouseGestureDraft, SlotEditing) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto withOptions = slotMapping(S::left, 5, A::zoom(ZoomAction::screenZoomIn));
  withOptions.screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds5;
  MouseGestureDraft d(5, {}, {withOptions});

  d.setAction(A::zoom(ZoomAction::screenZoomOut), S::left);
  EXPECT_EQ(d.mappings.at(S::left).screenZoomRestorePolicy, ScreenZoomRestorePolicy::seconds5);
  d.setQuickAction(A::zoom(ZoomAction::smartZoom), S::left);
  EXPECT_EQ(d.mappings.at(S::left).screenZoomRestorePolicy, std::nullopt);
  EXPECT_EQ(d.mappings.at(S::left).id, withOptions.id);

  MouseMapping library = mapping(MouseTrigger(9, {}), A::zoom(ZoomAction::screenZoomIn));
  library.screenZoomRestorePolicy = ScreenZoomRestorePolicy::manual;
  d.setMapping(library, S::right);
  EXPECT_EQ(d.mappings.at(S::right).trigger, mouse_gesture_slot::trigger(S::right, 5));
  EXPECT_EQ(d.mappings.at(S::right).screenZoomRestorePolicy, ScreenZoomRestorePolicy::manual);
  EXPECT_TRUE(d.changedSlots.contains(S::right));

  // Picking the default action for an empty click slot leaves it empty.
  MouseGestureDraft click(5, {}, {});
  click.setLibraryMapping(mapping(MouseTrigger(5, {}), click.factoryClickAction), S::single);
  EXPECT_FALSE(click.mappings.contains(S::single));
  EXPECT_TRUE(click.changedSlots.empty());

  // Without a factory action the click default is a disabled mapping.
  MouseGestureDraft six(6, {}, {slotMapping(S::single, 6, A::zoom(ZoomAction::smartZoom))});
  ASSERT_EQ(six.factoryClickAction, A::noAction());
  six.restoreClickDefault();
  EXPECT_FALSE(six.mappings.at(S::single).isEnabled);
}

TEST(MouseGestureDraft, MergeRefusals) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  MouseGestureDraft primary(1, {}, {});
  primary.setAction(A::zoom(ZoomAction::smartZoom), S::left);
  EXPECT_EQ(primary.merging({}, {}, {}), std::nullopt);

  auto stored = slotMapping(S::left, 4, A::zoom(ZoomAction::smartZoom));
  MouseGestureDraft d(4, {}, {stored});
  d.setAction(A::noAction(), S::left);
  auto moved = stored;
  moved.action = A::zoom(ZoomAction::pinchZoomIn);
  EXPECT_EQ(d.merging({moved}, {moved}, {}), std::nullopt);
  EXPECT_TRUE(d.merging({stored}, {stored}, {}));

  auto anyDrag = mapping(MouseTrigger(4, {}, std::nullopt, K::dragAny), A::windowDrag());
  MouseGestureDraft withAny(4, {}, {anyDrag});
  withAny.setAction(A::noAction(), S::up);
  EXPECT_EQ(withAny.merging({anyDrag}, {anyDrag}, {}), std::nullopt);
  anyDrag.isEnabled = false;
  EXPECT_TRUE(MouseGestureDraft(4, {}, {anyDrag}).merging({anyDrag}, {anyDrag}, {}));
}

TEST(MouseGestureDraft, MergeKeepsIdsAndAppendsNew) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto stored = slotMapping(S::left, 4, A::zoom(ZoomAction::smartZoom));
  auto other = mapping(MouseTrigger(2, {ModifierSet::command}), A::noAction());
  MouseGestureDraft d(4, {}, {stored});
  d.setQuickAction(A::musicControl(MusicControlAction::next), S::left);
  d.setAction(A::musicControl(MusicControlAction::previous), S::right);
  auto merged = d.merging({other, stored}, {other, stored}, {});
  ASSERT_TRUE(merged);
  ASSERT_EQ(merged->size(), 3u);
  EXPECT_EQ((*merged)[0], other);
  EXPECT_EQ((*merged)[1].id, stored.id);
  EXPECT_EQ((*merged)[1].action, A::musicControl(MusicControlAction::next));
  EXPECT_EQ((*merged)[2].trigger, mouse_gesture_slot::trigger(S::right, 4));
  EXPECT_NE((*merged)[2].id, d.mappings.at(S::right).id);
}

TEST(MouseGestureDraft, RestoreDefaultsShadowsInheritedMappings) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto globalClick = mapping(MouseTrigger(4, {}), A::zoom(ZoomAction::smartZoom));
  auto globalLeft = slotMapping(S::left, 4, A::musicControl(MusicControlAction::next));
  auto globalOther = mapping(MouseTrigger(2, {}), A::musicControl(MusicControlAction::play));
  auto appUp = slotMapping(S::up, 4, A::missionControl(MissionControlAction::missionControl));
  auto appOther = mapping(MouseTrigger(5, {ModifierSet::shift}), A::noAction());
  std::vector<MouseMapping> appOwn{appUp, appOther};
  std::vector<MouseMapping> effective{appUp, globalClick, globalLeft, globalOther, appOther};

  MouseGestureDraft d(4, {}, effective);
  d.restoreDefaults();
  auto merged = d.merging(appOwn, effective, {globalClick, globalLeft, globalOther});
  ASSERT_TRUE(merged);
  ASSERT_EQ(merged->size(), 3u);
  EXPECT_EQ((*merged)[0], appOther);
  EXPECT_EQ((*merged)[1].trigger, globalClick.trigger);
  EXPECT_EQ((*merged)[1].action, A::systemControl(SystemControlAction::back));
  EXPECT_TRUE((*merged)[1].isEnabled);
  EXPECT_EQ((*merged)[2].trigger, globalLeft.trigger);
  EXPECT_EQ((*merged)[2].action, A::noAction());
  EXPECT_FALSE((*merged)[2].isEnabled);

  // The owned mappings changed since the draft was made.
  auto changed = effective;
  changed.pop_back();
  changed.push_back(slotMapping(S::doubleClick, 4, A::noAction()));
  EXPECT_EQ(d.merging(appOwn, changed, {}), std::nullopt);
}

}  // namespace
}  // namespace corvane
