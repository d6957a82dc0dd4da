#include "ui/controls/SettingsSliders.h"

#include <cmath>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/foundation/Localization.h"
#include "ui/controls/ControlStyle.h"

namespace corvane::ui {

namespace settings_sliders {
// Positions of a slider whose value moves freely.
constexpr int kFreePositions = 1000;
}  // namespace settings_sliders

DoubleSlider::DoubleSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void DoubleSlider::setDoubleRange(double lower, double upper, int positions) {
  lower_ = lower;
  upper_ = upper;
  QSignalBlocker blocker(this);
  setRange(0, std::max(1, positions));
}

double DoubleSlider::valueAt(int position) const {
  return lower_ + (upper_ - lower_) * position / std::max(1, maximum());
}

double DoubleSlider::doubleValue() const { return valueAt(sliderPosition()); }

int DoubleSlider::positionFor(double value) const {
  double span = upper_ - lower_;
  double fraction = span > 0 && std::isfinite(value) ? (value - lower_) / span : 0;
  return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * maximum()));
}

void DoubleSlider::showDoubleValue(double value) {
  QSignalBlocker blocker(this);
  setValue(positionFor(value));
}

TrackingSlider::TrackingSlider(settings::NativeTrackingSlider::Inputs inputs, QWidget* parent)
    : DoubleSlider(parent), model_(inputs) {
  // Continuity is applied once, at creation.
  setTracking(inputs.isContinuous);
  setTickPosition(inputs.tickMarkCount > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
  connect(this, &QSlider::valueChanged, this, [this] { model_.valueChanged(doubleValue()); });
  connect(this, &QSlider::sliderPressed, this, [this] { model_.beginTracking(); });
  connect(this, &QSlider::sliderReleased, this, [this] {
    if (!model_.isTrackingPointer()) return;
    showDoubleValue(model_.endTracking(doubleValue()));
  });
  update(std::move(inputs));
}

void TrackingSlider::update(settings::NativeTrackingSlider::Inputs inputs) {
  setEnabled(inputs.isEnabled);
  const auto range = inputs.range;
  const int ticks = inputs.tickMarkCount;
  auto shown = model_.update(std::move(inputs));
  if (!shown) return;
  if (range.lower != lower() || range.upper != upper()) setDoubleRange(range.lower, range.upper, settings_sliders::kFreePositions);
  showDoubleValue(*shown);
  setTickPosition(ticks > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
  if (ticks > 1) setTickInterval(std::max(1, maximum() / (ticks - 1)));
}

StepSlider::StepSlider(settings::PreviewBorderWidthSlider::Inputs inputs, QWidget* parent)
    : DoubleSlider(parent), model_(inputs) {
  setTracking(true);
  setTickPosition(QSlider::TicksBelow);
  applyRange();
  connect(this, &QSlider::sliderPressed, this, [this] { model_.beginDrag(); });
  connect(this, &QSlider::valueChanged, this, [this] { model_.changed(doubleValue()); });
  connect(this, &QSlider::sliderReleased, this, [this] {
    if (!model_.isDraggingThumb()) return;
    showDoubleValue(model_.endDrag(doubleValue()));
  });
  // Single steps (the accessibility increment and decrement) move by one step of the value,
  // whatever the number of positions.
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (action != SliderSingleStepAdd && action != SliderSingleStepSub) return;
    if (auto next = model_.stepBy(action == SliderSingleStepAdd ? +1 : -1, valueAt(value()), isEnabled())) {
      setSliderPosition(positionFor(*next));
    }
  });
  update(std::move(inputs));
}

void StepSlider::applyRange() {
  const auto& in = model_.inputs();
  // Eleven tick marks; values only on them when the ten gaps are one step each.
  int positions = model_.allowsOnlyTickMarkValues() ? 10 : settings_sliders::kFreePositions;
  if (in.range.lower != lower() || in.range.upper != upper() || maximum() != positions) {
    setDoubleRange(in.range.lower, in.range.upper, positions);
  }
  setTickInterval(std::max(1, maximum() / (settings::PreviewBorderWidthSlider::kTickMarkCount - 1)));
  setPageStep(std::max(1, maximum() / 10));
}

void StepSlider::update(settings::PreviewBorderWidthSlider::Inputs inputs) {
  auto shown = model_.update(std::move(inputs));
  setObjectName(QString::fromStdString(model_.inputs().titleKey));
  setAccessibleName(QString::fromStdString(localizedString(model_.inputs().titleKey)));
  applyRange();
  if (shown) showDoubleValue(*shown);
}

bool StepSlider::stepBy(int direction) {
  auto next = model_.stepBy(direction, doubleValue(), isEnabled());
  if (!next) return false;
  showDoubleValue(*next);
  return true;
}

void StepSlider::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: stepBy(-1); event->accept(); return;
    case Qt::Key_Right:
    case Qt::Key_Up: stepBy(+1); event->accept(); return;
    default: DoubleSlider::keyPressEvent(event);
  }
}

settings::NativeSheetSizeSync::Window sheetSizeSyncWindow(QWidget* window) {
  QPointer<QWidget> guarded(window);
  return {[guarded] {
            return guarded ? std::pair<double, double>{guarded->width(), guarded->height()}
                           : std::pair<double, double>{0, 0};
          },
          [guarded](double width, double height) {
            if (guarded) guarded->resize(static_cast<int>(width), static_cast<int>(height));
          },
          [guarded] {
            if (guarded && guarded->layout()) guarded->layout()->activate();
          }};
}

WindowTransitionControl::WindowTransitionControl(settings::SettingBinding<double> duration, QWidget* parent)
    : QWidget(parent), duration_(duration), title_(new QLabel(this)), value_(new QLabel(this)),
      slider_(new StepSlider(settings::WindowTransitionControl::sliderInputs(duration), this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* caption = new QHBoxLayout();
  caption->setSpacing(4);
  QFont font = controlFont(10);
  title_->setFont(font);
  // DejaVu Sans has tabular digits of its own.
  value_->setFont(font);
  caption->addWidget(title_);
  caption->addStretch(1);
  caption->addWidget(value_);
  column->addLayout(caption);
  slider_->setFixedHeight(16);
  column->addWidget(slider_);
  setFixedWidth(kWidth);
  update(std::move(duration));
}

QSize WindowTransitionControl::sizeHint() const { return QSize(kWidth, QWidget::sizeHint().height()); }

void WindowTransitionControl::update(settings::SettingBinding<double> duration) {
  duration_ = std::move(duration);
  // Each write shows at once, even when the owner does not call back.
  auto self = this;
  auto base = duration_;
  settings::SettingBinding<double> refreshing{base.get, [self, base](const double& v) {
                                                base.write(v);
                                                self->update(base);
                                              }};
  slider_->update(settings::WindowTransitionControl::sliderInputs(refreshing));
  title_->setText(QString::fromStdString(localizedString("windowTransition.title")));
  value_->setText(QString::fromStdString(settings::WindowTransitionControl::valueText(duration_.value())));
  refreshColors();
  setToolTip(QString::fromStdString(localizedString("windowTransition.help")));
}

void WindowTransitionControl::refreshColors() {
  QColor secondary = palette().color(QPalette::WindowText);
  secondary.setAlphaF(0.55f);
  for (auto* label : {title_, value_}) {
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, secondary);
    label->setPalette(lp);
  }
}

void WindowTransitionControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The caption's secondary colour follows the appearance it is shown in.
  if (event->type() == QEvent::PaletteChange) refreshColors();
}

}  // namespace corvane::ui
