#include "core/input/MouseGestureSlots.h"

#include "core/config/ScrollSpec.h"
#include "core/config/SystemControlPayloads.h"

namespace corvane {

namespace mouse_gesture_slot {

MouseTrigger trigger(MouseGestureSlot slot, int64_t button) {
  using S = MouseGestureSlot;
  using K = ButtonPressKind;
  switch (slot) {
    case S::single: return MouseTrigger(button, {}, std::nullopt, K::single);
    case S::doubleClick: return MouseTrigger(button, {}, std::nullopt, K::doubleClick);
    case S::left: return MouseTrigger(button, {}, std::nullopt, K::dragLeft);
    case S::right: return MouseTrigger(button, {}, std::nullopt, K::dragRight);
    case S::up: return MouseTrigger(button, {}, std::nullopt, K::dragUp);
    case S::down: return MouseTrigger(button, {}, std::nullopt, K::dragDown);
    // The wheel slots are chords of the held button with the vertical wheel directions.
    case S::wheelUp: return MouseTrigger(button, {}, int64_t{101}, K::single);
    case S::wheelDown: return MouseTrigger(button, {}, int64_t{102}, K::single);
  }
  return MouseTrigger(button, {});
}

std::string titleKey(MouseGestureSlot slot) {
  switch (slot) {
    case MouseGestureSlot::single: return "chords.press.single";
    case MouseGestureSlot::doubleClick: return "chords.press.double";
    case MouseGestureSlot::wheelUp: return "scroll.up";
    case MouseGestureSlot::wheelDown: return "scroll.down";
    default: return "mouseGesture.slot." + std::string(rawValue(slot));
  }
}

bool isDirection(MouseGestureSlot slot) {
  return slot == MouseGestureSlot::left || slot == MouseGestureSlot::right || slot == MouseGestureSlot::up ||
         slot == MouseGestureSlot::down;
}

bool isWheel(MouseGestureSlot slot) { return slot == MouseGestureSlot::wheelUp || slot == MouseGestureSlot::wheelDown; }

}  // namespace mouse_gesture_slot

namespace {

MappingAction configured(ScrollDirection direction, ScrollMode mode, double acceleration, double sensitivity) {
  return MappingAction::configuredScroll(ScrollSpec::make(direction, mode, {}, acceleration, sensitivity,
                                                          ScrollBehavior::verticalAndHorizontal,
                                                          ScrollInputMode::mouse, 4.02, false));
}

}  // namespace

namespace mouse_drag_preset {

std::string titleKey(MouseDragPreset preset) {
  switch (preset) {
    case MouseDragPreset::mediaControl: return "action.kind.musicControl";
    case MouseDragPreset::custom: return "wheel.scope.custom";
    default: return "mouseGesture.drag." + std::string(rawValue(preset));
  }
}

std::vector<MappingAction> actions(MouseDragPreset preset) {
  using A = MappingAction;
  using MC = MissionControlAction;
  using MU = MusicControlAction;
  switch (preset) {
    case MouseDragPreset::windowNavigation:
      return {A::missionControl(MC::missionControl), A::missionControl(MC::moveLeftSpace),
              A::missionControl(MC::moveRightSpace), A::missionControl(MC::missionControl),
              A::missionControl(MC::applicationWindows)};
    case MouseDragPreset::mediaControl:
      return {A::musicControl(MU::play), A::musicControl(MU::previous), A::musicControl(MU::next),
              A::musicControl(MU::volumeUp), A::musicControl(MU::volumeDown)};
    case MouseDragPreset::applicationNavigation:
      return {A::systemControl(SystemControlAction::launchpad),
              A::applicationSwitcher(ApplicationSwitcherAction::previousApplication),
              A::applicationSwitcher(ApplicationSwitcherAction::nextApplication), A::missionControl(MC::missionControl),
              A::missionControl(MC::applicationWindows)};
    case MouseDragPreset::zoomAndRotation:
      return {A::zoom(ZoomAction::smartZoom), A::systemControl(SystemControlAction::rotateLeft),
              A::systemControl(SystemControlAction::rotateRight), A::zoom(ZoomAction::pinchZoomIn),
              A::zoom(ZoomAction::pinchZoomOut)};
    case MouseDragPreset::panAndScroll: {
      A pan = configured(ScrollDirection::autoDirection, ScrollMode::acceleration, 0.3125, 0);
      return {A::zoom(ZoomAction::smartZoom), pan, pan, pan, pan};
    }
    case MouseDragPreset::custom: return {};
  }
  return {};
}

}  // namespace mouse_drag_preset

namespace mouse_scroll_preset {

std::string titleKey(MouseScrollPreset preset) {
  switch (preset) {
    case MouseScrollPreset::applicationNavigation: return "mouseGesture.drag.applicationNavigation";
    case MouseScrollPreset::media: return "action.kind.musicControl";
    case MouseScrollPreset::horizontal: return "chords.preset.horizontalScrolling";
    case MouseScrollPreset::custom: return "wheel.scope.custom";
    default: return "mouseGesture.scroll." + std::string(rawValue(preset));
  }
}

bool separatorBefore(MouseScrollPreset preset) {
  return preset == MouseScrollPreset::media || preset == MouseScrollPreset::quick || preset == MouseScrollPreset::custom;
}

std::optional<HeldScrollMode> mode(MouseScrollPreset preset) {
  switch (preset) {
    case MouseScrollPreset::desktopAndLaunchpad: return HeldScrollMode::desktopAndLaunchpad;
    case MouseScrollPreset::applicationNavigation: return HeldScrollMode::applicationNavigation;
    default: return std::nullopt;
  }
}

std::vector<MappingAction> actions(MouseScrollPreset preset) {
  using A = MappingAction;
  using SC = SystemControlAction;
  switch (preset) {
    case MouseScrollPreset::desktopAndLaunchpad: return {A::systemControl(SC::revealDesktop), A::systemControl(SC::launchpad)};
    case MouseScrollPreset::spaces:
      return {A::missionControl(MissionControlAction::moveLeftSpace), A::missionControl(MissionControlAction::moveRightSpace)};
    case MouseScrollPreset::applicationNavigation:
      return {A::applicationSwitcher(ApplicationSwitcherAction::previousApplication),
              A::applicationSwitcher(ApplicationSwitcherAction::nextApplication)};
    case MouseScrollPreset::brightness:
      return {A::systemControl(SC::keyboardBacklightUp), A::systemControl(SC::keyboardBacklightDown)};
    case MouseScrollPreset::media:
      return {A::musicControl(MusicControlAction::previous), A::musicControl(MusicControlAction::next)};
    case MouseScrollPreset::volume:
      return {A::musicControl(MusicControlAction::volumeUp), A::musicControl(MusicControlAction::volumeDown)};
    case MouseScrollPreset::zoom: return {A::zoom(ZoomAction::pinchZoomIn), A::zoom(ZoomAction::pinchZoomOut)};
    case MouseScrollPreset::horizontal: return {A::scroll(ScrollDirection::left), A::scroll(ScrollDirection::right)};
    case MouseScrollPreset::rotation: return {A::systemControl(SC::rotateLeft), A::systemControl(SC::rotateRight)};
    case MouseScrollPreset::quick:
      return {configured(ScrollDirection::up, ScrollMode::acceleration, 3, 1),
              configured(ScrollDirection::down, ScrollMode::acceleration, 3, 1)};
    case MouseScrollPreset::precise:
      return {configured(ScrollDirection::up, ScrollMode::linear, 0, -1),
              configured(ScrollDirection::down, ScrollMode::linear, 0, -1)};
    case MouseScrollPreset::custom: return {};
  }
  return {};
}

}  // namespace mouse_scroll_preset

}  // namespace corvane
