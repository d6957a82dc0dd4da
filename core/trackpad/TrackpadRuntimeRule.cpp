#include "core/trackpad/TrackpadRuntimeRule.h"

#include <algorithm>
#include <functional>

#include "core/trackpad/TrackpadConfiguration.h"

namespace corvane {

namespace {

using G = TrackpadGesture;
using R = TrackpadRegion;

bool isActiveRuntimeMapping(const TrackpadMapping& m) { return m.isEnabled && m.isSafe(); }

void combine(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

bool TrackpadRuntimeAction::isActivateApplication() const {
  const auto* m = getIf<Mapping>();
  return m && m->value.action == MappingAction::systemControl(SystemControlAction::activateApplication);
}

bool TrackpadRuntimeAction::isNoAction() const {
  const auto* m = getIf<Mapping>();
  return m && m->value.action == MappingAction::noAction();
}

std::optional<WindowPanelCommand> TrackpadRuntimeAction::liveWindowCommand() const {
  using S = SystemControlAction;
  if (const auto* t = getIf<ArrangeThree>()) return WindowPanelCommand::arrangeThree(t->value);
  const auto* m = getIf<Mapping>();
  if (!m) return std::nullopt;
  const MappingAction& action = m->value.action;
  if (const auto* tiling = action.getIf<MappingAction::WindowTiling>()) {
    if (tiling->value == WindowLayout::maximize) return WindowPanelCommand::fill();
    return WindowPanelCommand::layout(tiling->value);
  }
  if (const auto* arrangement = action.getIf<MappingAction::WindowArrangementAction>()) {
    return WindowPanelCommand::arrange(arrangement->value);
  }
  if (const auto* control = action.getIf<MappingAction::SystemControl>()) {
    switch (control->value) {
      case S::maximizeWindow: return WindowPanelCommand::fill();
      case S::nearMaximizeWindow: return WindowPanelCommand::nearMaximize();
      case S::leftHalfWindow: return WindowPanelCommand::layout(WindowLayout::leftHalf);
      case S::rightHalfWindow: return WindowPanelCommand::layout(WindowLayout::rightHalf);
      case S::centerWindow: return WindowPanelCommand::layout(WindowLayout::center);
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

bool TrackpadRuntimeAction::supportsLiveLayout() const {
  return getIf<Snap>() != nullptr || liveWindowCommand().has_value();
}

std::optional<TrackpadRuntimeRule> TrackpadRuntimeRule::matching(TrackpadGesture gesture,
                                                                 const std::vector<TrackpadRuntimeRule>& rules) {
  const auto first = [&rules](G g) -> std::optional<TrackpadRuntimeRule> {
    for (const auto& r : rules) {
      if (r.trigger.gesture == g) return r;
    }
    return std::nullopt;
  };
  if (auto exact = first(gesture)) return exact;
  switch (gesture) {
    case G::continueSwipeUp: return first(G::swipeUp);
    case G::continueSwipeDown: return first(G::swipeDown);
    case G::continuePinchIn: return first(G::pinchIn);
    default: return std::nullopt;
  }
}

std::optional<TrackpadRuntimeRule> TrackpadRuntimeRule::availableForWindow(bool isFullScreen,
                                                                           bool fullscreenExitOnly) const {
  const bool pinch = isPinch(trigger.gesture);
  if (fullscreenExitOnly && !pinch) return std::nullopt;
  if (!isFullScreen) return *this;
  if (trigger.region == R::tab || trigger.region == R::dock || pinch) return *this;
  const bool arranges = action.getIf<TrackpadRuntimeAction::Snap>() ||
                        action.getIf<TrackpadRuntimeAction::MoveDisplay>() || action.liveWindowCommand();
  if (arranges) return std::nullopt;
  return *this;
}

std::vector<TrackpadRuntimeRule> resolvedTrackpadRuntimeRules(const CorvaneConfiguration& configuration,
                                                              const std::optional<std::string>& applicationBundleID,
                                                              TrackpadRegion region, ModifierSet modifiers,
                                                              bool includeExplicit) {
  if (applicationBundleID && isTrackpadIgnored(configuration, applicationBundleID)) return {};
  const std::vector<TrackpadMapping> active = resolvedTrackpadMappings(configuration, applicationBundleID);
  const auto triggerFor = [&](G g) { return TrackpadTrigger{g, region, modifiers}; };

  // Explicit rules: at most one per gesture; an active mapping beats an inactive one, and one of
  // the requested region beats an anywhere mapping. An inactive mapping still claims its
  // gesture as a no-action rule, keeping it away from the extension rules.
  std::vector<TrackpadRuntimeRule> rules;
  if (includeExplicit) {
    if (const Profile* global = globalTrackpadProfile(configuration)) {
      std::vector<const TrackpadMapping*> candidates;
      for (const auto& m : global->trackpadMappings) {
        if (m.trigger.region == region && m.trigger.modifiers == modifiers) candidates.push_back(&m);
      }
      if (region == R::titlebar) {
        for (const auto& m : global->trackpadMappings) {
          if (m.trigger.region == R::anywhere && m.trigger.modifiers == modifiers) candidates.push_back(&m);
        }
      }
      std::stable_partition(candidates.begin(), candidates.end(), [](const auto* m) { return isActiveRuntimeMapping(*m); });
      for (const TrackpadMapping* m : candidates) {
        const bool taken = std::any_of(rules.begin(), rules.end(),
                                       [m](const auto& r) { return r.trigger.gesture == m->trigger.gesture; });
        if (taken) continue;
        TrackpadMapping copy = *m;
        if (!isActiveRuntimeMapping(*m)) copy.action = MappingAction::noAction();
        rules.push_back({triggerFor(m->trigger.gesture), TrackpadRuntimeAction::mapping(std::move(copy))});
      }
    }
  }

  const TrackpadGestureOptions options = resolvedTrackpadOptions(configuration, applicationBundleID);
  if (!options.isValid()) return rules;
  if (region == R::tab || region == R::dock) return rules;

  ModifierSet effective = modifiers;
  bool windowWideCapture = false;
  if (isHeld(options.windowWide, modifiers)) {
    windowWideCapture = true;
    effective = modifiers.subtracting(corvane::modifiers(options.windowWide));
  } else if (region == R::anywhere) {
    return rules;
  }

  const auto hasExplicit = [&rules](const TrackpadTrigger& t) {
    return std::any_of(rules.begin(), rules.end(), [&t](const auto& r) { return r.trigger == t; });
  };

  if (isHeld(options.moveBetweenSpaces, effective)) {
    if (effective != corvane::modifiers(options.moveBetweenSpaces)) return rules;
    std::vector<TrackpadRuntimeRule> spaces;
    for (const auto& [gesture, action] : {std::pair{G::swipeLeft, SystemControlAction::moveWindowLeftSpace},
                                          std::pair{G::swipeRight, SystemControlAction::moveWindowRightSpace}}) {
      const TrackpadTrigger t = triggerFor(gesture);
      if (hasExplicit(t)) continue;
      spaces.push_back({t, TrackpadRuntimeAction::mapping(
                               TrackpadMapping(Uuid::random(), t, MappingAction::systemControl(action), true))});
    }
    rules.insert(rules.end(), spaces.begin(), spaces.end());
    return rules;
  }

  const bool displays = isHeld(options.moveBetweenDisplays, effective);
  const bool layouts = isHeld(options.advancedLayouts, effective);
  if (displays && layouts) return rules;
  if (displays && effective != corvane::modifiers(options.moveBetweenDisplays)) return rules;
  if (layouts && effective != corvane::modifiers(options.advancedLayouts)) return rules;

  std::vector<TrackpadRuntimeRule> extension;
  if (displays) {
    using D = TrackpadDirection;
    for (const auto& [gesture, direction] :
         {std::pair{G::swipeLeft, D::left}, std::pair{G::swipeRight, D::right}, std::pair{G::swipeUp, D::up},
          std::pair{G::swipeDown, D::down}, std::pair{G::continueSwipeUp, D::up},
          std::pair{G::continueSwipeDown, D::down}}) {
      extension.push_back({triggerFor(gesture), TrackpadRuntimeAction::moveDisplay(direction)});
    }
  } else if (layouts) {
    for (G gesture : allCases<G>()) {
      if (auto layout = TrackpadSnapLayout::seed(gesture)) {
        extension.push_back({triggerFor(gesture), TrackpadRuntimeAction::snap(*layout)});
      }
    }
  } else if (windowWideCapture) {
    // The title-bar gestures of the window work anywhere on it while the modifier is held.
    for (const auto& m : active) {
      if (m.trigger.region == R::titlebar && m.trigger.modifiers == effective) {
        extension.push_back({triggerFor(m.trigger.gesture), TrackpadRuntimeAction::mapping(m)});
      }
    }
  }
  for (const auto& rule : extension) {
    if (!hasExplicit(rule.trigger)) rules.push_back(rule);
  }
  return rules;
}

bool permitsWindowWideTrackpadCapture(const CorvaneConfiguration& configuration, ModifierSet modifiers) {
  if (modifiers.isEmpty()) return false;
  const Profile* global = globalTrackpadProfile(configuration);
  if (!global || !global->isEnabled) return false;
  const TrackpadGestureOptions options = resolvedTrackpadOptions(configuration, std::nullopt);
  if (options.isValid() && isHeld(options.windowWide, modifiers)) return true;
  for (const auto& m : resolvedTrackpadMappings(configuration, std::nullopt)) {
    if (m.trigger.region == R::anywhere && m.trigger.modifiers == modifiers &&
        m.action != MappingAction::noAction()) {
      return true;
    }
  }
  return false;
}

}  // namespace corvane

size_t std::hash<corvane::TrackpadRuntimeAction>::operator()(const corvane::TrackpadRuntimeAction& a) const noexcept {
  using namespace corvane;
  size_t seed = a.value.index();
  std::visit(
      [&seed](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        std::hash<std::string_view> text;
        if constexpr (std::is_same_v<C, TrackpadRuntimeAction::Mapping>) {
          const TrackpadMapping& m = c.value;
          combine(seed, text(m.id.uuidString()));
          combine(seed, std::hash<TrackpadTrigger>{}(m.trigger));
          try {
            combine(seed, std::hash<std::string>{}(m.action.toJson().dump()));
          } catch (const std::exception&) {
            // An action that cannot be encoded still hashes by the other fields.
          }
          combine(seed, m.screenZoomRestorePolicy ? static_cast<size_t>(*m.screenZoomRestorePolicy) + 1 : 0);
          combine(seed, m.displayBrightnessTarget ? static_cast<size_t>(*m.displayBrightnessTarget) + 1 : 0);
          combine(seed, m.windowTransitionDuration ? std::hash<double>{}(*m.windowTransitionDuration) : 0);
          combine(seed, m.isEnabled ? 1 : 0);
        } else if constexpr (std::is_same_v<C, TrackpadRuntimeAction::MoveDisplay> ||
                             std::is_same_v<C, TrackpadRuntimeAction::ArrangeThree>) {
          combine(seed, text(rawValue(c.value)));
        } else {
          combine(seed, static_cast<size_t>(c.value.axis));
          combine(seed, static_cast<size_t>(c.value.span));
          combine(seed, static_cast<size_t>(c.value.band));
          combine(seed, c.value.isNearMaximize ? 1 : 0);
        }
      },
      a.value);
  return seed;
}

size_t std::hash<corvane::TrackpadRuntimeRule>::operator()(const corvane::TrackpadRuntimeRule& r) const noexcept {
  using namespace corvane;
  size_t seed = std::hash<std::string_view>{}(rawValue(r.trigger.gesture));
  combine(seed, std::hash<std::string_view>{}(rawValue(r.trigger.region)));
  combine(seed, r.trigger.modifiers.rawValue);
  combine(seed, std::hash<TrackpadRuntimeAction>{}(r.action));
  return seed;
}
