#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/appactions/AppActionCatalog.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Uuid.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/WindowActionImage.h"
#include "tests/ui/titles/UiTestApplication.h"
#include "ui/titles/SymbolImages.h"
#include "ui/titles/WindowNavigationGlyph.h"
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

// Every image the gesture pickers name (quick actions, drag and scroll presets, "not set", the
// images of actions: symbols and navigation pictures) loads as a template image.
TEST_F(SymbolImagesTest, EveryPickerImageHasATemplateImage) {
  std::vector<std::string> names{std::string(kNotSetActionSymbolName)};
  size_t quickActions = 0;
  for (const auto& group : MouseQuickActions::groups()) {
    for (auto item : group) {
      if (auto name = quickActionImageName(item)) {
        names.push_back(*name);
        ++quickActions;
      }
    }
  }
  EXPECT_EQ(quickActions, 25u);
  for (auto preset : allCases<MouseDragPreset>()) names.emplace_back(dragPresetSymbolName(preset));
  for (auto preset : allCases<MouseScrollPreset>()) names.emplace_back(scrollPresetSymbolName(preset));
  names.push_back(systemSymbolImageName(MappingAction::windowTiling(WindowLayout::leftHalf)));
  using S = NavigationGlyphSubject;
  using D = NavigationGlyphDirection;
  for (S subject : {S::window, S::desktop, S::application}) {
    for (D direction : {D::left, D::right}) names.push_back(navigationGlyphName({subject, direction}));
  }
  for (const auto& name : names) {
    const auto image = symbolImage(name);
    ASSERT_TRUE(image.has_value()) << name;
    EXPECT_TRUE(image->isMask()) << name;
    EXPECT_FALSE(image->pixmap(13, 13).isNull()) << name;
  }
}

// The process-wide image tables hold a template image for every entry that has one, in the
// pickers' order, the same images the pickers draw by name.
TEST_F(SymbolImagesTest, TablesHoldATemplateImageForEveryEntry) {
  const auto same = [](const QIcon& a, const std::optional<QIcon>& b) {
    return b && a.pixmap(13, 13).toImage() == b->pixmap(13, 13).toImage();
  };
  EXPECT_EQ(quickActionImages().size(), 25u);
  EXPECT_EQ(dragPresetImages().size(), allCases<MouseDragPreset>().size());
  EXPECT_EQ(scrollPresetImages().size(), allCases<MouseScrollPreset>().size());
  EXPECT_EQ(&quickActionImages(), &quickActionImages()) << "made once";
  ASSERT_TRUE(notSetActionImage().has_value());
  EXPECT_TRUE(notSetActionImage()->isMask());
  EXPECT_TRUE(same(*notSetActionImage(), symbolImage(kNotSetActionSymbolName)));
  for (const auto& [item, image] : quickActionImages()) {
    EXPECT_TRUE(image.isMask());
    EXPECT_TRUE(same(image, symbolImage(*quickActionImageName(item))));
  }
  for (const auto& [preset, image] : dragPresetImages()) EXPECT_TRUE(same(image, symbolImage(dragPresetSymbolName(preset))));
  for (const auto& [preset, image] : scrollPresetImages()) {
    EXPECT_TRUE(same(image, symbolImage(scrollPresetSymbolName(preset))));
  }
  // Entries follow the groups, item by item.
  std::vector<MouseQuickActions::Item> order;
  for (const auto& [item, image] : quickActionImageEntries()) order.push_back(item);
  std::vector<MouseQuickActions::Item> expected;
  for (const auto& group : MouseQuickActions::groups()) expected.insert(expected.end(), group.begin(), group.end());
  EXPECT_EQ(order, expected);
  // An action's image: the layout's window symbol, the navigation picture, else its symbol.
  for (const auto& action : {MappingAction::windowTiling(WindowLayout::leftHalf),
                             MappingAction::systemControl(SystemControlAction::moveWindowLeftSpace),
                             MappingAction::systemControl(SystemControlAction::lockScreen)}) {
    const auto image = systemSymbolImage(action);
    ASSERT_TRUE(image.has_value()) << systemSymbolImageName(action);
    EXPECT_TRUE(same(*image, symbolImage(systemSymbolImageName(action)))) << systemSymbolImageName(action);
  }
}

// The tables' images are drawn at the size they are shown, as a symbol scales: the 22 and 28
// pixels of the pickers' rows and menus are the drawing at that size, not the 26-pixel one
// stretched; the disabled form keeps the shape.
TEST_F(SymbolImagesTest, TableImagesDrawAtTheSizeTheyAreShown) {
  const auto drawn = [](const QIcon& icon, int side) {
    return icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  const auto expected = [](std::string_view name, int side) {
    return symbolDrawing(name, QSize(side, side))->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  struct Case {
    std::string name;
    QIcon image;
  };
  const std::vector<Case> cases = {
      {std::string(dragPresetSymbolName(MouseDragPreset::panAndScroll)), dragPresetImages().at(MouseDragPreset::panAndScroll)},
      {std::string(scrollPresetSymbolName(MouseScrollPreset::precise)), scrollPresetImages().at(MouseScrollPreset::precise)},
      {*quickActionImageName(MouseQuickActions::Item::copy), quickActionImages().at(MouseQuickActions::Item::copy)},
      {std::string(kNotSetActionSymbolName), *notSetActionImage()},
      {systemSymbolImageName(MappingAction::systemControl(SystemControlAction::moveWindowLeftSpace)),
       *systemSymbolImage(MappingAction::systemControl(SystemControlAction::moveWindowLeftSpace))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int side : {13, 22, 26, 28}) {
      SCOPED_TRACE(side);
      EXPECT_EQ(drawn(c.image, side), expected(c.name, side));
    }
    const QImage disabled = c.image.pixmap(QSize(28, 28), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(disabled.size(), QSize(28, 28));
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

// A navigation picture drawn by name is the picture the panels draw, fitted into the square
// and in the tint wherever the picture is opaque.
TEST_F(SymbolImagesTest, NavigationPicturesDrawByName) {
  const auto action = MappingAction::systemControl(SystemControlAction::moveWindowRightSpace);
  const auto byName = tintedSymbolImage(systemSymbolImageName(action), QSize(28, 28), Qt::red);
  const auto picture = ui::WindowNavigationGlyph::image(action, 14, 14, 2);
  ASSERT_TRUE(byName && picture);
  ASSERT_EQ(picture->size(), QSize(28, 28));
  int opaque = 0;
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 28; ++x) {
      const QColor drawn = byName->pixelColor(x, y);
      EXPECT_EQ(drawn.alpha(), picture->pixelColor(x, y).alpha()) << x << "," << y;
      if (drawn.alpha() == 255) {
        ++opaque;
        EXPECT_EQ(drawn.rgb(), QColor(Qt::red).rgb());
      }
    }
  }
  EXPECT_GT(opaque, 20) << "the picture shows";
  // Named pictures outside the six draw nothing.
  EXPECT_FALSE(tintedSymbolImage("navigation-glyph.window.up", QSize(28, 28), Qt::red).has_value());
}

TEST_F(SymbolImagesTest, OnlyCataloguedNamesAndKnownIconsAreLoaded) {
  EXPECT_TRUE(symbolImage("lock").has_value());
  for (std::string_view name : {"not.a.symbol", "../en.lproj/Localizable", "/etc/hostname", "lock.svg"}) {
    EXPECT_FALSE(symbolImage(name).has_value()) << name;
  }
  EXPECT_TRUE(profileBundleTemplateImage("FigmaChordMore").has_value());
  EXPECT_TRUE(profileBundleTemplateImage("ThumbWheelRecalibrate").has_value());
  EXPECT_FALSE(profileBundleTemplateImage("symbols/lock").has_value());
  // The profile list's separator is its own line, covering its whole canvas, not the symbol
  // that stands in for it.
  auto separator = profileBundleTemplateImage("FigmaProfileListSeparator");
  ASSERT_TRUE(separator.has_value());
  EXPECT_TRUE(separator->isMask());
  const QImage line = separator->pixmap(QSize(22, 22)).toImage();
  EXPECT_EQ(line.pixelColor(2, 2).alpha(), 255);
  EXPECT_EQ(line.pixelColor(line.width() / 2, line.height() - 3).alpha(), 255);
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
