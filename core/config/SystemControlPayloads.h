#pragma once
// Payloads and per-mapping options of the actions that control the system rather than send
// keys or clicks.

#include <optional>
#include <string_view>

#include "core/foundation/Json.h"

namespace corvane {

enum class SystemControlAction { revealDesktop, rotateLeft, rotateRight, missionControl, spotlight, lookUp, notificationCenter, launchpad, siri, quickNote, stageManager, back, forward, power, eject, switchInputMethod, keyboardBacklightUp, keyboardBacklightDown, closeWindow, minimizeWindow, maximizeWindow, nearMaximizeWindow, fullscreenWindow, showDesktop, leftHalfWindow, rightHalfWindow, centerWindow, activateApplication, hideApplication, restoreApplication, minimizeApplication, quitApplication, newApplicationWindow, previousApplicationWindow, nextApplicationWindow, closeTab, moveWindowLeftSpace, moveWindowRightSpace, toggleMenuBar, toggleDock, fullScreenScreenshot, selectionScreenshot, screenshotAndScreenRecording, lockScreen, sleep, screenSaver, logOut, turnOffDisplay, restart, shutDown };

template <>
struct EnumTraits<SystemControlAction> {
  static constexpr std::string_view typeName = "SystemControlAction";
  static constexpr std::array table{
      std::pair{SystemControlAction::revealDesktop, std::string_view("revealDesktop")},
      std::pair{SystemControlAction::rotateLeft, std::string_view("rotateLeft")},
      std::pair{SystemControlAction::rotateRight, std::string_view("rotateRight")},
      std::pair{SystemControlAction::missionControl, std::string_view("missionControl")},
      std::pair{SystemControlAction::spotlight, std::string_view("spotlight")},
      std::pair{SystemControlAction::lookUp, std::string_view("lookUp")},
      std::pair{SystemControlAction::notificationCenter, std::string_view("notificationCenter")},
      std::pair{SystemControlAction::launchpad, std::string_view("launchpad")},
      std::pair{SystemControlAction::siri, std::string_view("siri")},
      std::pair{SystemControlAction::quickNote, std::string_view("quickNote")},
      std::pair{SystemControlAction::stageManager, std::string_view("stageManager")},
      std::pair{SystemControlAction::back, std::string_view("back")},
      std::pair{SystemControlAction::forward, std::string_view("forward")},
      std::pair{SystemControlAction::power, std::string_view("power")},
      std::pair{SystemControlAction::eject, std::string_view("eject")},
      std::pair{SystemControlAction::switchInputMethod, std::string_view("switchInputMethod")},
      std::pair{SystemControlAction::keyboardBacklightUp, std::string_view("keyboardBacklightUp")},
      std::pair{SystemControlAction::keyboardBacklightDown, std::string_view("keyboardBacklightDown")},
      std::pair{SystemControlAction::closeWindow, std::string_view("closeWindow")},
      std::pair{SystemControlAction::minimizeWindow, std::string_view("minimizeWindow")},
      std::pair{SystemControlAction::maximizeWindow, std::string_view("maximizeWindow")},
      std::pair{SystemControlAction::nearMaximizeWindow, std::string_view("nearMaximizeWindow")},
      std::pair{SystemControlAction::fullscreenWindow, std::string_view("fullscreenWindow")},
      std::pair{SystemControlAction::showDesktop, std::string_view("showDesktop")},
      std::pair{SystemControlAction::leftHalfWindow, std::string_view("leftHalfWindow")},
      std::pair{SystemControlAction::rightHalfWindow, std::string_view("rightHalfWindow")},
      std::pair{SystemControlAction::centerWindow, std::string_view("centerWindow")},
      std::pair{SystemControlAction::activateApplication, std::string_view("activateApplication")},
      std::pair{SystemControlAction::hideApplication, std::string_view("hideApplication")},
      std::pair{SystemControlAction::restoreApplication, std::string_view("restoreApplication")},
      std::pair{SystemControlAction::minimizeApplication, std::string_view("minimizeApplication")},
      std::pair{SystemControlAction::quitApplication, std::string_view("quitApplication")},
      std::pair{SystemControlAction::newApplicationWindow, std::string_view("newApplicationWindow")},
      std::pair{SystemControlAction::previousApplicationWindow, std::string_view("previousApplicationWindow")},
      std::pair{SystemControlAction::nextApplicationWindow, std::string_view("nextApplicationWindow")},
      std::pair{SystemControlAction::closeTab, std::string_view("closeTab")},
      std::pair{SystemControlAction::moveWindowLeftSpace, std::string_view("moveWindowLeftSpace")},
      std::pair{SystemControlAction::moveWindowRightSpace, std::string_view("moveWindowRightSpace")},
      std::pair{SystemControlAction::toggleMenuBar, std::string_view("toggleMenuBar")},
      std::pair{SystemControlAction::toggleDock, std::string_view("toggleDock")},
      std::pair{SystemControlAction::fullScreenScreenshot, std::string_view("fullScreenScreenshot")},
      std::pair{SystemControlAction::selectionScreenshot, std::string_view("selectionScreenshot")},
      std::pair{SystemControlAction::screenshotAndScreenRecording, std::string_view("screenshotAndScreenRecording")},
      std::pair{SystemControlAction::lockScreen, std::string_view("lockScreen")},
      std::pair{SystemControlAction::sleep, std::string_view("sleep")},
      std::pair{SystemControlAction::screenSaver, std::string_view("screenSaver")},
      std::pair{SystemControlAction::logOut, std::string_view("logOut")},
      std::pair{SystemControlAction::turnOffDisplay, std::string_view("turnOffDisplay")},
      std::pair{SystemControlAction::restart, std::string_view("restart")},
      std::pair{SystemControlAction::shutDown, std::string_view("shutDown")}};
};

enum class ZoomAction { screenZoomIn, screenZoomOut, pinchZoomIn, pinchZoomOut, shortcutZoomIn, shortcutZoomOut, shortcutZoomReset, smartZoom };

template <>
struct EnumTraits<ZoomAction> {
  static constexpr std::string_view typeName = "ZoomAction";
  static constexpr std::array table{
      std::pair{ZoomAction::screenZoomIn, std::string_view("screenZoomIn")},
      std::pair{ZoomAction::screenZoomOut, std::string_view("screenZoomOut")},
      std::pair{ZoomAction::pinchZoomIn, std::string_view("pinchZoomIn")},
      std::pair{ZoomAction::pinchZoomOut, std::string_view("pinchZoomOut")},
      std::pair{ZoomAction::shortcutZoomIn, std::string_view("shortcutZoomIn")},
      std::pair{ZoomAction::shortcutZoomOut, std::string_view("shortcutZoomOut")},
      std::pair{ZoomAction::shortcutZoomReset, std::string_view("shortcutZoomReset")},
      std::pair{ZoomAction::smartZoom, std::string_view("smartZoom")}};
};

enum class MissionControlAction { missionControl, applicationWindows, desktop, moveLeftSpace, moveRightSpace, switchDesktop1, switchDesktop2, switchDesktop3, switchDesktop4, switchDesktop5 };

template <>
struct EnumTraits<MissionControlAction> {
  static constexpr std::string_view typeName = "MissionControlAction";
  static constexpr std::array table{
      std::pair{MissionControlAction::missionControl, std::string_view("missionControl")},
      std::pair{MissionControlAction::applicationWindows, std::string_view("applicationWindows")},
      std::pair{MissionControlAction::desktop, std::string_view("desktop")},
      std::pair{MissionControlAction::moveLeftSpace, std::string_view("moveLeftSpace")},
      std::pair{MissionControlAction::moveRightSpace, std::string_view("moveRightSpace")},
      std::pair{MissionControlAction::switchDesktop1, std::string_view("switchDesktop1")},
      std::pair{MissionControlAction::switchDesktop2, std::string_view("switchDesktop2")},
      std::pair{MissionControlAction::switchDesktop3, std::string_view("switchDesktop3")},
      std::pair{MissionControlAction::switchDesktop4, std::string_view("switchDesktop4")},
      std::pair{MissionControlAction::switchDesktop5, std::string_view("switchDesktop5")}};
};

enum class MusicControlAction { play, next, previous, volumeUp, volumeDown, mute, microphoneMute, eject };

template <>
struct EnumTraits<MusicControlAction> {
  static constexpr std::string_view typeName = "MusicControlAction";
  static constexpr std::array table{
      std::pair{MusicControlAction::play, std::string_view("play")},
      std::pair{MusicControlAction::next, std::string_view("next")},
      std::pair{MusicControlAction::previous, std::string_view("previous")},
      std::pair{MusicControlAction::volumeUp, std::string_view("volumeUp")},
      std::pair{MusicControlAction::volumeDown, std::string_view("volumeDown")},
      std::pair{MusicControlAction::mute, std::string_view("mute")},
      std::pair{MusicControlAction::microphoneMute, std::string_view("microphoneMute")},
      std::pair{MusicControlAction::eject, std::string_view("eject")}};
};

enum class ApplicationSwitcherAction { showSwitcherWindow, specificApplication, nextApplication, previousApplication };

template <>
struct EnumTraits<ApplicationSwitcherAction> {
  static constexpr std::string_view typeName = "ApplicationSwitcherAction";
  static constexpr std::array table{
      std::pair{ApplicationSwitcherAction::showSwitcherWindow, std::string_view("showSwitcherWindow")},
      std::pair{ApplicationSwitcherAction::specificApplication, std::string_view("specificApplication")},
      std::pair{ApplicationSwitcherAction::nextApplication, std::string_view("nextApplication")},
      std::pair{ApplicationSwitcherAction::previousApplication, std::string_view("previousApplication")}};
};

enum class ScreenZoomRestorePolicy { seconds3, seconds5, seconds10, manual };

template <>
struct EnumTraits<ScreenZoomRestorePolicy> {
  static constexpr std::string_view typeName = "ScreenZoomRestorePolicy";
  static constexpr std::array table{
      std::pair{ScreenZoomRestorePolicy::seconds3, std::string_view("seconds3")},
      std::pair{ScreenZoomRestorePolicy::seconds5, std::string_view("seconds5")},
      std::pair{ScreenZoomRestorePolicy::seconds10, std::string_view("seconds10")},
      std::pair{ScreenZoomRestorePolicy::manual, std::string_view("manual")}};
};

enum class DisplayBrightnessTarget { displayUnderPointer, allDisplays, externalDisplays };

template <>
struct EnumTraits<DisplayBrightnessTarget> {
  static constexpr std::string_view typeName = "DisplayBrightnessTarget";
  static constexpr std::array table{
      std::pair{DisplayBrightnessTarget::displayUnderPointer, std::string_view("displayUnderPointer")},
      std::pair{DisplayBrightnessTarget::allDisplays, std::string_view("allDisplays")},
      std::pair{DisplayBrightnessTarget::externalDisplays, std::string_view("externalDisplays")}};
};

// lockScreen through shutDown.
bool isPowerManagementAction(SystemControlAction action);
// Only log out, restart and shut down ask the system for confirmation.
bool requiresSystemConfirmation(SystemControlAction action);
// Seconds until a screen zoom is undone; none for manual.
std::optional<double> duration(ScreenZoomRestorePolicy policy);

}  // namespace corvane
