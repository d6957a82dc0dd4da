#pragma once
// One row of the trackpad mapping table: its texts (position, gesture, modifiers, region,
// action), which picture stands for the action and in which colour, the row's fill and
// opacity, and its four buttons with their symbols and titles. The row only reports clicks;
// the page owns every effect.

#include <array>
#include <optional>
#include <string>

#include "core/config/TrackpadMapping.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

enum class TrackpadRowIconColor { secondary, red, orange, accent };
enum class TrackpadRowFill { clear, selected, hovered };
enum class TrackpadRowButton { editTrigger, editAction, toggleEnabled, remove };

struct TrackpadRowButtonLook {
  TrackpadRowButton button;
  std::string symbol;  // empty for the delete button, which draws its own
  std::string titleKey;
  std::string accessibilityIdentifier;
};

struct TrackpadMappingRowLook {
  std::string indexText;
  std::string gestureTitle;
  std::string regionTitle;
  std::string actionTitle;
  // The picture of the action, tried in this order: the navigation glyph of the action, the
  // layout glyph of `layoutCommand`, the symbol.
  std::optional<WindowPanelCommand> layoutCommand;
  std::string symbolName;
  TrackpadRowIconColor iconColor = TrackpadRowIconColor::accent;
  double opacity = 1;
  TrackpadRowFill fill = TrackpadRowFill::clear;
  bool revealsButtons = false;
  std::array<TrackpadRowButtonLook, 4> buttons;
};

struct TrackpadMappingRow {
  static constexpr double kHeight = 32;
  static constexpr double kRegionWidth = 94;
  static constexpr double kButtonsWidth = 86;
  static constexpr double kDisabledOpacity = 0.45;
  static constexpr double kRevealSeconds = 0.12;

  static TrackpadMappingRowLook look(const TrackpadMapping& rule, int index, bool isSelected, bool isHovered);
  static TrackpadRowIconColor iconColor(const MappingAction& action);
  // The window panel command whose glyph stands for a tiling or arrangement action.
  static std::optional<WindowPanelCommand> layoutCommand(const MappingAction& action);
};

}  // namespace corvane
