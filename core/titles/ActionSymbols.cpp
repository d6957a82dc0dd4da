#include "core/titles/ActionSymbols.h"

#include "core/config/TrackpadMapping.h"
#include "core/titles/SymbolCatalog.h"
#include "core/titles/WindowActionImage.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

std::string_view systemControlSymbolName(SystemControlAction action) {
  using S = SystemControlAction;
  namespace W = WindowActionSymbols;
  switch (action) {
    case S::revealDesktop:
    case S::showDesktop: return "desktopcomputer";
    case S::rotateLeft: return "rotate.left";
    case S::rotateRight: return "rotate.right";
    case S::missionControl: return "rectangle.3.group";
    case S::spotlight: return "magnifyingglass";
    case S::lookUp: return "text.magnifyingglass";
    case S::notificationCenter: return "rectangle.rightthird.inset.filled";
    case S::launchpad: return "square.grid.2x2";
    case S::siri: return "sparkles";
    case S::quickNote: return "note.text";
    case S::stageManager: return "rectangle.3.group.bubble";
    case S::back: return "chevron.left";
    case S::forward: return "chevron.right";
    case S::power:
    case S::shutDown: return "power";
    case S::eject: return "eject";
    case S::switchInputMethod: return "globe";
    case S::keyboardBacklightUp: return "sun.max";
    case S::keyboardBacklightDown: return "sun.min";
    case S::closeWindow: return W::close;
    case S::minimizeWindow: return W::minimize;
    case S::maximizeWindow: return W::maximize;
    case S::nearMaximizeWindow: return W::nearMaximize;
    case S::fullscreenWindow: return W::fullScreen;
    case S::leftHalfWindow: return W::leftHalf;
    case S::rightHalfWindow: return W::rightHalf;
    case S::centerWindow: return W::center;
    case S::activateApplication:
    case S::hideApplication:
    case S::restoreApplication:
    case S::minimizeApplication:
    case S::quitApplication:
    case S::newApplicationWindow:
    case S::previousApplicationWindow:
    case S::nextApplicationWindow:
    case S::closeTab:
    case S::moveWindowLeftSpace:
    case S::moveWindowRightSpace: return contextSymbol(action);
    case S::toggleMenuBar: return "menubar.rectangle";
    case S::toggleDock: return "dock.rectangle";
    case S::fullScreenScreenshot: return "camera.viewfinder";
    case S::selectionScreenshot: return "viewfinder";
    case S::screenshotAndScreenRecording: return "record.circle";
    case S::lockScreen: return "lock";
    case S::sleep: return "moon.zzz";
    case S::screenSaver: return "sparkles.rectangle.stack";
    case S::logOut: return "rectangle.portrait.and.arrow.right";
    case S::turnOffDisplay: return "display";
    case S::restart: return "arrow.clockwise";
  }
  return "power";
}

std::string_view radialActionSymbolName(SystemAction action) {
  using A = SystemAction;
  switch (action) {
    case A::missionControl: return "rectangle.3.group";
    case A::showDesktop: return "desktopcomputer";
    case A::appSwitcher: return "rectangle.2.swap";
    case A::spaceLeft: return WindowActionSymbols::switchLeftSpace;
    case A::spaceRight: return WindowActionSymbols::switchRightSpace;
    case A::lockScreen: return "lock";
    case A::playPause: return "playpause";
    case A::previousTrack: return "backward.end";
    case A::nextTrack: return "forward.end";
    case A::volumeUp: return "speaker.wave.3";
    case A::volumeDown: return "speaker.wave.1";
    case A::mute: return "speaker.slash";
  }
  return "rectangle.3.group";
}

namespace action_symbols_detail {

std::string_view zoomSymbol(ZoomAction zoom) {
  switch (zoom) {
    case ZoomAction::shortcutZoomIn: return "plus.magnifyingglass";
    case ZoomAction::shortcutZoomOut: return "minus.magnifyingglass";
    case ZoomAction::shortcutZoomReset: return "arrow.counterclockwise.circle";
    default: return "magnifyingglass";
  }
}

std::string_view missionControlSymbol(MissionControlAction mission) {
  using M = MissionControlAction;
  switch (mission) {
    case M::applicationWindows: return "rectangle.on.rectangle";
    case M::desktop: return "desktopcomputer";
    case M::moveLeftSpace: return WindowActionSymbols::switchLeftSpace;
    case M::moveRightSpace: return WindowActionSymbols::switchRightSpace;
    default: return "rectangle.3.group";
  }
}

std::string_view musicSymbol(MusicControlAction music) {
  using M = MusicControlAction;
  switch (music) {
    case M::play: return "playpause";
    case M::next: return "forward.end";
    case M::previous: return "backward.end";
    case M::volumeUp: return "speaker.wave.3";
    case M::volumeDown: return "speaker.wave.1";
    case M::mute: return "speaker.slash";
    case M::microphoneMute: return "mic.slash";
    case M::eject: return "eject";
  }
  return "playpause";
}

std::string_view switcherSymbol(ApplicationSwitcherAction switcher) {
  using A = ApplicationSwitcherAction;
  switch (switcher) {
    case A::showSwitcherWindow: return "app.dashed";
    case A::specificApplication: return "app";
    case A::nextApplication: return WindowActionSymbols::nextApplication;
    case A::previousApplication: return WindowActionSymbols::previousApplication;
  }
  return "app";
}

std::string_view scrollDirectionSymbol(ScrollDirection direction) {
  switch (direction) {
    case ScrollDirection::autoDirection: return "arrow.up.and.down.and.arrow.left.and.right";
    case ScrollDirection::up: return "arrow.up";
    case ScrollDirection::down: return "arrow.down";
    case ScrollDirection::left: return "arrow.left";
    case ScrollDirection::right: return "arrow.right";
  }
  return "arrow.up";
}

// The icon name comes from a catalogue file: only a name the symbol catalogue holds is used,
// anything else shows the symbol of application actions.
std::string_view appShortcutSymbol(const AppShortcutAction& action) {
  if (auto known = SymbolCatalog::canonicalName(action.actionIcon)) return *known;
  return "bolt.square";
}

}  // namespace action_symbols_detail

std::string_view mappingActionSymbolName(const MappingAction& action) {
  using A = MappingAction;
  namespace d = action_symbols_detail;
  if (MouseQuickActions::canonicalItem(action) == MouseQuickActions::Item::calculator) {
    return "plus.forwardslash.minus";
  }
  return std::visit(
      [](const auto& c) -> std::string_view {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, A::KeyboardShortcut>) return "keyboard";
        else if constexpr (std::is_same_v<C, A::ActionSequence> || std::is_same_v<C, A::RepeatedActionSequence>)
          return "rectangle.stack.badge.play";
        else if constexpr (std::is_same_v<C, A::AppShortcut>) return d::appShortcutSymbol(c.value);
        else if constexpr (std::is_same_v<C, A::System>) return radialActionSymbolName(c.value);
        else if constexpr (std::is_same_v<C, A::SystemControl>) return systemControlSymbolName(c.value);
        else if constexpr (std::is_same_v<C, A::Zoom>) return d::zoomSymbol(c.value);
        else if constexpr (std::is_same_v<C, A::MissionControl>) return d::missionControlSymbol(c.value);
        else if constexpr (std::is_same_v<C, A::MusicControl>) return d::musicSymbol(c.value);
        else if constexpr (std::is_same_v<C, A::ApplicationSwitcher>) return d::switcherSymbol(c.value);
        else if constexpr (std::is_same_v<C, A::SwitchToApplication> || std::is_same_v<C, A::OpenApplication>)
          return "app";
        else if constexpr (std::is_same_v<C, A::CursorSnapping>) return "cursorarrow";
        else if constexpr (std::is_same_v<C, A::DeviceControl> || std::is_same_v<C, A::Mouse> ||
                           std::is_same_v<C, A::MouseClick>)
          return "computermouse";
        else if constexpr (std::is_same_v<C, A::OpenURL>) return "link";
        else if constexpr (std::is_same_v<C, A::OpenFile>) return "doc";
        else if constexpr (std::is_same_v<C, A::OpenTargets>) return "folder";
        else if constexpr (std::is_same_v<C, A::Scroll>) return d::scrollDirectionSymbol(c.value);
        else if constexpr (std::is_same_v<C, A::ConfiguredScroll>) return d::scrollDirectionSymbol(c.value.direction);
        else if constexpr (std::is_same_v<C, A::ActionLoop>) return "repeat";
        else if constexpr (std::is_same_v<C, A::WindowTiling>) return symbolName(c.value);
        else if constexpr (std::is_same_v<C, A::WindowArrangementAction>) return symbolName(c.value);
        else if constexpr (std::is_same_v<C, A::CanvasPan>) return "hand.draw";
        else if constexpr (std::is_same_v<C, A::WindowManagement>) return "rectangle.3.group";
        else if constexpr (std::is_same_v<C, A::WindowDrag>) return WindowActionSymbols::drag;
        else if constexpr (std::is_same_v<C, A::WindowResize>) return WindowActionSymbols::resize;
        else return "nosign";
      },
      action.value);
}

std::string radialSlotMappingSymbolName(const MappingAction& action) {
  using A = MappingAction;
  namespace d = action_symbols_detail;
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, A::KeyboardShortcut>) return "keyboard";
        else if constexpr (std::is_same_v<C, A::ActionSequence> || std::is_same_v<C, A::RepeatedActionSequence>)
          return "list.bullet";
        else if constexpr (std::is_same_v<C, A::AppShortcut>) return std::string(d::appShortcutSymbol(c.value));
        else if constexpr (std::is_same_v<C, A::System>) return std::string(radialActionSymbolName(c.value));
        else if constexpr (std::is_same_v<C, A::SystemControl>) return std::string(systemControlSymbolName(c.value));
        else if constexpr (std::is_same_v<C, A::Zoom>) return std::string(d::zoomSymbol(c.value));
        else if constexpr (std::is_same_v<C, A::MissionControl>) return std::string(d::missionControlSymbol(c.value));
        else if constexpr (std::is_same_v<C, A::MusicControl>) return std::string(d::musicSymbol(c.value));
        else if constexpr (std::is_same_v<C, A::ApplicationSwitcher>) return std::string(d::switcherSymbol(c.value));
        else if constexpr (std::is_same_v<C, A::SwitchToApplication> || std::is_same_v<C, A::OpenApplication>)
          return "app";
        else if constexpr (std::is_same_v<C, A::OpenURL>) return "globe";
        else if constexpr (std::is_same_v<C, A::OpenFile> || std::is_same_v<C, A::OpenTargets>) return "folder";
        else if constexpr (std::is_same_v<C, A::NoAction>) return "plus";
        else return "gearshape";
      },
      action.value);
}

std::string systemSymbolImageName(const MappingAction& action) {
  // The navigation picture (asked for at 14 × 14 and then at 21 × 15, it exists for the same
  // actions at both sizes).
  if (auto key = navigationGlyphKey(action)) return navigationGlyphName(*key);
  // A layout's or arrangement's window command symbol fitted into 21 × 15, when it is drawn.
  std::optional<WindowPanelCommand> command;
  if (const auto* tiling = action.getIf<MappingAction::WindowTiling>()) {
    command = WindowPanelCommand::layout(tiling->value);
  }
  if (const auto* arrangement = action.getIf<MappingAction::WindowArrangementAction>()) {
    command = WindowPanelCommand::arrange(arrangement->value);
  }
  if (command) {
    std::string name = command->symbolName();
    if (SymbolCatalog::contains(name)) return name;
  }
  return std::string(mappingActionSymbolName(action));
}

std::optional<std::string> quickActionImageName(MouseQuickActions::Item item) {
  using I = MouseQuickActions::Item;
  switch (item) {
    case I::copy: return "doc.on.doc";
    case I::paste: return "doc.on.clipboard";
    case I::undo: return "arrow.uturn.backward";
    case I::keyboardShortcut: return "keyboard";
    case I::chooseAction: return "ellipsis.circle";
    default: break;
  }
  auto action = MouseQuickActions::action(item);
  if (!action) return std::nullopt;
  return systemSymbolImageName(*action);
}

std::string_view dragPresetSymbolName(MouseDragPreset preset) {
  using P = MouseDragPreset;
  switch (preset) {
    case P::windowNavigation: return "rectangle.3.group";
    case P::mediaControl: return "playpause";
    case P::applicationNavigation: return "app.dashed";
    case P::zoomAndRotation: return "rotate.right";
    case P::panAndScroll: return "hand.draw";
    case P::custom: return "slider.horizontal.3";
  }
  return "slider.horizontal.3";
}

std::string_view scrollPresetSymbolName(MouseScrollPreset preset) {
  using P = MouseScrollPreset;
  switch (preset) {
    case P::desktopAndLaunchpad: return "desktopcomputer";
    case P::spaces: return "rectangle.2.swap";
    case P::applicationNavigation: return "app.dashed";
    case P::brightness: return "sun.max";
    case P::media: return "playpause";
    case P::volume: return "speaker.wave.3";
    case P::zoom: return "magnifyingglass";
    case P::horizontal: return "arrow.left.arrow.right";
    case P::rotation: return "rotate.right";
    case P::quick: return "hare";
    case P::precise: return "scope";
    case P::custom: return "slider.horizontal.3";
  }
  return "slider.horizontal.3";
}

}  // namespace corvane
