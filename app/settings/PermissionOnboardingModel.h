#pragma once
// What the permission onboarding shows and does: one card per permission with its state, the
// finish button's hint, and the finish action that restarts the program once both are present.

#include <array>
#include <functional>
#include <string>

#include "app/shell/PermissionManager.h"
#include "platform/PermissionGrantRoute.h"

namespace corvane {

class AppModel;

struct PermissionCardState {
  PermissionKind kind = PermissionKind::accessibility;
  std::string symbol;
  std::string titleKey;
  std::string detailKey;
  bool granted = false;
  // "permission.granted" (disabled) or "permission.allow".
  std::string buttonKey;
  bool buttonEnabled = true;
  bool operator==(const PermissionCardState&) const = default;
};

struct PermissionOnboardingState {
  std::array<PermissionCardState, 2> cards;
  // "permission.restartHint" while a restart is pending, else "permission.staleRecordHint"
  // (or, where access to the input devices is the permission, "permission.loginAgainHint").
  std::string finishHintKey;
};

// Where access to the input devices is what the permissions are, each card says what to do to
// be granted it (a device rule or the input group, then a new login): no settings pane exists.
PermissionOnboardingState permissionOnboardingState(
    PermissionManager::Status accessibility, PermissionManager::Status inputMonitoring,
    platform::PermissionGrantRoute route = platform::PermissionGrantRoute::privacySettings);

// What "Allow" tells a user of a system whose permissions are the input devices' access rights
// (no settings pane can grant them): why a permission cannot be granted here when the system
// lacks what it needs, what to do, and the one command that installs the program's device rule
// `ruleFile` (quoted for the shell), for the user to copy and run. The program never runs it.
struct PermissionGrantInstructions {
  std::string title;
  std::string message;
  std::string command;
  bool operator==(const PermissionGrantInstructions&) const = default;
};
PermissionGrantInstructions permissionGrantInstructions(const PermissionManager& permissions,
                                                        const std::string& ruleFile);
// `text` as one word of a POSIX shell command line.
std::string shellQuoted(const std::string& text);

class PermissionOnboardingModel final {
 public:
  // `relaunch` opens a new instance and ends this one (the shell supplies it).
  PermissionOnboardingModel(AppModel& model, std::function<void()> relaunch);

  PermissionOnboardingState state() const;
  // Asks for the permission; true when it is still missing and no settings pane was opened for
  // it, so the view shows the instructions.
  bool request(PermissionKind kind);
  // What the instructions say, with the program's device rule at `ruleFile`.
  PermissionGrantInstructions grantInstructions(const std::string& ruleFile) const;
  // Refreshes as after a request; runtime refreshed; relaunches when both are present. True when
  // nothing can start because a permission is still missing and no settings pane grants it, so
  // the view says why (the instructions), as after a request.
  bool finishSetup();
  // The onboarding came on screen: the statuses are refreshed as after a request.
  void appeared();

 private:
  AppModel& model_;
  std::function<void()> relaunch_;
};

}  // namespace corvane
