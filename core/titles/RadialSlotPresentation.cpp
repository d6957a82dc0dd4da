#include "core/titles/RadialSlotPresentation.h"

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "core/input/MouseQuickActions.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/ActionTitles.h"
#include "core/vocabulary/WindowRadialGeometry.h"

namespace corvane {

RadialSlotPresentation RadialSlotPresentation::forCommand(const WindowPanelCommand& command) {
  // No default text: a missing key shows the key itself.
  return {command, localizedString(command.titleKey()), command.symbolName()};
}

RadialSlotPresentation RadialSlotPresentation::forSlot(const RadialWheelSlot& slot, int64_t positionNumber) {
  RadialSlotPresentation result{WindowPanelCommand::radialAction(positionNumber), {}, {}};
  std::optional<WindowPanelCommand> windowCommand = slot.windowCommand();
  if (const WindowPanelCommand* command = slot.action.windowCommand()) {
    result.title = localizedString(command->titleKey());
    result.symbol = command->symbolName();
  } else if (const MouseMapping* mapping = slot.action.mouseMapping()) {
    result.title = mappingActionTitle(mapping->action);
    if (MouseQuickActions::canonicalItem(mapping->action) == MouseQuickActions::Item::calculator) {
      result.symbol = "plus.forwardslash.minus";
    } else if (windowCommand) {
      result.symbol = windowCommand->symbolName();
    } else {
      result.symbol = radialSlotMappingSymbolName(mapping->action);
    }
  }
  std::string name = text::trimmed(slot.name);
  if (!name.empty()) result.title = std::move(name);
  if (windowCommand) result.command = *windowCommand;
  return result;
}

std::vector<RadialSlotPresentation> RadialSlotPresentation::forWheel(
    const std::optional<RadialWheelConfiguration>& configuration) {
  std::vector<RadialSlotPresentation> result;
  if (configuration && configuration->isValid()) {
    for (size_t i = 0; i < configuration->slots.size(); ++i) {
      result.push_back(forSlot(configuration->slots[i], static_cast<int64_t>(i)));
    }
    return result;
  }
  for (const WindowPanelCommand& command : WindowRadialGeometry::commands()) result.push_back(forCommand(command));
  return result;
}

std::vector<RadialSlotPresentation> RadialSlotPresentation::forSecondaryWheel(
    const std::optional<RadialWheelConfiguration>& configuration) {
  const std::vector<RadialWheelSlot> slots = configuration && configuration->isValid()
                                                 ? configuration->secondarySlots
                                                 : RadialWheelConfiguration::defaultSecondarySlots();
  std::vector<RadialSlotPresentation> result;
  for (size_t i = 0; i < slots.size(); ++i) {
    result.push_back(forSlot(slots[i], kWheelSecondaryOffset + static_cast<int64_t>(i)));
  }
  return result;
}

RadialSlotPresentation RadialSlotPresentation::forGridSlot(const RadialWheelSlot& slot, size_t index,
                                                           bool secondary) {
  int64_t position = static_cast<int64_t>(index) + (secondary ? kGridSecondaryOffset : 0);
  RadialSlotPresentation result = forSlot(slot, position);
  if (text::isBlank(slot.name)) {
    std::optional<WindowPanelCommand> command = slot.windowCommand();
    if (command == WindowPanelCommand::arrange(WindowArrangement::quarters)) {
      result.title = localizedString("grid.action.quarters");
    } else if (command == WindowPanelCommand::layout(WindowLayout::maximize) || command == WindowPanelCommand::fill()) {
      result.title = localizedString("grid.action.maximize");
    }
  }
  return result;
}

std::vector<RadialSlotPresentation> RadialSlotPresentation::forGrid(
    const std::optional<WindowGridConfiguration>& configuration, bool secondary) {
  bool valid = configuration && configuration->isValid();
  const std::vector<RadialWheelSlot>& slots =
      secondary ? (valid ? configuration->secondarySlots : WindowGridConfiguration::defaultSecondarySlots())
                : (valid ? configuration->slots : WindowGridConfiguration::defaultSlots());
  std::vector<RadialSlotPresentation> result;
  for (size_t i = 0; i < slots.size(); ++i) result.push_back(forGridSlot(slots[i], i, secondary));
  return result;
}

}  // namespace corvane
