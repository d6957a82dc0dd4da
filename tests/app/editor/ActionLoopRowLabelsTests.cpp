#include <gtest/gtest.h>

#include "app/editor/ActionLoopRowLabels.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

using A = MappingAction;

TEST(ActionLoopRowLabels, HintsFollowTheShortcutRule) {
  EXPECT_EQ(shortcutHint("\u2318Tab", ModifierSet::command), "\u2318 Tab");
  EXPECT_EQ(shortcutHint("\u2318", ModifierSet::command), "");
  EXPECT_EQ(shortcutHint("F5", ModifierSet::function), "F5");
  EXPECT_EQ(shortcutHint("\u2303\u2190", ModifierSet::control), "\u2303 \u2190");
}

TEST(ActionLoopRowLabels, TitlesAndHintsByCase) {
  titles_test::ResourceLocalization english;
  const std::map<int64_t, std::string> names;
  struct Case {
    MappingAction action;
    std::string hint;
  };
  const std::vector<Case> cases{
      // The hints say what this desktop is sent: Alt+Tab, Control's zoom, no key for one
      // application's windows.
      {A::system(SystemAction::appSwitcher), "\u2325 Tab"},
      {A::zoom(ZoomAction::shortcutZoomReset), "\u2303 0"},
      {A::missionControl(MissionControlAction::applicationWindows), ""},
      {A::applicationSwitcher(ApplicationSwitcherAction::previousApplication), "\u21E7\u2325 Tab"},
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
    EXPECT_EQ(label.hint, c.hint);
  }
  EXPECT_EQ(actionLoopRowLabel(A::openApplication("x", "/Applications/Notes.app"), names).title, "Notes");
  EXPECT_EQ(actionLoopRowLabel(A::openTargets({OpenTarget{OpenTarget::Url{"https://a.example"}},
                                               OpenTarget{OpenTarget::Application{"m", std::nullopt, "Mail"}}}),
                               names)
                .title,
            "https://a.example, Mail");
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
