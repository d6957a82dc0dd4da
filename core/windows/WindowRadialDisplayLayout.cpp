#include "core/windows/WindowRadialDisplayLayout.h"

#include <algorithm>
#include <cmath>

#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/vocabulary/WindowRadialGeometry.h"

namespace corvane {

namespace {
namespace R = WindowRadialGeometry;
using C = WindowPanelCommand;

Rect radialScaled(const Rect& r, double scale) {
  return Rect(r.x * scale, r.y * scale, r.width * scale, r.height * scale);
}

// The radial panel's rule, the same on every wheel: only commands that place the window name
// the wheel's display.
bool radialCellNamesDisplay(const WindowPanelCommand& command) {
  switch (command.kind()) {
    case C::Kind::layout:
    case C::Kind::arrange:
    case C::Kind::fill:
    case C::Kind::nearMaximize: return true;
    default: return false;
  }
}

size_t positionOf(const std::vector<double>& positions, double value) {
  return static_cast<size_t>(std::find(positions.begin(), positions.end(), value) - positions.begin());
}
}  // namespace

std::optional<WindowRadialDisplayLayout> WindowRadialDisplayLayout::make(
    std::span<const WindowPanelDisplay> displays, uint32_t currentID, Size fitting,
    std::span<const WindowPanelCommand> currentCommands, std::span<const WindowPanelCommand> secondaryCommands,
    double diameter) {
  // A. Validation; the arrangement of the displays is the grid panel's.
  if (currentCommands.size() != 18 || secondaryCommands.size() != 6) return std::nullopt;
  if (!std::isfinite(fitting.width) || !std::isfinite(fitting.height) || !(fitting.width > 0) ||
      !(fitting.height > 0))
    return std::nullopt;
  std::vector<WindowPanelCommand> gridCommands;
  for (const auto& cell : WindowManagementGeometry::cells()) gridCommands.push_back(cell.command);
  const auto& gridSecondary = WindowManagementGeometry::defaultSecondaryCommands();
  const auto grid = WindowDisplayPanelLayout::make(displays, currentID, {100000, 100000}, gridCommands, gridSecondary,
                                                   WindowManagementGeometry::defaultWidth);
  if (!grid) return std::nullopt;
  const auto& cards = grid->cards();

  // B. Columns and rows of wheels, from the distinct card edges.
  std::vector<double> columnPositions, rowPositions;
  for (const auto& card : cards) {
    columnPositions.push_back(card.rect.minX());
    rowPositions.push_back(card.rect.minY());
  }
  for (auto* positions : {&columnPositions, &rowPositions}) {
    std::sort(positions->begin(), positions->end());
    positions->erase(std::unique(positions->begin(), positions->end()), positions->end());
  }
  auto wheelDiameter = [](const WindowDisplayPanelLayout::Card& card) {
    return card.isCurrent ? R::diameter : R::compactDiameter;
  };
  std::vector<double> columnWidth(columnPositions.size(), 0), rowHeight(rowPositions.size(), 0);
  for (const auto& card : cards) {
    const size_t k = positionOf(columnPositions, card.rect.minX());
    const size_t l = positionOf(rowPositions, card.rect.minY());
    columnWidth[k] = std::max(columnWidth[k], wheelDiameter(card));
    rowHeight[l] = std::max(rowHeight[l], wheelDiameter(card));
  }
  for (double& h : rowHeight) h += titleHeight + titleGap;
  std::vector<double> X(columnWidth.size(), 0), Y(rowHeight.size(), 0);
  for (size_t k = 1; k < X.size(); ++k) X[k] = X[k - 1] + columnWidth[k - 1] + gap;
  for (size_t l = 1; l < Y.size(); ++l) Y[l] = Y[l - 1] + rowHeight[l - 1] + gap;
  double totalWidth = 0, totalHeight = 0;
  for (double w : columnWidth) totalWidth += w;
  totalWidth += static_cast<double>(columnWidth.size() - 1) * gap;
  for (double h : rowHeight) totalHeight += h;
  totalHeight += static_cast<double>(rowHeight.size() - 1) * gap;

  // C. Scale.
  const double d = R::clampedDiameter(diameter);
  const double scale = std::min(fitting.height / totalHeight, std::min(fitting.width / totalWidth, d / R::diameter));

  WindowRadialDisplayLayout layout;
  layout.scale_ = scale;
  layout.size_ = {totalWidth * scale, totalHeight * scale};

  // D. Wheels and cells in card order.
  for (const auto& card : cards) {
    const size_t k = positionOf(columnPositions, card.rect.minX());
    const size_t l = positionOf(rowPositions, card.rect.minY());
    const double U = wheelDiameter(card);
    const double left = X[k] + (columnWidth[k] - U) * 0.5;
    Wheel wheel;
    wheel.displayID = card.displayID;
    wheel.name = card.name;
    wheel.isCurrent = card.isCurrent;
    wheel.rect = radialScaled(Rect(left, Y[l] + titleHeight + titleGap, U, U), scale);
    wheel.titleRect = radialScaled(Rect(left, Y[l], U, titleHeight), scale);
    wheel.cellRange.lowerBound = layout.cells_.size();
    const auto commands = card.isCurrent ? currentCommands : secondaryCommands;
    for (size_t m = 0; m < commands.size(); ++m) {
      const Point local = card.isCurrent ? R::iconCenter(static_cast<int>(m)) : R::compactIconCenter(static_cast<int>(m));
      std::optional<uint32_t> displayID;
      if (radialCellNamesDisplay(commands[m])) displayID = card.displayID;
      layout.cells_.push_back(Cell{WindowPanelSelection{displayID, commands[m]},
                                   Point{wheel.rect.minX() + local.x * scale, wheel.rect.minY() + local.y * scale}});
    }
    wheel.cellRange.upperBound = layout.cells_.size();
    if (card.isCurrent) layout.safePoint_ = {wheel.rect.midX(), wheel.rect.midY()};
    layout.wheels_.push_back(std::move(wheel));
  }
  return layout;
}

std::optional<size_t> WindowRadialDisplayLayout::cellIndex(Point point) const {
  if (!point.isFinite()) return std::nullopt;
  for (const auto& wheel : wheels_) {
    if (!wheel.rect.contains(point)) continue;
    const Point local{(point.x - wheel.rect.minX()) / scale_, (point.y - wheel.rect.minY()) / scale_};
    const auto i = wheel.isCurrent ? R::cellIndex(local) : R::compactCellIndex(local);
    if (!i) return std::nullopt;
    return wheel.cellRange.lowerBound + static_cast<size_t>(*i);
  }
  return std::nullopt;
}

Point WindowRadialDisplayLayout::origin(Point cursor, const Rect& visible) const {
  return placePanelOrigin(cursor, visible, size_, safePoint_);
}

}  // namespace corvane
