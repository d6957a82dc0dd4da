#include "app/settingscontrols/SystemWindowVisuals.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace corvane::settings {

namespace SystemSymbolText {

InlineStyle inlineStyle(std::string_view systemImage) {
  if (systemImage == "info.circle" || systemImage == "info.circle.fill") return InlineStyle::information;
  if (systemImage == "exclamationmark.triangle" || systemImage == "exclamationmark.triangle.fill") {
    return InlineStyle::warning;
  }
  return InlineStyle::separateSymbol;
}

std::string warningText(std::string_view text) { return "\u26A0 " + std::string(text); }

}  // namespace SystemSymbolText

namespace SystemWindowVisuals {

std::string_view glyphName(ButtonGlyph glyph) {
  switch (glyph) {
    case ButtonGlyph::close: return "close";
    case ButtonGlyph::closeTab: return "closeTab";
    case ButtonGlyph::quit: return "quit";
    case ButtonGlyph::minimize: return "minimize";
    case ButtonGlyph::fullScreen: return "fullScreen";
    case ButtonGlyph::open: return "open";
    case ButtonGlyph::previousWindow: return "previousWindow";
    case ButtonGlyph::nextWindow: return "nextWindow";
  }
  return "";
}

std::optional<RGB> glyphColor(ButtonGlyph glyph, bool isActive) {
  switch (glyph) {
    case ButtonGlyph::close:
    case ButtonGlyph::closeTab:
    case ButtonGlyph::quit: return RGB{1.0, 0.32, 0.30};
    case ButtonGlyph::minimize: return RGB{1.0, 0.65, 0.0};
    case ButtonGlyph::fullScreen: return RGB{0.14, 0.78, 0.23};
    case ButtonGlyph::open: return RGB{0.0, 0.48, 1.0};
    case ButtonGlyph::previousWindow:
    case ButtonGlyph::nextWindow:
      if (isActive) return RGB{0.0, 0.48, 1.0};
      return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::vector<Point>> glyphStrokes(ButtonGlyph glyph) {
  switch (glyph) {
    case ButtonGlyph::close:
    case ButtonGlyph::quit: return {{{7.7, 7.7}, {13.3, 13.3}}, {{7.7, 13.3}, {13.3, 7.7}}};
    case ButtonGlyph::minimize: return {{{6.4, 10.5}, {14.6, 10.5}}};
    case ButtonGlyph::open: return {{{6.4, 10.5}, {14.6, 10.5}}, {{10.5, 6.4}, {10.5, 14.6}}};
    case ButtonGlyph::nextWindow: return {{{6.2, 10.5}, {14.8, 10.5}}, {{11.3, 14}, {14.8, 10.5}, {11.3, 7}}};
    case ButtonGlyph::previousWindow: return {{{14.8, 10.5}, {6.2, 10.5}}, {{9.7, 14}, {6.2, 10.5}, {9.7, 7}}};
    case ButtonGlyph::closeTab:
    case ButtonGlyph::fullScreen: return {};
  }
  return {};
}

std::vector<std::vector<Point>> glyphFills(ButtonGlyph glyph) {
  if (glyph != ButtonGlyph::fullScreen) return {};
  return {{{8.5, 15.5}, {15.5, 15.5}, {15.5, 8.5}}, {{12.5, 5.5}, {5.5, 5.5}, {5.5, 12.5}}};
}

std::string buttonCacheKey(std::string_view appearanceName, ButtonGlyph glyph, bool isActive) {
  return std::string(appearanceName) + "-" + std::string(glyphName(glyph)) + "-" + (isActive ? "true" : "false");
}

std::string centerCacheKey(std::string_view appearanceName) { return std::string(appearanceName) + "-center"; }

std::string contourCacheKey(std::string_view appearanceName, double scale, double outlineWidth) {
  std::ostringstream out;
  out << appearanceName << "-" << scale << "-" << outlineWidth;
  return out.str();
}

int outlineRadius(double outlineWidth, double scale) {
  const double r = std::ceil(outlineWidth * scale);
  return std::isfinite(r) && r >= 1 ? static_cast<int>(std::min(r, 1e6)) : 1;
}

std::optional<UnitRect> contourCenter(double top, double left, double bottom, double right, double width,
                                      double height) {
  if (!(width > 0) || !(height > 0)) return std::nullopt;
  UnitRect r{left / width, bottom / height, (width - left - right) / width, (height - top - bottom) / height};
  if (!(r.width > 0) || !(r.height > 0)) return std::nullopt;
  return r;
}

std::vector<uint8_t> outlineAlpha(const std::vector<uint8_t>& maskAlpha, int width, int height, int radius) {
  std::vector<uint8_t> out(maskAlpha.size(), 0);
  if (width <= 0 || height <= 0 || maskAlpha.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return out;
  }
  // Past the bitmap's size every pixel's circle reaches outside it: the band is the whole shape.
  radius = std::min(radius, width + height);
  const int64_t r2 = int64_t{radius} * radius;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t a = maskAlpha[static_cast<size_t>(y) * width + x];
      if (a == 0) continue;
      uint8_t m = a;
      for (int dy = -radius; dy <= radius && m > 0; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          if (int64_t{dx} * dx + int64_t{dy} * dy > r2) continue;
          const int nx = x + dx;
          const int ny = y + dy;
          const uint8_t v = (nx < 0 || ny < 0 || nx >= width || ny >= height)
                                ? 0
                                : maskAlpha[static_cast<size_t>(ny) * width + nx];
          m = std::min(m, v);
          if (m == 0) break;
        }
      }
      out[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(a - m);
    }
  }
  return out;
}

}  // namespace SystemWindowVisuals

}  // namespace corvane::settings
