#include "core/windows/WindowDisplayPanelLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/vocabulary/WindowManagementGeometry.h"

namespace corvane {

namespace {
namespace G = WindowManagementGeometry;
using C = WindowPanelCommand;

Rect scaled(const Rect& r, double scale) {
  return Rect(r.x * scale, r.y * scale, r.width * scale, r.height * scale);
}

// The grid panel's rule: commands that act on a window of the current display name it.
bool currentCellNamesDisplay(const WindowPanelCommand& command) {
  switch (command.kind()) {
    case C::Kind::layout:
    case C::Kind::moveToDisplay:
    case C::Kind::fill:
    case C::Kind::nearMaximize:
    case C::Kind::cancel: return true;
    default: return false;
  }
}
}  // namespace

size_t hashValue(const WindowPanelSelection& selection) {
  size_t h = selection.displayID ? (std::hash<uint32_t>{}(*selection.displayID) * 31u + 1u) : 0u;
  return h * 0x9E3779B97F4A7C15ull ^ hashValue(selection.command);
}

namespace {

// The highest display first (a larger midpoint is higher), then by id.
bool displayPanelHighestFirst(const WindowPanelDisplay* a, const WindowPanelDisplay* b) {
  if (a->frame.midY() != b->frame.midY()) return a->frame.midY() > b->frame.midY();
  return a->id < b->id;
}

// Two or more usable displays with distinct ids, the current among them, a usable fitting size
// and the grid's 15 and 9 commands.
bool displayPanelInputsValid(std::span<const WindowPanelDisplay> displays, uint32_t currentID, Size fitting,
                             std::span<const WindowPanelCommand> currentCommands,
                             std::span<const WindowPanelCommand> secondaryCommands) {
  if (currentCommands.size() != 15 || secondaryCommands.size() != 9 || displays.size() < 2) return false;
  std::set<uint32_t> ids;
  for (const auto& d : displays) {
    if (!ids.insert(d.id).second) return false;
  }
  if (!ids.contains(currentID)) return false;
  for (const auto& d : displays) {
    if (!isUsable(d.frame) || !isUsable(d.visibleFrame)) return false;
  }
  if (!std::isfinite(fitting.width) || !std::isfinite(fitting.height) || !(fitting.width > 0) ||
      !(fitting.height > 0))
    return false;
  return true;
}

// Columns: displays clustered by horizontal midpoint against each column's first display, each
// column highest first.
std::vector<std::vector<const WindowPanelDisplay*>> displayPanelColumns(
    std::span<const WindowPanelDisplay> displays, const std::vector<const WindowPanelDisplay*>& all) {
  const double n = static_cast<double>(displays.size());
  auto byMidX = all;
  std::sort(byMidX.begin(), byMidX.end(), [](auto* a, auto* b) {
    if (a->frame.midX() != b->frame.midX()) return a->frame.midX() < b->frame.midX();
    return a->id < b->id;
  });
  double widthSum = 0;
  for (const auto& d : displays) widthSum += d.frame.absWidth();
  const double columnThreshold = (widthSum / n) * 0.5;
  std::vector<std::vector<const WindowPanelDisplay*>> columns;
  for (auto* d : byMidX) {
    if (!columns.empty() && std::fabs(d->frame.midX() - columns.back().front()->frame.midX()) <= columnThreshold) {
      columns.back().push_back(d);
    } else {
      columns.push_back({d});
    }
  }
  for (auto& column : columns) std::sort(column.begin(), column.end(), displayPanelHighestFirst);
  return columns;
}

// Rows: displays clustered by vertical midpoint, the highest in row 0; each display's row by id
// in `rowOf`, the number of rows returned.
size_t displayPanelRows(std::span<const WindowPanelDisplay> displays,
                        const std::vector<const WindowPanelDisplay*>& all, std::map<uint32_t, size_t>& rowOf) {
  const double n = static_cast<double>(displays.size());
  auto byMidY = all;
  std::sort(byMidY.begin(), byMidY.end(), displayPanelHighestFirst);
  double heightSum = 0;
  for (const auto& d : displays) heightSum += d.frame.absHeight();
  const double rowThreshold = (heightSum / n) * 0.5;
  std::vector<const WindowPanelDisplay*> rowFirst;
  for (auto* d : byMidY) {
    if (rowFirst.empty() || !(std::fabs(d->frame.midY() - rowFirst.back()->frame.midY()) <= rowThreshold)) {
      rowFirst.push_back(d);
    }
    rowOf[d->id] = rowFirst.size() - 1;
  }
  return rowFirst.size();
}

}  // namespace

std::optional<WindowDisplayPanelLayout> WindowDisplayPanelLayout::make(
    std::span<const WindowPanelDisplay> displays, uint32_t currentID, Size fitting,
    std::span<const WindowPanelCommand> currentCommands, std::span<const WindowPanelCommand> secondaryCommands,
    double width) {
  // A. Validation.
  if (!displayPanelInputsValid(displays, currentID, fitting, currentCommands, secondaryCommands)) return std::nullopt;

  std::vector<const WindowPanelDisplay*> all;
  for (const auto& d : displays) all.push_back(&d);

  // B. Columns: clustered by horizontal midpoint against each column's first display.
  const auto columns = displayPanelColumns(displays, all);

  // C. Rows: clustered by vertical midpoint, the highest displays in row 0.
  std::map<uint32_t, size_t> rowOf;
  const size_t rowCount = displayPanelRows(displays, all, rowOf);

  // D. Card sizes, row tops and column lefts (unscaled).
  const Size gridSize = G::size();
  const double cardWidth = gridSize.width;
  const double currentHeight = gridSize.height + titleHeight + G::spacing;
  const double firstRowHeight = G::rowHeights()[0];
  const double otherHeight = 3 * firstRowHeight + contentTop + G::padding + G::padding;
  std::vector<double> rowHeight(rowCount, otherHeight);
  rowHeight[rowOf[currentID]] = currentHeight;
  std::vector<double> rowTop(rowCount, 0);
  for (size_t l = 1; l < rowCount; ++l) rowTop[l] = rowTop[l - 1] + rowHeight[l - 1] + gap;
  auto columnLeft = [&](size_t k) { return static_cast<double>(k) * (cardWidth + gap); };

  // E. Extent and scale.
  const double columnCount = static_cast<double>(columns.size());
  const double W = columnCount * cardWidth + (columnCount - 1) * gap;
  double H = 0;
  for (double h : rowHeight) H += h;
  H += static_cast<double>(rowCount - 1) * gap;
  double requested;
  if (!std::isfinite(width)) {
    requested = G::defaultWidth;
  } else if (width < G::minimumWidth) {
    requested = G::minimumWidth;
  } else {
    requested = std::min(width, G::maximumWidth);
  }
  const double scale = std::min(fitting.height / H, std::min(fitting.width / W, requested / G::defaultWidth));

  WindowDisplayPanelLayout layout;
  layout.scale_ = scale;
  layout.size_ = {W * scale, H * scale};

  // F. Cards and cells, column by column.
  std::set<std::pair<size_t, size_t>> taken;
  const double cellStep = G::cardWidth + G::spacing;
  for (size_t k = 0; k < columns.size(); ++k) {
    for (auto* d : columns[k]) {
      const size_t l = rowOf[d->id];
      if (!taken.insert({k, l}).second) return std::nullopt;
      const bool isCurrent = d->id == currentID;
      const double x = columnLeft(k), y = rowTop[l];
      layout.cards_.push_back(
          Card{d->id, d->name, isCurrent, scaled(Rect(x, y, cardWidth, isCurrent ? currentHeight : otherHeight), scale)});
      if (isCurrent) {
        const auto& gridCells = G::cells();
        for (size_t i = 0; i < gridCells.size(); ++i) {
          const Rect moved = gridCells[i].frame.offsetBy(x, y + titleHeight + G::spacing);
          const WindowPanelCommand& command = currentCommands[i];
          std::optional<uint32_t> displayID;
          if (currentCellNamesDisplay(command)) displayID = currentID;
          layout.cells_.push_back(
              Cell{WindowPanelSelection{displayID, command}, scaled(moved, scale), static_cast<int>(i), true});
          if (gridCells[i].command == WindowPanelCommand::cancel()) {
            layout.safePoint_ = {moved.midX() * scale, moved.midY() * scale};
          }
        }
      } else {
        for (size_t i = 0; i < 9; ++i) {
          const Rect r(x + G::padding + static_cast<double>(i % 3) * cellStep,
                       y + contentTop + static_cast<double>(i / 3) * (G::spacing + firstRowHeight), G::cardWidth,
                       firstRowHeight);
          layout.cells_.push_back(Cell{WindowPanelSelection{d->id, secondaryCommands[i]}, scaled(r, scale),
                                       static_cast<int>(i), false});
        }
      }
    }
  }
  return layout;
}

std::optional<size_t> WindowDisplayPanelLayout::cellIndex(Point point) const {
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (cells_[i].rect.contains(point)) return i;
  }
  return std::nullopt;
}

Point placePanelOrigin(Point cursor, const Rect& visible, Size size, Point safePoint) {
  const Rect v = visible.standardized();
  Point p{cursor.x - safePoint.x, cursor.y - (size.height - safePoint.y)};
  if (!(p.x > v.minX())) p.x = v.minX();
  if (!(p.y > v.minY())) p.y = v.minY();
  if (p.x > v.maxX() - size.width) p.x = v.maxX() - size.width;
  if (p.y > v.maxY() - size.height) p.y = v.maxY() - size.height;
  return p;
}

Point WindowDisplayPanelLayout::origin(Point cursor, const Rect& visible) const {
  return placePanelOrigin(cursor, visible, size_, safePoint_);
}

std::optional<Rect> WindowDisplayPanelLayout::sameSpot(const Rect& current, const Rect& source,
                                                       const Rect& destination) {
  if (!isUsable(current) || !isUsable(source) || !isUsable(destination)) return std::nullopt;
  const Rect c = current.standardized(), s = source.standardized(), d = destination.standardized();
  double x;
  if (d.width >= c.width) {
    x = d.minX() + (c.minX() - s.minX());
    if (!(x > d.minX())) x = d.minX();
    if (x > d.maxX() - c.width) x = d.maxX() - c.width;
  } else {
    x = d.minX();
  }
  double y;
  if (d.height >= c.height) {
    y = d.maxY() - (s.maxY() - c.maxY()) - c.height;
    if (!(y > d.minY())) y = d.minY();
    if (y > d.maxY() - c.height) y = d.maxY() - c.height;
  } else {
    y = d.maxY() - c.height;
  }
  return Rect(x, y, c.width, c.height);
}

}  // namespace corvane
