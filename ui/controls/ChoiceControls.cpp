#include "ui/controls/ChoiceControls.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include "ui/controls/ControlStyle.h"

namespace corvane::ui {

AppActionScopeControl::AppActionScopeControl(QWidget* parent) : QWidget(parent) {
  group_.setExclusive(true);
  for (int i = 0; i < 2; ++i) {
    segments_[i] = new QPushButton(this);
    segments_[i]->setCheckable(true);
    segments_[i]->setFont(controlFont(11));
    segments_[i]->setFocusPolicy(Qt::TabFocus);
    group_.addButton(segments_[i], i);
  }
  setFixedHeight(24);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // `idClicked` is what the user did; a programmatic check sends nothing.
  connect(&group_, &QButtonGroup::idClicked, this, [this](int id) {
    settings::NativeAppActionScopeControl::selectionChanged(inputs_, id);
    update(inputs_);
  });
}

void AppActionScopeControl::update(settings::NativeAppActionScopeControl::Inputs inputs) {
  inputs_ = std::move(inputs);
  const QString titles[2] = {QString::fromStdString(inputs_.featuredTitle), QString::fromStdString(inputs_.allTitle)};
  for (int i = 0; i < 2; ++i) {
    segments_[i]->setText(titles[i]);
    segments_[i]->setToolTip(titles[i]);
  }
  {
    QSignalBlocker blocker(&group_);
    const int selected = settings::NativeAppActionScopeControl::selectedSegment(inputs_);
    segments_[selected]->setChecked(true);
    for (int i = 0; i < 2; ++i) applySegmentLook(*segments_[i], i == selected);
  }
  setAccessibleName(QString::fromStdString(inputs_.accessibilityLabel));
  layoutSegments();
  updateGeometry();
}

void AppActionScopeControl::layoutSegments() {
  QFontMetricsF metrics(segments_[0]->font());
  std::vector<double> natural;
  for (int i = 0; i < 2; ++i) {
    natural.push_back(settings::NativeAppActionScopeControl::naturalWidth(metrics.horizontalAdvance(titles(i))));
  }
  // The control's own overhead: one point between the segments.
  fittingWidth_ = natural[0] + natural[1] + 1;
  auto widths = settings::NativeAppActionScopeControl::segmentWidths(natural, fittingWidth_, inputs_.maximumWidth);
  int x = 0;
  for (int i = 0; i < 2; ++i) {
    int w = static_cast<int>(widths[static_cast<size_t>(i)]);
    segments_[i]->setGeometry(x, 0, w, 24);
    // The label truncates at the tail when the segment is too narrow for it.
    QString full = titles(i);
    segments_[i]->setText(QFontMetrics(segments_[i]->font()).elidedText(full, Qt::ElideRight, std::max(0, w - 12)));
    x += w + 1;
  }
  setFixedWidth(static_cast<int>(settings::NativeAppActionScopeControl::reportedWidth(fittingWidth_, inputs_.maximumWidth)));
}

void AppActionScopeControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && inputs_.showsAllOperations.get) {
    const int selected = settings::NativeAppActionScopeControl::selectedSegment(inputs_);
    for (int i = 0; i < 2; ++i) applySegmentLook(*segments_[i], i == selected);
  }
}

QString AppActionScopeControl::titles(int index) const {
  return QString::fromStdString(index == 0 ? inputs_.featuredTitle : inputs_.allTitle);
}

QSize AppActionScopeControl::sizeHint() const {
  return QSize(static_cast<int>(settings::NativeAppActionScopeControl::reportedWidth(fittingWidth_, inputs_.maximumWidth)),
               24);
}

MacRadioButton::MacRadioButton(QWidget* parent) : QRadioButton(parent) {
  setAutoExclusive(false);
  connect(this, &QRadioButton::clicked, this, [this] {
    // The button shows what the owner says, not what the click did.
    {
      QSignalBlocker blocker(this);
      setChecked(selected_);
    }
    // A copy: the action may hand this button its next action while it runs.
    if (const auto action = action_) action();
  });
}

void MacRadioButton::update(bool isSelected, bool isEnabled, std::function<void()> action) {
  selected_ = isSelected;
  action_ = std::move(action);
  QSignalBlocker blocker(this);
  setChecked(isSelected);
  setEnabled(isEnabled);
}

MacCheckbox::MacCheckbox(QWidget* parent) : QCheckBox(parent) {
  setTristate(false);
  connect(this, &QCheckBox::clicked, this, [this](bool checked) { isOn_.write(checked); });
}

void MacCheckbox::update(settings::SettingBinding<bool> isOn, bool isEnabled) {
  isOn_ = std::move(isOn);
  QSignalBlocker blocker(this);
  setChecked(isOn_.value());
  setEnabled(isEnabled);
}

LabeledCheckbox::LabeledCheckbox(QWidget* label, double checkboxSize, double spacing, QWidget* parent)
    : QWidget(parent), checkbox_(new MacCheckbox(this)), label_(label) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(static_cast<int>(spacing));
  auto* box = new QWidget(this);
  box->setFixedSize(static_cast<int>(checkboxSize), static_cast<int>(checkboxSize));
  auto* boxLayout = new QHBoxLayout(box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  boxLayout->addWidget(checkbox_, 0, Qt::AlignCenter);
  layout->addWidget(box);
  label->setParent(this);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(label, 1);
  if (auto* text = qobject_cast<QLabel*>(label)) setAccessibleName(text->text());
}

void LabeledCheckbox::update(settings::SettingBinding<bool> isOn, bool isEnabled) {
  isOn_ = isOn;
  checkbox_->update(std::move(isOn), isEnabled);
  setEnabled(isEnabled);
}

void LabeledCheckbox::mouseReleaseEvent(QMouseEvent* event) {
  // A click on the checkbox is the checkbox's own; one anywhere else on the row toggles.
  if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) {
    isOn_.write(!isOn_.value());
    checkbox_->update(isOn_, isEnabled());
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

SwitchControl::SwitchControl(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFixedSize(36, 16);
}

void SwitchControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor accent = palette().color(QPalette::Highlight);
  QColor off = primaryColor(palette(), 0.15);
  QColor track = isChecked() ? accent : off;
  if (!isEnabled()) {
    // An inactive switch is fully desaturated.
    int gray = qGray(track.rgb());
    track = QColor(gray, gray, gray, track.alpha() / 2);
  }
  QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(track);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  double knob = r.height() - 2;
  double x = isChecked() ? r.right() - knob - 1 : r.left() + 1;
  p.setBrush(isEnabled() ? QColor(Qt::white) : QColor(230, 230, 230));
  p.drawEllipse(QRectF(x, r.top() + 1, knob, knob));
}

ThresholdStepper::ThresholdStepper(QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(this)), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  field_->setFont(controlFont(13, settings::NativeRightAccessoryMetrics::Weight::medium));
  field_->setAlignment(Qt::AlignCenter);
  for (auto* button : {up_, down_}) {
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
  }
  connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::editingFinished, this, [this] {
    field_->setText(QString::fromStdString(
        settings::NativeThresholdStepper::editingEnded(inputs_, field_->text().toStdString())));
  });
}

void ThresholdStepper::update(settings::NativeThresholdStepper::Inputs inputs) {
  inputs_ = std::move(inputs);
  stepperValue_ = inputs_.value.value();
  // The user's typing is never overwritten.
  if (!field_->hasFocus()) {
    field_->setText(QString::fromStdString(settings::NativeThresholdStepper::formatted(stepperValue_, inputs_.suffix)));
  }
  field_->setAlignment(settings::NativeThresholdStepper::centresText(inputs_) ? Qt::AlignCenter
                                                                              : (Qt::AlignLeft | Qt::AlignVCenter));
  field_->setEnabled(inputs_.isEnabled);
  up_->setEnabled(inputs_.isEnabled);
  down_->setEnabled(inputs_.isEnabled);
}

void ThresholdStepper::step(int direction) {
  // No wrap-around at the bounds.
  double next = static_cast<double>(stepperValue_) + direction * inputs_.increment;
  next = std::min(static_cast<double>(inputs_.upper), std::max(static_cast<double>(inputs_.lower), next));
  stepperValue_ = static_cast<int64_t>(std::llround(next));
  field_->setText(
      QString::fromStdString(settings::NativeThresholdStepper::stepperChanged(inputs_, stepperValue_)));
}

void ThresholdStepper::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  field_->setGeometry(rect());
  // The stepper lies over the right end of the field, 20 × 24, centred vertically.
  int top = (height() - 24) / 2;
  up_->setGeometry(width() - 20, top, 20, 12);
  down_->setGeometry(width() - 20, top + 12, 20, 12);
}

void ThresholdStepper::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (didClearInitialFocus_) return;
  didClearInitialFocus_ = true;
  // Opening a sheet does not put the caret into the field: the focus the window hands out as
  // it opens is taken back (once), whether it came already or comes with the activation.
  awaitingInitialFocus_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (field_->hasFocus() || window()->focusWidget() == field_) {
          awaitingInitialFocus_ = false;
          field_->clearFocus();
        }
      },
      Qt::QueuedConnection);
}

bool ThresholdStepper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::FocusIn && awaitingInitialFocus_) {
    awaitingInitialFocus_ = false;
    auto reason = static_cast<QFocusEvent*>(event)->reason();
    // A click or Tab is the user's; anything else is the window opening.
    if (reason != Qt::MouseFocusReason && reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
        reason != Qt::ShortcutFocusReason) {
      QMetaObject::invokeMethod(field_, [field = field_] { field->clearFocus(); }, Qt::QueuedConnection);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SegmentButton::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  if (isChecked()) {
    option.palette.setColor(QPalette::Button, option.palette.color(QPalette::Highlight));
    option.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::HighlightedText));
  }
  QStylePainter painter(this);
  painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace corvane::ui
