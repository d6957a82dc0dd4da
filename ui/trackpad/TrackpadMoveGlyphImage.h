#pragma once
// Draws the move glyphs of the feedback badge: two rounded screen plates, the destination in
// the accent colour, with a white arrow, in a light and a dark variant. Drawn from the glyph's
// geometry at any size, so it stays sharp at every scale.

#include "app/trackpad/TrackpadFeedbackBadge.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace corvane::ui {

// The accent colour of the destination plate.
QColor trackpadMoveGlyphAccent();
// Draws the glyph so that it fills `rect`.
void drawTrackpadMoveGlyph(QPainter& painter, const QRectF& rect, const TrackpadMoveGlyph& glyph, bool dark);
// The glyph's picture in the light or dark variant, its size times `scale` in points, drawn at
// the given pixel ratio: a fresh image each time, sharp at any size.
QImage trackpadMoveGlyphImage(const TrackpadMoveGlyph& glyph, bool dark, double scale, double pixelRatio = 2);

}  // namespace corvane::ui
