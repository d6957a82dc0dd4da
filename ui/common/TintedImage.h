#pragma once
// Draws a small image either in its own colours, fitted and centred in a target size, or
// stretched into a target rectangle and recoloured in one colour wherever it is opaque (the
// icons of pop-up menus and of the shortcut recorder).

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

namespace corvane::ui {

// The rectangle an image of `imageSize` fits into within `target` (sides below 1 count as 1).
QRectF fittedImageRect(QSizeF imageSize, QSizeF target);

void drawTintedImage(QPainter& painter, const QImage& image, bool fitInOwnColours, const QColor& tint,
                     QSizeF targetSize, const QRectF& targetRect);

}  // namespace corvane::ui
