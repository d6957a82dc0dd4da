#include "ui/dashboard/SettingsContentSizeObserver.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace corvane::ui {

SettingsContentSizeObserver::SettingsContentSizeObserver(QWidget& content, platform::DispatchQueue& mainQueue,
                                                         SettingsContentSizeDelivery::Receiver reportSize)
    : QObject(&content), delivery_(SettingsContentSizeDelivery::make(mainQueue)), reportSize_(std::move(reportSize)) {
  content.installEventFilter(this);
}

bool SettingsContentSizeObserver::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    const QSize size = static_cast<QResizeEvent*>(event)->size();
    delivery_->report(Size{static_cast<double>(size.width()), static_cast<double>(size.height())}, reportSize_);
  } else if (event->type() == QEvent::Hide) {
    delivery_->reset();
  } else if (event->type() == QEvent::Show) {
    // Shown again: its size counts as new.
    auto* widget = static_cast<QWidget*>(watched);
    delivery_->report(Size{static_cast<double>(widget->width()), static_cast<double>(widget->height())}, reportSize_);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace corvane::ui
