#pragma once
// Where the ink of a title is and where the opaque pixels of an image are, so the pop-up
// picker can set a small image's visible centre on the text's middle. Opaque bounds are cached
// for up to 128 images (by image identity and size). Main thread only.

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

namespace corvane::ui::SelectionIconMetrics {

// The vertical middle of the title's ink relative to the baseline, upwards positive; half the
// cap height when the title draws no ink.
double textInkMidY(const QString& title, const QFont& font);
// The opaque bounds of the image in points, origin at its bottom left.
QRectF opaqueBounds(const QImage& image);

}  // namespace corvane::ui::SelectionIconMetrics
