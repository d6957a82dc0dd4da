#include "ui/editor/SummaryIcon.h"

#include "app/appactions/AppActionProvider.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/titles/SymbolImages.h"
#include "ui/titles/WindowNavigationGlyph.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

std::optional<SummaryPicture> summaryPicture(const editor::ActionSummary& summary, AppActionProvider* applicationIcons) {
  if (summary.applicationIconID && applicationIcons) {
    auto icon = editorImage(applicationIcons->applicationIcon(*summary.applicationIconID,
                                                              summary.applicationBundleIdentifiers));
    if (icon) return SummaryPicture{std::move(*icon), false};
  }
  if (summary.templateImageName) {
    if (const auto& image = loadedBundleTemplateImage(*summary.templateImageName)) {
      return SummaryPicture{image->pixmap(QSize(SummaryIcon::kSide * 2, SummaryIcon::kSide * 2)).toImage(), true};
    }
  }
  if (summary.navigationGlyphAction) {
    if (auto glyph = WindowNavigationGlyph::image(*summary.navigationGlyphAction, SummaryIcon::kSide, SummaryIcon::kSide))
      return SummaryPicture{std::move(*glyph), true};
  }
  return std::nullopt;
}

SummaryIcon::SummaryIcon(QWidget* parent) : QWidget(parent) {
  setObjectName("summaryIcon");
  setFixedSize(kSide, kSide);
}

void SummaryIcon::setContent(std::string symbolName, std::optional<SummaryPicture> picture, const QColor& tint) {
  symbolName_ = std::move(symbolName);
  picture_ = std::move(picture);
  tint_ = tint;
  update();
}

void SummaryIcon::setSummary(const editor::ActionSummary& summary, AppActionProvider* applicationIcons,
                             const QColor& tint) {
  setContent(summary.symbolName, summaryPicture(summary, applicationIcons), tint);
}

void SummaryIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (picture_) {
    // Stretched over the whole icon, in a rounded clip.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 5, 5);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(rect()),
                      picture_->isTemplate ? editorTemplateImage(picture_->image, tint_) : picture_->image);
    return;
  }
  if (auto symbol = tintedSymbolImage(symbolName_, QSize(36, 36), tint_)) {
    painter.drawImage(QRectF((kSide - 18) / 2.0, (kSide - 18) / 2.0, 18, 18), *symbol);
  }
}

}  // namespace corvane::ui
