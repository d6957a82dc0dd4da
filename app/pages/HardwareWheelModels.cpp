#include "app/pages/HardwareWheelModels.h"

#include <algorithm>
#include <cmath>

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"

namespace corvane::pages {

namespace hardware_wheel_models {

std::optional<HardwareWheelState> readyState(const std::optional<HardwareWheelStatus>& status) {
  return status ? status->state() : std::nullopt;
}

}  // namespace hardware_wheel_models


HardwareWheelSettings effectiveHardwareWheelSettings(const std::optional<HardwareWheelSettings>& stored,
                                                     const std::optional<HardwareWheelStatus>& status) {
  const auto ready = hardware_wheel_models::readyState(status);
  if (stored && stored->preferredMode == HardwareWheelModePreference::ratchet) return *stored;
  if (stored && stored->preferredMode == HardwareWheelModePreference::freeSpin) {
    if (!status || stored->managesAutomaticSwitch) return *stored;
    if (ready) return {HardwareWheelModePreference::freeSpin, ready->smartShiftEnabled, ready->threshold, false};
    return {stored->preferredMode, stored->smartShiftEnabled, stored->threshold, false};
  }
  if (ready) {
    return HardwareWheelSettings::make(ready->mode == HardwareWheelMode::freeSpin ? HardwareWheelModePreference::freeSpin
                                                                                  : HardwareWheelModePreference::ratchet,
                                       ready->smartShiftEnabled, ready->threshold, false);
  }
  return {HardwareWheelModePreference::ratchet, true, HardwareWheelSettings::defaultThreshold, false};
}

std::optional<HardwareWheelStatusLine> hardwareWheelStatusLine(const std::optional<HardwareWheelStatus>& status) {
  if (!status || status->is<HardwareWheelStatus::Ready>()) return std::nullopt;
  if (status->is<HardwareWheelStatus::Checking>()) return HardwareWheelStatusLine{"wheel.hardware.status.checking", "info.circle", false, 16, false};
  if (status->is<HardwareWheelStatus::Unsupported>()) {
    return HardwareWheelStatusLine{"wheel.hardware.status.unsupported", "info.circle", false, 16, false};
  }
  if (status->is<HardwareWheelStatus::TransportRejected>()) {
    return HardwareWheelStatusLine{"wheel.hardware.status.transportRejected", "exclamationmark.triangle", true, 20, true};
  }
  if (status->is<HardwareWheelStatus::RequestTimedOut>()) {
    return HardwareWheelStatusLine{"wheel.hardware.status.requestTimedOut", "clock.badge.exclamationmark", true, 20, true};
  }
  if (status->is<HardwareWheelStatus::ReadFailed>()) {
    return HardwareWheelStatusLine{"wheel.hardware.status.readFailed", "info.circle", true, 20, true};
  }
  return HardwareWheelStatusLine{"wheel.hardware.status.disconnected", "info.circle", false, 16, false};
}

std::optional<std::string> ratchetStatusKey(const std::optional<HardwareWheelStatus>& status) {
  if (!status) return std::nullopt;
  if (status->is<HardwareWheelStatus::TransportRejected>()) return "wheel.hardware.status.transportRejected";
  if (status->is<HardwareWheelStatus::RequestTimedOut>()) return "wheel.hardware.status.requestTimedOut";
  if (status->is<HardwareWheelStatus::ReadFailed>()) return "wheel.hardware.status.readFailed";
  if (status->is<HardwareWheelStatus::Disconnected>()) return "wheel.hardware.status.disconnected";
  return std::nullopt;
}

DeviceIdentity currentDeviceIn(const ConfigStore& store, const DeviceIdentity& device) {
  const auto config = store.configuration();
  for (const auto& d : config.devices) {
    if (d.id() == device.id()) return d;
  }
  return device;
}

// ----- RatchetSettingsPopover -----

RatchetSettingsPopover::RatchetSettingsPopover(ConfigStore& store, WheelPageModelPort& monitor, DeviceIdentity device,
                                               Commit commit)
    : store_(store), monitor_(monitor), device_(std::move(device)), commit_(std::move(commit)) {
  manualMode_ = effective().preferredMode == HardwareWheelModePreference::freeSpin ? HardwareWheelModePreference::freeSpin : HardwareWheelModePreference::ratchet;
}

bool RatchetSettingsPopover::isEditable() const { return hardware_wheel_models::readyState(status()).has_value(); }

HardwareWheelSettings RatchetSettingsPopover::effective() const {
  return effectiveHardwareWheelSettings(currentDeviceIn(store_, device_).hardwareWheelSettings, status());
}

void RatchetSettingsPopover::setSmartShift(bool on) {
  if (!isEditable()) return;
  const HardwareWheelSettings e = effective();
  if (on) {
    manualMode_ = e.preferredMode;
    commit_({HardwareWheelModePreference::ratchet, true, e.threshold, true});
  } else {
    commit_({manualMode_, false, e.threshold, true});
  }
}

void RatchetSettingsPopover::setSensitivityPercent(double percent) {
  if (!isEditable() || !std::isfinite(percent)) return;
  const auto p = static_cast<int64_t>(std::round(percent));
  commit_({HardwareWheelModePreference::ratchet, true, HardwareWheelSettings::thresholdForSwitchingPercent(p), true});
}

void RatchetSettingsPopover::chooseManualMode(HardwareWheelModePreference mode) {
  if (!isEditable()) return;
  manualMode_ = mode;
  commit_({mode, false, effective().threshold, true});
}

// ----- HardwareWheelSheet -----

HardwareWheelSheet::HardwareWheelSheet(ConfigStore& store, WheelPageModelPort& monitor, Profile profile,
                                       DeviceIdentity device)
    : store_(store), monitor_(monitor), profile_(std::move(profile)), device_(std::move(device)) {
  if (device_.hardwareWheelSettings) {
    draft_ = *device_.hardwareWheelSettings;
    hadExplicit_ = true;
  } else if (const auto ready = hardware_wheel_models::readyState(status())) {
    draft_ = HardwareWheelSettings::make(HardwareWheelModePreference::unchanged, ready->smartShiftEnabled, ready->threshold,
                                         false);
  } else {
    draft_ = {HardwareWheelModePreference::unchanged, true, HardwareWheelSettings::defaultThreshold, false};
  }
  initialDraft_ = draft_;
}

bool HardwareWheelSheet::isApplicationProfile() const {
  for (const auto& p : store_.configuration().profiles) {
    if (p.id == profile_.id) return p.applicationBundleID.has_value();
  }
  return profile_.applicationBundleID.has_value();
}

HardwareWheelSettings HardwareWheelSheet::baseline() const {
  if (auto stored = currentDeviceIn(store_, device_).hardwareWheelSettings) return *stored;
  const auto ready = hardware_wheel_models::readyState(status());
  return HardwareWheelSettings::make(HardwareWheelModePreference::unchanged, ready->smartShiftEnabled, ready->threshold,
                                     false);
}

void HardwareWheelSheet::statusChanged() {
  if (hasEdited_ || hadExplicit_ || !hardware_wheel_models::readyState(status())) return;
  draft_ = baseline();
}

bool HardwareWheelSheet::controlsDisabled() const { return isApplicationProfile() || !hardware_wheel_models::readyState(status()); }

void HardwareWheelSheet::chooseMode(HardwareWheelModePreference mode) {
  hasEdited_ = true;
  const HardwareWheelModePreference before = draft_.preferredMode;
  draft_.preferredMode = mode;
  if (before == HardwareWheelModePreference::unchanged && mode != HardwareWheelModePreference::unchanged && !hadExplicit_) {
    const auto ready = hardware_wheel_models::readyState(status());
    draft_.threshold = ready ? std::clamp(ready->defaultThreshold, HardwareWheelSettings::recommendedMin,
                                          HardwareWheelSettings::recommendedMax)
                             : HardwareWheelSettings::defaultThreshold;
  }
}

void HardwareWheelSheet::setSegmentHovered(HardwareWheelModePreference mode, bool hovered) {
  if (hovered) {
    hoveredMode_ = mode;
  } else if (hoveredMode_ == mode) {
    // Only this segment's own exit clears it, whichever of two neighbours' events comes first.
    hoveredMode_.reset();
  }
}

HardwareWheelSheet::SegmentFill HardwareWheelSheet::segmentFill(HardwareWheelModePreference mode) const {
  if (draft_.preferredMode == mode) return SegmentFill::selected;
  return hoveredMode_ == mode ? SegmentFill::hovered : SegmentFill::none;
}

void HardwareWheelSheet::setSmartShift(bool on) {
  hasEdited_ = true;
  draft_.smartShiftEnabled = on;
}

void HardwareWheelSheet::setThreshold(int64_t threshold) {
  hasEdited_ = true;
  draft_ = HardwareWheelSettings::make(draft_.preferredMode, draft_.smartShiftEnabled, threshold,
                                       draft_.managesAutomaticSwitch);
}

HardwareWheelSheet::ThresholdAid HardwareWheelSheet::thresholdAid() const {
  if (draft_.threshold < HardwareWheelSettings::recommendedMin) return ThresholdAid::tooEasy;
  if (draft_.threshold > HardwareWheelSettings::recommendedMax) return ThresholdAid::tooHard;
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
  draft_.threshold =
      std::clamp(draft_.threshold, HardwareWheelSettings::recommendedMin, HardwareWheelSettings::recommendedMax);
}

std::optional<HardwareWheelStatusLine> HardwareWheelSheet::statusLine() const {
  if (isApplicationProfile()) return std::nullopt;
  return hardwareWheelStatusLine(status());
}

double HardwareWheelSheet::contentHeight(bool applicationProfile, const std::optional<HardwareWheelStatus>& status,
                                         HardwareWheelModePreference mode) {
  double line = 0;
  if (!applicationProfile) {
    if (auto l = hardwareWheelStatusLine(status)) line = l->height;
  }
  const double section = line + 16 + (mode == HardwareWheelModePreference::ratchet ? 142 : 10) + 10;
  return section + 32 + 52 + 64;
}

double HardwareWheelSheet::contentHeight() const {
  return contentHeight(isApplicationProfile(), status(), draft_.preferredMode);
}

bool HardwareWheelSheet::save() {
  if (isApplicationProfile()) return false;
  store_.setHardwareWheelSettings(draft_, device_.id());
  return true;
}

// ----- presenter -----

HardwareWheelSheet& HardwareWheelSheetPresenter::present(const Profile& profile, const DeviceIdentity& device) {
  const bool sameContent = content_ && !needsContentReset_ && content_->device().id() == device.id() &&
                           content_->profile().id == profile.id;
  if (!sameContent) {
    content_ = std::make_unique<HardwareWheelSheet>(store_, monitor_, profile, currentDeviceIn(store_, device));
    needsContentReset_ = false;
  }
  return *content_;
}

}  // namespace corvane::pages
