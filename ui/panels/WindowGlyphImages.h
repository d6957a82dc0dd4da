#pragma once
// Small pictures of window commands for the places outside the panels: a miniature screen with
// the part a layout, arrangement or snap would take filled in blue (feedback badge, action
// icons) and a command's symbol as a template image. The navigation pictures of "one step left
// or right" actions live with the symbol images, which draw them by name, and come with this
// header for the places that show both.

#include <optional>

#include "core/config/MappingAction.h"
#include "core/trackpad/TrackpadSnapLayout.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "ui/common/Appearance.h"
#include "ui/titles/WindowNavigationGlyph.h"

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

}  // namespace corvane::ui
