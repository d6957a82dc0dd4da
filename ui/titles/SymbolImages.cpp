#include "ui/titles/SymbolImages.h"

#include <QGuiApplication>
#include <QIconEngine>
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

// A template image kept at 13 and 26 pixels (1x and 2x) as it was drawn when made, and drawn
// at any other size it is asked for, as a symbol scales (a size that no longer draws is the
// 2x drawing scaled). Other modes (disabled, selected) are made from that as for any icon.
// Main thread only, as every icon.
class DrawnTemplateEngine final : public QIconEngine {
 public:
  using Draw = std::function<std::optional<QImage>(QSize)>;
  DrawnTemplateEngine(Draw draw, std::map<std::pair<int, int>, QPixmap> drawn)
      : draw_(std::move(draw)), drawn_(std::move(drawn)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    if (size.isEmpty()) return QPixmap();
    const QPixmap normal = drawnAt(size);
    if (mode == QIcon::Normal) return normal;
    return QIcon(normal).pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const auto& [key, pixmap] : drawn_) sizes.push_back(QSize(key.first, key.second));
    return sizes;
  }
  QIconEngine* clone() const override { return new DrawnTemplateEngine(draw_, drawn_); }
  QString key() const override { return QStringLiteral("corvane.drawnTemplate"); }

 private:
  QPixmap drawnAt(const QSize& size) {
    const std::pair<int, int> key(size.width(), size.height());
    if (auto found = drawn_.find(key); found != drawn_.end()) return found->second;
    QPixmap pixmap;
    if (auto image = draw_(size)) {
      pixmap = QPixmap::fromImage(*image);
    } else {
      pixmap = drawn_.rbegin()->second.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    drawn_.emplace(key, pixmap);
    return pixmap;
  }

  Draw draw_;
  std::map<std::pair<int, int>, QPixmap> drawn_;  // never empty
};

// The template image of a drawing, drawn now at 1x and 2x and later at any other size; none
// when it does not draw.
std::optional<QIcon> scalableDrawnTemplate(DrawnTemplateEngine::Draw draw) {
  std::map<std::pair<int, int>, QPixmap> drawn;
  for (int scale : {1, 2}) {
    const int side = kSymbolPointSize * scale;
    auto image = draw(QSize(side, side));
    if (!image) return std::nullopt;
    drawn.emplace(std::pair(side, side), QPixmap::fromImage(*image));
  }
  QIcon icon(new DrawnTemplateEngine(std::move(draw), std::move(drawn)));
  icon.setIsMask(true);
  return icon;
}

// The template image of a name, drawn now at 1x and 2x and later at any other size.
std::optional<QIcon> scalableTemplateImage(std::string name) {
  return scalableDrawnTemplate(
      DrawnTemplateEngine::Draw([name = std::move(name)](QSize pixels) { return drawing(name, pixels); }));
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
  return tintedDrawing(*drawing, tint);
}

QImage tintedDrawing(const QImage& drawing, const QColor& tint) {
  // The drawing's shape takes the tint.
  QImage image(drawing.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QRectF target(0, 0, drawing.width(), drawing.height());
  ui::drawTintedImage(painter, drawing, false, tint, target.size(), target);
  painter.end();
  return image;
}

std::optional<QIcon> systemSymbolImage(const MappingAction& action) {
  return symbol_images_detail::scalableTemplateImage(systemSymbolImageName(action));
}

std::optional<QIcon> quickActionImage(MouseQuickActions::Item item) {
  auto name = quickActionImageName(item);
  if (!name) return std::nullopt;
  return symbol_images_detail::scalableTemplateImage(std::move(*name));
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
    if (auto image = scalableTemplateImage(std::string(symbolName(preset)))) images.emplace(preset, *image);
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
  static const std::optional<QIcon> image =
      symbol_images_detail::scalableTemplateImage(std::string(kNotSetActionSymbolName));
  return image;
}

std::optional<QIcon> profileBundleTemplateImage(std::string_view resourceName) {
  auto file = bundleTemplateIconFileName(resourceName);
  if (!file) return std::nullopt;
  const std::filesystem::path path = Localization::resourceFolder() / *file;
  return symbol_images_detail::templateImage(
      [&path](QSize pixels) { return symbol_images_detail::renderedFile(path, pixels); });
}

std::optional<QIcon> scalableBundleTemplateImage(std::string_view resourceName) {
  auto file = bundleTemplateIconFileName(resourceName);
  if (!file) return std::nullopt;
  return symbol_images_detail::scalableDrawnTemplate(symbol_images_detail::DrawnTemplateEngine::Draw(
      [path = Localization::resourceFolder() / *file](QSize pixels) {
        return symbol_images_detail::renderedFile(path, pixels);
      }));
}

const std::optional<QIcon>& loadedBundleTemplateImage(std::string_view resourceName) {
  static std::map<std::string, std::optional<QIcon>, std::less<>> loaded;
  auto found = loaded.find(resourceName);
  if (found == loaded.end()) {
    found = loaded.emplace(std::string(resourceName), scalableBundleTemplateImage(resourceName)).first;
  }
  return found->second;
}

std::optional<QImage> optionImageDrawing(std::string_view name, QSize pixelSize) {
  if (!bundleTemplateIconFileName(name)) return symbolDrawing(name, pixelSize);
  const auto& image = loadedBundleTemplateImage(name);
  if (!image || pixelSize.isEmpty()) return std::nullopt;
  const QPixmap pixmap = image->pixmap(pixelSize);
  if (pixmap.isNull()) return std::nullopt;
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace corvane
