#include <gtest/gtest.h>

#include "core/appactions/AppActionDiscoveryRules.h"
#include "core/appactions/AppActionScan.h"

namespace corvane {
namespace {

using DiscoveryRules = AppActionDiscoveryRules;
const ModifierSet kDiscoveryCmd = ModifierSet::command;

AppMenuShortcutCandidate candidate(std::optional<std::string> character, std::optional<int64_t> virtualKey,
                                   std::optional<int64_t> glyph, uint32_t mask, std::string title = "Do It") {
  return AppMenuShortcutCandidate{std::move(title), {"Edit"}, std::move(character), virtualKey, glyph, mask};
}

TEST(AppActionDiscoveryRules, ResolvesKeysModifiersAndDisplayText) {
  struct Case {
    AppMenuShortcutCandidate in;
    uint16_t keyCode;
    ModifierSet modifiers;
    std::string display;
  };
  const std::vector<Case> cases = {
      {candidate("s", {}, {}, 0), 1, kDiscoveryCmd, "\u2318S"},
      {candidate({}, 122, 111, 8), 122, ModifierSet(), "F1"},
      {candidate("z", {}, {}, 3), 6, kDiscoveryCmd | ModifierSet::shift | ModifierSet::option, "\u2318\u21E7\u2325Z"},
      {candidate({}, {}, 122, 8 | 1), 111, ModifierSet::shift, "\u21E7F12"},
      {candidate("x", 70000, {}, 0), 7, kDiscoveryCmd, "\u2318X"},
      {candidate("x", -1, 100, 0), 123, kDiscoveryCmd, "\u2318\u2190"},
      {candidate("\u00E9", 7, {}, 4), 7, kDiscoveryCmd | ModifierSet::control, "\u2318\u2303\u00C9"},
      {candidate({}, 96, {}, 8), 96, ModifierSet(), "Key 96"},
      {candidate({}, 51, {}, 8 | 4), 51, ModifierSet::control, "\u2303\u232B"},
      {candidate(" ", {}, {}, 2), 49, kDiscoveryCmd | ModifierSet::option, "\u2318\u2325Space"},
      {candidate(" 5 ", {}, {}, 0), 23, kDiscoveryCmd, "\u23185"},
      {candidate("6", {}, {}, 0), 22, kDiscoveryCmd, "\u23186"},
      {candidate("/", {}, {}, 1), 44, kDiscoveryCmd | ModifierSet::shift, "\u2318\u21E7/"},
      {candidate("a", {}, 4, 0x10 | 8), 76, ModifierSet(), "Enter"},  // unknown bits ignored; glyph beats character
      {candidate("a", {}, 55, 0), 0, kDiscoveryCmd, "\u2318A"},                 // unknown glyph: the character decides
  };
  for (const auto& c : cases) {
    auto r = DiscoveryRules::resolve(c.in);
    ASSERT_TRUE(r.has_value()) << c.display;
    EXPECT_EQ(r->shortcut, ShortcutSpec(c.keyCode, c.modifiers, c.display)) << c.display;
  }
  EXPECT_EQ(DiscoveryRules::resolve(candidate("\u00E9", {}, {}, 0)), std::nullopt);
  EXPECT_EQ(DiscoveryRules::resolve(candidate({}, {}, {}, 0)), std::nullopt);
  EXPECT_EQ(DiscoveryRules::resolve(candidate({}, {}, 200, 0)), std::nullopt);
}

TEST(AppActionDiscoveryRules, CleansTitlesAndPathsAndAppliesCuration) {
  AppMenuShortcutCandidate c{"  Undo Typing ", {"Edit", "  ", " Sub "}, std::string("z"), {}, {}, 0};
  auto r = DiscoveryRules::resolve(c);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->title, "Undo");
  EXPECT_EQ(r->menuPath, (std::vector<std::string>{"Edit", "Sub"}));
  c.title = " \n ";
  EXPECT_EQ(DiscoveryRules::resolve(c), std::nullopt);
  EXPECT_EQ(DiscoveryRules::resolve(AppMenuShortcutCandidate{"Quit Editor", {"Editor"}, std::string("q"), {}, {}, 0}), std::nullopt);
}

TEST(AppActionDiscoveryRules, SanitizedDropsRepeatsByNormalizedLocationAndKeys) {
  const std::vector<AppMenuShortcutCandidate> scan = {
      {"Save As\u2026", {"File"}, std::string("s"), {}, {}, 1},
      {"SAVE  as\u2026", {" file "}, std::string("S"), {}, {}, 1},
      {"S\u00E1ve As\u2026", {"File"}, {}, 1, {}, 1},
      {"Save As\u2026", {"File"}, std::string("s"), {}, {}, 3},  // other modifiers
      {"Quit", {"App"}, std::string("q"), {}, {}, 0},          // not searchable
      {"Save As\u2026", {"Archive"}, std::string("s"), {}, {}, 1},
  };
  auto kept = DiscoveryRules::sanitized(scan);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].title, "Save As\u2026");
  EXPECT_EQ(kept[1].shortcut.modifiers, kDiscoveryCmd | ModifierSet::shift | ModifierSet::option);
  EXPECT_EQ(kept[2].menuPath, std::vector<std::string>{"Archive"});
}

TEST(AppActionDiscoveryRules, CategoriesAndSlugs) {
  struct Case {
    std::optional<std::string> type;
    std::optional<std::string> bundle;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{
           {"public.app-category.developer-tools", {}, "development"},
           {{}, {}, "other"},
           {"public.app-category.entertainment", {}, "other"},
           {"public.app-category.entertainment", "COM.ByteDance.Douyin.Desktop", "media"},
           {"public.app-category.video", {}, "creative"},
           {"public.app-category.graphics-design", {}, "creative"},
           {"public.app-category.music", {}, "media"},
           {"PUBLIC.APP-CATEGORY.PRODUCTIVITY", {}, "documents"},
           {"public.app-category.business", {}, "documents"},
           {"public.app-category.web-browser", {}, "browser"},
           {"public.app-category.spreadsheets", {}, "documents"},
       }) {
    EXPECT_EQ(DiscoveryRules::categoryID(c.type, c.bundle), c.expected) << c.type.value_or("-");
  }
  EXPECT_EQ(DiscoveryRules::correctedCategoryID("other", "com.bytedance.douyin.desktop"), "media");
  EXPECT_EQ(DiscoveryRules::correctedCategoryID("documents", "com.example.app"), "documents");

  EXPECT_EQ(DiscoveryRules::slug("com.example.App"), "com-example-app");
  EXPECT_EQ(DiscoveryRules::slug("  \u00DCber Tool! "), "uber-tool");
  EXPECT_EQ(DiscoveryRules::slug("?!. -"), "");
  EXPECT_EQ(DiscoveryRules::slug("File\x1F" "Export  As"), "file-export-as");
  EXPECT_EQ(DiscoveryRules::normalizedComponent("  Export \t As\u2026 "), "export as\u2026");
}

TEST(AppActionScan, GenerationSupersedesOlderScans) {
  AppActionScanGenerationTracker tracker;
  EXPECT_EQ(tracker.begin(), 1);
  tracker.cancel();
  EXPECT_FALSE(tracker.accepts(1));
  EXPECT_EQ(tracker.begin(), 3);
  EXPECT_TRUE(tracker.accepts(3));
}

TEST(AppActionScan, BudgetClampsAndIsInclusive) {
  const AppActionScanBudget negative(-2, -5);
  EXPECT_EQ(negative, AppActionScanBudget(0, 0));
  EXPECT_TRUE(negative.permits(0, 0));
  EXPECT_FALSE(negative.permits(1, 0));
  EXPECT_EQ(AppActionScanBudget(std::nan(""), 3).totalTimeout, 0);

  const AppActionScanBudget budget(8.0, 4000);
  EXPECT_TRUE(budget.permits(4000, 8.0));
  EXPECT_FALSE(budget.permits(4001, 8.0));
  EXPECT_FALSE(budget.permits(1, 8.0001));
  EXPECT_FALSE(budget.permits(1, std::nan("")));
}

}  // namespace
}  // namespace corvane
