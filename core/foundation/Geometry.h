#pragma once
// Plain double-precision points, sizes and rectangles for window and display geometry.
//
// A rectangle is an origin and a size. Its edges are read from the standardised rectangle:
// a negative width or height counts as its absolute value and the origin moves to the corner
// with the smallest x and y. Containment follows the usual graphics rule: a point on a
// minimum edge is inside, a point on a maximum edge is outside. Nothing here assumes which
// way y grows; each caller documents its own space.

#include <cmath>
#include <optional>

namespace corvane {

struct Point {
  double x = 0;
  double y = 0;

  bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;

  bool operator==(const Size&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  constexpr Rect() = default;
  constexpr Rect(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}
  constexpr Rect(Point origin, Size size) : x(origin.x), y(origin.y), width(size.width), height(size.height) {}

  // Positive width and height, origin at the minimum corner.
  Rect standardized() const;

  double minX() const { return width < 0 ? x + width : x; }
  double minY() const { return height < 0 ? y + height : y; }
  double maxX() const { return width < 0 ? x : x + width; }
  double maxY() const { return height < 0 ? y : y + height; }
  double midX() const { return minX() + std::fabs(width) * 0.5; }
  double midY() const { return minY() + std::fabs(height) * 0.5; }
  double absWidth() const { return std::fabs(width); }
  double absHeight() const { return std::fabs(height); }

  Point origin() const { return {x, y}; }
  Size size() const { return {width, height}; }
  Point center() const { return {midX(), midY()}; }

  // Minimum edges inside, maximum edges outside; never true for an empty or non-finite rectangle.
  bool contains(Point p) const;
  // `other` lies wholly inside this rectangle (edges may coincide).
  bool containsRect(const Rect& other) const;
  // The overlap of the standardised rectangles; absent when they do not overlap. Rectangles
  // that only touch give an overlap of zero width or height.
  std::optional<Rect> intersection(const Rect& other) const;
  // Moved by (dx, dy) and shrunk by dx on each side horizontally and dy on each side vertically.
  Rect insetBy(double dx, double dy) const;
  Rect offsetBy(double dx, double dy) const;

  // Field-by-field equality of the stored values.
  bool operator==(const Rect&) const = default;
};

// The rectangle test of all window management: finite minimum x, minimum y, width and height,
// and a width and height greater than zero.
bool isUsable(const Rect& r);

// Nearest integer, halves away from zero: the one rounding of window geometry.
inline double roundHalfAway(double v) { return std::round(v); }

}  // namespace corvane
