#include "ui/titles/SymbolImages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <filesystem>

#include "core/foundation/Localization.h"
#include "core/titles/SymbolCatalog.h"
#include "ui/common/TintedImage.h"

namespace corvane {

namespace symbol_images_detail {

constexpr int kSymbolPointSize = 13;

// Renders the drawing at 1x and 2x into a mask icon; none when the file does not parse.
std::optional<QIcon> templateImage(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  QSvgRenderer renderer(QString::fromStdString(file.string()));
  if (!renderer.isValid()) return std::nullopt;
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pixmap(kSymbolPointSize * scale, kSymbolPointSize * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixmap.width(), pixmap.height()));
    painter.end();
    pixmap.setDevicePixelRatio(scale);
    icon.addPixmap(pixmap);
  }
  icon.setIsMask(true);
  return icon;
}

}  // namespace symbol_images_detail

std::optional<QIcon> symbolImage(std::string_view symbolName) {
  // Only a catalogued name becomes a file name; any other text is never used as a path.
  auto file = SymbolCatalog::fileName(symbolName);
  if (!file) return std::nullopt;
  return symbol_images_detail::templateImage(Localization::resourceFolder() / "symbols" / *file);
}

std::optional<QIcon> tintedSymbolIcon(std::string_view symbolName, int points, const QColor& tint) {
  const auto image = tintedSymbolImage(symbolName, QSize(points * 2, points * 2), tint);
  if (!image) return std::nullopt;
  QPixmap pixmap = QPixmap::fromImage(*image);
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

std::optional<QImage> tintedSymbolImage(std::string_view symbolName, QSize pixelSize, const QColor& tint) {
  auto file = SymbolCatalog::fileName(symbolName);
  if (!file || pixelSize.isEmpty()) return std::nullopt;
  QSvgRenderer renderer(QString::fromStdString((Localization::resourceFolder() / "symbols" / *file).string()));
  if (!renderer.isValid()) return std::nullopt;
  QImage drawing(pixelSize, QImage::Format_ARGB32_Premultiplied);
  drawing.fill(Qt::transparent);
  {
    QPainter painter(&drawing);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixelSize.width(), pixelSize.height()));
  }
  // The drawing's shape takes the tint.
  QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QRectF target(0, 0, pixelSize.width(), pixelSize.height());
  ui::drawTintedImage(painter, drawing, false, tint, target.size(), target);
  painter.end();
  return image;
}

std::optional<QIcon> profileBundleTemplateImage(std::string_view resourceName) {
  auto file = bundleTemplateIconFileName(resourceName);
  if (!file) return std::nullopt;
  return symbol_images_detail::templateImage(Localization::resourceFolder() / *file);
}

}  // namespace corvane
