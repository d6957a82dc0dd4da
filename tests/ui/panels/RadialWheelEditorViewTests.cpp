// The radial and grid slot editor sheet under the offscreen platform: clicks, a drag and Done
// through the real widgets, and every page of both styles light and dark on one reviewed image.

#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "app/panels/RadialWheelEditorModel.h"
#include "core/foundation/Localization.h"
#include "core/vocabulary/WindowRadialGeometry.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/ContactSheet.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/ui/panels/PanelsTestApplication.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/editor/MappingEditorFactory.h"
#include "ui/editor/RadialSlotEditorView.h"
#include "ui/panels/MappingEditorPageFactory.h"
#include "ui/panels/RadialWheelEditorDialog.h"
#include "ui/panels/RadialOpenModeSegments.h"
#include "ui/panels/RadialWheelEditorView.h"
#include "ui/panels/WindowManagementPanel.h"
#include "ui/profile/PlaceholderMappingEditorFactory.h"
#include "ui/titles/SymbolImages.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace corvane {
namespace {

struct SlotEditorViewFixture : ::testing::Test {
  SlotEditorViewFixture() { ui::panelsApplication(); }

  ScopedLocalization localization = test_support::englishTexts();
  ui::PlaceholderMappingEditorFactory editors;
  sim::SimulatedHost host;
  ui::MappingEditorFactory realEditors{ui::mappingEditorServices(host)};
  std::vector<RadialWheelConfiguration> saved;
  int dismissals = 0;

  std::unique_ptr<RadialWheelEditorModel> model(RadialWheelEditorModel::Style style) {
    RadialWheelEditorModel::Callbacks callbacks;
    callbacks.save = [this](const RadialWheelConfiguration& c) {
      saved.push_back(c);
      return true;
    };
    callbacks.saveGrid = [](const WindowGridConfiguration&) { return true; };
    callbacks.displayNames = [] { return std::vector<std::string>{"Built-in Display", "Studio Display"}; };
    callbacks.dismiss = [this] { ++dismissals; };
    return std::make_unique<RadialWheelEditorModel>(std::nullopt, std::nullopt, style, true, callbacks);
  }

  static void show(QWidget& w, bool dark) {
    w.setPalette(ui::standardPalette(dark));
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    QCoreApplication::processEvents();
  }

  static QPoint slotCentre(ui::RadialEditorCanvas& canvas, int index) {
    const Point c = WindowRadialGeometry::iconCenter(index);
    return QPoint(static_cast<int>(c.x * canvas.width() / 258.0), static_cast<int>(c.y * canvas.height() / 258.0));
  }
};

TEST_F(SlotEditorViewFixture, SelectSwapRenameAndSaveThroughTheWidgets) {
  auto editor = model(RadialWheelEditorModel::Style::radial);
  ui::RadialWheelEditorView view(*editor, editors);
  show(view, false);
  auto* canvas = view.canvas();
  EXPECT_EQ(canvas->size(), QSize(206, 206));

  QTest::mouseClick(canvas, Qt::LeftButton, {}, slotCentre(*canvas, 8));
  EXPECT_EQ(editor->currentIndex(), 8);
  EXPECT_EQ(editor->editorIdentity(), "0-8-0");

  // Drag slot 8 onto slot 2.
  const auto moved = editor->draft().slots[8];
  QTest::mousePress(canvas, Qt::LeftButton, {}, slotCentre(*canvas, 8));
  QMouseEvent move(QEvent::MouseMove, slotCentre(*canvas, 2), canvas->mapToGlobal(slotCentre(*canvas, 2)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, slotCentre(*canvas, 2));
  EXPECT_EQ(editor->draft().slots[2], moved);
  EXPECT_EQ(editor->currentIndex(), 2);

  // The arrow key steps; double-clicking the centre names the selected slot.
  QTest::keyClick(canvas, Qt::Key_Right);
  EXPECT_EQ(editor->currentIndex(), 3);
  QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(103, 103));
  ASSERT_TRUE(canvas->nameField()->isVisible());
  canvas->nameField()->setText("  Top  ");
  QTest::keyClick(canvas->nameField(), Qt::Key_Return);
  EXPECT_EQ(editor->draft().slots[3].name, "Top");

  // The second page's dot.
  QTest::mouseClick(view.findChild<QPushButton*>("radial.editor.page.1"), Qt::LeftButton);
  EXPECT_EQ(editor->page(), 1);
  EXPECT_EQ(canvas->size(), QSize(125, 125));
  EXPECT_EQ(view.findChild<QPushButton*>("radial.editor.page.1")->toolTip().toStdString(), "Studio Display");

  QTest::mouseClick(view.findChild<QPushButton*>("radial.editor.save"), Qt::LeftButton);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].slots[3].name, "Top");
  EXPECT_EQ(dismissals, 1);
}

TEST_F(SlotEditorViewFixture, EverySlotIsAnAccessibleButton) {
  auto editor = model(RadialWheelEditorModel::Style::grid);
  ui::RadialWheelEditorView view(*editor, editors);
  show(view, false);
  QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(view.canvas());
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(canvas->childCount(), 15);
  QAccessibleInterface* centre = canvas->child(7);
  EXPECT_EQ(centre->role(), QAccessible::Button);
  EXPECT_TRUE(centre->state().disabled);
  centre->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(editor->currentIndex(), 0);
  QAccessibleInterface* cell = canvas->child(4);
  EXPECT_EQ(cell->text(QAccessible::Description).toStdString(),
            formatLocalized(localizedString("grid.slot"), {int64_t{5}}));
  cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(editor->currentIndex(), 4);
  EXPECT_EQ(canvas->text(QAccessible::Value).toStdString(), editor->items()[4].title);
}

// The grid's captions in the editor, which draws the grid smaller than its natural size: at
// least the legible minimum on screen, shortened with "…" when the title does not fit, the whole
// title in the tile's accessible name and tooltip, which the canvas shows (the tiles let the
// pointer through to it).
TEST_F(SlotEditorViewFixture, GridCaptionsStayLegibleAndKeepTheirWholeTitles) {
  auto editor = model(RadialWheelEditorModel::Style::grid);
  ui::RadialWheelEditorView view(*editor, editors);
  show(view, false);
  auto* grid = view.canvas()->findChild<ui::WindowManagementPanelContent*>();
  ASSERT_NE(grid, nullptr);
  const double scale = grid->scale();
  ASSERT_LT(scale, 1);
  const double available = panels::WindowManagementGridLayout::tileSize().width -
                           2 * panels::WindowManagementGridLayout::kLabelInset;
  const auto tiles = grid->findChildren<QWidget*>();
  ASSERT_EQ(tiles.size(), 15);
  for (QWidget* tile : tiles) {
    const QString title = tile->toolTip();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(tile->accessibleName(), title);
    const auto caption = ui::windowManagementTileCaption(title, available, scale, *grid);
    EXPECT_GE(caption.fontSize * scale, ui::kMinimumLegibleCaptionPixels - 1e-9) << title.toStdString();
    EXPECT_EQ(caption.elided, caption.text != title);
    if (caption.elided) EXPECT_TRUE(caption.text.endsWith(QChar(0x2026))) << caption.text.toStdString();
    EXPECT_EQ(grid->tileTitleAt(tile->geometry().center()), title);
  }
  // A title too long for a tile keeps the legible size and is shortened.
  const QString longTitle = "Move the window to the display on the far right";
  const auto shortened = ui::windowManagementTileCaption(longTitle, available, scale, *grid);
  EXPECT_DOUBLE_EQ(shortened.fontSize * scale, ui::kMinimumLegibleCaptionPixels);
  EXPECT_TRUE(shortened.elided);
  EXPECT_TRUE(shortened.text.endsWith(QChar(0x2026)));
  // At the natural size a short title keeps the natural caption.
  EXPECT_DOUBLE_EQ(ui::windowManagementTileCaption("Left", available, 1, *grid).fontSize,
                   panels::WindowManagementGridLayout::kLabelFontSize);

  // Hovering a tile shows its whole title.
  QWidget* tile = tiles.front();
  const QPoint inCanvas = grid->mapTo(view.canvas(), tile->geometry().center());
  QHelpEvent help(QEvent::ToolTip, inCanvas, view.canvas()->mapToGlobal(inCanvas));
  QCoreApplication::sendEvent(view.canvas(), &help);
  EXPECT_EQ(QToolTip::text(), tile->toolTip());
  QToolTip::hideText();
}

TEST_F(SlotEditorViewFixture, CancelAfterEditsAsksFirst) {
  auto editor = model(RadialWheelEditorModel::Style::grid);
  ui::RadialWheelEditorView view(*editor, editors);
  show(view, false);
  QTest::keyClick(view.canvas(), Qt::Key_Right);
  editor->clearSlot();
  QTest::mouseClick(view.findChild<QPushButton*>("radial.editor.cancel"), Qt::LeftButton);
  QCoreApplication::processEvents();
  auto* alert = view.findChild<QMessageBox*>("radial.discardAlert");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(dismissals, 0);
  for (auto* button : alert->buttons()) {
    if (button->text().toStdString() == localizedString("radial.discard")) button->click();
  }
  EXPECT_EQ(dismissals, 1);
}

TEST_F(SlotEditorViewFixture, TheDialogClosesAtOnceOnlyWithoutChanges) {
  RadialWheelEditorModel::Callbacks callbacks;
  callbacks.save = [](const RadialWheelConfiguration&) { return true; };
  ui::RadialWheelEditorDialog dialog(std::nullopt, std::nullopt, RadialWheelEditorModel::Style::radial, true,
                                    callbacks, editors);
  show(dialog, false);
  dialog.model().clearSlot();
  dialog.reject();  // Escape
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.model().confirmsDiscard());
  dialog.model().confirmDiscard();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The segmented control shows the bound value's segment (the first when none matches, writing
// nothing), writes every click, also of the segment already selected, and relabels in place.
TEST_F(SlotEditorViewFixture, TheSegmentedChoiceWritesWhatTheUserPicks) {
  std::string mode = "unknown";
  int chosen = 0;
  RadialOpenModeControl<std::string> control{[&] { return mode; }, [&](const std::string& v) { mode = v; },
                                             {"Hold", "Click", "Tap"}, {"hold", "click", "tap"}, [&] { ++chosen; }};
  ui::RadialOpenModeSegments segments(control.titles);
  segments.refresh(control);
  show(segments, false);
  ASSERT_EQ(segments.segmentCount(), 3);
  EXPECT_EQ(segments.size(), QSize(3 * 115, 24));
  EXPECT_EQ(segments.segment(2)->geometry(), QRect(230, 0, 115, 24));
  EXPECT_EQ(segments.selectedSegment(), 0);  // a value outside the list shows the first segment
  EXPECT_EQ(mode, "unknown");
  EXPECT_EQ(chosen, 0);

  QTest::mouseClick(segments.segment(1), Qt::LeftButton);
  EXPECT_EQ(mode, "click");
  EXPECT_EQ(chosen, 1);
  segments.refresh(control);
  EXPECT_EQ(segments.selectedSegment(), 1);
  QTest::mouseClick(segments.segment(1), Qt::LeftButton);
  EXPECT_EQ(mode, "click");
  EXPECT_EQ(chosen, 2);

  control.titles = {"Hold", "Press", "Tap"};
  mode = "tap";
  segments.refresh(control);
  EXPECT_EQ(segments.segmentCount(), 3);
  EXPECT_EQ(segments.segment(1)->text(), "Press");
  EXPECT_EQ(segments.selectedSegment(), 2);
}

// A title whose width passes only when rounded to a whole pixel (13 pixels of DejaVu Sans make
// "Open Open Item" 107.2 wide, the room is 107) takes the next smaller size, in which it is drawn
// whole: the fitting measures as the drawing elides, to the fraction of a pixel.
TEST_F(SlotEditorViewFixture, ATitleAFractionTooWideTakesTheSmallerSize) {
  ui::RadialOpenModeSegments segments({"Open Open Item", "File", "Address"});
  show(segments, false);
  QAbstractButton* first = segments.segment(0);
  ASSERT_NE(first, nullptr);
  const QFontMetricsF metrics(first->font());
  EXPECT_LE(metrics.horizontalAdvance(first->text()), first->width() - 8) << "at " << segments.titlePixelSize() << " px";
  EXPECT_EQ(metrics.elidedText(first->text(), Qt::ElideRight, first->width() - 8), first->text());
  EXPECT_LT(segments.titlePixelSize(), 13);
  for (int i = 0; i < segments.segmentCount(); ++i) EXPECT_EQ(segments.segment(i)->font(), first->font()) << i;
}

// The real editor is the compact slot editor: what it reports becomes the slot's action, a
// report of none marks the slot incomplete, and a new selection loads a fresh editor.
TEST_F(SlotEditorViewFixture, TheEmbeddedSlotEditorReportsIntoTheDraft) {
  auto sheet = model(RadialWheelEditorModel::Style::radial);
  ui::RadialWheelEditorView view(*sheet, realEditors);
  show(view, false);
  auto* slot = view.findChild<ui::RadialSlotEditorPage*>();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->size(), QSize(358, 282));
  const auto& inputs = slot->model().inputs();
  EXPECT_TRUE(inputs.editsRadialSlot);
  ASSERT_TRUE(sheet->editorRadialCommand());
  EXPECT_EQ(inputs.initialRadialCommand, sheet->editorRadialCommand());
  EXPECT_EQ(slot->model().draft().kind, editor::ActionKind::systemControl);
  EXPECT_FALSE(slot->view().summaryTitle()->text().isEmpty());

  slot->model().selectActionKind(editor::ActionKind::noAction);
  slot->view().refresh();
  const auto* mapping = sheet->draft().slots[0].action.mouseMapping();
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(mapping->action, MappingAction::noAction());
  EXPECT_EQ(mapping->trigger, MouseTrigger(2, ModifierSet{}));
  EXPECT_FALSE(sheet->incomplete());
  EXPECT_TRUE(sheet->hasChanges());

  // An application action with nothing chosen is incomplete; the slot keeps its last action.
  slot->model().selectActionKind(editor::ActionKind::appShortcut);
  slot->view().refresh();
  EXPECT_TRUE(sheet->incomplete());
  EXPECT_FALSE(view.findChild<QPushButton*>("radial.editor.save")->isEnabled());
  // The footer marks it with the orange "exclamationmark.circle" symbol, not a text.
  auto* mark = view.findChild<QLabel*>("radial.incomplete");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->isVisible());
  EXPECT_TRUE(mark->text().isEmpty());
  const QImage markImage = mark->pixmap().toImage();
  ASSERT_FALSE(markImage.isNull());
  int orange = 0;
  for (int y = 0; y < markImage.height(); ++y) {
    for (int x = 0; x < markImage.width(); ++x) {
      const QColor c = markImage.pixelColor(x, y);
      if (c.alpha() > 200 && c.red() > 240 && c.green() > 130 && c.green() < 170 && c.blue() < 20) ++orange;
    }
  }
  EXPECT_GT(orange, 0);
  EXPECT_EQ(markImage.pixelColor(markImage.width() / 2, markImage.height() * 3 / 16).alpha(), 0)
      << "an outlined circle: the symbol's face between the ring and the mark is clear";
  const auto bundled = tintedSymbolImage("exclamationmark.circle", markImage.size(), QColor(0xFF, 0x95, 0x00));
  ASSERT_TRUE(bundled) << "the symbol is one of the bundled drawings";
  EXPECT_EQ(markImage.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            bundled->convertToFormat(QImage::Format_ARGB32_Premultiplied))
      << "drawn from the bundled symbol, like every other symbol of the program";
  // The slot menu is labelled by the "ellipsis" symbol.
  auto* menu = view.findChild<QToolButton*>("radial.slotMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->icon().isNull());
  EXPECT_TRUE(menu->text().isEmpty());
  ASSERT_NE(sheet->draft().slots[0].action.mouseMapping(), nullptr);
  EXPECT_EQ(sheet->draft().slots[0].action.mouseMapping()->action, MappingAction::noAction());

  // Restoring the slot loads a fresh editor on the window command again.
  sheet->restoreSlot();
  QCoreApplication::processEvents();
  auto* fresh = view.findChild<ui::RadialSlotEditorPage*>();
  for (auto* page : view.findChildren<ui::RadialSlotEditorPage*>()) {
    if (page->isVisible()) fresh = page;
  }
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, slot);
  EXPECT_FALSE(sheet->incomplete());
  EXPECT_EQ(fresh->model().inputs().initialRadialCommand, sheet->editorRadialCommand());
  EXPECT_EQ(fresh->model().draft().kind, editor::ActionKind::systemControl);
}

// The sheet's window is styled and pinned to the sheet's size by the real editor's factory.
TEST_F(SlotEditorViewFixture, TheSheetWindowIsPinnedToTheSheetsSize) {
  RadialWheelEditorModel::Callbacks callbacks;
  callbacks.save = [](const RadialWheelConfiguration&) { return true; };
  ui::RadialWheelEditorDialog dialog(std::nullopt, std::nullopt, RadialWheelEditorModel::Style::radial, true,
                                    callbacks, realEditors);
  EXPECT_EQ(dialog.minimumSize(), QSize(628, 398));
  EXPECT_EQ(dialog.maximumSize(), QSize(628, 398));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  show(dialog, false);
  EXPECT_EQ(dialog.size(), QSize(628, 398));
}

TEST_F(SlotEditorViewFixture, Pictures) {
  std::vector<test_ui::Shot> shots;
  for (auto style : {RadialWheelEditorModel::Style::radial, RadialWheelEditorModel::Style::grid}) {
    for (bool dark : {false, true}) {
      for (int page : {0, 1}) {
        auto editor = model(style);
        ui::RadialWheelEditorView view(*editor, realEditors);
        // A settings-window sheet: the shared controls' palette, as the program gives it.
        view.setPalette(ui::controlPalette(dark));
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QCoreApplication::processEvents();
        editor->select(page, page == 0 ? 3 : 2);
        QCoreApplication::processEvents();
        shots.push_back({std::string(style == RadialWheelEditorModel::Style::grid ? "grid" : "radial") + " page " +
                             std::to_string(page) + (dark ? " dark" : " light"),
                         test_ui::grabbedImage(view)});
      }
    }
  }
  const QImage image = test_ui::contactSheet(shots);
  test_support::expectMatchesGoldenImage(
      image, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/panels/golden/slot-editor.png");
}

}  // namespace
}  // namespace corvane
