#include "core/config/TrackpadMapping.h"

#include <utility>

namespace corvane {

namespace {

bool regionsOverlap(TrackpadRegion a, TrackpadRegion b) {
  if (a == b) return true;
  auto coveredByAnywhere = [](TrackpadRegion r) { return r == TrackpadRegion::titlebar || r == TrackpadRegion::tab; };
  return (a == TrackpadRegion::anywhere && coveredByAnywhere(b)) ||
         (b == TrackpadRegion::anywhere && coveredByAnywhere(a));
}

}  // namespace

bool TrackpadTrigger::isSafe() const {
  if (modifiers.rawValue > 31) return false;
  return !(region == TrackpadRegion::anywhere && modifiers.isEmpty());
}

bool TrackpadTrigger::conflicts(const TrackpadTrigger& other) const {
  if (gesture != other.gesture || modifiers != other.modifiers) return false;
  return regionsOverlap(region, other.region);
}

TrackpadTrigger TrackpadTrigger::fromJson(const JsonIn& in) {
  return TrackpadTrigger{in.required<TrackpadGesture>("gesture"), in.required<TrackpadRegion>("region"),
                         in.required<ModifierSet>("modifiers")};
}

Json TrackpadTrigger::toJson() const {
  return Json{{"gesture", corvane::toJson(gesture)},
              {"region", corvane::toJson(region)},
              {"modifiers", modifiers.toJson()}};
}

bool TrackpadMapping::isSafe() const { return trigger.isSafe() && supports(action); }

bool TrackpadMapping::conflicts(const TrackpadMapping& other) const {
  if (trigger == other.trigger) return true;
  return isEnabled && other.isEnabled && trigger.conflicts(other.trigger);
}

bool TrackpadMapping::supports(const MappingAction& action) {
  using A = MappingAction;
  if (const auto* r = action.getIf<A::RepeatedActionSequence>()) {
    return r->value.executionMode != ActionSequenceExecutionMode::whileHeld;
  }
  if (action.is<A::DeviceControl>()) return false;
  if (const auto* c = action.getIf<A::MouseClick>()) return c->value.method != MouseClickMethod::hold;
  if (const auto* s = action.getIf<A::Scroll>()) return s->value != ScrollDirection::autoDirection;
  if (const auto* s = action.getIf<A::ConfiguredScroll>()) return s->value.direction != ScrollDirection::autoDirection;
  if (const auto* loop = action.getIf<A::ActionLoop>()) {
    for (const MappingAction& inner : loop->value.actions()) {
      if (!supports(inner)) return false;
    }
    return true;
  }
  if (action.is<A::CanvasPan>() || action.is<A::WindowManagement>() || action.is<A::WindowDrag>() ||
      action.is<A::WindowResize>()) {
    return false;
  }
  return true;
}

MouseMapping TrackpadMapping::output() const {
  MouseMapping m;
  m.id = id;
  m.trigger = MouseTrigger(2, ModifierSet());
  m.action = action;
  m.isEnabled = isEnabled;
  m.screenZoomRestorePolicy = screenZoomRestorePolicy;
  m.displayBrightnessTarget = displayBrightnessTarget;
  m.windowTransitionDuration = windowTransitionDuration;
  return m;
}

void TrackpadMapping::setOutput(const MouseMapping& mapping) {
  action = mapping.action;
  screenZoomRestorePolicy = mapping.screenZoomRestorePolicy;
  displayBrightnessTarget = mapping.displayBrightnessTarget;
  windowTransitionDuration = mapping.windowTransitionDuration;
}

std::vector<TrackpadMapping> TrackpadMapping::windowPresets(ModifierSet globalModifier) {
  using G = TrackpadGesture;
  using S = SystemControlAction;
  const auto tile = [](WindowLayout l) { return MappingAction::windowTiling(l); };
  const auto control = [](S a) { return MappingAction::systemControl(a); };
  const std::vector<std::pair<G, MappingAction>> titlebar{
      {G::swipeLeft, tile(WindowLayout::leftHalf)},
      {G::swipeRight, tile(WindowLayout::rightHalf)},
      {G::swipeUp, control(S::maximizeWindow)},
      {G::swipeDown, control(S::minimizeWindow)},
      {G::continueSwipeUp, tile(WindowLayout::topHalf)},
      {G::continueSwipeDown, tile(WindowLayout::bottomHalf)},
      {G::swipeUpLeft, tile(WindowLayout::topLeftQuarter)},
      {G::swipeUpRight, tile(WindowLayout::topRightQuarter)},
      {G::swipeDownLeft, tile(WindowLayout::bottomLeftQuarter)},
      {G::swipeDownRight, tile(WindowLayout::bottomRightQuarter)},
      {G::doubleTap, tile(WindowLayout::center)},
      {G::pinchIn, control(S::closeWindow)},
      {G::continuePinchIn, control(S::quitApplication)},
      {G::pinchOut, control(S::fullscreenWindow)},
      {G::holdSwipeLeft, control(S::moveWindowLeftSpace)},
      {G::holdSwipeRight, control(S::moveWindowRightSpace)},
  };
  const std::vector<std::pair<G, MappingAction>> dock{
      {G::hold, control(S::activateApplication)},
      {G::doubleTap, control(S::hideApplication)},
      {G::swipeUp, control(S::restoreApplication)},
      {G::swipeDown, control(S::minimizeApplication)},
      {G::pinchIn, control(S::quitApplication)},
      {G::continuePinchIn, control(S::minimizeApplication)},
      {G::pinchOut, control(S::newApplicationWindow)},
      {G::swipeLeft, control(S::previousApplicationWindow)},
      {G::swipeRight, control(S::nextApplicationWindow)},
  };
  std::vector<TrackpadMapping> out;
  const auto add = [&out](G g, TrackpadRegion r, ModifierSet m, const MappingAction& a) {
    out.emplace_back(Uuid::random(), TrackpadTrigger{g, r, m}, a, true);
  };
  for (const auto& [g, a] : titlebar) add(g, TrackpadRegion::titlebar, ModifierSet(), a);
  if (!globalModifier.isEmpty()) {
    for (const auto& [g, a] : titlebar) add(g, TrackpadRegion::anywhere, globalModifier, a);
  }
  add(G::pinchIn, TrackpadRegion::tab, ModifierSet(), control(S::closeTab));
  for (const auto& [g, a] : dock) add(g, TrackpadRegion::dock, ModifierSet(), a);
  return out;
}

TrackpadMapping TrackpadMapping::fromJson(const JsonIn& in) {
  TrackpadMapping m;
  m.id = in.required<Uuid>("id");
  m.trigger = in.required<TrackpadTrigger>("trigger");
  m.action = in.required<MappingAction>("action");
  m.screenZoomRestorePolicy = in.optional<ScreenZoomRestorePolicy>("screenZoomRestorePolicy");
  m.displayBrightnessTarget = in.optional<DisplayBrightnessTarget>("displayBrightnessTarget");
  m.windowTransitionDuration = in.optional<double>("windowTransitionDuration");
  m.isEnabled = in.required<bool>("isEnabled");
  return m;
}

Json TrackpadMapping::toJson() const {
  Json o = Json::object();
  o["id"] = corvane::toJson(id);
  o["trigger"] = trigger.toJson();
  o["action"] = action.toJson();
  putOptional(o, "screenZoomRestorePolicy", screenZoomRestorePolicy);
  putOptional(o, "displayBrightnessTarget", displayBrightnessTarget);
  putOptional(o, "windowTransitionDuration", windowTransitionDuration);
  o["isEnabled"] = isEnabled;
  return o;
}

bool TrackpadNativeEventPolicy::reserves(uint32_t rawType, bool continuousScroll,
                                         const std::set<TrackpadGesture>& gestures, int64_t gestureSubtype) {
  const auto holdsAny = [&gestures](auto predicate) {
    for (TrackpadGesture g : gestures) {
      if (predicate(g)) return true;
    }
    return false;
  };
  const auto holdsPinch = [&] { return holdsAny([](TrackpadGesture g) { return isPinch(g); }); };
  if (continuousScroll) return holdsAny([](TrackpadGesture g) { return isSwipe(g); });
  constexpr uint32_t kSystemGesture = 29;
  constexpr uint32_t kMagnify = 28;
  constexpr int64_t kZoomToggle = 22;
  constexpr int64_t kNavigationSwipe = 16;
  constexpr int64_t kZoom = 8;
  if (rawType == kSystemGesture) {
    if (gestureSubtype == kZoomToggle) return gestures.contains(TrackpadGesture::doubleTap);
    if (gestureSubtype == kNavigationSwipe) {
      return gestures.contains(TrackpadGesture::swipeLeft) || gestures.contains(TrackpadGesture::swipeRight);
    }
    if (gestureSubtype == kZoom) return holdsPinch();
    return false;
  }
  if (rawType == kMagnify) return gestureSubtype == kZoom && holdsPinch();
  return false;
}

bool isTrackpadContextAction(SystemControlAction action) {
  const int v = static_cast<int>(action);
  return v >= static_cast<int>(SystemControlAction::activateApplication) &&
         v <= static_cast<int>(SystemControlAction::moveWindowRightSpace);
}

std::string_view contextSymbol(SystemControlAction action) {
  using S = SystemControlAction;
  switch (action) {
    case S::activateApplication: return "app.badge";
    case S::hideApplication:
    case S::minimizeApplication: return "minus.circle";
    case S::restoreApplication: return "arrow.up.forward.app";
    case S::quitApplication: return "xmark.circle.fill";
    case S::newApplicationWindow: return "macwindow.badge.plus";
    case S::previousApplicationWindow: return "arrow.left";
    case S::nextApplicationWindow: return "arrow.right";
    case S::closeTab: return "xmark.circle";
    case S::moveWindowLeftSpace: return "rectangle.lefthalf.inset.filled.arrow.left";
    case S::moveWindowRightSpace: return "rectangle.righthalf.inset.filled.arrow.right";
    default: return "rectangle";
  }
}

}  // namespace corvane
