#include "app/settings/PermissionOnboardingModel.h"

#include "app/shell/AppModel.h"

namespace corvane {

PermissionOnboardingState permissionOnboardingState(PermissionManager::Status accessibility,
                                                    PermissionManager::Status inputMonitoring,
                                                    platform::PermissionGrantRoute route) {
  const bool devices = route == platform::PermissionGrantRoute::inputDeviceAccess;
  auto card = [](PermissionKind kind, const char* symbol, const char* title, const char* detail,
                 PermissionManager::Status status) {
    PermissionCardState c;
    c.kind = kind;
    c.symbol = symbol;
    c.titleKey = title;
    c.detailKey = detail;
    c.granted = PermissionManager::isPresent(status);
    c.buttonKey = c.granted ? "permission.granted" : "permission.allow";
    c.buttonEnabled = !c.granted;
    return c;
  };
  PermissionOnboardingState state;
  state.cards = {card(PermissionKind::accessibility, "accessibility", "permission.accessibility",
                      devices ? "permission.accessibilityDetail.inputDevices" : "permission.accessibilityDetail",
                      accessibility),
                 card(PermissionKind::inputMonitoring, "keyboard.badge.ellipsis", "permission.inputMonitoring",
                      devices ? "permission.inputMonitoringDetail.inputDevices" : "permission.inputMonitoringDetail",
                      inputMonitoring)};
  const bool restartPending = accessibility == PermissionManager::Status::needsRestart ||
                              inputMonitoring == PermissionManager::Status::needsRestart;
  state.finishHintKey = restartPending ? "permission.restartHint"
                        : devices      ? "permission.loginAgainHint"
                                       : "permission.staleRecordHint";
  return state;
}

PermissionOnboardingModel::PermissionOnboardingModel(AppModel& model, std::function<void()> relaunch)
    : model_(model), relaunch_(std::move(relaunch)) {}

PermissionOnboardingState PermissionOnboardingModel::state() const {
  return permissionOnboardingState(model_.permissions().accessibilityStatus.value(),
                                   model_.permissions().inputMonitoringStatus.value(),
                                   model_.permissions().grantRoute());
}

void PermissionOnboardingModel::request(PermissionKind kind) {
  if (kind == PermissionKind::accessibility) {
    model_.permissions().requestAccessibility();
  } else {
    model_.permissions().requestInputMonitoring();
  }
}

void PermissionOnboardingModel::appeared() {
  const bool before = model_.permissions().hasRequiredPermissions();
  model_.permissions().refresh(true);
  if (model_.permissions().hasRequiredPermissions() != before) model_.refreshRuntime();
}

void PermissionOnboardingModel::finishSetup() {
  appeared();
  model_.refreshRuntime();
  if (model_.permissions().hasRequiredPermissions() && relaunch_) relaunch_();
}

}  // namespace corvane
