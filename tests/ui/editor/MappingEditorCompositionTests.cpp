#include <gtest/gtest.h>

#include "app/editor/MappingEditorModel.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/macro/MacroRecordingTestEnvironment.h"
#include "tests/app/profile/ProfileTestSupport.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "tests/ui/editor/ProfilePagePath.h"
#include "ui/controls/ControlStyle.h"
#include "ui/editor/MacroLibraryPopoverView.h"
#include "ui/editor/MappingEditorComposition.h"
#include "ui/editor/MappingEditorFactory.h"
#include "ui/editor/MappingEditorSidebar.h"
#include "ui/editor/MappingEditorView.h"
#include "ui/editor/SequenceMacroTitleView.h"
#include "ui/editor/SequencePanelView.h"
#include "ui/editor/SequenceWaitField.h"
#include "ui/profile/AssignmentCardView.h"
#include "ui/profile/ProfilePageView.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace corvane::ui {
namespace {

using Step = ActionSequenceStep;

Step compositionKey(uint16_t code, bool down) {
  return Step::keyEvent(ActionSequenceKeyEvent::make(code, down, {}, "C"));
}

// A library macro in the default group whose sequence is one wait.
MacroLibraryItem compositionMacro(uint64_t counter, std::string name, double wait, int64_t repeats = 1) {
  return {Uuid::fromCounter(counter), std::move(name),
          ActionSequenceSpec::make(std::nullopt, {Step::wait(wait)}, repeats, ActionSequenceExecutionMode::count),
          MacroLibraryGroup::defaultID()};
}

void compositionTypeKey(sim::SimulatedHost& host, uint16_t code, bool down) {
  platform::Event e(down ? platform::EventType::keyDown : platform::EventType::keyUp);
  e.setIntegerField(platform::EventField::keyboardEventKeycode, code);
  host.eventSystem().injectHardwareEvent(e);
}

void compositionPressEscape(QWidget* window) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window->windowHandle(), &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window->windowHandle(), &release);
  QCoreApplication::processEvents();
}

// The views without their own meta-object are found by their C++ type.
template <typename T>
T* compositionChild(QWidget* root) {
  for (auto* w : root->findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<T*>(w)) return found;
  }
  return nullptr;
}

using CompositionPage = profile_path::ProfilePagePath;

// The person's path: open button 5's editor from the profile page, record a key press with a
// wait, shorten the wait, save the sequence to the library under a name, press Done. The
// store then holds both the library macro and button 5's mapping; Escape while recording is a
// key to record and leaves the sheet open.
TEST(MacroThroughTheProfilePage, RecordsEditsSavesToTheLibraryAndAssignsButtonFive) {
  test_ui::uiTestApplication("tests_ui_editor", true);
  CompositionPage page;
  page.start({});
  test_macro::TestRecordingEnvironment environment;
  MacroRecorder recorder{page.host_, environment};
  MappingEditorFactory editors(mappingEditorServices(page.host_, &recorder, page.store_.get()));
  ProfilePageView view(page.host_, *page.store_, page.model_, page.stored(profile_test::kGlobalID),
                       profile_test::mouse({1, 2, 3, 4, 5}), ProfilePageTab::buttons, editors);
  auto* editor = profile_path::openEditorOnCard(view, 5);
  ASSERT_TRUE(editor);
  auto* dialog = qobject_cast<QDialog*>(editor->window());
  ASSERT_TRUE(dialog && dialog->windowHandle());

  QTest::mouseClick(editor->sidebar(), Qt::LeftButton, {},
                    editor->sidebar()->rowRect(editor::ActionKind::shortcut).center());
  auto* sequence = compositionChild<SequencePanelView>(editor);
  ASSERT_TRUE(sequence) << "the sequence kind shows the sequence panel";
  ASSERT_TRUE(editor->libraryButton()->isVisible());
  EXPECT_EQ(editor->libraryButton()->text().toStdString(), localizedString("macro.saveToLibrary"));

  environment.keyWindow = static_cast<uint64_t>(dialog->windowHandle()->winId());
  QTest::mouseClick(sequence->toolbar()->recordingButton(), Qt::LeftButton);
  ASSERT_EQ(editor->model().sequenceRecordingState(), editor::SequenceRecordingState::recording);
  compositionPressEscape(dialog);
  EXPECT_TRUE(dialog->isVisible()) << "Escape while recording is not Cancel";
  compositionTypeKey(page.host_, 8, true);
  page.host_.advance(2);
  compositionTypeKey(page.host_, 8, false);
  page.host_.advance(0.05);
  QTest::mouseClick(sequence->toolbar()->recordingButton(), Qt::LeftButton);
  ASSERT_EQ(editor->model().sequenceRecordingState(), editor::SequenceRecordingState::paused);
  ASSERT_EQ(editor::sequence_step_list::draftActions(editor->model().draft().sequenceSteps),
            (std::vector<Step>{compositionKey(8, true), Step::wait(2), compositionKey(8, false)}));

  const Uuid waitID = editor->model().draft().sequenceSteps[1].id;
  ASSERT_TRUE(sequence->list()->expandButton(0));
  QTest::mouseClick(sequence->list()->expandButton(0), Qt::LeftButton);
  ASSERT_TRUE(sequence->list()->waitButton(waitID));
  QTest::mouseClick(sequence->list()->waitButton(waitID), Qt::LeftButton);
  auto* waitField = dynamic_cast<SequenceWaitField*>(sequence->list()->waitEditor());
  ASSERT_TRUE(waitField);
  QCoreApplication::processEvents();
  QTest::keyClicks(waitField->field(), "150");
  QTest::keyClick(waitField->field(), Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog->isVisible()) << "Return in the wait field is not Done";
  EXPECT_EQ(editor->model().draft().sequenceSteps[1].action, Step::wait(0.15));

  // An unnamed draft asks for its name in the title first.
  QTest::mouseClick(editor->libraryButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  auto* title = compositionChild<SequenceMacroTitleView>(sequence);
  ASSERT_TRUE(title && title->nameField()->isVisible());
  QTest::keyClicks(title->nameField(), "Copy twice");
  QTest::keyClick(title->nameField(), Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog->isVisible());
  const auto library = page.store_->configuration().macroLibrary;
  ASSERT_EQ(library.size(), 1u);
  EXPECT_EQ(library[0].name, "Copy twice");
  const std::vector<Step> steps{compositionKey(8, true), Step::wait(0.15), compositionKey(8, false)};
  EXPECT_EQ(library[0].sequence.steps, steps);
  EXPECT_EQ(editor->libraryButton()->text().toStdString(), localizedString("macro.saved"));
  EXPECT_FALSE(editor->libraryButton()->isEnabled());

  QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  std::optional<MouseMapping> saved;
  for (const auto& m : page.stored(profile_test::kGlobalID).mappings()) {
    if (m.trigger == MouseTrigger(5, ModifierSet{})) saved = m;
  }
  ASSERT_TRUE(saved) << "button 5's mapping is in the store";
  EXPECT_EQ(saved->action, MappingAction::repeatedActionSequence(ActionSequenceSpec::make("Copy twice", steps, 1,
                                                                                           ActionSequenceExecutionMode::count)));
}

class MappingEditorCompositions : public ::testing::Test {
 protected:
  void SetUp() override { test_ui::uiTestApplication("tests_ui_editor", true); }

  std::unique_ptr<editor::MappingEditorModel> makeModel() {
    editor::MappingEditorInputs in;
    in.macroRecorder = &recorder;
    auto model = std::make_unique<editor::MappingEditorModel>(in, [](const MouseMapping&) { return EditResult::written(true); });
    model->edit([](editor::MappingEditorDraft& d) { d.kind = editor::ActionKind::shortcut; });
    return model;
  }

  titles_test::ResourceLocalization localization;
  sim::SimulatedHost host;
  test_macro::TestRecordingEnvironment environment;
  MacroRecorder recorder{host, environment};
};

// Restoring the defaults forgets the loaded macro; clearing the steps keeps it (and the draft
// counts as modified); both end naming. A loaded macro's steps get fresh identities.
TEST_F(MappingEditorCompositions, ResetsOfTheStepsReachTheLibrarySide) {
  auto model = makeModel();
  const MacroLibraryItem item = compositionMacro(1, "Paste", 1, 2);
  int saves = 0;
  MappingEditorComposition composition(*model, {MacroLibraryGroup::defaultGroup()}, {item},
                                       [&](const auto&, const auto&) { return ++saves > 0; }, std::nullopt, {});
  composition.library().selectItem(item);
  ASSERT_EQ(editor::sequence_step_list::draftActions(model->draft().sequenceSteps), item.sequence.steps);
  ASSERT_EQ(model->sequenceDisplaySteps().size(),
            ActionSequenceDisplayPlanner::displayActions(item.sequence.steps).size())
      << "loaded steps have identities";

  composition.library().beginNaming(false);
  model->clearSequenceSteps();
  EXPECT_FALSE(composition.library().isEditingName());
  EXPECT_EQ(composition.library().selectedID(), item.id);
  EXPECT_EQ(composition.library().saveTitleKey(), "macro.update");

  composition.library().beginNaming(false);
  model->restoreDefaults();
  EXPECT_FALSE(composition.library().isEditingName());
  EXPECT_FALSE(composition.library().selectedID());
  EXPECT_EQ(composition.library().saveTitleKey(), "macro.saveToLibrary");
  EXPECT_EQ(saves, 0) << "loading and resetting write nothing";
}

// The library control opens the popover over the editor's library; a second press closes it.
// Choosing a macro in it loads the macro into the draft.
TEST_F(MappingEditorCompositions, TheLibraryControlTogglesThePopover) {
  auto model = makeModel();
  const MacroLibraryItem item = compositionMacro(2, "Undo", 0.5);
  MappingEditorComposition composition(*model, {MacroLibraryGroup::defaultGroup()}, {item},
                                       [](const auto&, const auto&) { return true; }, std::nullopt, {});
  int changes = 0;
  composition.changed = [&] { ++changes; };
  QWidget anchor;
  anchor.resize(30, 20);
  anchor.show();
  composition.toggle(&anchor);
  ASSERT_TRUE(composition.popoverView() && composition.popoverView()->isVisible());
  EXPECT_EQ(composition.popover().items().size(), 1u);
  composition.popover().callbacks.onSelectMacro(item);
  EXPECT_EQ(editor::sequence_step_list::draftActions(model->draft().sequenceSteps), item.sequence.steps);
  EXPECT_EQ(composition.library().selectedID(), item.id);
  EXPECT_GT(changes, 0);
  composition.toggle(&anchor);
  QCoreApplication::processEvents();
  EXPECT_FALSE(composition.popoverView());
}

// A macro chosen in the popover reaches the editor the factory made: the draft and the
// panel's title show it (the panel made first was replaced and must not be the one told).
TEST_F(MappingEditorCompositions, AMacroChosenInThePopoverReachesTheEditor) {
  const MacroLibraryItem item = compositionMacro(3, "Undo twice", 0.5);
  MappingEditorRequest request;
  MouseMapping mapping;
  mapping.id = Uuid::fromCounter(31);
  mapping.trigger = MouseTrigger(5, ModifierSet{});
  mapping.action = MappingAction::repeatedActionSequence(
      ActionSequenceSpec::make(std::nullopt, {Step::wait(1)}, 1, ActionSequenceExecutionMode::count));
  request.original = mapping;
  request.macroLibraryGroups = {MacroLibraryGroup::defaultGroup()};
  request.macroLibraryItems = {item};
  request.saveMacroLibrary = [](const auto&, const auto&) { return true; };
  MappingEditorFactory factory(mappingEditorServices(host, &recorder));
  QWidget container;
  container.resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
  auto* view = dynamic_cast<MappingEditorView*>(factory.makeEditor(request, {}, &container));
  ASSERT_TRUE(view);
  container.show();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the replaced panel goes
  auto* sequence = compositionChild<SequencePanelView>(view->panel());
  ASSERT_TRUE(sequence);
  QTest::mouseClick(sequence->toolbar()->libraryButton(), Qt::LeftButton);
  MacroLibraryPopoverView* popover = nullptr;
  for (auto* w : QApplication::topLevelWidgets()) {
    if (auto* p = dynamic_cast<MacroLibraryPopoverView*>(w); p && p->isVisible()) popover = p;
  }
  ASSERT_TRUE(popover) << "the library control opened the popover";
  auto* row = popover->rowView({editor::MacroLibraryNode::Kind::macro, item.id});
  ASSERT_TRUE(row);
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
  EXPECT_EQ(editor::sequence_step_list::draftActions(view->model().draft().sequenceSteps), item.sequence.steps);
  auto* title = compositionChild<SequenceMacroTitleView>(sequence);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->titleLabel()->toolTip().toStdString(), "Undo twice");  // the full title
  EXPECT_EQ(view->libraryButton()->text().toStdString(), localizedString("macro.saved"));
  popover->close();
}

// Pressing a macro's row picks it and leaves the outline as it is: the pressed row stays under
// the pointer, highlighted, so the drag that the press may begin starts from it (rebuilt rows
// would take the press's row away). A change of the library itself rebuilds the rows.
TEST_F(MappingEditorCompositions, PickingAMacroKeepsThePressedRow) {
  auto model = makeModel();
  const MacroLibraryItem first = compositionMacro(4, "Undo", 0.5);
  const MacroLibraryItem second = compositionMacro(5, "Redo", 0.25);
  MappingEditorComposition composition(*model, {MacroLibraryGroup::defaultGroup()}, {first, second},
                                       [](const auto&, const auto&) { return true; }, std::nullopt, {});
  QWidget anchor;
  anchor.resize(30, 20);
  anchor.show();
  composition.toggle(&anchor);
  MacroLibraryPopoverView* popover = composition.popoverView();
  ASSERT_TRUE(popover && popover->isVisible());
  const editor::MacroLibraryNode firstNode{editor::MacroLibraryNode::Kind::macro, first.id};
  const editor::MacroLibraryNode secondNode{editor::MacroLibraryNode::Kind::macro, second.id};
  auto* row = popover->rowView(firstNode);
  ASSERT_TRUE(row);
  const QPoint middle(row->width() / 2, row->height() / 2);
  QTest::mousePress(row, Qt::LeftButton, {}, middle);
  EXPECT_EQ(composition.library().selectedID(), first.id);
  EXPECT_EQ(popover->rowView(firstNode), row) << "the pressed row was rebuilt";
  EXPECT_TRUE(row->isVisible());
  EXPECT_TRUE(row->state().isSelected);
  QTest::mouseRelease(row, Qt::LeftButton, {}, middle);

  auto* other = popover->rowView(secondNode);
  ASSERT_TRUE(other);
  QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(other->width() / 2, other->height() / 2));
  EXPECT_EQ(composition.library().selectedID(), second.id);
  EXPECT_EQ(popover->rowView(secondNode), other);
  EXPECT_TRUE(other->state().isSelected);
  EXPECT_FALSE(row->state().isSelected) << "the highlight moved";

  composition.popover().callbacks.onRenameMacro(first.id, "Undo all");
  auto* renamed = popover->rowView(firstNode);
  ASSERT_TRUE(renamed);
  EXPECT_NE(renamed, row) << "a changed library rebuilds the rows";
  EXPECT_EQ(renamed->state().title, "Undo all");
  popover->close();
}

// Escape is Cancel: the editor closes, unless a recording captures, which keeps the key (and
// the editor) for itself.
TEST_F(MappingEditorCompositions, EscapeCancelsUnlessARecordingTakesIt) {
  MappingEditorFactory factory(mappingEditorServices(host, &recorder));
  QWidget container;
  container.resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
  int closes = 0;
  auto* view = dynamic_cast<MappingEditorView*>(factory.makeEditor({}, [&] { ++closes; }, &container));
  ASSERT_TRUE(view);
  container.show();
  QCoreApplication::processEvents();
  environment.keyWindow = static_cast<uint64_t>(container.windowHandle()->winId());
  view->model().selectActionKind(editor::ActionKind::shortcut);
  view->model().toggleSequenceRecording();
  ASSERT_EQ(view->model().sequenceRecordingState(), editor::SequenceRecordingState::recording);
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(view->model().sequenceRecordingState(), editor::SequenceRecordingState::recording);
  view->model().toggleSequenceRecording();  // paused: Escape is Cancel again
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(view->model().sequenceRecordingState(), editor::SequenceRecordingState::idle);
}

// The panels this composition adds, as the factory makes them: a named sequence (its footer
// offers the save) and an open action, light and dark.
TEST_F(MappingEditorCompositions, ThePanelsMatchTheReviewedSheet) {
  const std::vector<Step> steps{compositionKey(8, true), Step::wait(0.15), compositionKey(8, false)};
  std::vector<MappingAction> actions{
      MappingAction::repeatedActionSequence(
          ActionSequenceSpec::make("Copy twice", steps, 2, ActionSequenceExecutionMode::count)),
      MappingAction::openURL("https://example.com/notes")};
  MappingEditorFactory factory(mappingEditorServices(host, &recorder));
  const int w = MappingEditorView::kWidth;
  const int h = MappingEditorView::kHeight;
  QImage sheet(static_cast<int>(actions.size()) * (w + 8), 2 * (h + 8), QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::gray);
  QPainter painter(&sheet);
  for (int row = 0; row < 2; ++row) {
    for (size_t column = 0; column < actions.size(); ++column) {
      MappingEditorRequest request;
      MouseMapping mapping;
      mapping.id = Uuid::fromCounter(30);
      mapping.trigger = MouseTrigger(5, ModifierSet{});
      mapping.action = actions[column];
      request.original = mapping;
      request.supportsHeldInput = true;
      request.macroLibraryGroups = {MacroLibraryGroup::defaultGroup()};
      request.saveMacroLibrary = [](const auto&, const auto&) { return true; };
      QWidget container;
      container.setPalette(controlPalette(row == 1));
      container.setAutoFillBackground(true);
      container.resize(w, h);
      auto* editor = factory.makeEditor(request, {}, &container);
      container.show();
      QCoreApplication::processEvents();
      auto* view = dynamic_cast<MappingEditorView*>(editor);
      ASSERT_TRUE(view);
      EXPECT_EQ(view->libraryButton()->isVisible(), column == 0);
      QImage image(container.size(), QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(1);
      container.render(&image);
      painter.drawImage(static_cast<int>(column) * (w + 8), row * (h + 8), image);
    }
  }
  painter.end();
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/editor/golden/mapping-editor-composed.png");
}

}  // namespace
}  // namespace corvane::ui
