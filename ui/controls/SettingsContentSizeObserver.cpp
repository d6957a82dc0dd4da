#include "ui/controls/SettingsContentSizeObserver.h"

#include <algorithm>

#include <QEvent>
#include <QWidget>

namespace corvane::ui {

SettingsContentSizeObserver::SettingsContentSizeObserver(QWidget& content, platform::DispatchQueue& mainQueue,
                                                         SettingsContentSizeDelivery::Receiver reportSize,
                                                         Measure measure)
    : QObject(&content),
      delivery_(SettingsContentSizeDelivery::make(mainQueue)),
      reportSize_(std::move(reportSize)),
      measure_(std::move(measure)) {
  content.installEventFilter(this);
}

QSize SettingsContentSizeObserver::fittingSize(const QWidget& content) {
  const QSize hint = content.sizeHint();
  if (!hint.isValid()) return content.size();
  const QSize least = content.minimumSize();
  const QSize most = content.maximumSize();
  QSize size = hint.expandedTo(content.minimumSizeHint()).expandedTo(least).boundedTo(most);
  if (content.hasHeightForWidth()) {
    const int height = content.heightForWidth(size.width());
    if (height > 0) size.setHeight(std::clamp(height, least.height(), most.height()));
  }
  return size;
}

void SettingsContentSizeObserver::report(const QWidget& content) {
  const std::optional<QSize> size = measure_ ? measure_(content) : std::optional<QSize>(content.size());
  if (!size) return;
  delivery_->report(Size{static_cast<double>(size->width()), static_cast<double>(size->height())}, reportSize_);
}

bool SettingsContentSizeObserver::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::Show:  // shown again: its size counts as new
      report(*static_cast<QWidget*>(watched));
      break;
    case QEvent::Hide:
      delivery_->reset();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace corvane::ui
