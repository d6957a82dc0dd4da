#pragma once
// What a panel shows for one radial or grid slot: the command it selects and commits, its
// title in the interface language, and the name of its symbol drawing. Mapping slots without
// an equivalent window command become `radialAction` with a position number that counts every
// slot of one configuration across its primary and secondary lists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/RadialWheelConfiguration.h"
#include "core/config/RadialWheelSlot.h"
#include "core/config/WindowGridConfiguration.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

struct RadialSlotPresentation {
  WindowPanelCommand command;
  std::string title;
  // A symbol name; for an application's own action it comes from a catalogue file, so drawing
  // code looks it up in the symbol catalogue and never treats it as a path.
  std::string symbol;

  bool operator==(const RadialSlotPresentation&) const = default;

  // Where the secondary lists' position numbers start.
  static constexpr int64_t kWheelSecondaryOffset = 18;
  static constexpr int64_t kGridSecondaryOffset = 15;

  static RadialSlotPresentation forSlot(const RadialWheelSlot& slot, int64_t positionNumber);
  // A window command's own title and symbol.
  static RadialSlotPresentation forCommand(const WindowPanelCommand& command);
  static std::vector<RadialSlotPresentation> forWheel(const std::optional<RadialWheelConfiguration>& configuration);
  static std::vector<RadialSlotPresentation> forSecondaryWheel(
      const std::optional<RadialWheelConfiguration>& configuration);
  static RadialSlotPresentation forGridSlot(const RadialWheelSlot& slot, size_t index, bool secondary);
  static std::vector<RadialSlotPresentation> forGrid(const std::optional<WindowGridConfiguration>& configuration,
                                                     bool secondary);
};

}  // namespace corvane
