#include "core/titles/WindowActionImage.h"

#include <algorithm>

namespace corvane {

std::optional<WindowActionImage> windowActionImage(const MappingAction& action, TrackpadRegion region) {
  using S = SystemControlAction;
  using G = WindowButtonGlyph;
  const auto* control = action.getIf<MappingAction::SystemControl>();
  if (const auto* tiling = action.getIf<MappingAction::WindowTiling>(); tiling && tiling->value == WindowLayout::center) {
    return WindowActionImage{};
  }
  if (control && control->value == S::centerWindow) return WindowActionImage{};
  if (control && control->value == S::closeTab) return WindowActionImage{G::closeTab};
  if (control && control->value == S::quitApplication) return WindowActionImage{G::quit};
  if (region == TrackpadRegion::dock) {
    if (action.is<MappingAction::OpenApplication>()) return WindowActionImage{G::open};
    if (control) {
      switch (control->value) {
        case S::restoreApplication:
        case S::newApplicationWindow: return WindowActionImage{G::open};
        case S::previousApplicationWindow: return WindowActionImage{G::previousWindow};
        case S::nextApplicationWindow: return WindowActionImage{G::nextWindow};
        default: break;
      }
    }
  }
  if (control) {
    switch (control->value) {
      case S::closeWindow: return WindowActionImage{G::close};
      case S::minimizeWindow:
      case S::minimizeApplication: return WindowActionImage{G::minimize};
      case S::fullscreenWindow: return WindowActionImage{G::fullScreen};
      default: break;
    }
  }
  return std::nullopt;
}

std::optional<NavigationGlyphKey> navigationGlyphKey(const MappingAction& action) {
  using A = MappingAction;
  using S = NavigationGlyphSubject;
  using D = NavigationGlyphDirection;
  if (const auto* system = action.getIf<A::System>()) {
    if (system->value == SystemAction::spaceLeft) return NavigationGlyphKey{S::desktop, D::left};
    if (system->value == SystemAction::spaceRight) return NavigationGlyphKey{S::desktop, D::right};
  } else if (const auto* mission = action.getIf<A::MissionControl>()) {
    if (mission->value == MissionControlAction::moveLeftSpace) return NavigationGlyphKey{S::desktop, D::left};
    if (mission->value == MissionControlAction::moveRightSpace) return NavigationGlyphKey{S::desktop, D::right};
  } else if (const auto* control = action.getIf<A::SystemControl>()) {
    if (control->value == SystemControlAction::moveWindowLeftSpace) return NavigationGlyphKey{S::window, D::left};
    if (control->value == SystemControlAction::moveWindowRightSpace) return NavigationGlyphKey{S::window, D::right};
  } else if (const auto* switcher = action.getIf<A::ApplicationSwitcher>()) {
    if (switcher->value == ApplicationSwitcherAction::previousApplication)
      return NavigationGlyphKey{S::application, D::left};
    if (switcher->value == ApplicationSwitcherAction::nextApplication)
      return NavigationGlyphKey{S::application, D::right};
  }
  return std::nullopt;
}

std::string_view navigationBaseSymbol(NavigationGlyphSubject subject) {
  switch (subject) {
    case NavigationGlyphSubject::window: return "macwindow";
    case NavigationGlyphSubject::desktop: return "dock.rectangle";
    case NavigationGlyphSubject::application: return "command.circle";
  }
  return "macwindow";
}

std::string_view navigationArrowSymbol(NavigationGlyphDirection direction) {
  return direction == NavigationGlyphDirection::left ? "arrow.left" : "arrow.right";
}

Rect navigationArrowBox(NavigationGlyphSubject subject) {
  switch (subject) {
    case NavigationGlyphSubject::window: return {9, 0.5, 11, 6};
    case NavigationGlyphSubject::application: return {11, 0, 9, 5.5};
    case NavigationGlyphSubject::desktop: return {5.5, 8, 9, 6};
  }
  return {9, 0.5, 11, 6};
}

std::optional<double> navigationGlyphSide(double width, double height) {
  double side = std::min(width, height);
  if (!(side > 0)) return std::nullopt;
  return side;
}

namespace window_action_image_detail {

constexpr std::string_view kNavigationGlyphPrefix = "navigation-glyph.";

std::string_view subjectName(NavigationGlyphSubject subject) {
  switch (subject) {
    case NavigationGlyphSubject::window: return "window";
    case NavigationGlyphSubject::desktop: return "desktop";
    case NavigationGlyphSubject::application: return "application";
  }
  return "window";
}

std::string_view directionName(NavigationGlyphDirection direction) {
  return direction == NavigationGlyphDirection::left ? "left" : "right";
}

}  // namespace window_action_image_detail

std::string navigationGlyphName(NavigationGlyphKey key) {
  namespace d = window_action_image_detail;
  return std::string(d::kNavigationGlyphPrefix) + std::string(d::subjectName(key.subject)) + "." +
         std::string(d::directionName(key.direction));
}

std::optional<NavigationGlyphKey> navigationGlyphKeyNamed(std::string_view name) {
  using S = NavigationGlyphSubject;
  using D = NavigationGlyphDirection;
  if (!name.starts_with(window_action_image_detail::kNavigationGlyphPrefix)) return std::nullopt;
  for (S subject : {S::window, S::desktop, S::application}) {
    for (D direction : {D::left, D::right}) {
      const NavigationGlyphKey key{subject, direction};
      if (navigationGlyphName(key) == name) return key;
    }
  }
  return std::nullopt;
}

}  // namespace corvane
