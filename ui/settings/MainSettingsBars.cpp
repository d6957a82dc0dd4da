#include "ui/settings/MainSettingsBars.h"

#include "core/foundation/Localization.h"
#include "ui/controls/HoverFade.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/controls/WindowSurfaces.h"
#include "ui/titles/SymbolImages.h"

#include <algorithm>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QFontMetrics>
#include <QToolTip>
#include <QVBoxLayout>

namespace corvane::ui {

// ----- tab bar -----

MainTabBarItem::MainTabBarItem(SettingsTab tab, QWidget* parent)
    : QAbstractButton(parent), tab_(tab), hover_(new HoverFade(this)) {
  setFixedSize(128, 36);
  setCursor(Qt::PointingHandCursor);
  setText(localizedQt(SettingsTabs::titleKey(tab)));
  setAccessibleName(text());
}

void MainTabBarItem::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setAccessibleDescription(selected ? "selected" : "");
  update();
}

void MainTabBarItem::enterEvent(QEnterEvent*) { hover_->setHovered(true); }

void MainTabBarItem::leaveEvent(QEvent*) { hover_->setHovered(false); }

void MainTabBarItem::paintEvent(QPaintEvent*) {
  const SettingsPalette p = settingsPalette(*this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QColor fill = Qt::transparent;
  QColor title = toQColor(p.primaryText);
  if (selected_) {
    fill = toQColor(p.iconAccent);
    title = Qt::white;
  } else if (hover_->value() > 0) {
    // The hover tint fades in and out with an ease-out of 0.12 s.
    fill = toQColor(p.primaryTextTint);
    fill.setAlphaF(fill.alphaF() * static_cast<float>(hover_->value()));
  }
  if (fill.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
  painter.setPen(title);
  painter.setFont(controlFont(13, QFont::Bold));
  painter.drawText(r, Qt::AlignCenter, painter.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8));
}

MainTabBar::MainTabBar(QWidget* parent) : QWidget(parent) {
  setFixedSize(kWidth, kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (SettingsTab tab : SettingsTabs::tabBarItems) {
    auto* item = new MainTabBarItem(tab, this);
    item->setObjectName(QString("tab.") + QString::fromUtf8(SettingsTabs::rawValue(tab).data()));
    connect(item, &QAbstractButton::clicked, this, [this, tab] {
      if (onSelect) onSelect(tab);
    });
    row->addWidget(item);
    items_.push_back(item);
  }
}

void MainTabBar::display(SettingsTab selection) {
  for (MainTabBarItem* item : items_) item->setSelected(item->tab() == selection);
}

void MainTabBar::refreshTexts() {
  for (MainTabBarItem* item : items_) item->setText(localizedQt(SettingsTabs::titleKey(item->tab())));
}

void MainTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = toQColor(settingsPalette(*this).primaryText);
  fill.setAlphaF(0.05f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

// ----- top bar -----

SettingsGearButton::SettingsGearButton(QWidget* parent) : QAbstractButton(parent) {
  setFixedSize(28, 28);
  setCursor(Qt::PointingHandCursor);
  setObjectName("main.settings");
  setToolTip(localizedQt("settings.title"));
  setAccessibleName(toolTip());
}

void SettingsGearButton::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setAccessibleDescription(selected ? "selected" : "");
  update();
}

void SettingsGearButton::paintEvent(QPaintEvent*) {
  const SettingsPalette p = settingsPalette(*this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintSettingsSelectionSurface(painter, QRectF(rect()), p, selected_);
  const QColor tint = selected_ ? toQColor(p.iconAccent) : toQColor(p.label);
  if (auto image = tintedSymbolImage("gearshape", QSize(18, 18), tint)) {
    painter.drawImage(QPointF((width() - 18) / 2.0, (height() - 18) / 2.0), *image);
  }
}

MainWindowDeviceButton::MainWindowDeviceButton(QWidget* parent) : QAbstractButton(parent) {
  setFixedSize(224, 38);
  setCursor(Qt::PointingHandCursor);
  setObjectName("main.device");
  battery_ = new DeviceBatteryIndicator(DeviceBatteryState::disconnected(), DeviceBatteryIndicatorStyle::compact, this);
  battery_->setAttribute(Qt::WA_TransparentForMouseEvents);
  battery_->hide();
}

namespace main_settings_bars {
constexpr double kDeviceTextLeft = 44;
constexpr double kDeviceTextWidth = 180;
QFont deviceNameFont() { return controlFont(14, QFont::Bold); }
double deviceNameTop(const MainWindowDeviceText& text) {
  const QFontMetricsF metrics(deviceNameFont());
  return text.details ? 2 : (38 - metrics.height()) / 2;
}
// The details line ("Bluetooth Low Energy · 7 buttons") in 11 points, or as much smaller as it
// needs to fit its 180 points (down to 9 points); shortened only below that.
QFont deviceDetailFont(const QString& details) {
  for (int points = 11; points > 9; --points) {
    const QFont font = controlFont(points);
    if (QFontMetricsF(font).horizontalAdvance(details) <= kDeviceTextWidth) return font;
  }
  return controlFont(9);
}
double deviceBatteryWidth(const DeviceBatteryIndicator& battery) {
  return battery.isVisibleTo(battery.parentWidget()) ? battery.sizeHint().width() + 8 : 0;
}
}  // namespace main_settings_bars

void MainWindowDeviceButton::placeBattery() {
  using namespace main_settings_bars;
  battery_->setState(status_.batteryState);
  battery_->setVisible(text_.showsBattery);
  const QFontMetricsF metrics(deviceNameFont());
  const QString name =
      metrics.elidedText(qtText(text_.name), Qt::ElideRight, kDeviceTextWidth - deviceBatteryWidth(*battery_));
  const QSize size = battery_->sizeHint();
  battery_->setGeometry(static_cast<int>(kDeviceTextLeft + metrics.horizontalAdvance(name) + 8),
                        static_cast<int>(deviceNameTop(text_) + (metrics.height() - size.height()) / 2), size.width(),
                        size.height());
}

void MainWindowDeviceButton::display(const MainWindowDeviceStatus& status, const MainWindowDeviceText& text) {
  status_ = status;
  text_ = text;
  setAccessibleName(qtText(text.name));
  setToolTip(qtText(text.tooltip));
  placeBattery();
  update();
}

QFont MainWindowDeviceButton::detailsFont() const {
  return main_settings_bars::deviceDetailFont(text_.details ? qtText(*text_.details) : QString());
}

void MainWindowDeviceButton::paintEvent(QPaintEvent*) {
  const SettingsPalette p = settingsPalette(*this);
  const QColor status = deviceStatusColour(text_.colour);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor tile = status;
  tile.setAlphaF(0.12f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(0, 0, 38, 38), 10.5, 10.5);
  if (auto image = tintedSymbolImage("computermouse.fill", QSize(20, 20), status)) {
    painter.drawImage(QPointF(9, 9), *image);
  }
  const double left = main_settings_bars::kDeviceTextLeft;
  const QFont nameFont = main_settings_bars::deviceNameFont();
  const QString details = text_.details ? qtText(*text_.details) : QString();
  const QFont detailFont = main_settings_bars::deviceDetailFont(details);
  const QFontMetricsF nameMetrics(nameFont);
  const QFontMetricsF detailMetrics(detailFont);
  const double nameTop = main_settings_bars::deviceNameTop(text_);
  const QString name = nameMetrics.elidedText(qtText(text_.name), Qt::ElideRight,
                                              180 - main_settings_bars::deviceBatteryWidth(*battery_));
  painter.setFont(nameFont);
  painter.setPen(toQColor(p.primaryText));
  painter.drawText(QRectF(left, nameTop, 180, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
  painter.setFont(detailFont);
  if (text_.details) {
    painter.setPen(toQColor(p.secondaryLabel));
    painter.drawText(QRectF(left, nameTop + nameMetrics.height() + 1, 180, detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(details, Qt::ElideRight, 180));
  }
}

MainWindowTopActionBar::MainWindowTopActionBar(QWidget* parent) : QWidget(parent) {
  setFixedSize(kMainSettingsWidth, kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(28, 0, 28, 0);
  row->setSpacing(0);
  // The per-application profile strip of the profile pages goes here; an empty place holds it.
  profileStrip_ = new QWidget(this);
  profileStrip_->setObjectName("main.profileStrip");
  profileStrip_->setFixedHeight(kHeight);
  row->addWidget(profileStrip_);
  row->addStretch(1);
  auto* actions = new QHBoxLayout();
  actions->setSpacing(12);
  gear_ = new SettingsGearButton(this);
  switchFrame_ = new QWidget(this);
  switchFrame_->setFixedSize(58, 28);
  auto* frameLayout = new QHBoxLayout(switchFrame_);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  switch_ = makeSettingsSwitch(switchFrame_);
  switch_->setFixedSize(40, 22);  // the regular size in the top bar
  frameLayout->addWidget(switch_, 0, Qt::AlignCenter);
  switch_->setObjectName("main.enabled");
  switch_->setAccessibleName(localizedQt("menu.enabled"));
  device_ = new MainWindowDeviceButton(this);
  actions->addWidget(gear_);
  actions->addWidget(switchFrame_);
  actions->addWidget(device_);
  row->addLayout(actions);
  connect(gear_, &QAbstractButton::clicked, this, [this] {
    if (onOpenSettings) onOpenSettings();
  });
  connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
    if (onSetEnabled) onSetEnabled(on);
  });
  connect(device_, &QAbstractButton::clicked, this, [this] {
    if (onOpenDeviceCenter) onOpenDeviceCenter();
  });
}

void MainWindowTopActionBar::setProfileStrip(QWidget* strip) {
  if (!profileStrip_->layout()) {
    auto* place = new QHBoxLayout(profileStrip_);
    place->setContentsMargins(0, 0, 0, 0);
    // The place takes the strip's width, which grows with its icons and buttons.
    place->setSizeConstraint(QLayout::SetFixedSize);
  }
  strip->setParent(profileStrip_);
  profileStrip_->layout()->addWidget(strip);
  profileStrip_->layout()->setAlignment(strip, Qt::AlignLeft | Qt::AlignVCenter);
}

void MainWindowTopActionBar::display(const MainSettingsState& state) {
  gear_->setSelected(state.isSettingsSelected);
  {
    const QSignalBlocker blocker(switch_);
    switch_->setChecked(state.isEnabled);
  }
  device_->display(state.deviceStatus, state.deviceText);
}

// ----- status bar -----

AppStatusBar::AppStatusBar(QWidget* parent) : QWidget(parent) {
  setFixedSize(kMainSettingsWidth, StatusBarContent::kHeight);
  setObjectName("main.statusBar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(24, 8, 20, 12);
  row->setSpacing(18);
  column_ = new QWidget(this);
  column_->setFixedHeight(43);
  auto* texts = new QVBoxLayout(column_);
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(0);
  QPalette warning = palette();
  warning.setColor(QPalette::WindowText, statusBarWarningColour());
  title_ = new QLabel(column_);
  title_->setFont(controlFont(13));
  title_->setPalette(warning);
  detail_ = new QLabel(column_);
  detail_->setFont(controlFont(11));
  detail_->setPalette(warning);
  detail_->setMinimumWidth(1);
  texts->addWidget(title_);
  texts->addWidget(detail_);
  texts->addStretch(1);
  row->addWidget(column_, 1);
  button_ = new QPushButton(this);
  button_->setObjectName("main.statusBar.button");
  button_->setDefault(true);
  button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  row->addWidget(button_, 0, Qt::AlignBottom | Qt::AlignRight);
  connect(button_, &QPushButton::clicked, this, [this] {
    if (onButton) onButton();
  });
  display(StatusBarContent{});
}

namespace main_settings_bars {
// The names of conflicting drivers are joined with the ideographic comma; a desktop whose fonts
// cannot draw it would show an empty box, so there the names are joined with a plain comma.
QString drawableDetail(const std::string& detail, const QFont& font) {
  QString text = qtText(detail);
  if (!QFontMetrics(font).inFontUcs4(0x3001)) text.replace(QChar(0x3001), QStringLiteral(", "));
  return text;
}
}  // namespace main_settings_bars

void AppStatusBar::display(const StatusBarContent& content) {
  content_ = content;
  setFixedHeight(content.height());
  const bool shown = content.notice.has_value();
  column_->setVisible(shown);
  button_->setVisible(shown);
  if (!shown) return;
  title_->setText(QString::fromUtf8("\u26A0 ") + qtText(content.notice->title));
  title_->setToolTip(title_->text());
  detail_->setToolTip(main_settings_bars::drawableDetail(content.notice->detail, QToolTip::font()));
  detail_->setWordWrap(content.notice->wrapsDetail());
  button_->setText(qtText(content.notice->buttonTitle));
  button_->setFixedSize(button_->sizeHint());
  elideDetail();
}

void AppStatusBar::resizeEvent(QResizeEvent*) { elideDetail(); }

void AppStatusBar::elideDetail() {
  if (!content_.notice) return;
  // The width left beside the button, which keeps its full width.
  const int available = width() - 24 - 20 - 18 - button_->width();
  const QString detail = main_settings_bars::drawableDetail(content_.notice->detail, detail_->font());
  title_->setText(title_->fontMetrics().elidedText(QString::fromUtf8("\u26A0 ") + qtText(content_.notice->title),
                                                   Qt::ElideRight, available));
  if (!content_.notice->wrapsDetail()) {
    detail_->setText(detail_->fontMetrics().elidedText(detail, Qt::ElideRight, available));
    detail_->setMinimumHeight(0);
    detail_->setMaximumHeight(QWIDGETSIZE_MAX);
    column_->setFixedHeight(43);
    setFixedHeight(content_.height());
    return;
  }
  // Whole, over as many lines as it needs: the column and the bar grow with it (the window
  // follows the bar's height).
  detail_->setText(detail);
  const int detailHeight = detail_->heightForWidth(available);
  const int column = std::max(43, title_->sizeHint().height() + detailHeight);
  column_->setFixedHeight(column);
  detail_->setFixedHeight(detailHeight);
  setFixedHeight(std::max(content_.height(), 8 + column + 12));
}

}  // namespace corvane::ui
