#include "app/settingscontrols/SystemWindowVisuals.h"


namespace corvane::settings {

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

}  // namespace SystemWindowVisuals

}  // namespace corvane::settings
