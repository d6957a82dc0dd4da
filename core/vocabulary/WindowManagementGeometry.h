#pragma once
// The single-display grid panel: a card of three columns and five rows of command cells.
//
// The design is laid out on a card 255 units wide drawn 218 points wide, so one unit is
// `density` points. Cell coordinates are those of the unscaled card: origin at its top-left
// corner, y growing downward. Screen placement (`origin`) works in screen space, y upward.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

namespace WindowManagementGeometry {

inline constexpr int columns = 3;
inline constexpr int rows = 5;
inline constexpr double defaultWidth = 218;
inline constexpr double minimumWidth = 180;
inline constexpr double maximumWidth = 360;
inline constexpr double density = 218.0 / 255.0;
inline constexpr double padding = 12 * density;
inline constexpr double spacing = 6 * density;
inline constexpr double cardWidth = 73 * density;

struct Cell {
  WindowPanelCommand command;
  Rect frame;
  bool operator==(const Cell&) const = default;
};

// Five rows of 46 units.
const std::array<double, 5>& rowHeights();
// 218 wide; the row heights, four spacings and two paddings high.
Size size();
// The 15 cells, row by row and left to right. Their commands are also the default grid contents.
const std::array<Cell, 15>& cells();
// The default commands of a secondary card's 3 × 3 cells (another display's card in the panel
// across displays); the centre cell moves the window to that display.
const std::array<WindowPanelCommand, 9>& defaultSecondaryCommands();
// The frame of the cancel cell (row 2, column 1): its centre goes under the pointer on opening.
Rect safeZone();

// Infinite or NaN gives 218; otherwise limited to 180...360.
double clampedWidth(double width);
// The panel's size on screen: proportions kept, never wider than the chosen width, shrunk to fit.
Size fittedSize(double width, Size maximum);
// The panel's lower-left corner in screen space (y upward) that puts the safe zone's centre
// under the cursor, kept inside `visible` when it fits and at the visible minimum when not.
Point origin(Point cursor, const Rect& visible, double width);

// The first cell containing a design-space point (divide a scaled point by the scale first).
std::optional<WindowPanelCommand> command(Point point);
std::optional<size_t> cellIndex(Point point);

// Inset by 7.5 % of the width on the left and right and of the height at the top and bottom.
std::optional<Rect> nearMaximizedFrame(const Rect& rect);
// The frame previewed for a single-window command, or absent.
std::optional<Rect> previewFrame(const WindowPanelCommand& command, const Rect& current, const Rect& visible);
// Every frame previewed for a command (several for arrangements); empty when there is none.
std::vector<Rect> previewFrames(const WindowPanelCommand& command, const Rect& current, const Rect& visible);

}  // namespace WindowManagementGeometry

}  // namespace corvane
