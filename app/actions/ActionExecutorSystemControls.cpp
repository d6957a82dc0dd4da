// The catalogue of system controls: each one a key combination this desktop binds, a
// system-defined key, a request to the session's login and power services or a call into a
// neighbour; a control this desktop has no counterpart for posts nothing.

#include "app/actions/ActionExecutor.h"
#include "app/system/ExternalDisplayBrightnessController.h"
#include "platform/DesktopKeys.h"
#include "platform/Displays.h"
#include "platform/Host.h"
#include "platform/Processes.h"
#include "platform/SystemServices.h"
#include "platform/WindowServer.h"

namespace corvane {

using platform::EventTapLocation;

namespace ActionExecutorSystemControls {
constexpr uint16_t kSpace = 49;
constexpr double kRotationStep = 15;
// The bus's own wait for a reply: long enough for a dialog the bus starts on the first request.
// The executor does not wait for it.
constexpr double kLoginWindowTimeout = 25.0;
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
  auto& workspace = host_.workspace();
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
    case S::notificationCenter:
      if (ports_.toggleNotificationCenter) ports_.toggleNotificationCenter();
      return;
    // The search and the application grid are the desktop's own, asked for as it publishes them
    // (Super+Space, the other system's key, switches the input source on GNOME).
    case S::spotlight: askDesktopView(platform::DesktopView::search, rawValue(action)); return;
    case S::launchpad: openLaunchpad(); return;
    // The dictionary look-up, the voice assistant, the quick note, the stage of windows and the
    // menu bar: keys for them here either do something else or nothing, so none is posted.
    case S::lookUp:
    case S::siri:
    case S::quickNote:
    case S::stageManager:
    case S::toggleMenuBar: logNoCounterpart(rawValue(action)); return;
    // The other system gives this control no output of its own, and there is no drive tray to
    // open here on a mouse button's behalf.
    case S::eject: logNoCounterpart(rawValue(action), "the control has no output of its own"); return;
    case S::back: postNavigationShortcut(false); return;
    case S::forward: postNavigationShortcut(true); return;
    // The other system's power key asks what to do before it does anything: the desktop's
    // shut-down dialog, which offers the same choices.
    case S::power: sendLoginWindowEvent("rsdn"); return;
    case S::switchInputMethod: switchInputSource(); return;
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
    case S::toggleDock: logNoCounterpart(rawValue(action)); return;
    // The Print keys GNOME and KDE Plasma bind to their screenshot tools: Shift+Print takes the
    // whole screen at once, Print opens the tool, where an area is chosen or a recording begun.
    case S::fullScreenScreenshot: postKeyCombination(platform::kPrintKeyCode, ModifierSet::shift); return;
    case S::selectionScreenshot:
    case S::screenshotAndScreenRecording: postKeyCombination(platform::kPrintKeyCode, {}); return;
    case S::lockScreen: lockSession(); return;
    case S::sleep: sendLoginWindowEvent("slep"); return;
    case S::screenSaver: startScreenSaver(); return;
    case S::logOut: sendLoginWindowEvent("logo"); return;
    case S::turnOffDisplay: turnOffDisplay(); return;
    case S::restart: sendLoginWindowEvent("rrst"); return;
    case S::shutDown: sendLoginWindowEvent("rsdn"); return;
  }
}

void ActionExecutor::switchInputSource() {
  const std::string_view action = rawValue(SystemControlAction::switchInputMethod);
  auto& desktop = host_.desktopShell();
  switch (desktop.desktop()) {
    case platform::DesktopKind::plasma: takeDesktopReply(desktop.switchToNextKeyboardLayout(), action); return;
    // GNOME's own binding for the next input source; it publishes no call for it.
    case platform::DesktopKind::gnome:
      postKeyCombination(ActionExecutorSystemControls::kSpace, ModifierSet::command);
      return;
    case platform::DesktopKind::other:
      logNoCounterpart(action, "only GNOME's and KDE Plasma's input source switches are known here");
      return;
  }
}

void ActionExecutor::sendLoginWindowEvent(const std::string& eventID) {
  host_.loginWindow().sendEvent(eventID, ActionExecutorSystemControls::kLoginWindowTimeout,
                                [w = weak(), this](std::optional<std::string> error) {
                                  if (!w.expired() && error)
                                    host_.logger("Actions").error("Corvane: loginwindow event failed: " + *error);
                                });
}

void ActionExecutor::turnOffDisplay() {
  if (auto error = host_.loginWindow().turnOffDisplay())
    host_.logger("Actions").error("Corvane: unable to turn off display: " + *error);
}

void ActionExecutor::lockSession() {
  if (auto error = host_.loginWindow().lockSession()) {
    host_.logger("Actions").error("Corvane: unable to lock the screen: " + *error);
    return;
  }
  if (unreportedLockLogged_) return;
  asyncMain(
      [this] {
        if (unreportedLockLogged_ || host_.loginWindow().lockReported() != false) return;
        unreportedLockLogged_ = true;
        host_.logger("Actions").notice(
            "Corvane: the login manager took the request to lock the screen, but no screen locker reported the "
            "session locked within " +
            std::to_string(static_cast<int>(kLockReportWait)) +
            " s (some lockers never report it; where none runs, nothing is locked)");
      },
      kLockReportWait);
}

void ActionExecutor::startScreenSaver() {
  if (auto error = host_.loginWindow().startScreenSaver())
    host_.logger("Actions").error("Corvane: unable to start the screen saver: " + *error);
}

void ActionExecutor::logNoCounterpart(std::string_view action, std::string_view reason) {
  if (!noCounterpartLogged_.emplace(action).second) return;
  host_.logger("Actions").notice("Corvane: \"" + std::string(action) + "\" has no counterpart on this desktop" +
                                 (reason.empty() ? std::string() : " (" + std::string(reason) + ")") +
                                 "; nothing is posted for it");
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
