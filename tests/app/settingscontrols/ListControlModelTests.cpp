// The list controls' models: the bulk menu of a mapping table, the hover hint of compact
// controls and the application controls beside a page's list.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/settingscontrols/HoverHint.h"
#include "app/settingscontrols/InlineApplicationManagement.h"
#include "app/settingscontrols/MappingBulkActions.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

// The bulk menu: restore only when given (with its divider), clear disabled at zero; the
// confirmation keeps the count of the moment it was chosen; cancel, withdrawal and a disabled
// menu never clear; a failed save raises the failure alert.
TEST(MappingBulkActions, EntriesConfirmationAndFailure) {
  using Kind = MappingBulkActions::EntryKind;
  MappingBulkActions menu(MappingBulkActions::Scope::chords);
  int clears = 0, restores = 0;
  bool saves = true;
  menu.clear = [&] {
    ++clears;
    return saves;
  };
  auto entries = menu.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].title, localizedString("chords.clearAll"));
  EXPECT_FALSE(entries[0].isEnabled);
  EXPECT_FALSE(entries[0].dividerAfter);
  menu.choose(Kind::clearAll);
  EXPECT_FALSE(menu.confirmsClear()) << "nothing to clear";

  menu.restore = [&] { ++restores; };
  entries = menu.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, Kind::restoreDefaults);
  EXPECT_EQ(entries[0].title, localizedString("trackpad.options.reset") + "\u2026");
  EXPECT_TRUE(entries[0].isEnabled);
  EXPECT_TRUE(entries[0].dividerAfter);
  EXPECT_TRUE(entries[1].isDestructive);
  menu.choose(Kind::restoreDefaults);
  EXPECT_EQ(restores, 1);
  EXPECT_FALSE(menu.confirmsClear());

  menu.count = 3;
  menu.choose(Kind::clearAll);
  ASSERT_TRUE(menu.confirmsClear());
  menu.count = 5;
  EXPECT_EQ(menu.confirmationMessage(), formatLocalized(localizedString("chords.clearAll.message"), {int64_t(3)}));
  menu.cancel();
  EXPECT_FALSE(menu.confirmsClear());
  menu.confirm(true);  // nothing pending any more
  EXPECT_EQ(clears, 0);

  menu.choose(Kind::clearAll);
  menu.withdraw();
  menu.choose(Kind::clearAll);
  menu.confirm(false);  // disabled meanwhile
  EXPECT_EQ(clears, 0);

  menu.choose(Kind::clearAll);
  menu.confirm(true);
  EXPECT_EQ(clears, 1);
  EXPECT_FALSE(menu.saveFailed());
  saves = false;
  menu.choose(Kind::clearAll);
  menu.confirm(true);
  EXPECT_EQ(clears, 2);
  EXPECT_TRUE(menu.saveFailed());
  EXPECT_EQ(menu.failureTitle(), localizedString("mapping.bulkClear.failed"));
  menu.dismissFailure();
  EXPECT_FALSE(menu.saveFailed());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The hint shows after the pointer rests 120 ms, hides at once on leaving, a leave while
// waiting cancels the show, and leaving the screen reports a hide even when nothing showed.
TEST(HoverHint, ShowsAfterTheRestAndHidesAtOnce) {
  sim::SimulatedHost host;
  HoverHintState hint(host.dispatch().mainQueue());
  std::vector<bool> told;
  hint.onVisibilityChange = [&](bool visible) { told.push_back(visible); };
  hint.setHovered(true);
  host.advance(0.119);
  EXPECT_FALSE(hint.isVisible());
  host.advance(0.002);
  EXPECT_TRUE(hint.isVisible());
  hint.setHovered(true);  // re-entering keeps it shown while the new show waits
  EXPECT_TRUE(hint.isVisible());
  hint.setHovered(false);
  EXPECT_FALSE(hint.isVisible());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));

  hint.setHovered(true);
  host.advance(0.06);
  hint.setHovered(false);
  host.advance(1);
  EXPECT_FALSE(hint.isVisible()) << "the leave cancelled the show";
  hint.setHovered(true);
  hint.hide();
  host.advance(1);
  EXPECT_FALSE(hint.isVisible());
  EXPECT_EQ(told, (std::vector<bool>{true, false, false}));
  {
    HoverHintState gone(host.dispatch().mainQueue());
    gone.setHovered(true);
  }
  host.advance(1);  // the show of a state that is gone does nothing
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The application controls: running applications add by their bundle, an empty list offers one
// disabled entry, Delete and Clear follow the page's flags, and only the confirmation clears.
TEST(InlineApplicationManagement, MenusAndTheClearConfirmation) {
  titles_test::ResourceLocalization localization;
  InlineApplicationManagement controls;
  std::vector<std::filesystem::path> added;
  int deletes = 0, clears = 0;
  controls.inputs.addRunningApplication = [&](const std::filesystem::path& bundle) { added.push_back(bundle); };
  controls.inputs.deleteCurrent = [&] { ++deletes; };
  controls.inputs.clearAll = [&] { ++clears; };
  controls.inputs.clearConfirmationTitleKey = "mapping.bulkClear.title";
  controls.inputs.clearConfirmationMessageKey = "mapping.bulkClear.failed";

  auto none = controls.runningApplicationItems({});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].title, localizedString("applicationControls.noRunningApplications"));
  EXPECT_FALSE(none[0].isEnabled);
  auto running = controls.runningApplicationItems({{"Atlas", "/Applications/Atlas.app"}, {"Writer", "/Applications/Writer.app"}});
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(running[1].title, "Writer");
  running[1].action();
  EXPECT_EQ(added, std::vector<std::filesystem::path>{"/Applications/Writer.app"});

  auto more = controls.moreItems();
  ASSERT_EQ(more.size(), 2u);
  EXPECT_FALSE(more[0].isEnabled);
  EXPECT_FALSE(more[1].isEnabled);
  EXPECT_TRUE(more[0].isDestructive && more[1].isDestructive);
  controls.inputs.canDeleteCurrent = controls.inputs.canClearAll = true;
  more = controls.moreItems();
  EXPECT_TRUE(more[0].isEnabled && more[1].isEnabled);
  more[0].action();
  EXPECT_EQ(deletes, 1);
  more[1].action();
  ASSERT_TRUE(controls.showingClearConfirmation());
  EXPECT_EQ(controls.confirmationTitle(), localizedString("mapping.bulkClear.title"));
  controls.cancelClear();
  EXPECT_FALSE(controls.showingClearConfirmation());
  EXPECT_EQ(clears, 0);
  more[1].action();
  controls.confirmClear();
  EXPECT_EQ(clears, 1);
  EXPECT_FALSE(controls.showingClearConfirmation());
}

}  // namespace
}  // namespace corvane
