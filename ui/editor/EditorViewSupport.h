#pragma once
// Small helpers the editor's views share.

#include <optional>
#include <string_view>

#include "platform/Image.h"
#include "ui/controls/HoverHint.h"
#include "ui/titles/SymbolImages.h"

#include <QFont>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace corvane::ui {

// Empties a layout whose rows are rebuilt from the model. The rows' widgets go later, since one
// of them may be running the handler that asked for the rebuild.
inline void removeRebuiltRows(QLayout& layout) {
  while (QLayoutItem* item = layout.takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

// The application's font at a pixel size and weight, as the editor's texts are set.
inline QFont editorFont(int pixels, QFont::Weight weight) {
  QFont font;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

// A compact management button shows its title as the settings pages' hover hint instead of a
// tooltip (the accessible name keeps it). The hint belongs to the button.
inline void useHoverHint(QWidget& control, platform::DispatchQueue& mainQueue, HoverHintPlacement placement) {
  const QString text = control.toolTip();
  if (text.isEmpty()) return;
  control.setToolTip(QString());
  new HoverHint(&control, mainQueue, text, placement);
}

// A host image (an application's or file's icon) as a Qt image; none when it holds nothing.
inline std::optional<QImage> editorImage(const std::optional<platform::Image>& image) {
  if (!image || !image->isValid()) return std::nullopt;
  const QImage picture(image->rgba.data(), image->width, image->height, image->width * 4, QImage::Format_RGBA8888);
  return picture.copy();
}

// A template image (only its alpha counts) filled with one colour.
inline QImage editorTemplateImage(const QImage& mask, const QColor& tint) {
  QImage tinted = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&tinted);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(tinted.rect(), tint);
  painter.end();
  return tinted;
}

// A catalogued symbol, tinted, as a pixmap `points` square drawn at twice the resolution; an
// empty pixmap when the catalogue has no such symbol.
inline QPixmap editorSymbolPixmap(std::string_view symbol, int points, const QColor& tint) {
  auto image = tintedSymbolImage(symbol, QSize(points * 2, points * 2), tint);
  if (!image) return {};
  QPixmap pixmap = QPixmap::fromImage(*image);
  pixmap.setDevicePixelRatio(2);
  return pixmap;
}

}  // namespace corvane::ui
