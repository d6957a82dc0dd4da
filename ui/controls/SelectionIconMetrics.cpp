#include "ui/controls/SelectionIconMetrics.h"

#include <list>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>

#include "app/settingscontrols/NativeSelectionIconMetrics.h"

namespace corvane::ui::SelectionIconMetrics {

namespace selection_icon_metrics {

struct Entry {
  qint64 imageKey;
  QSizeF size;
  QRectF bounds;
};

QRectF measure(const QImage& image) {
  namespace M = settings::NativeSelectionIconMetrics;
  const QSizeF size = image.deviceIndependentSize();
  auto plan = M::bitmapPlan(size.width(), size.height());
  if (!plan) return QRectF();
  QImage bitmap(plan->width, plan->height, QImage::Format_RGBA8888_Premultiplied);
  if (bitmap.isNull()) return QRectF(0, 0, size.width(), size.height());
  bitmap.fill(Qt::transparent);
  {
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, plan->width, plan->height), image);
  }
  auto b = M::opaqueBounds(bitmap.constBits() + 3, static_cast<int>(bitmap.bytesPerLine()), 4, *plan, size.width(),
                           size.height());
  return QRectF(b.x, b.y, b.width, b.height);
}

}  // namespace selection_icon_metrics

double textInkMidY(const QString& title, const QFont& font) {
  QFontMetricsF metrics(font);
  QRectF ink = metrics.tightBoundingRect(title);
  if (ink.isEmpty()) return metrics.capHeight() / 2;
  // Qt measures down from the baseline.
  return -(ink.top() + ink.height() / 2);
}

QRectF opaqueBounds(const QImage& image) {
  static std::list<selection_icon_metrics::Entry> cache;  // most recent first, at most 128
  const qint64 key = image.cacheKey();
  const QSizeF size = image.deviceIndependentSize();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->imageKey == key && it->size == size) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().bounds;
    }
  }
  QRectF bounds = selection_icon_metrics::measure(image);
  cache.push_front({key, size, bounds});
  if (cache.size() > 128) cache.pop_back();
  return bounds;
}

}  // namespace corvane::ui::SelectionIconMetrics
