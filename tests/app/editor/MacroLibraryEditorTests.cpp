#include <gtest/gtest.h>

#include <filesystem>

#include "app/editor/MacroLibraryEditor.h"
#include "app/store/FileOperations.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

ActionSequenceSpec twoKeys(std::optional<std::string> name = std::nullopt) {
  return ActionSequenceSpec::make(std::move(name),
                                  {ActionSequenceStep::key(ShortcutSpec(0, ModifierSet{}, "A")),
                                   ActionSequenceStep::wait(0.25)},
                                  3, ActionSequenceExecutionMode::toggle);
}

const Uuid kWork = Uuid::fromCounter(900);
const Uuid kMacroA = Uuid::fromCounter(901);
const Uuid kMacroB = Uuid::fromCounter(902);
const Uuid kMacroC = Uuid::fromCounter(903);

struct LibraryFixture {
  titles_test::ResourceLocalization localization;
  ScopedUuidSource uuids{ScopedUuidSource::sequential(1)};
  MappingEditorModel model;
  int saves = 0;
  bool writes = true;
  std::vector<MacroLibraryGroup> savedGroups;
  std::vector<MacroLibraryItem> savedItems;
  int stopRecordings = 0;
  MacroLibraryEditor library;

  explicit LibraryFixture(bool radial = false)
      : model(inputs(radial), [](const MouseMapping&) { return EditResult::written(true); }),
        library(model,
                {MacroLibraryGroup::defaultGroup(), {kWork, "Work"}},
                {{kMacroA, "Alpha", twoKeys(), MacroLibraryGroup::defaultID()},
                 {kMacroB, "Beta", twoKeys(), kWork},
                 {kMacroC, "Gamma", twoKeys("stored name"), kWork}},
                [this](const std::vector<MacroLibraryGroup>& g, const std::vector<MacroLibraryItem>& i) {
                  ++saves;
                  savedGroups = g;
                  savedItems = i;
                  return writes;
                },
                {[this] { ++stopRecordings; }, {}}) {}

  static MappingEditorInputs inputs(bool radial) {
    MappingEditorInputs in;
    in.editsRadialSlot = radial;
    return in;
  }
  const MacroLibraryItem& item(const Uuid& id) {
    return *std::find_if(library.items().begin(), library.items().end(),
                         [&](const MacroLibraryItem& i) { return i.id == id; });
  }
};

// Every operation that finds nothing to do changes nothing and hands nothing back.
TEST(MacroLibraryEditor, RefusedOperationsSaveNothing) {
  LibraryFixture f;
  const auto groups = f.library.groups();
  const auto items = f.library.items();
  const Uuid missing = Uuid::fromCounter(77);
  const Uuid defaultID = MacroLibraryGroup::defaultID();
  f.library.renameGroup(defaultID, "Mine");
  f.library.renameGroup(missing, "Mine");
  f.library.renameGroup(kWork, "  \n ");
  f.library.duplicateGroup(defaultID);
  f.library.duplicateGroup(missing);
  f.library.deleteGroup(defaultID);
  f.library.deleteGroup(missing);
  f.library.renameItem(missing, "X");
  f.library.renameItem(kMacroA, " ");
  f.library.moveItem(kMacroB, kWork);     // already there
  f.library.moveItem(kMacroA, missing);   // no such group
  f.library.moveItem(missing, kWork);
  f.library.duplicateItem(missing);
  f.library.deleteItem(missing);
  f.library.addSequenceAsNewMacro("Named");  // the draft has no steps
  EXPECT_EQ(f.saves, 0);
  EXPECT_EQ(f.library.groups(), groups);
  EXPECT_EQ(f.library.items(), items);
}

TEST(MacroLibraryEditor, NewGroupsTakeTheFirstFreeNumberedName) {
  LibraryFixture f;
  f.library.createGroup();
  f.library.createGroup();
  f.library.createGroup();
  ASSERT_EQ(f.library.groups().size(), 5u);
  EXPECT_EQ(f.library.groups()[2].name, "New Group");
  EXPECT_EQ(f.library.groups()[3].name, "New Group 2");
  EXPECT_EQ(f.library.groups()[4].name, "New Group 3");
  // Only "New Group 2" left: the bare name is free again.
  f.library.deleteGroup(f.library.groups()[2].id);
  f.library.deleteGroup(f.library.groups()[3].id);
  f.library.createGroup();
  EXPECT_EQ(f.library.groups().back().name, "New Group");
  EXPECT_EQ(f.saves, 6);
  EXPECT_EQ(f.savedGroups, f.library.groups());
}

TEST(MacroLibraryEditor, GroupDuplicateAndDeleteKeepEveryMacro) {
  LibraryFixture f;
  f.library.duplicateGroup(kWork);
  EXPECT_EQ(f.saves, 1);
  ASSERT_EQ(f.library.groups().size(), 3u);
  const auto& copy = f.library.groups()[2];
  EXPECT_EQ(copy.name, "Work Copy");
  ASSERT_EQ(f.library.items().size(), 5u);
  EXPECT_EQ(f.library.items()[3].name, "Beta Copy");
  EXPECT_EQ(f.library.items()[4].name, "Gamma Copy");
  EXPECT_EQ(f.library.items()[4].sequence, twoKeys("stored name"));  // the name inside is kept
  EXPECT_EQ(f.library.items()[4].groupID, copy.id);

  f.library.deleteGroup(kWork);
  EXPECT_EQ(f.saves, 2);
  ASSERT_EQ(f.library.items().size(), 5u);
  EXPECT_EQ(f.item(kMacroB).groupID, MacroLibraryGroup::defaultID());
  EXPECT_EQ(f.item(kMacroC).groupID, MacroLibraryGroup::defaultID());
  EXPECT_EQ(f.library.items()[1].id, kMacroB);  // stored order kept
}

TEST(MacroLibraryEditor, LoadingAMacroFillsTheDraftAndSavesNothing) {
  LibraryFixture f;
  f.library.beginNaming(false);
  f.library.selectItem(f.item(kMacroB));
  EXPECT_EQ(f.saves, 0);
  EXPECT_EQ(f.stopRecordings, 1);
  EXPECT_FALSE(f.library.isEditingName());  // naming ends without a commit
  EXPECT_EQ(sequence_step_list::draftActions(f.model.draft().sequenceSteps), twoKeys().steps);
  // The loaded steps enter the draft with identities of their own, so the list shows every row.
  const auto rows = f.model.sequenceDisplaySteps();
  ASSERT_EQ(rows.size(), ActionSequenceDisplayPlanner::displayActions(twoKeys().steps).size());
  for (const auto& row : rows) {
    EXPECT_EQ(row.id, f.model.draft().sequenceSteps[row.action.sourceStepRange.lowerBound].id);
  }
  EXPECT_NE(f.model.draft().sequenceSteps[0].id, f.model.draft().sequenceSteps[1].id);
  EXPECT_EQ(f.model.draft().sequenceRepeatCount, 3);
  EXPECT_EQ(f.model.draft().sequenceExecutionMode, ActionSequenceExecutionMode::toggle);
  EXPECT_EQ(f.library.selectedMacroDisplayTitle(), "Beta");
  EXPECT_EQ(f.library.saveTitleKey(), "macro.saved");
  EXPECT_FALSE(f.library.canSave());

  // A stored sequence that carries its own name counts as modified at once; writing it back
  // stores it without the name.
  f.library.selectItem(f.item(kMacroC));
  EXPECT_EQ(f.library.selectedMacroDisplayTitle(), "Gamma \u00B7 Modified");
  EXPECT_EQ(f.library.saveTitleKey(), "macro.update");
  f.library.saveSequence();
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.item(kMacroC).sequence.name, std::nullopt);
  EXPECT_EQ(f.item(kMacroC).name, "Gamma");
  EXPECT_EQ(f.library.saveTitleKey(), "macro.saved");

  f.library.detachFromLibrary();  // restoring the defaults
  EXPECT_EQ(f.library.saveTitleKey(), "macro.saveToLibrary");
  f.library.selectItem(f.item(kMacroC));
  f.library.startNewMacro();
  EXPECT_EQ(f.saves, 1);
  EXPECT_TRUE(f.model.draft().sequenceSteps.empty());
  EXPECT_EQ(f.library.selectedMacroTitle(), "Unnamed Macro");
  EXPECT_EQ(f.library.saveTitleKey(), "macro.saveToLibrary");
}

TEST(MacroLibraryEditor, EditsRenamesAndDeletesOfTheLoadedMacro) {
  LibraryFixture f;
  f.library.selectItem(f.item(kMacroA));
  f.model.edit([](MappingEditorDraft& d) { d.sequenceSteps.clear(); });
  EXPECT_EQ(f.library.saveTitleKey(), "macro.update");
  f.library.saveSequence();  // empty: refused with a message, nothing changes
  EXPECT_EQ(f.model.errorText(), std::optional<std::string>("sequence.emptyRecording"));
  EXPECT_EQ(f.saves, 0);
  EXPECT_EQ(f.item(kMacroA).sequence, twoKeys());

  f.library.renameItem(kMacroA, "  Renamed ");
  EXPECT_EQ(f.item(kMacroA).name, "Renamed");
  EXPECT_EQ(f.model.draft().sequenceMacroName, std::optional<std::string>("Renamed"));

  f.library.duplicateItem(kMacroA);
  f.library.duplicateItem(kMacroA);
  EXPECT_EQ(f.library.items()[3].name, "Renamed Copy");
  EXPECT_EQ(f.library.items()[4].name, "Renamed Copy");
  EXPECT_EQ(f.library.selectedID(), std::optional<Uuid>(kMacroA));

  f.model.edit([](MappingEditorDraft& d) { d.sequenceSteps = sequence_step_list::draftSteps(twoKeys().steps); });
  f.library.deleteItem(kMacroA);
  EXPECT_EQ(f.saves, 4);
  EXPECT_EQ(f.library.selectedID(), std::nullopt);
  EXPECT_EQ(f.model.draft().sequenceMacroName, std::optional<std::string>("Renamed"));
  EXPECT_EQ(f.library.saveTitleKey(), "macro.saveToLibrary");
  // Saving again adds the draft as a new macro of the default group, under its kept name.
  f.library.saveSequence();
  EXPECT_EQ(f.saves, 5);
  EXPECT_EQ(f.library.items().back().name, "Renamed");
  EXPECT_EQ(f.library.items().back().groupID, MacroLibraryGroup::defaultID());
  EXPECT_NE(f.library.items().back().id, kMacroA);
  EXPECT_EQ(f.library.selectedID(), std::optional<Uuid>(f.library.items().back().id));
}

TEST(MacroLibraryEditor, MovingAMacroKeepsItsPlace) {
  LibraryFixture f;
  f.library.moveItem(kMacroA, kWork);
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.library.items()[0].id, kMacroA);
  EXPECT_EQ(f.library.items()[0].groupID, kWork);
}

// A failed write is said: the button never reads "saved" for a macro that did not reach the
// file, and pressing it writes again.
TEST(MacroLibraryEditor, AFailedSaveIsShownAndCanBeRetried) {
  LibraryFixture f;
  f.model.edit([](MappingEditorDraft& d) { d.sequenceSteps = sequence_step_list::draftSteps(twoKeys().steps); });
  f.writes = false;
  f.library.beginNaming(true);
  f.library.setNameEditingDraft("Deploy");
  f.library.commitNaming();
  EXPECT_EQ(f.saves, 1);
  EXPECT_TRUE(f.library.lastSaveFailed());
  EXPECT_EQ(f.model.errorText(), std::optional<std::string>("macro.saveFailed"));
  EXPECT_NE(f.library.saveTitleKey(), "macro.saved");
  EXPECT_TRUE(f.library.canSave());

  f.writes = true;
  f.library.saveSequence();
  EXPECT_EQ(f.saves, 2);
  EXPECT_FALSE(f.library.lastSaveFailed());
  EXPECT_EQ(f.library.saveTitleKey(), "macro.saved");
  EXPECT_EQ(f.savedItems.back().name, "Deploy");
}

TEST(MacroLibraryEditor, NamingTheDraft) {
  struct Case {
    const char* name;
    bool radial;
    bool loaded;
    bool savesNewMacro;
    std::string typed;
    std::optional<std::string> draftName;  // expected afterwards
    int saves;
    size_t items;
  };
  const Case cases[] = {
      {"blank name on a new draft leaves it unnamed", false, false, false, "   ", std::nullopt, 0, 3},
      {"trimmed name names the draft only", false, false, false, "  Build ", "Build", 0, 3},
      {"after the save button it also adds the macro", false, false, true, "Build", "Build", 1, 4},
      {"radial slot editor only names the draft", true, false, true, "Build", "Build", 0, 3},
      {"loaded macro is renamed at once", false, true, false, "Renamed", "Renamed", 1, 3},
      {"blank name keeps the loaded macro", false, true, false, " ", "Alpha", 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryFixture f(c.radial);
    if (c.loaded) f.library.selectItem(f.item(kMacroA));
    f.model.edit([](MappingEditorDraft& d) { d.sequenceSteps = sequence_step_list::draftSteps(twoKeys().steps); });
    f.library.beginNaming(c.savesNewMacro);
    EXPECT_EQ(f.library.nameEditingDraft(), c.loaded ? "Alpha" : "");
    f.library.setNameEditingDraft(c.typed);
    f.library.commitNaming();
    f.library.commitNaming();  // a second end of editing reports nothing more
    EXPECT_FALSE(f.library.isEditingName());
    EXPECT_FALSE(f.library.savesNewMacroAfterNaming());
    EXPECT_EQ(f.model.draft().sequenceMacroName, c.draftName);
    EXPECT_EQ(f.saves, c.saves);
    EXPECT_EQ(f.library.items().size(), c.items);
  }
}

TEST(MacroLibraryEditor, SavingAnUnnamedDraftAsksForANameAndEscapeLeavesNoTrace) {
  LibraryFixture f;
  f.model.edit([](MappingEditorDraft& d) {
    d.sequenceSteps = sequence_step_list::draftSteps(twoKeys().steps);
    d.sequenceMacroName = "   ";
  });
  f.library.saveSequence();
  EXPECT_TRUE(f.library.isEditingName());
  EXPECT_TRUE(f.library.savesNewMacroAfterNaming());
  f.library.cancelNaming();
  EXPECT_FALSE(f.library.isEditingName());
  EXPECT_EQ(f.saves, 0);
  EXPECT_EQ(f.model.draft().sequenceMacroName, std::optional<std::string>("   "));

  // A named draft is added without asking.
  f.model.edit([](MappingEditorDraft& d) { d.sequenceMacroName = " Ship "; });
  f.library.saveSequence();
  EXPECT_FALSE(f.library.isEditingName());
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.library.items().back().name, "Ship");
  EXPECT_EQ(f.library.items().back().sequence.name, std::nullopt);
  EXPECT_EQ(f.library.saveTitleKey(), "macro.saved");
}

}  // namespace
}  // namespace corvane::editor

namespace corvane::editor {
namespace {

// The page's closure writes the file and says when it could not.
TEST(MacroLibraryEditor, TheStoreSaverWritesTheLibraryAndReportsAFailedWrite) {
  titles_test::ResourceLocalization localization;
  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  bool failWrites = false;
  ConfigStore::FileHooks hooks;
  hooks.writeAtomically = [&](const std::filesystem::path& path, std::string_view bytes) {
    if (failWrites) throw FileError("No space left");
    store_files::writeFileAtomically(path, bytes);
  };
  ConfigStore store(host, folder.path() / "config.v1.json", ConfigStore::minimalConfiguration(), hooks);
  auto save = MacroLibraryEditor::storeSaver(store);
  const MacroLibraryItem item{kMacroA, "Alpha", twoKeys(), MacroLibraryGroup::defaultID()};
  EXPECT_TRUE(save({MacroLibraryGroup::defaultGroup()}, {item}));
  EXPECT_EQ(store.configuration().macroLibrary, std::vector<MacroLibraryItem>{item});
  failWrites = true;
  EXPECT_FALSE(save({MacroLibraryGroup::defaultGroup()}, {}));
  EXPECT_EQ(store.configuration().macroLibrary, std::vector<MacroLibraryItem>{item});
}

}  // namespace
}  // namespace corvane::editor

namespace corvane::editor {
namespace {

// The radial-slot editor's compact menu: new macro first, then the macros in stored order
// whatever their group; an item loads its macro exactly as the popover does.
TEST(MacroLibraryEditor, TheCompactMenuListsMacrosWithoutGroups) {
  LibraryFixture f(true);
  const auto items = f.library.compactMenuItems();
  const std::vector<MacroLibraryMenuItem> expected{
      {"New Macro", std::nullopt}, {"Alpha", kMacroA}, {"Beta", kMacroB}, {"Gamma", kMacroC}};
  EXPECT_EQ(items, expected);

  f.library.chooseCompactMenuItem(items[2]);
  EXPECT_EQ(f.library.selectedID(), kMacroB);
  EXPECT_EQ(sequence_step_list::draftActions(f.model.draft().sequenceSteps), twoKeys().steps);
  EXPECT_EQ(f.stopRecordings, 1);
  EXPECT_EQ(f.saves, 0);

  f.library.chooseCompactMenuItem(items[0]);
  EXPECT_EQ(f.library.selectedID(), std::nullopt);
  EXPECT_TRUE(f.model.draft().sequenceSteps.empty());

  // A macro deleted since the menu was built loads nothing.
  f.library.deleteItem(kMacroC);
  f.library.chooseCompactMenuItem(items[3]);
  EXPECT_EQ(f.library.selectedID(), std::nullopt);
  EXPECT_TRUE(f.model.draft().sequenceSteps.empty());
}

}  // namespace
}  // namespace corvane::editor
