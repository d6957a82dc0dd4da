#include "app/shell/PermissionManager.h"

#include "platform/PermissionGrantRoute.h"
#include "platform/SystemServices.h"
#include "platform/Workspace.h"

namespace corvane {

PermissionManager::PermissionManager(platform::Permissions& permissions, platform::Workspace& workspace)
    : permissions_(permissions), workspace_(workspace) {}

PermissionManager::Status PermissionManager::nextStatus(bool reported, Status old, bool newGrantsNeedRestart) {
  if (!reported) return Status::deniedOrNotGranted;
  switch (old) {
    case Status::needsRestart:
      return Status::needsRestart;
    case Status::granted:
      return Status::granted;
    case Status::deniedOrNotGranted:
    case Status::unknown:
      return newGrantsNeedRestart ? Status::needsRestart : Status::granted;
  }
  return Status::granted;
}

void PermissionManager::refresh(bool newGrantsNeedRestart) {
  const Status oldAccessibility = accessibilityStatus.value();
  const Status oldInput = inputMonitoringStatus.value();
  // Both questions before anything is written.
  const bool trusted = permissions_.isProcessTrusted();
  const bool listens = permissions_.checkListenEventAccess() == platform::HIDAccess::granted;
  const Status accessibility = nextStatus(trusted, oldAccessibility, newGrantsNeedRestart);
  const Status input = nextStatus(listens, oldInput, newGrantsNeedRestart);
  if (accessibility != accessibilityStatus.value()) accessibilityStatus.set(accessibility);
  if (input != inputMonitoringStatus.value()) inputMonitoringStatus.set(input);
  if (!guide) return;
  if (isPresent(accessibility) && guide->visiblePermission() == PermissionKind::accessibility) guide->hide();
  if (isPresent(input) && guide->visiblePermission() == PermissionKind::inputMonitoring) guide->hide();
}

void PermissionManager::requestAccessibility() {
  const std::optional<Rect> anchor = guide ? guide->keyWindowFrame() : std::nullopt;
  (void)permissions_.isProcessTrustedWithPrompt();
  refresh(true);
  if (isPresent(accessibilityStatus.value()) || !hasPrivacyPanes()) return;
  openPrivacySettings(kAccessibilityPaneURL);
  if (guide) guide->show(PermissionKind::accessibility, anchor);
}

void PermissionManager::requestInputMonitoring() {
  if (permissions_.checkListenEventAccess() == platform::HIDAccess::granted) {
    refresh(false);
    return;
  }
  const std::optional<Rect> anchor = guide ? guide->keyWindowFrame() : std::nullopt;
  (void)permissions_.requestListenEventAccess();
  refresh(true);
  if (isPresent(inputMonitoringStatus.value()) || !hasPrivacyPanes()) return;
  openPrivacySettings(kInputMonitoringPaneURL);
  if (guide) guide->show(PermissionKind::inputMonitoring, anchor);
}

platform::PermissionGrantRoute PermissionManager::grantRoute() const { return platform::grantRouteOf(permissions_); }

std::optional<std::string> PermissionManager::missingInputDeviceFolder() const {
  const auto* guide = platform::grantGuideOf(permissions_);
  return guide ? guide->missingInputDeviceFolder() : std::nullopt;
}

std::optional<std::string> PermissionManager::missingUinputNode() const {
  const auto* guide = platform::grantGuideOf(permissions_);
  return guide ? guide->missingUinputNode() : std::nullopt;
}

bool PermissionManager::hasPrivacyPanes() const {
  return grantRoute() == platform::PermissionGrantRoute::privacySettings;
}

void PermissionManager::openPrivacySettings(const std::string& url) {
  if (!hasPrivacyPanes()) return;
  if (!url.empty() && workspace_.openURL(url)) return;
  (void)workspace_.openURL(kSecurityPaneURL);
}

bool PermissionManager::hasRequiredPermissions() const {
  return isPresent(accessibilityStatus.value()) && isPresent(inputMonitoringStatus.value());
}

bool PermissionManager::needsRestart() const {
  return accessibilityStatus.value() == Status::needsRestart || inputMonitoringStatus.value() == Status::needsRestart;
}

}  // namespace corvane
