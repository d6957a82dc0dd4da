#pragma once
// What the small command pictures show, without drawing: the highlighted region and the
// outlined frames of a window command in a 600-unit square (origin lower left, y up) and the
// miniature screen they are mapped onto. (Which navigation picture stands for an action is
// core/titles/WindowActionImage.h.)

#include <optional>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/trackpad/TrackpadSnapLayout.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane::panels {

struct WindowGlyphGeometry {
  Rect region;
  std::vector<Rect> frames;
  // Near-maximise: the region takes the screen's rounded shape at its own size.
  bool roundedRegion = false;
};

inline constexpr double kGlyphSquare = 600;

// None for commands that have no drawn glyph (moves, restore, minimise, close, cancel, …).
std::optional<WindowGlyphGeometry> windowGlyphGeometry(const WindowPanelCommand& command);
std::optional<WindowGlyphGeometry> snapLayoutGlyphGeometry(const TrackpadSnapLayout& layout);

// A 3:2 screen fitted inside the drawing rectangle less the inset, centred.
Rect glyphScreenRect(const Rect& drawing, double inset);
// One third of the shorter side; 0 when a side is not a positive finite number.
double glyphCornerRadius(const Rect& screen);
// A rectangle of the square mapped onto a screen rectangle of the same orientation.
Rect mapGlyphRect(const Rect& square, const Rect& screen);
// The outline style's line width.
double glyphOutlineLineWidth(double screenWidth, double lineFactor);

}  // namespace corvane::panels
