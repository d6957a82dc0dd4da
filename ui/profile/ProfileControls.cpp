#include "ui/profile/ProfileControls.h"

#include "app/settings/SettingsPalette.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/titles/SymbolImages.h"

#include <algorithm>

#include <QIcon>
#include <QPixmap>
#include <QMenu>
#include <QToolButton>

namespace corvane::ui {

QString profileText(const std::string& key) { return QString::fromStdString(localizedString(key)); }

QToolButton* makeMenuButton(QWidget* parent, const QString& label, std::function<std::vector<MenuEntry>()> entries) {
  auto* button = new QToolButton(parent);
  button->setText(label);
  button->setAutoRaise(true);
  QObject::connect(button, &QToolButton::clicked, button, [button, entries] {
    auto* menu = new QMenu(button);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& entry : entries()) {
      if (entry.title.isEmpty()) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(entry.title);
      if (entry.icon) action->setIcon(*entry.icon);
      action->setEnabled(entry.isEnabled);
      auto run = entry.action;
      QObject::connect(action, &QAction::triggered, button, [run] {
        if (run) run();
      });
    }
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
  });
  return button;
}

QToolButton* makeSymbolButton(const char* symbol, const QString& fallback, const QString& help, QSize size,
                              QWidget* parent, std::optional<QColor> tint) {
  auto* b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setFixedSize(size);
  // Drawn in the palette's icon colour, so it reads in either appearance.
  const int side = std::min(16, std::min(size.width(), size.height()));
  if (!tint) tint = profileIconColor(parent && appearance(*parent).dark);
  if (auto image = tintedSymbolImage(symbol, QSize(side, side), *tint)) {
    b->setIcon(QIcon(QPixmap::fromImage(*image)));
    b->setIconSize(QSize(side, side));
  } else {
    b->setText(fallback);
  }
  b->setToolTip(help);
  b->setAccessibleName(help);
  return b;
}

std::optional<QIcon> tintedBundleIcon(std::string_view resourceName, int points, const QColor& tint) {
  auto image = scalableBundleTemplateImage(resourceName);
  if (!image) return std::nullopt;
  const QImage drawn = image->pixmap(QSize(2 * points, 2 * points)).toImage();
  if (drawn.isNull()) return std::nullopt;
  QPixmap pixmap = QPixmap::fromImage(tintedDrawing(drawn, tint));
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

namespace profile_controls {

QColor paletteColour(const SettingsColour& c) {
  QColor colour(c.red, c.green, c.blue);
  colour.setAlphaF(static_cast<float>(c.opacity));
  return colour;
}

}  // namespace profile_controls

// The settings palette's entries: its half-point control stroke, its secondary text (the icon
// colour) and its primary text.
QColor profileHairline(bool dark) { return profile_controls::paletteColour(SettingsPalette::make(dark, {}).controlStroke); }
QColor profileIconColor(bool dark) { return profile_controls::paletteColour(SettingsPalette::make(dark, {}).secondaryText); }
QColor profileTextColor(bool dark) { return profile_controls::paletteColour(SettingsPalette::make(dark, {}).primaryText); }

}  // namespace corvane::ui
