#include "app/panels/WindowRadialFaceModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/foundation/CubicBezier.h"
#include "core/foundation/Localization.h"
#include "core/vocabulary/WindowRadialGeometry.h"

namespace corvane::panels {

namespace RadialFaceGeometry {

namespace {
constexpr double kFirstEdge = -2 * std::numbers::pi / 3;

struct RadialFaceRing {
  double inner;
  double outer;
  int count;
  int position;
};

RadialFaceRing radialFaceRingOf(int index) {
  if (index < 6) return {kInnerRadius, kRingRadius, 6, index};
  return {kRingRadius, kOuterRadius, 12, index - 6};
}

Point radialFacePoint(double c, double r, double a) { return {c + r * std::cos(a), c + r * std::sin(a)}; }
}  // namespace

double side(bool compact) { return compact ? kCompactSide : kFullSide; }
double centre(bool compact) { return compact ? kCompactSide / 2 : kFullSide / 2; }

std::vector<Point> sectorOutline(int index, bool compact) {
  RadialFaceRing ring = radialFaceRingOf(index);
  double step = 2 * std::numbers::pi / ring.count;
  double a0 = ring.position * step + kFirstEdge;
  double a1 = a0 + step;
  double c = centre(compact);
  std::vector<Point> points;
  points.reserve(2 * kSegmentsPerArc + 2);
  for (int k = 0; k <= kSegmentsPerArc; ++k) {
    points.push_back(radialFacePoint(c, ring.outer, a0 + k * step / kSegmentsPerArc));
  }
  for (int k = 0; k <= kSegmentsPerArc; ++k) {
    points.push_back(radialFacePoint(c, ring.inner, a1 - k * step / kSegmentsPerArc));
  }
  return points;
}

std::vector<std::array<Point, 4>> dividers(bool compact) {
  std::vector<std::array<Point, 4>> result;
  double c = centre(compact);
  int count = compact ? 6 : 12;
  double stepDegrees = compact ? 60 : 30;
  for (int k = 0; k < count; ++k) {
    double theta = (k * stepDegrees - 120) * std::numbers::pi / 180;
    double inner = compact || k % 2 == 0 ? kInnerRadius : kRingRadius;
    double outer = compact ? kRingRadius : kOuterRadius;
    double t = compact ? 0 : (inner - kInnerRadius) / 101;
    double wOut = 0.4;
    double wIn = t >= 1 ? 0.4 : (t < 0 ? 0.2 : (0.4 * t + 0.4) / 2);
    Point u{std::cos(theta), std::sin(theta)};
    Point v{std::sin(theta), -std::cos(theta)};
    Point a{c + inner * u.x, c + inner * u.y};
    Point b{c + outer * u.x, c + outer * u.y};
    result.push_back({Point{a.x + wIn * v.x, a.y + wIn * v.y}, Point{b.x + wOut * v.x, b.y + wOut * v.y},
                      Point{b.x - wOut * v.x, b.y - wOut * v.y}, Point{a.x - wIn * v.x, a.y - wIn * v.y}});
  }
  return result;
}

std::vector<RingCircle> ringCircles(bool compact) {
  double c = centre(compact);
  std::vector<RingCircle> result;
  std::vector<double> radii = compact ? std::vector<double>{kInnerRadius} : std::vector<double>{kInnerRadius, kRingRadius};
  for (double r : radii) {
    double g = (r - kInnerRadius) / (c - kInnerRadius);
    result.push_back({r, g >= 0 ? 0.4 + 0.4 * std::min(g, 1.0) : 0.4});
  }
  return result;
}

Point iconCentre(int index, bool compact) {
  Point p = WindowRadialGeometry::iconCenter(index);
  if (compact) return {p.x - 51, p.y - 51};
  return p;
}

double iconPointSize(int index) { return index < 6 ? 19 : 18; }

Rect iconFrame(int index, bool compact, Size imageSize) {
  double w = imageSize.width;
  double h = imageSize.height;
  double s = std::min(h > 1 ? 21 / h : 21, w > 1 ? 23 / w : 23);
  Point c = iconCentre(index, compact);
  return {c.x - w * s / 2, c.y - h * s / 2, w * s, h * s};
}

Rect boundsOf(const std::vector<Point>& points) {
  if (points.empty()) return {};
  double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (const Point& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace RadialFaceGeometry

RadialCenterCaption fitRadialCenterCaption(
    const std::string& title, Point centre,
    const std::function<double(std::string_view, double, RadialCaptionWrap)>& wrappedHeight) {
  using Wrap = RadialCaptionWrap;
  RadialCenterCaption caption{title, 11, {}, Wrap::words};
  double h = std::ceil(wrappedHeight(title, 11, Wrap::words));
  bool wordTooWide = false;
  if (h > 30) {
    caption.fontSize = 10;
    h = std::ceil(wrappedHeight(title, 10, Wrap::words));
    wordTooWide = std::isinf(h);
  }
  if (h > 30 && wordTooWide) {
    // A name wider than the caption at 10 points (these fonts run wider than the ones the sizes
    // were chosen for) may fit whole at 9.
    const double smallest = std::ceil(wrappedHeight(title, 9, Wrap::words));
    if (smallest <= 30) {
      caption.fontSize = 9;
      h = smallest;
    }
  }
  if (h > 30) {
    // A word wider than the caption goes on over the next line rather than losing its end.
    caption.wrap = Wrap::wordsThenAnywhere;
    h = std::ceil(wrappedHeight(title, 10, Wrap::wordsThenAnywhere));
  }
  if (h > 30 && wordTooWide) {
    // Lines filled to the end: the name whole in two lines rather than its beginning.
    const double filled = std::ceil(wrappedHeight(title, 10, Wrap::anywhere));
    if (filled <= 30) {
      caption.wrap = Wrap::anywhere;
      h = filled;
    }
  }
  if (h > 30) {
    // Shortened by whole characters: never cut a multi-byte sequence in half.
    std::string rest = title;
    while (h > 30 && !rest.empty()) {
      size_t cut = rest.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
      rest.erase(cut);
      caption.text = rest + "…";
      h = std::ceil(wrappedHeight(caption.text, 10, Wrap::wordsThenAnywhere));
    }
  }
  caption.frame = {centre.x - 23, centre.y - h / 2, 46, h};
  return caption;
}

WindowRadialFaceModel::WindowRadialFaceModel(std::set<WindowPanelCommand> available, bool compact,
                                             const std::optional<std::vector<RadialSlotPresentation>>& items)
    : available_(std::move(available)), compact_(compact) {
  size_t count = compact ? WindowRadialGeometry::compactCommands().size() : WindowRadialGeometry::commands().size();
  if (items && items->size() == count) {
    items_ = *items;
  } else if (compact) {
    for (const auto& c : WindowRadialGeometry::compactCommands()) items_.push_back(RadialSlotPresentation::forCommand(c));
  } else {
    for (const auto& c : WindowRadialGeometry::commands()) items_.push_back(RadialSlotPresentation::forCommand(c));
  }
}

bool WindowRadialFaceModel::isAvailable(size_t index) const {
  return index < items_.size() && available_.count(items_[index].command) > 0;
}

std::optional<int> WindowRadialFaceModel::highlightedCell() const {
  if (selected_ && isAvailable(static_cast<size_t>(*selected_))) return selected_;
  return std::nullopt;
}

std::string WindowRadialFaceModel::accessibilityValue() const {
  if (selected_) return items_[static_cast<size_t>(*selected_)].title;
  return localizedString("windowManagement.cancel");
}

WindowRadialFaceModel::SelectionChange WindowRadialFaceModel::setSelectedCell(std::optional<int> cell) {
  if (cell && (*cell < 0 || static_cast<size_t>(*cell) >= items_.size())) cell.reset();
  SelectionChange change;
  if (cell == selected_) return change;
  std::optional<int> old = selected_;
  selected_ = cell;
  change.changed = true;
  for (std::optional<int> index : {old, cell}) {
    if (index && isAvailable(static_cast<size_t>(*index))) change.redrawn.push_back(*index);
  }
  change.accessibilityValue = accessibilityValue();
  return change;
}

double radialPanelMargin(double scale) {
  if (!std::isfinite(scale)) scale = 1;
  return std::ceil(std::max(scale, 1.0) * 20);
}

RadialPanelMetrics radialPanelMetrics(double diameter) {
  RadialPanelMetrics metrics;
  metrics.diameter = std::isfinite(diameter) ? std::max(diameter, 1.0) : RadialFaceGeometry::kFullSide;
  metrics.margin = radialPanelMargin(metrics.diameter / RadialFaceGeometry::kFullSide);
  double m = metrics.margin;
  metrics.contentRect = {-m, -m, metrics.diameter + 2 * m, metrics.diameter + 2 * m};
  return metrics;
}

double radialRimLineWidth(double frameWidth, double boundsWidth) {
  double r = boundsWidth > 0 ? frameWidth / boundsWidth : 1;
  if (!std::isfinite(r)) r = 1;
  return 1.35 / std::max(r, 0.5);
}

std::array<RadialRimStop, 3> radialRimStops(bool dark) {
  if (dark) return {{{0, 1, 0.88}, {0.53, 0.8, 0.55}, {1, 0.67, 0.38}}};
  return {{{0, 1, 0.92}, {0.53, 0.8, 0.44}, {1, 0.56, 0.32}}};
}

double radialDividerWhite(bool dark) { return dark ? 1 : 0; }

std::vector<RadialEntranceStep> radialEntrancePlan(bool reduceMotion, bool hasSelection) {
  using T = RadialEntranceStep::Target;
  if (reduceMotion) return {{T::wheel, 0.55, 0, 0.1, false}};
  std::vector<RadialEntranceStep> plan{{T::rim, 0.22, 0, 0.085, false}, {T::shadow, 0, 0.02, 0.15, false}};
  if (!hasSelection) plan.push_back({T::icons, 0, 0.074, 0.19, true});
  plan.push_back({T::glass, 0, 0.038, 0.136, false});
  return plan;
}

double radialEntranceProgress(double linear) { return cubicBezierTiming(linear, 0.22, 1.0, 0.36, 1.0); }

std::vector<std::optional<int>> radialWheelLocalSelections(const WindowRadialDisplayLayout& layout,
                                                           std::optional<size_t> global) {
  std::vector<std::optional<int>> result;
  for (const auto& wheel : layout.wheels()) {
    if (global && wheel.cellRange.contains(*global)) {
      result.push_back(static_cast<int>(*global - wheel.cellRange.lowerBound));
    } else {
      result.push_back(std::nullopt);
    }
  }
  return result;
}

std::string panelDisplayTitle(const std::string& name, size_t position) {
  if (!name.empty()) return name;
  return localizedString("windowManagement.display") + " " + std::to_string(position + 1);
}

}  // namespace corvane::panels
