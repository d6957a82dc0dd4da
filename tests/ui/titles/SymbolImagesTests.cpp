#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/appactions/AppActionCatalog.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Uuid.h"
#include "core/titles/ActionSymbols.h"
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

// Every symbol the gesture pickers name (quick actions, drag and scroll presets, "not set")
// has a drawing that loads as a template image.
TEST_F(SymbolImagesTest, EveryPickerSymbolHasATemplateImage) {
  std::vector<std::string_view> names{kNotSetActionSymbolName};
  size_t quickActions = 0;
  for (const auto& group : MouseQuickActions::groups()) {
    for (auto item : group) {
      if (auto name = quickActionSymbolName(item)) {
        names.push_back(*name);
        ++quickActions;
      }
    }
  }
  EXPECT_EQ(quickActions, 25u);
  for (auto preset : allCases<MouseDragPreset>()) names.push_back(dragPresetSymbolName(preset));
  for (auto preset : allCases<MouseScrollPreset>()) names.push_back(scrollPresetSymbolName(preset));
  names.push_back(mappingActionSymbolName(MappingAction::windowTiling(WindowLayout::leftHalf)));
  for (auto name : names) {
    const auto image = symbolImage(name);
    ASSERT_TRUE(image.has_value()) << name;
    EXPECT_TRUE(image->isMask()) << name;
    EXPECT_FALSE(image->pixmap(13, 13).isNull()) << name;
  }
}

// The bundled catalogue of other applications' actions, read as the program reads it, names
// icons for its categories, applications and actions: each has its own drawing, so no action's
// button or mapping shows the generic fallback instead.
TEST_F(SymbolImagesTest, EveryIconTheBundledActionCatalogueNamesHasItsDrawing) {
  std::ifstream file(Localization::resourceFolder() / "AppActions.json", std::ios::binary);
  ASSERT_TRUE(file) << "no bundled action catalogue";
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  const auto catalog = AppActionCatalog::official(text, "en_US");
  ASSERT_FALSE(catalog.applications.empty()) << "the bundled action catalogue did not load";
  ASSERT_FALSE(catalog.categories.empty());

  std::set<std::string> icons;
  for (const auto& category : catalog.categories) icons.insert(category.icon);
  for (const auto& set : catalog.actionSets) {
    for (const auto& action : set.actions) icons.insert(action.icon);
  }
  for (const auto& application : catalog.applications) icons.insert(application.icon);
  for (const auto& application : catalog.resolvedApplications()) {
    for (const auto& action : application.actions) {
      icons.insert(action.icon);
      // A mapping made from the action shows the action's own symbol.
      EXPECT_EQ(mappingActionSymbolName(MappingAction::appShortcut(application.shortcutAction(action))), action.icon)
          << application.id << " " << action.id;
    }
  }
  for (const auto& icon : icons) {
    const auto image = symbolImage(icon);
    ASSERT_TRUE(image.has_value()) << icon << " has no drawing";
    EXPECT_TRUE(image->isMask()) << icon;
    EXPECT_FALSE(image->pixmap(13, 13).isNull()) << icon;
  }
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
