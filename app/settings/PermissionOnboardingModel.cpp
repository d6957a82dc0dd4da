#include "app/settings/PermissionOnboardingModel.h"

#include "app/shell/AppModel.h"
#include "core/foundation/Localization.h"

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

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

PermissionGrantInstructions permissionGrantInstructions(const PermissionManager& permissions,
                                                        const std::string& ruleFile) {
  PermissionGrantInstructions out;
  out.title = localizedString("permission.instructions.title");
  std::vector<std::string> paragraphs;
  const auto noInput = permissions.missingInputDeviceFolder();
  const auto noUinput = permissions.missingUinputNode();
  if (noInput) paragraphs.push_back(formatLocalized(localizedString("permission.instructions.noInputDevices"), {*noInput}));
  if (noUinput) paragraphs.push_back(formatLocalized(localizedString("permission.instructions.noUinput"), {*noUinput}));
  paragraphs.push_back(formatLocalized(localizedString("permission.instructions.message"), {ruleFile}));
  for (const auto& paragraph : paragraphs) out.message += (out.message.empty() ? "" : "\n\n") + paragraph;
  out.command = "sudo cp " + shellQuoted(ruleFile) + " /etc/udev/rules.d/ && sudo udevadm control --reload";
  if (noUinput) out.command += " && sudo modprobe uinput";
  out.command += " && sudo udevadm trigger";
  return out;
}

PermissionOnboardingModel::PermissionOnboardingModel(AppModel& model, std::function<void()> relaunch)
    : model_(model), relaunch_(std::move(relaunch)) {}

PermissionOnboardingState PermissionOnboardingModel::state() const {
  return permissionOnboardingState(model_.permissions().accessibilityStatus.value(),
                                   model_.permissions().inputMonitoringStatus.value(),
                                   model_.permissions().grantRoute());
}

bool PermissionOnboardingModel::request(PermissionKind kind) {
  PermissionManager& permissions = model_.permissions();
  if (kind == PermissionKind::accessibility) {
    permissions.requestAccessibility();
  } else {
    permissions.requestInputMonitoring();
  }
  const auto status = kind == PermissionKind::accessibility ? permissions.accessibilityStatus.value()
                                                            : permissions.inputMonitoringStatus.value();
  return !PermissionManager::isPresent(status) &&
         permissions.grantRoute() == platform::PermissionGrantRoute::inputDeviceAccess;
}

PermissionGrantInstructions PermissionOnboardingModel::grantInstructions(const std::string& ruleFile) const {
  return permissionGrantInstructions(model_.permissions(), ruleFile);
}

void PermissionOnboardingModel::appeared() {
  const bool before = model_.permissions().hasRequiredPermissions();
  model_.permissions().refresh(true);
  if (model_.permissions().hasRequiredPermissions() != before) model_.refreshRuntime();
}

bool PermissionOnboardingModel::finishSetup() {
  appeared();
  model_.refreshRuntime();
  PermissionManager& permissions = model_.permissions();
  if (permissions.hasRequiredPermissions()) {
    if (relaunch_) relaunch_();
    return false;
  }
  return permissions.grantRoute() == platform::PermissionGrantRoute::inputDeviceAccess;
}

}  // namespace corvane
