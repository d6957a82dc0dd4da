// Model headers first: Qt's keywords would clash with them.
#include "app/editor/ActionLoopRowLabels.h"
#include "app/editor/MappingEditorFooterLayout.h"
#include "app/editor/MappingEditorModel.h"

#include <gtest/gtest.h>

#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/pages/PagesTestSupport.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/ShownText.h"
#include "tests/support/UiTestApplication.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/ControlStyle.h"
#include "ui/editor/ActionLoopRowList.h"
#include "ui/editor/MappingEditorFactory.h"
#include "ui/editor/MappingEditorView.h"
#include "ui/pages/ThumbWheelQuickPresetsView.h"
#include "ui/pages/WheelSettingsPageView.h"
#include "ui/profile/AssignmentCardView.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QVariantAnimation>
#include <QPushButton>
#include <QTest>

namespace corvane::ui {
namespace {

MouseMapping footerTestMapping(MappingAction action, int64_t button) {
  MouseMapping m;
  m.id = Uuid::fromCounter(41);
  m.trigger = MouseTrigger(button, ModifierSet{});
  m.action = std::move(action);
  m.isEnabled = true;
  return m;
}

class EditorFooterAndPresets : public ::testing::Test {
 protected:
  void SetUp() override { test_ui::uiTestApplication("tests_ui_editor", true); }

  // The real editor, as the profile and wheel pages get it.
  MappingEditorView& make(MappingEditorRequest request) {
    window_ = std::make_unique<QWidget>();
    window_->setPalette(controlPalette(false));
    auto* editor = qobject_cast<MappingEditorView*>(factory_.makeEditor(std::move(request), [this] { ++closes_; },
                                                                        window_.get()));
    window_->resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
    window_->show();
    QCoreApplication::processEvents();
    return *editor;
  }

  titles_test::ResourceLocalization localization_;
  sim::SimulatedHost host_;
  MappingEditorFactory factory_{mappingEditorServices(host_)};
  std::unique_ptr<QWidget> window_;
  int closes_ = 0;
};

// The footer shows the long restore title when its row fits, the compact one beside the
// library button; the button restores the defaults of the edited control.
TEST_F(EditorFooterAndPresets, RestoreButtonFitsItsTitleAndRestores) {
  MappingEditorRequest request;
  request.original = footerTestMapping(MappingAction::mouse(MouseOutputAction::middleClick), 4);
  request.supportsHeldInput = true;
  auto& editor = make(request);
  QPushButton* restore = editor.restoreButton();
  ASSERT_TRUE(restore->isVisibleTo(&editor));
  EXPECT_FALSE(editor.showsCompactFooter());
  EXPECT_EQ(restore->text().toStdString(), localizedString("action.restoreDefaults"));
  EXPECT_LT(restore->geometry().right(), editor.cancelButton()->x()) << "left of Cancel";

  QTest::mouseClick(restore, Qt::LeftButton);
  EXPECT_EQ(editor.model().draft().kind, editor::ActionKind::systemControl);
  EXPECT_EQ(editor.model().draftAction(), MappingAction::systemControl(SystemControlAction::back));
  EXPECT_EQ(closes_, 0) << "nothing stored, the sheet stays";

  // The sequence's save-to-library button leaves room only for the compact title.
  editor.model().selectActionKind(editor::ActionKind::shortcut);
  editor.refresh();
  ASSERT_TRUE(editor.libraryButton()->isVisibleTo(&editor));
  EXPECT_TRUE(editor.showsCompactFooter());
  EXPECT_EQ(restore->text().toStdString(), localizedString("action.restoreDefaults.compact"));
  EXPECT_LT(restore->geometry().right(), editor.cancelButton()->x());
  EXPECT_LT(editor.cancelButton()->geometry().right(), editor.libraryButton()->x());
  EXPECT_LT(editor.libraryButton()->geometry().right(), editor.doneButton()->x());
}

// A button's gesture set names the button's defaults where the long row fits; beside the
// library button the compact row fits and its title is whole, never cut, left of Cancel.
// Buttons 2 to 5 on the sequence panel.
TEST_F(EditorFooterAndPresets, RestoreButtonNeverReachesUnderCancel) {
  for (int64_t button = 2; button <= 5; ++button) {
    SCOPED_TRACE(button);
    MappingEditorRequest request;
    request.original = footerTestMapping(MappingAction::mouse(MouseOutputAction::middleClick), button);
    request.supportsHeldInput = true;
    request.effectiveMappings = {*request.original};
    request.saveGestures = [](const MouseGestureDraft&, const std::optional<WindowLayoutSettings>&) {
      return EditResult::written(true);
    };
    auto& editor = make(request);
    ASSERT_TRUE(editor.model().draft().gestureDraft) << "the editor drafts the button's gesture set";
    editor.model().selectActionKind(editor::ActionKind::shortcut);
    editor.refresh();
    QPushButton* restore = editor.restoreButton();
    ASSERT_TRUE(editor.libraryButton()->isVisibleTo(&editor));
    ASSERT_TRUE(restore->isVisibleTo(&editor));
    EXPECT_LT(restore->geometry().right() + editor::kMappingEditorFooterSpacing - 1, editor.cancelButton()->x())
        << "restore ends at " << restore->geometry().right() << ", Cancel starts at " << editor.cancelButton()->x();
    const QString whole = QString::fromStdString(localizedString("mouseGesture.restoreButtonDefaults"));
    EXPECT_TRUE(editor.showsCompactFooter());
    EXPECT_EQ(restore->text().toStdString(), localizedString("action.restoreDefaults.compact"));
    EXPECT_EQ(test_support::cutButtonTitle(*restore), std::nullopt);
    EXPECT_TRUE(restore->toolTip().isEmpty()) << "nothing shortened";
    // Back on a kind without the library button, the whole title fits again.
    editor.model().selectActionKind(editor::ActionKind::noAction);
    editor.refresh();
    EXPECT_EQ(restore->text(), whole);
    EXPECT_TRUE(restore->toolTip().isEmpty());
  }
}

// Dragging a loop row onto another moves it there; a drag that did not start in the list is
// refused, even when it names a row.
TEST_F(EditorFooterAndPresets, DraggingALoopRowOntoAnotherMovesIt) {
  const std::vector<MappingAction> actions{MappingAction::systemControl(SystemControlAction::launchpad),
                                           MappingAction::mouse(MouseOutputAction::middleClick),
                                           MappingAction::musicControl(MusicControlAction::mute)};
  MappingEditorRequest request;
  request.original = footerTestMapping(MappingAction::actionLoop(ActionLoopSpec(actions)), 4);
  request.supportsHeldInput = true;
  auto& editor = make(request);
  ActionLoopRowList* list = nullptr;  // the shown panel's (a replaced one may await deletion)
  for (auto* candidate : editor.findChildren<ActionLoopRowList*>("actionLoop.rows")) {
    if (candidate->isVisibleTo(&editor)) list = candidate;
  }
  ASSERT_TRUE(list);
  ASSERT_EQ(list->rowIDs().size(), 3u);
  auto rowCenter = [](int row) { return QPoint(120, row * ActionLoopRowList::kRowHeight + 15); };
  const auto ids = editor.model().draft().actionLoopRowIDs;

  // Text from elsewhere carrying a row's id: not taken, not dropped.
  editor.model().beginDraggingLoopAction(ids[0]);
  QMimeData foreign;
  foreign.setData(ActionLoopRowList::kDragMimeType, QByteArray::fromStdString(ids[0].uuidString()));
  QDragEnterEvent foreignEnter(rowCenter(2), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list, &foreignEnter);
  EXPECT_FALSE(foreignEnter.isAccepted());
  QDropEvent foreignDrop(QPointF(rowCenter(2)), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list, &foreignDrop);
  EXPECT_FALSE(foreignDrop.isAccepted());
  EXPECT_EQ(editor.model().draft().loopDraft.actions(), actions);
  editor.model().performLoopDrop();

  // The person's drag: press on the first row, move, travel over the second and the third row
  // and let go there. The platform's drag loop is scripted with the events it would send.
  bool entered = false;
  bool dropped = false;
  list->dragRunner = [&](QMimeData* mime) {
    QDragEnterEvent enter(rowCenter(0), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    entered = enter.isAccepted();
    for (int row : {1, 2}) {
      QDragMoveEvent move(rowCenter(row), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(list, &move);
    }
    QDropEvent drop(QPointF(rowCenter(2)), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    dropped = drop.isAccepted();
  };
  QTest::mousePress(list, Qt::LeftButton, {}, rowCenter(0));
  QTest::mouseMove(list, rowCenter(0) + QPoint(0, QApplication::startDragDistance() + 4));
  QTest::mouseRelease(list, Qt::LeftButton, {}, rowCenter(1));
  EXPECT_TRUE(entered);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(editor.model().draft().loopDraft.actions(),
            (std::vector<MappingAction>{actions[1], actions[0], actions[2]}));
  EXPECT_EQ(editor.model().draft().actionLoopRowIDs, (std::vector<Uuid>{ids[1], ids[0], ids[2]}))
      << "the rows keep their identities";
  EXPECT_FALSE(editor.model().draft().draggingLoopActionID);
  EXPECT_EQ(list->rowIDs(), editor.model().draft().actionLoopRowIDs) << "the rows redrawn in the new order";
  // The rows the drag reordered slide to their places.
  for (auto [id, place] : {std::pair(ids[0], 1), std::pair(ids[1], 0)}) {
    QVariantAnimation* slide = list->slide(id);
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->duration(), 140);
    EXPECT_EQ(slide->endValue().toPoint(), QPoint(0, place * ActionLoopRowList::kRowHeight));
  }
  auto* second = list->findChild<QWidget*>("actionLoop.row.1");
  ASSERT_TRUE(second);
  bool namesTheMovedAction = false;
  for (auto* label : second->findChildren<QLabel*>()) {
    namesTheMovedAction |= label->text().toStdString() == editor::actionLoopRowLabel(actions[0], {}).title;
  }
  EXPECT_TRUE(namesTheMovedAction);
}

// A loop row names a shortcut's keys where they fit; the narrow hint shows the glyphs alone,
// the names being its tip.
TEST_F(EditorFooterAndPresets, LoopRowsNameTheShortcutsKeys) {
  const ModifierSet superShift({ModifierSet::command, ModifierSet::shift});
  const std::vector<MappingAction> actions{
      MappingAction::keyboardShortcut(ShortcutSpec(6, superShift, "\u2318\u21E7Z")),
      MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication)};
  MappingEditorRequest request;
  request.original = footerTestMapping(MappingAction::actionLoop(ActionLoopSpec(actions)), 4);
  request.supportsHeldInput = true;
  auto& editor = make(request);
  ActionLoopRowList* list = nullptr;
  for (auto* candidate : editor.findChildren<ActionLoopRowList*>("actionLoop.rows")) {
    if (candidate->isVisibleTo(&editor)) list = candidate;
  }
  ASSERT_TRUE(list);
  auto label = [&](int row, const char* name) {
    auto* r = list->findChild<QWidget*>(QStringLiteral("actionLoop.row.%1").arg(row));
    return r ? r->findChild<QLabel*>(name) : nullptr;
  };
  auto* title = label(0, "actionLoop.title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text().toStdString(), "\u2318 Super + \u21E7 Shift + Z");
  EXPECT_TRUE(title->toolTip().isEmpty());
  auto* hint = label(1, "actionLoop.hint");
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->text().toStdString(), "\u21E7\u2325 Tab");
  EXPECT_EQ(hint->toolTip().toStdString(), "\u21E7 Shift + \u2325 Alt + Tab");
}

// A thumb-wheel direction's editor from the wheel page: it opens on the quick presets, a preset
// chosen there and Done store both directions through the page's preset save.
TEST_F(EditorFooterAndPresets, ThumbWheelPresetsStoreThroughThePagesSave) {
  const MouseMapping left = footerTestMapping(MappingAction::scroll(ScrollDirection::left), 31);
  MappingEditorRequest request;
  request.original = left;
  request.supportsHeldInput = true;
  request.editsWheelDirection = true;
  request.windowLayoutSettings = WindowLayoutSettings(TrackpadGestureOptions{});
  request.thumbWheelDraft = ThumbWheelPresetDraft({left}, {});
  std::vector<std::pair<ThumbWheelPresetDraft, std::optional<WindowLayoutSettings>>> saved;
  request.saveThumbWheelPresets = [&](const ThumbWheelPresetDraft& d, const std::optional<WindowLayoutSettings>& l) {
    saved.emplace_back(d, l);
    return EditResult::written(true);
  };
  request.save = [](const MouseMapping&) {
    ADD_FAILURE() << "a thumb-wheel direction stores through the preset save";
    return false;
  };
  auto& editor = make(request);
  auto* presets = qobject_cast<ThumbWheelQuickPresetsView*>(editor.thumbWheelPresetsView());
  ASSERT_TRUE(presets) << "the presets show first";

  QTest::mouseClick(presets->item(ThumbWheelQuickPreset::volume), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(presets->radio(ThumbWheelQuickPreset::volume)->isChecked());
  EXPECT_EQ(editor.model().draftAction(), (*thumb_wheel_preset::actions(ThumbWheelQuickPreset::volume))[0])
      << "the editor's own direction follows the preset";
  ASSERT_TRUE(editor.doneButton()->isEnabled());
  QTest::mouseClick(editor.doneButton(), Qt::LeftButton);
  EXPECT_EQ(closes_, 1);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].first.selectedPreset(), ThumbWheelQuickPreset::volume);
  EXPECT_EQ(saved[0].first.editedMappings().size(), 2u);
  EXPECT_FALSE(saved[0].second) << "no window action: no window-layout settings";
}

// The person's path on the wheel page: the thumb wheel's up card opens the editor on its quick
// presets; Volume and Done store both directions in the profile, and the cards say so.
TEST(ThumbWheelPresetsThroughTheWheelPage, VolumeReachesTheConfiguration) {
  test_ui::uiTestApplication("tests_ui_editor", true);
  struct Page : pages_test::PagesTest {
    void TestBody() override {}
    using PagesTest::host_;
    using PagesTest::monitor_;
    using PagesTest::start;
    using PagesTest::store_;
    using PagesTest::stored;
  } page;
  page.start({pages_test::hidppMouse()});
  MappingEditorFactory editors(mappingEditorServices(page.host_));
  WheelSettingsPageView view(*page.store_, page.monitor_, page.stored(pages_test::kGlobalID),
                             pages_test::hidppMouse(), editors, page.host_.dispatch().mainQueue());
  view.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.card(WheelInputDirection::horizontalLeft));
  QTest::mouseClick(view.card(WheelInputDirection::horizontalLeft), Qt::LeftButton, {}, QPoint(60, 20));
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.editorSheet());
  auto* editor = view.editorSheet()->findChild<MappingEditorView*>();
  ASSERT_TRUE(editor) << "the real editor opened";
  auto* presets = qobject_cast<ThumbWheelQuickPresetsView*>(editor->thumbWheelPresetsView());
  ASSERT_TRUE(presets) << "on the quick presets";

  QTest::mouseClick(presets->item(ThumbWheelQuickPreset::volume), Qt::LeftButton);
  QCoreApplication::processEvents();
  QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();

  const auto volume = *thumb_wheel_preset::actions(ThumbWheelQuickPreset::volume);
  std::map<int64_t, MappingAction> stored;
  for (const auto& m : page.stored(pages_test::kGlobalID).mappings()) stored.emplace(m.trigger.sourceButton, m.action);
  ASSERT_TRUE(stored.count(31) && stored.count(32));
  EXPECT_EQ(stored.at(31), volume[0]);
  EXPECT_EQ(stored.at(32), volume[1]);
  EXPECT_FALSE(view.editorSheet() && view.editorSheet()->isVisible()) << "the sheet closed";
  EXPECT_EQ(view.card(WheelInputDirection::horizontalLeft)->card().subtitle, mappingActionTitle(volume[0]));
}

}  // namespace
}  // namespace corvane::ui
