#include <gtest/gtest.h>

#include "app/pages/ThumbWheelQuickPresetsPanel.h"
#include "tests/app/pages/PagesTestSupport.h"

namespace corvane::pages_test {
namespace {

using pages::ThumbWheelQuickPresetsPanel;
using P = ThumbWheelQuickPreset;

class PresetsTest : public ::testing::Test {
 protected:
  ThumbWheelQuickPresetsPanel::Inputs inputs() {
    ThumbWheelQuickPresetsPanel::Inputs in;
    in.draft = draft;
    in.isActionSupported = [this](const MappingAction& a) { return !(refused && a == *refused); };
    in.select = [this](P p) { chosen.push_back(p); };
    in.setShortcut = [this](const std::optional<ShortcutSpec>& s, WheelInputDirection d) { recorded.emplace_back(s, d); };
    in.shortcutAutofocusRequestID = autofocus;
    return in;
  }
  titles_test::ResourceLocalization localization_;
  ThumbWheelPresetDraft draft{{}, {}};
  std::optional<MappingAction> refused;
  std::optional<Uuid> autofocus;
  std::vector<P> chosen;
  std::vector<std::pair<std::optional<ShortcutSpec>, WheelInputDirection>> recorded;
};

TEST_F(PresetsTest, GroupsHelpTagsAndUnsupportedPresets) {
  refused = thumb_wheel_preset::actions(P::noAction)->front();
  ThumbWheelQuickPresetsPanel panel(inputs());
  std::vector<std::string> ids, helps;
  for (bool recommended : {true, false}) {
    for (const auto& item : panel.items(recommended)) {
      ids.push_back(item.accessibilityIdentifier);
      helps.push_back(item.help);
    }
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"thumbWheel.preset.horizontal", "thumbWheel.preset.zoom",
                                           "thumbWheel.preset.volume", "thumbWheel.preset.tabs",
                                           "thumbWheel.preset.brightness", "thumbWheel.preset.applications",
                                           "thumbWheel.preset.desktops", "thumbWheel.preset.pages",
                                           "thumbWheel.preset.keyboardShortcut", "thumbWheel.preset.noAction"}));
  EXPECT_EQ(helps[0], "Horizontal Scroll");
  EXPECT_EQ(helps[7], "Goes back and forward in browsers and file windows.");
  EXPECT_EQ(helps[8], "Sends a shortcut of your choice for each direction.");
  EXPECT_EQ(helps[9], "This action isn't available for this input.");
  EXPECT_FALSE(panel.items(false)[3].isEnabled);
  panel.choose(P::noAction);
  EXPECT_TRUE(chosen.empty());
  // The shortcut preset needs no supported action.
  refused = thumb_wheel_preset::actions(P::zoom)->front();
  panel.update(inputs());
  EXPECT_TRUE(panel.isSupported(P::keyboardShortcut));
  EXPECT_FALSE(panel.isSupported(P::zoom));
  panel.choose(P::keyboardShortcut);
  EXPECT_EQ(chosen, std::vector<P>{P::keyboardShortcut});
}

TEST_F(PresetsTest, TheShortcutLineAndWhichRecorderRecords) {
  ThumbWheelQuickPresetsPanel panel(inputs());
  EXPECT_FALSE(panel.showsShortcutLine());
  draft.apply(P::keyboardShortcut);
  autofocus = Uuid::fromCounter(1);
  panel.update(inputs());
  ASSERT_TRUE(panel.showsShortcutLine());
  auto cells = panel.shortcutCells();
  EXPECT_EQ(cells[0].autofocusRequestID, Uuid::fromCounter(1));
  EXPECT_EQ(cells[1].autofocusRequestID, std::nullopt);
  EXPECT_EQ(cells[0].accessibilityIdentifier, "thumbWheel.shortcut.31");
  EXPECT_EQ(cells[1].title, "Down");
  panel.recorderClicked(WheelInputDirection::horizontalRight);
  EXPECT_TRUE(panel.shortcutCells()[1].autofocusRequestID);
  // A new request from the editor reaches the "up" recorder and drops the panel's own.
  autofocus = Uuid::fromCounter(2);
  panel.update(inputs());
  cells = panel.shortcutCells();
  EXPECT_EQ(cells[0].autofocusRequestID, Uuid::fromCounter(2));
  EXPECT_EQ(cells[1].autofocusRequestID, std::nullopt);
  panel.shortcutRecorded(ShortcutSpec(8, ModifierSet::command, "C"), WheelInputDirection::horizontalRight);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].second, WheelInputDirection::horizontalRight);
}

}  // namespace
}  // namespace corvane::pages_test
