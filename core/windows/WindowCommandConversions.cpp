#include "core/windows/WindowCommandConversions.h"

namespace corvane {

std::optional<WindowPanelCommand> windowPlacementCommand(const MappingAction& action) {
  using C = WindowPanelCommand;
  if (auto* tiling = action.getIf<MappingAction::WindowTiling>()) return C::layout(tiling->value);
  if (auto* arrangement = action.getIf<MappingAction::WindowArrangementAction>()) return C::arrange(arrangement->value);
  if (auto* control = action.getIf<MappingAction::SystemControl>()) {
    switch (control->value) {
      case SystemControlAction::maximizeWindow: return C::layout(WindowLayout::maximize);
      case SystemControlAction::nearMaximizeWindow: return C::nearMaximize();
      case SystemControlAction::leftHalfWindow: return C::layout(WindowLayout::leftHalf);
      case SystemControlAction::rightHalfWindow: return C::layout(WindowLayout::rightHalf);
      case SystemControlAction::centerWindow: return C::layout(WindowLayout::center);
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<SystemControlAction> radialSystemAction(const WindowPanelCommand& command) {
  switch (command.kind()) {
    case WindowPanelCommand::Kind::showDesktop: return SystemControlAction::showDesktop;
    case WindowPanelCommand::Kind::selectionScreenshot: return SystemControlAction::selectionScreenshot;
    default: return std::nullopt;
  }
}

}  // namespace corvane
