#include "ui/controls/ContentListDivider.h"

#include "app/settings/ContentListDividers.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"

#include <QEvent>
#include <algorithm>
#include <cmath>
#include <QLayout>
#include <QPainter>

namespace corvane::ui {

QColor contentListDividerColor(const QPalette& palette) {
  const SettingsColour c = contentListDividerColour(appearance(palette).dark);
  return QColor(c.red, c.green, c.blue);
}

ContentListDivider::ContentListDivider(double thickness, QWidget* parent) : QWidget(parent), thickness_(thickness) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedHeight(std::max(1, static_cast<int>(std::ceil(thickness))));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ContentListDivider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRectF(0, 0, width(), thickness_), contentListDividerColor(palette()));
}

PaddedRuleDivider::PaddedRuleDivider(QWidget* parent) : QWidget(parent) {
  setObjectName("divider");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedHeight(17);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PaddedRuleDivider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRectF(10, 8, width() - 20, 1), primaryColor(palette(), 0.1));
}

ContentListDividerOverlay::ContentListDividerOverlay(QWidget* form) : QWidget(form) {
  setObjectName("contentList.dividers");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(form->rect());
  form->installEventFilter(this);
}

void ContentListDividerOverlay::publishRow(const std::string& section, QLayout* row) {
  rows_.push_back({section, row, nullptr});
  update();
}

void ContentListDividerOverlay::publishRow(const std::string& section, QWidget* row) {
  rows_.push_back({section, nullptr, row});
  update();
}

std::vector<QRectF> ContentListDividerOverlay::dividerRects() const {
  std::vector<ContentListRowFrame> frames;
  for (const auto& row : rows_) {
    QRect frame;
    if (row.layout && !row.layout->isEmpty()) frame = row.layout->geometry();
    if (row.widget && row.widget->isVisibleTo(parentWidget())) {
      frame = QRect(row.widget->mapTo(parentWidget(), QPoint(0, 0)), row.widget->size());
    }
    frames.push_back({row.section, double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())});
  }
  std::vector<QRectF> rects;
  for (const auto& line : contentListDividerLines(frames)) {
    rects.emplace_back(line.centreX - line.width / 2, line.centreY - 0.5, line.width, 1);
  }
  return rects;
}

bool ContentListDividerOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
    setGeometry(parentWidget()->rect());
    raise();
    update();
  }
  return false;
}

void ContentListDividerOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor colour = contentListDividerColor(palette());
  for (const QRectF& rect : dividerRects()) painter.fillRect(rect, colour);
}

}  // namespace corvane::ui
