#pragma once
// What one radial or grid slot shows: the command a panel selects and commits, its title in the
// interface language and its symbol. A slot holding a mapping without an equivalent window
// command stands for `radialAction(n)`, n numbering both lists of a configuration (wheel: 0–17
// then 18–23; grid: 0–14 then 15–23). Every call reads the interface language afresh.

#include <optional>
#include <string>
#include <vector>

#include "core/windows/RadialWheelConfiguration.h"
#include "core/windows/RadialWheelSlot.h"
#include "core/windows/WindowGridConfiguration.h"
#include "core/windows/WindowPanelCommand.h"

namespace corvane::ui {

struct RadialSlotPresentation {
  static constexpr int64_t secondaryWheelOffset = 18;
  static constexpr int64_t secondaryGridOffset = 15;

  WindowPanelCommand command;
  std::string title;
  std::string symbol;

  bool operator==(const RadialSlotPresentation&) const = default;

  static RadialSlotPresentation forSlot(const RadialWheelSlot& slot, int64_t position);
  // The primary slots of a valid configuration, else the default radial commands.
  static std::vector<RadialSlotPresentation> forWheel(const std::optional<RadialWheelConfiguration>& configuration);
  // The secondary slots of a valid configuration, else the default secondary slots.
  static std::vector<RadialSlotPresentation> forSecondaryWheel(
      const std::optional<RadialWheelConfiguration>& configuration);
  static RadialSlotPresentation forGridSlot(const RadialWheelSlot& slot, int64_t index, bool secondary);
  static std::vector<RadialSlotPresentation> forGrid(const std::optional<WindowGridConfiguration>& configuration,
                                                     bool secondary);
};

}  // namespace corvane::ui
