#include "app/editor/SystemOperationCatalogue.h"

#include "core/foundation/Localization.h"
#include "core/input/MouseQuickActions.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/ActionTitles.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane::editor {

namespace {
using SystemOperationCatalogueSel = SystemOperationSelection;

std::string systemOperationCatalogueControlTitle(SystemControlAction action) {
  const auto raw = rawValue(action);
  return localizedString("systemControl." + std::string(raw), humanizedRawValue(raw));
}
}  // namespace

std::optional<SystemOperationCategory> systemOperationCategory(const SystemOperationSelection& selection) {
  using Sel = SystemOperationCatalogueSel;
  using C = SystemOperationCategory;
  if (const auto* s = selection.getIf<Sel::System>()) {
    const bool rotates = s->value == SystemControlAction::rotateLeft || s->value == SystemControlAction::rotateRight;
    return rotates ? C::zoom : C::system;
  }
  if (selection.is<Sel::Device>() || selection.is<Sel::KeyboardShortcut>() || selection.is<Sel::Calculator>() ||
      selection.is<Sel::ApplicationWindows>()) {
    return C::system;
  }
  if (selection.is<Sel::Window>() || selection.is<Sel::WindowTiling>() || selection.is<Sel::WindowArrangementChoice>() ||
      selection.is<Sel::ApplicationSwitcher>() || selection.is<Sel::Space>() || selection.is<Sel::WindowManagement>() ||
      selection.is<Sel::WindowDrag>() || selection.is<Sel::WindowResize>() || selection.is<Sel::CanvasPan>() ||
      selection.is<Sel::RadialWindow>()) {
    return C::window;
  }
  if (selection.is<Sel::Zoom>()) return C::zoom;
  if (selection.is<Sel::Media>()) return C::media;
  if (selection.is<Sel::Power>()) return C::power;
  return std::nullopt;
}

std::string systemOperationTitle(const SystemOperationSelection& selection) {
  using Sel = SystemOperationCatalogueSel;
  if (const auto* w = selection.getIf<Sel::Window>()) {
    // Minimizing the application is offered under the window's name.
    if (w->value == SystemControlAction::minimizeApplication) {
      return localizedString("systemControl.minimizeWindow", humanizedRawValue("minimizeWindow"));
    }
    return systemOperationCatalogueControlTitle(w->value);
  }
  if (const auto* s = selection.getIf<Sel::System>()) return systemOperationCatalogueControlTitle(s->value);
  if (const auto* p = selection.getIf<Sel::Power>()) return systemOperationCatalogueControlTitle(p->value);
  if (const auto* t = selection.getIf<Sel::WindowTiling>()) return localizedString(titleKey(t->value));
  if (const auto* a = selection.getIf<Sel::WindowArrangementChoice>()) return localizedString(titleKey(a->value));
  if (const auto* r = selection.getIf<Sel::RadialWindow>()) return localizedString(r->value.titleKey());
  if (const auto* z = selection.getIf<Sel::Zoom>()) return zoomActionTitle(z->value);
  if (const auto* m = selection.getIf<Sel::Media>()) return musicControlActionTitle(m->value);
  if (const auto* d = selection.getIf<Sel::Device>()) return deviceControlActionTitle(d->value);
  if (const auto* sw = selection.getIf<Sel::ApplicationSwitcher>()) {
    if (sw->value == ApplicationSwitcherAction::nextApplication) return localizedString("windowMenu.nextApp");
    if (sw->value == ApplicationSwitcherAction::previousApplication) return localizedString("windowMenu.previousApp");
    return applicationSwitcherActionTitle(sw->value);
  }
  if (const auto* sp = selection.getIf<Sel::Space>()) {
    if (sp->value == MissionControlAction::moveLeftSpace) return localizedString("windowMenu.swipeLeft");
    if (sp->value == MissionControlAction::moveRightSpace) return localizedString("windowMenu.swipeRight");
    return missionControlActionTitle(sp->value);
  }
  if (selection.is<Sel::KeyboardShortcut>()) return localizedString("systemOperation.keyboardShortcut");
  if (selection.is<Sel::Calculator>()) {
    return localizedString(MouseQuickActions::titleKey(MouseQuickActions::Item::calculator));
  }
  if (selection.is<Sel::ApplicationWindows>()) {
    return localizedString("mission.applicationWindows", humanizedRawValue("applicationWindows"));
  }
  if (selection.is<Sel::WindowManagement>()) return localizedString("windowManagement.title");
  if (selection.is<Sel::WindowDrag>()) return localizedString("windowDrag.title");
  if (selection.is<Sel::WindowResize>()) return localizedString("windowResize.title");
  if (selection.is<Sel::CanvasPan>()) return localizedString("canvasPan");
  return localizedString("common.notSet");
}

std::string systemOperationSymbolName(const SystemOperationSelection& selection) {
  using Sel = SystemOperationCatalogueSel;
  if (const auto* s = selection.getIf<Sel::System>()) return std::string(systemControlSymbolName(s->value));
  if (const auto* w = selection.getIf<Sel::Window>()) return std::string(systemControlSymbolName(w->value));
  if (const auto* p = selection.getIf<Sel::Power>()) return std::string(systemControlSymbolName(p->value));
  if (const auto* t = selection.getIf<Sel::WindowTiling>()) return std::string(symbolName(t->value));
  if (const auto* a = selection.getIf<Sel::WindowArrangementChoice>()) return std::string(symbolName(a->value));
  if (const auto* r = selection.getIf<Sel::RadialWindow>()) return r->value.symbolName();
  if (const auto* z = selection.getIf<Sel::Zoom>()) {
    switch (z->value) {
      case ZoomAction::shortcutZoomIn: return "plus.magnifyingglass";
      case ZoomAction::shortcutZoomOut: return "minus.magnifyingglass";
      case ZoomAction::shortcutZoomReset: return "arrow.counterclockwise.circle";
      default: return "magnifyingglass";
    }
  }
  if (const auto* m = selection.getIf<Sel::Media>()) {
    switch (m->value) {
      case MusicControlAction::play: return "playpause";
      case MusicControlAction::next: return "forward.end";
      case MusicControlAction::previous: return "backward.end";
      case MusicControlAction::volumeUp: return "speaker.wave.3";
      case MusicControlAction::volumeDown: return "speaker.wave.1";
      case MusicControlAction::mute: return "speaker.slash";
      case MusicControlAction::microphoneMute: return "mic.slash";
      case MusicControlAction::eject: return "eject";
    }
  }
  if (const auto* d = selection.getIf<Sel::Device>()) {
    switch (d->value) {
      case DeviceControlAction::switchWheelMode: return "computermouse";
      case DeviceControlAction::increaseDPI: return "cursorarrow.motionlines";
      case DeviceControlAction::decreaseDPI: return "cursorarrow.and.square.on.square.dashed";
    }
  }
  if (const auto* sw = selection.getIf<Sel::ApplicationSwitcher>()) {
    switch (sw->value) {
      case ApplicationSwitcherAction::showSwitcherWindow: return "app.dashed";
      case ApplicationSwitcherAction::specificApplication: return "app";
      case ApplicationSwitcherAction::nextApplication: return std::string(WindowActionSymbols::nextApplication);
      case ApplicationSwitcherAction::previousApplication:
        return std::string(WindowActionSymbols::previousApplication);
    }
  }
  if (const auto* sp = selection.getIf<Sel::Space>()) {
    switch (sp->value) {
      case MissionControlAction::applicationWindows: return "rectangle.on.rectangle";
      case MissionControlAction::desktop: return "desktopcomputer";
      case MissionControlAction::moveLeftSpace: return std::string(WindowActionSymbols::switchLeftSpace);
      case MissionControlAction::moveRightSpace: return std::string(WindowActionSymbols::switchRightSpace);
      default: return "rectangle.3.group";
    }
  }
  if (selection.is<Sel::KeyboardShortcut>()) return "keyboard";
  if (selection.is<Sel::Calculator>()) return "plus.forwardslash.minus";
  if (selection.is<Sel::ApplicationWindows>()) return "rectangle.on.rectangle";
  if (selection.is<Sel::WindowManagement>()) return "rectangle.3.group";
  if (selection.is<Sel::WindowDrag>()) return std::string(WindowActionSymbols::drag);
  if (selection.is<Sel::WindowResize>()) return std::string(WindowActionSymbols::resize);
  if (selection.is<Sel::CanvasPan>()) return kCanvasPanFistImageName;
  return "";
}

SystemOperationMenuOption systemOperationOption(const SystemOperationSelection& selection) {
  using Sel = SystemOperationCatalogueSel;
  SystemOperationMenuOption option;
  option.value = selection;
  option.title = systemOperationTitle(selection);
  option.symbolName = systemOperationSymbolName(selection);
  if (const auto* t = selection.getIf<Sel::WindowTiling>()) {
    option.layoutGlyph = WindowPanelCommand::layout(t->value);
    if (isFractional(t->value)) option.submenuTitle = localizedString("windowLayout.thirdsTitle");
  } else if (const auto* a = selection.getIf<Sel::WindowArrangementChoice>()) {
    option.layoutGlyph = WindowPanelCommand::arrange(a->value);
    option.submenuTitle = localizedString("windowArrangement.combinationsTitle");
  }
  if (!option.submenuTitle.empty()) option.selectionTitle = option.title;
  return option;
}

namespace {

// A menu's rows in order, separators (with the title of the submenu that follows) among them.
struct SystemOperationMenuRows {
  std::vector<SystemOperationMenuOption> rows;
  void add(const SystemOperationSelection& s) { rows.push_back(systemOperationOption(s)); }
  void separator(std::string submenuKey = {}) {
    SystemOperationMenuOption sep;
    if (!submenuKey.empty()) sep.submenuTitle = localizedString(submenuKey);
    rows.push_back(std::move(sep));
  }
};

void addSystemOperationSystemRows(SystemOperationMenuRows& menu, bool includesDPIAdjustmentActions) {
  using Sel = SystemOperationCatalogueSel;
  using S = SystemControlAction;
  menu.add(Sel::KeyboardShortcut{});
  menu.separator();
  menu.add(Sel::System{S::missionControl});
  menu.add(Sel::ApplicationWindows{});
  for (S s : {S::notificationCenter, S::spotlight, S::launchpad, S::siri, S::switchInputMethod}) {
    menu.add(Sel::System{s});
  }
  menu.add(Sel::Calculator{});
  menu.separator();
  menu.add(Sel::System{S::forward});
  menu.add(Sel::System{S::back});
  menu.separator();
  for (S s : {S::lookUp, S::quickNote, S::keyboardBacklightUp, S::keyboardBacklightDown}) menu.add(Sel::System{s});
  menu.separator();
  for (S s : {S::fullScreenScreenshot, S::selectionScreenshot, S::screenshotAndScreenRecording}) {
    menu.add(Sel::System{s});
  }
  menu.separator();
  for (S s : {S::showDesktop, S::toggleDock, S::revealDesktop}) menu.add(Sel::System{s});
  if (includesDPIAdjustmentActions) {
    menu.separator();
    menu.add(Sel::Device{DeviceControlAction::increaseDPI});
    menu.add(Sel::Device{DeviceControlAction::decreaseDPI});
  }
}

void addSystemOperationWindowRows(SystemOperationMenuRows& menu) {
  using Sel = SystemOperationCatalogueSel;
  using S = SystemControlAction;
  using L = WindowLayout;
  using W = WindowArrangement;
  menu.separator();
  menu.add(Sel::WindowManagement{});
  menu.add(Sel::WindowDrag{});
  menu.add(Sel::WindowResize{});
  menu.separator();
  menu.add(Sel::Window{S::minimizeWindow});
  menu.add(Sel::WindowTiling{L::maximize});
  for (S s : {S::nearMaximizeWindow, S::fullscreenWindow, S::newApplicationWindow, S::closeWindow}) {
    menu.add(Sel::Window{s});
  }
  menu.separator();
  for (L l : {L::center, L::leftHalf, L::rightHalf, L::topHalf, L::bottomHalf, L::topLeftQuarter,
              L::topRightQuarter, L::bottomLeftQuarter, L::bottomRightQuarter, L::leftTwoThirds, L::leftThird,
              L::centerThird, L::rightThird, L::rightTwoThirds}) {
    menu.add(Sel::WindowTiling{l});
  }
  menu.separator("windowLayout.thirdsTitle");
  for (L l : {L::topTwoThirds, L::topThird, L::middleThird, L::bottomThird, L::bottomTwoThirds}) {
    menu.add(Sel::WindowTiling{l});
  }
  menu.add(Sel::WindowArrangementChoice{W::leftTwoThirdsRightThird});
  menu.add(Sel::WindowArrangementChoice{W::topTwoThirdsBottomThird});
  menu.separator("windowArrangement.combinationsTitle");
  for (W w : {W::thirdColumns, W::thirdRows, W::leftStackedRightFull, W::leftFullRightStacked}) {
    menu.add(Sel::WindowArrangementChoice{w});
  }
  menu.separator();
  menu.add(Sel::Window{S::moveWindowLeftSpace});
  menu.add(Sel::Window{S::moveWindowRightSpace});
  menu.add(Sel::Space{MissionControlAction::moveLeftSpace});
  menu.add(Sel::Space{MissionControlAction::moveRightSpace});
  menu.separator();
  menu.add(Sel::Window{S::previousApplicationWindow});
  menu.add(Sel::Window{S::nextApplicationWindow});
  menu.add(Sel::ApplicationSwitcher{ApplicationSwitcherAction::previousApplication});
  menu.add(Sel::ApplicationSwitcher{ApplicationSwitcherAction::nextApplication});
  for (S s : {S::activateApplication, S::restoreApplication, S::hideApplication, S::quitApplication}) {
    menu.add(Sel::Window{s});
  }
  menu.separator();
  menu.add(Sel::Window{S::closeTab});
}

}  // namespace

std::vector<SystemOperationMenuOption> buildSystemOperationMenuOptions(SystemOperationCategory category,
                                                                       bool includesSmartZoom,
                                                                       bool includesDPIAdjustmentActions) {
  using Sel = SystemOperationCatalogueSel;
  using S = SystemControlAction;
  SystemOperationMenuRows menu;
  SystemOperationMenuOption notSet = systemOperationOption(Sel::None{});
  notSet.symbolName = "minus.circle";
  menu.rows.push_back(notSet);

  switch (category) {
    case SystemOperationCategory::system:
      addSystemOperationSystemRows(menu, includesDPIAdjustmentActions);
      break;
    case SystemOperationCategory::window:
      addSystemOperationWindowRows(menu);
      break;
    case SystemOperationCategory::zoom:
      menu.add(Sel::Zoom{ZoomAction::screenZoomIn});
      menu.add(Sel::Zoom{ZoomAction::screenZoomOut});
      menu.separator();
      menu.add(Sel::Zoom{ZoomAction::pinchZoomIn});
      menu.add(Sel::Zoom{ZoomAction::pinchZoomOut});
      menu.add(Sel::System{S::rotateLeft});
      menu.add(Sel::System{S::rotateRight});
      menu.separator();
      menu.add(Sel::Zoom{ZoomAction::shortcutZoomIn});
      menu.add(Sel::Zoom{ZoomAction::shortcutZoomOut});
      if (includesSmartZoom) menu.add(Sel::Zoom{ZoomAction::smartZoom});
      menu.separator();
      menu.add(Sel::Zoom{ZoomAction::shortcutZoomReset});
      break;
    case SystemOperationCategory::media:
      menu.add(Sel::Media{MusicControlAction::play});
      menu.add(Sel::Media{MusicControlAction::previous});
      menu.add(Sel::Media{MusicControlAction::next});
      menu.separator();
      for (auto m : {MusicControlAction::volumeUp, MusicControlAction::volumeDown, MusicControlAction::mute,
                     MusicControlAction::microphoneMute}) {
        menu.add(Sel::Media{m});
      }
      break;
    case SystemOperationCategory::power:
      for (S s : {S::lockScreen, S::screenSaver, S::logOut, S::turnOffDisplay}) menu.add(Sel::Power{s});
      menu.separator();
      for (S s : {S::sleep, S::shutDown, S::restart}) menu.add(Sel::Power{s});
      break;
  }
  return menu.rows;
}

const std::vector<SystemOperationMenuOption>& SystemOperationMenuOptionsCache::categoryOptions(
    SystemOperationCategory category, const std::string& language, bool smartZoom, bool dpi) {
  if (languageMode != language || includesSmartZoom != smartZoom || includesDPIAdjustmentActions != dpi) {
    languageMode = language;
    includesSmartZoom = smartZoom;
    includesDPIAdjustmentActions = dpi;
    options.clear();
  }
  auto cached = options.find(category);
  if (cached == options.end()) {
    cached = options.emplace(category, buildSystemOperationMenuOptions(category, smartZoom, dpi)).first;
  }
  return cached->second;
}

}  // namespace corvane::editor
