#pragma once
// The grid window panel across every display: one card per display, arranged as the displays
// are, the current display's card holding the full 15-cell grid and every other card a 3 × 3
// grid of secondary commands that name that display.
//
// Layout space: points, origin at the panel's top-left corner, y growing downward. Display
// frames are global screen rectangles with y growing upward. Stored rectangles are the
// unscaled arrangement with each of x, y, width and height multiplied by `scale`.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

// One display as the panels see it.
struct WindowPanelDisplay {
  uint32_t id = 0;
  Rect frame;         // the only rectangle the arrangement uses
  Rect visibleFrame;  // must be usable, otherwise unused here
  std::string name;   // the card's title

  bool operator==(const WindowPanelDisplay&) const = default;
};

// What choosing a panel cell means: a command, and the display it applies to when it carries one.
struct WindowPanelSelection {
  std::optional<uint32_t> displayID;
  WindowPanelCommand command;

  bool operator==(const WindowPanelSelection&) const = default;
};

size_t hashValue(const WindowPanelSelection& selection);

class WindowDisplayPanelLayout {
 public:
  static constexpr double titleHeight = 20;
  // titleHeight + spacing + padding of the grid: from a card's top to its first row of cells.
  static constexpr double contentTop = 35.38823529411765;
  static constexpr double gap = 12;

  struct Card {
    uint32_t displayID = 0;
    std::string name;
    bool isCurrent = false;
    Rect rect;
    bool operator==(const Card&) const = default;
  };
  struct Cell {
    WindowPanelSelection selection;
    Rect rect;
    int slotIndex = 0;  // 0...14 on the current display, 0...8 on the others
    bool isCurrent = false;
    bool operator==(const Cell&) const = default;
  };

  // Absent unless there are 15 current and 9 secondary commands, at least two displays with
  // distinct ids and usable frames, a current id that one of them has, a usable `fitting`,
  // and no two displays in the same column and row.
  static std::optional<WindowDisplayPanelLayout> make(std::span<const WindowPanelDisplay> displays, uint32_t currentID,
                                                      Size fitting, std::span<const WindowPanelCommand> currentCommands,
                                                      std::span<const WindowPanelCommand> secondaryCommands,
                                                      double width);

  const std::vector<Card>& cards() const { return cards_; }
  const std::vector<Cell>& cells() const { return cells_; }
  Size size() const { return size_; }
  Point safePoint() const { return safePoint_; }
  double scale() const { return scale_; }

  // The first cell containing the point (minimum edges inside, maximum edges outside).
  std::optional<size_t> cellIndex(Point point) const;
  // The panel's bottom-left corner in screen space that puts the safe point under the cursor,
  // kept inside `visible` (a panel larger than `visible` lines up with its maximum edges).
  Point origin(Point cursor, const Rect& visible) const;

  // A window of frame `current` in area `source` at the same spot of `destination`: its size
  // and its offsets from the minimum-x and top edges kept, pushed inside the destination.
  static std::optional<Rect> sameSpot(const Rect& current, const Rect& source, const Rect& destination);

  bool operator==(const WindowDisplayPanelLayout&) const = default;

 private:
  std::vector<Card> cards_;
  std::vector<Cell> cells_;
  Size size_;
  Point safePoint_;
  double scale_ = 1;
};

// Screen placement shared by the panels across displays: the safe point under the cursor,
// raised to the visible minimum, then lowered so the far edges stay inside.
Point placePanelOrigin(Point cursor, const Rect& visible, Size size, Point safePoint);

}  // namespace corvane

template <>
struct std::hash<corvane::WindowPanelSelection> {
  size_t operator()(const corvane::WindowPanelSelection& s) const noexcept { return corvane::hashValue(s); }
};
