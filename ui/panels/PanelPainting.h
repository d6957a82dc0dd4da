#pragma once
// Drawing pieces shared by the window panels: fonts sized in points for the device they draw
// on, the accent selection image, the soft shadow around a disc, and the tinted symbol images
// the faces and tiles draw.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <optional>
#include <string_view>

#include "ui/common/Appearance.h"

namespace corvane::ui {

// The application font at `points` typographic points on `device` (whatever its DPI).
QFont panelFont(const QPaintDevice& device, double points, QFont::Weight weight);
// The accent's gradient rendered into 64 × 128 points, or none when it cannot be rendered.
std::optional<QImage> selectionBackgroundImage(const Appearance& appearance);
// A black shadow of the given opacity and blur radius around a disc, never inside it.
void paintDiscShadow(QPainter& painter, const QRectF& disc, double opacity, double radius);
// A catalogued symbol as a square image with room for `points` at `scale` pixels per point.
std::optional<QImage> panelSymbolImage(std::string_view symbol, double points, double scale, const QColor& tint);

}  // namespace corvane::ui
