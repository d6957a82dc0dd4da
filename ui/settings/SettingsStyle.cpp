#include "ui/settings/SettingsStyle.h"

#include "app/settings/GeneralSettingsModel.h"
#include "app/settings/MainSettingsModel.h"

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/WheelSettingsPanelView.h"
#include "ui/titles/SymbolImages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace corvane::ui {

QColor toQColor(const SettingsColour& colour) {
  QColor c(colour.red, colour.green, colour.blue);
  c.setAlphaF(static_cast<float>(colour.opacity));
  return c;
}

namespace settings_style {
SettingsColour fromQColor(const QColor& c) {
  return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()), c.alphaF()};
}
}  // namespace settings_style

SettingsPalette settingsPalette(const QPalette& palette) {
  using settings_style::fromQColor;
  const Appearance a = appearance(palette);
  const SettingsSystemColours system{fromQColor(a.separator), fromQColor(a.label), fromQColor(a.secondaryLabel),
                                     fromQColor(a.accent), fromQColor(a.textBackground)};
  return SettingsPalette::make(a.dark, system);
}

SettingsPalette settingsPalette(const QWidget& widget) { return settingsPalette(widget.palette()); }

QColor deviceStatusColour(DeviceStatusColour colour) {
  switch (colour) {
    case DeviceStatusColour::green: return QColor(52, 199, 89);
    case DeviceStatusColour::red: return QColor(255, 59, 48);
    case DeviceStatusColour::grey: return QColor(142, 142, 147);
  }
  return QColor(142, 142, 147);
}

QColor statusBarWarningColour() { return QColor(251, 146, 19); }

void applyAppearanceMode(std::string_view mode) {
  if (mode == "dark") {
    QApplication::setPalette(controlPalette(true));
  } else if (mode == "light") {
    QApplication::setPalette(controlPalette(false));
  } else {
    // The system's palette, with the settings palette's secondary text of its appearance for the
    // secondary texts, as the fixed palettes have it.
    QPalette system = QApplication::style()->standardPalette();
    system.setColor(QPalette::PlaceholderText,
                    toQColor(SettingsPalette::make(appearance(system).dark, {}).secondaryText));
    QApplication::setPalette(system);
  }
}

SettingsSymbolView::SettingsSymbolView(const char* symbol, int side, QPalette::ColorRole role, QWidget* parent)
    : QWidget(parent), symbol_(symbol), side_(side), role_(role) {
  setFixedSize(side, side);
}

void SettingsSymbolView::paintEvent(QPaintEvent*) {
  if (auto image = tintedSymbolImage(symbol_, QSize(side_, side_), palette().color(role_))) {
    QPainter painter(this);
    painter.drawImage(QPointF((width() - side_) / 2.0, (height() - side_) / 2.0), *image);
  }
}


QAbstractButton* makeSettingsSwitch(QWidget* parent) { return new SwitchControl(parent); }

QButtonGroup* makeSettingsSegmentedControl(QWidget* parent, const std::vector<GeneralSettingsChoice>& choices,
                                           QHBoxLayout* into) {
  auto* group = new QButtonGroup(parent);
  group->setExclusive(true);
  into->setSpacing(0);
  int id = 0;
  for (const auto& choice : choices) {
    auto* segment = new SegmentButton(qtText(choice.title), parent);
    segment->setCheckable(true);
    segment->setFixedWidth(250 / static_cast<int>(choices.size()));
    group->addButton(segment, id++);
    into->addWidget(segment);
  }
  return group;
}


}  // namespace corvane::ui
