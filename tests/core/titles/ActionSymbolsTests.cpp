#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/appactions/AppActionProjection.h"
#include "core/config/RadialWheelSlot.h"
#include "core/config/ShortcutSpec.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/SymbolCatalog.h"
#include "core/titles/WindowActionImage.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

using A = MappingAction;

TEST(SystemControlSymbolName, EveryControlHasItsSymbol) {
  using S = SystemControlAction;
  const std::vector<std::pair<S, std::string_view>> expected{
      {S::revealDesktop, "desktopcomputer"},
      {S::rotateLeft, "rotate.left"},
      {S::rotateRight, "rotate.right"},
      {S::missionControl, "rectangle.3.group"},
      {S::spotlight, "magnifyingglass"},
      {S::lookUp, "text.magnifyingglass"},
      {S::notificationCenter, "rectangle.rightthird.inset.filled"},
      {S::launchpad, "square.grid.2x2"},
      {S::siri, "sparkles"},
      {S::quickNote, "note.text"},
      {S::stageManager, "rectangle.3.group.bubble"},
      {S::back, "chevron.left"},
      {S::forward, "chevron.right"},
      {S::power, "power"},
      {S::eject, "eject"},
      {S::switchInputMethod, "globe"},
      {S::keyboardBacklightUp, "sun.max"},
      {S::keyboardBacklightDown, "sun.min"},
      {S::closeWindow, "xmark"},
      {S::minimizeWindow, "minus"},
      {S::maximizeWindow, "rectangle.fill"},
      {S::nearMaximizeWindow, "rectangle.inset.filled"},
      {S::fullscreenWindow, "square.arrowtriangle.4.outward"},
      {S::showDesktop, "desktopcomputer"},
      {S::leftHalfWindow, "rectangle.lefthalf.inset.filled"},
      {S::rightHalfWindow, "rectangle.righthalf.inset.filled"},
      {S::centerWindow, "rectangle.center.inset.filled"},
      {S::activateApplication, "app.badge"},
      {S::hideApplication, "minus.circle"},
      {S::restoreApplication, "arrow.up.forward.app"},
      {S::minimizeApplication, "minus.circle"},
      {S::quitApplication, "xmark.circle.fill"},
      {S::newApplicationWindow, "macwindow.badge.plus"},
      {S::previousApplicationWindow, "arrow.left"},
      {S::nextApplicationWindow, "arrow.right"},
      {S::closeTab, "xmark.circle"},
      {S::moveWindowLeftSpace, "rectangle.lefthalf.inset.filled.arrow.left"},
      {S::moveWindowRightSpace, "rectangle.righthalf.inset.filled.arrow.right"},
      {S::toggleMenuBar, "menubar.rectangle"},
      {S::toggleDock, "dock.rectangle"},
      {S::fullScreenScreenshot, "camera.viewfinder"},
      {S::selectionScreenshot, "viewfinder"},
      {S::screenshotAndScreenRecording, "record.circle"},
      {S::lockScreen, "lock"},
      {S::sleep, "moon.zzz"},
      {S::screenSaver, "sparkles.rectangle.stack"},
      {S::logOut, "rectangle.portrait.and.arrow.right"},
      {S::turnOffDisplay, "display"},
      {S::restart, "arrow.clockwise"},
      {S::shutDown, "power"},
  };
  ASSERT_EQ(expected.size(), allCases<S>().size());
  for (const auto& [control, symbol] : expected) {
    EXPECT_EQ(systemControlSymbolName(control), symbol) << rawValue(control);
    EXPECT_EQ(mappingActionSymbolName(A::systemControl(control)), symbol);
  }
}

TEST(RadialActionSymbolName, EverySystemActionHasItsSymbol) {
  using S = SystemAction;
  const std::vector<std::pair<S, std::string_view>> expected{
      {S::missionControl, "rectangle.3.group"}, {S::showDesktop, "desktopcomputer"},
      {S::appSwitcher, "rectangle.2.swap"},     {S::spaceLeft, "chevron.left"},
      {S::spaceRight, "chevron.right"},         {S::lockScreen, "lock"},
      {S::playPause, "playpause"},              {S::previousTrack, "backward.end"},
      {S::nextTrack, "forward.end"},            {S::volumeUp, "speaker.wave.3"},
      {S::volumeDown, "speaker.wave.1"},        {S::mute, "speaker.slash"},
  };
  ASSERT_EQ(expected.size(), allCases<S>().size());
  for (const auto& [action, symbol] : expected) {
    EXPECT_EQ(radialActionSymbolName(action), symbol) << rawValue(action);
  }
}

TEST(MappingActionSymbolName, PayloadFamiliesPickTheirSymbols) {
  EXPECT_EQ(mappingActionSymbolName(A::zoom(ZoomAction::shortcutZoomIn)), "plus.magnifyingglass");
  EXPECT_EQ(mappingActionSymbolName(A::zoom(ZoomAction::pinchZoomOut)), "magnifyingglass");
  EXPECT_EQ(mappingActionSymbolName(A::missionControl(MissionControlAction::applicationWindows)),
            "rectangle.on.rectangle");
  EXPECT_EQ(mappingActionSymbolName(A::missionControl(MissionControlAction::moveLeftSpace)), "chevron.left");
  EXPECT_EQ(mappingActionSymbolName(A::applicationSwitcher(ApplicationSwitcherAction::showSwitcherWindow)),
            "app.dashed");
  EXPECT_EQ(mappingActionSymbolName(A::configuredScroll(ScrollSpec::withDirection(ScrollDirection::down))),
            "arrow.down");
  for (auto arrangement : {WindowArrangement::leftStackedRightFull, WindowArrangement::quarters}) {
    EXPECT_EQ(mappingActionSymbolName(A::windowArrangement(arrangement)), "rectangle.split.2x2");
  }
  EXPECT_EQ(mappingActionSymbolName(A::windowArrangement(WindowArrangement::topTwoThirdsBottomThird)),
            "rectangle.split.1x2");
}

TEST(QuickActionImageName, FixedSymbolsThenTheActionsImage) {
  using I = MouseQuickActions::Item;
  EXPECT_EQ(quickActionImageName(I::copy), "doc.on.doc");
  EXPECT_EQ(quickActionImageName(I::paste), "doc.on.clipboard");
  EXPECT_EQ(quickActionImageName(I::undo), "arrow.uturn.backward");
  EXPECT_EQ(quickActionImageName(I::keyboardShortcut), "keyboard");
  EXPECT_EQ(quickActionImageName(I::chooseAction), "ellipsis.circle");
  EXPECT_EQ(quickActionImageName(I::calculator), "plus.forwardslash.minus");
  EXPECT_EQ(quickActionImageName(I::windowPanel), "rectangle.3.group");
  EXPECT_EQ(quickActionImageName(I::noAction), "nosign");
  // The Space moves show the desktop's navigation picture, not their chevrons.
  EXPECT_EQ(quickActionImageName(I::leftSpace), "navigation-glyph.desktop.left");
  EXPECT_EQ(quickActionImageName(I::rightSpace), "navigation-glyph.desktop.right");
  size_t items = 0;
  for (const auto& group : MouseQuickActions::groups()) {
    for (auto item : group) {
      ++items;
      EXPECT_TRUE(quickActionImageName(item).has_value());
    }
  }
  EXPECT_EQ(items, 25u);
}

// The image of a mapping action: the navigation picture first, then a layout's or
// arrangement's window command symbol, then the action's own symbol.
TEST(SystemSymbolImageName, NavigationPictureThenLayoutSymbolThenSymbol) {
  struct Case {
    MappingAction action;
    std::string name;
  } cases[] = {
      {A::system(SystemAction::spaceLeft), "navigation-glyph.desktop.left"},
      {A::missionControl(MissionControlAction::moveRightSpace), "navigation-glyph.desktop.right"},
      {A::systemControl(SystemControlAction::moveWindowLeftSpace), "navigation-glyph.window.left"},
      {A::applicationSwitcher(ApplicationSwitcherAction::nextApplication), "navigation-glyph.application.right"},
      {A::windowTiling(WindowLayout::leftHalf), WindowPanelCommand::layout(WindowLayout::leftHalf).symbolName()},
      {A::windowArrangement(WindowArrangement::thirdRows),
       WindowPanelCommand::arrange(WindowArrangement::thirdRows).symbolName()},
      {A::systemControl(SystemControlAction::nextApplicationWindow), "arrow.right"},
      {A::systemControl(SystemControlAction::lockScreen), "lock"},
      {A::noAction(), "nosign"},
  };
  for (const Case& c : cases) EXPECT_EQ(systemSymbolImageName(c.action), c.name) << c.action.caseName();
  // Every layout and arrangement shows a catalogued symbol.
  for (auto v : allCases<WindowLayout>()) EXPECT_TRUE(SymbolCatalog::contains(systemSymbolImageName(A::windowTiling(v))));
  for (auto v : allCases<WindowArrangement>()) {
    EXPECT_TRUE(SymbolCatalog::contains(systemSymbolImageName(A::windowArrangement(v))));
  }
}

// Which navigation picture stands for an action, and its name both ways.
TEST(NavigationGlyph, KeysAndNames) {
  using S = NavigationGlyphSubject;
  using D = NavigationGlyphDirection;
  struct Case {
    MappingAction action;
    std::optional<NavigationGlyphKey> key;
  } cases[] = {
      {A::system(SystemAction::spaceLeft), NavigationGlyphKey{S::desktop, D::left}},
      {A::missionControl(MissionControlAction::moveLeftSpace), NavigationGlyphKey{S::desktop, D::left}},
      {A::missionControl(MissionControlAction::moveRightSpace), NavigationGlyphKey{S::desktop, D::right}},
      {A::systemControl(SystemControlAction::moveWindowRightSpace), NavigationGlyphKey{S::window, D::right}},
      {A::applicationSwitcher(ApplicationSwitcherAction::previousApplication),
       NavigationGlyphKey{S::application, D::left}},
      {A::systemControl(SystemControlAction::nextApplicationWindow), std::nullopt},
      {A::system(SystemAction::missionControl), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(navigationGlyphKey(c.action), c.key);
  EXPECT_EQ(navigationGlyphSide(21, 15), 15);
  EXPECT_EQ(navigationGlyphSide(0, 15), std::nullopt);

  std::set<std::string> names;
  for (S subject : {S::window, S::desktop, S::application}) {
    for (D direction : {D::left, D::right}) {
      const NavigationGlyphKey key{subject, direction};
      const std::string name = navigationGlyphName(key);
      EXPECT_EQ(navigationGlyphKeyNamed(name), key) << name;
      EXPECT_FALSE(SymbolCatalog::contains(name)) << name;
      names.insert(name);
    }
  }
  EXPECT_EQ(names.size(), 6u);
  for (std::string_view other : {"", "lock", "navigation-glyph.", "navigation-glyph.desktop", "navigation-glyph.desktop.up",
                                 "navigation-glyph.desktop.left.x", "x.navigation-glyph.desktop.left"}) {
    EXPECT_FALSE(navigationGlyphKeyNamed(other).has_value()) << other;
  }
}

// Every name any table can produce, from every case of every input.
std::set<std::string> everyProducedSymbolName() {
  std::set<std::string> names;
  auto add = [&](std::string_view n) { names.emplace(n); };
  for (auto v : allCases<SystemControlAction>()) add(systemControlSymbolName(v));
  for (auto v : allCases<SystemAction>()) add(radialActionSymbolName(v));
  std::vector<MappingAction> actions{A::keyboardShortcut({}), A::actionSequence({}), A::repeatedActionSequence({}),
                                     A::appShortcut({}), A::switchToApplication("x", std::nullopt, "x"),
                                     A::openApplication("x", std::nullopt), A::openURL("x"), A::openFile({}, "x"),
                                     A::openTargets({}), A::mouseClick({}), A::actionLoop({}), A::canvasPan(),
                                     A::windowManagement(), A::windowDrag(), A::windowResize(), A::noAction()};
  for (auto v : allCases<SystemAction>()) actions.push_back(A::system(v));
  for (auto v : allCases<ZoomAction>()) actions.push_back(A::zoom(v));
  for (auto v : allCases<MissionControlAction>()) actions.push_back(A::missionControl(v));
  for (auto v : allCases<MusicControlAction>()) actions.push_back(A::musicControl(v));
  for (auto v : allCases<ApplicationSwitcherAction>()) actions.push_back(A::applicationSwitcher(v));
  for (auto v : allCases<DeviceControlAction>()) actions.push_back(A::deviceControl(v));
  for (auto v : allCases<ScrollDirection>()) {
    actions.push_back(A::scroll(v));
    actions.push_back(A::configuredScroll(ScrollSpec::withDirection(v)));
  }
  for (auto v : allCases<MouseOutputAction>()) actions.push_back(A::mouse(v));
  for (auto v : allCases<CursorSnappingAction::Target>()) actions.push_back(A::cursorSnapping({.target = v}));
  for (auto v : allCases<WindowLayout>()) actions.push_back(A::windowTiling(v));
  for (auto v : allCases<WindowArrangement>()) actions.push_back(A::windowArrangement(v));
  actions.push_back(*MouseQuickActions::action(MouseQuickActions::Item::calculator));
  for (const auto& a : actions) add(mappingActionSymbolName(a));
  for (const auto& a : actions) add(radialSlotMappingSymbolName(a));
  for (const auto& a : actions) {
    if (auto n = systemSymbolImageName(a); !navigationGlyphKeyNamed(n)) add(n);
  }
  for (const auto& command : RadialWheelSlot::windowCommands()) add(command.symbolName());
  add(WindowPanelCommand::cancel().symbolName());
  for (const auto& group : MouseQuickActions::groups()) {
    for (auto item : group) {
      // The navigation pictures are drawn, not catalogued (their parts are).
      if (auto n = quickActionImageName(item); n && !navigationGlyphKeyNamed(*n)) add(*n);
    }
  }
  for (auto v : allCases<MouseDragPreset>()) add(dragPresetSymbolName(v));
  for (auto v : allCases<MouseScrollPreset>()) add(scrollPresetSymbolName(v));
  add(kNotSetActionSymbolName);
  return names;
}

TEST(SymbolCatalog, EveryProducedNameIsCataloguedWithItsOwnFile) {
  const std::filesystem::path folder = std::filesystem::path(CORVANE_SOURCE_DIR) / "resources" / "symbols";
  auto produced = everyProducedSymbolName();
  EXPECT_EQ(produced.size(), 105u);
  // Beyond the tables, the catalogue holds the fallback of the settings pages' template icons
  // ("ellipsis"), the context symbol of a control without one ("rectangle"), the window panels'
  // own furniture (the cancel ring and its dot, the other displays' symbol, the navigation
  // glyphs' subjects) and the symbols the settings pages and badges name themselves.
  for (const char* name : {"circle", "circle.fill", "command.circle", "display.2", "ellipsis", "macwindow", "rectangle",
                           "info.circle", "trash", "trash.fill", "square.and.pencil", "pause.circle", "play.circle",
                           "command", "option", "control", "shift", "bolt.circle", "eye.slash.fill"}) {
    EXPECT_TRUE(SymbolCatalog::contains(name)) << name;
  }
  // The system-defined keys' symbols and the fallback icons of application actions.
  for (auto key : allCases<SystemDefinedShortcutKey>()) {
    EXPECT_TRUE(SymbolCatalog::contains(systemSymbolName(key))) << systemSymbolName(key);
  }
  for (const char* action : {"Save", "Copy", "Paste", "Find", "New", "Close", "Play", "Frobnicate"}) {
    EXPECT_TRUE(SymbolCatalog::contains(AppActionProjection::fallbackSymbolName(action))) << action;
  }
  for (const auto& name : produced) {
    auto file = SymbolCatalog::fileName(name);
    ASSERT_TRUE(file.has_value()) << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / *file)) << *file;
  }
  // Every catalogued name has its file, and no file lies there outside the catalogue.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.insert(entry.path().filename().string());
  std::set<std::string> catalogued;
  for (auto name : SymbolCatalog::allNames()) catalogued.insert(*SymbolCatalog::fileName(name));
  EXPECT_EQ(files, catalogued);
  EXPECT_TRUE(std::is_sorted(SymbolCatalog::allNames().begin(), SymbolCatalog::allNames().end()));
  for (const char* icon : {"FigmaChordMore", "ThumbWheelRecalibrate", "AdvancedButtonSettings", "FigmaProfileListSeparator",
                           "SequenceShortcut", "SequenceClick", "SequenceListClear", "ActionLoopListAdd",
                           "ActionLoopListClear", "CanvasPanFist", "ActionSidebarClick", "ActionSidebarScroll",
                           "ActionSidebarShortcut", "ActionSidebarAppActions", "ActionSidebarWindowManagement",
                           "ActionSidebarSystemControl", "ActionSidebarOpen", "ActionSidebarNoAction"}) {
    auto file = bundleTemplateIconFileName(icon);
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "resources" / *file));
  }
}

TEST(SymbolCatalog, NamesFromOutsideAreLookedUpNeverUsedAsPaths) {
  for (std::string_view hostile : std::vector<std::string_view>{"", "../en.lproj/Localizable", "/etc/passwd", "arrow.up/../../x", "ARROW.UP",
                                   "arrow.up ", "arrow.up.svg", std::string_view("lock\0x", 6)}) {
    EXPECT_FALSE(SymbolCatalog::fileName(hostile).has_value()) << hostile;
  }
  EXPECT_EQ(SymbolCatalog::fileName("lock"), "lock.svg");
  EXPECT_FALSE(bundleTemplateIconFileName("../FigmaChordMore").has_value());
  AppShortcutAction shortcut;
  shortcut.actionIcon = "scissors.not.drawn";
  EXPECT_EQ(mappingActionSymbolName(A::appShortcut(shortcut)), "bolt.square");
  shortcut.actionIcon = "link";
  EXPECT_EQ(mappingActionSymbolName(A::appShortcut(shortcut)), "link");
}

}  // namespace
}  // namespace corvane
