#include "ui/titles/SymbolImages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <filesystem>
#include <functional>

#include "core/foundation/Localization.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/SymbolCatalog.h"
#include "core/titles/WindowActionImage.h"
#include "ui/common/TintedImage.h"
#include "ui/titles/WindowNavigationGlyph.h"

namespace corvane {

namespace symbol_images_detail {

constexpr int kSymbolPointSize = 13;

// The SVG file rendered into `pixelSize`; none when it is missing or does not parse.
std::optional<QImage> renderedFile(const std::filesystem::path& file, QSize pixelSize) {
  std::error_code error;
  if (pixelSize.isEmpty() || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
  QSvgRenderer renderer(QString::fromStdString(file.string()));
  if (!renderer.isValid()) return std::nullopt;
  QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, pixelSize.width(), pixelSize.height()));
  return image;
}

// What a name stands for, drawn into `pixelSize` in its own colours: a navigation picture or a
// catalogued symbol. Only a catalogued name becomes a file name; any other text is never used
// as a path.
std::optional<QImage> drawing(std::string_view name, QSize pixelSize) {
  if (auto key = navigationGlyphKeyNamed(name)) return ui::WindowNavigationGlyph::picture(*key, pixelSize);
  auto file = SymbolCatalog::fileName(name);
  if (!file) return std::nullopt;
  return renderedFile(Localization::resourceFolder() / "symbols" / *file, pixelSize);
}

// A mask icon of the drawing at 1x and 2x.
std::optional<QIcon> templateImage(const std::function<std::optional<QImage>(QSize)>& draw) {
  QIcon icon;
  for (int scale : {1, 2}) {
    auto image = draw(QSize(kSymbolPointSize * scale, kSymbolPointSize * scale));
    if (!image) return std::nullopt;
    QPixmap pixmap = QPixmap::fromImage(*image);
    pixmap.setDevicePixelRatio(scale);
    icon.addPixmap(pixmap);
  }
  icon.setIsMask(true);
  return icon;
}

}  // namespace symbol_images_detail

std::optional<QIcon> symbolImage(std::string_view symbolName) {
  return symbol_images_detail::templateImage(
      [symbolName](QSize pixels) { return symbol_images_detail::drawing(symbolName, pixels); });
}

std::optional<QIcon> tintedSymbolIcon(std::string_view symbolName, int points, const QColor& tint) {
  const auto image = tintedSymbolImage(symbolName, QSize(points * 2, points * 2), tint);
  if (!image) return std::nullopt;
  QPixmap pixmap = QPixmap::fromImage(*image);
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

std::optional<QImage> symbolDrawing(std::string_view symbolName, QSize pixelSize) {
  return symbol_images_detail::drawing(symbolName, pixelSize);
}

std::optional<QImage> tintedSymbolImage(std::string_view symbolName, QSize pixelSize, const QColor& tint) {
  const auto drawing = symbol_images_detail::drawing(symbolName, pixelSize);
  if (!drawing) return std::nullopt;
  // The drawing's shape takes the tint.
  QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QRectF target(0, 0, pixelSize.width(), pixelSize.height());
  ui::drawTintedImage(painter, *drawing, false, tint, target.size(), target);
  painter.end();
  return image;
}

std::optional<QIcon> systemSymbolImage(const MappingAction& action) { return symbolImage(systemSymbolImageName(action)); }

std::optional<QIcon> quickActionImage(MouseQuickActions::Item item) {
  const auto name = quickActionImageName(item);
  if (!name) return std::nullopt;
  return symbolImage(*name);
}

std::vector<std::pair<MouseQuickActions::Item, QIcon>> quickActionImageEntries() {
  std::vector<std::pair<MouseQuickActions::Item, QIcon>> entries;
  for (const auto& group : MouseQuickActions::groups()) {
    for (auto item : group) {
      if (auto image = quickActionImage(item)) entries.emplace_back(item, *image);
    }
  }
  return entries;
}

const std::map<MouseQuickActions::Item, QIcon>& quickActionImages() {
  static const std::map<MouseQuickActions::Item, QIcon> table = [] {
    std::map<MouseQuickActions::Item, QIcon> images;
    for (auto& [item, image] : quickActionImageEntries()) images.emplace(item, image);
    return images;
  }();
  return table;
}

namespace symbol_images_detail {
// Every preset of a kind with the image of its symbol, where the catalogue draws it.
template <class Preset, class SymbolName>
std::map<Preset, QIcon> presetImages(SymbolName symbolName) {
  std::map<Preset, QIcon> images;
  for (auto preset : allCases<Preset>()) {
    if (auto image = symbolImage(symbolName(preset))) images.emplace(preset, *image);
  }
  return images;
}
}  // namespace symbol_images_detail

const std::map<MouseDragPreset, QIcon>& dragPresetImages() {
  static const auto table = symbol_images_detail::presetImages<MouseDragPreset>(dragPresetSymbolName);
  return table;
}

const std::map<MouseScrollPreset, QIcon>& scrollPresetImages() {
  static const auto table = symbol_images_detail::presetImages<MouseScrollPreset>(scrollPresetSymbolName);
  return table;
}

const std::optional<QIcon>& notSetActionImage() {
  static const std::optional<QIcon> image = symbolImage(kNotSetActionSymbolName);
  return image;
}

std::optional<QIcon> profileBundleTemplateImage(std::string_view resourceName) {
  auto file = bundleTemplateIconFileName(resourceName);
  if (!file) return std::nullopt;
  const std::filesystem::path path = Localization::resourceFolder() / *file;
  return symbol_images_detail::templateImage(
      [&path](QSize pixels) { return symbol_images_detail::renderedFile(path, pixels); });
}

}  // namespace corvane
