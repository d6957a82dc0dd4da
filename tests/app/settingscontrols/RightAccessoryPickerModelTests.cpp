#include <gtest/gtest.h>

#include <memory>

#include "app/settingscontrols/NativeRightAccessoryPicker.h"
#include "core/foundation/Localization.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::settings {
namespace {

using Picker = NativeRightAccessoryPicker<int>;
using Option = NativeRightAccessoryOption<int>;
using Kind = RightAccessoryMenuEntry::Kind;

struct PickerFixture : ::testing::Test {
  titles_test::ResourceLocalization localization;
  std::shared_ptr<int> selection = std::make_shared<int>(3);
  std::shared_ptr<int> writes = std::make_shared<int>(0);
  RightAccessoryPopupModel popup;

  Picker::Inputs inputs(std::vector<Option> options) {
    auto s = selection;
    auto w = writes;
    Picker::Inputs in;
    in.selection = {[s] { return *s; }, [s, w](const int& v) {
                      *s = v;
                      ++*w;
                    }};
    in.options = std::move(options);
    in.accessibilityLabel = "Choice";
    return in;
  }
  static std::vector<Option> abc() {
    auto a = Option::item(1, "A");
    auto b = Option::item(2, "B");
    b.submenuTitle = "S";
    auto c = Option::item(3, "C");
    c.submenuTitle = "S";
    return {a, b, c};
  }
};

TEST_F(PickerFixture, SubmenusGroupTheirOptionsAndHoldTheSelection) {
  auto in = inputs(abc());
  popup.apply(Picker::derive(in), "light");
  const auto& menu = popup.menu();
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].title, "A");
  EXPECT_EQ(menu[1].kind, Kind::submenu);
  EXPECT_EQ(menu[1].title, "S");
  EXPECT_EQ(menu[1].tag, -1);
  ASSERT_EQ(menu[1].children.size(), 2u);
  EXPECT_EQ(menu[1].children[1].tag, 2);
  EXPECT_TRUE(popup.itemState(menu[1]).checked);
  EXPECT_TRUE(popup.itemState(menu[1].children[1]).checked);
  EXPECT_FALSE(popup.itemState(menu[0]).checked);
  EXPECT_EQ(popup.positioningEntry(), 1u);
  EXPECT_EQ(popup.selectedTitle(), "S \u00B7 C");
}

TEST_F(PickerFixture, OptionsWithoutTitleAreSeparatorsWhereTheyStand) {
  auto options = abc();
  auto sep = Option::separator();
  sep.submenuTitle = "S";
  options.insert(options.begin() + 2, sep);
  options.insert(options.begin() + 1, Option::separator());
  popup.apply(Picker::derive(inputs(options)), "light");
  const auto& menu = popup.menu();
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[1].kind, Kind::separator);
  EXPECT_FALSE(popup.itemState(menu[1]).checked);
  ASSERT_EQ(menu[2].children.size(), 3u);
  EXPECT_EQ(menu[2].children[1].kind, Kind::separator);
}

TEST_F(PickerFixture, OnlyChangesOfTheSignatureRebuildTheMenu) {
  auto options = abc();
  EXPECT_TRUE(popup.apply(Picker::derive(inputs(options)), "light").menuRebuilt);
  options[0].isEnabled = false;
  options[2].selectionTitle = "Cee";
  auto changes = popup.apply(Picker::derive(inputs(options)), "light");
  EXPECT_FALSE(changes.menuRebuilt);
  EXPECT_TRUE(changes.title);
  EXPECT_EQ(popup.selectedTitle(), "Cee");
  EXPECT_FALSE(popup.itemState(popup.menu()[0]).enabled);

  using Change = std::function<void(Option&)>;
  for (const Change& change : std::vector<Change>{[](Option& o) { o.title = "Z"; },
                                                  [](Option& o) { o.inlineImage = "globe"; },
                                                  [](Option& o) { o.preservesImageColors = true; },
                                                  [](Option& o) { o.submenuTitle = "T"; },
                                                  [](Option& o) { o.help = "tip"; },
                                                  [](Option& o) { o.value = 9; }}) {
    auto changed = options;
    change(changed[0]);
    EXPECT_TRUE(popup.apply(Picker::derive(inputs(changed)), "light").menuRebuilt);
    EXPECT_TRUE(popup.apply(Picker::derive(inputs(options)), "light").menuRebuilt);
  }
  EXPECT_TRUE(popup.apply(Picker::derive(inputs(options)), "dark").menuRebuilt) << "a new appearance redraws images";
  EXPECT_FALSE(popup.apply(Picker::derive(inputs(options)), "dark").menuRebuilt);
}

TEST_F(PickerFixture, ChoosingWritesOnlyEnabledValuedOptionsAlsoWhenUnchanged) {
  auto options = abc();
  options.push_back(Option::separator());
  auto disabled = Option::item(4, "D");
  disabled.isEnabled = false;
  options.push_back(disabled);
  auto in = inputs(options);
  for (int index : {-1, 3, 4, 5}) Picker::select(in, index);
  EXPECT_EQ(*writes, 0);
  Picker::select(in, 2);
  EXPECT_EQ(*writes, 1) << "the current value is written again";
  Picker::select(in, 0);
  EXPECT_EQ(*selection, 1);
}

TEST_F(PickerFixture, ASelectionMatchingNoOptionShowsNoneAndChecksNothing) {
  *selection = 42;
  popup.apply(Picker::derive(inputs(abc())), "light");
  EXPECT_EQ(popup.selectedIndex(), std::nullopt);
  EXPECT_EQ(popup.selectedTitle(), localizedString("common.none"));
  EXPECT_NE(popup.selectedTitle(), "A");
  for (const auto& entry : popup.menu()) EXPECT_FALSE(popup.itemState(entry).checked);
  EXPECT_EQ(popup.positioningEntry(), std::nullopt);
  EXPECT_TRUE(popup.isEnabled());
  EXPECT_EQ(popup.titleColor().source, RightAccessoryColor::Source::primary);
}

TEST_F(PickerFixture, AnEmptyListDisablesThePicker) {
  auto changes = popup.apply(Picker::derive(inputs({})), "light");
  EXPECT_TRUE(changes.enabled);
  EXPECT_FALSE(popup.isEnabled());
  EXPECT_EQ(popup.selectedTitle(), localizedString("common.none"));
  EXPECT_TRUE(popup.menu().empty());
  EXPECT_EQ(popup.shownImage(), std::nullopt);
}

RightAccessoryItem pickerTestItem(std::string title, std::optional<std::string> image = std::nullopt) {
  RightAccessoryItem item;
  item.hasValue = true;
  item.valueText = "1";
  item.title = std::move(title);
  item.image = std::move(image);
  return item;
}

TEST(RightAccessoryGeometry, MenuPlacementImagesWidthsAndColours) {
  // Left of the visible frame, past its right edge, wider than it.
  EXPECT_EQ(RightAccessoryPopupModel::clampedMenuX(-30, 200, 0, 1000), 0);
  EXPECT_EQ(RightAccessoryPopupModel::clampedMenuX(900, 200, 0, 1000), 800);
  EXPECT_EQ(RightAccessoryPopupModel::clampedMenuX(50, 1200, 0, 1000), 0);

  auto size = RightAccessoryPopupModel::displayedImageSize(NativeRightAccessoryPresentation::gestureDirection, 20, 20);
  EXPECT_DOUBLE_EQ(size.first, 20 * 11.0 / 13.0);
  size = RightAccessoryPopupModel::displayedImageSize(NativeRightAccessoryPresentation::gestureSummary, 80, 20);
  EXPECT_DOUBLE_EQ(size.first, 32);
  EXPECT_EQ(RightAccessoryPopupModel::displayedImageSize(NativeRightAccessoryPresentation::wheel, 0, 10),
            (std::pair<double, double>{0, 0}));

  RightAccessoryPopupModel wheel;
  RightAccessoryPopupModel::Update update;
  update.presentation = NativeRightAccessoryPresentation::wheel;
  update.items = {pickerTestItem("Fast")};
  update.selectedIndex = 0;
  wheel.apply(update, "light");
  EXPECT_EQ(wheel.titleFrame(100, 24, std::nullopt), (RightAccessoryRect{8, 4, 58, 16}));
  EXPECT_EQ(wheel.chevronFrame(100, 24), (RightAccessoryRect{76, 4, 16, 16}));
  double intrinsic = wheel.intrinsicWidth(30.2, std::nullopt);
  EXPECT_EQ(intrinsic, 31 + 4 + 8 + 10 + 16 + 8);
  EXPECT_EQ(wheel.proposedWidth(30, intrinsic), 44);
  EXPECT_EQ(wheel.proposedWidth(std::nullopt, intrinsic), intrinsic);
  EXPECT_EQ(wheel.proposedWidth(500, intrinsic), intrinsic);
  EXPECT_EQ(wheel.titleColor(), (RightAccessoryColor{RightAccessoryColor::Source::label, 1}));
  update.isEnabled = false;
  wheel.apply(update, "light");
  EXPECT_EQ(wheel.titleColor().source, RightAccessoryColor::Source::disabledText);
  update.isPlaceholder = true;
  wheel.apply(update, "light");
  EXPECT_EQ(wheel.titleColor(), (RightAccessoryColor{RightAccessoryColor::Source::primary, 0.68}));

  RightAccessoryPopupModel standard;
  update = {};
  update.items = {pickerTestItem("Fast", "globe")};
  update.selectedIndex = 0;
  standard.apply(update, "light");
  EXPECT_EQ(standard.shownImage(), std::nullopt) << "standard shows images only when asked";
  update.forcesSelectedImage = true;
  standard.apply(update, "light");
  EXPECT_EQ(standard.shownImage(), "globe");
  EXPECT_EQ(standard.proposedWidth(30, 120), 120);
}

}  // namespace
}  // namespace corvane::settings
