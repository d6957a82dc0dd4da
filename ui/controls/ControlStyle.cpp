#include "ui/controls/ControlStyle.h"

#include <QApplication>
#include <QWidget>

#include "app/settings/SettingsPalette.h"
#include "ui/common/Appearance.h"

namespace corvane::ui {

QFont controlFont(double pointSize, QFont::Weight weight) {
  QFont font = QApplication::font();
  font.setPixelSize(static_cast<int>(pointSize + 0.5));
  font.setWeight(weight);
  return font;
}

QFont controlFont(double pointSize, settings::NativeRightAccessoryMetrics::Weight weight) {
  using W = settings::NativeRightAccessoryMetrics::Weight;
  switch (weight) {
    case W::regular: return controlFont(pointSize, QFont::Normal);
    case W::medium: return controlFont(pointSize, QFont::Medium);
    case W::semibold: return controlFont(pointSize, QFont::DemiBold);
    case W::bold: return controlFont(pointSize, QFont::Bold);
  }
  return controlFont(pointSize, QFont::Normal);
}

QFont captionFont() { return controlFont(kCaptionFontPoints); }

QColor primaryColor(const QPalette& palette, double opacity) {
  QColor c = appearance(palette).dark ? QColor(Qt::white) : QColor(Qt::black);
  c.setAlphaF(static_cast<float>(opacity));
  return c;
}

QColor settingsPrimaryTextColor(const QPalette& palette, double opacity) {
  const SettingsColour text = SettingsPalette::make(appearance(palette).dark, {}).primaryText.withOpacity(opacity);
  QColor c(text.red, text.green, text.blue);
  c.setAlphaF(static_cast<float>(text.opacity));
  return c;
}

QColor disabledTextColor(const QPalette& palette) {
  return appearance(palette).dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64);
}

QPalette controlPalette(bool dark) {
  QPalette p = standardPalette(dark);
  if (dark) {
    p.setColor(QPalette::Button, QColor(72, 72, 74));
    p.setColor(QPalette::ButtonText, QColor(255, 255, 255, 217));
    p.setColor(QPalette::Light, QColor(100, 100, 102));
    p.setColor(QPalette::Midlight, QColor(84, 84, 86));
    p.setColor(QPalette::Mid, QColor(60, 60, 62));
    p.setColor(QPalette::Dark, QColor(35, 35, 36));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
  } else {
    p.setColor(QPalette::Button, QColor(250, 250, 250));
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0, 217));
    p.setColor(QPalette::Light, QColor(255, 255, 255));
    p.setColor(QPalette::Midlight, QColor(245, 245, 245));
    p.setColor(QPalette::Mid, QColor(190, 190, 190));
    p.setColor(QPalette::Dark, QColor(160, 160, 160));
    p.setColor(QPalette::Shadow, QColor(120, 120, 120));
  }
  const QColor window = p.color(QPalette::Window);
  p.setColor(QPalette::ToolTipBase, p.color(QPalette::Button));
  p.setColor(QPalette::ToolTipText, p.color(QPalette::WindowText));
  p.setColor(QPalette::AlternateBase, dark ? window.lighter(110) : window.darker(104));
  const SettingsColour secondary = SettingsPalette::make(dark, {}).secondaryText;
  QColor secondaryText(secondary.red, secondary.green, secondary.blue);
  secondaryText.setAlphaF(static_cast<float>(secondary.opacity));
  p.setColor(QPalette::PlaceholderText, secondaryText);
  p.setColor(QPalette::Disabled, QPalette::WindowText, disabledTextColor(p));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledTextColor(p));
  p.setColor(QPalette::Disabled, QPalette::Text, disabledTextColor(p));
  return p;
}

void applySegmentLook(QWidget& segment, bool selected) {
  const QWidget* parent = segment.parentWidget();
  QPalette p = parent ? parent->palette() : segment.palette();
  if (selected) {
    p.setColor(QPalette::Button, p.color(QPalette::Highlight));
    p.setColor(QPalette::ButtonText, p.color(QPalette::HighlightedText));
  }
  segment.setPalette(p);
}

QColor armedDeleteColor() { return QColor(255, 59, 48); }

void applyArmedDeleteLook(QWidget& button) {
  const QColor red = armedDeleteColor();
  QColor faint = red;
  faint.setAlpha(30);
  button.setStyleSheet(
      QStringLiteral("color: %1; background: %2; border-radius: 4px;").arg(red.name(), faint.name(QColor::HexArgb)));
}

QColor rightAccessoryColor(const QPalette& palette, settings::RightAccessoryColor color) {
  using S = settings::RightAccessoryColor::Source;
  QColor c;
  switch (color.source) {
    case S::label: c = palette.color(QPalette::WindowText); break;
    case S::disabledText: c = disabledTextColor(palette); break;
    case S::primary: c = primaryColor(palette); break;
  }
  c.setAlphaF(static_cast<float>(c.alphaF() * color.opacity));
  return c;
}

}  // namespace corvane::ui
