#pragma once
// The navigation pictures of "one step left or right" actions: a window, the desktop or an
// application (each a symbol) with an arrow symbol set into a corner. Drawn once per process
// as black masks at 4× their 20-point design size and handed out as copies. Call on the main
// thread with a QGuiApplication running.

#include <optional>

#include <QImage>
#include <QSize>

#include "core/config/MappingAction.h"
#include "core/titles/WindowActionImage.h"

namespace corvane::ui::WindowNavigationGlyph {

// A side × side copy (side = min(width, height)) of the cached picture; none for other actions
// or a side that is not positive.
std::optional<QImage> image(const MappingAction& action, double width, double height, double scale = 2);
// The key's picture fitted into `pixelSize` (its smaller side) and centred; none when its
// symbols are missing or the size is empty.
std::optional<QImage> picture(NavigationGlyphKey key, QSize pixelSize);

}  // namespace corvane::ui::WindowNavigationGlyph
