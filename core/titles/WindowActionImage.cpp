#include "core/titles/WindowActionImage.h"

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

}  // namespace corvane
