#pragma once
// Several widget pictures on one reviewed image: each shot with its name above it, in columns.

#include <algorithm>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace corvane::test_ui {

struct Shot {
  std::string name;
  QImage image;
};

inline QImage grabbedImage(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

inline QImage contactSheet(const std::vector<Shot>& shots, int columns = 2) {
  int columnWidth = 0;
  for (const auto& s : shots) columnWidth = std::max(columnWidth, s.image.width() + 24);
  std::vector<int> rowHeights((shots.size() + columns - 1) / columns, 0);
  for (size_t i = 0; i < shots.size(); ++i) {
    rowHeights[i / columns] = std::max(rowHeights[i / columns], shots[i].image.height() + 28);
  }
  int height = 12;
  for (int h : rowHeights) height += h;
  QImage sheet(columnWidth * columns + 12, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  painter.setFont(QFont("DejaVu Sans", 10));
  int y = 12;
  for (size_t i = 0; i < shots.size(); ++i) {
    const int x = 12 + static_cast<int>(i % columns) * columnWidth;
    painter.setPen(Qt::white);
    painter.drawText(QPointF(x, y + 14), QString::fromStdString(shots[i].name));
    painter.drawImage(QPointF(x, y + 22), shots[i].image);
    if (static_cast<int>(i % columns) == columns - 1 || i + 1 == shots.size()) y += rowHeights[i / columns];
  }
  return sheet;
}

}  // namespace corvane::test_ui
