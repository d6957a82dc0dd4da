#pragma once
// What the radial wheel draws and how its selection behaves, without any drawing toolkit: the
// sector outlines, tapered dividers and ring circles in the wheel's logical space (258 points,
// or 156 for the compact inner ring; origin top left, y down), where each icon goes, how the
// centre caption is fitted, and which parts a selection change must redraw.

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/titles/RadialSlotPresentation.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "core/windows/WindowRadialDisplayLayout.h"

namespace corvane::panels {

namespace RadialFaceGeometry {
inline constexpr double kFullSide = 258;
inline constexpr double kCompactSide = 156;
inline constexpr double kInnerRadius = 28;
inline constexpr double kRingRadius = 78;
inline constexpr double kOuterRadius = 129;
inline constexpr int kSegmentsPerArc = 18;

double side(bool compact);
double centre(bool compact);
// The sector's outline: the outer arc from its first edge, then the inner arc back.
std::vector<Point> sectorOutline(int index, bool compact);
// One quadrilateral per divider, widening from 0.2 at radius 28 to 0.4 at the rim.
std::vector<std::array<Point, 4>> dividers(bool compact);
struct RingCircle {
  double radius = 0;
  double lineWidth = 0;
};
std::vector<RingCircle> ringCircles(bool compact);
// The middle of the sector at the middle radius of its ring.
Point iconCentre(int index, bool compact);
double iconPointSize(int index);
// Fitted into 23 × 21 points whether that enlarges or shrinks the image, centred.
Rect iconFrame(int index, bool compact, Size imageSize);
// The bounds of a polygon.
Rect boundsOf(const std::vector<Point>& points);
}  // namespace RadialFaceGeometry

// How a caption wraps: at word boundaries only; with a word wider than the caption broken where
// its line ends, as the text system's word wrapping does with a word longer than its line; or
// filling every line, breaking anywhere.
enum class RadialCaptionWrap { words, wordsThenAnywhere, anywhere };

struct RadialCenterCaption {
  std::string text;
  double fontSize = 11;
  Rect frame;
  RadialCaptionWrap wrap = RadialCaptionWrap::words;
};
// The caption wrapped in 46 points at 11 points, else 10 points; a word wider than the caption
// even so, at 9 points; else at 10 points with such a word broken where its line ends, or (after
// a short word, "Open Mousepad") with its lines filled, so that the title is shown whole in two
// lines; else shortened one character at a time with "…" until it is at most 30 points high. `wrappedHeight` measures a text at a
// font size and a way of wrapping in 46 points of width (infinite when a word is wider than a
// line and words are not broken).
RadialCenterCaption fitRadialCenterCaption(
    const std::string& title, Point centre,
    const std::function<double(std::string_view, double, RadialCaptionWrap)>& wrappedHeight);

class WindowRadialFaceModel {
 public:
  WindowRadialFaceModel(std::set<WindowPanelCommand> available, bool compact,
                        const std::optional<std::vector<RadialSlotPresentation>>& items);

  bool compact() const { return compact_; }
  const std::vector<RadialSlotPresentation>& items() const { return items_; }
  size_t sectorCount() const { return items_.size(); }
  const WindowPanelCommand& command(size_t index) const { return items_[index].command; }
  bool isAvailable(size_t index) const;
  double iconOpacity(size_t index) const { return isAvailable(index) ? 1.0 : 0.25; }

  std::optional<int> selectedCell() const { return selected_; }
  // The selected sector when its command can run: only then is a highlight, a white icon and a
  // caption drawn.
  std::optional<int> highlightedCell() const;

  struct SelectionChange {
    bool changed = false;
    // Old first, then new; only sectors whose command is available need redrawing.
    std::vector<int> redrawn;
    std::string accessibilityValue;
  };
  // Out-of-range indices are treated as no selection.
  SelectionChange setSelectedCell(std::optional<int> cell);
  // The title of the selected item, or the localized cancel text.
  std::string accessibilityValue() const;

 private:
  std::set<WindowPanelCommand> available_;
  bool compact_;
  std::vector<RadialSlotPresentation> items_;
  std::optional<int> selected_;
};

// The panel around one wheel: the diameter actually used and the margin left for the shadow.
struct RadialPanelMetrics {
  double diameter = 258;
  double margin = 20;
  // Content rectangle relative to the wheel's origin: (-m, -m, d + 2m, d + 2m).
  Rect contentRect;
};
RadialPanelMetrics radialPanelMetrics(double diameter);
// ceil(max(scale, 1) × 20).
double radialPanelMargin(double scale);
// The rim stays 1.35 screen points wide whatever the wheel's on-screen size.
double radialRimLineWidth(double frameWidth, double boundsWidth);

struct RadialRimStop {
  double location = 0;
  double white = 1;
  double alpha = 1;
};
std::array<RadialRimStop, 3> radialRimStops(bool dark);
// Dividers and ring circles: black in light appearance, white in dark, at alpha 0.1.
double radialDividerWhite(bool dark);

// The wheel's entrance: which part fades from what, after which delay and for how long.
struct RadialEntranceStep {
  enum class Target { wheel, rim, shadow, icons, glass };
  Target target = Target::wheel;
  double fromOpacity = 0;
  double delay = 0;
  double duration = 0;
  // Icons also swing in: rotated by -22.5° and scaled to 0.58 about the centre at the start.
  bool swings = false;
};
std::vector<RadialEntranceStep> radialEntrancePlan(bool reduceMotion, bool hasSelection);
// The timing curve of the entrance, a cubic Bézier with control points (0.22, 1) and (0.36, 1).
double radialEntranceProgress(double linear);
inline constexpr double kRadialDismissDuration = 0.095;

// Each wheel's own selection for a global cell index of the panel across displays: at most one
// wheel has a selection; an index in no wheel's range clears them all.
std::vector<std::optional<int>> radialWheelLocalSelections(const WindowRadialDisplayLayout& layout,
                                                           std::optional<size_t> global);

// The title of a display's row in the panels across displays: its name, or "Display N".
std::string panelDisplayTitle(const std::string& name, size_t position);

}  // namespace corvane::panels
