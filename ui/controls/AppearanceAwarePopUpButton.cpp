#include "ui/controls/AppearanceAwarePopUpButton.h"

#include <QEvent>
#include <QPainter>

#include "ui/common/Appearance.h"
#include "ui/common/TintedImage.h"
#include "ui/controls/ControlStyle.h"

namespace corvane::ui {

namespace appearance_aware_pop_up_button {
constexpr int kIconPoints = 14;
// Drawn at twice the resolution, like the other symbol icons of the settings window.
constexpr int kIconScale = 2;
}  // namespace appearance_aware_pop_up_button

IconMenuItemTitle iconMenuItemTitle(const QImage& icon, const QString& title, const QPalette& appearance,
                                    bool preservesIconColours) {
  using namespace appearance_aware_pop_up_button;
  const int side = kIconPoints * kIconScale;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Own colours: fitted and centred; otherwise the icon's shape takes the tint.
    drawTintedImage(painter, icon, preservesIconColours, ui::appearance(appearance).secondaryLabel, QSizeF(side, side),
                    QRectF(0, 0, side, side));
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(kIconScale);
  return {pixmap, title, controlFont(13, QFont::Normal)};
}

AppearanceAwarePopUpButton::AppearanceAwarePopUpButton(QWidget* parent) : QComboBox(parent) {
  setIconSize(QSize(appearance_aware_pop_up_button::kIconPoints, appearance_aware_pop_up_button::kIconPoints));
}

void AppearanceAwarePopUpButton::removeAllItems() {
  menuIconSources_.clear();
  clear();
}

void AppearanceAwarePopUpButton::addPlainItem(const QString& title) { addItem(title); }

void AppearanceAwarePopUpButton::addIconItem(const QImage& icon, const QString& title) {
  addItem(title);
  menuIconSources_.push_back({count() - 1, icon, title});
  applyTitle(menuIconSources_.back());
}

void AppearanceAwarePopUpButton::applyTitle(const MenuIconSource& source) {
  const IconMenuItemTitle built = iconMenuItemTitle(source.icon, source.title, palette());
  setItemIcon(source.item, QIcon(built.icon));
  setItemText(source.item, built.title);
  setItemData(source.item, built.font, Qt::FontRole);
}

void AppearanceAwarePopUpButton::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  for (const MenuIconSource& source : menuIconSources_) applyTitle(source);
}

QColor settingsWindowBackgroundColor(const QPalette& appearance) {
  if (!ui::appearance(appearance).dark) return QColor(Qt::white);
  return appearance.color(QPalette::Window).toRgb();
}

}  // namespace corvane::ui
