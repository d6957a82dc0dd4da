#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/panels/RadialEditorCanvasModel.h"
#include "app/panels/RadialWheelEditorModel.h"
#include "core/foundation/Localization.h"
#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/vocabulary/WindowRadialGeometry.h"

namespace corvane {
namespace {

using Style = RadialWheelEditorModel::Style;

RadialWheelSlot::Action keyAction(uint16_t code) {
  MouseMapping m = RadialWheelEditorModel::newMapping();
  m.action = MappingAction::keyboardShortcut(ShortcutSpec(code, {}, "k"));
  return RadialWheelSlot::Action::mapping(m);
}

struct EditorHarness {
  std::vector<RadialWheelConfiguration> saved;
  std::vector<WindowGridConfiguration> savedGrids;
  bool saveAnswer = true;
  bool canSaveGrids = true;
  int dismissals = 0;
  std::vector<std::string> names;

  std::unique_ptr<RadialWheelEditorModel> make(Style style, std::optional<RadialWheelConfiguration> radial = {},
                                               std::optional<WindowGridConfiguration> grid = {}) {
    RadialWheelEditorModel::Callbacks callbacks;
    callbacks.save = [this](const RadialWheelConfiguration& c) {
      saved.push_back(c);
      return saveAnswer;
    };
    if (canSaveGrids) {
      callbacks.saveGrid = [this](const WindowGridConfiguration& c) {
        savedGrids.push_back(c);
        return saveAnswer;
      };
    }
    callbacks.displayNames = [this] { return names; };
    callbacks.dismiss = [this] { ++dismissals; };
    return std::make_unique<RadialWheelEditorModel>(radial, grid, style, true, callbacks);
  }
};

TEST(RadialWheelEditorTest, AnInvalidConfigurationOpensTheDefaultsWithNothingToDiscard) {
  EditorHarness h;
  RadialWheelConfiguration broken{defaultRadialWheelSlots(), RadialWheelConfiguration::defaultSecondarySlots()};
  broken.slots.pop_back();  // 17 primary slots
  auto editor = h.make(Style::radial, broken);
  EXPECT_EQ(editor->draft().slots, defaultRadialWheelSlots());
  EXPECT_TRUE(editor->isDoneEnabled());
  EXPECT_FALSE(editor->hasChanges());
  editor->cancel();
  EXPECT_EQ(h.dismissals, 1);
  EXPECT_FALSE(editor->confirmsDiscard());
  EXPECT_EQ(editor->editorIdentity(), "0-0-0");
}

TEST(RadialWheelEditorTest, PagesAcrossDisplays) {
  const Size grid = WindowManagementGeometry::size();
  struct Case {
    Style style;
    int page;
    int index;
    Size canvas;
    std::string title;
    bool fixed;
  };
  const std::vector<Case> cases{
      {Style::radial, 0, 5, {206, 206}, formatLocalized(localizedString("radial.innerSlot"), {int64_t{6}}), false},
      {Style::radial, 0, 6, {206, 206}, formatLocalized(localizedString("radial.outerSlot"), {int64_t{1}}), false},
      {Style::radial, 1, 5, {125, 125}, formatLocalized(localizedString("radial.innerSlot"), {int64_t{6}}), false},
      {Style::grid, 0, 8, {grid.width * 206 / grid.height, 206},
       formatLocalized(localizedString("grid.slot"), {int64_t{9}}), false},
      {Style::grid, 1, 8,
       {206, (3 * WindowManagementGeometry::rowHeights()[0] + 20.517647058823528 + 10.258823529411764) * 206 / grid.width},
       formatLocalized(localizedString("grid.slot"), {int64_t{9}}), false},
      {Style::grid, 0, 7, {}, "", true},
      {Style::grid, 1, 4, {}, "", true},
      {Style::grid, 1, 9, {}, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.style)) + "/" + std::to_string(c.page) + "/" +
                 std::to_string(c.index));
    EditorHarness h;
    auto editor = h.make(c.style);
    editor->requestSelection(c.index, c.page);
    EXPECT_EQ(editor->isFixedCell(c.page, c.index), c.fixed);
    if (c.fixed) {
      EXPECT_EQ(editor->page(), 0);
      EXPECT_EQ(editor->currentIndex(), 0);
      continue;
    }
    EXPECT_EQ(editor->page(), c.page);
    EXPECT_EQ(editor->pageIndex(c.page), c.index);
    EXPECT_EQ(editor->pageIndex(1 - c.page), 0);  // each page keeps its own selection
    EXPECT_DOUBLE_EQ(editor->canvasSize().width, c.canvas.width);
    EXPECT_DOUBLE_EQ(editor->canvasSize().height, c.canvas.height);
    EXPECT_EQ(editor->slotTitle(), c.title);
    EXPECT_EQ(editor->items().size(), editor->pageSlots(c.page).size());
  }

  // Page titles: the first two screens' names, else the fallbacks.
  EditorHarness h;
  auto editor = h.make(Style::radial);
  editor->refreshScreens();
  EXPECT_EQ(editor->pageTitle(0), localizedString("trackpad.layout.scope.current"));
  EXPECT_EQ(editor->pageTitle(1), localizedString("windowManagement.otherDisplay"));
  h.names = {"Built-in Display"};
  editor->refreshScreens();
  EXPECT_EQ(editor->pageTitle(0), "Built-in Display");
  EXPECT_EQ(editor->pageTitle(1), localizedString("windowManagement.otherDisplay"));
  h.names = {"A", "B", "C"};
  editor->refreshScreens();
  EXPECT_EQ(editor->screens(), (std::vector<std::string>{"A", "B"}));
}

TEST(RadialWheelEditorTest, AnIncompleteSlotHoldsTheSelectionUntilDiscarded) {
  EditorHarness h;
  auto editor = h.make(Style::radial);
  const auto before = editor->draft().slots[0];
  editor->draftChanged(std::nullopt, 0, 0, 0);
  EXPECT_TRUE(editor->incomplete());
  EXPECT_FALSE(editor->isDoneEnabled());
  EXPECT_TRUE(editor->hasChanges());

  editor->swapSlots(0, 3);  // ignored while incomplete
  EXPECT_EQ(editor->draft().slots[0], before);
  editor->requestSelection(4, 0);
  EXPECT_TRUE(editor->confirmsIncomplete());
  EXPECT_EQ(editor->currentIndex(), 0);
  editor->keepEditing();
  EXPECT_FALSE(editor->pendingSelection());
  EXPECT_TRUE(editor->incomplete());

  editor->requestSelection(2, 1);
  editor->discardIncomplete();
  EXPECT_FALSE(editor->incomplete());
  EXPECT_EQ(editor->page(), 1);
  EXPECT_EQ(editor->currentIndex(), 2);
  EXPECT_EQ(editor->draft().slots[0], before);  // the last complete action stays
  EXPECT_FALSE(editor->hasChanges());
}

TEST(RadialWheelEditorTest, EditorReportsSwapsAndRestores) {
  EditorHarness h;
  auto editor = h.make(Style::radial);
  editor->select(0, 4);
  // A report from a replaced editor is dropped; the current one is stored, keeping the name.
  editor->renameSlot("Mine", 0, 4);
  editor->draftChanged(keyAction(1), 0, 4, 1);
  const auto two = keyAction(2);
  editor->draftChanged(two, 0, 3, 0);
  EXPECT_EQ(editor->draft().slots[4].action, defaultRadialWheelSlots()[4].action);
  editor->draftChanged(two, 0, 4, 0);
  EXPECT_EQ(editor->draft().slots[4].action, two);
  EXPECT_EQ(editor->draft().slots[4].name, "Mine");
  EXPECT_EQ(editor->editorMapping(), *two.mouseMapping());
  EXPECT_FALSE(editor->editorRadialCommand());

  editor->swapSlots(4, 10);
  EXPECT_EQ(editor->currentIndex(), 10);
  EXPECT_EQ(editor->draft().slots[10].name, "Mine");
  EXPECT_EQ(editor->editorIdentity(), "0-10-1");

  editor->clearSlot();
  const MouseMapping* cleared = editor->draft().slots[10].action.mouseMapping();
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->action, MappingAction::noAction());
  EXPECT_EQ(cleared->trigger, MouseTrigger(2, ModifierSet{}));
  EXPECT_EQ(editor->draft().slots[10].name, "");
  editor->restoreSlot();
  EXPECT_EQ(editor->draft().slots[10], defaultRadialWheelSlots()[10]);
  EXPECT_TRUE(editor->editorRadialCommand());

  // Restore All on the second page keeps the page and its index.
  editor->select(1, 3);
  editor->restoreAll();
  EXPECT_EQ(editor->page(), 1);
  EXPECT_EQ(editor->currentIndex(), 3);
  EXPECT_EQ(editor->draft(), editor->original());
  EXPECT_EQ(editor->revision(), 4);
}

TEST(RadialWheelEditorTest, GridFixedCellsNeverMove) {
  EditorHarness h;
  auto editor = h.make(Style::grid);
  const auto grid = editor->gridDraft();
  editor->swapSlots(6, 7);
  editor->swapSlots(7, 8);
  EXPECT_EQ(editor->gridDraft(), grid);
  editor->swapSlots(6, 8);
  EXPECT_EQ(editor->gridDraft().slots[8], grid.slots[6]);
  EXPECT_EQ(editor->currentIndex(), 8);
}

TEST(RadialWheelEditorTest, DoneSavesOrKeepsTheSheetOpen) {
  {
    EditorHarness h;
    h.saveAnswer = false;
    auto editor = h.make(Style::radial);
    editor->draftChanged(keyAction(3), 0, 0, 0);
    const auto draft = editor->draft();
    editor->done();
    EXPECT_TRUE(editor->saveFailed());
    EXPECT_EQ(h.dismissals, 0);
    editor->acknowledgeSaveFailure();
    EXPECT_EQ(editor->draft(), draft);
    h.saveAnswer = true;
    editor->done();
    EXPECT_EQ(h.dismissals, 1);
    ASSERT_EQ(h.saved.size(), 2u);
    EXPECT_EQ(h.saved[1], draft);
  }
  {
    EditorHarness h;
    h.canSaveGrids = false;
    auto editor = h.make(Style::grid);
    editor->done();
    EXPECT_TRUE(editor->saveFailed());
  }
  {
    // Cancel after edits asks; after the edit is undone it closes at once.
    EditorHarness h;
    auto editor = h.make(Style::radial);
    editor->draftChanged(keyAction(3), 0, 0, 0);
    editor->cancel();
    EXPECT_TRUE(editor->confirmsDiscard());
    EXPECT_FALSE(editor->allowsInteractiveDismissal());
    editor->dismissDiscard();
    editor->draftChanged(defaultRadialWheelSlots()[0].action, 0, 0, 0);
    editor->cancel();
    EXPECT_EQ(h.dismissals, 1);
    EXPECT_TRUE(h.saved.empty());
  }
}

// ----- canvas -----

struct CanvasHarness {
  RadialEditorCanvasModel canvas;
  std::vector<int> selections;
  std::vector<std::pair<int, int>> swaps;
  std::vector<std::string> names;

  CanvasHarness(bool grid, bool compact = false) {
    canvas.onSelect = [this](int i) {
      selections.push_back(i);
      canvas.configure(canvas.items(), i, canvas.compact(), "", canvas.grid(), true);
    };
    canvas.onSwap = [this](int a, int b) { swaps.emplace_back(a, b); };
    canvas.onRename = [this](const std::string& n) { names.push_back(n); };
    std::vector<RadialSlotPresentation> items;
    if (grid) {
      items = RadialSlotPresentation::forGrid(std::nullopt, compact);
    } else {
      items = compact ? RadialSlotPresentation::forSecondaryWheel(std::nullopt)
                      : RadialSlotPresentation::forWheel(std::nullopt);
    }
    canvas.configure(items, 0, compact, "", grid, true);
  }

  Size bounds() const {
    const Size n = canvas.naturalSize();
    return canvas.grid() ? Size{n.width * 206 / n.height, 206} : Size{206, 206};
  }
  // The centre of a slot in canvas coordinates.
  Point at(int index) const {
    const Size n = canvas.naturalSize();
    const Size b = bounds();
    Point p = canvas.grid() ? WindowManagementGeometry::cells()[static_cast<size_t>(index)].frame.center()
                            : WindowRadialGeometry::iconCenter(index);
    if (canvas.compact() && !canvas.grid()) p = Point{p.x - 51, p.y - 51};
    return Point{p.x * b.width / n.width, p.y * b.height / n.height};
  }
};

TEST(RadialEditorCanvasTest, ClicksDragsAndDrops) {
  CanvasHarness h(false);
  const Size b = h.bounds();
  EXPECT_EQ(h.canvas.hitIndex(h.at(9), b), 9);
  EXPECT_EQ(h.canvas.hitIndex(Point{103, 103}, b), std::nullopt);  // the dead centre

  // A press and release on one slot selects it and swaps nothing; 5 points is no drag.
  h.canvas.mouseDown(h.at(3), 1, b);
  h.canvas.mouseDragged(Point{h.at(3).x + 3, h.at(3).y + 4}, b);
  EXPECT_FALSE(h.canvas.isDragging());
  h.canvas.mouseUp(h.at(3), b);
  EXPECT_EQ(h.selections, std::vector<int>{3});
  EXPECT_TRUE(h.swaps.empty());

  h.canvas.mouseDown(h.at(3), 1, b);
  h.canvas.mouseDragged(h.at(12), b);
  EXPECT_EQ(h.canvas.shownSelection(), 12);  // the drop target is highlighted
  h.canvas.mouseUp(h.at(12), b);
  EXPECT_EQ(h.swaps, (std::vector<std::pair<int, int>>{{3, 12}}));
  EXPECT_EQ(h.canvas.shownSelection(), 3);

  // Dropped outside every slot, or ended by Escape: no swap, the selection highlighted again.
  h.canvas.mouseDown(h.at(3), 1, b);
  h.canvas.mouseDragged(Point{103, 103}, b);
  EXPECT_EQ(h.canvas.shownSelection(), std::nullopt);
  h.canvas.mouseUp(Point{103, 103}, b);
  h.canvas.mouseDown(h.at(3), 1, b);
  h.canvas.mouseDragged(h.at(12), b);
  EXPECT_TRUE(h.canvas.keyDown(RadialEditorCanvasModel::Key::escape));
  h.canvas.mouseUp(h.at(12), b);
  EXPECT_EQ(h.swaps.size(), 1u);
  EXPECT_EQ(h.canvas.shownSelection(), 3);
}

// Each report reaches the editor, whose redraw hands the canvas new callbacks inside it (the
// slot editor does so on every change): the report still runs on what it was given.
TEST(RadialEditorCanvasTest, AReportWhoseRedrawReplacesTheCallbacksFinishesOnWhatItWasGiven) {
  CanvasHarness h(false);
  std::vector<std::string> heard;
  // A name long enough to live on the heap, as captured names do.
  const std::string name(48, 'r');
  std::function<void()> install = [&] {
    h.canvas.onSelect = [&, name](int i) {
      install();
      heard.push_back(name + " select " + std::to_string(i));
    };
    h.canvas.onSwap = [&, name](int a, int b) {
      install();
      heard.push_back(name + " swap " + std::to_string(a) + " " + std::to_string(b));
    };
    h.canvas.onRename = [&, name](const std::string& n) {
      install();
      heard.push_back(name + " rename " + n);
    };
  };
  install();
  const Size b = h.bounds();
  h.canvas.mouseDown(h.at(3), 1, b);
  h.canvas.mouseDragged(h.at(12), b);
  h.canvas.mouseUp(h.at(12), b);
  h.canvas.pressSector(5);
  h.canvas.keyDown(RadialEditorCanvasModel::Key::right);  // from the selection, which stayed at 0
  h.canvas.beginNameEditing();
  h.canvas.setNameText("Mine");
  h.canvas.endNameEditing(false);
  EXPECT_EQ(heard, (std::vector<std::string>{name + " select 3", name + " swap 3 12", name + " select 5",
                                             name + " select 1", name + " rename Mine"}));
}

TEST(RadialEditorCanvasTest, GridFixedCellsAndArrowKeys) {
  CanvasHarness h(true);
  const Size b = h.bounds();
  EXPECT_EQ(h.canvas.hitIndex(h.at(7), b), std::nullopt);
  h.canvas.mouseDown(h.at(6), 1, b);
  h.canvas.mouseDragged(h.at(7), b);
  h.canvas.mouseUp(h.at(7), b);
  EXPECT_TRUE(h.swaps.empty());
  EXPECT_FALSE(h.canvas.sectorElements()[7].enabled);
  h.canvas.pressSector(7);
  EXPECT_EQ(h.selections, std::vector<int>{6});
  h.canvas.keyDown(RadialEditorCanvasModel::Key::right);  // 6 -> 8, over the centre
  EXPECT_EQ(h.canvas.selected(), 8);
  h.canvas.pressSector(14);
  h.canvas.keyDown(RadialEditorCanvasModel::Key::down);  // the last wraps to the first
  EXPECT_EQ(h.canvas.selected(), 0);
  h.canvas.keyDown(RadialEditorCanvasModel::Key::up);
  EXPECT_EQ(h.canvas.selected(), 14);
  EXPECT_FALSE(h.canvas.keyDown(RadialEditorCanvasModel::Key::other));

  CanvasHarness compact(true, true);
  compact.canvas.pressSector(3);
  compact.canvas.keyDown(RadialEditorCanvasModel::Key::right);
  EXPECT_EQ(compact.canvas.selected(), 5);
  EXPECT_EQ(compact.canvas.hitIndex(compact.at(4), compact.bounds()), std::nullopt);
}

TEST(RadialEditorCanvasTest, TheNameField) {
  CanvasHarness h(false);
  const Size b = h.bounds();
  // A double click off the centre disc is a click; on it, the field opens.
  h.canvas.mouseDown(h.at(9), 2, b);
  EXPECT_FALSE(h.canvas.isNameEditing());
  h.canvas.mouseUp(h.at(9), b);
  h.canvas.mouseDown(Point{103, 103}, 2, b);
  ASSERT_TRUE(h.canvas.isNameEditing());
  EXPECT_EQ(h.canvas.nameText(), h.canvas.items()[9].title);
  h.canvas.endNameEditing(false);  // unchanged automatic title: no rename
  EXPECT_TRUE(h.names.empty());

  h.canvas.beginNameEditing();
  h.canvas.setNameText("");
  h.canvas.endNameEditing(false);
  h.canvas.beginNameEditing();
  h.canvas.setNameText("  " + std::string(50, 'x') + " \n");
  h.canvas.endNameEditing(false);
  h.canvas.beginNameEditing();
  h.canvas.setNameText("dropped");
  h.canvas.endNameEditing(true);
  EXPECT_EQ(h.names, (std::vector<std::string>{"", std::string(40, 'x')}));

  // A new selection from the editor commits the typed name before it moves.
  h.canvas.beginNameEditing();
  h.canvas.setNameText("Left half");
  h.canvas.configure(h.canvas.items(), 2, false, "", false, true);
  EXPECT_EQ(h.names.back(), "Left half");
  EXPECT_FALSE(h.canvas.isNameEditing());

  // In the grid, a double click on another cell only selects it.
  CanvasHarness grid(true);
  grid.canvas.mouseDown(grid.at(4), 2, grid.bounds());
  EXPECT_FALSE(grid.canvas.isNameEditing());
  EXPECT_EQ(grid.selections, std::vector<int>{4});
  grid.canvas.mouseDown(grid.at(4), 2, grid.bounds());
  EXPECT_TRUE(grid.canvas.isNameEditing());
  const Rect field = grid.canvas.nameEditorFrame(grid.bounds());
  const Rect cell = *grid.canvas.gridCellRect(4, grid.bounds());
  EXPECT_DOUBLE_EQ(field.maxY(), cell.maxY() - 1);
}

}  // namespace
}  // namespace corvane

#include "app/panels/RadialOpenModeControl.h"

namespace corvane {
namespace {

TEST(RadialOpenModeControlTest, ShowsTheBoundValueAndWritesEveryChoice) {
  std::string bound = "other";
  std::vector<std::string> writes;
  int chosen = 0;
  RadialOpenModeControl<std::string> control{[&] { return bound; },
                                             [&](const std::string& v) {
                                               bound = v;
                                               writes.push_back(v);
                                             },
                                             {"Hold", "Click"},
                                             {"hold", "click"},
                                             [&] { ++chosen; }};
  EXPECT_EQ(control.selectedSegment(), 0);  // not among the values: the first, nothing written
  EXPECT_TRUE(writes.empty());
  control.select(1);
  control.select(1);  // the same segment again still writes and calls back
  control.select(-1);
  control.select(2);
  EXPECT_EQ(writes, (std::vector<std::string>{"click", "click"}));
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(control.selectedSegment(), 1);
}

}  // namespace
}  // namespace corvane
