#pragma once
// How the editor's lists move a row to its place after a reorder: at once, or sliding from
// where it is drawn to its new place over 0.14 s, easing in and out. A reorder during a slide
// starts the row afresh from where it is drawn then; a row already on its way to the same place
// slides on.

#include <functional>

#include <QPoint>

class QObject;
class QVariantAnimation;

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

}  // namespace corvane::ui
