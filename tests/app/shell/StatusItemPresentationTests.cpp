#include <gtest/gtest.h>

#include "app/shell/ShellVocabulary.h"
#include "app/shell/StatusItemPresentation.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/SourceDir.h"

namespace corvane::shell_test {

using namespace StatusItemPresentation;

class StatusItemPresentationTest : public ::testing::Test {
 protected:
  ScopedLocalization localization{
      LanguageSource{[] { return std::optional<std::string>("en"); }, [] { return std::vector<std::string>{"en"}; },
                     [] { return std::string("en_US"); }},
      std::filesystem::path(CORVANE_SOURCE_DIR) / "resources"};
};

TEST_F(StatusItemPresentationTest, TheGlyphAndTextFollowTheBattery) {
  struct Case {
    std::optional<DeviceBatteryState> state;
    Glyph glyph;
    std::string text;
  };
  const std::vector<Case> cases = {
      {DeviceBatteryState::available(40, false), {Glyph::Inside::level, 40, 1}, "Battery 40%"},
      {DeviceBatteryState::available(80, true), {Glyph::Inside::bolt, 80, 1}, "Battery 80%, charging"},
      {DeviceBatteryState::reading(), {Glyph::Inside::level, 55, 0.32}, "Reading the battery…"},
      {DeviceBatteryState::readFailed(), {Glyph::Inside::level, 55, 0.32}, "The battery could not be read"},
      {DeviceBatteryState::disconnected(), {}, "No mouse connected"},
      {std::nullopt, {}, "No mouse connected"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glyph(c.state), c.glyph);
    EXPECT_EQ(batteryHelpText(c.state), c.text);
  }
  EXPECT_EQ(tooltip(std::nullopt), "Corvane\nNo mouse connected");
  EXPECT_EQ(levelFillHeight(0), 0);
  EXPECT_EQ(levelFillHeight(1), 1);
  EXPECT_DOUBLE_EQ(levelFillHeight(150), 8.55);
}

// The status item and the Dock icon are never both off.
TEST_F(StatusItemPresentationTest, OneEntryPointAlwaysStays) {
  sim::SimulatedHost host;
  auto& d = host.defaults().standard();
  EXPECT_TRUE(resolveStatusItemVisibility(d));
  d.set(kShowMenuBarKey, platform::DefaultsValue(false));
  EXPECT_FALSE(resolveStatusItemVisibility(d));
  EXPECT_EQ(d.boolean(kShowMenuBarKey), std::optional<bool>(false));
  // The Dock's side of the same rule: the Dock icon stays while the status item is off.
  bool turnedOn = true;
  EXPECT_FALSE(resolveDockIconHidden(d, turnedOn));
  EXPECT_FALSE(turnedOn);
  EXPECT_EQ(d.boolean(kShowMenuBarKey), std::optional<bool>(false));
  d.set(kHideDockIconKey, platform::DefaultsValue(true));
  EXPECT_TRUE(resolveDockIconHidden(d, turnedOn));
  EXPECT_TRUE(turnedOn) << "the status item must come back";
  EXPECT_EQ(d.boolean(kShowMenuBarKey), std::optional<bool>(true));
  // With the status item on, the Dock icon simply follows its setting; nothing is announced.
  EXPECT_TRUE(resolveDockIconHidden(d, turnedOn));
  EXPECT_FALSE(turnedOn);
  d.set(kShowMenuBarKey, platform::DefaultsValue(std::string("yes")));  // not a Boolean
  EXPECT_TRUE(resolveDockIconHidden(d, turnedOn));
  EXPECT_FALSE(turnedOn);
  d.set(kShowMenuBarKey, platform::DefaultsValue(false));
  EXPECT_TRUE(resolveStatusItemVisibility(d));
  EXPECT_EQ(d.boolean(kShowMenuBarKey), std::optional<bool>(true));
}

}  // namespace corvane::shell_test

namespace corvane::shell_test {

TEST(ShellVocabularyTest, TheInterfaceLanguageGivesTheLocale) {
  using ShellVocabulary::interfaceLocale;
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"pt", "pt-PT"},  {"zh-Hant", "zh-Hant-TW"}, {"zh-Hans", "zh-Hans"}, {"de", "de"}, {"en", "en"},
      {"es", "es"},     {"fr", "fr"},               {"it", "it"},           {"ja", "ja"}, {"ko", "ko"},
      // The system's own locale: "system", and any text that names no language.
      {"system", std::nullopt}, {"klingon", std::nullopt}, {"PT", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [stored, locale] : cases) EXPECT_EQ(interfaceLocale(stored), locale) << stored;
}

TEST(ShellVocabularyTest, TheStoredAppearanceGivesTheMode) {
  EXPECT_EQ(ShellVocabulary::appearanceMode("dark"), ShellVocabulary::AppearanceMode::dark);
  EXPECT_EQ(ShellVocabulary::appearanceMode("sepia"), ShellVocabulary::AppearanceMode::system);
}

}  // namespace corvane::shell_test
