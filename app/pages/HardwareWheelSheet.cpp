#include "app/pages/HardwareWheelSheet.h"

#include <algorithm>
#include <cmath>

#include "app/pages/HardwareWheelModels.h"
#include "app/store/ConfigStore.h"
#include "platform/Dispatch.h"

namespace corvane::pages {

namespace hardware_wheel_sheet {

using S = HardwareWheelStatus;

// One row per case of the status, in the variant's order: ready has no line.
struct StatusLineRow {
  const char* textKey;
  const char* symbol;
  bool warning;
  double height;
  bool offersRetry;
};
constexpr std::array<std::optional<StatusLineRow>, std::variant_size_v<S::Value>> kStatusLines{{
    std::nullopt,  // ready
    StatusLineRow{"wheel.hardware.status.checking", "info.circle", false, 16, false},
    StatusLineRow{"wheel.hardware.status.unsupported", "info.circle", false, 16, false},
    StatusLineRow{"wheel.hardware.status.transportRejected", "exclamationmark.triangle", true, 20, true},
    StatusLineRow{"wheel.hardware.status.requestTimedOut", "clock.badge.exclamationmark", true, 20, true},
    StatusLineRow{"wheel.hardware.status.readFailed", "info.circle", true, 20, true},
    StatusLineRow{"wheel.hardware.status.disconnected", "info.circle", false, 16, false},
}};
static_assert(std::is_same_v<std::variant_alternative_t<0, S::Value>, S::Ready>);

constexpr double kHeaderHeight = 52;
constexpr double kFooterHeight = 64;
constexpr double kModeStripAndSpacing = 32;
constexpr double kHintHeight = 16;
constexpr double kRatchetControlsHeight = 142;
constexpr double kOtherControlsHeight = 10;
constexpr double kSectionBottomMargin = 10;

// A draft of what the device reports, its own choice left unchanged.
HardwareWheelSettings deviceDraft(const HardwareWheelState& ready) {
  return HardwareWheelSettings::make(HardwareWheelModePreference::unchanged, ready.smartShiftEnabled, ready.threshold,
                                     false);
}

}  // namespace hardware_wheel_sheet

std::optional<HardwareWheelStatusLine> hardwareWheelStatusLine(const std::optional<HardwareWheelStatus>& status) {
  if (!status) return std::nullopt;
  const auto& row = hardware_wheel_sheet::kStatusLines[status->value.index()];
  if (!row) return std::nullopt;
  return HardwareWheelStatusLine{row->textKey, row->symbol, row->warning, row->height, row->offersRetry};
}

// ----- HardwareWheelSheet -----

HardwareWheelSheet::HardwareWheelSheet(ConfigStore& store, WheelPageModelPort& monitor, Profile profile,
                                       DeviceIdentity device, Uuid presentationID,
                                       std::function<void(double)> reportContentHeight, std::function<void()> close)
    : store_(store),
      monitor_(monitor),
      profile_(std::move(profile)),
      device_(std::move(device)),
      presentationID_(presentationID),
      reportContentHeight_(std::move(reportContentHeight)),
      close_(std::move(close)) {
  lastStatus_ = status();
  if (device_.hardwareWheelSettings) {
    draft_ = *device_.hardwareWheelSettings;
    hadExplicit_ = true;
  } else if (const auto ready = lastStatus_ ? lastStatus_->state() : std::nullopt) {
    draft_ = hardware_wheel_sheet::deviceDraft(*ready);
  } else {
    draft_ = {HardwareWheelModePreference::unchanged, true, HardwareWheelSettings::defaultThreshold, false};
  }
  initialDraft_ = draft_;
  monitorSubscription_ = monitor_.observeMonitor([this] { statusMayHaveChanged(); });
}

bool HardwareWheelSheet::isApplicationProfile() const {
  for (const auto& p : store_.configuration().profiles) {
    if (p.id == profile_.id) return p.applicationBundleID.has_value();
  }
  return profile_.applicationBundleID.has_value();
}

void HardwareWheelSheet::statusMayHaveChanged() {
  auto now = status();
  if (now == lastStatus_) return;
  lastStatus_ = now;
  // An unedited draft that the device chose follows the device's report.
  const auto ready = now ? now->state() : std::nullopt;
  if (!hasEdited_ && !hadExplicit_ && ready) {
    if (auto stored = currentDeviceIn(store_, device_).hardwareWheelSettings) {
      draft_ = *stored;
    } else {
      draft_ = hardware_wheel_sheet::deviceDraft(*ready);
    }
  }
  changed();
}

void HardwareWheelSheet::changed() {
  // The height is reported from the first appearance on, and then at every change of it.
  if (reportedHeight_) {
    const double height = contentHeight();
    if (height != *reportedHeight_) {
      reportedHeight_ = height;
      if (reportContentHeight_) reportContentHeight_(height);
    }
  }
  if (onChange) onChange();
}

void HardwareWheelSheet::appeared() {
  if (reportedHeight_) return;
  reportedHeight_ = contentHeight();
  if (reportContentHeight_) reportContentHeight_(*reportedHeight_);
}

bool HardwareWheelSheet::controlsDisabled() const {
  if (isApplicationProfile()) return true;
  const auto s = status();
  return !s || !s->is<HardwareWheelStatus::Ready>();
}

void HardwareWheelSheet::chooseMode(HardwareWheelModePreference mode) {
  hasEdited_ = true;
  const HardwareWheelModePreference before = draft_.preferredMode;
  draft_.preferredMode = mode;
  if (before == HardwareWheelModePreference::unchanged && mode != HardwareWheelModePreference::unchanged &&
      !hadExplicit_) {
    // Leaving the device's own choice starts from the device's default threshold, kept in the
    // recommended range.
    const auto s = status();
    const auto ready = s ? s->state() : std::nullopt;
    draft_.threshold = HardwareWheelSettings::recommendedThreshold(
        ready ? std::optional<int64_t>(ready->defaultThreshold) : std::nullopt);
  }
  changed();
}

void HardwareWheelSheet::setSegmentHovered(HardwareWheelModePreference mode, bool hovered) {
  if (hovered) {
    hoveredMode_ = mode;
  } else if (hoveredMode_ == mode) {
    // Only this segment's own exit clears it, whichever of two neighbours' events comes first.
    hoveredMode_.reset();
  }
  if (onChange) onChange();
}

HardwareWheelSheet::SegmentFill HardwareWheelSheet::segmentFill(HardwareWheelModePreference mode) const {
  if (draft_.preferredMode == mode) return SegmentFill::selected;
  return hoveredMode_ == mode ? SegmentFill::hovered : SegmentFill::none;
}

void HardwareWheelSheet::setSmartShift(bool on) {
  hasEdited_ = true;
  draft_.smartShiftEnabled = on;
  changed();
}

void HardwareWheelSheet::setThreshold(int64_t threshold) {
  hasEdited_ = true;
  draft_ = HardwareWheelSettings::make(draft_.preferredMode, draft_.smartShiftEnabled, threshold,
                                       draft_.managesAutomaticSwitch);
  changed();
}

void HardwareWheelSheet::setSliderThreshold(double value) {
  if (!std::isfinite(value)) return;
  setThreshold(static_cast<int64_t>(std::round(value)));
}

HardwareWheelSheet::ThresholdAid HardwareWheelSheet::thresholdAid() const {
  if (draft_.threshold < HardwareWheelSettings::recommendedThresholdRange.lowerBound) return ThresholdAid::tooEasy;
  if (draft_.threshold > HardwareWheelSettings::recommendedThresholdRange.upperBound) return ThresholdAid::tooHard;
  return ThresholdAid::slider;
}

std::string HardwareWheelSheet::thresholdWarning() const {
  const ThresholdAid aid = thresholdAid();
  if (aid == ThresholdAid::slider) return {};
  const char* key = aid == ThresholdAid::tooEasy ? "wheel.hardware.threshold.tooEasy" : "wheel.hardware.threshold.tooHard";
  return "\u26A0 " + formatLocalized(localizedString(key), {int64_t(draft_.threshold)});
}

void HardwareWheelSheet::adjustThreshold() {
  hasEdited_ = true;
  draft_.threshold = HardwareWheelSettings::recommendedThreshold(draft_.threshold);
  changed();
}

std::optional<HardwareWheelStatusLine> HardwareWheelSheet::statusLine() const {
  if (isApplicationProfile()) return std::nullopt;
  return hardwareWheelStatusLine(status());
}

double HardwareWheelSheet::contentHeight(bool applicationProfile, const std::optional<HardwareWheelStatus>& status,
                                         HardwareWheelModePreference mode) {
  using namespace hardware_wheel_sheet;
  double line = 0;
  if (!applicationProfile) {
    if (auto l = hardwareWheelStatusLine(status)) line = l->height;
  }
  const double controls = mode == HardwareWheelModePreference::ratchet ? kRatchetControlsHeight : kOtherControlsHeight;
  const double section = line + kHintHeight + controls + kSectionBottomMargin;
  return section + kModeStripAndSpacing + kHeaderHeight + kFooterHeight;
}

double HardwareWheelSheet::contentHeight() const {
  return contentHeight(isApplicationProfile(), status(), draft_.preferredMode);
}

void HardwareWheelSheet::save() {
  if (isApplicationProfile()) return;
  // The sheet sends nothing to the device: the model reconciles after the configuration changes.
  store_.setHardwareWheelSettings(draft_, device_.id());
  if (close_) close_();
}

void HardwareWheelSheet::cancel() {
  if (close_) close_();
}

// ----- HardwareWheelSheetCoordinator -----

std::shared_ptr<HardwareWheelSheetCoordinator> HardwareWheelSheetCoordinator::make(
    ConfigStore& store, WheelPageModelPort& monitor, platform::DispatchQueue& mainQueue, Uuid presenterID,
    HardwareWheelSheetWindowHost& host) {
  std::shared_ptr<HardwareWheelSheetCoordinator> coordinator(
      new HardwareWheelSheetCoordinator(store, monitor, mainQueue, presenterID, host));
  SheetPresenterRegistry<HardwareWheelSheetCoordinator>::shared().add(presenterID, coordinator);
  return coordinator;
}

HardwareWheelSheetCoordinator::HardwareWheelSheetCoordinator(ConfigStore& store, WheelPageModelPort& monitor,
                                                             platform::DispatchQueue& mainQueue, Uuid presenterID,
                                                             HardwareWheelSheetWindowHost& host)
    : store_(store),
      monitor_(monitor),
      mainQueue_(mainQueue),
      presenterID_(presenterID),
      host_(host),
      sizeSync_(settings::NativeSheetSizeSync::make(mainQueue)),
      presentationID_(Uuid::random()) {}

HardwareWheelSheetCoordinator::~HardwareWheelSheetCoordinator() {
  SheetPresenterRegistry<HardwareWheelSheetCoordinator>::shared().remove(presenterID_, this);
}

void HardwareWheelSheetCoordinator::update(settings::SettingBinding<bool> isPresented, Profile profile,
                                           DeviceIdentity device) {
  if (isTearingDown_) return;
  isPresented_ = std::move(isPresented);
  profile_ = std::move(profile);
  device_ = std::move(device);
  if (!host_.hasAnchorWindow()) return;
  if (isPresented_.value()) {
    present();
  } else {
    dismiss();
  }
}

std::unique_ptr<HardwareWheelSheet> HardwareWheelSheetCoordinator::buildContent() {
  presentationID_ = Uuid::random();
  std::weak_ptr<HardwareWheelSheetCoordinator> weak = weak_from_this();
  const Uuid id = presentationID_;
  auto content = std::make_unique<HardwareWheelSheet>(
      store_, monitor_, profile_, device_, id,
      [weak, id](double height) {
        if (auto self = weak.lock()) self->reportContentHeight(id, height);
      },
      [weak] {
        if (auto self = weak.lock()) self->dismiss();
      });
  contentHeight_ = HardwareWheelSheet::contentHeight(content->isApplicationProfile(), content->status(),
                                                     content->initialDraft().preferredMode);
  return content;
}

void HardwareWheelSheetCoordinator::present() {
  if (isEndingSheet_ || isTearingDown_ || attached_) return;
  if (host_.anchorHasOtherSheet()) {
    // The other sheet stays; the page's request is withdrawn.
    resetPresentedOnNextTurn();
    return;
  }
  if (needsContentReset_ && window_) {
    // A new presentation id: the old content's view state and late height reports go with it.
    auto content = buildContent();
    host_.setContent(*content);
    content_ = std::move(content);
  }
  needsContentReset_ = false;
  if (!window_) {
    content_ = buildContent();
    window_ = host_.makeSheetWindow(*content_, HardwareWheelSheet::kWidth, *contentHeight_);
    sizeSync_->setWindow(window_);
  }
  if (contentHeight_) sizeSync_->applyContentSize(HardwareWheelSheet::kWidth, *contentHeight_);
  attached_ = true;
  host_.beginSheet();
  content_->appeared();
}

void HardwareWheelSheetCoordinator::reportContentHeight(const Uuid& presentationID, double height) {
  if (isTearingDown_ || isEndingSheet_ || presentationID != presentationID_) return;
  contentHeight_ = height;
  sizeSync_->requestContentSize(HardwareWheelSheet::kWidth, height);
}

void HardwareWheelSheetCoordinator::dismiss() {
  if (isEndingSheet_ || !attached_ || !window_) return;
  isEndingSheet_ = true;
  // A size still waiting for its turn would resize a sheet that is going away.
  sizeSync_->detach();
  sizeSync_->setWindow(window_);
  host_.endSheet();
}

bool HardwareWheelSheetCoordinator::windowShouldClose() {
  dismiss();
  return false;
}

void HardwareWheelSheetCoordinator::sheetDidEnd() {
  attached_ = false;
  isEndingSheet_ = false;
  if (isTearingDown_) return;
  // The next presentation starts from a fresh draft.
  needsContentReset_ = true;
  if (isPresented_.value()) resetPresentedOnNextTurn();
}

void HardwareWheelSheetCoordinator::resetPresentedOnNextTurn() {
  std::weak_ptr<HardwareWheelSheetCoordinator> weak = weak_from_this();
  mainQueue_.async([weak] {
    if (auto self = weak.lock()) self->isPresented_.write(false);
  });
}

void HardwareWheelSheetCoordinator::tearDown() {
  if (isTearingDown_) return;
  SheetPresenterRegistry<HardwareWheelSheetCoordinator>::shared().remove(presenterID_, this);
  isTearingDown_ = true;
  sizeSync_->detach();
  if (attached_) host_.endSheet();
  attached_ = false;
  isEndingSheet_ = false;
  if (window_) host_.releaseSheetWindow();
  window_.reset();
  content_.reset();
}

}  // namespace corvane::pages
