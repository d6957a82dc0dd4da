#pragma once
// The small pictures of the sequence panel: step icons (a key, a click, a clock), the row
// menu's ellipsis and the expand chevrons, the recording control's symbols and the clear
// button's picture. The key and click step icons and the clear button's picture are the template
// images "SequenceShortcut", "SequenceClick" and "SequenceListClear" of the resources; the
// clock is the catalogued symbol "clock"; catalogued symbols where they exist; the rest drawn here.

#include <map>
#include <optional>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include "app/editor/SequenceStepList.h"

namespace corvane::ui {

enum class SequenceGlyph { ellipsis, chevronRight, chevronDown, record, recordFilled, pause };

QImage sequenceGlyphImage(SequenceGlyph glyph, QSize pixelSize, QColor tint, double opacity);
void drawSequenceGlyph(QPainter& painter, const QRectF& rect, SequenceGlyph glyph, QColor tint, double opacity);
// The step icons' template images by kind, loaded once per process: "SequenceShortcut" for
// `key`, "SequenceClick" for `click`; `wait` has none, nor has a kind whose file is missing or
// unreadable.
const std::map<editor::SequenceDraftMode, QIcon>& sequenceDraftModeImages();
// A step's icon: its kind's template image in `tint`, else (every wait) the symbol "clock" at
// 12 of the icon's 14 points, centred.
void drawSequenceStepIcon(QPainter& painter, const QRectF& rect, editor::SequenceDraftMode mode, QColor tint,
                          double opacity);
// The clear button's picture: the template image "SequenceListClear" (loaded once per process)
// at `pixelSize` in `tint` at `opacity`; none when the resource is missing or unreadable.
std::optional<QImage> sequenceListClearImage(QSize pixelSize, QColor tint, double opacity);

}  // namespace corvane::ui
