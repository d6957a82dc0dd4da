#pragma once
// The radial window panel: a full wheel of 18 sectors in two rings around a dead centre, and
// a compact wheel that is the inner ring alone.
//
// Wheel space is a 258-point square, origin at its top-left corner, y growing downward,
// centre (129, 129). Angles run from the positive x axis towards positive y (clockwise on
// screen). Sectors 0-5 are the inner ring (60° each, radius 28...78), 6-17 the outer ring
// (30° each, radius 78...129); sector 0 of each ring starts at -120°. The compact wheel's
// space is a 156-point square centred on (78, 78): the inner ring moved by -51 on both axes.
// `fittedSize` and `origin` work in screen space (y upward).

#include <array>
#include <optional>

#include "core/foundation/Geometry.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {
namespace WindowRadialGeometry {

inline constexpr double diameter = 258;
inline constexpr double minimumDiameter = 180;
inline constexpr double maximumDiameter = 360;
inline constexpr Size size{258, 258};
inline constexpr Point center{129, 129};
inline constexpr double safeRadius = 28;
inline constexpr double ringRadius = 78;
inline constexpr double outerRadius = 129;
inline constexpr double startAngle = -2.0943951023931953;
inline constexpr double compactDiameter = 156;
inline constexpr Size compactSize{156, 156};
inline constexpr Point compactCenter{78, 78};

struct Radii {
  double inner;
  double outer;
  bool operator==(const Radii&) const = default;
};
struct Angles {
  double start;
  double end;
  bool operator==(const Angles&) const = default;
};

// The default commands of the full wheel's 18 sectors (the radial panel's primary slots).
const std::array<WindowPanelCommand, 18>& commands();
// The default commands of the compact wheel's 6 sectors (the secondary slots).
const std::array<WindowPanelCommand, 6>& compactCommands();

// Infinite or NaN gives 258; otherwise limited to 180...360.
double clampedDiameter(double value);
Radii radii(int index);
Angles angles(int index);
// Where a sector's icon is drawn: the middle angle at the mean radius of its ring.
Point iconCenter(int index);
Point compactIconCenter(int index);
// The full-wheel sector under a wheel-space point, or absent (dead centre, beyond the rim).
std::optional<int> cellIndex(Point point);
// The compact-wheel sector under a compact-space point (inner ring only), or absent.
std::optional<int> compactCellIndex(Point point);
// The square panel size of a single-display wheel: never below 1 or above 360.
Size fittedSize(double diameter, Size maximum);
// The panel's bottom-left corner that centres the wheel under the cursor inside `visible`.
Point origin(Point cursor, const Rect& visible, double diameter);

}  // namespace WindowRadialGeometry
}  // namespace corvane
