#include "core/devices/HIDControlRecovery.h"

#include <algorithm>
#include <limits>

#include "core/config/DeviceIdentity.h"
#include "core/devices/LogitechHIDPP.h"

namespace corvane {

HIDControlRecovery::HIDControlRecovery(std::set<int64_t> expectedButtons)
    : expectedButtons_(std::move(expectedButtons)) {}

bool HIDControlRecovery::requiresButtonObservation() const {
  switch (phase_) {
    case Phase::cancelled:
      return false;
    case Phase::waitingForDevice:
    case Phase::configuring:
    case Phase::incomplete:
      return true;
    case Phase::ready:
      return !expectedButtons_.empty();
  }
  return false;
}

void HIDControlRecovery::beginConfiguration() {
  if (phase_ == Phase::cancelled) return;
  phase_ = Phase::configuring;
  discoverySucceeded_ = false;
  configuredButtons_.clear();
}

void HIDControlRecovery::observe(bool discoverySucceeded, const std::set<int64_t>& expected,
                                 const std::set<int64_t>& configured) {
  if (phase_ == Phase::cancelled) return;
  discoverySucceeded_ = discoverySucceeded;
  expectedButtons_.insert(expected.begin(), expected.end());
  configuredButtons_ = configured;
}

void HIDControlRecovery::finishConfiguration() {
  if (phase_ == Phase::cancelled) return;
  const bool complete = std::includes(configuredButtons_.begin(), configuredButtons_.end(), expectedButtons_.begin(),
                                      expectedButtons_.end());
  if (discoverySucceeded_ && complete) {
    phase_ = Phase::ready;
    retryCount_ = 0;
  } else {
    phase_ = Phase::incomplete;
  }
}

void HIDControlRecovery::waitForDevice() {
  if (phase_ == Phase::cancelled) return;
  phase_ = Phase::waitingForDevice;
  configuredButtons_.clear();
  discoverySucceeded_ = false;
}

std::optional<double> HIDControlRecovery::nextRetryDelay() {
  if (phase_ != Phase::waitingForDevice && phase_ != Phase::incomplete) return std::nullopt;
  if (retryCount_ < 0 || retryCount_ >= static_cast<int>(retryDelays.size())) return std::nullopt;
  return retryDelays[static_cast<size_t>(retryCount_++)];
}

bool HIDControlRecovery::acceptActivity(double at, bool force) {
  if (phase_ == Phase::configuring || phase_ == Phase::cancelled) return false;
  if (phase_ == Phase::ready && !force) return false;
  const double last = lastAttemptTime_.value_or(-std::numeric_limits<double>::infinity());
  if (!(at - last >= activityCooldown)) return false;
  retryCount_ = 0;
  lastAttemptTime_ = at;
  return true;
}

namespace LogitechControlConfigurationPolicy {

bool shouldRetry(int attempt, bool discoverySucceeded, const std::set<int64_t>& expectedButtons,
                 const std::set<int64_t>& configuredButtons) {
  if (attempt < 1 || attempt >= maximumAttempts) return false;
  const bool complete =
      std::includes(configuredButtons.begin(), configuredButtons.end(), expectedButtons.begin(), expectedButtons.end());
  return !discoverySucceeded || !complete;
}

bool isGestureFallback(int64_t usage, const GestureFallbackSubject& device, bool hasDiscoveredGestureControl) {
  if (device.vendorID != kLogitechVendorID) return false;
  std::string transport = device.transport;
  for (char& c : transport) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (transport != "usb" && !transport.starts_with("bluetooth")) return false;
  if (usage != 6) return false;
  bool gestureKnown = hasDiscoveredGestureControl;
  if (!gestureKnown && device.specialButtonKeys) {
    auto key = device.specialButtonKeys->find(17);
    gestureKnown = key != device.specialButtonKeys->end() && key->second == "button.gesture";
  }
  return gestureKnown && !device.buttonUsages.contains(6);
}

bool isGestureFallback(int64_t usage, const DeviceIdentity& device, bool hasDiscoveredGestureControl) {
  return isGestureFallback(
      usage, GestureFallbackSubject{device.vendorID, device.transport, device.specialButtonKeys, device.buttonUsages},
      hasDiscoveredGestureControl);
}

}  // namespace LogitechControlConfigurationPolicy

ReceiverPointingAssociation ReceiverPointingAssociation::fromCandidates(const std::vector<Candidate>& candidates) {
  std::vector<uint8_t> slots;
  for (const auto& c : candidates) {
    const uint8_t type = c.deviceType.value_or(0);
    if (!c.verified || (type != 2 && type != 8 && type != 9) || c.online == false) continue;
    slots.push_back(c.slot);
  }
  if (slots.empty()) return waitingForDevice();
  if (slots.size() > 1) return ambiguous();
  return associated(slots.front());
}

std::optional<uint8_t> ReceiverPointingAssociation::slot() const {
  if (const auto* a = std::get_if<Associated>(&value)) return a->slot;
  return std::nullopt;
}

std::string ReceiverPointingAssociation::diagnosticState() const {
  if (std::holds_alternative<Associated>(value)) return "associated";
  if (std::holds_alternative<WaitingForDevice>(value)) return "waitingForDevice";
  return "ambiguous";
}

std::optional<uint64_t> HIDBluetoothCollectionAliases::serviceID(uintptr_t handle) const {
  auto found = servicesByHandle.find(handle);
  if (found == servicesByHandle.end()) return std::nullopt;
  return found->second;
}

std::set<uintptr_t> HIDBluetoothCollectionAliases::remove(uintptr_t handle) {
  auto found = servicesByHandle.find(handle);
  if (found == servicesByHandle.end()) return {handle};
  const uint64_t service = found->second;
  std::set<uintptr_t> removed;
  for (auto it = servicesByHandle.begin(); it != servicesByHandle.end();) {
    if (it->second == service) {
      removed.insert(it->first);
      it = servicesByHandle.erase(it);
    } else {
      ++it;
    }
  }
  return removed;
}

bool HIDInputReportLifecycle::start() {
  if (isReceiving_) return false;
  isReceiving_ = true;
  return true;
}

bool HIDInputReportLifecycle::stop() {
  if (!isReceiving_) return false;
  isReceiving_ = false;
  return true;
}

}  // namespace corvane
