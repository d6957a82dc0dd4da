#include <gtest/gtest.h>

#include "app/editor/ActionLoopRowLabels.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

using A = MappingAction;

// Each modifier with its PC name, and the glyphs alone for a row without room for the names.
TEST(ActionLoopRowLabels, HintsFollowTheShortcutRule) {
  titles_test::ResourceLocalization english;
  struct Case {
    std::string text;
    ModifierSet modifiers;
    ShortcutHint hint;
  };
  const std::vector<Case> cases{
      {"\u2318Tab", ModifierSet::command, {"\u2318 Super + Tab", "\u2318 Tab"}},
      {"\u2318", ModifierSet::command, {"", ""}},
      {"F5", ModifierSet::function, {"F5", "F5"}},
      {"\u2303\u2190", ModifierSet::control, {"\u2303 Ctrl + \u2190", "\u2303 \u2190"}},
      {"\u2318\u21E7Z", ModifierSet({ModifierSet::command, ModifierSet::shift}),
       {"\u2318 Super + \u21E7 Shift + Z", "\u2318\u21E7 Z"}},
  };
  for (const auto& c : cases) EXPECT_EQ(shortcutHint(c.text, c.modifiers), c.hint) << c.text;
}

TEST(ActionLoopRowLabels, TitlesAndHintsByCase) {
  titles_test::ResourceLocalization english;
  const std::map<int64_t, std::string> names;
  struct Case {
    MappingAction action;
    std::string hint;  // with the keys' names
  };
  AppShortcutAction redo;
  redo.actionName = "Redo";
  redo.shortcut = ShortcutSpec(6, ModifierSet({ModifierSet::command, ModifierSet::shift}), "\u2318\u21E7Z");
  const std::vector<Case> cases{
      // The hints say what this desktop is sent (Alt+Tab, Control's zoom, no key for one
      // application's windows), each key by its name.
      {A::system(SystemAction::appSwitcher), "\u2325 Alt + Tab"},
      {A::zoom(ZoomAction::shortcutZoomReset), "\u2303 Ctrl + 0"},
      {A::missionControl(MissionControlAction::applicationWindows), ""},
      {A::applicationSwitcher(ApplicationSwitcherAction::previousApplication), "\u21E7 Shift + \u2325 Alt + Tab"},
      {A::appShortcut(redo), "\u2318 Super + \u21E7 Shift + Z"},
      {A::systemControl(SystemControlAction::revealDesktop), ""},
      {A::musicControl(MusicControlAction::mute), ""},
      {A::mouse(MouseOutputAction::rightClick), ""},
      {A::mouseClick(MouseClickSpec::make(MouseOutputAction::button4Click, MouseClickMethod::hold, {})), ""},
      {A::windowTiling(WindowLayout::leftHalf), ""},
      {A::openApplication("com.example.notes", std::nullopt), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action.caseName()));
    const auto label = actionLoopRowLabel(c.action, names);
    EXPECT_FALSE(label.title.empty());
    EXPECT_FALSE(titles_test::looksLikeRawKey(label.title)) << label.title;
    EXPECT_EQ(label.hint.named, c.hint);
  }
  EXPECT_EQ(actionLoopRowLabel(A::openApplication("x", "/Applications/Notes.app"), names).title, "Notes");
  EXPECT_EQ(actionLoopRowLabel(A::openTargets({OpenTarget{OpenTarget::Url{"https://a.example"}},
                                               OpenTarget{OpenTarget::Application{"m", std::nullopt, "Mail"}}}),
                               names)
                .title,
            "https://a.example, Mail");
}

// A shortcut's row is titled by its keys: their names, and the glyphs alone for a narrow row.
TEST(ActionLoopRowLabels, ShortcutTitlesNameTheKeys) {
  titles_test::ResourceLocalization english;
  struct Case {
    ShortcutSpec shortcut;
    std::string title;
    std::string glyphTitle;
  };
  const std::vector<Case> cases{
      {ShortcutSpec(6, ModifierSet({ModifierSet::command, ModifierSet::shift}), "\u2318\u21E7Z"),
       "\u2318 Super + \u21E7 Shift + Z", "\u2318\u21E7Z"},
      {ShortcutSpec(0, ModifierSet::option, "\u2325" + std::string(display(SystemDefinedShortcutKey::volumeUp)),
                    SystemDefinedShortcutKey::volumeUp),
       "\u2325 Alt + Volume Up", "\u2325 Volume Up"},
      {ShortcutSpec(4, ModifierSet{}, "H"), "H", "H"},
  };
  for (const auto& c : cases) {
    const auto label = actionLoopRowLabel(A::keyboardShortcut(c.shortcut), {});
    EXPECT_EQ(label.title, c.title) << c.shortcut.display;
    EXPECT_EQ(label.glyphTitle, c.glyphTitle) << c.shortcut.display;
    EXPECT_EQ(label.hint, ShortcutHint{});
  }
  // Other actions draw one title.
  const auto launchpad = actionLoopRowLabel(A::systemControl(SystemControlAction::launchpad), {});
  EXPECT_EQ(launchpad.glyphTitle, launchpad.title);
}

TEST(ActionLoopRowLabels, SymbolsByCase) {
  using A = MappingAction;
  const std::vector<std::pair<MappingAction, std::string>> cases{
      {A::keyboardShortcut(ShortcutSpec(6, ModifierSet::command, "\u2318Z")), "gearshape"},
      {A::noAction(), "gearshape"},
      {A::deviceControl(DeviceControlAction::switchWheelMode), "gearshape"},
      {A::openFile(Data{}, "Notes.txt"), "folder"},
      {A::openTargets({}), "doc.on.doc"},
      {A::openURL("https://a.example"), "link"},
      {A::scroll(ScrollDirection::left), "arrow.up.and.down.and.arrow.left.and.right"},
      {A::mouse(MouseOutputAction::middleClick), "computermouse"},
      {A::zoom(ZoomAction::shortcutZoomIn), "plus.magnifyingglass"},
      {A::missionControl(MissionControlAction::applicationWindows), "rectangle.on.rectangle"},
      {A::musicControl(MusicControlAction::microphoneMute), "mic.slash"},
      {A::windowArrangement(WindowArrangement::thirdRows), "rectangle.grid.1x3"},
      {A::windowManagement(), "rectangle.3.group"},
  };
  for (const auto& [action, symbol] : cases) EXPECT_EQ(actionLoopRowSymbolName(action), symbol) << action.caseName();
}

}  // namespace
}  // namespace corvane::editor
