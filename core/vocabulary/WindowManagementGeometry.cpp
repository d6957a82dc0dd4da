#include "core/vocabulary/WindowManagementGeometry.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace WindowManagementGeometry {

namespace {
using C = WindowPanelCommand;
using L = WindowLayout;

std::array<Cell, 15> makeCells() {
  const std::array<C, 15> commands{
      C::layout(L::topLeftQuarter),    C::nearMaximize(),           C::layout(L::topRightQuarter),
      C::layout(L::leftHalf),          C::layout(L::maximize),      C::layout(L::rightHalf),
      C::layout(L::bottomLeftQuarter), C::cancel(),                 C::layout(L::bottomRightQuarter),
      C::arrange(WindowArrangement::horizontal), C::arrange(WindowArrangement::vertical),
      C::arrange(WindowArrangement::quarters),   C::minimize(),     C::restore(),
      C::close()};
  std::array<Cell, 15> out;
  const auto& heights = rowHeights();
  double y = padding;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const double x = padding + c * (cardWidth + spacing);
      const size_t i = static_cast<size_t>(r * columns + c);
      out[i] = Cell{commands[i], Rect(x, y, cardWidth, heights[static_cast<size_t>(r)])};
    }
    y += heights[static_cast<size_t>(r)] + spacing;
  }
  return out;
}
}  // namespace

const std::array<double, 5>& rowHeights() {
  static const std::array<double, 5> heights{46 * density, 46 * density, 46 * density, 46 * density, 46 * density};
  return heights;
}

Size size() {
  double sum = 0;
  for (double h : rowHeights()) sum += h;
  return {defaultWidth, sum + 4 * spacing + 2 * padding};
}

const std::array<Cell, 15>& cells() {
  static const std::array<Cell, 15> table = makeCells();
  return table;
}

const std::array<WindowPanelCommand, 9>& defaultSecondaryCommands() {
  static const std::array<C, 9> table{C::layout(L::topLeftQuarter),    C::fill(),          C::layout(L::topRightQuarter),
                                      C::layout(L::leftHalf),          C::moveToDisplay(), C::layout(L::rightHalf),
                                      C::layout(L::bottomLeftQuarter), C::nearMaximize(),  C::layout(L::bottomRightQuarter)};
  return table;
}

Rect safeZone() { return cells()[7].frame; }

double clampedWidth(double width) {
  if (!std::isfinite(width)) return defaultWidth;
  return std::clamp(width, minimumWidth, maximumWidth);
}

Size fittedSize(double width, Size maximum) {
  const Size design = size();
  const double scale = std::min({std::max(maximum.width, 1.0) / design.width, clampedWidth(width) / design.width,
                                 std::max(maximum.height, 1.0) / design.height});
  return {design.width * scale, design.height * scale};
}

Point origin(Point cursor, const Rect& visible, double width) {
  const Rect v = visible.standardized();
  const Size panel = fittedSize(width, v.size());
  const double s = panel.width / defaultWidth;
  const Rect safe = safeZone();
  const double desiredX = cursor.x - s * safe.midX();
  const double desiredY = cursor.y - (panel.height - s * safe.midY());
  auto place = [](double desired, double lower, double maximum, double length) {
    const double upper = std::max(lower, maximum - length);
    return std::min(upper, std::max(desired, lower));
  };
  return {place(desiredX, v.minX(), v.maxX(), panel.width), place(desiredY, v.minY(), v.maxY(), panel.height)};
}

std::optional<size_t> cellIndex(Point point) {
  const auto& table = cells();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].frame.contains(point)) return i;
  }
  return std::nullopt;
}

std::optional<WindowPanelCommand> command(Point point) {
  if (auto i = cellIndex(point)) return cells()[*i].command;
  return std::nullopt;
}

std::optional<Rect> nearMaximizedFrame(const Rect& rect) {
  if (!isUsable(rect)) return std::nullopt;
  const Rect r = rect.standardized();
  return r.insetBy(r.width * 0.075, r.height * 0.075);
}

std::optional<Rect> previewFrame(const WindowPanelCommand& command, const Rect& current, const Rect& visible) {
  switch (command.kind()) {
    case C::Kind::layout: return frame(command.get<C::Layout>().layout, current, visible);
    case C::Kind::fill:
      if (isUsable(visible)) return visible;
      return std::nullopt;
    case C::Kind::nearMaximize: return nearMaximizedFrame(visible);
    default: return std::nullopt;
  }
}

std::vector<Rect> previewFrames(const WindowPanelCommand& command, const Rect& current, const Rect& visible) {
  if (!isUsable(visible)) return {};
  if (command.is<C::ArrangeThree>()) return frames(command.get<C::ArrangeThree>().layout, visible);
  if (command.is<C::Arrange>()) return frames(command.get<C::Arrange>().arrangement, visible);
  if (auto f = previewFrame(command, current, visible)) return {*f};
  return {};
}

}  // namespace WindowManagementGeometry

}  // namespace corvane
