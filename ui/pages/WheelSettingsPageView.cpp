#include "ui/pages/WheelSettingsPageView.h"

#include <cmath>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/HoverHint.h"
#include "ui/pages/PageRows.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace wheel_settings_page_view {
const QColor kOrange(255, 141, 41);

// The card badge shows the direction's arrow.
std::string arrowGlyph(const std::string& symbol) {
  if (symbol == "arrow.up") return "\u2191";
  if (symbol == "arrow.down") return "\u2193";
  if (symbol == "arrow.left") return "\u2190";
  return "\u2192";
}
// A manual-mode row of the ratchet popover: a click anywhere in it (its label and its free space
// included) chooses the row's mode, as its radio button does.
class ModeRow final : public QWidget {
 public:
  using QWidget::QWidget;
  void setRadio(MacRadioButton* radio) { radio_ = radio; }

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (radio_ && radio_->isEnabled()) radio_->click();
  }

 private:
  MacRadioButton* radio_ = nullptr;
};
}  // namespace wheel_settings_page_view


// ----- ratchet popover -----

RatchetSettingsPopoverView::RatchetSettingsPopoverView(ConfigStore& store, WheelPageModelPort& monitor,
                                                       DeviceIdentity device,
                                                       pages::RatchetSettingsPopover::Commit commit, QWidget* parent)
    : RatchetSettingsPopoverView(
          std::make_shared<pages::RatchetSettingsPopover>(store, monitor, std::move(device), std::move(commit)),
          parent) {}

RatchetSettingsPopoverView::RatchetSettingsPopoverView(std::shared_ptr<pages::RatchetSettingsPopover> model,
                                                       QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  setFixedWidth(318);
  followPageAppearance(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(0);
  // The title row, 24 high: the title and, at least 8 points away, the SmartShift switch.
  auto* title = new QWidget(this);
  title->setObjectName("wheel.ratchet.titleRow");
  title->setFixedHeight(24);
  auto* titleRow = new QHBoxLayout(title);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->setSpacing(8);
  titleRow->addWidget(pageLabel(localizedQt("wheel.ratchet.title"), 13, PageWeight::bold, title));
  titleRow->addStretch();
  switch_ = new SwitchControl(title);
  switch_->setAccessibleName(localizedQt("wheel.hardware.smartShift.label"));
  titleRow->addWidget(switch_);
  layout->addWidget(title);
  auto* detail = pageLabel(localizedQt("wheel.ratchet.detail"), 13, PageWeight::regular, this);
  detail->setWordWrap(true);
  detail->setMinimumHeight(24);
  detail->setObjectName("wheel.ratchet.detail");
  layout->addWidget(detail);
  // The status row, at least 24 high with 4 points above it, present only with a status.
  statusRow_ = new QWidget(this);
  statusRow_->setObjectName("wheel.ratchet.statusRow");
  statusRow_->setMinimumHeight(4 + 24);
  auto* statusRow = new QHBoxLayout(statusRow_);
  statusRow->setContentsMargins(0, 4, 0, 0);
  statusRow->setSpacing(8);
  status_ = pageLabel({}, 11, PageWeight::regular, statusRow_);
  status_->setWordWrap(true);
  QPalette orange = status_->palette();
  orange.setColor(QPalette::WindowText, wheel_settings_page_view::kOrange);
  status_->setPalette(orange);
  retry_ = new QPushButton(localizedQt("wheel.hardware.retry"), statusRow_);
  statusRow->addWidget(status_, 1);
  statusRow->addWidget(retry_);
  layout->addWidget(statusRow_);
  layout->addSpacing(10);

  sensitivity_ = new QWidget(this);
  sensitivity_->setFixedHeight(72);
  auto* s = new QVBoxLayout(sensitivity_);
  s->setContentsMargins(0, 0, 0, 0);
  s->setSpacing(0);
  auto* stepRow = new QHBoxLayout;
  stepRow->addWidget(pageLabel(localizedQt("wheel.ratchet.sensitivity"), 13, PageWeight::medium, sensitivity_));
  stepRow->addStretch();
  stepper_ = new ThresholdStepper(sensitivity_);
  stepper_->setFixedSize(62, 24);
  stepRow->addWidget(stepper_);
  s->addLayout(stepRow);
  settings::NativeTrackingSlider::Inputs sliderInputs;
  sliderInputs.range = {0, 100};
  slider_ = new TrackingSlider(sliderInputs, sensitivity_);
  slider_->setFixedHeight(22);
  s->addWidget(slider_);
  auto* endsRow = new QWidget(sensitivity_);
  endsRow->setFixedHeight(16);
  auto* ends = new QHBoxLayout(endsRow);
  ends->setContentsMargins(0, 0, 0, 0);
  ends->addWidget(pageLabel(localizedQt("wheel.hardware.threshold.easier"), 10, PageWeight::regular, endsRow));
  ends->addStretch();
  ends->addWidget(pageLabel(localizedQt("wheel.ratchet.harder"), 10, PageWeight::regular, endsRow));
  s->addWidget(endsRow);
  s->addStretch(1);
  layout->addWidget(sensitivity_);

  manual_ = new QWidget(this);
  manual_->setFixedHeight(72);
  auto* m = new QVBoxLayout(manual_);
  m->setContentsMargins(0, 0, 0, 0);
  m->setSpacing(0);
  auto* caption = pageLabel(localizedQt("wheel.ratchet.mode"), 13, PageWeight::regular, manual_);
  caption->setFixedHeight(24);
  m->addWidget(caption);
  auto option = [&](MacRadioButton** radio, const char* key) {
    auto* row = new wheel_settings_page_view::ModeRow(manual_);
    row->setFixedHeight(24);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    *radio = new MacRadioButton(row);
    row->setRadio(*radio);
    line->addWidget(*radio);
    line->addSpacing(8);
    line->addWidget(pageLabel(localizedQt(key), 13, PageWeight::regular, row));
    line->addStretch();
    m->addWidget(row);
  };
  option(&freeSpin_, "wheel.hardware.mode.freeSpin");
  option(&ratchet_, "wheel.ratchet.manual");
  layout->addWidget(manual_);
  layout->addStretch();

  connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
    model_->setSmartShift(on);
    refresh();
  });
  connect(retry_, &QPushButton::clicked, this, [this] { model_->retry(); });
  refresh();
}

void RatchetSettingsPopoverView::refresh() {
  const bool editable = model_->isEditable();
  {
    QSignalBlocker block(switch_);
    switch_->setChecked(model_->smartShiftOn());
  }
  switch_->setEnabled(editable);
  const auto status = model_->statusKey();
  statusRow_->setVisible(status.has_value());
  if (status) {
    status_->setText(localizedQt(*status));
    status_->setToolTip(status_->text());
  }
  sensitivity_->setVisible(model_->smartShiftOn());
  manual_->setVisible(!model_->smartShiftOn());
  settings::NativeThresholdStepper::Inputs stepper;
  stepper.value = {[this] { return int64_t(model_->sensitivityPercent()); },
                   [this](const int64_t& p) {
                     model_->setSensitivityPercent(double(p));
                     refresh();
                   }};
  stepper.lower = 0;
  stepper.upper = 100;
  stepper.suffix = "%";
  stepper.increment = 2;
  stepper.isEnabled = editable;
  stepper_->update(stepper);
  settings::NativeTrackingSlider::Inputs slider;
  slider.value = {[this] { return double(model_->sensitivityPercent()); },
                  [this](const double& p) {
                    model_->setSensitivityPercent(p);
                    refresh();
                  }};
  slider.range = {0, 100};
  slider.step = 1;
  slider.tickMarkCount = 6;
  slider.isEnabled = editable;
  slider_->update(slider);
  const auto mode = model_->selectedMode();
  for (MacRadioButton* radio : {freeSpin_, ratchet_}) radio->parentWidget()->setEnabled(editable);
  freeSpin_->update(mode == HardwareWheelModePreference::freeSpin, editable, [this] {
    model_->chooseManualMode(HardwareWheelModePreference::freeSpin);
    refresh();
  });
  ratchet_->update(mode == HardwareWheelModePreference::ratchet, editable, [this] {
    model_->chooseManualMode(HardwareWheelModePreference::ratchet);
    refresh();
  });
  setMinimumHeight(170);
  adjustSize();
}

// ----- wheel speeds -----

AdvancedWheelSpeedsView::AdvancedWheelSpeedsView(settings::SettingBinding<double> vertical,
                                                 settings::SettingBinding<double> horizontal, QWidget* parent)
    : QWidget(parent), verticalBinding_(std::move(vertical)), horizontalBinding_(std::move(horizontal)) {
  setFixedWidth(340);
  followPageAppearance(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(10);
  layout->addWidget(pageLabel(localizedQt("wheel.advanced.configuration"), 13, PageWeight::bold, this));
  auto row = [&](bool isVertical) {
    auto* r = new QHBoxLayout;
    r->setSpacing(10);
    auto* title = pageLabel(localizedQt(isVertical ? "wheel.axis.vertical" : "wheel.axis.horizontal"), 13,
                            PageWeight::regular, this);
    title->setFixedWidth(85);
    r->addWidget(title);
    auto* slider = new TrackingSlider(inputs(isVertical), this);
    slider->setFixedHeight(24);
    r->addWidget(slider, 1);
    auto* value = pageLabel({}, 11, PageWeight::regular, this);
    value->setFixedWidth(40);
    r->addWidget(value);
    layout->addLayout(r);
    (isVertical ? vertical_ : horizontal_) = slider;
    (isVertical ? verticalValue_ : horizontalValue_) = value;
  };
  row(true);
  row(false);
  auto* detail = pageLabel(localizedQt("wheel.advanced.detail"), 11, PageWeight::regular, this);
  detail->setWordWrap(true);
  setPageTextOpacity(detail, 1, true);
  layout->addWidget(detail);
  refresh();
}

settings::NativeTrackingSlider::Inputs AdvancedWheelSpeedsView::inputs(bool vertical) {
  settings::NativeTrackingSlider::Inputs in;
  in.value = vertical ? verticalBinding_ : horizontalBinding_;
  auto set = in.value.set;
  in.value.set = [this, set](const double& v) {
    set(v);
    refresh();
  };
  in.range = {0.5, 2.0};
  in.step = 0.01;
  in.tickMarkCount = 8;
  in.isContinuous = false;
  return in;
}

void AdvancedWheelSpeedsView::refresh() {
  for (bool v : {true, false}) {
    slider(v)->update(inputs(v));
    const double value = (v ? verticalBinding_ : horizontalBinding_).value();
    valueLabel(v)->setText(QString::number(value, 'f', 2) + QString::fromUtf8("\u00D7"));
  }
}

// ----- the page -----

WheelSettingsPageView::WheelSettingsPageView(ConfigStore& store, WheelPageModelPort& monitor, Profile profile,
                                             DeviceIdentity device, MappingEditorPageFactory& editors,
                                             platform::DispatchQueue& mainQueue, QWidget* parent,
                                             SheetRequestQueue* sheets)
    : QWidget(parent), editors_(editors) {
  if (!sheets) ownSheets_ = std::make_unique<SheetRequestQueue>();
  sheets_ = sheets ? sheets : ownSheets_.get();
  setFixedSize(kWidth, kHeight);
  followPageAppearance(this);
  page_ = std::make_unique<pages::WheelSettingsPage>(store, monitor, std::move(profile), std::move(device));
  page_->onStateChange = [this] { scheduleRefresh(); };
  // The ratchet popover's content is made each time the popover opens and goes with it; what
  // it remembers between openings (the manual mode to return to) is the page's one model.
  ratchetModel_ = std::make_shared<pages::RatchetSettingsPopover>(store, monitor, page_->currentDevice(),
                                                                  page_->ratchetCommit());
  auto ratchetContent = [this](QWidget* popover) {
    auto* view = new RatchetSettingsPopoverView(ratchetModel_, popover);
    ratchet_ = view;
    return view;
  };
  speeds_ = new AdvancedWheelSpeedsView(page_->speedMultiplier(true), page_->speedMultiplier(false));
  panel_ = new WheelSettingsPanelView(page_->panelInputs(), ratchetContent, speeds_, mainQueue, this);
  panel_->setGeometry(0, 0, 518, kHeight);

  column_ = new QWidget(this);
  column_->setGeometry(518 + 8, 0, 222, kHeight);
  auto* title = pageLabel(localizedQt("wheel.actions.title"), 13, PageWeight::medium, column_);
  title->setGeometry(12 + 10, 10, 120, 32);
  start_ = new QPushButton(localizedQt("wheel.thumbCalibration.start"), column_);
  start_->setFont(controlFont(11));
  start_->setFlat(true);
  start_->setAccessibleName(localizedQt("wheel.thumbCalibration.start"));
  start_->adjustSize();
  start_->move(222 - 12 - 10 - start_->width(), 10 + (32 - start_->height()) / 2);
  recalibrate_ = new QToolButton(column_);
  recalibrate_->setAutoRaise(true);
  recalibrate_->setIconSize(QSize(12, 12));
  recalibrate_->setGeometry(222 - 12 - 10 - 20, 16, 20, 20);
  recalibrate_->setAccessibleName(localizedQt("wheel.thumbCalibration.recalibrate"));
  // The hint draws no label of its own: the page's bubble shows above the button.
  recalibrateHint_ = new HoverHint(recalibrate_, mainQueue, {}, HoverHintPlacement::above, false);
  recalibrateHint_->onVisibilityChange = [this](bool visible) {
    page_->setCalibrationHintVisible(visible);
    refreshCalibrationHint();
  };
  connect(start_, &QPushButton::clicked, this, [this] { page_->startCalibration(); });
  connect(recalibrate_, &QToolButton::clicked, this, [this] { page_->startCalibration(); });

  alert_ = new QDialog(this);
  alert_->setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(alert_);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // as large as its texts, never resized
  alertTitle_ = pageLabel({}, 13, PageWeight::bold, alert_);
  layout->addWidget(alertTitle_);
  alertMessage_ = pageLabel({}, 11, PageWeight::regular, alert_);
  alertMessage_->setWordWrap(true);
  alertMessage_->setFixedWidth(260);
  layout->addWidget(alertMessage_);
  auto* cancel = new QPushButton(alert_);
  cancel->setObjectName("cancel");
  layout->addWidget(cancel, 0, Qt::AlignRight);
  connect(cancel, &QPushButton::clicked, alert_, &QDialog::reject);
  // The alert takes its turn on the window's sheet queue; the user's cancel (or Escape) ends the
  // calibration through the page's binding.
  calibration_ = std::make_unique<ThumbWheelCalibrationAlert>(
      *sheets_, [this](bool presented) { page_->setCalibrationPresented(presented); },
      [this, cancel](const ThumbWheelCalibrationAlert::Texts& texts) {
        alert_->setWindowTitle(qtText(texts.title));
        alertTitle_->setText(qtText(texts.title));
        alertMessage_->setText(qtText(texts.message));
        cancel->setText(qtText(texts.cancelTitle));
        if (!alert_->isVisible()) alert_->open();
      },
      [this] {
        QSignalBlocker block(alert_);
        alert_->hide();
      },
      nullptr);
  connect(alert_, &QDialog::rejected, this, [this] { calibration_->userDismissed(); });

  subscriptions_.push_back(store.publishedConfiguration().subscribe([this](const CorvaneConfiguration&) { scheduleRefresh(); }));
  subscriptions_.push_back(monitor.observeMonitor([this] {
    page_->monitorChanged();
    scheduleRefresh();
  }));
  subscriptions_.push_back(monitor.observeCalibration(
      [this](const std::optional<ThumbWheelCalibrationObservationValue>& o) { page_->handleCalibrationObservation(o); }));
  refresh();
}

WheelSettingsPageView::~WheelSettingsPageView() {
  // The hint reports the button's hiding while children go: not to this half-destroyed page.
  delete recalibrateHint_;
  delete hintBubble_.data();
  subscriptions_.clear();
  calibration_->tearDown();
  page_->onStateChange = nullptr;
  page_->leave();
  // The wheel speeds belong to the panel's popover once shown; otherwise to this page.
  if (!speeds_->parent()) delete speeds_;
}

AssignmentCardView* WheelSettingsPageView::card(WheelInputDirection d) const {
  auto it = cards_.find(d);
  return it == cards_.end() ? nullptr : it->second;
}

QAbstractButton* WheelSettingsPageView::calibrationButton() const {
  switch (page_->calibrationButton()) {
    case pages::WheelSettingsPage::CalibrationButton::none: return nullptr;
    case pages::WheelSettingsPage::CalibrationButton::start: return start_;
    case pages::WheelSettingsPage::CalibrationButton::recalibrate: return recalibrate_;
  }
  return nullptr;
}

void WheelSettingsPageView::scheduleRefresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void WheelSettingsPageView::rebuildCards() {
  for (auto& [d, view] : cards_) delete view;
  cards_.clear();
  const bool accessible = page_->horizontalCardsAccessible();
  // The cards stand 15.75 points apart: each card's top is placed from the column's start, so
  // the fractions do not add up to a drift.
  int index = 0;
  for (WheelInputDirection d : {WheelInputDirection::verticalUp, WheelInputDirection::verticalDown,
                                WheelInputDirection::horizontalLeft, WheelInputDirection::horizontalRight}) {
    AssignmentCard c = page_->card(d);
    c.badge = wheel_settings_page_view::arrowGlyph(c.badge);
    auto* view = new AssignmentCardView(c, column_);
    const int y = int(std::lround(10 + 32 + index * (pages::WheelSettingsPage::kCardHeight + 15.75)));
    view->setGeometry(12, y, 197, int(pages::WheelSettingsPage::kCardHeight));
    view->edit = [this, d] { page_->edit(d); };
    view->restoreDefault = [this, d] { page_->restoreDefault(d); };
    if (isVertical(d) ? false : !accessible) view->setAccessibleName(QString());
    view->show();
    cards_[d] = view;
    ++index;
  }
}

void WheelSettingsPageView::refresh() {
  refreshQueued_ = false;
  panel_->update(page_->panelInputs());
  if (ratchet_) ratchet_->refresh();
  speeds_->refresh();
  rebuildCards();
  const auto button = page_->calibrationButton();
  start_->setVisible(button == pages::WheelSettingsPage::CalibrationButton::start);
  recalibrate_->setVisible(button == pages::WheelSettingsPage::CalibrationButton::recalibrate);
  const QColor tint = palette().color(QPalette::WindowText);
  // The resources' own picture (loaded once per process), else the arrows' symbol.
  std::optional<QImage> image;
  if (const auto& own = loadedBundleTemplateImage("ThumbWheelRecalibrate")) {
    image = tintedDrawing(own->pixmap(QSize(12, 12)).toImage(), tint);
  }
  if (!image) image = tintedSymbolImage("arrow.counterclockwise", QSize(12, 12), tint);
  recalibrate_->setIcon(image ? QIcon(QPixmap::fromImage(*image)) : QIcon());
  refreshCalibrationHint();
  refreshCalibration();
  refreshEditor();
}

void WheelSettingsPageView::refreshCalibrationHint() {
  const bool shown = page_->showsCalibrationHint() && recalibrate_->isVisible();
  if (!hintBubble_ && !shown) return;
  if (!hintBubble_) hintBubble_ = new PageHintBubble(window(), localizedQt("wheel.thumbCalibration.recalibrate"), 0);
  const QPoint origin = recalibrate_->mapTo(hintBubble_->parentWidget(), QPoint(0, 0));
  const Point centre = pages::WheelSettingsPage::calibrationHintCentre(
      Rect(origin.x(), origin.y(), recalibrate_->width(), recalibrate_->height()));
  const QSize size = hintBubble_->panelSize();
  hintBubble_->present(QRect(QPoint(int(std::lround(centre.x - size.width() / 2.0)),
                                    int(std::lround(centre.y - size.height() / 2.0))),
                             size),
                       shown);
  // The page goes over its siblings while the bubble shows.
  if (shown) raise();
}

void WheelSettingsPageView::refreshCalibration() {
  calibration_->update(page_->showingThumbWheelCalibration(),
                       {localizedString("wheel.thumbCalibration.title"), page_->calibrationMessage(),
                        localizedString("common.cancel")});
}

void WheelSettingsPageView::refreshEditor() {
  const auto request = page_->editorRequest();
  if (request && !editorSheet_) {
    editorSheet_ = new QDialog(this);
    editorSheet_->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(editorSheet_);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<QDialog> sheet = editorSheet_;
    layout->addWidget(editors_.makeEditor(request->request, [sheet] {
      if (sheet) sheet->reject();
    }, editorSheet_));
    connect(editorSheet_, &QDialog::finished, this, [this] {
      editorSheet_->deleteLater();
      editorSheet_ = nullptr;
      page_->editorDismissed();
    });
    editorSheet_->open();
  }
}

}  // namespace corvane::ui
