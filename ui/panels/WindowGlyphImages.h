#pragma once
// Small pictures of window commands for the places outside the panels: a miniature screen with
// the part a layout, arrangement or snap would take filled in blue (feedback badge, action
// icons), a command's symbol as a template image, and the navigation pictures of "one step
// left or right" actions (a window, the desktop or an application with an arrow).

#include <optional>

#include "core/config/MappingAction.h"
#include "core/trackpad/TrackpadSnapLayout.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "ui/common/Appearance.h"

#include <QImage>

namespace corvane::ui {

namespace WindowLayoutGlyph {
// The command's symbol, only ever shrunk to fit (at most 13 points high); a mask image.
std::optional<QImage> symbolImage(const WindowPanelCommand& command, double width, double height, double scale = 2);
// A drawn glyph of exactly width × height points at `scale` pixels per point; none for a
// command without a glyph.
std::optional<QImage> image(const WindowPanelCommand& command, const Appearance& look, double width, double height,
                            double inset, double scale = 2);
std::optional<QImage> snapLayoutImage(const TrackpadSnapLayout& layout, const Appearance& look, double width,
                                      double height, double inset, double scale = 2);
// An empty screen outline, for actions without a glyph of their own.
QImage emptyScreenImage(const Appearance& look, double width, double height, double inset, double scale = 2);
}  // namespace WindowLayoutGlyph

namespace WindowNavigationGlyph {
// A side × side copy (side = min(width, height)) of the cached picture; none for other actions
// or a side that is not positive.
std::optional<QImage> image(const MappingAction& action, double width, double height, double scale = 2);
}  // namespace WindowNavigationGlyph

}  // namespace corvane::ui
