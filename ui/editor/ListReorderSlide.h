#pragma once
// How the editor's lists reorder their rows: the drag that picks a row up, and how a row moves
// to its place after a reorder: at once, or sliding from where it is drawn to its new place over
// 0.14 s, easing in and out. A reorder during a slide starts the row afresh from where it is
// drawn then; a row already on its way to the same place slides on.

#include <functional>

#include "core/foundation/Uuid.h"

#include <QPoint>

class QMimeData;
class QObject;
class QVariantAnimation;
class QWidget;

namespace corvane::ui {

// `atOnce` stops a row where it belongs; `slide` slides it there; `keepSlides` lets a row on
// its way to the same place slide on and places any other at once (what a redraw that moves
// nothing itself asks for).
enum class ListRowPlacement { atOnce, slide, keepSlides };

// Moves a row drawn at `drawn` to `target` through `moveTo`. `slide` is the row's last slide
// (none while it was placed at once); a new one is made as a child of `owner`, and it calls
// `moveTo` with each place it passes.
void placeListRow(QVariantAnimation*& slide, QObject* owner, QPoint drawn, QPoint target, ListRowPlacement placement,
                  const std::function<void(QPoint)>& moveTo);

// Drags the row `rowID` out of `source` and returns when the drag ended. The drag carries the
// row's id as data of the list's own `mimeType` and as text; `dragRunner`, where set, runs it
// (the offscreen platform of the tests has no drag loop), else the platform's drag moves it.
// `dragging` is true while the drag runs, so that the list takes only its own drag.
void runListRowDrag(QWidget& source, const char* mimeType, const Uuid& rowID,
                    const std::function<void(QMimeData*)>& dragRunner, bool& dragging);

}  // namespace corvane::ui
