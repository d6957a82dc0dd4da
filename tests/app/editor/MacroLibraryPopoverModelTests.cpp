#include <gtest/gtest.h>

#include "app/editor/MacroLibraryPopoverModel.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

using Kind = MacroLibraryNode::Kind;

const Uuid kPopWork = Uuid::fromCounter(800);
const Uuid kPopHome = Uuid::fromCounter(801);
const Uuid kPopDeploy = Uuid::fromCounter(810);
const Uuid kPopBuild = Uuid::fromCounter(811);
const Uuid kPopCafe = Uuid::fromCounter(812);
const Uuid kPopMine = Uuid::fromCounter(813);

MacroLibraryNode groupNode(const Uuid& id) { return {Kind::group, id}; }
MacroLibraryNode macroNode(const Uuid& id) { return {Kind::macro, id}; }

struct PopoverFixture {
  titles_test::ResourceLocalization localization;
  MacroLibraryPopoverModel popover;
  std::vector<std::string> calls;

  PopoverFixture() {
    const ActionSequenceSpec seq = ActionSequenceSpec::make(std::nullopt, {ActionSequenceStep::wait(1)});
    popover.configure({MacroLibraryGroup::defaultGroup(), {kPopWork, "Work"}, {kPopHome, "Home"}},
                      {{kPopDeploy, "Deploy", seq, kPopWork},
                       {kPopMine, "Scratch", seq, MacroLibraryGroup::defaultID()},
                       {kPopBuild, "Build all", seq, kPopWork},
                       {kPopCafe, "Caf\u00E9 order", seq, kPopHome}},
                      kPopBuild);
    auto& c = popover.callbacks;
    c.onDismiss = [this] { calls.push_back("dismiss"); };
    c.onNewMacro = [this] { calls.push_back("new"); };
    c.onSelectMacro = [this](const MacroLibraryItem& i) { calls.push_back("select " + i.name); };
    c.onCreateGroup = [this] { calls.push_back("createGroup"); };
    c.onRenameGroup = [this](const Uuid&, const std::string& n) { calls.push_back("renameGroup " + n); };
    c.onRenameMacro = [this](const Uuid&, const std::string& n) { calls.push_back("renameMacro " + n); };
    c.onDeleteGroup = [this](const Uuid&) { calls.push_back("deleteGroup"); };
    c.onDeleteMacro = [this](const Uuid&) { calls.push_back("deleteMacro"); };
    c.onMoveMacro = [this](const Uuid&, const Uuid& g) { calls.push_back(g == kPopHome ? "move home" : "move"); };
  }

  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& r : popover.rows()) out.push_back(r.state.title);
    return out;
  }
};

TEST(MacroLibraryPopoverModel, SearchNarrowsTheOutline) {
  struct Case {
    std::string query;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"", {"My Macros (1)", "Scratch", "Work (2)", "Deploy", "Build all", "Home (1)", "Caf\u00E9 order"}},
      {"  work ", {"Work (2)", "Deploy", "Build all"}},           // a group's name shows all its macros
      {"BUILD", {"Work (2)", "Build all"}},                       // counts ignore the search
      {"my mac", {"My Macros (1)", "Scratch"}},                   // the default group by its shown name
      {"cafe", {}},                                               // diacritics count
      {"caf\u00C9", {"Home (1)", "Caf\u00E9 order"}},
      {"   ", {"My Macros (1)", "Scratch", "Work (2)", "Deploy", "Build all", "Home (1)", "Caf\u00E9 order"}},
      {"zzz", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    PopoverFixture f;
    f.popover.setSearchText(c.query);
    EXPECT_EQ(f.titles(), c.rows);
  }
}

TEST(MacroLibraryPopoverModel, ExpansionIsRememberedAndSearchOpensEveryGroup) {
  PopoverFixture f;
  f.popover.setExpanded(kPopWork, false);
  const auto items = f.popover.items();
  f.popover.configure(f.popover.groups(), {}, std::nullopt);  // reloads without a search
  f.popover.configure(f.popover.groups(), items, kPopBuild);
  EXPECT_EQ(f.titles(),
            (std::vector<std::string>{"My Macros (1)", "Scratch", "Work (2)", "Home (1)", "Caf\u00E9 order"}));
  // A search opens it; collapsing during the search lasts until the next edit.
  f.popover.setSearchText("d");
  EXPECT_TRUE(f.popover.isExpanded(kPopWork));
  f.popover.setExpanded(kPopWork, false);
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"Work (2)", "Home (1)", "Caf\u00E9 order"}));
  f.popover.setSearchText("de");
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"Work (2)", "Deploy", "Home (1)", "Caf\u00E9 order"}));
}

TEST(MacroLibraryPopoverModel, RowsAndTheirActions) {
  PopoverFixture f;
  const auto defaultRow = f.popover.row(groupNode(MacroLibraryGroup::defaultID()))->state;
  EXPECT_FALSE(defaultRow.supportsActions);
  EXPECT_FALSE(defaultRow.canRename);
  EXPECT_TRUE(f.popover.contextMenu(groupNode(MacroLibraryGroup::defaultID())).empty());
  EXPECT_TRUE(f.popover.contextMenu(std::nullopt).empty());
  EXPECT_EQ(f.popover.contextMenu(macroNode(kPopDeploy)).size(), 4u);
  EXPECT_EQ(f.popover.contextMenu(groupNode(kPopWork)), f.popover.contextMenu(macroNode(kPopDeploy)));

  const auto work = f.popover.row(groupNode(kPopWork))->state;
  EXPECT_EQ(work.editableTitle, "Work");
  EXPECT_TRUE(work.supportsActions);
  EXPECT_TRUE(f.popover.row(macroNode(kPopBuild))->state.isSelected);
  EXPECT_FALSE(f.popover.row(macroNode(kPopDeploy))->state.isSelected);
  EXPECT_FALSE(f.popover.row(macroNode(Uuid::fromCounter(1))).has_value());

  f.popover.remove(groupNode(MacroLibraryGroup::defaultID()));
  f.popover.rename(groupNode(MacroLibraryGroup::defaultID()), "Mine");
  f.popover.choose(groupNode(kPopWork));  // a group row picks nothing
  f.popover.choose(macroNode(Uuid::fromCounter(1)));
  EXPECT_TRUE(f.calls.empty());
  EXPECT_EQ(f.popover.selectedItemID(), std::optional<Uuid>(kPopBuild));

  f.popover.choose(macroNode(kPopDeploy));
  f.popover.createGroup();
  f.popover.createMacro();
  f.popover.rename(groupNode(kPopWork), "Office");
  EXPECT_EQ(f.calls, (std::vector<std::string>{"select Deploy", "createGroup", "new", "dismiss", "renameGroup Office"}));
  EXPECT_TRUE(f.popover.row(macroNode(kPopDeploy))->state.isSelected);

  EXPECT_FALSE(MacroLibraryPopoverModel::doubleClickStartsRename(12, 0, 200));
  EXPECT_TRUE(MacroLibraryPopoverModel::doubleClickStartsRename(13, 0, 200));
  EXPECT_FALSE(MacroLibraryPopoverModel::doubleClickStartsRename(159, 0, 200));
  EXPECT_TRUE(MacroLibraryPopoverModel::doubleClickStartsRename(158, 0, 200));
}

TEST(MacroLibraryPopoverModel, DropsMoveMacrosBetweenGroupsOnly) {
  struct Case {
    const char* name;
    bool fromThisList;
    std::optional<std::string> payload;
    std::optional<MacroLibraryNode> proposed;
    std::optional<MacroLibraryNode> shownOn;
  };
  const std::string deploy = kPopDeploy.uuidString();
  const Case cases[] = {
      {"onto another group", true, deploy, groupNode(kPopHome), groupNode(kPopHome)},
      {"onto a macro of another group shows on that group", true, deploy, macroNode(kPopCafe), groupNode(kPopHome)},
      {"into the default group", true, deploy, groupNode(MacroLibraryGroup::defaultID()),
       groupNode(MacroLibraryGroup::defaultID())},
      {"onto its own group", true, deploy, groupNode(kPopWork), std::nullopt},
      {"onto a macro of its own group", true, deploy, macroNode(kPopBuild), std::nullopt},
      {"at the root", true, deploy, std::nullopt, std::nullopt},
      {"text dragged in from elsewhere", false, deploy, groupNode(kPopHome), std::nullopt},
      {"no identifier", true, "not a uuid", groupNode(kPopHome), std::nullopt},
      {"nothing under the type", true, std::nullopt, groupNode(kPopHome), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PopoverFixture f;
    EXPECT_EQ(f.popover.validateDrop(c.fromThisList, c.payload, c.proposed), c.shownOn);
    EXPECT_EQ(f.popover.acceptDrop(c.fromThisList, c.payload, c.proposed), c.shownOn.has_value());
    EXPECT_EQ(f.calls.size(), c.shownOn ? 1u : 0u);
  }
}

// A dragged macro travels under the application identifier's reverse-DNS prefix, as the queue
// labels begin, with the library's own suffix.
TEST(MacroLibraryPopoverModel, TheDragTypeBeginsWithTheReverseDNSPrefix) {
  EXPECT_EQ(MacroLibraryPopoverModel::dragType(), "app.corvane.macro-library-item-id");
}

// A drop nobody handles is answered no, and the target group still opens for the next reload.
TEST(MacroLibraryPopoverModel, ADropWithoutAHandlerIsRefused) {
  PopoverFixture f;
  f.popover.callbacks.onMoveMacro = nullptr;
  f.popover.setExpanded(kPopHome, false);
  EXPECT_FALSE(f.popover.acceptDrop(true, kPopDeploy.uuidString(), groupNode(kPopHome)));
  EXPECT_TRUE(f.popover.isExpanded(kPopHome));
}

TEST(MacroLibraryRowState, RenamingInPlace) {
  MacroLibraryRowState row;
  row.title = row.editableTitle = "Deploy";
  EXPECT_FALSE(row.beginRename());  // no rename callback: the default group
  EXPECT_EQ(row.moreMenu(), std::vector<MacroLibraryRowState::MoreItem>{MacroLibraryRowState::MoreItem::remove});
  row.canRename = true;
  row.supportsActions = true;
  row.isHovered = true;
  EXPECT_TRUE(row.actionsVisible());
  EXPECT_TRUE(row.dragHandleVisible());
  ASSERT_TRUE(row.beginRename());
  EXPECT_FALSE(row.beginRename());
  EXPECT_FALSE(row.actionsVisible());
  EXPECT_FALSE(row.dragHandleVisible());
  EXPECT_EQ(row.titleHeight(), 22);
  EXPECT_EQ(row.endRename(true, "  Ship it \n"), std::optional<std::string>("Ship it"));
  EXPECT_EQ(row.endRename(true, "again"), std::nullopt);  // the end-of-editing notice after Return
  EXPECT_EQ(row.titleHeight(), 16);

  struct Case {
    bool commit;
    std::string typed;
  };
  for (const Case& c : {Case{true, " Deploy "}, Case{true, "  "}, Case{false, "Other"}}) {
    ASSERT_TRUE(row.beginRename());
    EXPECT_EQ(row.endRename(c.commit, c.typed), std::nullopt) << c.typed;
  }

  row.isGroup = true;
  EXPECT_EQ(row.titleAfterRename("New"), "Deploy");
  EXPECT_EQ(row.hitZone(12, true, false), MacroLibraryRowState::HitZone::disclosure);
  EXPECT_EQ(row.hitZone(13, true, false), MacroLibraryRowState::HitZone::title);
  EXPECT_FALSE(row.dragHandleVisible());
}

TEST(MacroLibraryRowState, Tints) {
  MacroLibraryRowState row;
  const double expected[2][2] = {{0, 0.11}, {0.08, 0.16}};  // [hovered][selected]
  for (bool hovered : {false, true}) {
    for (bool selected : {false, true}) {
      row.isHovered = hovered;
      row.isSelected = selected;
      EXPECT_DOUBLE_EQ(row.tintAlpha(), expected[hovered][selected]);
    }
  }
}

}  // namespace
}  // namespace corvane::editor
