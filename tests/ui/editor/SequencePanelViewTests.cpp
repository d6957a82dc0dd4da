#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "app/editor/MappingEditorModel.h"
#include "app/editor/MappingEditorVocabulary.h"
#include "core/titles/ActionTitles.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/macro/MacroRecordingTestEnvironment.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/FixedWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "ui/common/Appearance.h"
#include "ui/editor/QtMacroRecordingEnvironment.h"
#include "ui/editor/SequencePanelView.h"
#include "ui/editor/SequenceStepListView.h"
#include "ui/editor/SequenceRecordingShortcutGuard.h"
#include "ui/editor/SequenceWaitField.h"
#include "ui/controls/HoverFade.h"
#include "ui/editor/SequenceToolbar.h"
#include "ui/editor/SequenceGlyphs.h"
#include "ui/titles/SymbolImages.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QToolButton>
#include <QToolTip>
#include <QTest>
#include <QVariantAnimation>
#include <QWindow>
#include <QEnterEvent>

namespace corvane::ui {
namespace {

using Step = ActionSequenceStep;

Step sequencePanelKey(uint16_t code, bool down, ModifierSet m, std::string display) {
  return Step::keyEvent(ActionSequenceKeyEvent::make(code, down, m, std::move(display)));
}

class SequencePanelViews : public ::testing::Test {
 protected:
  void SetUp() override { test_ui::uiTestApplication("tests_ui_editor", true); }

  std::unique_ptr<editor::MappingEditorModel> makeModel(bool radial = false) {
    editor::MappingEditorInputs in;
    in.macroRecorder = &recorder;
    in.editsRadialSlot = radial;
    in.supportsHeldInput = true;
    auto model = std::make_unique<editor::MappingEditorModel>(in, [](const MouseMapping&) { return EditResult::written(true); });
    model->edit([](editor::MappingEditorDraft& d) {
      d.sourceButton = 4;
      d.kind = editor::ActionKind::shortcut;
    });
    return model;
  }

  void typeKey(uint16_t code, bool down) {
    platform::Event e(down ? platform::EventType::keyDown : platform::EventType::keyUp);
    e.setIntegerField(platform::EventField::keyboardEventKeycode, code);
    host.eventSystem().injectHardwareEvent(e);
  }

  titles_test::ResourceLocalization localization;
  sim::SimulatedHost host;
  test_macro::TestRecordingEnvironment environment;
  MacroRecorder recorder{host, environment};
};

// The path up to editing a wait: record a sequence with the recording control, pause,
// open the grouped row, type a new wait into its editor and press Return. (Saving it to the
// library and assigning it to button 5 follow once the library's views are in.)
TEST_F(SequencePanelViews, RecordASequenceThenEditAWait) {
  auto model = makeModel();
  SequencePanelView panel(*model, nullptr);
  panel.show();
  QApplication::processEvents();
  ASSERT_TRUE(panel.windowHandle() && panel.windowHandle()->isExposed());
  environment.keyWindow = static_cast<uint64_t>(panel.windowHandle()->winId());

  QTest::mouseClick(panel.toolbar()->recordingButton(), Qt::LeftButton);
  ASSERT_EQ(model->sequenceRecordingState(), editor::SequenceRecordingState::recording);
  EXPECT_EQ(panel.toolbar()->recordingButton()->text(), "Recording");
  // The recording control told the recorder where its clicks are not to be recorded.
  const auto exclusion = recorder.recordingControlExclusion();
  ASSERT_TRUE(exclusion);
  EXPECT_EQ(exclusion->windowNumber, *environment.keyWindow);

  typeKey(8, true);
  host.advance(2);
  typeKey(8, false);
  host.advance(0.05);  // the batch reaches the list
  ASSERT_EQ(editor::sequence_step_list::draftActions(model->draft().sequenceSteps),
            (std::vector<Step>{sequencePanelKey(8, true, {}, "C"), Step::wait(2), sequencePanelKey(8, false, {}, "C")}));
  const std::vector<Uuid> ids{model->draft().sequenceSteps[0].id, model->draft().sequenceSteps[1].id};
  ASSERT_TRUE(panel.list()->rowMenuButton(0));  // the list shows the recorded row already

  QTest::mouseClick(panel.toolbar()->recordingButton(), Qt::LeftButton);
  ASSERT_EQ(model->sequenceRecordingState(), editor::SequenceRecordingState::paused);
  ASSERT_TRUE(panel.list()->expandButton(0));
  QTest::mouseClick(panel.list()->expandButton(0), Qt::LeftButton);
  QPushButton* wait = panel.list()->waitButton(ids[1]);
  ASSERT_TRUE(wait);
  EXPECT_EQ(wait->text(), "2000 ms");
  QTest::mouseClick(wait, Qt::LeftButton);
  auto* editorField = dynamic_cast<SequenceWaitField*>(panel.list()->waitEditor());
  ASSERT_TRUE(editorField);
  QApplication::processEvents();  // the field takes focus with its text selected
  EXPECT_EQ(editorField->field()->selectedText(), "2000");
  QTest::keyClicks(editorField->field(), "1x50");
  EXPECT_EQ(model->draft().sequenceWaitEditingDraft, "150");
  QTest::keyClick(editorField->field(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(model->draft().sequenceSteps[1].action, Step::wait(0.15));
  EXPECT_FALSE(panel.list()->waitEditor());
  ASSERT_TRUE(panel.list()->waitButton(ids[1]));
  EXPECT_EQ(panel.list()->waitButton(ids[1])->text(), "150 ms");
}

// A list taller than its box scrolls up and down only: the rows narrow for the vertical scroll
// bar, and every row's menu stays in view, in the full and the radial editor.
TEST_F(SequencePanelViews, ALongListScrollsOnlyUpAndDown) {
  for (const bool radial : {false, true}) {
    SCOPED_TRACE(radial ? "radial editor" : "full editor");
    auto model = makeModel(radial);
    std::vector<Step> steps;
    for (uint16_t code = 0; code < 12; ++code) {
      steps.push_back(sequencePanelKey(code, true, {}, std::string(1, char('A' + code))));
      steps.push_back(Step::wait(0.2));
    }
    model->setSequenceSteps(steps);
    SequenceStepListView list(*model, {});
    list.show();
    QApplication::processEvents();
    ASSERT_GT(list.widget()->height(), list.viewport()->height());
    EXPECT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    EXPECT_LE(list.widget()->width(), list.viewport()->width());
    for (size_t row = 0; list.rowMenuButton(row); ++row) {
      QToolButton* menu = list.rowMenuButton(row);
      EXPECT_LE(menu->mapTo(list.viewport(), QPoint(menu->width(), 0)).x(), list.viewport()->width()) << row;
    }
    // Fewer steps: the rows take the whole width again.
    model->setSequenceSteps({steps[0], steps[1]});
    list.refresh();
    QApplication::processEvents();
    EXPECT_FALSE(list.verticalScrollBar()->isVisible());
    EXPECT_EQ(list.widget()->width(), list.viewport()->width());
  }
}

TEST_F(SequencePanelViews, EscapeCancelsTheWaitEditorOnce) {
  int commits = 0;
  int cancels = 0;
  QWidget window;
  auto* field = new SequenceWaitField("250", "ms", {nullptr, nullptr, [&] { ++commits; }, [&] { ++cancels; }}, &window);
  field->setGeometry(0, 0, 142, 24);
  window.show();
  QApplication::processEvents();
  ASSERT_TRUE(window.windowHandle() && window.windowHandle()->isExposed());
  QApplication::processEvents();
  QTest::keyClick(field->field(), Qt::Key_Escape);
  QTest::keyClick(field->field(), Qt::Key_Return);
  field->field()->clearFocus();
  QApplication::processEvents();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(commits, 0);
}

TEST_F(SequencePanelViews, AClickElsewhereInTheWindowCommitsOnceAndStillArrives) {
  int commits = 0;
  int clicks = 0;
  QWidget window;
  window.resize(300, 100);
  auto* field = new SequenceWaitField("250", "ms", {nullptr, nullptr, [&] { ++commits; }, nullptr}, &window);
  field->setGeometry(0, 0, 142, 24);
  auto* other = new QPushButton("Other", &window);
  other->setGeometry(160, 50, 80, 24);
  QObject::connect(other, &QPushButton::clicked, [&] { ++clicks; });
  window.show();
  QApplication::processEvents();
  ASSERT_TRUE(window.windowHandle() && window.windowHandle()->isExposed());
  QApplication::processEvents();
  ASSERT_TRUE(field->field()->hasFocus());
  QTest::mouseClick(field->field(), Qt::LeftButton);  // inside: nothing
  QApplication::processEvents();
  EXPECT_EQ(commits, 0);
  QTest::mouseClick(other, Qt::LeftButton);
  QTest::keyClick(field->field(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(clicks, 1);
}

void activate(QWidget& window) {
  window.activateWindow();
  QApplication::processEvents();
}

// The recorder's view of the program's windows over Qt: the focused window is key, and focus
// moving to another window is a loss, reported once.
TEST_F(SequencePanelViews, TheQtEnvironmentReportsFocusMovingAway) {
  QWidget first;
  QWidget second;
  first.show();
  second.show();
  activate(first);
  ASSERT_TRUE(first.isActiveWindow());
  QtMacroRecordingEnvironment environment;
  const auto firstNumber = static_cast<uint64_t>(first.windowHandle()->winId());
  EXPECT_EQ(environment.keyWindowNumber(), firstNumber);
  EXPECT_FALSE(environment.offersKeyboardTap());
  int losses = 0;
  Subscription observer = environment.observeFocusLoss(firstNumber, [&] { ++losses; });
  activate(second);
  ASSERT_TRUE(second.isActiveWindow());
  activate(first);
  activate(second);
  EXPECT_EQ(losses, 1);
  observer.cancel();
}

// Escape while recording is a key to record: the editor window does not cancel.
TEST_F(SequencePanelViews, EscapeWhileRecordingDoesNotCancelTheEditor) {
  auto model = makeModel();
  QDialog sheet;
  new SequenceRecordingShortcutGuard(*model, &sheet);
  sheet.show();
  activate(sheet);
  environment.keyWindow = static_cast<uint64_t>(sheet.windowHandle()->winId());
  model->toggleSequenceRecording();
  ASSERT_EQ(model->sequenceRecordingState(), editor::SequenceRecordingState::recording);
  QTest::keyClick(&sheet, Qt::Key_Escape);
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(sheet.result(), 0);
  model->toggleSequenceRecording();  // paused: the editor's keys work again
  QTest::keyClick(&sheet, Qt::Key_Escape);
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

TEST_F(SequencePanelViews, TextDraggedInFromElsewhereIsRefused) {
  auto model = makeModel();
  model->setSequenceSteps({Step::key(ShortcutSpec(0, {}, "A")), Step::wait(1), Step::key(ShortcutSpec(11, {}, "B"))});
  SequencePanelView panel(*model, nullptr);
  const auto rows = model->sequenceDisplaySteps();
  model->beginSequenceStepDrag(rows[0].id);  // a drag of this list that never ended
  QMimeData mime;
  mime.setText(QString::fromStdString(rows[0].id.uuidString()));
  mime.setData(SequenceStepListView::kDragMimeType, QByteArray::fromStdString(rows[0].id.uuidString()));
  QWidget* content = panel.list()->content();
  QDragEnterEvent enter(QPoint(100, 70), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(content, &enter);  // no source: it came from another program
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 70), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(content, &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(model->draft().sequenceSteps.front().action, Step::key(ShortcutSpec(0, {}, "A")));
}

// While a drag passes over another row, the rows reorder at once in the draft and slide to their
// places over 0.14 s, easing in and out (drawn there, with their controls); the dragged row keeps
// its id, so passing a further row moves it on from where it is drawn. Moving a row by its menu
// places the rows at once.
TEST_F(SequencePanelViews, DraggedRowsSlideToTheirPlaces) {
  auto model = makeModel();
  const Step a = Step::key(ShortcutSpec(0, {}, "A")), b = Step::key(ShortcutSpec(11, {}, "B")),
             c = Step::key(ShortcutSpec(8, {}, "C"));
  model->setSequenceSteps({a, b, c});
  const auto rows = model->sequenceDisplaySteps();
  ASSERT_EQ(rows.size(), 3u);
  const Uuid idA = rows[0].id, idB = rows[1].id, idC = rows[2].id;
  SequencePanelView panel(*model, nullptr);
  panel.show();
  SequenceStepListContent* content = panel.list()->content();
  auto actions = [&] {
    std::vector<Step> out;
    for (const auto& step : model->draft().sequenceSteps) out.push_back(step.action);
    return out;
  };
  auto top = [&](const Uuid& id) { return content->drawnTop(id).value_or(-1); };
  auto menuY = [&](size_t row) { return panel.list()->rowMenuButton(row)->y(); };
  // Where the rows' icons are drawn: the accent's ink (blue well above red) in their column.
  auto inkRows = [&] {
    QImage image(content->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    content->render(&image);
    std::set<int> ys;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 40; x < 62; ++x) {
        const QColor ink = image.pixelColor(x, y);
        if (ink.blue() - ink.red() > 40) ys.insert(y);
      }
    }
    return ys;
  };
  const auto restingInk = inkRows();
  ASSERT_FALSE(restingInk.empty());
  const int iconTop = *restingInk.begin();  // within the first row

  bool dropped = false;
  content->dragRunner = [&](QMimeData* mime) {
    auto moveOver = [&](int y) {
      QDragMoveEvent move(QPoint(100, y), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(content, &move);
    };
    QDragEnterEvent enter(QPoint(100, 15), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(content, &enter);
    ASSERT_TRUE(enter.isAccepted());
    moveOver(45);  // over B
    ASSERT_EQ(actions(), (std::vector<Step>{b, a, c}));
    QVariantAnimation* slideA = content->slide(idA);
    QVariantAnimation* slideB = content->slide(idB);
    ASSERT_TRUE(slideA);
    ASSERT_TRUE(slideB);
    EXPECT_EQ(slideA->duration(), 140);
    EXPECT_FALSE(content->slide(idC)) << "a row that keeps its place does not move";
    EXPECT_EQ(top(idA), 0) << "the slide starts where the row was";
    EXPECT_EQ(top(idB), 30);
    slideA->setCurrentTime(35);
    slideB->setCurrentTime(35);
    EXPECT_EQ(top(idA), qRound(30 * editor::listReorderProgress(0.25)));
    EXPECT_EQ(top(idB), qRound(30 - 30 * editor::listReorderProgress(0.25)));
    EXPECT_EQ(menuY(1), top(idA) + 4) << "the row's controls move with it";
    slideA->setCurrentTime(70);
    slideB->setCurrentTime(70);
    EXPECT_EQ(top(idA), 15);
    EXPECT_EQ(top(idB), 15);
    const auto halfWay = inkRows();
    EXPECT_FALSE(halfWay.count(iconTop)) << "no icon drawn at the rows' old places";
    EXPECT_TRUE(halfWay.count(iconTop + 15)) << "the icons drawn where the rows have got to";

    moveOver(75);  // over C: the same row moves on
    ASSERT_EQ(actions(), (std::vector<Step>{b, c, a}));
    slideA = content->slide(idA);
    ASSERT_TRUE(slideA);
    EXPECT_EQ(slideA->currentTime(), 0);
    EXPECT_EQ(top(idA), 15);
    EXPECT_EQ(slideA->endValue().toPoint(), QPoint(0, 60));
    EXPECT_EQ(content->slide(idB), slideB) << "a row on its way to the same place slides on";
    ASSERT_TRUE(content->slide(idC));
    for (const Uuid& id : {idA, idB, idC}) content->slide(id)->setCurrentTime(140);
    EXPECT_EQ(top(idB), 0);
    EXPECT_EQ(top(idC), 30);
    EXPECT_EQ(top(idA), 60);
    EXPECT_EQ(menuY(2), 64);
    QDropEvent drop(QPointF(100, 75), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(content, &drop);
    dropped = drop.isAccepted();
  };
  QTest::mousePress(content, Qt::LeftButton, {}, QPoint(100, 15));
  QTest::mouseMove(content, QPoint(100, 15 + QApplication::startDragDistance() + 4), 0);
  QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(100, 75));
  EXPECT_TRUE(dropped);
  EXPECT_FALSE(model->draft().draggingSequenceStepID);

  // Moving up by the row menu: no slide.
  QMenu* menu = panel.list()->rowMenuButton(2)->menu();
  ASSERT_TRUE(menu);
  ASSERT_FALSE(menu->actions().isEmpty());
  menu->actions().front()->trigger();
  ASSERT_EQ(actions(), (std::vector<Step>{b, a, c}));
  EXPECT_EQ(top(idA), 30);
  EXPECT_EQ(top(idC), 60);
  for (const Uuid& id : {idA, idB, idC}) {
    EXPECT_TRUE(!content->slide(id) || content->slide(id)->state() == QAbstractAnimation::Stopped);
  }
}

// A drag moves the dragged row once for each row the pointer enters: over a taller (expanded)
// row, neither the pointer's every pixel nor the rows sliding under a pointer at rest move it;
// the row after that moves it on, a row left and entered again moves it back, and so does the
// row the pointer comes straight back to after the dragged row took its place under it.
TEST_F(SequencePanelViews, ADragMovesTheRowOncePerRowEntered) {
  auto model = makeModel();
  const Step a = Step::key(ShortcutSpec(0, {}, "A")), d = Step::key(ShortcutSpec(2, {}, "D"));
  model->setSequenceSteps(
      {a, sequencePanelKey(8, true, {}, "C"), Step::wait(2), sequencePanelKey(8, false, {}, "C"), d});
  const auto rows = model->sequenceDisplaySteps();
  ASSERT_EQ(rows.size(), 3u);
  const Uuid idA = rows[0].id, idB = rows[1].id, idD = rows[2].id;
  model->toggleSequenceStepExpansion(idB);  // 30 high, and three detail rows of 21
  SequencePanelView panel(*model, nullptr);
  panel.show();
  SequenceStepListContent* content = panel.list()->content();
  ASSERT_EQ(content->height(), 30 + 93 + 30);
  const std::map<Uuid, char> names{{idA, 'A'}, {idB, 'B'}, {idD, 'D'}};
  auto order = [&] {
    std::string out;
    for (const auto& row : model->sequenceDisplaySteps()) out += names.at(row.id);
    return out;
  };

  // Down through B and into D, back up through D and B, each pixel also with the pointer at
  // rest after it; then from B's foot (where the dragged row lands under the pointer) straight
  // into B's head.
  std::vector<std::pair<int, bool>> path;  // where the pointer goes, and whether it rests there
  for (int y = 16; y <= 140; ++y) path.emplace_back(y, true);
  for (int y = 139; y >= 16; --y) path.emplace_back(y, true);
  path.insert(path.end(), {{120, false}, {50, false}});
  const std::vector<std::pair<int, std::string>> expected{{30, "BAD"},  {123, "BDA"}, {122, "BAD"},
                                                          {92, "ABD"},  {120, "BAD"}, {50, "ABD"}};
  std::vector<std::pair<int, std::string>> changes;  // where the order changed, after each event
  std::vector<int> slidesStarted;              // where rows began to slide
  content->dragRunner = [&](QMimeData* mime) {
    QDragEnterEvent enter(QPoint(100, 15), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(content, &enter);
    ASSERT_TRUE(enter.isAccepted());
    std::string last = order();
    auto moveOver = [&](int y) {
      QDragMoveEvent move(QPoint(100, y), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(content, &move);
      if (order() != last) changes.emplace_back(y, last = order());
    };
    for (auto [y, rests] : path) {
      moveOver(y);
      bool started = false;
      for (const Uuid& id : {idA, idB, idD}) {
        QVariantAnimation* slide = content->slide(id);
        if (!slide || slide->state() != QAbstractAnimation::Running) continue;
        started |= slide->currentTime() == 0;
        slide->setCurrentTime(slide->currentTime() + 10);  // ten milliseconds a step
      }
      if (started) slidesStarted.push_back(y);
      if (rests) moveOver(y);  // the pointer at rest while the rows slide under it
    }
  };
  QTest::mousePress(content, Qt::LeftButton, {}, QPoint(100, 15));
  QTest::mouseMove(content, QPoint(100, 15 + QApplication::startDragDistance() + 4), 0);
  QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(100, 50));
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(slidesStarted, (std::vector<int>{30, 123, 122, 92, 120, 50}));
}

// The toolbar's 11-pixel texts: the library and execution-count controls in the pop-up
// buttons' regular weight, the recording control in medium; alike in a radial slot.
// The controls and the items of their menus: 11 pixels, regular but for the recording control.
TEST_F(SequencePanelViews, ToolbarControlsUseTheirWeights) {
  struct LibraryItems final : MacroLibraryPopoverPresenter {
    void toggle(QWidget*) override {}
    std::vector<editor::MacroLibraryMenuItem> compactMenuItems() const override {
      return {{"New Macro", std::nullopt}, {"Alpha", Uuid::fromCounter(5)}};
    }
  } library;
  for (bool radial : {false, true}) {
    auto model = makeModel(radial);
    SequencePanelView panel(*model, &library);
    SequenceToolbar* toolbar = panel.toolbar();
    struct Case {
      QWidget* control;
      QFont::Weight weight;
    };
    for (const auto& c : {Case{toolbar->libraryButton(), QFont::Normal}, Case{toolbar->countButton(), QFont::Normal},
                          Case{toolbar->recordingButton(), QFont::Medium}}) {
      EXPECT_EQ(c.control->font().pixelSize(), 11) << c.control->accessibleName().toStdString();
      EXPECT_EQ(c.control->font().weight(), c.weight) << c.control->accessibleName().toStdString();
    }
    // The library menu is the radial slot's; the execution-count menu is everywhere.
    toolbar->rebuildLibraryMenu();
    std::vector<QMenu*> menus{toolbar->countButton()->menu()};
    if (radial) menus.push_back(toolbar->libraryMenu());
    for (QMenu* menu : menus) {
      ASSERT_NE(menu, nullptr);
      int items = 0;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        ++items;
        EXPECT_EQ(action->font().pixelSize(), 11) << action->text().toStdString();
        EXPECT_EQ(action->font().weight(), QFont::Normal) << action->text().toStdString();
      }
      EXPECT_GT(items, 1);
    }
  }
}

// Under the pointer a toolbar control's background eases from its resting strength to the
// hovered one over 0.12 s, and back when the pointer leaves.
TEST_F(SequencePanelViews, AToolbarControlsHoverBackgroundEasesInAndOut) {
  auto model = makeModel(false);
  SequencePanelView panel(*model, nullptr);
  auto* control = static_cast<SequenceToolbarControlButton*>(panel.toolbar()->countButton());
  ASSERT_NE(control->fade(), nullptr);
  // The background's strength near the control's top edge, where no caption is drawn.
  auto strength = [control] {
    control->resize(control->sizeHint().expandedTo(QSize(64, 24)));
    QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    control->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return qAlpha(image.pixel(control->width() / 2, 1));
  };
  const int resting = int(std::lround(255 * SequenceToolbarControlButton::kRestingFill));
  const int hovered = int(std::lround(255 * SequenceToolbarControlButton::kHoveredFill));
  EXPECT_NEAR(strength(), resting, 1);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(control, &enter);
  EXPECT_EQ(model->draft().hoveredSequenceToolbarControl, editor::SequenceToolbarControl::executionCount);
  EXPECT_NEAR(strength(), resting, 1) << "the hover background jumps instead of easing in";
  EXPECT_EQ(control->fade()->animation()->duration(), 120);
  control->fade()->animation()->setCurrentTime(control->fade()->animation()->duration());
  EXPECT_NEAR(strength(), hovered, 1);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(control, &leave);
  strength();
  control->fade()->animation()->setCurrentTime(control->fade()->animation()->duration());
  EXPECT_NEAR(strength(), resting, 1);
}

// The library control (in its popover form) and the execution count stand 6 points in from the
// control before them, beside the row's 4-point spacing; the radial slot's library menu does not.
TEST_F(SequencePanelViews, TheLibraryAndCountControlsStandInFromTheirNeighbours) {
  struct Library final : MacroLibraryPopoverPresenter {
    void toggle(QWidget*) override {}
    std::vector<editor::MacroLibraryMenuItem> compactMenuItems() const override { return {}; }
  } library;
  for (bool radial : {false, true}) {
    SCOPED_TRACE(radial ? "radial slot" : "editor");
    auto model = makeModel(radial);
    SequencePanelView panel(*model, &library);
    panel.show();
    SequenceToolbar* toolbar = panel.toolbar();
    toolbar->layout()->activate();
    EXPECT_EQ(toolbar->libraryButton()->x(), radial ? 0 : 6);
    EXPECT_EQ(toolbar->countButton()->x() - (toolbar->recordingButton()->geometry().right() + 1), 4 + 6);
  }
}

TEST_F(SequencePanelViews, ExecutionCountMenuAndCustomCount) {
  auto model = makeModel();
  SequencePanelView panel(*model, nullptr);
  QToolButton* count = panel.toolbar()->countButton();
  auto trigger = [&](const QString& object) {
    for (QAction* action : count->menu()->actions()) {
      if (action->data().toString() == object) return action->trigger();
    }
    FAIL() << object.toStdString();
  };
  // The menu marks the current choice, and only that.
  auto marked = [&] {
    QStringList out;
    for (QAction* action : count->menu()->actions()) {
      if (action->isChecked()) out << action->data().toString();
    }
    return out.join(",").toStdString();
  };
  EXPECT_EQ(marked(), "count:1");
  trigger("count:3");
  EXPECT_EQ(count->text(), QString::fromStdString(editor::sequence_repeat_menu::repeatTitle(3)));
  EXPECT_EQ(marked(), "count:3");
  trigger("toggle");
  EXPECT_EQ(count->text(), "Toggle");
  EXPECT_EQ(marked(), "toggle");
  panel.toolbar()->answerCustomCount = [](SequenceRepeatCountDialog& dialog) -> std::optional<std::string> {
    EXPECT_EQ(dialog.field()->text(), "3");
    EXPECT_EQ(test_support::resizableWindow(dialog), std::nullopt);
    return std::nullopt;  // Cancel
  };
  trigger("custom");
  QApplication::processEvents();  // the dialog runs after the menu closed
  EXPECT_EQ(model->draft().sequenceExecutionMode, ActionSequenceExecutionMode::toggle);
  panel.toolbar()->answerCustomCount = [](SequenceRepeatCountDialog& dialog) -> std::optional<std::string> {
    dialog.field()->clear();
    QTest::keyClicks(dialog.field(), "1a01");  // the letter and 101 are refused as typed
    EXPECT_EQ(dialog.field()->text(), "10");
    return dialog.field()->text().toStdString();
  };
  trigger("custom");
  QApplication::processEvents();
  EXPECT_EQ(model->draft().sequenceRepeatCount, 10);
  EXPECT_EQ(model->draft().sequenceExecutionMode, ActionSequenceExecutionMode::count);
  EXPECT_EQ(marked(), "custom") << "a count the menu does not list";
}

QImage sequencePanelImage(QWidget& widget, bool dark) {
  widget.setPalette(standardPalette(dark));
  widget.setAutoFillBackground(true);
  for (auto* child : widget.findChildren<QWidget*>()) child->setPalette(standardPalette(dark));
  widget.ensurePolished();
  if (auto* panel = dynamic_cast<SequencePanelView*>(&widget)) panel->refresh();
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image);
  return image;
}

QImage renderSequenceSheet(test_macro::TestRecordingEnvironment&, MacroRecorder& recorder) {
  std::vector<std::vector<QImage>> columns;
  for (bool dark : {false, true}) {
    std::vector<QImage> column;
    auto make = [&](bool radial) {
      editor::MappingEditorInputs in;
      in.macroRecorder = &recorder;
      in.editsRadialSlot = radial;
      auto model = std::make_unique<editor::MappingEditorModel>(in, editor::MappingEditorModel::SaveMapping{});
      model->edit([](editor::MappingEditorDraft& d) { d.kind = editor::ActionKind::shortcut; });
      return model;
    };
    {
      auto model = make(false);
      model->toggleSequenceRecording();
      model->toggleSequenceRecording();  // paused
      SequencePanelView panel(*model, nullptr);
      column.push_back(sequencePanelImage(panel, dark));
    }
    {
      auto model = make(false);
      std::vector<Step> steps{sequencePanelKey(55, true, ModifierSet::command, "\u2318"), Step::wait(0.05),
                              sequencePanelKey(8, true, ModifierSet::command, "C"), Step::wait(0.05),
                              sequencePanelKey(8, false, ModifierSet::command, "C"), Step::wait(0.05),
                              sequencePanelKey(55, false, {}, "\u2318"), Step::wait(0.4),
                              Step::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(1, true, {})), Step::wait(0.02),
                              Step::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(1, false, {})), Step::wait(1.25),
                              sequencePanelKey(0, true, {}, "A"), Step::wait(2), sequencePanelKey(0, false, {}, "A")};
      model->setSequenceSteps(steps);
      model->edit([](editor::MappingEditorDraft& d) {
        d.sequenceMacroName = "Copy and click";
        d.sequenceRepeatCount = 3;
        d.hoveredSequenceToolbarControl = editor::SequenceToolbarControl::executionCount;
      });
      const auto rows = model->sequenceDisplaySteps();
      model->toggleSequenceStepExpansion(rows.back().id);
      model->beginSequenceWaitEditing(model->draft().sequenceSteps[13].id, 2);
      SequencePanelView panel(*model, nullptr);
      column.push_back(sequencePanelImage(panel, dark));
    }
    {
      auto model = make(true);
      model->setSequenceSteps({Step::key(ShortcutSpec(6, ModifierSet::command, "\u2318Z")), Step::wait(0.5),
                               Step::click(MouseClickSpec::make(MouseOutputAction::rightClick, std::nullopt, {}))});
      model->chooseSequenceRepeatItem("whileHeld");
      model->toggleSequenceRecording();  // recording
      SequencePanelView panel(*model, nullptr);
      column.push_back(sequencePanelImage(panel, dark));
    }
    {
      SequenceRepeatCountDialog dialog("3", nullptr);
      column.push_back(sequencePanelImage(dialog, dark));
    }
    columns.push_back(std::move(column));
  }
  int width = 0;
  int height = 0;
  for (const auto& column : columns) {
    int w = 0;
    int h = 0;
    for (const auto& image : column) {
      w = std::max(w, image.width());
      h += image.height() + 10;
    }
    width += w + 10;
    height = std::max(height, h);
  }
  QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  int x = 0;
  for (const auto& column : columns) {
    int y = 0;
    int w = 0;
    for (const auto& image : column) {
      painter.drawImage(x, y, image);
      y += image.height() + 10;
      w = std::max(w, image.width());
    }
    x += w + 10;
  }
  return sheet;
}

// The header's bottom edge and every row's are the settings lists' divider: 235 grey in a light
// appearance, 53/56/58 in a dark one, opaque.
TEST_F(SequencePanelViews, TheHeaderAndTheRowsDivideAsTheSettingsListsDo) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const QColor divider = dark ? QColor(53, 56, 58) : QColor(235, 235, 235);
    auto model = makeModel(false);
    model->setSequenceSteps({Step::key(ShortcutSpec(0, {}, "A")), Step::wait(1), Step::key(ShortcutSpec(11, {}, "B"))});
    SequencePanelView panel(*model, nullptr);
    const QImage image = sequencePanelImage(panel, dark);
    EXPECT_EQ(image.pixelColor(panel.width() / 2, 35), divider) << "the header's bottom edge";
    SequenceStepListContent* content = panel.list()->content();
    ASSERT_EQ(content->lines().size(), 3u);
    for (const auto& line : content->lines()) {
      const QPoint bottom = content->mapTo(&panel, QPoint(100, line.rect.bottom()));
      EXPECT_EQ(image.pixelColor(bottom), divider) << "under the row at " << line.rect.top();
    }
  }
}

TEST_F(SequencePanelViews, MatchTheReviewedImage) {
  const QImage sheet = renderSequenceSheet(environment, recorder);
  const auto golden = std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "editor" / "golden" / "sequence-panel.png";
  test_support::expectMatchesGoldenImage(sheet, golden);
}

// A drawing's coverage (alpha, 0 to 1) at each pixel.
std::vector<double> coverage(const QImage& image) {
  std::vector<double> out;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) out.push_back(qAlpha(argb.pixel(x, y)) / 255.0);
  }
  return out;
}

double meanDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

// The key and click step icons are the resources' own drawings ("SequenceShortcut" and
// "SequenceClick") as template images: their shape, wholly in the tint. A wait has no image and
// shows the catalogued symbol "clock", 12 of the icon's 14 points, centred.
TEST_F(SequencePanelViews, StepIconsAreTheResourcesTemplateImages) {
  const auto& images = sequenceDraftModeImages();
  EXPECT_TRUE(images.contains(editor::SequenceDraftMode::key));
  EXPECT_TRUE(images.contains(editor::SequenceDraftMode::click));
  EXPECT_FALSE(images.contains(editor::SequenceDraftMode::wait));
  const QColor tint(0, 122, 255);
  const QSize side(28, 28);
  auto icon = [&](editor::SequenceDraftMode mode) {
    QImage image(side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawSequenceStepIcon(painter, QRectF(QPointF(0, 0), QSizeF(side)), mode, tint, 1);
    painter.end();
    return image;
  };
  auto drawnFile = [&](const std::string& name, QRectF where) {
    QSvgRenderer renderer(QString::fromStdString(std::string(CORVANE_SOURCE_DIR) + "/resources/" + name + ".svg"));
    QImage image(side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, where);
    painter.end();
    return coverage(image);
  };
  auto file = [&](const std::string& name) { return drawnFile(name, QRectF(QPointF(0, 0), QSizeF(side))); };
  const QImage key = icon(editor::SequenceDraftMode::key);
  const QImage click = icon(editor::SequenceDraftMode::click);
  const auto keyFile = file("SequenceShortcut");
  const auto clickFile = file("SequenceClick");
  EXPECT_LT(meanDifference(coverage(key), keyFile), 0.03);
  EXPECT_LT(meanDifference(coverage(click), clickFile), 0.03);
  EXPECT_GT(meanDifference(coverage(key), clickFile), 0.1) << "the two kinds have their own drawings";
  EXPECT_GT(meanDifference(coverage(icon(editor::SequenceDraftMode::wait)), keyFile), 0.1);
  const double clockSide = side.width() * 12.0 / 14.0;
  const double inset = (side.width() - clockSide) / 2;
  EXPECT_LT(meanDifference(coverage(icon(editor::SequenceDraftMode::wait)),
                           drawnFile("symbols/clock", QRectF(inset, inset, clockSide, clockSide))),
            0.02)
      << "a wait shows the symbol clock";
  for (const QImage& drawn : {key, click}) {
    int painted = 0;
    for (int y = 0; y < side.height(); ++y) {
      for (int x = 0; x < side.width(); ++x) {
        const QColor pixel = drawn.pixelColor(x, y);
        if (pixel.alpha() < 200) continue;
        ++painted;
        EXPECT_LE(std::abs(pixel.red() - tint.red()) + std::abs(pixel.green() - tint.green()) +
                      std::abs(pixel.blue() - tint.blue()),
                  6)
            << x << "," << y;
      }
    }
    EXPECT_GT(painted, 40);
  }
}

// The toolbar's clear button shows the resources' own "SequenceListClear" as a template image in
// the label colour at 70 %: wholly while there are steps to clear, at 35 % of that while the list
// is empty (and the button disabled).
TEST_F(SequencePanelViews, TheClearButtonShowsTheResourcesListClearImage) {
  auto model = makeModel(false);
  model->setSequenceSteps({sequencePanelKey(0, true, {}, "A"), sequencePanelKey(0, false, {}, "A")});
  SequencePanelView panel(*model, nullptr);
  SequenceToolbar* toolbar = panel.toolbar();
  toolbar->refresh();
  QToolButton* clear = toolbar->clearButton();
  ASSERT_TRUE(clear->isEnabled());
  const QSize side(32, 32);
  auto shown = [&] { return clear->icon().pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32); };
  QSvgRenderer renderer(QString::fromStdString(std::string(CORVANE_SOURCE_DIR) + "/resources/SequenceListClear.svg"));
  ASSERT_TRUE(renderer.isValid());
  QImage drawing(side, QImage::Format_ARGB32_Premultiplied);
  drawing.fill(Qt::transparent);
  QPainter painter(&drawing);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(side)));
  painter.end();
  auto scaled = [](std::vector<double> values, double factor) {
    for (double& v : values) v *= factor;
    return values;
  };
  const QImage full = shown();
  ASSERT_EQ(full.size(), side);
  EXPECT_LT(meanDifference(coverage(full), scaled(coverage(drawing), 0.7)), 0.015);
  const QColor label = toolbar->palette().color(QPalette::WindowText);
  for (int y = 0; y < side.height(); ++y) {
    for (int x = 0; x < side.width(); ++x) {
      const QColor pixel = full.pixelColor(x, y);
      if (pixel.alpha() < 120) continue;
      EXPECT_LE(std::abs(pixel.red() - label.red()) + std::abs(pixel.green() - label.green()) +
                    std::abs(pixel.blue() - label.blue()),
                6)
          << x << "," << y;
    }
  }
  model->setSequenceSteps({});
  toolbar->refresh();
  EXPECT_FALSE(clear->isEnabled());
  EXPECT_LT(meanDifference(coverage(shown()), scaled(coverage(drawing), 0.7 * 0.35)), 0.01);
}

// The row's menu shows the catalogued "ellipsis" at 13 points and the expand button
// "chevron.right" or "chevron.down" at 10; the recording control its state's symbol
// ("record.circle", "record.circle.fill", "pause.circle") at 12 of its 14 points, centred.
TEST_F(SequencePanelViews, RowsAndTheRecordingControlShowTheirCataloguedSymbols) {
  // The symbol as drawn into a square of `pixels`, taking `scale` of it around its centre.
  auto expected = [](const char* symbol, int pixels, double scale) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double side = pixels * scale;
    const auto drawing = tintedSymbolImage(symbol, QSize(int(std::ceil(side * 2)), int(std::ceil(side * 2))), Qt::black);
    EXPECT_TRUE(drawing.has_value()) << symbol;
    if (!drawing) return coverage(image);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF((pixels - side) / 2, (pixels - side) / 2, side, side), *drawing);
    painter.end();
    return coverage(image);
  };
  auto shown = [](QToolButton* button) { return coverage(button->icon().pixmap(button->iconSize() * 2).toImage()); };

  auto model = makeModel(false);
  model->setSequenceSteps({sequencePanelKey(0, true, {}, "A"), Step::wait(2), sequencePanelKey(0, false, {}, "A")});
  SequencePanelView panel(*model, nullptr);
  SequenceStepListView* list = panel.list();
  ASSERT_NE(list->rowMenuButton(0), nullptr);
  ASSERT_NE(list->expandButton(0), nullptr);
  EXPECT_EQ(list->rowMenuButton(0)->iconSize(), QSize(13, 13));
  EXPECT_LT(meanDifference(shown(list->rowMenuButton(0)), expected("ellipsis", 26, 1)), 0.03);
  EXPECT_EQ(list->expandButton(0)->iconSize(), QSize(10, 10));
  EXPECT_LT(meanDifference(shown(list->expandButton(0)), expected("chevron.right", 20, 1)), 0.03);
  model->toggleSequenceStepExpansion(model->sequenceDisplaySteps().front().id);
  list->refresh();
  EXPECT_LT(meanDifference(shown(list->expandButton(0)), expected("chevron.down", 20, 1)), 0.03);

  SequenceRecordingButton* recording = panel.toolbar()->recordingButton();
  ASSERT_EQ(recording->iconSize(), QSize(14, 14));
  EXPECT_LT(meanDifference(shown(recording), expected("record.circle", 28, 12.0 / 14.0)), 0.03) << "idle";
  model->toggleSequenceRecording();
  panel.refresh();
  ASSERT_EQ(model->sequenceRecordingState(), editor::SequenceRecordingState::recording);
  EXPECT_LT(meanDifference(shown(recording), expected("record.circle.fill", 28, 12.0 / 14.0)), 0.03) << "recording";
  model->toggleSequenceRecording();
  panel.refresh();
  EXPECT_LT(meanDifference(shown(recording), expected("pause.circle", 28, 12.0 / 14.0)), 0.03) << "paused";
}

// A detail row shows its step's icon at the row's own size, 14 points, before its title.
TEST_F(SequencePanelViews, ADetailRowShowsTheStepIconAtTheRowsSize) {
  auto model = makeModel(false);
  model->setSequenceSteps({sequencePanelKey(0, true, {}, "A"), Step::wait(2), sequencePanelKey(0, false, {}, "A")});
  const auto rows = model->sequenceDisplaySteps();
  ASSERT_EQ(rows.size(), 1u);
  model->toggleSequenceStepExpansion(rows.front().id);
  SequenceStepListView list(*model, {});
  list.resize(386, 242);
  list.show();
  QApplication::processEvents();
  SequenceStepListContent* content = list.content();
  const auto& lines = content->lines();
  ASSERT_GE(lines.size(), 2u);
  ASSERT_FALSE(lines[0].isDetail);
  ASSERT_TRUE(lines[1].isDetail);
  QImage image(content->size() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::white);
  content->render(&image);
  // The accent's ink (blue well above red) between x 36 and 62 of a line, in pixels.
  auto ink = [&image](const QRect& line) {
    QRect box;
    for (int y = line.top() * 2; y < (line.bottom() + 1) * 2; ++y) {
      for (int x = 36 * 2; x < 62 * 2; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.blue() - c.red() > 40) box |= QRect(x, y, 1, 1);
      }
    }
    return box;
  };
  const QRect row = ink(lines[0].rect);
  const QRect detail = ink(lines[1].rect);
  ASSERT_FALSE(row.isEmpty());
  ASSERT_FALSE(detail.isEmpty());
  EXPECT_LE(std::abs(detail.width() - row.width()), 1) << detail.width() << " against " << row.width();
  EXPECT_LE(std::abs(detail.height() - row.height()), 1) << detail.height() << " against " << row.height();
  EXPECT_LE(std::abs(detail.left() - 2 * 42 - (row.left() - 2 * 44)), 1) << "the icon starts 42 points in";
}

// A recorded shortcut with two modifiers shows its key in its row: the modifiers' names where
// they fit, else their glyphs with the names as the tip of the value, in the full and the radial
// editor; the rows' menu buttons, drawn as an ellipsis, say what they are for.
TEST_F(SequencePanelViews, AShortcutWithTwoModifiersShowsItsKey) {
  const ModifierSet control({ModifierSet::control});
  const ModifierSet both({ModifierSet::control, ModifierSet::shift});
  const std::vector<Step> recorded{sequencePanelKey(59, true, control, "\u2303"),
                                   sequencePanelKey(56, true, both, "\u21E7"),
                                   sequencePanelKey(1, true, both, "S"),
                                   sequencePanelKey(1, false, both, "S"),
                                   sequencePanelKey(56, false, control, "\u21E7"),
                                   sequencePanelKey(59, false, {}, "\u2303"),
                                   Step::key(ShortcutSpec(1, both, "\u2303\u21E7S"))};
  const QString names = QString::fromStdString(labelledShortcutText(ShortcutSpec(1, both, "\u2303\u21E7S")));
  for (const bool radial : {false, true}) {
    SCOPED_TRACE(radial ? "radial editor" : "full editor");
    auto model = makeModel(radial);
    model->setSequenceSteps(recorded);
    const auto rows = model->sequenceDisplaySteps();
    ASSERT_EQ(rows.size(), 2u);
    model->toggleSequenceStepExpansion(rows.front().id);
    SequenceStepListView list(*model, {});
    list.show();
    QApplication::processEvents();
    SequenceStepListContent* content = list.content();
    size_t shortcutRows = 0;
    for (const auto& line : content->lines()) {
      if (line.valueText.isEmpty()) continue;
      QFont font = content->font();
      font.setPixelSize(line.isDetail ? 11 : 13);
      font.setWeight(line.isDetail ? QFont::Normal : QFont::Medium);
      // Drawn whole, never cut.
      EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line.valueText), line.valueRect.width()) << line.valueText.toStdString();
      if (line.isDetail) continue;
      ++shortcutRows;
      EXPECT_TRUE(line.valueText.endsWith("S")) << line.valueText.toStdString();
      if (line.valueText == names) {
        EXPECT_TRUE(line.valueToolTip.isEmpty());
        continue;
      }
      // The glyphs in their display order, one space, then the key.
      EXPECT_EQ(line.valueText, QString::fromStdString(both.symbols() + " S"));
      EXPECT_EQ(line.valueToolTip, names);
      // Hovering the value shows the names; elsewhere the list's own tip.
      QHelpEvent over(QEvent::ToolTip, line.valueRect.center(), content->mapToGlobal(line.valueRect.center()));
      QApplication::sendEvent(content, &over);
      EXPECT_EQ(QToolTip::text(), names);
      QToolTip::hideText();
    }
    EXPECT_EQ(shortcutRows, 2u);

    std::set<QString> menuNames;
    for (size_t row = 0; list.rowMenuButton(row); ++row) {
      const QString name = list.rowMenuButton(row)->accessibleName();
      EXPECT_FALSE(name.isEmpty()) << row;
      EXPECT_FALSE(name.startsWith("sequence.")) << name.toStdString();
      menuNames.insert(name);
    }
    EXPECT_EQ(menuNames.size(), 2u) << "each row's menu is named for its row";
  }
}

}  // namespace
}  // namespace corvane::ui
