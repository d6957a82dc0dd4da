#include <gtest/gtest.h>

#include <filesystem>

#include "core/foundation/Localization.h"
#include "core/foundation/Uuid.h"
#include "tests/ui/titles/UiTestApplication.h"
#include "ui/titles/SymbolImages.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

LanguageSource symbolImagesLanguage() {
  return LanguageSource{[] { return std::optional<std::string>("en"); }, [] { return std::vector<std::string>{}; },
                        [] { return std::string("en_US"); }};
}

class SymbolImagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui_test::ensureGuiApplication(); }
  ScopedLocalization l10n_{symbolImagesLanguage(), std::string(CORVANE_SOURCE_DIR) + "/resources"};
};

TEST_F(SymbolImagesTest, TablesHoldATemplateImageForEveryEntry) {
  EXPECT_EQ(quickActionImages().size(), 25u);
  EXPECT_EQ(dragPresetImages().size(), allCases<MouseDragPreset>().size());
  EXPECT_EQ(scrollPresetImages().size(), allCases<MouseScrollPreset>().size());
  ASSERT_TRUE(notSetActionImage().has_value());
  EXPECT_TRUE(notSetActionImage()->isMask());
  for (const auto& [item, image] : quickActionImages()) {
    EXPECT_TRUE(image.isMask());
    EXPECT_FALSE(image.pixmap(13, 13).isNull());
  }
  // Entries follow the groups, item by item.
  std::vector<MouseQuickActions::Item> order;
  for (const auto& [item, image] : quickActionImageEntries()) order.push_back(item);
  std::vector<MouseQuickActions::Item> expected;
  for (const auto& group : MouseQuickActions::groups()) expected.insert(expected.end(), group.begin(), group.end());
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(systemSymbolImage(MappingAction::windowTiling(WindowLayout::leftHalf)).has_value());
}

TEST_F(SymbolImagesTest, OnlyCataloguedNamesAndKnownIconsAreLoaded) {
  EXPECT_TRUE(symbolImage("lock").has_value());
  for (std::string_view name : {"not.a.symbol", "../en.lproj/Localizable", "/etc/hostname", "lock.svg"}) {
    EXPECT_FALSE(symbolImage(name).has_value()) << name;
  }
  EXPECT_TRUE(profileBundleTemplateImage("FigmaChordMore").has_value());
  EXPECT_TRUE(profileBundleTemplateImage("ThumbWheelRecalibrate").has_value());
  EXPECT_FALSE(profileBundleTemplateImage("symbols/lock").has_value());
}

TEST_F(SymbolImagesTest, AMissingDrawingGivesNoImage) {
  auto empty = std::filesystem::temp_directory_path() / ("corvane-symbols-" + Uuid::random().uuidString());
  std::filesystem::create_directories(empty);
  {
    ScopedLocalization elsewhere(symbolImagesLanguage(), empty);
    EXPECT_FALSE(symbolImage("lock").has_value());
    EXPECT_FALSE(profileBundleTemplateImage("FigmaChordMore").has_value());
  }
  std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace corvane
