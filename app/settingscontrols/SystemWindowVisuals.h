#pragma once
// What the shared window visuals draw, decided without a toolkit: the inline style of a symbol
// text, the window-button glyphs (kinds, colours, strokes in units of 1/21 of the image) and
// which glyph stands for an action, the cache keys of the drawn images, and the arithmetic of a
// window contour (outline band radius, stretchable centre, the band's alpha). The contour itself
// needs the corner mask of a standard window, which this platform does not offer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/titles/WindowActionImage.h"
#include "core/vocabulary/TrackpadGesture.h"

namespace corvane::settings {

namespace SystemSymbolText {
// "info.circle" and "info.circle.fill": information; "exclamationmark.triangle" and its filled
// form: warning; any other symbol stands beside the text.
enum class InlineStyle { information, warning, separateSymbol };
InlineStyle inlineStyle(std::string_view systemImage);
// The one text of the warning style: "⚠ " and the text.
std::string warningText(std::string_view text);
}  // namespace SystemSymbolText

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
std::string contourCacheKey(std::string_view appearanceName, double scale, double outlineWidth);

// The outline band's radius in pixels: the width at the scale, rounded up, at least 1.
int outlineRadius(double outlineWidth, double scale);
// The stretchable centre in unit coordinates from cap insets and size; none when empty.
struct UnitRect {
  double x, y, width, height;
  bool operator==(const UnitRect&) const = default;
};
std::optional<UnitRect> contourCenter(double top, double left, double bottom, double right, double width, double height);
// The inner band of a mask: each covered pixel keeps its alpha less the smallest alpha within
// the disc of `radius` around it (outside the bitmap counts as 0).
std::vector<uint8_t> outlineAlpha(const std::vector<uint8_t>& maskAlpha, int width, int height, int radius);

}  // namespace SystemWindowVisuals

}  // namespace corvane::settings
