#include "core/input/PointerGestures.h"

#include <algorithm>
#include <cmath>

namespace corvane {

double distance(PointerGestureRepeatKind kind) { return kind == PointerGestureRepeatKind::adjustment ? 24 : 64; }
double interval(PointerGestureRepeatKind kind) { return kind == PointerGestureRepeatKind::adjustment ? 0.08 : 0.25; }

std::optional<PointerGestureRepeatKind> pointerGestureRepeatKind(const MappingAction& action) {
  using R = PointerGestureRepeatKind;
  if (auto* k = action.getIf<MappingAction::KeyboardShortcut>()) {
    if (!k->value.systemDefinedKey) return std::nullopt;
    switch (*k->value.systemDefinedKey) {
      case SystemDefinedShortcutKey::volumeUp:
      case SystemDefinedShortcutKey::volumeDown:
      case SystemDefinedShortcutKey::brightnessUp:
      case SystemDefinedShortcutKey::brightnessDown:
      case SystemDefinedShortcutKey::keyboardBacklightUp:
      case SystemDefinedShortcutKey::keyboardBacklightDown: return R::adjustment;
      case SystemDefinedShortcutKey::nextTrack:
      case SystemDefinedShortcutKey::previousTrack: return R::navigation;
      default: return std::nullopt;
    }
  }
  if (auto* s = action.getIf<MappingAction::System>()) {
    switch (s->value) {
      case SystemAction::volumeUp:
      case SystemAction::volumeDown: return R::adjustment;
      case SystemAction::spaceLeft:
      case SystemAction::spaceRight:
      case SystemAction::previousTrack:
      case SystemAction::nextTrack: return R::navigation;
      default: return std::nullopt;
    }
  }
  if (auto* c = action.getIf<MappingAction::SystemControl>()) {
    if (c->value == SystemControlAction::keyboardBacklightUp || c->value == SystemControlAction::keyboardBacklightDown) {
      return R::adjustment;
    }
    return std::nullopt;
  }
  if (auto* z = action.getIf<MappingAction::Zoom>()) {
    switch (z->value) {
      case ZoomAction::screenZoomIn:
      case ZoomAction::screenZoomOut:
      case ZoomAction::shortcutZoomIn:
      case ZoomAction::shortcutZoomOut: return R::adjustment;
      default: return std::nullopt;
    }
  }
  if (auto* m = action.getIf<MappingAction::MissionControl>()) {
    if (m->value == MissionControlAction::moveLeftSpace || m->value == MissionControlAction::moveRightSpace) {
      return R::navigation;
    }
    return std::nullopt;
  }
  if (auto* m = action.getIf<MappingAction::MusicControl>()) {
    switch (m->value) {
      case MusicControlAction::volumeUp:
      case MusicControlAction::volumeDown: return R::adjustment;
      case MusicControlAction::next:
      case MusicControlAction::previous: return R::navigation;
      default: return std::nullopt;
    }
  }
  if (isPointerApplicationSelection(action)) return R::navigation;
  return std::nullopt;
}

bool isPointerApplicationSelection(const MappingAction& action) {
  auto* a = action.getIf<MappingAction::ApplicationSwitcher>();
  return a && (a->value == ApplicationSwitcherAction::previousApplication ||
               a->value == ApplicationSwitcherAction::nextApplication);
}

bool isContinuousWheelGesture(const MappingAction& action) {
  if (auto* c = action.getIf<MappingAction::SystemControl>()) {
    return c->value == SystemControlAction::rotateLeft || c->value == SystemControlAction::rotateRight;
  }
  if (auto* z = action.getIf<MappingAction::Zoom>()) {
    return z->value == ZoomAction::pinchZoomIn || z->value == ZoomAction::pinchZoomOut;
  }
  return false;
}

bool isContinuousPointerGesture(const MappingAction& action) {
  if (isContinuousWheelGesture(action)) return true;
  auto* s = action.getIf<MappingAction::ConfiguredScroll>();
  return s && s->value.direction == ScrollDirection::autoDirection;
}

bool PointerGestureSteps::consume(double travel, PointerGestureRepeatKind kind, double at) {
  if (travel == 0 || !std::isfinite(travel) || !std::isfinite(at)) return false;
  const double direction = travel > 0 ? 1 : -1;
  double start = pending;
  if (direction != sign) {
    sign = direction;
    start = 0;
  }
  const double step = distance(kind);
  pending = direction * std::min(std::abs(travel) + std::abs(start), 2 * step);
  if (std::abs(pending) < step) return false;
  if (at >= lastFire && at - lastFire < interval(kind)) return false;
  pending = std::fmod(pending, step);
  lastFire = at;
  return true;
}

double MouseGestureMotionPolicy::amount(const MappingAction& action, ButtonPressKind press, double dx, double dy) {
  double a;
  switch (press) {
    case ButtonPressKind::dragLeft: a = -dx; break;
    case ButtonPressKind::dragRight: a = dx; break;
    case ButtonPressKind::dragDown: a = dy; break;
    default: a = -dy; break;
  }
  if (auto* c = action.getIf<MappingAction::SystemControl>()) {
    if (c->value == SystemControlAction::rotateRight) return a * 0.25;
    if (c->value == SystemControlAction::rotateLeft) return a * -0.25;
  }
  if (auto* z = action.getIf<MappingAction::Zoom>()) {
    if (z->value == ZoomAction::pinchZoomIn) return a / 300;
    if (z->value == ZoomAction::pinchZoomOut) return a / -300;
  }
  return 0;
}

}  // namespace corvane
