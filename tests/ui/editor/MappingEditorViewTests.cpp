// Model headers first: Qt's keywords would clash with them.
#include "ui/panels/RadialWheelEditorDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "app/appactions/AppActionProvider.h"
#include "app/editor/ClickPanelModel.h"
#include "app/editor/MappingEditorFrame.h"
#include "app/editor/MappingEditorModel.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "core/vocabulary/StoredSettingKeys.h"
#include "platform/live/LiveEventSystem.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/app/profile/ProfileTestSupport.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ShownText.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "ui/common/Appearance.h"
#include "ui/controls/TrackpadOptionsPopoverButton.h"
#include "ui/controls/AppearanceAwarePopUpButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/SettingsSliders.h"
#include "ui/controls/SystemShortcutViews.h"
#include "ui/editor/ActionLoopRowList.h"
#include "ui/editor/MappingEditorFactory.h"
#include "ui/editor/MappingEditorPanel.h"
#include "ui/editor/MappingEditorSidebar.h"
#include "ui/editor/MappingEditorView.h"
#include "ui/editor/OpenTargetViews.h"
#include "ui/controls/SystemZoomPrerequisiteViews.h"
#include "ui/editor/RadialSlotEditorView.h"
#include "ui/editor/SummaryIcon.h"
#include "app/editor/ThumbWheelPresetsEntry.h"
#include "ui/pages/ThumbWheelQuickPresetsView.h"
#include "ui/profile/AssignmentCardView.h"
#include "ui/profile/ProfilePageView.h"
#include "tests/ui/editor/ProfilePagePath.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionSlider>
#include <QSvgRenderer>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWindow>

namespace corvane::ui {
namespace {

using Sel = editor::SystemOperationSelection;

QApplication& editorApplication() { return test_ui::uiTestApplication("tests_ui_editor", true); }

MouseMapping editorMapping(MappingAction action, int64_t button = 4) {
  MouseMapping m;
  m.id = Uuid::fromCounter(21);
  m.trigger = MouseTrigger(button, ModifierSet{});
  m.action = std::move(action);
  return m;
}

ShortcutSpec commandShiftZ() {
  return ShortcutSpec(6, ModifierSet({ModifierSet::command, ModifierSet::shift}), "\u2318\u21E7Z");
}

// Chooses an entry of a picker's menu by its title, as a person picking it would.
using profile_path::chooseMenuEntry;

RightAccessoryPopup* categoryPicker(QWidget& root, editor::SystemOperationCategory category) {
  return root.findChild<RightAccessoryPopup*>(QStringLiteral("systemOperation.picker.%1").arg(static_cast<int>(category)));
}

class MappingEditorWidget : public ::testing::Test {
 protected:
  void SetUp() override { editorApplication(); }

  // An editor in a container of the given appearance, so every child inherits its palette.
  MappingEditorView& open(editor::MappingEditorInputs inputs, bool dark = false,
                          editor::MappingEditorModel::SaveMapping save = {}) {
    container_ = std::make_unique<QWidget>();
    container_->setPalette(controlPalette(dark));
    container_->setAutoFillBackground(true);
    container_->resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
    auto model = std::make_unique<editor::MappingEditorModel>(std::move(inputs), std::move(save));
    view_ = new MappingEditorView(std::move(model), mappingEditorServices(host_), MappingEditorPanelRegistry::standard(),
                                  [this] { ++closes_; }, container_.get());
    return *view_;
  }

  void clickKind(editor::ActionKind kind) {
    QTest::mouseClick(view_->sidebar(), Qt::LeftButton, {}, view_->sidebar()->rowRect(kind).center());
  }

  // Shown first, so that every child has had its resize and laid out its parts.
  QImage render() {
    container_->show();
    QCoreApplication::processEvents();
    QImage image(container_->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    container_->render(&image);
    return image;
  }

  titles_test::ResourceLocalization localization_;
  sim::SimulatedHost host_;
  std::unique_ptr<QWidget> container_;
  MappingEditorView* view_ = nullptr;
  int closes_ = 0;
};

// The states drawn on the contact sheet, one editor each.
struct SheetState {
  const char* name;
  std::function<editor::MappingEditorInputs()> inputs;
  std::function<void(editor::MappingEditorModel&)> prepare;
  bool thumbWheelPresets = false;  // a thumb-wheel direction's editor with its presets entry
};

// The left direction of a thumb wheel, opened from the wheel page with a preset draft.
editor::MappingEditorInputs thumbWheelInputs() {
  editor::MappingEditorInputs in;
  in.original = editorMapping(MappingAction::scroll(ScrollDirection::left), 31);
  in.editorContext = editor::MappingEditorContext::wheel;
  in.supportsHeldInput = true;
  in.saveThumbWheelPresets = [](const ThumbWheelPresetDraft&, const std::optional<WindowLayoutSettings>&) {
    return EditResult::written(true);
  };
  return in;
}

std::unique_ptr<editor::ThumbWheelPresetsEntry> thumbWheelEntry(editor::MappingEditorModel& model) {
  return std::make_unique<editor::ThumbWheelPresetsEntry>(model, ThumbWheelPresetDraft({*model.inputs().original}, {}));
}

std::vector<SheetState> sheetStates() {
  auto plain = [] {
    editor::MappingEditorInputs in;
    in.supportsHeldInput = true;
    return in;
  };
  auto stored = [](MappingAction action) {
    return [action] {
      editor::MappingEditorInputs in;
      in.original = editorMapping(action);
      in.supportsHeldInput = true;
      in.buttonNameKeys = {{4, "button.back"}};
      return in;
    };
  };
  auto loop = ActionLoopSpec(std::vector<MappingAction>{MappingAction::keyboardShortcut(commandShiftZ()),
                                    MappingAction::systemControl(SystemControlAction::launchpad),
                                    MappingAction::mouse(MouseOutputAction::middleClick)});
  return {
      {"click", plain,
       [](editor::MappingEditorModel& m) {
         m.edit([](editor::MappingEditorDraft& d) {
           d.clickMethod = editor::ClickMethodSelection::doubleClick;
           d.clickModifiers = ModifierSet::command;
         });
       }},
      {"scroll", plain,
       [](editor::MappingEditorModel& m) {
         m.selectActionKind(editor::ActionKind::scroll);
         m.chooseFollowScrollRange(ScrollBehavior::verticalOnly);
       }},
      {"system operation", stored(MappingAction::systemControl(SystemControlAction::hideApplication)), {}},
      {"keyboard shortcut", stored(MappingAction::keyboardShortcut(commandShiftZ())), {}},
      {"screen zoom", stored(MappingAction::zoom(ZoomAction::screenZoomIn)), {}},
      {"nothing chosen, refused", plain,
       [](editor::MappingEditorModel& m) {
         m.selectActionKind(editor::ActionKind::systemControl);
         m.edit([](editor::MappingEditorDraft& d) { d.systemOperationSelection = Sel::None{}; });
         m.commit();
       }},
      {"action loop", stored(MappingAction::actionLoop(loop)), {}},
      {"adding to a loop", stored(MappingAction::actionLoop(loop)),
       [](editor::MappingEditorModel& m) {
         m.beginAddingLoopAction();
         m.selectActionKind(editor::ActionKind::click);
       }},
      {"no action", stored(MappingAction::noAction()), {}},
      {"mission control", stored(MappingAction::missionControl(MissionControlAction::switchDesktop3)), {}},
      {"space to the right", stored(MappingAction::missionControl(MissionControlAction::moveRightSpace)), {}},
      {"thumb-wheel presets", thumbWheelInputs, {}, true},
  };
}

// What a person reads: no shown text is a bare localisation key, and no child pokes out of its
// parent (scroll contents aside).
void expectEditorReadable(QWidget& root, const char* state) {
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&root) || w->isWindow()) continue;
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(w)) shown = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) shown = button->text();
    for (const QString& line : shown.split('\n')) {
      if (!line.isEmpty() && line[0].isDigit()) continue;  // scale ends such as "0.5x"
      EXPECT_FALSE(titles_test::looksLikeRawKey(line.toStdString())) << state << ": " << line.toStdString();
    }
    QWidget* parent = w->parentWidget();
    if (parent && parent != &root && !qobject_cast<QAbstractScrollArea*>(parent->parentWidget())) {
      EXPECT_TRUE(parent->rect().contains(w->geometry()))
          << state << ": " << w->metaObject()->className() << " " << w->objectName().toStdString() << " outside "
          << parent->metaObject()->className() << " " << w->geometry().x() << "," << w->geometry().y() << " "
          << w->width() << "x" << w->height() << " in " << parent->width() << "x" << parent->height();
    }
  }
}

// Every panel of the editor, light and dark: one sheet per appearance, five editors a row.
TEST_F(MappingEditorWidget, EveryPanelMatchesTheReviewedSheets) {
  const auto states = sheetStates();
  for (bool dark : {false, true}) {
    const int columns = 5;
    const int rows = static_cast<int>((states.size() + columns - 1) / columns);
    QImage sheet(columns * (MappingEditorView::kWidth + 8), rows * (MappingEditorView::kHeight + 8),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    for (size_t i = 0; i < states.size(); ++i) {
      auto& view = open(states[i].inputs(), dark);
      if (states[i].thumbWheelPresets) view.setThumbWheelPresets(thumbWheelEntry(view.model()));
      if (states[i].prepare) states[i].prepare(view.model());
      view.refresh();
      const QImage image = render();
      if (!dark) expectEditorReadable(view, states[i].name);
      const int column = static_cast<int>(i) % columns;
      const int row = static_cast<int>(i) / columns;
      painter.drawImage(column * (MappingEditorView::kWidth + 8), row * (MappingEditorView::kHeight + 8), image);
      container_.reset();
    }
    painter.end();
    test_support::expectMatchesGoldenImage(
        sheet,
        std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "editor" / "golden" /
            (dark ? "mapping-editor-panels-dark.png" : "mapping-editor-panels-light.png"));
  }
}

// A refusal shows its warning line whatever panel is selected, and the next edit clears it.
TEST_F(MappingEditorWidget, RefusalShowsTheWarningLineInEveryPanel) {
  auto& view = open(editor::MappingEditorInputs{}, false, [](const MouseMapping&) { return EditResult::written(false); });
  view.show();
  for (auto kind : {editor::ActionKind::click, editor::ActionKind::scroll, editor::ActionKind::systemControl,
                    editor::ActionKind::actionLoop, editor::ActionKind::open, editor::ActionKind::shortcut}) {
    clickKind(kind);
    view.model().edit([](editor::MappingEditorDraft& d) { d.systemOperationSelection = Sel::None{}; });
    view.refresh();
    // Done follows the model; where it is disabled, the refusal comes from the model itself.
    EXPECT_EQ(view.doneButton()->isEnabled(), view.model().isDoneEnabled()) << editor::actionKindRawValue(kind);
    if (view.doneButton()->isEnabled()) {
      QTest::mouseClick(view.doneButton(), Qt::LeftButton);
    } else {
      view.model().commit();
      view.refresh();
    }
    ASSERT_TRUE(view.model().errorText()) << editor::actionKindRawValue(kind);
    EXPECT_TRUE(view.warningLine()->isVisibleTo(&view)) << editor::actionKindRawValue(kind);
    EXPECT_EQ(view.warningLine()->text().toStdString(), *editor::mappingEditorWarningLine(view.model()));
    EXPECT_EQ(closes_, 0);
    // A refused save alert closes without touching the draft.
    if (auto* alert = view.findChild<QDialog*>("mappingEditor.saveConflict")) alert->reject();
  }
  // Changing the kind keeps the refusal on show; the next edit clears it.
  clickKind(editor::ActionKind::click);
  EXPECT_TRUE(view.warningLine()->isVisibleTo(&view));
  auto* modifier = view.panel()->findChild<QCheckBox*>();
  ASSERT_TRUE(modifier);
  QTest::mouseClick(modifier, Qt::LeftButton, {}, QPoint(4, modifier->height() / 2));
  EXPECT_FALSE(view.warningLine()->isVisibleTo(&view));
}

// Chooses the entry `index` of a pop-up button by clicking it in the open list.
void chooseComboEntry(QComboBox& combo, int index) {
  combo.showPopup();
  QAbstractItemView* list = combo.view();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 0)).center());
  QCoreApplication::processEvents();
}

// The click panel's two pop-ups are the editor's styled pop-up buttons (their icon titles follow
// the appearance): every output button and click method, the draft's values shown, a choice
// written into the draft.
TEST_F(MappingEditorWidget, ClickPanelPopUpsAreStyledButtonsThatWriteTheDraft) {
  auto& view = open(editor::MappingEditorInputs{});
  view.show();
  clickKind(editor::ActionKind::click);
  auto* buttons = dynamic_cast<AppearanceAwarePopUpButton*>(view.panel()->findChild<QComboBox*>("click.button"));
  auto* methods = dynamic_cast<AppearanceAwarePopUpButton*>(view.panel()->findChild<QComboBox*>("click.method"));
  ASSERT_TRUE(buttons && methods);
  EXPECT_EQ(buttons->size(), QSize(258, 24));
  EXPECT_EQ(buttons->accessibleName().toStdString(), localizedString("action.mouseButton"));
  EXPECT_EQ(methods->accessibleName().toStdString(), localizedString("action.clickMethod"));
  const auto& offered = view.model().outputButtonActions();
  ASSERT_GE(offered.size(), 3u);
  ASSERT_EQ(buttons->count(), static_cast<int>(offered.size()));
  const std::map<int64_t, std::string> noNames;
  for (size_t i = 0; i < offered.size(); ++i) {
    EXPECT_EQ(buttons->itemText(static_cast<int>(i)).toStdString(), editor::click_panel::buttonTitle(offered[i], noNames));
  }
  EXPECT_EQ(buttons->currentText().toStdString(), editor::click_panel::buttonTitle(view.model().draft().clickAction, noNames));
  ASSERT_EQ(methods->count(), 4);
  EXPECT_EQ(methods->currentIndex(), 0);

  chooseComboEntry(*buttons, 2);
  EXPECT_EQ(view.model().draft().clickAction, offered[2]);
  EXPECT_EQ(buttons->currentIndex(), 2);
  chooseComboEntry(*methods, 1);
  EXPECT_EQ(view.model().draft().clickMethod, editor::ClickMethodSelection::doubleClick);
  EXPECT_EQ(methods->currentText().toStdString(),
            editor::click_panel::clickMethodTitle(editor::ClickMethodSelection::doubleClick));
}

editor::MappingEditorInputs radialSlotInputs(MappingAction action);

// How far the strongest ink of a rectangle of an image stands from its background: the
// lightest grey less the darkest.
int inkContrastIn(const QImage& image, const QRect& rect) {
  int darkest = 255;
  int lightest = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
      lightest = std::max(lightest, qGray(image.pixel(x, y)));
    }
  }
  return lightest - darkest;
}

// The option panels as their frames place and draw them: the no-action box takes the whole
// upper column (408 x 227); the Mission Control picker of a stored desktop stands centred at the
// top of the area, 250 wide; the loop's rows stand on the card's fill; every row divider and the
// footer's top edge are the settings lists' divider (235 grey light, 53/56/58 dark); the click
// panel's and the follow card's checkboxes are 13-point medium, the reverse one at its natural
// width beside the slider.
TEST_F(MappingEditorWidget, ThePanelsFramesAndDividers) {
  editor::MappingEditorInputs none;
  none.original = editorMapping(MappingAction::noAction());
  auto& noAction = open(none);
  render();
  QWidget* box = noAction.panel()->findChild<QWidget*>("noAction.box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), QRect(16, 0, 408, 227));

  editor::MappingEditorInputs desktop;
  desktop.original = editorMapping(MappingAction::missionControl(MissionControlAction::switchDesktop3));
  auto& missionControl = open(desktop);
  render();
  auto* missionPicker = missionControl.panel()->findChild<QWidget*>("missionControl.picker");
  ASSERT_NE(missionPicker, nullptr);
  EXPECT_EQ(missionPicker->geometry().topLeft(), QPoint((440 - 250) / 2, 0)) << "centred at the area's top";
  EXPECT_EQ(missionPicker->width(), 250);

  editor::MappingEditorInputs loop;
  loop.original = editorMapping(MappingAction::actionLoop(ActionLoopSpec(std::vector<MappingAction>{
      MappingAction::systemControl(SystemControlAction::launchpad), MappingAction::mouse(MouseOutputAction::middleClick)})));
  auto& loopView = open(loop);
  QImage image = render();
  QWidget* row = loopView.findChild<QWidget*>("actionLoop.row.1");
  ASSERT_NE(row, nullptr);
  const QPoint rowOrigin = row->mapTo(container_.get(), QPoint(0, 0));
  const QPoint belowRows = rowOrigin + QPoint(0, 30 + 20);  // the list's empty end, on the card
  EXPECT_EQ(image.pixelColor(rowOrigin + QPoint(250, 4)), image.pixelColor(belowRows + QPoint(250, 0)))
      << "a row shows the card's fill";

  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const QColor divider = dark ? QColor(53, 56, 58) : QColor(235, 235, 235);
    auto& click = open(editor::MappingEditorInputs{}, dark);
    image = render();
    const QPoint panel = click.panel()->mapTo(container_.get(), QPoint(0, 0));
    EXPECT_EQ(image.pixelColor(panel + QPoint(16 + 10 + 50, 41)), divider) << "under the mouse-button row";
    EXPECT_EQ(image.pixelColor(panel + QPoint(16 + 10 + 50, 83)), divider) << "under the click-method row";
    EXPECT_EQ(image.pixelColor(MappingEditorSidebar::kWidth + 100, 48 + 286), divider) << "the footer's top edge";
    for (QCheckBox* modifier : click.panel()->findChildren<QCheckBox*>()) {
      EXPECT_EQ(modifier->font().pixelSize(), 13);
      EXPECT_EQ(modifier->font().weight(), QFont::Medium);
    }
    // What sets no font of its own is in the editor's 13-point system font, whatever the
    // desktop's default is.
    for (QPushButton* button : {click.cancelButton(), click.doneButton(), click.restoreButton()}) {
      EXPECT_EQ(button->font().pixelSize(), 13);
      EXPECT_EQ(button->font().weight(), QFont::Normal);
    }
    editor::MappingEditorInputs system;
    system.original = editorMapping(MappingAction::systemControl(SystemControlAction::spotlight));
    auto& systemView = open(system, dark);
    const QImage categories = render();
    const QPoint systemPanel = systemView.panel()->mapTo(container_.get(), QPoint(0, 0));
    EXPECT_EQ(categories.pixelColor(systemPanel + QPoint(16 + 10 + 50, 2 + 41)), divider) << "under the system row";
  }
  editor::MappingEditorModel slot(radialSlotInputs(MappingAction::noAction()), nullptr);
  RadialSlotEditorView radial(slot, mappingEditorServices(host_), {});
  EXPECT_EQ(radial.font().pixelSize(), 13);

  editor::MappingEditorInputs scroll;
  scroll.original = editorMapping(MappingAction::scroll(ScrollDirection::autoDirection));
  auto& scrollView = open(scroll);
  render();
  auto* reverse = scrollView.panel()->findChild<QCheckBox*>();
  ASSERT_NE(reverse, nullptr);
  EXPECT_EQ(reverse->font().pixelSize(), 13);
  EXPECT_EQ(reverse->font().weight(), QFont::Medium);
  EXPECT_EQ(reverse->width(), reverse->sizeHint().width());
  auto* slider = scrollView.panel()->findChild<TrackingSlider*>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->width() + 8 + reverse->width(), 268);
}

// The scroll cards' speed rows: under each slider a scale of eight dots across the slider's
// width with the end labels over it (11 points in the follow card, 10 in the directional one);
// the inactive card's controls are disabled and drawn at 45 %.
TEST_F(MappingEditorWidget, TheScrollCardsScalesAndTheInactiveCardsDimmedControls) {
  editor::MappingEditorInputs in;
  in.original = editorMapping(MappingAction::scroll(ScrollDirection::autoDirection));
  auto& view = open(in);
  QImage image = render();
  const auto controls = view.panel()->findChildren<QWidget*>("scroll.speedControls");
  ASSERT_EQ(controls.size(), 2);
  for (QWidget* column : controls) {
    const auto dots = column->findChildren<QLabel*>("scroll.scaleDot");
    ASSERT_EQ(dots.size(), 8);
    auto* slider = column->findChild<TrackingSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(dots.front()->x(), 0);
    EXPECT_EQ(dots.back()->geometry().right() + 1, slider->width());
    for (QLabel* dot : dots) EXPECT_EQ(dot->text(), QStringLiteral("\u00B7"));
  }
  for (QLabel* end : controls[0]->findChildren<QLabel*>("scroll.scaleEnd")) EXPECT_EQ(end->font().pixelSize(), 11);
  for (QLabel* end : controls[1]->findChildren<QLabel*>("scroll.scaleEnd")) EXPECT_EQ(end->font().pixelSize(), 10);

  // Each card's low end label, drawn while its card is active and while it is not: the
  // inactive one stands from the card at 45 % of the active one's contrast.
  auto endLabelContrast = [&](QWidget* column) {
    QLabel* low = column->findChildren<QLabel*>("scroll.scaleEnd").front();
    return inkContrastIn(image, QRect(low->mapTo(container_.get(), QPoint(0, 0)), low->size()));
  };
  EXPECT_TRUE(controls[0]->isEnabled());
  EXPECT_FALSE(controls[1]->isEnabled());
  const int followActive = endLabelContrast(controls[0]);
  const int directionalInactive = endLabelContrast(controls[1]);
  view.model().chooseWheelScrollDirection(ScrollDirection::down);
  view.refresh();
  image = render();
  EXPECT_FALSE(controls[0]->isEnabled());
  EXPECT_TRUE(controls[1]->isEnabled());
  const int followInactive = endLabelContrast(controls[0]);
  const int directionalActive = endLabelContrast(controls[1]);
  ASSERT_GT(followActive, 100) << "the active label is drawn";
  ASSERT_GT(directionalActive, 100) << "the active label is drawn";
  EXPECT_NEAR(static_cast<double>(followInactive) / followActive, 0.45, 0.08);
  EXPECT_NEAR(static_cast<double>(directionalInactive) / directionalActive, 0.45, 0.08);
}

// The loop's clear button is drawn at 35 % of its look while the loop is empty, and fully while
// there is something to clear; the add button is always drawn fully.
TEST_F(MappingEditorWidget, TheEmptyLoopsClearButtonIsDrawnAt35Percent) {
  editor::MappingEditorInputs in;
  in.original = editorMapping(MappingAction::actionLoop(ActionLoopSpec(std::vector<MappingAction>{})));
  auto& view = open(in);
  view.show();
  ASSERT_EQ(view.model().draft().kind, editor::ActionKind::actionLoop);
  auto* clear = view.findChild<QToolButton*>("actionLoop.clear");
  auto* add = view.findChild<QToolButton*>("actionLoop.add");
  ASSERT_TRUE(clear);
  ASSERT_TRUE(add);
  EXPECT_FALSE(clear->isEnabled());
  auto strongestAlpha = [](const QToolButton& button, QIcon::Mode mode) {
    const QImage image = button.icon().pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    double strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) strongest = std::max(strongest, qAlpha(image.pixel(x, y)) / 255.0);
    }
    return strongest;
  };
  const double shown = strongestAlpha(*clear, QIcon::Normal);
  ASSERT_GT(shown, 0.3);
  EXPECT_NEAR(strongestAlpha(*clear, QIcon::Disabled), 0.35 * shown, 0.03);
  EXPECT_TRUE(add->isEnabled());
}

// Moving a loop row slides the rows it swaps over 0.14 s, easing in and out, and keeps them
// (the menu that moved a row still has it); a second move during the slide starts the moved rows
// afresh from where they are drawn and ends with every row in its place; a deletion places the
// rows at once.
TEST_F(MappingEditorWidget, LoopRowsSlideToTheirNewPlaces) {
  // The ease-in-out: a slow start and end, half-way at half the time.
  EXPECT_NEAR(editor::listReorderProgress(0.25), 0.1291, 0.001);
  EXPECT_NEAR(editor::listReorderProgress(0.5), 0.5, 1e-6);
  EXPECT_NEAR(editor::listReorderProgress(0.75), 0.8709, 0.001);
  EXPECT_DOUBLE_EQ(editor::kListReorderSeconds, 0.14);

  editor::MappingEditorInputs in;
  in.original = editorMapping(MappingAction::actionLoop(ActionLoopSpec(std::vector<MappingAction>{
      MappingAction::systemControl(SystemControlAction::launchpad), MappingAction::mouse(MouseOutputAction::middleClick),
      MappingAction::musicControl(MusicControlAction::mute), MappingAction::systemControl(SystemControlAction::spotlight)})));
  auto& view = open(in);
  view.show();
  auto* list = view.findChild<ActionLoopRowList*>("actionLoop.rows");
  ASSERT_TRUE(list);
  const auto ids = view.model().draft().actionLoopRowIDs;
  ASSERT_EQ(ids.size(), 4u);
  const Uuid a = ids[0], b = ids[1], c = ids[2], d = ids[3];
  QWidget* rowA = list->row(a);
  ASSERT_TRUE(rowA);
  auto menuItem = [&](const Uuid& id, const char* item) {
    QWidget* row = list->row(id);
    return row ? row->findChild<QAction*>(item) : nullptr;
  };
  auto y = [&](const Uuid& id) { return list->row(id)->y(); };

  ASSERT_TRUE(menuItem(a, "sequence.moveDown"));
  menuItem(a, "sequence.moveDown")->trigger();
  ASSERT_EQ(view.model().draft().actionLoopRowIDs, (std::vector<Uuid>{b, a, c, d}));
  EXPECT_EQ(list->row(a), rowA) << "the row is moved, not made anew";
  EXPECT_EQ(rowA->objectName(), "actionLoop.row.1");
  QVariantAnimation* slideA = list->slide(a);
  QVariantAnimation* slideB = list->slide(b);
  ASSERT_TRUE(slideA);
  ASSERT_TRUE(slideB);
  EXPECT_EQ(slideA->duration(), 140);
  EXPECT_FALSE(list->slide(c)) << "a row that keeps its place does not move";
  EXPECT_EQ(y(a), 0) << "the slide starts where the row was";
  EXPECT_EQ(y(b), 30);
  slideA->setCurrentTime(35);
  slideB->setCurrentTime(35);
  EXPECT_EQ(y(a), qRound(30 * editor::listReorderProgress(0.25)));
  EXPECT_EQ(y(b), qRound(30 - 30 * editor::listReorderProgress(0.25)));
  slideA->setCurrentTime(70);
  slideB->setCurrentTime(70);
  EXPECT_EQ(y(a), 15);
  EXPECT_EQ(y(b), 15);

  // Half-way, the row moves on: from where it is drawn to its newest place.
  menuItem(a, "sequence.moveDown")->trigger();
  ASSERT_EQ(view.model().draft().actionLoopRowIDs, (std::vector<Uuid>{b, c, a, d}));
  EXPECT_EQ(list->row(a), rowA);
  slideA = list->slide(a);
  ASSERT_TRUE(slideA);
  EXPECT_EQ(slideA->currentTime(), 0);
  EXPECT_EQ(y(a), 15);
  EXPECT_EQ(slideA->endValue().toPoint(), QPoint(0, 60));
  ASSERT_TRUE(list->slide(c));
  EXPECT_EQ(list->slide(c)->endValue().toPoint(), QPoint(0, 30));
  EXPECT_EQ(list->slide(b), slideB) << "a row whose place did not change slides on";
  EXPECT_EQ(slideB->currentTime(), 70);
  for (const Uuid& id : {a, b, c}) list->slide(id)->setCurrentTime(140);
  EXPECT_EQ(y(b), 0);
  EXPECT_EQ(y(c), 30);
  EXPECT_EQ(y(a), 60);
  EXPECT_EQ(y(d), 90);
  EXPECT_EQ(list->row(c)->findChild<QLabel*>("actionLoop.position")->text(), "2");
  EXPECT_FALSE(menuItem(d, "sequence.moveDown")->isEnabled());
  EXPECT_TRUE(menuItem(a, "sequence.moveDown")->isEnabled());

  // A deletion during a slide places the rest at once.
  menuItem(b, "sequence.moveDown")->trigger();
  ASSERT_EQ(view.model().draft().actionLoopRowIDs, (std::vector<Uuid>{c, b, a, d}));
  list->slide(b)->setCurrentTime(70);
  menuItem(c, "sequence.delete")->trigger();
  ASSERT_EQ(view.model().draft().actionLoopRowIDs, (std::vector<Uuid>{b, a, d}));
  EXPECT_FALSE(list->row(c));
  EXPECT_EQ(y(b), 0);
  EXPECT_EQ(y(a), 30);
  EXPECT_EQ(y(d), 60);
  for (const Uuid& id : {b, a, d}) {
    EXPECT_TRUE(!list->slide(id) || list->slide(id)->state() == QAbstractAnimation::Stopped);
  }
}

// The loop's header buttons show the resources' own drawings, "ActionLoopListAdd" and
// "ActionLoopListClear", as template images in the label colour at 70 %, in 16 of a 16 by 24
// point frame.
TEST_F(MappingEditorWidget, TheLoopsHeaderButtonsShowTheResourcesImages) {
  editor::MappingEditorInputs in;
  in.original = editorMapping(MappingAction::actionLoop(
      ActionLoopSpec(std::vector<MappingAction>{MappingAction::systemControl(SystemControlAction::launchpad)})));
  auto& view = open(in);
  view.show();
  const QSize side(32, 32);
  auto coverage = [](const QImage& image) {
    std::vector<double> out;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
      for (int x = 0; x < argb.width(); ++x) out.push_back(qAlpha(argb.pixel(x, y)) / 255.0);
    }
    return out;
  };
  auto drawingCoverage = [&](const std::string& resource) {
    QSvgRenderer renderer(QString::fromStdString(std::string(CORVANE_SOURCE_DIR) + "/resources/" + resource + ".svg"));
    EXPECT_TRUE(renderer.isValid()) << resource;
    QImage drawing(side, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    QPainter painter(&drawing);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(side)));
    painter.end();
    return coverage(drawing);
  };
  auto meanDifference = [](const std::vector<double>& shown, std::vector<double> drawn, double opacity) {
    double sum = 0;
    for (size_t i = 0; i < shown.size(); ++i) sum += std::abs(shown[i] - drawn[i] * opacity);
    return sum / static_cast<double>(shown.size());
  };
  const std::vector<std::string> resources{"ActionLoopListAdd", "ActionLoopListClear"};
  const std::vector<QToolButton*> buttons{view.findChild<QToolButton*>("actionLoop.add"),
                                          view.findChild<QToolButton*>("actionLoop.clear")};
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(resources[i]);
    QToolButton* button = buttons[i];
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->size(), QSize(16, 24));
    EXPECT_EQ(button->iconSize(), QSize(16, 16));
    const QImage shown = button->icon().pixmap(side).toImage();
    ASSERT_EQ(shown.size(), side);
    EXPECT_LT(meanDifference(coverage(shown), drawingCoverage(resources[i]), 0.7), 0.015);
    // Not the other button's drawing.
    EXPECT_GT(meanDifference(coverage(shown), drawingCoverage(resources[1 - i]), 0.7), 0.02);
    const QColor label = button->palette().color(QPalette::WindowText);
    const QImage argb = shown.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
      for (int x = 0; x < argb.width(); ++x) {
        const QColor pixel = argb.pixelColor(x, y);
        if (pixel.alpha() < 120) continue;
        EXPECT_LE(std::abs(pixel.red() - label.red()) + std::abs(pixel.green() - label.green()) +
                      std::abs(pixel.blue() - label.blue()),
                  6)
            << x << "," << y;
      }
    }
  }
}

// The panel area swaps with the kind, the registry's panel replaces an empty one, and the loop's
// add page adds the draft action and returns to the loop.
TEST_F(MappingEditorWidget, PanelsFollowTheKindAndTheLoopPageAdds) {
  editor::MappingEditorInputs in;
  in.original = editorMapping(MappingAction::actionLoop(
      ActionLoopSpec(std::vector<MappingAction>{MappingAction::systemControl(SystemControlAction::launchpad)})));
  auto& view = open(in);
  view.show();
  EXPECT_EQ(view.model().draft().kind, editor::ActionKind::actionLoop);
  auto* add = view.findChild<QToolButton*>("actionLoop.add");
  ASSERT_TRUE(add);
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(view.model().layout(), editor::MappingEditorLayout::actionLoopChild);
  EXPECT_TRUE(view.addButton()->isVisibleTo(&view));
  EXPECT_FALSE(view.doneButton()->isVisibleTo(&view));
  EXPECT_EQ(view.titleLabel()->text().toStdString(), localizedString("actionLoop.addTitle"));
  EXPECT_TRUE(view.sidebar()->rowRect(editor::ActionKind::actionLoop).isEmpty()) << "the child list has no loop row";

  ASSERT_TRUE(chooseMenuEntry(categoryPicker(view, editor::SystemOperationCategory::media),
                              editor::systemOperationTitle(Sel::Media{MusicControlAction::mute})));
  ASSERT_TRUE(view.addButton()->isEnabled());
  QTest::mouseClick(view.addButton(), Qt::LeftButton);
  EXPECT_EQ(view.model().layout(), editor::MappingEditorLayout::standard);
  ASSERT_EQ(view.model().draft().loopDraft.actions().size(), 2u);
  EXPECT_EQ(view.model().draft().loopDraft.actions()[1], MappingAction::musicControl(MusicControlAction::mute));
  EXPECT_TRUE(view.findChild<QWidget*>("actionLoop.row.1"));

  // A panel added to the registry takes its kind's place.
  auto panels = MappingEditorPanelRegistry::standard();
  EXPECT_FALSE(panels.contains(editor::KindPanel::sequence));
  int made = 0;
  panels.add(editor::KindPanel::sequence, [&made](MappingEditorPanelContext& context, QWidget* parent) {
    ++made;
    auto* panel = new MappingEditorPanel(context, parent);
    panel->setObjectName("sequence.panel");
    return panel;
  });
  container_ = std::make_unique<QWidget>();
  view_ = new MappingEditorView(std::make_unique<editor::MappingEditorModel>(editor::MappingEditorInputs{}, nullptr),
                                {}, panels, {}, container_.get());
  clickKind(editor::ActionKind::shortcut);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(view_->panel()->objectName(), "sequence.panel");
  clickKind(editor::ActionKind::click);
  EXPECT_EQ(made, 1);
}

// The person's path: open the editor on button 4's card, choose the keyboard shortcut operation,
// record Command-Shift-Z through the recorder, press Done; the file holds the mapping and the
// card shows its summary.
TEST(MappingEditorThroughTheProfilePage, RecordsAShortcutForButtonFour) {
  editorApplication();
  profile_path::ProfilePagePath page;
  page.start({});
  live::LiveEventSystem events{page.host_.clock(), page.host_.dispatch().mainQueue()};
  MappingEditorFactory editors(
      MappingEditorServices{&events, &page.host_.symbolicHotKeys(), &page.host_.dispatch().mainQueue()});
  ProfilePageView view(page.host_, *page.store_, page.model_, page.stored(profile_test::kGlobalID),
                       profile_test::mouse({1, 2, 3, 4, 5}), ProfilePageTab::buttons, editors);
  view.show();
  QCoreApplication::processEvents();
  auto cardOf = [&](int64_t button) -> AssignmentCardView* {
    for (auto* card : view.findChildren<AssignmentCardView*>()) {
      if (card->card().button == button) return card;
    }
    return nullptr;
  };
  ASSERT_TRUE(cardOf(4));
  QTest::mouseClick(cardOf(4), Qt::LeftButton, {}, QPoint(60, 20));
  QCoreApplication::processEvents();
  auto* editor = view.findChild<MappingEditorView*>();
  ASSERT_TRUE(editor) << "the real editor opened";
  auto* dialog = qobject_cast<QDialog*>(editor->window());
  ASSERT_TRUE(dialog);

  QTest::mouseClick(editor->sidebar(), Qt::LeftButton, {},
                    editor->sidebar()->rowRect(editor::ActionKind::systemControl).center());
  ASSERT_TRUE(chooseMenuEntry(categoryPicker(*editor, editor::SystemOperationCategory::system),
                              editor::systemOperationTitle(Sel::KeyboardShortcut{})));
  auto* recorder = editor->findChild<SystemShortcutRecorderView*>("system-keyboard-shortcut-recorder");
  ASSERT_TRUE(recorder);
  QTest::mouseClick(recorder, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(recorder->recorder().isRecording());
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::MetaModifier | Qt::ShiftModifier, 44 + 8, 0, 0, "Z");
  QCoreApplication::sendEvent(dialog->windowHandle(), &key);
  ASSERT_EQ(editor->model().draft().systemShortcut, std::optional(commandShiftZ()));
  EXPECT_EQ(recorder->shownText().toStdString(), "\u2318 Super + \u21E7 Shift + Z");

  QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();

  std::optional<MouseMapping> saved;
  for (const auto& m : page.stored(profile_test::kGlobalID).mappings()) {
    if (m.trigger == MouseTrigger(4, ModifierSet{})) saved = m;
  }
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->action, MappingAction::keyboardShortcut(commandShiftZ()));
  page.store_->waitForWrites();
  std::ifstream in(page.store_->fileURL());
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_NE(file.str().find(saved->id.uuidString()), std::string::npos) << "written to the configuration file";
  ASSERT_TRUE(cardOf(4));
  EXPECT_EQ(cardOf(4)->card().subtitle, mouseMappingActionTitle(*saved));
  EXPECT_FALSE(view.findChild<MappingEditorView*>() && view.findChild<MappingEditorView*>()->isVisible());
}

// An open editor speaks the interface language chosen while it is open: the category rows and
// their pop-ups show their texts in it, though nothing in the editor was touched.
TEST_F(MappingEditorWidget, OpenEditorsPopUpsFollowANewInterfaceLanguage) {
  sim::TemporaryFolder tables;
  for (const auto& [code, category, title] : {std::tuple{"en", "Power", "Lock Screen"},
                                               std::tuple{"fr", "Alimentation", "Verrouiller"}}) {
    std::filesystem::create_directories(tables.path() / (std::string(code) + ".lproj"));
    std::ofstream(tables.path() / (std::string(code) + ".lproj") / "Localizable.json")
        << R"({"systemOperation.category.power": ")" << category << R"(", "systemControl.lockScreen": ")" << title
        << R"("})";
  }
  ScopedLocalization localization(
      {[this] { return host_.defaults().standard().string(StoredSettingKeys::kLanguage); },
       [] { return std::vector<std::string>{"en-US"}; }, [] { return std::string("en_US"); }},
      tables.path());
  editor::MappingEditorInputs in;
  in.original = editorMapping(MappingAction::systemControl(SystemControlAction::hideApplication));
  in.supportsHeldInput = true;
  MappingEditorView& view = open(in);
  render();
  auto rowTitled = [&](const std::string& title) {
    QWidget* row = view.findChild<QWidget*>(
        QStringLiteral("systemOperation.row.%1").arg(static_cast<int>(editor::SystemOperationCategory::power)));
    if (!row) return false;
    for (QLabel* label : row->findChildren<QLabel*>()) {
      if (label->text().toStdString() == title) return true;
    }
    return false;
  };
  auto offered = [&](const std::string& title) {
    RightAccessoryPopup* power = categoryPicker(view, editor::SystemOperationCategory::power);
    if (!power) return false;
    for (QAction* action : power->menu()->actions()) {
      if (action->text().toStdString() == title) return true;
    }
    return false;
  };
  ASSERT_TRUE(offered("Lock Screen"));
  ASSERT_TRUE(rowTitled("Power"));

  host_.defaults().standard().set(StoredSettingKeys::kLanguage, platform::DefaultsValue(std::string("fr")));
  QCoreApplication::processEvents();
  EXPECT_TRUE(offered("Verrouiller")) << "the open editor kept the lists of the former language";
  EXPECT_FALSE(offered("Lock Screen"));
  EXPECT_TRUE(rowTitled("Alimentation")) << "the category row kept its former title";
}

// Every text an editor shows in words: labels, button titles, accessibility names, tips and
// placeholders, each with the class of the widget that carries it, sorted.
std::vector<std::string> shownTexts(QWidget& root) {
  std::vector<std::string> texts;
  auto add = [&](QWidget* w, const char* what, const QString& text) {
    if (!text.isEmpty()) texts.push_back(std::string(w->metaObject()->className()) + " " + what + ": " + text.toStdString());
  };
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&root) || w->isWindow()) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) add(w, "text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, "title", button->text());
    if (auto* field = qobject_cast<QLineEdit*>(w)) add(w, "placeholder", field->placeholderText());
    add(w, "name", w->accessibleName());
    add(w, "tip", w->toolTip());
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

// An open editor of every panel, after the interface language changes, shows and draws what an
// editor opened in the new language shows: no fixed text keeps the former language.
TEST_F(MappingEditorWidget, EveryOpenPanelFollowsANewInterfaceLanguage) {
  // The shipped resources, with a second table that marks every English text.
  sim::TemporaryFolder resources;
  const std::filesystem::path shipped = std::filesystem::path(CORVANE_SOURCE_DIR) / "resources";
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    std::filesystem::create_symlink(entry.path(), resources.path() / entry.path().filename());
  }
  nlohmann::json english;
  std::ifstream(shipped / "en.lproj" / "Localizable.json") >> english;
  nlohmann::json marked = nlohmann::json::object();
  for (const auto& [key, value] : english.items()) marked[key] = "Fr " + value.get<std::string>();
  std::filesystem::create_directories(resources.path() / "fr.lproj");
  std::ofstream(resources.path() / "fr.lproj" / "Localizable.json") << marked.dump();
  ScopedLocalization localization(
      {[this] { return host_.defaults().standard().string(StoredSettingKeys::kLanguage); },
       [] { return std::vector<std::string>{"en-US"}; }, [] { return std::string("en_US"); }},
      resources.path());

  auto setLanguage = [&](const char* code) {
    host_.defaults().standard().set(StoredSettingKeys::kLanguage, platform::DefaultsValue(std::string(code)));
  };
  auto openState = [&](const SheetState& state) -> MappingEditorView& {
    auto& view = open(state.inputs());
    if (state.thumbWheelPresets) view.setThumbWheelPresets(thumbWheelEntry(view.model()));
    if (state.prepare) state.prepare(view.model());
    view.refresh();
    return view;
  };
  auto states = sheetStates();
  states.push_back({"sequence", [] {
                      editor::MappingEditorInputs in;
                      in.original = editorMapping(MappingAction::actionSequence(
                          {ActionSequenceStep::key(commandShiftZ()), ActionSequenceStep::wait(0.5)}));
                      in.supportsHeldInput = true;
                      return in;
                    },
                    {}});
  for (const auto& state : states) {
    setLanguage("fr");
    auto& fresh = openState(state);
    const QImage freshImage = render();
    const auto freshTexts = shownTexts(fresh);
    container_.reset();

    setLanguage("en");
    auto& view = openState(state);
    render();
    setLanguage("fr");
    const QImage followed = render();
    const auto followedTexts = shownTexts(view);
    std::vector<std::string> kept;
    std::set_difference(followedTexts.begin(), followedTexts.end(), freshTexts.begin(), freshTexts.end(),
                        std::back_inserter(kept));
    std::vector<std::string> missing;
    std::set_difference(freshTexts.begin(), freshTexts.end(), followedTexts.begin(), followedTexts.end(),
                        std::back_inserter(missing));
    EXPECT_EQ(kept, std::vector<std::string>{}) << state.name << ": texts the open editor kept";
    EXPECT_EQ(missing, std::vector<std::string>{}) << state.name << ": texts it lacks";
    EXPECT_TRUE(followed == freshImage) << state.name << ": drawn otherwise than an editor opened in the language";
    container_.reset();
  }
}

// A sheet open over the editor when the interface language changes (the language chosen in the
// other settings window, which the sheet does not block) keeps what the user typed in it, and its
// answer still reaches the draft; the panel is made anew in the new language once the sheet goes.
OpenTargetChooser* openTargetChooser(QWidget& root) {
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (auto* chooser = dynamic_cast<OpenTargetChooser*>(w)) return chooser;
  }
  return nullptr;
}

TEST_F(MappingEditorWidget, ASheetOpenAcrossANewInterfaceLanguageKeepsItsDraft) {
  MappingEditorRequest request;
  request.original = editorMapping(MappingAction::openURL("https://example.com/notes"));
  MappingEditorFactory factory(mappingEditorServices(host_));
  container_ = std::make_unique<QWidget>();
  container_->resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
  auto* made = dynamic_cast<MappingEditorView*>(factory.makeEditor(request, {}, container_.get()));
  ASSERT_NE(made, nullptr);
  MappingEditorView& view = *made;
  render();
  ASSERT_NE(view.panel(), nullptr);
  QPointer<OpenTargetChooser> chooser = openTargetChooser(*view.panel());
  ASSERT_NE(chooser, nullptr);
  QTest::mouseClick(chooser->button(editor::OpenMode::url), Qt::LeftButton);
  QPointer<URLInputSheet> sheet = chooser->urlSheet();
  ASSERT_NE(sheet, nullptr);
  QCoreApplication::processEvents();
  sheet->inputField()->clear();
  QTest::keyClicks(sheet->inputField(), "https://docs.exa");

  host_.defaults().standard().set(StoredSettingKeys::kLanguage, platform::DefaultsValue(std::string("fr")));
  QCoreApplication::processEvents();
  ASSERT_FALSE(sheet.isNull()) << "the sheet went with its half-typed address";
  EXPECT_EQ(sheet->inputField()->text(), "https://docs.exa");
  EXPECT_FALSE(chooser.isNull()) << "the panel under the open sheet was made anew";

  QTest::keyClicks(sheet->inputField(), "mple.org");
  QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
  ASSERT_EQ(view.model().draft().openTargets.size(), 2u);
  EXPECT_EQ(view.model().draft().openTargets[1], (OpenTarget{OpenTarget::Url{"https://docs.example.org"}}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(chooser.isNull()) << "the panel was not made anew after the sheet went";
  ASSERT_NE(view.panel(), nullptr);
  EXPECT_NE(openTargetChooser(*view.panel()), nullptr);
}

// The shipped resources, with a French table that marks every English text "Fr …"; the interface
// language is the one the host's defaults name.
class MarkedFrenchTables {
 public:
  explicit MarkedFrenchTables(sim::SimulatedHost& host) : host_(host) {
    const std::filesystem::path shipped = std::filesystem::path(CORVANE_SOURCE_DIR) / "resources";
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
      std::filesystem::create_symlink(entry.path(), resources_.path() / entry.path().filename());
    }
    nlohmann::json english;
    std::ifstream(shipped / "en.lproj" / "Localizable.json") >> english;
    nlohmann::json marked = nlohmann::json::object();
    for (const auto& [key, value] : english.items()) marked[key] = "Fr " + value.get<std::string>();
    std::filesystem::create_directories(resources_.path() / "fr.lproj");
    std::ofstream(resources_.path() / "fr.lproj" / "Localizable.json") << marked.dump();
    localization_ = std::make_unique<ScopedLocalization>(
        LanguageSource{[&host] { return host.defaults().standard().string(StoredSettingKeys::kLanguage); },
                       [] { return std::vector<std::string>{"en-US"}; }, [] { return std::string("en_US"); }},
        resources_.path());
  }
  void choose(const char* code) {
    host_.defaults().standard().set(StoredSettingKeys::kLanguage, platform::DefaultsValue(std::string(code)));
    QCoreApplication::processEvents();
  }

 private:
  sim::SimulatedHost& host_;
  sim::TemporaryFolder resources_;
  std::unique_ptr<ScopedLocalization> localization_;
};

// Every fixed text a window shows (labels, button titles, placeholders, its title), each with
// what carries it.
std::vector<std::string> windowTexts(QWidget& window) {
  std::vector<std::string> texts{"window title: " + window.windowTitle().toStdString()};
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
      texts.push_back("label: " + label->text().toStdString());
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
      texts.push_back("button: " + button->text().toStdString());
    if (auto* field = qobject_cast<QLineEdit*>(w); field && !field->placeholderText().isEmpty())
      texts.push_back("placeholder: " + field->placeholderText().toStdString());
  }
  return texts;
}

// A sheet open over the editor speaks a new interface language at once, not only once it
// closes: the address sheet and the application chooser of an open action, each keeping what
// the user typed in it.
TEST_F(MappingEditorWidget, ASheetOverTheEditorSpeaksANewLanguageAtOnce) {
  MarkedFrenchTables tables(host_);
  tables.choose("en");
  MappingEditorRequest request;
  request.original = editorMapping(MappingAction::openURL("https://example.com/notes"));
  MappingEditorFactory factory(mappingEditorServices(host_));
  container_ = std::make_unique<QWidget>();
  container_->resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
  auto* view = dynamic_cast<MappingEditorView*>(factory.makeEditor(request, {}, container_.get()));
  ASSERT_NE(view, nullptr);
  render();
  OpenTargetChooser* chooser = openTargetChooser(*view->panel());
  ASSERT_NE(chooser, nullptr);
  auto allIn = [](QWidget& window, bool french) {
    for (const auto& text : windowTexts(window)) {
      const bool marked = text.find(": Fr ") != std::string::npos;
      EXPECT_EQ(marked, french) << text;
    }
  };

  QTest::mouseClick(chooser->button(editor::OpenMode::url), Qt::LeftButton);
  QPointer<URLInputSheet> sheet = chooser->urlSheet();
  ASSERT_NE(sheet, nullptr);
  QCoreApplication::processEvents();
  sheet->inputField()->clear();
  QTest::keyClicks(sheet->inputField(), "https://docs.exa");
  allIn(*sheet, false);
  tables.choose("fr");
  ASSERT_FALSE(sheet.isNull());
  allIn(*sheet, true);
  EXPECT_EQ(sheet->inputField()->text(), "https://docs.exa");
  QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
  QCoreApplication::processEvents();

  chooser = openTargetChooser(*view->panel());
  ASSERT_NE(chooser, nullptr);
  QTest::mouseClick(chooser->button(editor::OpenMode::application), Qt::LeftButton);
  QCoreApplication::processEvents();
  QPointer<ApplicationChooserDialog> applications = chooser->applicationDialog();
  ASSERT_NE(applications, nullptr);
  QTest::keyClicks(applications->searchField(), "zz");
  allIn(*applications, true);
  tables.choose("en");
  ASSERT_FALSE(applications.isNull());
  allIn(*applications, false);
  EXPECT_EQ(applications->searchField()->text(), "zz");
  applications->reject();
  QCoreApplication::processEvents();
}

// A shortcut recorder listening when the interface language changes goes on listening in the
// panel made anew, and what is pressed next is recorded.
TEST_F(MappingEditorWidget, ARecorderListeningAcrossANewLanguageGoesOnListening) {
  MarkedFrenchTables tables(host_);
  tables.choose("en");
  editor::MappingEditorInputs in;
  in.original = editorMapping(MappingAction::keyboardShortcut(ShortcutSpec(8, ModifierSet({ModifierSet::command}), "\u2318C")));
  in.supportsHeldInput = true;
  // The recorder hears the window's keys through the live event system's local monitor.
  live::LiveEventSystem events{host_.clock(), host_.dispatch().mainQueue()};
  auto services = mappingEditorServices(host_);
  services.events = &events;
  container_ = std::make_unique<QWidget>();
  container_->resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
  view_ = new MappingEditorView(std::make_unique<editor::MappingEditorModel>(std::move(in), editor::MappingEditorModel::SaveMapping{}),
                                services, MappingEditorPanelRegistry::standard(), {}, container_.get());
  MappingEditorView& view = *view_;
  render();
  clickKind(editor::ActionKind::systemControl);
  ASSERT_TRUE(chooseMenuEntry(categoryPicker(view, editor::SystemOperationCategory::system),
                              editor::systemOperationTitle(Sel::KeyboardShortcut{})));
  QPointer<SystemShortcutRecorderView> recorder =
      view.findChild<SystemShortcutRecorderView*>("system-keyboard-shortcut-recorder");
  ASSERT_TRUE(recorder);
  QTest::mouseClick(recorder, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(recorder->recorder().isRecording());

  tables.choose("fr");
  auto* listening = view.findChild<SystemShortcutRecorderView*>("system-keyboard-shortcut-recorder");
  ASSERT_TRUE(listening);
  EXPECT_TRUE(recorder.isNull()) << "the panel was made anew in the new language";
  EXPECT_TRUE(listening->recorder().isRecording()) << "the recorder stopped listening";
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::MetaModifier | Qt::ShiftModifier, 44 + 8, 0, 0, "Z");
  QCoreApplication::sendEvent(listening->window()->windowHandle(), &key);
  EXPECT_EQ(view.model().draft().systemShortcut, std::optional(commandShiftZ()));
  container_.reset();  // before the event system it listens to
}

// A window-placing operation's transition control lies whole in its execute row, which lies in the
// editor: its slider's end and its value are in view.
TEST_F(MappingEditorWidget, TheTransitionControlFitsInTheExecuteRow) {
  for (const WindowLayout layout : {WindowLayout::leftHalf, WindowLayout::center}) {
    editor::MappingEditorInputs in;
    in.original = editorMapping(MappingAction::windowTiling(layout));
    in.supportsHeldInput = true;
    auto& view = open(std::move(in));
    render();
    auto* control = view.findChild<WindowTransitionControl*>();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisibleTo(&view));
    auto* row = dynamic_cast<ExecuteRowView*>(control->parentWidget());
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->rect().contains(control->geometry()))
        << control->geometry().x() << "+" << control->width() << " in a row " << row->width() << " wide";
    const QRect inEditor(control->mapTo(&view, QPoint(0, 0)), control->size());
    EXPECT_TRUE(view.rect().contains(inEditor)) << inEditor.right() << " past " << view.rect().right();
    // The execute sentence gives way to it.
    EXPECT_LE(row->titleLabel()->geometry().right(), control->geometry().left());
    expectEditorReadable(view, "window placement");
    container_.reset();
  }
}

// A window placement's Transition slider, clicked on its track and dragged by its knob: each
// change reaches the draft and the caption at once (the editor redraws the row inside the
// slider's write), and the chosen duration is saved with the mapping.
TEST_F(MappingEditorWidget, TheTransitionSliderOfAWindowPlacementFollowsClicksAndDrags) {
  std::vector<MouseMapping> saved;
  auto& view = open(editor::MappingEditorInputs{}, false, [&](const MouseMapping& m) {
    saved.push_back(m);
    return EditResult::written(true);
  });
  view.show();
  clickKind(editor::ActionKind::systemControl);
  for (const char* layout : {"windowLayout.center", "windowLayout.leftHalf"}) {
    ASSERT_TRUE(chooseMenuEntry(categoryPicker(view, editor::SystemOperationCategory::window), localizedString(layout)));
    auto* slider = view.findChild<StepSlider*>("windowTransition.title");
    ASSERT_TRUE(slider) << layout;
    auto* control = qobject_cast<WindowTransitionControl*>(slider->parentWidget());
    ASSERT_TRUE(control);
    const double before = view.model().draft().windowTransitionDuration.value_or(-1);
    // The track's far end from the knob, then the knob dragged back across.
    auto knobRect = [&slider] {
      QStyleOptionSlider option;
      option.initFrom(slider);
      option.orientation = Qt::Horizontal;
      option.state |= QStyle::State_Horizontal;
      option.tickPosition = slider->tickPosition();
      option.tickInterval = slider->tickInterval();
      option.minimum = slider->minimum();
      option.maximum = slider->maximum();
      option.sliderPosition = option.sliderValue = slider->sliderPosition();
      return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    };
    const bool knobLeft = slider->value() < slider->maximum() / 2;
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(knobLeft ? slider->width() - 3 : 3, knobRect().center().y()));
    QCoreApplication::processEvents();
    const double clicked = view.model().draft().windowTransitionDuration.value_or(-1);
    EXPECT_NE(clicked, before) << layout;
    EXPECT_EQ(control->valueLabel()->text().toStdString(), settings::WindowTransitionControl::valueText(clicked));
    slider = view.findChild<StepSlider*>("windowTransition.title");
    ASSERT_TRUE(slider);
    const QPoint knob = knobRect().center();
    const int to = knob.x() < slider->width() / 2 ? slider->width() - 3 : 3;
    QTest::mousePress(slider, Qt::LeftButton, {}, knob);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(slider, QPoint(knob.x() + (to - knob.x()) * i / 4, knob.y()));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(to, knob.y()));
    QCoreApplication::processEvents();
    const double dragged = view.model().draft().windowTransitionDuration.value_or(-1);
    EXPECT_NE(dragged, clicked) << layout;
    EXPECT_EQ(control->valueLabel()->text().toStdString(), settings::WindowTransitionControl::valueText(dragged));
  }
  const double chosen = *view.model().draft().windowTransitionDuration;
  QTest::mouseClick(view.doneButton(), Qt::LeftButton);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].windowTransitionDuration, chosen);
}

// The layout panel operation carries the style settings button; its popover edits the draft
// settings, which are stored with the mapping.
TEST_F(MappingEditorWidget, LayoutPanelOperationSavesItsStyleSettings) {
  MappingEditorRequest request;
  request.original = editorMapping(MappingAction::systemControl(SystemControlAction::spotlight));
  request.supportsHeldInput = true;
  request.windowLayoutSettings = WindowLayoutSettings(TrackpadGestureOptions{});
  std::optional<WindowLayoutSettings> stored;
  request.save = [](const MouseMapping&) { return false; };
  request.saveWithWindowLayout = [&](const MouseMapping& m, const WindowLayoutSettings& s) {
    EXPECT_EQ(m.action, MappingAction::windowManagement());
    stored = s;
    return true;
  };
  MappingEditorFactory factory(mappingEditorServices(host_));
  QWidget window;
  int closed = 0;
  auto* editor = qobject_cast<MappingEditorView*>(factory.makeEditor(request, [&] { ++closed; }, &window));
  ASSERT_TRUE(editor);
  window.show();
  ASSERT_TRUE(chooseMenuEntry(categoryPicker(*editor, editor::SystemOperationCategory::window),
                              editor::systemOperationTitle(Sel::WindowManagement{})));
  // The options popover button, titled, with a hover background and no chevron; its popover
  // closes when the window moves.
  auto* style = editor->findChild<TrackpadOptionsPopoverButton*>("window-management-style-settings");
  ASSERT_TRUE(style);
  EXPECT_EQ(style->text().toStdString(), localizedString("windowManagement.style.settings"));
  EXPECT_TRUE(style->autoRaise()) << "a bezel only while the pointer is inside";
  const int label = int(std::ceil(QFontMetricsF(style->font()).horizontalAdvance(style->text())));
  EXPECT_EQ(style->size(), QSize(label + 16, 24)) << "at its ideal size, no room for a chevron";
  QTest::mouseClick(style, Qt::LeftButton);
  ASSERT_TRUE(style->isShown());
  window.move(window.pos() + QPoint(40, 0));
  QCoreApplication::processEvents();
  EXPECT_FALSE(style->isShown()) << "the window moved";
  QTest::mouseClick(style, Qt::LeftButton);
  auto* popover = editor->findChild<QWidget*>("window-management-style-popover");
  ASSERT_TRUE(popover);
  EXPECT_TRUE(popover->isVisible());

  // Customising the wheel opens its sheet; a swap there changes only the draft settings, which
  // reach the store with the mapping.
  auto* customize = popover->findChild<QPushButton*>("radial.settings");
  ASSERT_TRUE(customize);
  QTest::mouseClick(customize, Qt::LeftButton);
  EXPECT_FALSE(popover->isVisible());
  auto* sheet = window.findChild<RadialWheelEditorDialog*>("window-management-radial-editor");
  ASSERT_TRUE(sheet);
  sheet->model().swapSlots(0, 1);
  sheet->model().done();
  QCoreApplication::processEvents();
  EXPECT_FALSE(stored);
  QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
  EXPECT_EQ(closed, 1);
  ASSERT_TRUE(stored);
  ASSERT_TRUE(stored->radialWheel);
  EXPECT_EQ(stored->radialWheel->slots[0], defaultRadialWheelSlots()[1]);
  EXPECT_EQ(stored->radialWheel->slots[1], defaultRadialWheelSlots()[0]);
}

// The presets entry stands above the kinds: it shows the presets first, a kind row leaves them,
// and the entry brings them back.
TEST_F(MappingEditorWidget, ThumbWheelPresetsEntryTakesTurnsWithTheKinds) {
  auto& view = open(thumbWheelInputs());
  view.setThumbWheelPresets(thumbWheelEntry(view.model()));
  auto* presets = view.thumbWheelPresets();
  view.show();
  auto* shown = qobject_cast<ThumbWheelQuickPresetsView*>(view.thumbWheelPresetsView());
  ASSERT_TRUE(shown) << "the wheel page's presets view";
  EXPECT_TRUE(shown->isVisibleTo(&view));
  EXPECT_FALSE(view.panel()->isVisibleTo(&view));
  const QRect entry = view.sidebar()->thumbWheelPresetsRect();
  ASSERT_FALSE(entry.isEmpty());
  EXPECT_LT(entry.bottom(), view.sidebar()->rowRect(editor::ActionKind::click).top());

  clickKind(editor::ActionKind::systemControl);
  EXPECT_FALSE(presets->isShown());
  EXPECT_TRUE(view.panel()->isVisibleTo(&view));
  EXPECT_FALSE(view.findChild<QWidget*>("thumbWheel.presets") &&
               view.findChild<QWidget*>("thumbWheel.presets")->isVisibleTo(&view));
  ASSERT_TRUE(chooseMenuEntry(categoryPicker(view, editor::SystemOperationCategory::media),
                              editor::systemOperationTitle(Sel::Media{MusicControlAction::mute})));
  auto* button = view.findChild<QAbstractButton*>("thumbWheel.presets.sidebar");
  ASSERT_TRUE(button) << "the entry is a button of its own";
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(presets->isShown());
  ASSERT_TRUE(view.thumbWheelPresetsView());
  EXPECT_TRUE(view.thumbWheelPresetsView()->isVisibleTo(&view));
  EXPECT_EQ(presets->draft()->action(WheelInputDirection::horizontalLeft),
            MappingAction::musicControl(MusicControlAction::mute))
      << "the category edit went into the preset draft";
  container_.reset();
}

// The entry is a button with the accessibility identifier "thumbWheel.presets.sidebar", the
// kind row's 188 × 30 above the groups; the pointer over it is the entry's hover, and a title
// too long shrinks down to 85 % before it is cut.
TEST_F(MappingEditorWidget, ThumbWheelPresetsEntryIsAButtonWhoseTitleShrinksBeforeItIsCut) {
  auto& view = open(thumbWheelInputs());
  view.setThumbWheelPresets(thumbWheelEntry(view.model()));
  view.show();
  auto* button = view.findChild<ThumbWheelPresetsSidebarButton*>("thumbWheel.presets.sidebar");
  ASSERT_TRUE(button);
  EXPECT_EQ(button, view.sidebar()->thumbWheelPresetsButton());
  EXPECT_TRUE(button->isVisibleTo(&view));
  EXPECT_EQ(button->geometry(), view.sidebar()->thumbWheelPresetsRect());
  EXPECT_EQ(button->size(), QSize(188, 30));
  EXPECT_EQ(button->text().toStdString(), "Quick Presets");
  EXPECT_EQ(button->shownTitle().scale, 1.0);
  EXPECT_EQ(button->shownTitle().text, button->text());

  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(view.thumbWheelPresets()->isHovered());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_FALSE(view.thumbWheelPresets()->isHovered());

  // The rule at a width of its own: whole at 90 % of the natural width, cut at 85 % below it.
  QFont font = button->font();
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  const QFontMetricsF metrics(font);
  const QString title = QStringLiteral("Quick Presets of the Thumb Wheel");
  const double natural = metrics.horizontalAdvance(title);
  EXPECT_EQ(shrunkTitle(title, metrics, natural, 0.85).scale, 1.0);
  const ShrunkTitle nine = shrunkTitle(title, metrics, natural * 0.9, 0.85);
  EXPECT_NEAR(nine.scale, 0.9, 1e-9);
  EXPECT_EQ(nine.text, title) << "shrunk, not cut";
  const ShrunkTitle half = shrunkTitle(title, metrics, natural * 0.5, 0.85);
  EXPECT_EQ(half.scale, 0.85);
  EXPECT_TRUE(half.text.endsWith(QChar(0x2026))) << half.text.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(half.text) * 0.85, natural * 0.5);

  // The button's own title, 128 wide beside its icon: too long even at 85 %, so cut there.
  button->setText(title);
  ASSERT_GT(natural * 0.85, 128.0);
  const ShrunkTitle shown = button->shownTitle();
  EXPECT_EQ(shown.scale, 0.85);
  EXPECT_TRUE(shown.text.endsWith(QChar(0x2026))) << shown.text.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(shown.text) * 0.85, 128.0);
  EXPECT_GT(metrics.horizontalAdvance(shown.text), 128.0) << "more of it shows than unshrunk";
  container_.reset();
}

// The pointer that goes from a kind row straight onto the presets entry (a quick move, no
// motion over the gap between them) leaves that row: only the entry is hovered.
TEST_F(MappingEditorWidget, ThePointerOnThePresetsEntryLeavesTheKindRows) {
  auto& view = open(thumbWheelInputs());
  view.setThumbWheelPresets(thumbWheelEntry(view.model()));
  view.show();
  MappingEditorSidebar* sidebar = view.sidebar();
  const QPointF row = sidebar->rowRect(editor::ActionKind::click).center();
  QMouseEvent move(QEvent::MouseMove, row, sidebar->mapToGlobal(row), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(sidebar, &move);
  ASSERT_EQ(view.model().hoveredActionKind(), std::optional(editor::ActionKind::click));
  auto* button = sidebar->thumbWheelPresetsButton();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(view.thumbWheelPresets()->isHovered());
  EXPECT_EQ(view.model().hoveredActionKind(), std::nullopt);
  container_.reset();
}

editor::MappingEditorInputs radialSlotInputs(MappingAction action) {
  editor::MappingEditorInputs in;
  MouseMapping m = editorMapping(std::move(action), 2);
  in.original = m;
  in.editsRadialSlot = true;
  in.isActionSupported = [](const MappingAction& a) { return RadialWheelSlot::supports(a); };
  return in;
}

// An application action of the viewer, whose icon the desktop has (a red square).
AppShortcutAction viewerAction() {
  AppShortcutAction a;
  a.appIdentifier = "viewer";
  a.appName = "Image Viewer";
  a.bundleIdentifiers = {"org.example.Viewer"};
  a.actionIdentifier = "rotate";
  a.actionName = "Rotate";
  a.actionIcon = "arrow.clockwise";
  a.shortcut = commandShiftZ();
  return a;
}

// The application-actions provider over the host, with the viewer installed.
struct ViewerIcons {
  explicit ViewerIcons(sim::SimulatedHost& host)
      : provider(host, AppActionProviderOptions{std::nullopt, folder.path() / "DiscoveredAppActions.json", "en_US"}) {
    platform::Image red{16, 16, {}};
    for (int i = 0; i < 256; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    host.workspace().install("org.example.Viewer", "/usr/share/applications/org.example.Viewer.desktop", red,
                             "Image Viewer");
  }
  sim::TemporaryFolder folder;
  AppActionProvider provider;
};

// A radial slot's editor, light and dark: a zoom with its restore option, the recorder, no
// action, the Space to the right (its navigation glyph) and an application action (its icon).
TEST_F(MappingEditorWidget, RadialSlotEditorMatchesTheReviewedSheet) {
  ViewerIcons icons(host_);
  MappingEditorServices services = mappingEditorServices(host_);
  services.appActions = &icons.provider;
  const std::vector<MappingAction> actions{MappingAction::zoom(ZoomAction::screenZoomIn),
                                           MappingAction::keyboardShortcut(commandShiftZ()), MappingAction::noAction(),
                                           MappingAction::missionControl(MissionControlAction::moveRightSpace),
                                           MappingAction::appShortcut(viewerAction())};
  const int columns = static_cast<int>(actions.size());
  QImage sheet(columns * (RadialSlotEditorView::kWidth + 8), 2 * (RadialSlotEditorView::kHeight + 8),
               QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::gray);
  QPainter painter(&sheet);
  for (int row = 0; row < 2; ++row) {
    for (size_t i = 0; i < actions.size(); ++i) {
      QWidget box;
      box.setPalette(controlPalette(row == 1));
      box.setAutoFillBackground(true);
      box.resize(RadialSlotEditorView::kWidth, RadialSlotEditorView::kHeight);
      editor::MappingEditorModel model(radialSlotInputs(actions[i]), nullptr);
      RadialSlotEditorView view(model, services, {}, &box);
      box.show();
      QCoreApplication::processEvents();
      expectEditorReadable(view, "radial");
      QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(1);
      box.render(&image);
      painter.drawImage(static_cast<int>(i) * (RadialSlotEditorView::kWidth + 8), row * (RadialSlotEditorView::kHeight + 8),
                        image);
    }
  }
  painter.end();
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/editor/golden/mapping-editor-radial.png");
}

// The summary's icon is the picture the summary names, where it names one: the navigation
// glyph of the Space to the right in the system-operation row (a template in the accent), the
// application's own icon in the radial summary row (its own colours); else the symbol.
TEST_F(MappingEditorWidget, SummaryIconsShowThePictureTheSummaryNames) {
  auto executeIcon = [](QWidget& root) -> SummaryIcon* {
    QWidget* row = root.findChild<QWidget*>("executeRow");
    return row ? dynamic_cast<SummaryIcon*>(row->findChild<QWidget*>("summaryIcon")) : nullptr;
  };
  auto centre = [](QWidget& icon) {
    const QImage image = icon.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  };
  auto stored = [](MappingAction action) {
    editor::MappingEditorInputs in;
    in.original = editorMapping(std::move(action));
    return in;
  };
  auto& spaces = open(stored(MappingAction::missionControl(MissionControlAction::moveRightSpace)));
  render();
  SummaryIcon* icon = executeIcon(spaces);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->showsPicture());
  auto& hide = open(stored(MappingAction::systemControl(SystemControlAction::hideApplication)));
  render();
  icon = executeIcon(hide);
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->showsPicture());
  EXPECT_EQ(icon->symbolName(), hide.model().currentActionSummary().symbolName);
  // Canvas pan is pictured by the resources' closed fist, a template taking the accent.
  auto& pan = open(stored(MappingAction::canvasPan()));
  render();
  icon = executeIcon(pan);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->showsPicture());
  EXPECT_EQ(icon->symbolName(), "hand.draw");
  const auto fist = summaryPicture(pan.model().currentActionSummary(), nullptr);
  ASSERT_TRUE(fist.has_value());
  EXPECT_TRUE(fist->isTemplate);
  EXPECT_EQ(fist->image.size(), QSize(2 * SummaryIcon::kSide, 2 * SummaryIcon::kSide));
  container_.reset();

  ViewerIcons icons(host_);
  for (bool provided : {true, false}) {
    MappingEditorServices services = mappingEditorServices(host_);
    if (provided) services.appActions = &icons.provider;
    editor::MappingEditorModel model(radialSlotInputs(MappingAction::appShortcut(viewerAction())), nullptr);
    RadialSlotEditorView view(model, services, {});
    view.setPalette(controlPalette(false));
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.summaryIcon()->showsPicture(), provided);
    const QColor shown = centre(*view.summaryIcon());
    if (provided) {
      EXPECT_EQ(shown, QColor(255, 0, 0)) << "the icon in its own colours, not the tint";
    } else {
      EXPECT_EQ(view.summaryIcon()->symbolName(), "arrow.clockwise");
    }
  }
}

// A drawing's coverage (alpha, 0 to 1) at each pixel, and the mean difference of two.
double meanCoverageDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int j = 0; j < x.height(); ++j) {
    for (int i = 0; i < x.width(); ++i) sum += std::abs(qAlpha(x.pixel(i, j)) - qAlpha(y.pixel(i, j))) / 255.0;
  }
  return sum / (x.width() * x.height());
}

QImage renderedResource(const std::filesystem::path& file, QSize size) {
  QSvgRenderer renderer(QString::fromStdString(file.string()));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

// Canvas pan as the window pop-up's choice shows the resources' closed fist, as its summary
// does: beside the pop-up's title and on its menu entry.
TEST_F(MappingEditorWidget, TheCanvasPanChoiceIsPicturedByTheFist) {
  editor::MappingEditorInputs in;
  in.original = editorMapping(MappingAction::canvasPan());
  in.supportsHeldInput = true;
  auto& view = open(std::move(in));
  render();
  RightAccessoryPopup* window = categoryPicker(view, editor::SystemOperationCategory::window);
  ASSERT_TRUE(window);
  const auto actions = window->menu()->actions();
  ASSERT_GE(actions.size(), 3);
  EXPECT_TRUE(actions[0]->text().contains("Canvas Pan")) << actions[0]->text().toStdString();
  EXPECT_FALSE(actions[0]->icon().isNull()) << "the entry's fist";
  EXPECT_FALSE(actions[2]->icon().isNull()) << "the not-set entry keeps its symbol";
  ASSERT_TRUE(window->imageView()->isVisibleTo(&view)) << "the chosen entry's image beside its title";
  const QImage shown = window->imageView()->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  const std::filesystem::path resources = std::filesystem::path(CORVANE_SOURCE_DIR) / "resources";
  EXPECT_LT(meanCoverageDifference(shown, renderedResource(resources / "CanvasPanFist.svg", shown.size())), 0.06);
  EXPECT_GT(meanCoverageDifference(shown, renderedResource(resources / "symbols" / "hand.draw.svg", shown.size())), 0.15)
      << "the fist, not the summary's symbol";
  container_.reset();
}

// Choosing through the slot editor's pickers reports each new slot action once.
TEST_F(MappingEditorWidget, RadialSlotEditorReportsWhatTheSlotRuns) {
  editor::MappingEditorModel model(radialSlotInputs(MappingAction::mouse(MouseOutputAction::middleClick)), nullptr);
  std::vector<std::optional<RadialWheelSlot::Action>> reports;
  RadialSlotEditorView view(model, mappingEditorServices(host_), [&](const auto& a) { reports.push_back(a); });
  view.show();
  EXPECT_EQ(view.panel(), nullptr) << "a click slot: no panel of its own, the summary still says it";
  EXPECT_FALSE(view.summaryTitle()->text().isEmpty());
  auto* type = view.findChild<RightAccessoryPopup*>("radial.editor.actionType");
  ASSERT_TRUE(type);
  EXPECT_EQ(type->menu()->actions().size(), 5);

  ASSERT_TRUE(chooseMenuEntry(type, localizedString(editor::actionKindTitleKey(editor::ActionKind::noAction))));
  ASSERT_TRUE(view.panel());
  EXPECT_EQ(view.panel()->objectName(), "noAction.box");
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_TRUE(reports[0] && reports[0]->mouseMapping());
  EXPECT_EQ(reports[0]->mouseMapping()->action, MappingAction::noAction());

  ASSERT_TRUE(chooseMenuEntry(type, localizedString(editor::actionKindTitleKey(editor::ActionKind::systemControl))));
  ASSERT_TRUE(chooseMenuEntry(categoryPicker(view, editor::SystemOperationCategory::window),
                              localizedString(WindowPanelCommand::close().titleKey())));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), RadialWheelSlot::Action::window(WindowPanelCommand::close()));
}

// With the panels the editor factory gives it, a slot stored with a kind the slot does not offer
// (a click) still shows no panel: the full editor's click panel does not fit the slot's box.
// The kinds it offers bring theirs.
TEST_F(MappingEditorWidget, ARadialSlotOfAKindItDoesNotOfferShowsNoPanel) {
  editor::MappingEditorModel model(radialSlotInputs(MappingAction::mouse(MouseOutputAction::middleClick)), nullptr);
  RadialSlotEditorView view(model, mappingEditorServices(host_), {});
  view.setPanels(MappingEditorPanelRegistry::standard());
  view.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(view.panel(), nullptr);
  EXPECT_FALSE(view.summaryTitle()->text().isEmpty()) << "the summary still says what the slot runs";
  auto* type = view.findChild<RightAccessoryPopup*>("radial.editor.actionType");
  ASSERT_TRUE(type);
  ASSERT_TRUE(chooseMenuEntry(type, localizedString(editor::actionKindTitleKey(editor::ActionKind::systemControl))));
  ASSERT_NE(view.panel(), nullptr);
  EXPECT_EQ(view.panel()->objectName(), "systemOperation.card");
}

// Done on a screen-zoom mapping reads the system Zoom shortcut first: while it is off or unknown
// the prerequisite alert asks, and only "save anyway" saves; with it on, or for another zoom,
// Done saves at once. While a screen zoom is chosen, the zoom row shows the shortcut's state,
// and its strip with the way to the settings on a click.
TEST_F(MappingEditorWidget, DoneOnAScreenZoomMappingChecksTheSystemZoomShortcut) {
  std::vector<MouseMapping> saved;
  auto& view = open(editor::MappingEditorInputs{}, false, [&](const MouseMapping& m) {
    saved.push_back(m);
    return EditResult::written(true);
  });
  view.show();
  ASSERT_NE(view.zoomAwareDoneButton(), nullptr);
  ASSERT_EQ(static_cast<QPushButton*>(view.zoomAwareDoneButton()), view.doneButton());
  std::vector<std::string> alerts;
  SystemZoomAwareSave::AlertChoice answer = SystemZoomAwareSave::AlertChoice::cancel;
  view.zoomAwareDoneButton()->setAlertPresenter([&](const QString&, const QString& message) {
    alerts.push_back(message.toStdString());
    return answer;
  });
  auto setShortcut = [&](std::optional<int64_t> value) {
    platform::DefaultsValue::Dictionary d;
    if (value) d.emplace("closeViewHotkeysEnabled", platform::DefaultsValue(*value));
    host_.defaultsStore().setDomain("com.apple.universalaccess", d);
  };
  auto choose = [&](ZoomAction zoom) {
    clickKind(editor::ActionKind::systemControl);
    view.model().edit([zoom](editor::MappingEditorDraft& d) { d.systemOperationSelection = Sel::Zoom{zoom}; });
    view.refresh();
  };

  struct Case {
    const char* name;
    std::optional<int64_t> shortcut;
    ZoomAction zoom;
    SystemZoomAwareSave::AlertChoice answer;
    const char* alertKey;  // none: no alert
    bool saves;
  };
  for (const auto& c : {
           Case{"unknown, cancelled", std::nullopt, ZoomAction::screenZoomIn, SystemZoomAwareSave::AlertChoice::cancel,
                "zoom.prerequisite.alert.unknownMessage", false},
           Case{"off, saved anyway", 0, ZoomAction::screenZoomOut, SystemZoomAwareSave::AlertChoice::saveAnyway,
                "zoom.prerequisite.alert.disabledMessage", true},
           Case{"off, open settings", 0, ZoomAction::screenZoomIn, SystemZoomAwareSave::AlertChoice::openSettings,
                "zoom.prerequisite.alert.disabledMessage", false},
           Case{"on", 1, ZoomAction::screenZoomIn, SystemZoomAwareSave::AlertChoice::cancel, nullptr, true},
           Case{"another zoom, shortcut off", 0, ZoomAction::pinchZoomIn, SystemZoomAwareSave::AlertChoice::cancel,
                nullptr, true},
       }) {
    SCOPED_TRACE(c.name);
    saved.clear();
    alerts.clear();
    closes_ = 0;
    setShortcut(c.shortcut);
    answer = c.answer;
    choose(c.zoom);
    ASSERT_NE(view.panel(), nullptr);
    auto* zoomKeys = view.panel()->findChild<QToolButton*>("zoom.prerequisite.status");
    ASSERT_NE(zoomKeys, nullptr) << "the zoom row says nothing of the zoom keys";
    const bool screenZoom = c.zoom == ZoomAction::screenZoomIn || c.zoom == ZoomAction::screenZoomOut;
    EXPECT_EQ(!zoomKeys->isHidden(), screenZoom);
    if (screenZoom) {
      const auto expected = !c.shortcut ? SystemZoomKeyboardShortcutStatus::unknown
                            : *c.shortcut ? SystemZoomKeyboardShortcutStatus::enabled
                                          : SystemZoomKeyboardShortcutStatus::disabled;
      zoomKeys->click();
      EXPECT_EQ(zoomKeys->toolTip().toStdString(),
                localizedString(systemZoomPrerequisitePresentation(expected).titleKey));
      auto* strip = zoomKeys->findChild<SystemZoomPrerequisiteView*>();
      ASSERT_NE(strip, nullptr);
      EXPECT_TRUE(strip->window()->isVisible()) << "the strip's popover";
      EXPECT_EQ(strip->status(), expected);
      EXPECT_EQ(strip->openSettingsButton()->isHidden(), expected == SystemZoomKeyboardShortcutStatus::enabled);
      // The popover shows its texts whole, in characters the fonts draw.
      QCoreApplication::processEvents();
      for (auto* label : strip->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(strip) || label->text().isEmpty()) continue;
        if (auto cut = test_support::cutLabelText(*label)) ADD_FAILURE() << *cut;
        if (auto missing = test_support::missingGlyph(label->text(), label->font())) ADD_FAILURE() << *missing;
      }
      strip->window()->hide();
    }
    ASSERT_TRUE(view.doneButton()->isEnabled());
    QTest::mouseClick(view.doneButton(), Qt::LeftButton);
    if (c.alertKey) {
      EXPECT_EQ(alerts, std::vector<std::string>{localizedString(c.alertKey)});
    } else {
      EXPECT_TRUE(alerts.empty());
    }
    ASSERT_EQ(saved.size(), c.saves ? 1u : 0u);
    if (c.saves) {
      EXPECT_EQ(saved[0].action, MappingAction::zoom(c.zoom));
    }
    EXPECT_EQ(closes_, c.saves ? 1 : 0);
  }
}

}  // namespace
}  // namespace corvane::ui
