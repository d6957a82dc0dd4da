#include <gtest/gtest.h>

#include "app/editor/ClickPanelModel.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor::click_panel {
namespace {

TEST(ClickPanelModel, ButtonAndMethodTitles) {
  titles_test::ResourceLocalization english;
  const std::map<int64_t, std::string> deviceNames{{4, "button.left"}};
  EXPECT_EQ(buttonTitle(MouseOutputAction::button4Click, deviceNames), localizedString("button.left"));
  EXPECT_EQ(buttonTitle(MouseOutputAction::button4Click, {}), localizedString("button.back"));
  EXPECT_EQ(buttonTitle(MouseOutputAction::button6Click, {}), "Button 6");
  for (ClickMethodSelection m : kClickMethods) EXPECT_FALSE(titles_test::looksLikeRawKey(clickMethodTitle(m)));
  EXPECT_EQ(modifierToggleLabel(ModifierSet::command), "\u2318 super");
}

TEST(ClickPanelModel, ModifierCheckboxesKeepOtherBits) {
  const ModifierSet commandShift({ModifierSet::command, ModifierSet::shift});
  EXPECT_EQ(settingModifier(commandShift, ModifierSet::shift, false), ModifierSet::command);
  EXPECT_EQ(settingModifier(ModifierSet::command, ModifierSet::shift, true), commandShift);
  EXPECT_EQ(settingModifier(ModifierSet::command, ModifierSet::option, false), ModifierSet::command);
  const ModifierSet withFunction({ModifierSet::function, ModifierSet::control});
  EXPECT_EQ(settingModifier(withFunction, ModifierSet::control, false), ModifierSet::function);
  EXPECT_TRUE(isModifierChecked(commandShift, ModifierSet::shift));
  EXPECT_FALSE(isModifierChecked(ModifierSet::command, ModifierSet::shift));
  size_t boxes = 0;
  for (const auto& row : modifierGrid()) {
    for (ModifierSet m : row) {
      EXPECT_NE(m, ModifierSet::function);
      ++boxes;
    }
  }
  EXPECT_EQ(boxes, 4u);
}

}  // namespace
}  // namespace corvane::editor::click_panel
