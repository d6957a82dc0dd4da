// The catalogue of system controls: each one a key combination, a system-defined key, an
// application opened through the workspace, a child process or a call into a neighbour.
#include <filesystem>

#include "app/actions/ActionExecutor.h"
#include "app/system/ExternalDisplayBrightnessController.h"
#include "platform/Displays.h"
#include "platform/Host.h"
#include "platform/Processes.h"
#include "platform/SystemServices.h"
#include "platform/WindowServer.h"

namespace corvane {

using platform::EventTapLocation;

namespace ActionExecutorSystemControls {
constexpr uint16_t kSpace = 49, kD = 2, kQ = 12, kF15 = 113, k3 = 20, k4 = 21, k5 = 23, kLaunchpadKey = 131;
constexpr double kRotationStep = 15;
constexpr double kLoginWindowTimeout = 2.0;
}  // namespace ActionExecutorSystemControls

void ActionExecutor::stepDisplayBrightness(bool up, std::optional<DisplayBrightnessTarget> target) {
  const auto plan = displayBrightness_->planTarget(target, pointerLocation());
  if (plan.adjustsBuiltInDisplay) postSystemDefinedKey(up ? 2 : 3, {});
  if (!plan.externalDisplayIdentifiers.empty()) displayBrightness_->logExternalUnavailable();
}

void ActionExecutor::performSystemAction(SystemControlAction action,
                                         std::optional<DisplayBrightnessTarget> brightnessTarget) {
  using namespace ActionExecutorSystemControls;
  using S = SystemControlAction;
  const ModifierSet cmd = ModifierSet::command, shift = ModifierSet::shift, opt = ModifierSet::option,
                    ctrl = ModifierSet::control;
  auto& workspace = host_.workspace();
  auto openBundle = [&](const char* bundle) {
    if (auto url = workspace.urlForApplication(bundle)) workspace.openApplication(*url, {}, nullptr);
  };
  auto window = [&](const WindowPanelCommand& command) {
    if (ports_.performWindowCommand) ports_.performWindowCommand(command, 0);
  };
  switch (action) {
    case S::revealDesktop: {
      const std::optional<KeyShortcut> shortcut = desktopRevealShortcut ? desktopRevealShortcut() : std::nullopt;
      // No Show Desktop key to press: the window manager's own show-desktop state, where it
      // keeps one, is what that key would have toggled.
      if (!shortcut) {
        (void)host_.windowServer().toggleShowingDesktop();
        return;
      }
      auto down = host_.eventSystem().createKeyboardEvent(nullptr, shortcut->keyCode, true);
      auto up = host_.eventSystem().createKeyboardEvent(nullptr, shortcut->keyCode, false);
      if (down) down->setFlags(shortcut->flags);
      if (up) up->setFlags(systemShortcutModifierFlags ? systemShortcutModifierFlags() : 0);
      post(std::move(down), EventTapLocation::session);
      post(std::move(up), EventTapLocation::session);
      return;
    }
    case S::rotateLeft:
    case S::rotateRight: {
      const auto gesture = MappingAction::systemControl(action);
      postZoomGesture(gesture, 1, action == S::rotateLeft ? -kRotationStep : kRotationStep, true);
      postZoomGesture(gesture, 4, 0, true);
      return;
    }
    case S::missionControl: openMissionControl(); return;
    case S::spotlight: postKeyCombination(kSpace, cmd); return;
    case S::lookUp: postKeyCombination(kD, {cmd, ctrl}); return;
    case S::notificationCenter:
      if (ports_.toggleNotificationCenter) ports_.toggleNotificationCenter();
      return;
    case S::launchpad: {
      std::error_code ec;
      if (std::filesystem::exists("/System/Applications/Apps.app", ec)) {
        workspace.openURL("file:///System/Applications/Apps.app");
      } else if (auto url = workspace.urlForApplication("com.apple.launchpad.launcher")) {
        workspace.openApplication(*url, {}, nullptr);
      } else if (std::filesystem::exists("/System/Applications/Launchpad.app", ec)) {
        workspace.openURL("file:///System/Applications/Launchpad.app");
      } else {
        postKeyCombination(kLaunchpadKey, {});
      }
      return;
    }
    case S::siri: openBundle("com.apple.Siri"); return;
    case S::quickNote:
      postKey(nullptr, kQ, true, platform::EventFlag::secondaryFn);
      postKey(nullptr, kQ, false, platform::EventFlag::secondaryFn);
      return;
    case S::stageManager:
    case S::eject:
    case S::toggleMenuBar: return;
    case S::back: postNavigationShortcut(false); return;
    case S::forward: postNavigationShortcut(true); return;
    case S::power: postKeyCombination(kF15, ctrl); return;
    case S::switchInputMethod: postKeyCombination(kSpace, ctrl); return;
    case S::keyboardBacklightUp: stepDisplayBrightness(true, brightnessTarget); return;
    case S::keyboardBacklightDown: stepDisplayBrightness(false, brightnessTarget); return;
    case S::closeWindow: window(WindowPanelCommand::close()); return;
    case S::minimizeWindow: window(WindowPanelCommand::minimize()); return;
    case S::maximizeWindow: window(WindowPanelCommand::layout(WindowLayout::maximize)); return;
    case S::nearMaximizeWindow: window(WindowPanelCommand::nearMaximize()); return;
    case S::fullscreenWindow: window(WindowPanelCommand::fullScreen()); return;
    case S::showDesktop: runShowDesktopTransaction(); return;
    case S::leftHalfWindow: window(WindowPanelCommand::layout(WindowLayout::leftHalf)); return;
    case S::rightHalfWindow: window(WindowPanelCommand::layout(WindowLayout::rightHalf)); return;
    case S::centerWindow: window(WindowPanelCommand::layout(WindowLayout::center)); return;
    case S::activateApplication:
    case S::hideApplication:
    case S::restoreApplication:
    case S::minimizeApplication:
    case S::quitApplication:
    case S::newApplicationWindow:
    case S::closeTab:
    case S::moveWindowLeftSpace:
    case S::moveWindowRightSpace: {
      std::optional<int32_t> pid;
      if (auto front = workspace.frontmostApplication()) pid = front->processIdentifier;
      performContextAction(action, pointerLocation(), pid);
      return;
    }
    case S::previousApplicationWindow:
    case S::nextApplicationWindow: {
      const int direction = action == S::previousApplicationWindow ? -1 : 1;
      requestApplicationWindowSwitch(direction, beginWindowSwitchCapture(pointerLocation()));
      return;
    }
    case S::toggleDock: postKeyCombination(kD, {cmd, opt}); return;
    case S::fullScreenScreenshot: postKeyCombination(k3, {cmd, shift}); return;
    case S::selectionScreenshot: postKeyCombination(k4, {cmd, shift}); return;
    case S::screenshotAndScreenRecording: postKeyCombination(k5, {cmd, shift}); return;
    case S::lockScreen: postKeyCombination(kQ, {cmd, ctrl}); return;
    case S::sleep: sendLoginWindowEvent("slep"); return;
    case S::screenSaver: openBundle("com.apple.ScreenSaver.Engine"); return;
    case S::logOut: sendLoginWindowEvent("logo"); return;
    case S::turnOffDisplay: turnOffDisplay(); return;
    case S::restart: sendLoginWindowEvent("rrst"); return;
    case S::shutDown: sendLoginWindowEvent("rsdn"); return;
  }
}

void ActionExecutor::sendLoginWindowEvent(const std::string& eventID) {
  if (auto error = host_.loginWindow().sendEvent(eventID, ActionExecutorSystemControls::kLoginWindowTimeout))
    host_.logger("Actions").error("Corvane: loginwindow event failed: " + *error);
}

void ActionExecutor::turnOffDisplay() {
  platform::ProcessRequest request;
  request.executable = "/usr/bin/pmset";
  request.arguments = {"displaysleepnow"};
  const auto launch = host_.childProcesses().launch(request);
  if (!launch.launched) host_.logger("Actions").error("Corvane: unable to turn off display: " + launch.error);
}

void ActionExecutor::performContextAction(SystemControlAction action, Point point,
                                          std::optional<int32_t> frontmostPID) {
  using S = SystemControlAction;
  // Moving to another Space may concern one of the program's own windows, which only the main
  // thread can look up; every other target is captured on the context-action queue.
  std::optional<ContextActionPort::Target> ownTarget;
  if ((action == S::moveWindowLeftSpace || action == S::moveWindowRightSpace) && ports_.contextActions.ownWindowTarget)
    ownTarget = ports_.contextActions.ownWindowTarget(point);
  contextActionWorker_->async([w = weak(), this, action, point, frontmostPID, ownTarget] {
    if (w.expired()) return;
    const auto& port = ports_.contextActions;
    auto target = ownTarget;
    if (!target && port.captureTarget) target = port.captureTarget(frontmostPID, action != S::closeTab, point);
    if (target && port.perform) port.perform(action, *target);
  });
}

}  // namespace corvane
