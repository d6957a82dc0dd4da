#include "app/pages/CursorSettingsPage.h"

#include "core/foundation/Localization.h"
#include "platform/Dispatch.h"

namespace corvane::pages {

CursorSettingsPage::CursorSettingsPage(CursorPageModelPort& model, platform::Dispatch& dispatch)
    : model_(model), dispatch_(dispatch), lastDeviceID_(model.selectedDeviceID()) {}

CursorSettingsPage::~CursorSettingsPage() {
  *alive_ = false;
  leave();
}

CursorSettingsPage::Layout CursorSettingsPage::layout() const {
  if (model_.selectedDeviceID() && model_.selectedHardwareDPIState()) return {true, 229, 139, 48, 32};
  return {false, 221, 147, 60, 48};
}

void CursorSettingsPage::changed(std::function<void()> edit) {
  edit();
  evaluateHighSpeedWarning();
}

void CursorSettingsPage::setSpeedEnabled(bool enabled) {
  changed([&] { model_.setCursorSpeedEnabled(enabled); });
}

TuningSliderRow::Inputs CursorSettingsPage::accelerationRow() {
  TuningSliderRow::Inputs in;
  in.titleKey = "cursor.acceleration";
  in.value = {[this] { return model_.selectedCursorSettings().displayedAcceleration; },
              [this](const double& v) { changed([&] { model_.setCursorAcceleration(v); }); }};
  in.lower = 0;
  in.upper = CursorSettings::maximumDisplayedAcceleration;
  in.step = 0.0625;
  in.decimals = 2;
  in.enabled = speedEnabled();
  in.tickMarkCount = 6;
  in.rowHeight = layout().tuningRowHeight;
  return in;
}

TuningSliderRow::Inputs CursorSettingsPage::sensitivityRow() {
  TuningSliderRow::Inputs in;
  in.titleKey = "cursor.sensitivity";
  in.value = {[this] { return model_.selectedCursorSettings().displayedSensitivity; },
              [this](const double& v) { changed([&] { model_.setCursorSensitivity(v); }); }};
  in.lower = CursorSettings::minimumDisplayedSensitivity;
  in.upper = CursorSettings::maximumDisplayedSensitivity;
  in.step = 5;
  in.decimals = 0;
  in.enabled = speedEnabled();
  in.tickMarkCount = 10;
  in.rowHeight = layout().tuningRowHeight;
  return in;
}

void CursorSettingsPage::restoreDefaults() {
  std::weak_ptr<bool> alive = alive_;
  dispatch_.mainQueue().async([this, alive] {
    if (alive.expired()) return;
    changed([&] { model_.resetCursorSettings(); });
  });
}

std::string CursorSettingsPage::bypassHint() { return "\u26A0 " + localizedString("cursor.holdCommandBypass"); }

CursorSettingsPage::WarningTexts CursorSettingsPage::warningTexts() const {
  return {localizedString("cursor.speedWarning.title"),
          formatLocalized(localizedString("cursor.speedWarning.message"), {int64_t(countdown_)}),
          localizedString("cursor.speedWarning.keep"), localizedString("cursor.speedWarning.restoreNow")};
}

void CursorSettingsPage::evaluateHighSpeedWarning() {
  if (left_) return;
  const CursorSettings s = model_.selectedCursorSettings();
  if (s.mode != CursorMode::system && s.requiresHighSpeedConfirmation()) {
    if (showingWarning_) return;
    if (acknowledged_ && s.estimatedSpeedRiskScore() <= *acknowledged_ * kAcknowledgedRiskMargin) return;
    showWarning();
    return;
  }
  acknowledged_.reset();
  hideWarning();
}

void CursorSettingsPage::showWarning() {
  showingWarning_ = true;
  countdown_ = kCountdownSeconds;
  warningDeviceID_ = model_.selectedDeviceID();
  std::weak_ptr<bool> alive = alive_;
  countdownTimer_ = dispatch_.scheduleTimer(1.0, true, [this, alive] {
    if (!alive.expired()) tick();
  });
  notify();
}

void CursorSettingsPage::hideWarning() {
  countdownTimer_.reset();
  if (!showingWarning_) return;
  showingWarning_ = false;
  warningDeviceID_.reset();
  notify();
}

void CursorSettingsPage::tick() {
  if (!showingWarning_) return;
  if (countdown_ > 1) {
    --countdown_;
    notify();
    return;
  }
  restoreSystemCursorNow();
}

void CursorSettingsPage::keepHighSpeed() {
  if (!showingWarning_) return;
  acknowledged_ = model_.selectedCursorSettings().estimatedSpeedRiskScore();
  hideWarning();
}

void CursorSettingsPage::restoreSystemCursorNow() {
  if (!showingWarning_) return;
  const auto device = warningDeviceID_;
  acknowledged_.reset();
  hideWarning();
  model_.restoreSystemCursorSettings(device);
}

void CursorSettingsPage::revertUnconfirmed() { restoreSystemCursorNow(); }

void CursorSettingsPage::leave() {
  if (left_) return;
  revertUnconfirmed();
  left_ = true;
}

void CursorSettingsPage::modelChanged() {
  const auto device = model_.selectedDeviceID();
  if (device == lastDeviceID_) return;
  lastDeviceID_ = device;
  // The high speed the alert asked about was not confirmed: it goes, on the device it was set on.
  revertUnconfirmed();
  acknowledged_.reset();
  notify();
}

void CursorSettingsPage::notify() {
  if (onStateChange) onStateChange();
}

}  // namespace corvane::pages
