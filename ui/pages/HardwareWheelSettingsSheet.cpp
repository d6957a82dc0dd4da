#include "ui/pages/HardwareWheelSettingsSheet.h"

#include "ui/controls/WindowSurfaces.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/HoverFade.h"
#include "ui/pages/PageRows.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace hardware_wheel_sheet {
constexpr HardwareWheelModePreference kModes[] = {HardwareWheelModePreference::unchanged,
                                                  HardwareWheelModePreference::ratchet,
                                                  HardwareWheelModePreference::freeSpin};
constexpr const char* kModeKeys[] = {"wheel.hardware.mode.unchanged", "wheel.hardware.mode.ratchet",
                                     "wheel.hardware.mode.freeSpin"};

// The strip under the segments: the label colour at 3 %.
class ModeStrip final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primaryColor(palette(), pages::HardwareWheelSheet::kStripFillOpacity));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
  }
};
}  // namespace hardware_wheel_sheet

HardwareWheelModeSegment::HardwareWheelModeSegment(pages::HardwareWheelSheet& model, HardwareWheelModePreference mode,
                                                   QWidget* parent)
    : QAbstractButton(parent),
      model_(model),
      mode_(mode),
      fade_(new HoverFade(this, int(pages::HardwareWheelSheet::kHoverAnimationDuration * 1000))) {
  setAttribute(Qt::WA_Hover);
  setFont(controlFont(13));
}

void HardwareWheelModeSegment::refresh() {
  fade_->setHovered(model_.segmentFill(mode_) == pages::HardwareWheelSheet::SegmentFill::hovered);
  update();
}

bool HardwareWheelModeSegment::event(QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    model_.setSegmentHovered(mode_, event->type() == QEvent::Enter);
    // A neighbour may have lost its highlight too.
    if (parentWidget()) {
      for (auto* segment : parentWidget()->findChildren<HardwareWheelModeSegment*>()) segment->refresh();
    }
  }
  return QAbstractButton::event(event);
}

void HardwareWheelModeSegment::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(1, 0, -1, 0);
  const Appearance look = appearance(palette());
  QColor text = palette().color(QPalette::WindowText);
  if (model_.segmentFill(mode_) == pages::HardwareWheelSheet::SegmentFill::selected) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.accent);
    painter.drawRoundedRect(area, 5, 5);
    text = Qt::white;
  } else if (fade_->value() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(primaryColor(palette(), pages::HardwareWheelSheet::kHoverFillOpacity * fade_->value()));
    painter.drawRoundedRect(area, 5, 5);
  }
  painter.setPen(text);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, QFontMetrics(font()).elidedText(this->text(), Qt::ElideRight, width() - 8));
}


HardwareWheelSettingsSheet::HardwareWheelSettingsSheet(pages::HardwareWheelSheet& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowModality(Qt::WindowModal);
  setWindowTitle(localizedQt("wheel.hardware.sheetTitle"));
  followPageAppearance(this);
  new UnderWindowMaterialBackdrop(this);  // the sheet's surface, behind its content
  auto* header = pageLabel(localizedQt("wheel.hardware.sheetTitle"), 13, PageWeight::medium, this);
  header->setAlignment(Qt::AlignCenter);
  header->setGeometry(0, 0, 480, 52);
  strip_ = new hardware_wheel_sheet::ModeStrip(this);
  strip_->setGeometry(20, 52, 440, 24);
  for (int i = 0; i < 3; ++i) {
    segments_[i] = new HardwareWheelModeSegment(model_, hardware_wheel_sheet::kModes[i], strip_);
    segments_[i]->setText(localizedQt(hardware_wheel_sheet::kModeKeys[i]));
    segments_[i]->setAccessibleName(segments_[i]->text());
    segments_[i]->setGeometry(i * 440 / 3, 1, 440 / 3, 22);
    connect(segments_[i], &QPushButton::clicked, this, [this, i] {
      model_.chooseMode(hardware_wheel_sheet::kModes[i]);
      refresh();
    });
  }
  section_ = new QWidget(this);
  section_->setAutoFillBackground(false);
  ratchet_ = new QWidget(section_);
  ratchet_->setGeometry(12, 10, 416, 142);
  smartShift_ = new LabeledCheckbox(pageLabel(localizedQt("wheel.hardware.smartShift.label"), 13, PageWeight::medium, nullptr),
                                    16, 6, ratchet_);
  smartShift_->setGeometry(0, 0, 300, 20);
  auto* detail = pageLabel(localizedQt("wheel.hardware.smartShift.detail"), 11, PageWeight::regular, ratchet_);
  detail->setGeometry(22, 20, 394, 16);
  setPageTextOpacity(detail, 1, true);
  auto* thresholdTitle = pageLabel(localizedQt("wheel.hardware.threshold.label"), 13, PageWeight::medium, ratchet_);
  thresholdTitle->adjustSize();
  thresholdTitle->move(0, 46);
  stepper_ = new ThresholdStepper(ratchet_);
  stepper_->setGeometry(thresholdTitle->width() + 8, 42, 62, 24);
  aid_ = new QWidget(ratchet_);
  aid_->setGeometry(0, 80, 416, 48);
  slider_ = new TrackingSlider({}, aid_);
  slider_->setGeometry(0, 0, 416, 24);
  sliderEnds_ = new QWidget(aid_);
  sliderEnds_->setGeometry(0, 26, 416, 16);
  auto* easier = pageLabel(localizedQt("wheel.hardware.threshold.easier"), 10, PageWeight::regular, sliderEnds_);
  easier->setGeometry(0, 0, 200, 16);
  auto* stable = pageLabel(localizedQt("wheel.hardware.threshold.stableRatchet"), 10, PageWeight::regular, sliderEnds_);
  stable->setGeometry(216, 0, 200, 16);
  stable->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  warning_ = pageLabel({}, 11, PageWeight::semibold, aid_);
  warning_->setGeometry(0, 4, 330, 20);
  QPalette orange = warning_->palette();
  orange.setColor(QPalette::WindowText, QColor(255, 141, 41));
  warning_->setPalette(orange);
  adjust_ = new QPushButton(localizedQt("wheel.hardware.threshold.adjust"), aid_);
  adjust_->setGeometry(336, 0, 80, 24);
  connect(adjust_, &QPushButton::clicked, this, [this] {
    model_.adjustThreshold();
    refresh();
  });
  hint_ = pageLabel(localizedQt("wheel.hardware.physicalHint"), 11, PageWeight::regular, section_);
  setPageTextOpacity(hint_, 1, true);
  status_ = pageLabel({}, 11, PageWeight::regular, section_);
  retry_ = new QPushButton(localizedQt("wheel.hardware.retry"), section_);
  connect(retry_, &QPushButton::clicked, this, [this] { model_.retry(); });
  auto* cancel = new QPushButton(localizedQt("common.cancel"), this);
  save_ = new QPushButton(localizedQt("common.save"), this);
  save_->setDefault(true);
  for (QPushButton* b : {cancel, save_}) {
    b->setMinimumWidth(58);
    b->adjustSize();
  }
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, [this] {
    if (model_.save()) accept();
  });
  cancel->setObjectName("cancel");
  // An unedited draft follows the device's status as it arrives.
  monitorSubscription_ = model_.monitor().observeMonitor([this] {
    QMetaObject::invokeMethod(this, [this] {
      model_.statusChanged();
      refresh();
    }, Qt::QueuedConnection);
  });
  refresh();
}

HardwareWheelModeSegment* HardwareWheelSettingsSheet::modeSegment(HardwareWheelModePreference mode) const {
  for (int i = 0; i < 3; ++i) {
    if (hardware_wheel_sheet::kModes[i] == mode) return segments_[i];
  }
  return nullptr;
}

void HardwareWheelSettingsSheet::refresh() {
  const auto& draft = model_.draft();
  const bool disabled = model_.controlsDisabled();
  const int height = int(model_.contentHeight());
  setFixedSize(480, height);
  for (int i = 0; i < 3; ++i) {
    segments_[i]->refresh();
    segments_[i]->setEnabled(!disabled);
  }
  setPageOpacity(strip_, model_.disabledOpacity());
  const auto line = model_.statusLine();
  const int lineHeight = line ? int(line->height) : 0;
  const bool ratchet = draft.preferredMode == HardwareWheelModePreference::ratchet;
  const int sectionHeight = lineHeight + 16 + (ratchet ? 142 : 10) + 10;
  section_->setGeometry(20, 52 + 32, 440, sectionHeight);
  setPageOpacity(section_, model_.disabledOpacity());
  ratchet_->setVisible(ratchet);
  smartShift_->update({[this] { return model_.draft().smartShiftEnabled; },
                       [this](const bool& on) {
                         model_.setSmartShift(on);
                         refresh();
                       }},
                      !disabled);
  settings::NativeThresholdStepper::Inputs stepper;
  stepper.value = {[this] { return int64_t(model_.draft().threshold); },
                   [this](const int64_t& t) {
                     model_.setThreshold(t);
                     refresh();
                   }};
  stepper.lower = HardwareWheelSettings::thresholdMin;
  stepper.upper = HardwareWheelSettings::thresholdMax;
  stepper.isEnabled = !disabled;
  stepper_->update(stepper);
  const auto aid = model_.thresholdAid();
  const bool inRange = aid == pages::HardwareWheelSheet::ThresholdAid::slider;
  slider_->setVisible(inRange);
  sliderEnds_->setVisible(inRange);
  warning_->setVisible(!inRange);
  adjust_->setVisible(!inRange);
  warning_->setText(qtText(model_.thresholdWarning()));
  adjust_->setEnabled(!disabled);
  settings::NativeTrackingSlider::Inputs slider;
  slider.value = {[this] { return double(model_.draft().threshold); },
                  [this](const double& v) {
                    model_.setThreshold(int64_t(v < 0 ? v - 0.5 : v + 0.5));
                    refresh();
                  }};
  slider.range = {double(HardwareWheelSettings::recommendedMin), double(HardwareWheelSettings::recommendedMax)};
  slider.step = 1;
  slider.tickMarkCount = 8;
  slider.isEnabled = model_.thresholdAidEnabled();
  slider_->update(slider);
  aid_->setEnabled(model_.thresholdAidEnabled());
  setPageOpacity(aid_, model_.thresholdAidOpacity());
  const int hintY = ratchet ? 10 + 142 : 10;
  hint_->setGeometry(12, hintY - (ratchet ? 0 : 0), 416, 16);
  status_->setVisible(line.has_value());
  retry_->setVisible(line && line->offersRetry);
  if (line) {
    QPalette p = status_->palette();
    p.setColor(QPalette::WindowText, line->warning ? QColor(255, 141, 41) : QColor(145, 145, 145));
    status_->setPalette(p);
    status_->setText(localizedQt(line->textKey));
    const int retryWidth = line->offersRetry ? 64 : 0;
    status_->setGeometry(12, hintY + 16, 416 - retryWidth, lineHeight);
    retry_->setGeometry(12 + 416 - retryWidth + 4, hintY + 16, retryWidth - 4, lineHeight);
  }
  save_->setEnabled(model_.saveEnabled());
  auto* cancel = findChild<QPushButton*>("cancel");
  const int footerY = height - 64 + (64 - save_->height()) / 2;
  save_->move(480 - 20 - save_->width(), footerY);
  cancel->move(save_->x() - 8 - cancel->width(), footerY);
}

}  // namespace corvane::ui
