#include "ui/trackpad/TrackpadPageWidgets.h"

#include "app/profile/ProfilePage.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/ControlStyle.h"
#include "ui/panels/WindowGlyphImages.h"
#include "ui/titles/SymbolImages.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace corvane::ui {

namespace trackpad_page_widgets {

using Weight = settings::NativeRightAccessoryMetrics::Weight;

QLabel* textLabel(const QString& text, double size, Weight weight, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(controlFont(size, weight));
  label->setTextFormat(Qt::PlainText);
  return label;
}

QColor iconTint(TrackpadRowIconColor color, const QPalette& palette) {
  switch (color) {
    case TrackpadRowIconColor::secondary: return primaryColor(palette, 0.5);
    case TrackpadRowIconColor::red: return QColor(255, 59, 48);
    case TrackpadRowIconColor::orange: return QColor(255, 149, 0);
    case TrackpadRowIconColor::accent: return palette.color(QPalette::Highlight);
  }
  return palette.color(QPalette::Highlight);
}

// The picture of the row's action: the navigation glyph, the layout glyph, else the symbol;
// templates drawn in the icon colour.
QPixmap actionPicture(const TrackpadMapping& rule, const TrackpadMappingRowLook& look, const QPalette& palette) {
  constexpr double kWidth = 21, kHeight = 15, kScale = 2;
  const QColor tint = iconTint(look.iconColor, palette);
  std::optional<QImage> mask = WindowNavigationGlyph::image(rule.action, kWidth, kHeight, kScale);
  if (!mask && look.layoutCommand) mask = WindowLayoutGlyph::symbolImage(*look.layoutCommand, kWidth, kHeight, kScale);
  QImage image;
  if (mask) {
    image = mask->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), tint);
  } else if (auto symbol = tintedSymbolImage(look.symbolName, QSize(int(kHeight * kScale), int(kHeight * kScale)), tint)) {
    image = *symbol;
  } else {
    return {};
  }
  image.setDevicePixelRatio(kScale);
  return QPixmap::fromImage(image);
}

// The colour a symbol button draws its symbol in: `tint`, else the button text colour of its
// surroundings (a style sheet on the button itself would hide the appearance's colours).
QColor trackpadSymbolColour(const QWidget& button, std::optional<QColor> tint) {
  const QWidget& surroundings = button.parentWidget() ? *button.parentWidget() : button;
  return tint.value_or(surroundings.palette().color(QPalette::ButtonText));
}

// Symbol drawings are masks: the button draws them in the colour of its surroundings, checked
// before each paint, since a button with a style sheet hears of no palette change.
class TrackpadSymbolToolButton final : public QToolButton {
 public:
  TrackpadSymbolToolButton(std::string_view symbol, std::optional<QColor> tint, QWidget* parent)
      : QToolButton(parent), symbol_(symbol), tint_(tint) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    const QColor colour = trackpadSymbolColour(*this, tint_);
    if (colour != drawnColour_) {
      drawnColour_ = colour;
      setTrackpadSymbolIcon(*this, symbol_, 14, colour);
    }
    QToolButton::paintEvent(event);
  }

 private:
  std::string symbol_;
  std::optional<QColor> tint_;
  QColor drawnColour_;
};

}  // namespace trackpad_page_widgets

void setTrackpadSymbolIcon(QAbstractButton& button, std::string_view symbol, int points, std::optional<QColor> tint) {
  const auto icon = tintedSymbolIcon(symbol, points, trackpad_page_widgets::trackpadSymbolColour(button, tint));
  if (!icon) {
    button.setIcon(QIcon());
    return;
  }
  button.setIcon(*icon);
  button.setIconSize(QSize(points, points));
}

QToolButton* makeTrackpadSymbolButton(std::string_view symbol, const QString& help, QWidget* parent,
                                      std::optional<QColor> tint) {
  auto* button = new trackpad_page_widgets::TrackpadSymbolToolButton(symbol, tint, parent);
  button->setAutoRaise(true);
  button->setFixedSize(20, 20);
  button->setFocusPolicy(Qt::NoFocus);
  setTrackpadSymbolIcon(*button, symbol, 14, tint);  // drawn again in the colour of the first paint
  button->setToolTip(help);
  button->setAccessibleName(help);
  return button;
}

void TrackpadRoundedPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius_, radius_);
  if (fillOpacity_ > 0) p.fillPath(shape, primaryColor(palette(), fillOpacity_));
  if (strokeOpacity_ > 0) p.strokePath(shape, QPen(primaryColor(palette(), strokeOpacity_), 0.5));
}

// ----- feature controls -----

TrackpadFeatureControls::TrackpadFeatureControls(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  status_ = new QLabel(this);
  status_->setFixedSize(18, 24);
  status_->setAlignment(Qt::AlignCenter);
  status_->setObjectName("trackpad.status-info");
  status_->setAccessibleName(localizedQt("trackpad.feature.status.label"));
  switch_ = new SwitchControl(this);
  switch_->setObjectName("trackpad.master-toggle");
  switch_->setToolTip(localizedQt("trackpad.feature.enabled.help"));
  switch_->setAccessibleName(localizedQt("trackpad.feature.enabled"));
  row->addWidget(status_);
  row->addWidget(switch_);
  QObject::connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
    if (write_) write_(on);
  });
}

void TrackpadFeatureControls::update(bool enabled, const std::optional<std::string>& statusKey,
                                     std::function<void(bool)> write) {
  write_ = std::move(write);
  switch_->setChecked(enabled);
  switch_->setToolTip(localizedQt("trackpad.feature.enabled.help"));
  switch_->setAccessibleName(localizedQt("trackpad.feature.enabled"));
  status_->setAccessibleName(localizedQt("trackpad.feature.status.label"));
  status_->setVisible(statusKey.has_value());
  if (statusKey) {
    const QString text = localizedQt(*statusKey);
    status_->setToolTip(text);
    status_->setAccessibleDescription(text);
  }
  // The information symbol at 14 points, in the secondary colour.
  if (auto picture = tintedSymbolImage("info.circle", QSize(28, 28), primaryColor(palette(), 0.5))) {
    picture->setDevicePixelRatio(2);
    status_->setPixmap(QPixmap::fromImage(*picture));
  } else {
    status_->clear();
  }
}

// ----- status overlay -----

TrackpadStatusOverlay::TrackpadStatusOverlay(QWidget* parent) : QWidget(parent) {
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(7);
  message_ = trackpad_page_widgets::textLabel(QString(), 20, trackpad_page_widgets::Weight::semibold, content_);
  message_->setObjectName("trackpad.content.status");
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  resume_ = new QPushButton(localizedQt("trackpad.feature.paused.resume"), content_);
  resume_->setObjectName("trackpad.resume");
  resume_->setDefault(true);
  column->addWidget(message_);
  column->addWidget(resume_, 0, Qt::AlignHCenter);
  QObject::connect(resume_, &QPushButton::clicked, this, [this] {
    if (enable_) enable_();
  });
}

void TrackpadStatusOverlay::update(const std::string& messageKey, std::function<void()> enable) {
  enable_ = std::move(enable);
  message_->setText(localizedQt(messageKey));
  resume_->setText(localizedQt("trackpad.feature.paused.resume"));
  resume_->setVisible(static_cast<bool>(enable_));
  layoutContent();
}

void TrackpadStatusOverlay::resizeEvent(QResizeEvent*) { layoutContent(); }

void TrackpadStatusOverlay::layoutContent() {
  const int contentWidth = std::min(kMaximumContentWidth, width());
  const int contentHeight = std::max(content_->layout()->heightForWidth(contentWidth), content_->sizeHint().height());
  const QSize size(contentWidth, std::min(contentHeight, height()));
  content_->setGeometry(QRect(QPoint((this->width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void TrackpadStatusOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  p.fillPath(card, QColor(255, 255, 255, int(0.14 * 255)));
  // Only a light appearance gets the rim.
  if (!appearance(*this).dark) p.strokePath(card, QPen(QColor(255, 255, 255, int(0.72 * 255)), 1));
}

// ----- row -----

TrackpadMappingRowView::TrackpadMappingRowView(const TrackpadMapping& rule, const TrackpadMappingRowLook& look,
                                               bool deleteArmed, Actions actions, QWidget* parent)
    : QWidget(parent), rule_(rule), look_(look), actions_(std::move(actions)) {
  namespace w = trackpad_page_widgets;
  setFixedHeight(int(TrackpadMappingRow::kHeight));
  setAttribute(Qt::WA_Hover);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(18, 0, 18, 0);
  row->setSpacing(8);
  auto cell = [&](const QString& text, int width, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = w::textLabel(text, 12, w::Weight::regular, this);
    label->setAlignment(alignment);
    if (width > 0) label->setFixedWidth(width);
    row->addWidget(label);
    return label;
  };
  cell(QString::fromStdString(look.indexText), 30, Qt::AlignCenter);
  gesture_ = cell(QString::fromStdString(look.gestureTitle), 208);
  gesture_->setToolTip(gesture_->text());
  const auto modifiers = modifierLabelLayout(rule.trigger.modifiers, [](const std::string& text, double size) {
    return double(QFontMetricsF(controlFont(size)).horizontalAdvance(QString::fromStdString(text)));
  });
  auto* modifierCell = cell(QString::fromStdString(modifiers.text), 68);
  modifierCell->setFont(controlFont(modifiers.fontSize));
  cell(QString::fromStdString(look.regionTitle), int(TrackpadMappingRow::kRegionWidth));

  action_ = new QWidget(this);
  auto* actionRow = new QHBoxLayout(action_);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->setSpacing(7);
  icon_ = new QLabel(action_);
  icon_->setFixedSize(21, 15);
  icon_->setAlignment(Qt::AlignCenter);
  icon_->setPixmap(w::actionPicture(rule, look, palette()));
  auto* title = w::textLabel(QString::fromStdString(look.actionTitle), 12, w::Weight::regular, action_);
  title->setToolTip(title->text());
  title->setMinimumWidth(0);
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  actionRow->addWidget(icon_);
  actionRow->addWidget(title, 1);
  row->addWidget(action_, 1);

  buttons_ = new QWidget(this);
  buttons_->setFixedWidth(int(TrackpadMappingRow::kButtonsWidth));
  auto* buttonRow = new QHBoxLayout(buttons_);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(2);
  buttonRow->addStretch(1);
  const std::array<std::function<void()>*, 4> closures{&actions_.editTrigger, &actions_.editAction,
                                                        &actions_.toggleEnabled, &actions_.remove};
  for (size_t i = 0; i < 4; ++i) {
    const auto& b = look.buttons[i];
    const bool isDelete = b.button == TrackpadRowButton::remove;
    const std::string symbol = isDelete ? (deleteArmed ? "trash.fill" : "trash") : b.symbol;
    const std::string help = isDelete && deleteArmed ? "mapping.deleteAgain" : b.titleKey;
    // An armed delete button is red.
    const auto tint = isDelete && deleteArmed ? std::optional(armedDeleteColor()) : std::nullopt;
    auto* button = makeTrackpadSymbolButton(symbol, localizedQt(help), buttons_, tint);
    button->setObjectName(QString::fromStdString(b.accessibilityIdentifier));
    if (isDelete && deleteArmed) {
      applyArmedDeleteLook(*button);
    }
    std::function<void()>* closure = closures[i];
    QObject::connect(button, &QToolButton::clicked, this, [closure] {
      if (*closure) (*closure)();
    });
    buttonList_[i] = button;
    buttonRow->addWidget(button);
  }
  row->addWidget(buttons_);
  reveal(look.revealsButtons, false);

  if (look.opacity < 1) {
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(look.opacity);
    setGraphicsEffect(effect);
  }
}

void TrackpadMappingRowView::setLook(const TrackpadMappingRowLook& look) {
  const bool wasRevealed = look_.revealsButtons;
  look_ = look;
  if (look.revealsButtons != wasRevealed) reveal(look.revealsButtons, true);
  QWidget::update();
}

void TrackpadMappingRowView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The secondary and accent colours follow the appearance.
  if (event->type() == QEvent::PaletteChange && icon_) {
    icon_->setPixmap(trackpad_page_widgets::actionPicture(rule_, look_, palette()));
  }
}

void TrackpadMappingRowView::reveal(bool shown, bool animated) {
  // Hidden buttons are neither clickable nor reachable by accessibility; a change fades with an
  // ease-out curve.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(buttons_->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(buttons_);
    buttons_->setGraphicsEffect(effect);
  }
  // A fade still running stops (and goes: it deletes itself when stopped).
  if (auto* running = buttons_->findChild<QPropertyAnimation*>()) running->stop();
  if (shown) buttons_->setVisible(true);
  // The effect is on only while it changes something: fully shown buttons draw as they are
  // (an effect at full opacity still takes an off-screen pass, and a widget rendered into an
  // image would leave them out).
  if (!animated) {
    effect->setOpacity(shown ? 1 : 0);
    effect->setEnabled(!shown);
    buttons_->setVisible(shown);
    return;
  }
  effect->setEnabled(true);
  auto* fade = new QPropertyAnimation(effect, "opacity", buttons_);
  fade->setDuration(int(TrackpadMappingRow::kRevealSeconds * 1000));
  fade->setEasingCurve(QEasingCurve::OutCubic);
  fade->setEndValue(shown ? 1.0 : 0.0);
  if (!shown) {
    buttons_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPointer<QWidget> buttons = buttons_;
    QObject::connect(fade, &QPropertyAnimation::finished, buttons_, [buttons] {
      if (!buttons) return;
      buttons->setVisible(false);
      buttons->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
  } else {
    buttons_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    QPointer<QGraphicsOpacityEffect> shownEffect = effect;
    QObject::connect(fade, &QPropertyAnimation::finished, buttons_, [shownEffect] {
      if (shownEffect) shownEffect->setEnabled(false);
    });
  }
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TrackpadMappingRowView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool dark = appearance(*this).dark;
  if (look_.fill == TrackpadRowFill::selected) {
    p.fillRect(rect(), primaryColor(palette(), 0.08));
  } else if (look_.fill == TrackpadRowFill::hovered) {
    QColor tint = dark ? QColor(0xF5, 0xF5, 0xF5) : QColor(0x1A, 0x1A, 0x1A);
    tint.setAlphaF(0.045f);
    p.fillRect(rect(), tint);
  }
  p.fillRect(QRect(0, height() - 1, width(), 1), primaryColor(palette(), 0.1));
}

void TrackpadMappingRowView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && actions_.select) actions_.select();
}

void TrackpadMappingRowView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (gesture_->geometry().contains(at)) {
    if (actions_.editTrigger) actions_.editTrigger();
  } else if (action_->geometry().contains(at)) {
    if (actions_.editAction) actions_.editAction();
  }
}

void TrackpadMappingRowView::enterEvent(QEnterEvent*) {
  if (actions_.hovered) actions_.hovered(true);
}

void TrackpadMappingRowView::leaveEvent(QEvent*) {
  if (actions_.hovered) actions_.hovered(false);
}

}  // namespace corvane::ui
