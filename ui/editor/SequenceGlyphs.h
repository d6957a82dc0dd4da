#pragma once
// The small pictures of the sequence panel: step icons (a key, a click, a clock), the row
// menu's ellipsis and the expand chevrons, the recording control's symbols and the clear
// button's picture. Catalogued symbols where they exist; the rest drawn here.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include "app/editor/SequenceStepList.h"

namespace corvane::ui {

enum class SequenceGlyph { ellipsis, chevronRight, chevronDown, clock, record, recordFilled, pause, clearList };

QImage sequenceGlyphImage(SequenceGlyph glyph, QSize pixelSize, QColor tint, double opacity);
void drawSequenceGlyph(QPainter& painter, const QRectF& rect, SequenceGlyph glyph, QColor tint, double opacity);
// A step's icon: a key for key steps, a click for click steps, a clock for waits.
void drawSequenceStepIcon(QPainter& painter, const QRectF& rect, editor::SequenceDraftMode mode, QColor tint,
                          double opacity);

}  // namespace corvane::ui
