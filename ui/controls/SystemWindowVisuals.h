#pragma once
// The shared window visuals: window-button glyph images in the style of window controls
// (coloured circles with a symbol), the centre marker, and the image standing for an action;
// each drawn once per appearance and parameters and then served from a cache. Main thread only.

#include <optional>

#include <QImage>

#include "app/settingscontrols/SystemWindowVisuals.h"
#include "ui/common/Appearance.h"

namespace corvane::ui {

namespace SystemWindowVisualImages {
// 25.2 points square (26 pixels at scale 1, drawn into the 25.2-point square).
QImage buttonImage(settings::SystemWindowVisuals::ButtonGlyph glyph, const Appearance& appearance, bool isActive);
// 35.2 points square.
QImage centerImage(const Appearance& appearance);
std::optional<QImage> actionImage(const MappingAction& action, TrackpadRegion region, const Appearance& appearance);
}  // namespace SystemWindowVisualImages

}  // namespace corvane::ui
