#pragma once
// The status item's 18-point template image: the outline of a mouse with its wheel and, inside,
// the battery level or a charging bolt.

#include <QImage>

#include "app/shell/StatusItemPresentation.h"

namespace corvane::ui {

// Drawn in black on transparency at `scale` device pixels per point.
QImage drawStatusItemGlyph(const StatusItemPresentation::Glyph& glyph, qreal scale = 2);

}  // namespace corvane::ui
