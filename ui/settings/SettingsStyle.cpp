#include "ui/settings/SettingsStyle.h"

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/titles/SymbolImages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

QFont settingsFont(double points, QFont::Weight weight) {
  QFont font = QApplication::font();
  font.setPixelSize(static_cast<int>(points + 0.5));
  font.setWeight(weight);
  return font;
}

QPalette settingsWindowPalette(bool dark) {
  QPalette palette = standardPalette(dark);
  const QColor window = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  const QColor button = dark ? QColor(78, 78, 80) : QColor(252, 252, 252);
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Light, button.lighter(120));
  palette.setColor(QPalette::Midlight, button.lighter(110));
  palette.setColor(QPalette::Mid, dark ? window.lighter(130) : window.darker(115));
  palette.setColor(QPalette::Dark, dark ? window.darker(130) : window.darker(140));
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::ToolTipBase, button);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::AlternateBase, dark ? window.lighter(110) : window.darker(104));
  palette.setColor(kSecondaryTextRole, toQColor(SettingsPalette::make(dark, {}).secondaryText));
  QColor disabled = text;
  disabled.setAlphaF(0.35f);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabled);
  }
  return palette;
}

void applyAppearanceMode(std::string_view mode) {
  if (mode == "dark") {
    QApplication::setPalette(settingsWindowPalette(true));
  } else if (mode == "light") {
    QApplication::setPalette(settingsWindowPalette(false));
  } else {
    QApplication::setPalette(QApplication::style()->standardPalette());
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

QString localizedQt(std::string_view key) { return QString::fromStdString(localizedString(key)); }

namespace settings_style {
// A check box that takes clicks over its whole frame, as a switch does.
class SwitchStandIn final : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A segment that shows its selection in the accent colour, as a segmented control does.
class SegmentStandIn final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!isChecked()) {
      QPushButton::paintEvent(event);
      return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    if (!isEnabled()) fill.setAlphaF(0.45f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(rect(), Qt::AlignCenter, text());
  }
};
}  // namespace settings_style

QAbstractButton* makeSettingsSwitch(QWidget* parent) {
  auto* toggle = new settings_style::SwitchStandIn(parent);
  toggle->setFixedSize(58, 28);
  return toggle;
}

QButtonGroup* makeSettingsSegmentedControl(QWidget* parent, const std::vector<GeneralSettingsChoice>& choices,
                                           QHBoxLayout* into) {
  auto* group = new QButtonGroup(parent);
  group->setExclusive(true);
  into->setSpacing(0);
  int id = 0;
  for (const auto& choice : choices) {
    auto* segment = new settings_style::SegmentStandIn(qtText(choice.title), parent);
    segment->setCheckable(true);
    segment->setFixedWidth(250 / static_cast<int>(choices.size()));
    group->addButton(segment, id++);
    into->addWidget(segment);
  }
  return group;
}

QComboBox* makeSettingsPicker(QWidget* parent, const std::vector<GeneralSettingsChoice>& choices) {
  auto* picker = new QComboBox(parent);
  for (const auto& choice : choices) picker->addItem(qtText(choice.title), qtText(choice.value));
  picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return picker;
}

}  // namespace corvane::ui
