#include "ui/windows/RadialSlotPresentation.h"

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "core/input/MouseQuickActions.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/ActionTitles.h"
#include "core/windows/WindowRadialGeometry.h"

namespace corvane::ui {

namespace radial_slot_presentation {

RadialSlotPresentation ofCommand(const WindowPanelCommand& command) {
  return RadialSlotPresentation{command, localizedString(command.titleKey()), command.symbolName()};
}

}  // namespace radial_slot_presentation

RadialSlotPresentation RadialSlotPresentation::forSlot(const RadialWheelSlot& slot, int64_t position) {
  const auto equivalent = slot.windowCommand();
  RadialSlotPresentation p;
  if (const WindowPanelCommand* own = slot.action.windowCommand()) {
    p = radial_slot_presentation::ofCommand(*own);
  } else if (const MouseMapping* mapping = slot.action.mouseMapping()) {
    p.title = mappingActionTitle(mapping->action);
    if (MouseQuickActions::canonicalItem(mapping->action) == MouseQuickActions::Item::calculator) {
      p.symbol = "plus.forwardslash.minus";
    } else if (equivalent) {
      p.symbol = equivalent->symbolName();
    } else {
      p.symbol = radialSlotActionSymbolName(mapping->action);
    }
  }
  if (std::string name = text::trimmed(slot.name); !name.empty()) p.title = std::move(name);
  p.command = equivalent ? *equivalent : WindowPanelCommand::radialAction(position);
  return p;
}

std::vector<RadialSlotPresentation> RadialSlotPresentation::forWheel(
    const std::optional<RadialWheelConfiguration>& configuration) {
  std::vector<RadialSlotPresentation> list;
  if (configuration && configuration->isValid()) {
    for (std::size_t i = 0; i < configuration->slots.size(); ++i) {
      list.push_back(forSlot(configuration->slots[i], static_cast<int64_t>(i)));
    }
    return list;
  }
  for (const auto& command : WindowRadialGeometry::commands()) list.push_back(radial_slot_presentation::ofCommand(command));
  return list;
}

std::vector<RadialSlotPresentation> RadialSlotPresentation::forSecondaryWheel(
    const std::optional<RadialWheelConfiguration>& configuration) {
  const auto slots = configuration && configuration->isValid() ? configuration->secondarySlots
                                                                : RadialWheelConfiguration::defaultSecondarySlots();
  std::vector<RadialSlotPresentation> list;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    list.push_back(forSlot(slots[i], secondaryWheelOffset + static_cast<int64_t>(i)));
  }
  return list;
}

RadialSlotPresentation RadialSlotPresentation::forGridSlot(const RadialWheelSlot& slot, int64_t index, bool secondary) {
  RadialSlotPresentation p = forSlot(slot, secondary ? index + secondaryGridOffset : index);
  if (!text::trimmed(slot.name).empty()) return p;
  const auto command = slot.windowCommand();
  if (command == WindowPanelCommand::arrange(WindowArrangement::quarters)) {
    p.title = localizedString("grid.action.quarters");
  } else if (command == WindowPanelCommand::layout(WindowLayout::maximize) || command == WindowPanelCommand::fill()) {
    p.title = localizedString("grid.action.maximize");
  }
  return p;
}

std::vector<RadialSlotPresentation> RadialSlotPresentation::forGrid(
    const std::optional<WindowGridConfiguration>& configuration, bool secondary) {
  const bool valid = configuration && configuration->isValid();
  const auto& slots = secondary ? (valid ? configuration->secondarySlots : WindowGridConfiguration::defaultSecondarySlots())
                                : (valid ? configuration->slots : WindowGridConfiguration::defaultSlots());
  std::vector<RadialSlotPresentation> list;
  for (std::size_t i = 0; i < slots.size(); ++i) list.push_back(forGridSlot(slots[i], static_cast<int64_t>(i), secondary));
  return list;
}

}  // namespace corvane::ui
