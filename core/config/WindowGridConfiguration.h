#pragma once
// The user's cells of the grid panel: 15 for the current display's card (row by row, as the
// built-in grid) and 9 for the 3 × 3 cards of the other displays. Combined index: 0-14 the
// primary cells, 15-23 the secondary ones. The centre cells (primary 7, cancel; secondary 4,
// move to display) are fixed. An unusable configuration falls back to the built-in grid.
//
// Stored as {"slots": [...], "secondarySlots": [...]}; a missing or null "secondarySlots"
// reads as the built-in secondary list. Reading checks neither sizes nor slot rules.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/config/RadialWheelSlot.h"
#include "core/foundation/Json.h"

namespace corvane {

struct WindowGridConfiguration {
  static constexpr size_t slotCount = 15;
  static constexpr size_t secondarySlotCount = 9;
  static constexpr size_t fixedSlotIndex = 7;
  static constexpr size_t fixedSecondarySlotIndex = 4;

  std::vector<RadialWheelSlot> slots;
  std::vector<RadialWheelSlot> secondarySlots;

  // 15 and 9 slots, the fixed centre cells exactly as built in, every other slot valid.
  bool isValid() const;
  std::vector<WindowPanelCommand> commands() const;
  std::vector<WindowPanelCommand> secondaryCommands() const;
  // The mapping at a combined index; absent for an unusable configuration or a window slot.
  std::optional<MouseMapping> mapping(int64_t index) const;

  static const std::vector<RadialWheelSlot>& defaultSlots();
  static const std::vector<RadialWheelSlot>& defaultSecondarySlots();
  // Whether the editor may change a slot: every position but the fixed centre.
  static bool isEditable(int64_t index, bool secondary);

  static WindowGridConfiguration fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const WindowGridConfiguration&) const = default;
};

size_t hashValue(const WindowGridConfiguration& configuration);

}  // namespace corvane
