#include <gtest/gtest.h>

#include "core/appactions/AppActionCurationRules.h"

namespace corvane {
namespace {

using Rules = AppActionCurationRules;
const ModifierSet kCmd = ModifierSet::command;
const ModifierSet kShift = ModifierSet::shift;
const ModifierSet kOpt = ModifierSet::option;
const ModifierSet kCtrl = ModifierSet::control;

ShortcutSpec key(uint16_t code, ModifierSet modifiers) { return ShortcutSpec(code, modifiers, "x"); }

TEST(AppActionCurationRules, SearchForm) {
  EXPECT_EQ(Rules::searchForm("  Save  As\u2026 "), "save as");
  EXPECT_EQ(Rules::searchForm("Verrouiller l\u2019\u00E9cran"), "verrouiller l ecran");
  EXPECT_EQ(Rules::searchForm("\uFF2E\uFF45\uFF57 Tab!"), "new tab");
  EXPECT_EQ(Rules::searchForm("\u2026 -- !"), "");
}

TEST(AppActionCurationRules, StableTitleForUndoAndRedo) {
  struct Case {
    std::string title;
    ShortcutSpec shortcut;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{
           {"Undo Typing", key(6, kCmd), "Undo"},
           {"Undo Move", key(6, kCmd), "Undo"},
           {"Redo Paste", key(6, kCmd | kShift), "Redo"},
           {"R\u00E9tablir la saisie", key(6, kCmd | kShift), "R\u00E9tablir"},
           {"R\u00E9tablir la saisie", key(6, kCmd), "R\u00E9tablir la saisie"},
           {"Undo Typing", key(6, kCmd | kOpt), "Undo Typing"},
           {"Undo Typing", key(7, kCmd), "Undo Typing"},
           {"\u64A4\u9500\u952E\u5165", key(6, kCmd), "\u64A4\u9500"},
           {"Widerrufen: Eingabe", key(6, kCmd), "Widerrufen"},
           {"Something else", key(6, kCmd), "Something else"},
       }) {
    EXPECT_EQ(Rules::stableTitle(c.title, c.shortcut), c.expected) << c.title;
  }
}

TEST(AppActionCurationRules, Searchable) {
  struct Case {
    std::string title;
    std::vector<std::string> path;
    ShortcutSpec shortcut;
    bool searchable;
  };
  for (const auto& c : std::vector<Case>{
           {"Quit Safari", {"Safari"}, key(12, kCmd), false},
           {"Hide Others", {"Safari"}, key(4, kCmd | kOpt), false},
           {"Settings\u2026", {"Safari"}, key(43, kCmd), false},
           {"Shorten", {"Edit"}, key(43, kCmd | kShift), true},
           {"Do Something", {"Safari", "Services"}, key(3, kCmd | kShift), false},
           {"Document.txt", {"File", "Open Recent"}, key(18, kCmd), false},
           {"Left", {"Window", "Move & Resize"}, key(123, kCtrl), false},
           {"Left", {"Window", "Move and Resize Windows"}, key(123, kCtrl), false},
           {"Minimize", {"Window"}, key(46, kCtrl), false},
           {"Merge", {"Edit"}, key(46, kCmd), false},
           {"Merge", {"Edit"}, key(46, kCtrl), true},
           {"Stop", {"View"}, key(53, kOpt), true},
           {"Stop", {"View"}, key(53, kCmd | kOpt), false},
           {"Cycle", {"Window"}, key(50, kCmd), false},
           {"Cycle", {"Window"}, key(50, kCmd | kShift), true},
           {"\u2026!", {"Edit"}, key(3, kCmd), false},
           {"\u00DCber", {"App"}, key(3, kCmd | kCtrl), false},
           {"\u00DCber Safari", {"App"}, key(3, kCmd | kCtrl), true},
           {"\u00C0 propos de l\u2019app", {"App"}, key(3, kCmd | kCtrl), true},
           {"\u00C0 propos", {"App"}, key(3, kCmd | kCtrl), false},
           {"Masquer Safari", {"Safari"}, key(3, kCmd | kCtrl), false},
           {"\u30A2\u30D7\u30EA\u3092\u96A0\u3059", {"App"}, key(3, kCmd | kCtrl), true},  // "を隠す" is a prefix rule
           {"Open", {"File"}, key(31, kCmd), true},
       }) {
    EXPECT_EQ(Rules::isSearchable(c.title, c.path, c.shortcut), c.searchable) << c.title;
  }
}

DiscoveredAppAction scanned(std::string id, std::string name, ShortcutSpec shortcut) {
  return DiscoveredAppAction{std::move(id), std::move(name), {"Edit"}, std::move(shortcut),
                             DiscoveredAppActionSource::scanned};
}

TEST(AppActionCurationRules, MediaApplicationsDropStandardEditingCommands) {
  const std::vector<DiscoveredAppAction> actions = {
      scanned("copy", "Copy", key(8, kCmd)),
      scanned("copy-link", "Copy Link", key(8, kCmd)),
      scanned("copy-alt", "Copy", key(8, kCmd | kOpt)),
      scanned("undo", "Undo", key(6, kCmd)),
      scanned("undo-like", "Undo Like", key(6, kCmd)),  // judged by its own title, then made stable
      scanned("quit", "Quit Player", key(12, kCmd)),
      DiscoveredAppAction{"manual-1", "Quit Player", {}, key(12, kCmd), DiscoveredAppActionSource::manual},
  };
  auto ids = [](const std::vector<DiscoveredAppAction>& list) {
    std::vector<std::string> out;
    for (const auto& a : list) out.push_back(a.id + ":" + a.name);
    return out;
  };
  EXPECT_EQ(ids(Rules::searchableActions(actions, std::string("media"))),
            (std::vector<std::string>{"copy-link:Copy Link", "copy-alt:Copy", "undo-like:Undo", "manual-1:Quit Player"}));
  EXPECT_EQ(ids(Rules::searchableActions(actions, std::string("documents"))),
            (std::vector<std::string>{"copy:Copy", "copy-link:Copy Link", "copy-alt:Copy", "undo:Undo",
                                      "undo-like:Undo", "manual-1:Quit Player"}));
  EXPECT_EQ(ids(Rules::searchableActions(actions, std::nullopt)), ids(Rules::searchableActions(actions, "other")));
  EXPECT_FALSE(Rules::isRelevantToCategory("Kopieren", key(8, kCmd), std::string("media")));
  EXPECT_TRUE(Rules::isRelevantToCategory("Kopieren", key(8, kCmd), std::nullopt));
}

AppActionDefinition definition(std::string id, std::string name, ShortcutSpec shortcut,
                               std::optional<DiscoveredAppActionSource> source) {
  AppActionDefinition d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.shortcut = std::move(shortcut);
  d.source = source;
  return d;
}

std::vector<std::string> idsOf(const std::vector<AppActionDefinition>& list) {
  std::vector<std::string> out;
  for (const auto& a : list) out.push_back(a.id);
  return out;
}

TEST(AppActionCurationRules, FeaturedActionsOrderManualOfficialThenRanked) {
  constexpr auto scan = DiscoveredAppActionSource::scanned;
  const std::vector<AppActionDefinition> actions = {
      definition("unranked", "Frobnicate", key(3, kCmd | kCtrl), scan),
      definition("save", "Save", key(1, kCmd), scan),
      definition("copy-1", "Copy", key(8, kCmd), scan),
      definition("official", "Official", key(2, kCmd | kCtrl), std::nullopt),
      definition("new", "New Document", key(45, kCmd), scan),
      definition("manual", "Mine", key(2, kCmd), DiscoveredAppActionSource::manual),
      definition("copy-2", "Copy", key(8, kCmd), scan),
      definition("by-shortcut", "Open Something", key(31, kCmd), scan),
      definition("listed", "Listed Unranked", key(4, kCtrl), scan),
  };
  EXPECT_EQ(idsOf(Rules::featuredActions(actions, {"listed"}, std::nullopt, 24)),
            (std::vector<std::string>{"manual", "official", "listed", "new", "by-shortcut", "save", "copy-1", "copy-2"}));
  // Two official actions leave room for one automatic action.
  EXPECT_EQ(idsOf(Rules::featuredActions(actions, {"listed"}, std::nullopt, 3)),
            (std::vector<std::string>{"manual", "official", "listed", "new"}));
  EXPECT_EQ(idsOf(Rules::featuredActions(actions, {"listed"}, std::nullopt, 1)),
            (std::vector<std::string>{"manual", "official", "listed"}));
}

TEST(AppActionCurationRules, FeaturedActionsLimitsAndMediaRanks) {
  std::vector<AppActionDefinition> many;
  for (int i = 0; i < 30; ++i) many.push_back(definition("o" + std::to_string(i), "O", key(1, kCmd), std::nullopt));
  many.push_back(definition("save", "Save", key(1, kCmd), DiscoveredAppActionSource::scanned));
  EXPECT_EQ(Rules::featuredActions(many, {}, std::nullopt, Rules::automaticFeaturedLimit).size(), 30u);

  std::vector<AppActionDefinition> scannedOnly;
  for (int i = 0; i < 30; ++i) {
    scannedOnly.push_back(definition("c" + std::to_string(i), "Copy", key(8, kCmd), DiscoveredAppActionSource::scanned));
  }
  auto featured = Rules::featuredActions(scannedOnly, {}, std::nullopt, 24);
  ASSERT_EQ(featured.size(), 24u);
  EXPECT_EQ(featured.front().id, "c0");
  EXPECT_EQ(featured.back().id, "c23");

  const std::vector<AppActionDefinition> media = {
      definition("copy", "Copy", key(8, kCmd), DiscoveredAppActionSource::scanned),
      definition("next", "Next Track", key(124, kCmd), DiscoveredAppActionSource::scanned),
      definition("play", "Play", key(49, ModifierSet()), DiscoveredAppActionSource::scanned),
  };
  EXPECT_EQ(idsOf(Rules::featuredActions(media, {}, std::string("media"), 24)), (std::vector<std::string>{"play", "next"}));
  EXPECT_EQ(Rules::featuredRank(media[1], std::string("media")), 21);
  EXPECT_EQ(Rules::featuredRank(media[1], std::nullopt), std::nullopt);
  EXPECT_EQ(Rules::featuredRank(media[2], std::nullopt), 65);
}

}  // namespace
}  // namespace corvane
