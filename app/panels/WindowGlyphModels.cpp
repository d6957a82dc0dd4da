#include "app/panels/WindowGlyphModels.h"

#include <algorithm>
#include <cmath>

#include "core/vocabulary/TrackpadTripleLayout.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane::panels {

std::optional<WindowGlyphGeometry> windowGlyphGeometry(const WindowPanelCommand& command) {
  using C = WindowPanelCommand;
  const Rect square{0, 0, kGlyphSquare, kGlyphSquare};
  if (const auto* layout = std::get_if<C::Layout>(&command.value)) {
    if (layout->layout == WindowLayout::maximize) return WindowGlyphGeometry{square, {}, false};
    if (layout->layout == WindowLayout::center) return WindowGlyphGeometry{{150, 150, 300, 300}, {}, false};
    std::optional<Rect> region = frame(layout->layout, square, square);
    if (!region) return std::nullopt;
    return WindowGlyphGeometry{*region, {}, false};
  }
  if (const auto* arrange = std::get_if<C::Arrange>(&command.value)) {
    std::vector<Rect> all = frames(arrange->arrangement, square);
    if (all.empty()) return std::nullopt;
    bool middle = arrange->arrangement == WindowArrangement::thirdColumns ||
                  arrange->arrangement == WindowArrangement::thirdRows;
    Rect region = middle && all.size() > 1 ? all[1] : all[0];
    return WindowGlyphGeometry{region, all, false};
  }
  if (const auto* three = std::get_if<C::ArrangeThree>(&command.value)) {
    std::vector<Rect> all = frames(three->layout, square);
    if (all.size() < 2) return std::nullopt;
    return WindowGlyphGeometry{all[1], all, false};
  }
  if (command.is<C::Fill>()) return WindowGlyphGeometry{square, {}, false};
  if (command.is<C::NearMaximize>()) return WindowGlyphGeometry{{60, 60, 480, 480}, {}, true};
  return std::nullopt;
}

std::optional<WindowGlyphGeometry> snapLayoutGlyphGeometry(const TrackpadSnapLayout& layout) {
  if (layout.isNearMaximize) return windowGlyphGeometry(WindowPanelCommand::nearMaximize());
  std::optional<Rect> region = layout.frame(Rect{0, 0, kGlyphSquare, kGlyphSquare});
  if (!region) return std::nullopt;
  return WindowGlyphGeometry{*region, {}, false};
}

Rect glyphScreenRect(const Rect& drawing, double inset) {
  double sw = std::min((drawing.absHeight() - 2 * inset) * 1.5, drawing.absWidth() - 2 * inset);
  double sh = sw / 1.5;
  return {drawing.midX() - sw / 2, drawing.midY() - sh / 2, sw, sh};
}

double glyphCornerRadius(const Rect& screen) {
  double w = screen.width;
  double h = screen.height;
  if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0)) return 0;
  return std::min(w, h) / 3;
}

Rect mapGlyphRect(const Rect& r, const Rect& screen) {
  return {screen.minX() + r.minX() / kGlyphSquare * screen.absWidth(),
          screen.minY() + r.minY() / kGlyphSquare * screen.absHeight(), r.absWidth() / kGlyphSquare * screen.absWidth(),
          r.absHeight() / kGlyphSquare * screen.absHeight()};
}

double glyphOutlineLineWidth(double screenWidth, double lineFactor) { return std::max(1.0, lineFactor * screenWidth); }

}  // namespace corvane::panels
