#include "app/trackpadpages/TrackpadMappingRow.h"

#include "app/trackpad/TrackpadFeedbackBadge.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"

namespace corvane {

TrackpadRowIconColor TrackpadMappingRow::iconColor(const MappingAction& action) {
  if (action.is<MappingAction::NoAction>()) return TrackpadRowIconColor::secondary;
  if (const auto* control = action.getIf<MappingAction::SystemControl>()) {
    switch (control->value) {
      case SystemControlAction::closeWindow:
      case SystemControlAction::quitApplication:
      case SystemControlAction::closeTab: return TrackpadRowIconColor::red;
      case SystemControlAction::minimizeWindow:
      case SystemControlAction::hideApplication:
      case SystemControlAction::minimizeApplication: return TrackpadRowIconColor::orange;
      default: break;
    }
  }
  return TrackpadRowIconColor::accent;
}

std::optional<WindowPanelCommand> TrackpadMappingRow::layoutCommand(const MappingAction& action) {
  if (const auto* tiling = action.getIf<MappingAction::WindowTiling>()) return WindowPanelCommand::layout(tiling->value);
  if (const auto* arrangement = action.getIf<MappingAction::WindowArrangementAction>()) {
    return WindowPanelCommand::arrange(arrangement->value);
  }
  return std::nullopt;
}

TrackpadMappingRowLook TrackpadMappingRow::look(const TrackpadMapping& rule, int index, bool isSelected,
                                                bool isHovered) {
  TrackpadMappingRowLook look;
  look.indexText = formatLocalized(localizedString("%lld"), {static_cast<int64_t>(index) + 1});
  look.gestureTitle = localizedString(titleKey(rule.trigger.gesture));
  look.regionTitle = localizedString(titleKey(rule.trigger.region));
  look.actionTitle = mappingActionTitle(rule.action);
  look.layoutCommand = layoutCommand(rule.action);
  look.symbolName = trackpadActionSymbolName(rule.action);
  look.iconColor = iconColor(rule.action);
  look.opacity = rule.isEnabled ? 1.0 : kDisabledOpacity;
  look.fill = isSelected ? TrackpadRowFill::selected : isHovered ? TrackpadRowFill::hovered : TrackpadRowFill::clear;
  look.revealsButtons = isSelected || isHovered;
  look.buttons = {{
      {TrackpadRowButton::editTrigger, "keyboard", "trackpad.editTrigger", "trackpad.row.editTrigger"},
      {TrackpadRowButton::editAction, "square.and.pencil", "mapping.editAction", "trackpad.row.editAction"},
      {TrackpadRowButton::toggleEnabled, rule.isEnabled ? "pause.circle" : "play.circle",
       rule.isEnabled ? "trackpad.disable" : "trackpad.enable", "trackpad.row.toggleEnabled"},
      {TrackpadRowButton::remove, "", "trackpad.deleteGesture", "trackpad.row.delete"},
  }};
  return look;
}

}  // namespace corvane
