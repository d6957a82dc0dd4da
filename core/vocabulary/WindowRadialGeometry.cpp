#include "core/vocabulary/WindowRadialGeometry.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace WindowRadialGeometry {

namespace {
using C = WindowPanelCommand;
using L = WindowLayout;
using A = WindowArrangement;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kTwoThirdsPi = 2.0943951023931953;
}  // namespace

const std::array<WindowPanelCommand, 18>& commands() {
  static const std::array<C, 18> table{
      C::layout(L::maximize),           C::arrange(A::vertical),          C::arrange(A::horizontal),
      C::nearMaximize(),                C::minimize(),                    C::restore(),
      C::layout(L::topHalf),            C::showDesktop(),                 C::layout(L::topRightQuarter),
      C::layout(L::rightHalf),          C::selectionScreenshot(),         C::layout(L::bottomRightQuarter),
      C::arrange(A::quarters),          C::layout(L::bottomHalf),         C::layout(L::bottomLeftQuarter),
      C::close(),                       C::layout(L::leftHalf),           C::layout(L::topLeftQuarter)};
  return table;
}

const std::array<WindowPanelCommand, 6>& compactCommands() {
  static const std::array<C, 6> table{C::fill(),          C::nearMaximize(),     C::arrange(A::horizontal),
                                      C::arrange(A::vertical), C::layout(L::leftHalf), C::layout(L::rightHalf)};
  return table;
}

double clampedDiameter(double value) {
  if (!std::isfinite(value)) return diameter;
  return std::min(std::max(value, minimumDiameter), maximumDiameter);
}

Radii radii(int index) {
  if (index < 6) return {safeRadius, ringRadius};
  return {ringRadius, outerRadius};
}

Angles angles(int index) {
  double step, k;
  if (index < 6) {
    step = 1.0471975511965976;
    k = index;
  } else {
    step = 0.5235987755982988;
    k = index - 6;
  }
  const double start = k * step + startAngle;
  return {start, start + step};
}

Point iconCenter(int index) {
  int k, n;
  double inner, outer;
  if (index > 5) {
    k = index - 6;
    n = 12;
    inner = ringRadius;
    outer = outerRadius;
  } else {
    k = index;
    n = 6;
    inner = safeRadius;
    outer = ringRadius;
  }
  const double step = kTwoPi / n;
  const double start = k * step - kTwoThirdsPi;
  const double theta = (step + start + start) * 0.5;
  const double radius = (inner + outer) * 0.5;
  return {center.x + radius * std::cos(theta), center.y + radius * std::sin(theta)};
}

Point compactIconCenter(int index) {
  const Point p = iconCenter(index);
  return {p.x - 51, p.y - 51};
}

std::optional<int> cellIndex(Point point) {
  if (!point.isFinite()) return std::nullopt;
  const double dx = point.x - center.x;
  const double dy = point.y - center.y;
  const double r = std::hypot(dx, dy);
  int n, base;
  if (r > safeRadius && r < ringRadius) {
    n = 6;
    base = 0;
  } else if (r >= ringRadius && r < outerRadius) {
    n = 12;
    base = 6;
  } else {
    return std::nullopt;
  }
  double a = std::fmod(std::atan2(dy, dx) + kTwoThirdsPi, kTwoPi);
  if (a < 0) a += kTwoPi;
  // A value that rounds up to n stays inside the ring.
  const int sector = std::min(n - 1, static_cast<int>(std::trunc(a / (kTwoPi / n))));
  return base + sector;
}

std::optional<int> compactCellIndex(Point point) {
  auto i = cellIndex({point.x - compactCenter.x + center.x, point.y - compactCenter.y + center.y});
  if (!i || *i > 5) return std::nullopt;
  return i;
}

Size fittedSize(double diameter, Size maximum) {
  const double d = clampedDiameter(diameter);
  double side = 1;
  if (maximum.width >= 1 && maximum.height >= 1) side = std::min({d, maximum.width, maximum.height});
  return {side, side};
}

Point origin(Point cursor, const Rect& visible, double diameter) {
  const Rect v = visible.standardized();
  const double side = fittedSize(diameter, v.size()).width;
  const double half = side * 0.5;
  Point p{cursor.x - half, cursor.y - half};
  if (!(p.x > v.minX())) p.x = v.minX();
  if (!(p.y > v.minY())) p.y = v.minY();
  if (p.x > v.maxX() - side) p.x = v.maxX() - side;
  if (p.y > v.maxY() - side) p.y = v.maxY() - side;
  return p;
}

}  // namespace WindowRadialGeometry
}  // namespace corvane
