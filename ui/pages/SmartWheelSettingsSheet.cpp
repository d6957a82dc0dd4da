#include "ui/pages/SmartWheelSettingsSheet.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/HoverFade.h"
#include "ui/controls/WheelSettingsPanelView.h"
#include "ui/controls/WindowSurfaces.h"
#include "ui/pages/PageRows.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace hardware_wheel_sheet {

using Sheet = pages::HardwareWheelSheet;

const QColor kGrey(145, 145, 145);
const QColor kOrange(255, 141, 41);

// Content geometry: 20-point side margins, a 440-point strip and section under the 52-point
// header, the section's content 12 points in from its sides and 10 from its top.
constexpr int kMargin = 20;
constexpr int kInnerWidth = 440;
constexpr int kHeader = 52;
constexpr int kStripHeight = 24;
constexpr int kSectionTop = kHeader + 32;
constexpr int kSectionInsetX = 12;
constexpr int kSectionInsetY = 10;
constexpr int kSectionContent = kInnerWidth - 2 * kSectionInsetX;
constexpr int kRatchetHeight = 132;  // with the 10 under it: the ratchet section's 142
constexpr int kHintHeight = 16;
constexpr int kFooter = 64;
constexpr int kIconColumn = 16;
constexpr int kIconSpacing = 8;

QPixmap symbolPixmap(std::string_view name, int points, const QColor& tint) {
  if (auto icon = tintedSymbolIcon(name, points, tint)) return icon->pixmap(QSize(points, points));
  return {};
}

// One line in the label's font, shrunk down to 80 % before it is cut short.
void fitOnOneLine(QLabel* label, const QString& text, double points, int width) {
  QFont font = controlFont(points);
  const double natural = QFontMetricsF(font).horizontalAdvance(text);
  if (natural > width && natural > 0) font.setPointSizeF(std::max(points * 0.8, points * width / natural));
  label->setFont(font);
  label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
  label->setToolTip(text);
}

}  // namespace hardware_wheel_sheet

// ----- physical hint -----

HardwareWheelPhysicalHintView::HardwareWheelPhysicalHintView(const pages::HardwareWheelPhysicalHint& hint,
                                                             QWidget* parent)
    : QWidget(parent) {
  using Hint = pages::HardwareWheelPhysicalHint;
  setMinimumHeight(int(Hint::minimumHeight));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);  // the space after the symbol
  icon_ = new QLabel(this);
  icon_->setFixedSize(int(Hint::fontSize) + 2, int(Hint::minimumHeight));
  icon_->setAlignment(Qt::AlignCenter);
  text_ = pageLabel(qtText(hint.text()), Hint::fontSize, PageWeight::regular, this);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setPageTextOpacity(text_, 1, true);
  row->addWidget(icon_, 0, Qt::AlignTop);
  row->addWidget(text_, 1);
  setAccessibleName(text_->text());
  refreshIcon();
}

void HardwareWheelPhysicalHintView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refreshIcon();
}

void HardwareWheelPhysicalHintView::refreshIcon() {
  icon_->setPixmap(hardware_wheel_sheet::symbolPixmap(pages::HardwareWheelPhysicalHint::symbolName, 11,
                                                      primaryColor(palette(), 0.5)));
}

// ----- mode segments -----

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
    // The model tells every segment; the sheet refreshes them all.
    model_.setSegmentHovered(mode_, event->type() == QEvent::Enter);
  }
  return QAbstractButton::event(event);
}

void HardwareWheelModeSegment::paintEvent(QPaintEvent*) {
  using Sheet = pages::HardwareWheelSheet;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(1, 0, -1, 0);
  QColor text = palette().color(QPalette::WindowText);
  if (model_.segmentFill(mode_) == Sheet::SegmentFill::selected) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(appearance(palette()).accent);
    painter.drawRoundedRect(area, 5, 5);
    text = Qt::white;
  } else if (fade_->value() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(primaryColor(palette(), Sheet::kHoverFillOpacity * fade_->value()));
    painter.drawRoundedRect(area, 5, 5);
  }
  painter.setPen(text);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, QFontMetrics(font()).elidedText(this->text(), Qt::ElideRight, width() - 8));
}

// ----- the content -----

SmartWheelSettingsSheet::SmartWheelSettingsSheet(pages::HardwareWheelSheet& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  using namespace hardware_wheel_sheet;
  setMinimumWidth(int(Sheet::kWidth));
  followPageAppearance(this);

  auto* header = new QWidget(this);
  header->setGeometry(0, 0, int(Sheet::kWidth), kHeader);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->setSpacing(6);
  headerRow->addStretch(1);
  headerIcon_ = new QLabel(header);
  headerIcon_->setFixedSize(16, 16);
  headerIcon_->setAlignment(Qt::AlignCenter);
  headerTitle_ = pageLabel(localizedQt("wheel.hardware.sheetTitle"), 13, PageWeight::medium, header);
  headerRow->addWidget(headerIcon_);
  headerRow->addWidget(headerTitle_);
  headerRow->addStretch(1);

  // The strip under the segments and the section: rounded cards in the label colour at 3 %.
  strip_ = new SettingsCard(6, this);
  strip_->setGeometry(kMargin, kHeader, kInnerWidth, kStripHeight);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const auto mode = Sheet::kModes[i];
    auto* segment = new HardwareWheelModeSegment(model_, mode, strip_);
    segment->setText(localizedQt(std::string(Sheet::kModeTitleKeys[i])));
    segment->setAccessibleName(segment->text());
    const int x = int(i) * kInnerWidth / 3;
    segment->setGeometry(x, 1, int(i + 1) * kInnerWidth / 3 - x, 22);
    connect(segment, &QAbstractButton::clicked, this, [this, mode] { model_.chooseMode(mode); });
    segments_[i] = segment;
  }

  section_ = new SettingsCard(16, this);
  ratchet_ = new QWidget(section_);
  ratchet_->setGeometry(kSectionInsetX, kSectionInsetY, kSectionContent, kRatchetHeight);
  auto* smartShiftLabel = pageLabel(localizedQt("wheel.hardware.smartShift.label"), 13, PageWeight::medium, nullptr);
  setPageTextOpacity(smartShiftLabel, 0.85);
  smartShift_ = new LabeledCheckbox(smartShiftLabel, 16, 6, ratchet_);
  smartShift_->setGeometry(0, 0, kSectionContent, 20);
  smartShift_->checkbox()->setAccessibleName(smartShiftLabel->text());
  auto* detail = pageLabel(localizedQt("wheel.hardware.smartShift.detail"), 11, PageWeight::regular, ratchet_);
  detail->setGeometry(22, 20, kSectionContent - 22, 16);
  setPageTextOpacity(detail, 1, true);
  auto* thresholdTitle = pageLabel(localizedQt("wheel.hardware.threshold.label"), 13, PageWeight::medium, ratchet_);
  setPageTextOpacity(thresholdTitle, 0.85);
  thresholdTitle->adjustSize();
  thresholdTitle->setGeometry(0, 44, thresholdTitle->width(), 24);
  stepper_ = new ThresholdStepper(ratchet_);
  stepper_->setGeometry(thresholdTitle->width() + 8, 44, 62, 24);
  aid_ = new QWidget(ratchet_);
  aid_->setGeometry(0, 76, kSectionContent, 48);
  slider_ = new TrackingSlider({}, aid_);
  slider_->setGeometry(0, 0, kSectionContent, 24);
  sliderEnds_ = new QWidget(aid_);
  sliderEnds_->setGeometry(0, 28, kSectionContent, 16);
  auto* easier = pageLabel(localizedQt("wheel.hardware.threshold.easier"), 10, PageWeight::regular, sliderEnds_);
  easier->setGeometry(0, 0, kSectionContent / 2, 16);
  auto* stable = pageLabel(localizedQt("wheel.hardware.threshold.stableRatchet"), 10, PageWeight::regular, sliderEnds_);
  stable->setGeometry(kSectionContent / 2, 0, kSectionContent / 2, 16);
  stable->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  warning_ = pageLabel({}, 11, PageWeight::semibold, aid_);
  QPalette orange = warning_->palette();
  orange.setColor(QPalette::WindowText, kOrange);
  warning_->setPalette(orange);
  adjust_ = new QPushButton(localizedQt("wheel.hardware.threshold.adjust"), aid_);
  adjust_->setFont(controlFont(11));
  adjust_->adjustSize();
  adjust_->setGeometry(kSectionContent - adjust_->width(), 0, adjust_->width(), 24);
  warning_->setGeometry(0, 0, kSectionContent - adjust_->width() - 8, 24);
  connect(adjust_, &QPushButton::clicked, this, [this] { model_.adjustThreshold(); });

  hint_ = new HardwareWheelPhysicalHintView(model_.physicalHint(), section_);
  statusIcon_ = new QLabel(section_);
  statusIcon_->setAlignment(Qt::AlignCenter);
  status_ = new QLabel(section_);
  retry_ = new QPushButton(localizedQt("wheel.hardware.retry"), section_);
  retry_->setFont(controlFont(11));
  retry_->adjustSize();
  connect(retry_, &QPushButton::clicked, this, [this] { model_.retry(); });

  cancel_ = new QPushButton(localizedQt("common.cancel"), this);
  save_ = new QPushButton(localizedQt("common.save"), this);
  save_->setDefault(true);
  for (QPushButton* b : {cancel_, save_}) {
    b->setMinimumWidth(58);
    b->adjustSize();
  }
  connect(cancel_, &QPushButton::clicked, this, [this] { model_.cancel(); });
  connect(save_, &QPushButton::clicked, this, [this] { model_.save(); });

  model_.onChange = [this] { refresh(); };
  refreshIcons();
  refresh();
}

SmartWheelSettingsSheet::~SmartWheelSettingsSheet() { model_.onChange = nullptr; }

HardwareWheelModeSegment* SmartWheelSettingsSheet::modeSegment(HardwareWheelModePreference mode) const {
  for (size_t i = 0; i < segments_.size(); ++i) {
    if (pages::HardwareWheelSheet::kModes[i] == mode) return segments_[i];
  }
  return nullptr;
}

void SmartWheelSettingsSheet::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refreshIcons();
}

void SmartWheelSettingsSheet::refreshIcons() {
  headerIcon_->setPixmap(hardware_wheel_sheet::symbolPixmap("gearshape.2.fill", 13, appearance(palette()).accent));
  if (const auto line = model_.statusLine()) {
    const QColor colour = line->warning ? hardware_wheel_sheet::kOrange : hardware_wheel_sheet::kGrey;
    statusIcon_->setPixmap(hardware_wheel_sheet::symbolPixmap(line->symbol, 11, colour));
  }
}

void SmartWheelSettingsSheet::refresh() {
  using namespace hardware_wheel_sheet;
  const auto& draft = model_.draft();
  const bool disabled = model_.controlsDisabled();
  const int height = int(model_.contentHeight());
  for (auto* segment : segments_) {
    segment->refresh();
    segment->setEnabled(!disabled);
  }
  setPageOpacity(strip_, model_.disabledOpacity());

  const auto line = model_.statusLine();
  const int lineHeight = line ? int(line->height) : 0;
  const bool ratchet = draft.preferredMode == HardwareWheelModePreference::ratchet;
  const int sectionHeight = lineHeight + kHintHeight + (ratchet ? kRatchetHeight + 10 : 10) + 10;
  section_->setGeometry(kMargin, kSectionTop, kInnerWidth, sectionHeight);
  setPageOpacity(section_, model_.disabledOpacity());
  ratchet_->setVisible(ratchet);

  smartShift_->update({[this] { return model_.draft().smartShiftEnabled; },
                       [this](const bool& on) { model_.setSmartShift(on); }},
                      !disabled);
  settings::NativeThresholdStepper::Inputs stepper;
  stepper.value = {[this] { return int64_t(model_.draft().threshold); },
                   [this](const int64_t& t) { model_.setThreshold(t); }};
  stepper.lower = HardwareWheelSettings::thresholdRange.lowerBound;
  stepper.upper = HardwareWheelSettings::thresholdRange.upperBound;
  stepper.increment = 1;
  stepper.isEnabled = !disabled;
  stepper_->update(stepper);

  const bool inRange = model_.thresholdAid() == pages::HardwareWheelSheet::ThresholdAid::slider;
  slider_->setVisible(inRange);
  sliderEnds_->setVisible(inRange);
  warning_->setVisible(!inRange);
  adjust_->setVisible(!inRange);
  warning_->setText(qtText(model_.thresholdWarning()));
  adjust_->setEnabled(!disabled);
  settings::NativeTrackingSlider::Inputs slider;
  slider.value = {[this] { return double(model_.draft().threshold); },
                  [this](const double& v) { model_.setSliderThreshold(v); }};
  slider.range = {double(HardwareWheelSettings::recommendedThresholdRange.lowerBound),
                  double(HardwareWheelSettings::recommendedThresholdRange.upperBound)};
  slider.step = 1;
  slider.tickMarkCount = 8;
  slider.isEnabled = model_.thresholdAidEnabled();
  slider_->update(slider);
  aid_->setEnabled(model_.thresholdAidEnabled());
  setPageOpacity(aid_, model_.thresholdAidOpacity());

  const int hintY = kSectionInsetY + (ratchet ? kRatchetHeight : 0);
  hint_->setGeometry(kSectionInsetX, hintY, kSectionContent, kHintHeight);
  statusIcon_->setVisible(line.has_value());
  status_->setVisible(line.has_value());
  retry_->setVisible(line && line->offersRetry);
  if (line) {
    const int y = hintY + kHintHeight;
    const int retryWidth = line->offersRetry ? retry_->width() + kIconSpacing : 0;
    const int textX = kSectionInsetX + kIconColumn + kIconSpacing;
    const int textWidth = kSectionContent - kIconColumn - kIconSpacing - retryWidth;
    QPalette p = status_->palette();
    p.setColor(QPalette::WindowText, line->warning ? kOrange : kGrey);
    status_->setPalette(p);
    statusIcon_->setGeometry(kSectionInsetX, y, kIconColumn, lineHeight);
    status_->setGeometry(textX, y, textWidth, lineHeight);
    fitOnOneLine(status_, localizedQt(line->textKey), 11, textWidth);
    status_->setAccessibleName(status_->toolTip());
    if (line->offersRetry) {
      retry_->setGeometry(textX + textWidth + kIconSpacing, y, retry_->width(), lineHeight);
    }
  }
  refreshIcons();

  save_->setEnabled(model_.saveEnabled());
  const int footerY = height - kFooter + (kFooter - save_->height()) / 2;
  save_->move(int(pages::HardwareWheelSheet::kWidth) - kMargin - save_->width(), footerY);
  cancel_->move(save_->x() - 8 - cancel_->width(), footerY);
}

// ----- the window -----

HardwareWheelSheetWindow::HardwareWheelSheetWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("hardwareWheelSettings");
  setWindowModality(Qt::WindowModal);
  setWindowTitle(localizedQt("wheel.hardware.sheetTitle"));
  auto* surface = new SystemWindowSurfaceView(this);
  pinSubviewToEdges(surface, this);
  surface_ = surface;
}

void HardwareWheelSheetWindow::closeEvent(QCloseEvent* event) {
  // The sheet ends through its coordinator (as with Cancel); the window stays for next time.
  if (shouldClose && !shouldClose()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void HardwareWheelSheetWindow::reject() {
  if (onCancel) onCancel();
}

// ----- the presenter -----

SmartWheelSettingsSheetPresenter::SmartWheelSettingsSheetPresenter(ConfigStore& store,
                                                                         WheelPageModelPort& monitor,
                                                                         platform::DispatchQueue& mainQueue,
                                                                         Uuid presenterID, QWidget* parent)
    : QWidget(parent) {
  // Only there to find the page's window.
  setFixedSize(0, 0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  coordinator_ = pages::HardwareWheelSheetCoordinator::make(store, monitor, mainQueue, presenterID, *this);
}

SmartWheelSettingsSheetPresenter::~SmartWheelSettingsSheetPresenter() {
  coordinator_->tearDown();
  delete window_.data();
}

void SmartWheelSettingsSheetPresenter::update(settings::SettingBinding<bool> isPresented, Profile profile,
                                                 DeviceIdentity device) {
  coordinator_->update(std::move(isPresented), std::move(profile), std::move(device));
}

bool SmartWheelSettingsSheetPresenter::hasAnchorWindow() const { return parentWidget() != nullptr; }

bool SmartWheelSettingsSheetPresenter::anchorHasOtherSheet() const {
  for (auto* dialog : window()->findChildren<QDialog*>()) {
    if (dialog != window_ && dialog->isVisible() && dialog->windowModality() != Qt::NonModal) return true;
  }
  return false;
}

settings::NativeSheetSizeSync::Window SmartWheelSettingsSheetPresenter::makeSheetWindow(
    pages::HardwareWheelSheet& content, double width, double height) {
  window_ = new HardwareWheelSheetWindow(window());
  std::weak_ptr<pages::HardwareWheelSheetCoordinator> weak = coordinator_;
  window_->shouldClose = [weak] {
    auto coordinator = weak.lock();
    return coordinator ? coordinator->windowShouldClose() : true;
  };
  window_->onCancel = [this] {
    if (content_) content_->model().cancel();
  };
  connect(window_, &QDialog::finished, this, [weak] {
    if (auto coordinator = weak.lock()) coordinator->sheetDidEnd();
  });
  // As large as its content asks, and never resized by hand.
  window_->setFixedSize(int(width), int(height));
  setContent(content);
  auto sized = sheetSizeSyncWindow(window_);
  sized.setContentSize = [guarded = QPointer<QWidget>(window_.data())](double w, double h) {
    if (guarded) guarded->setFixedSize(static_cast<int>(w), static_cast<int>(h));
  };
  return sized;
}

void SmartWheelSettingsSheetPresenter::setContent(pages::HardwareWheelSheet& content) {
  delete content_.data();
  content_ = new SmartWheelSettingsSheet(content, window_->surface());
  pinSubviewToEdges(content_, window_->surface());
}

void SmartWheelSettingsSheetPresenter::beginSheet() {
  if (window_) window_->open();
}

void SmartWheelSettingsSheetPresenter::endSheet() {
  // Reports the end (finished) even when the window is not on screen.
  if (window_) window_->done(QDialog::Rejected);
}

void SmartWheelSettingsSheetPresenter::releaseSheetWindow() {
  delete window_.data();
  window_ = nullptr;
}

}  // namespace corvane::ui
