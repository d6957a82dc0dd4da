#pragma once
// What the shared window visuals draw, decided without a toolkit: the window-button glyphs
// (kinds, colours, strokes in units of 1/21 of the image), which glyph stands for an action, and
// the cache keys of the drawn images. No window contour: this platform offers no corner mask of a
// standard window, so the previews draw their own outline.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/titles/WindowActionImage.h"
#include "core/vocabulary/TrackpadGesture.h"

namespace corvane::settings {

namespace SystemWindowVisuals {

using ButtonGlyph = WindowButtonGlyph;
std::string_view glyphName(ButtonGlyph glyph);

struct RGB {
  double red, green, blue;
  bool operator==(const RGB&) const = default;
};
// None: the system grey (previous and next window when not active).
std::optional<RGB> glyphColor(ButtonGlyph glyph, bool isActive);

struct Point {
  double x, y;
  bool operator==(const Point&) const = default;
};
// The stroked polylines of a glyph, in units (the image is 21 units wide), unflipped.
std::vector<std::vector<Point>> glyphStrokes(ButtonGlyph glyph);
// The filled triangles of the full-screen glyph, before their corners are rounded.
std::vector<std::vector<Point>> glyphFills(ButtonGlyph glyph);

// The image that stands for an action: a button glyph, the centre marker, or nothing.
using ActionImage = WindowActionImage;
inline std::optional<ActionImage> actionImage(const MappingAction& action, TrackpadRegion region) {
  return windowActionImage(action, region);
}

std::string buttonCacheKey(std::string_view appearanceName, ButtonGlyph glyph, bool isActive);
std::string centerCacheKey(std::string_view appearanceName);

}  // namespace SystemWindowVisuals

}  // namespace corvane::settings
