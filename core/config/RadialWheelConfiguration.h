#pragma once
// The user's slots of the radial panel: 18 for the full wheel on the current display (sector
// order) and 6 for the compact wheels on the other displays. One combined index addresses any
// slot: 0-17 the primary slots, 18-23 the secondary ones. An unusable configuration falls back
// to the built-in wheel for its command lists.
//
// Stored as {"slots": [...], "secondarySlots": [...]}; a missing or null "secondarySlots"
// reads as the built-in secondary list. Reading checks neither sizes nor slot rules.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/config/RadialWheelSlot.h"
#include "core/foundation/Json.h"

namespace corvane {

struct RadialWheelConfiguration {
  static constexpr size_t slotCount = 18;
  static constexpr size_t secondarySlotCount = 6;

  std::vector<RadialWheelSlot> slots;
  std::vector<RadialWheelSlot> secondarySlots;

  // 18 and 6 slots, every one of them satisfying the slot rule.
  bool isValid() const;
  // One command per slot; a mapping slot without a window command becomes radialAction(i).
  std::vector<WindowPanelCommand> commands() const;
  // As `commands`, with radialAction(18 + i).
  std::vector<WindowPanelCommand> secondaryCommands() const;
  // The mapping of the slot at a combined index, judged by that slot alone.
  std::optional<MouseMapping> mapping(int64_t index) const;

  // One window slot with an empty name per compact-wheel command.
  static std::vector<RadialWheelSlot> defaultSecondarySlots();

  static RadialWheelConfiguration fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const RadialWheelConfiguration&) const = default;
};

size_t hashValue(const RadialWheelConfiguration& configuration);

// The command of each slot, falling back to radialAction(base + position) for mapping slots
// whose action is no window command. Shared by both panels' configurations.
std::vector<WindowPanelCommand> slotCommands(const std::vector<RadialWheelSlot>& slots, int64_t base);

}  // namespace corvane
