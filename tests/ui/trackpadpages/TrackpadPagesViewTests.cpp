// Model headers first: Qt's keywords would clash with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/trackpad/TrackpadFeaturePolicy.h"
#include "tests/app/trackpadpages/TrackpadPagesTestSupport.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "tests/ui/common/ScopedAppearance.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/ControlStyle.h"
#include "ui/trackpad/TrackpadGestureOptionsView.h"
#include "ui/trackpad/TrackpadMappingsView.h"
#include "ui/controls/MappingBulkActionsMenu.h"
#include "ui/controls/TrackpadOptionsPopoverButton.h"
#include "ui/trackpad/TrackpadPageWidgets.h"
#include "ui/trackpad/TrackpadTriggerSheetDialog.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::trackpadpages_test {
namespace {

using G = TrackpadGesture;
using R = TrackpadRegion;
using ui::TrackpadMappingsView;

QApplication& pagesApplication() { return test_ui::uiTestApplication("tests_ui_trackpadpages", true); }

void expectMatchesGolden(const QImage& sheet, const std::string& name) {
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "trackpadpages" / "golden" / (name + ".png"));
}

// Runs what the views posted to the next turn of the Qt loop and of the simulated main queue.
void settle(sim::SimulatedHost& host) {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    host.runDue();
  }
}

class TrackpadViews : public TrackpadPagesTest {
 protected:
  void SetUp() override { pagesApplication(); }

  struct Editors {
    std::optional<MappingEditorRequest> request;
    std::function<void()> close;
    int made = 0;
  };

  std::unique_ptr<TrackpadMappingsView> view(TrackpadFeatureInputs inputs = {}, bool dark = false) {
    auto v = std::make_unique<TrackpadMappingsView>(
        host_, *store_, std::move(inputs),
        [this](MappingEditorRequest r, std::function<void()> c, QWidget* parent) {
          editors_.request = std::move(r);
          editors_.close = std::move(c);
          ++editors_.made;
          return new QWidget(parent);
        },
        nullptr);
    v->setPalette(ui::controlPalette(dark));
    v->setAutoFillBackground(true);
    v->resize(TrackpadMappingsView::kMinimumWidth, 330);
    v->show();
    settle(host_);
    return v;
  }

  Editors editors_;
};

std::vector<TrackpadMapping> tableFixture() {
  return {rule(1, G::swipeUp, R::titlebar, {}, true, MappingAction::systemControl(SystemControlAction::maximizeWindow)),
          rule(2, G::swipeDown, R::titlebar, {}, true, MappingAction::systemControl(SystemControlAction::minimizeWindow)),
          rule(3, G::pinchIn, R::tab, ModifierSet::command, true, MappingAction::systemControl(SystemControlAction::closeTab)),
          rule(4, G::swipeLeft, R::anywhere, ModifierSet(uint8_t(ModifierSet::function.rawValue | ModifierSet::shift.rawValue)),
               false, MappingAction::windowTiling(WindowLayout::leftHalf)),
          rule(5, G::doubleTap, R::dock, {}, true, MappingAction::noAction())};
}

TEST_F(TrackpadViews, PagesRenderAsReviewed) {
  struct Shot {
    std::vector<TrackpadMapping> mappings;
    TrackpadFeatureInputs inputs;
    std::optional<Uuid> selected;
  };
  const std::vector<Shot> shots{
      {tableFixture(), {false, true, [](bool) {}, std::nullopt}, Uuid::fromCounter(2)},
      {{}, {false, true, nullptr, std::nullopt}, std::nullopt},
      {tableFixture(), {false, false, [](bool) {}, std::nullopt}, std::nullopt},
      {{}, {false, false, [](bool) {}, localizationKey(TrackpadFeatureNotice::noDevice)}, std::nullopt},
  };
  const int cellW = TrackpadMappingsView::kMinimumWidth + 12;
  const int cellH = 330 + 12;
  // Below the pages: rows with their buttons shown (enabled, disabled, delete armed), drawn
  // without the fade.
  const int rowsH = 3 * int(TrackpadMappingRow::kHeight) + 12;
  QImage sheet(2 * cellW, int(shots.size()) * cellH + rowsH, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (size_t row = 0; row < shots.size(); ++row) {
    for (bool dark : {false, true}) {
      start(shots[row].mappings);
      auto v = view(shots[row].inputs, dark);
      if (shots[row].selected) v->page()->select(*shots[row].selected);
      settle(host_);
      v->render(&painter, QPoint((dark ? cellW : 0) + 6, int(row) * cellH + 6));
    }
  }
  for (bool dark : {false, true}) {
    QWidget strip;
    strip.setPalette(ui::controlPalette(dark));
    strip.setAutoFillBackground(true);
    strip.setFixedWidth(TrackpadMappingsView::kMinimumWidth);
    auto* column = new QVBoxLayout(&strip);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto fixture = tableFixture();
    for (const auto& [index, armed] : {std::pair{0, false}, std::pair{3, false}, std::pair{4, true}}) {
      const auto& rule = fixture[size_t(index)];
      column->addWidget(new ui::TrackpadMappingRowView(rule, TrackpadMappingRow::look(rule, index, false, true), armed, {}));
    }
    strip.show();
    QCoreApplication::processEvents();
    strip.adjustSize();
    strip.render(&painter, QPoint((dark ? cellW : 0) + 6, int(shots.size()) * cellH + 6));
  }
  painter.end();
  expectMatchesGolden(sheet, "trackpad-pages");
}

TEST_F(TrackpadViews, SheetsAndOptionsRenderAsReviewed) {
  start({rule(2, G::swipeUp, R::titlebar, ModifierSet::command)});
  std::vector<std::unique_ptr<QWidget>> owned;
  auto keep = [&](QWidget* w) {
    owned.emplace_back(w);
    return w;
  };
  const int columnW = 560;
  QImage sheet(2 * columnW, 1640, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (bool dark : {false, true}) {
    int y = 6;
    const int x = (dark ? columnW : 0) + 6;
    auto draw = [&](QWidget* w) {
      w->setPalette(ui::controlPalette(dark));
      w->setAutoFillBackground(true);
      w->show();
      QCoreApplication::processEvents();
      w->adjustSize();
      QCoreApplication::processEvents();
      w->render(&painter, QPoint(x, y));
      y += w->height() + 8;
    };
    // The trigger sheet with the anywhere hint, and with a conflict in another region.
    TrackpadTriggerSheet hint(rule(1, G::swipeLeft, R::titlebar), {}, nullptr);
    hint.setRegion(R::anywhere);
    draw(keep(new ui::TrackpadTriggerSheetDialog(std::move(hint), nullptr)));
    TrackpadMapping conflicting = rule(1, G::swipeUp, R::anywhere, ModifierSet::command);
    draw(keep(new ui::TrackpadTriggerSheetDialog(TrackpadTriggerSheet(conflicting, {rule(2, G::swipeUp, R::titlebar, ModifierSet::command)}, nullptr),
                                                 nullptr)));
    // The options pages; the first with a refused commit's notice.
    for (auto page : TrackpadGestureOptionsModel::kPages) {
      TrackpadGestureOptionsModel::Inputs inputs;
      inputs.options = TrackpadGestureOptions{};
      inputs.save = [](const TrackpadGestureOptions&) { return false; };
      inputs.ignoredApplications = {"com.example.game"};
      auto* options = new ui::TrackpadGestureOptionsView(inputs, nullptr, nullptr);
      options->model().setPage(page);
      if (page == TrackpadOptionsPage::gestures) options->model().commitOption(TrackpadOptionField::windowWide, 2);
      options->update(inputs);
      QCoreApplication::processEvents();
      draw(keep(options));
    }
  }
  painter.end();
  expectMatchesGolden(sheet, "trackpad-sheets");
}

// Every control of each options page lies in the popover as it opens and as it follows a page
// change, the popover being the options at their fixed width and its frame; the reviewed image shows each page at the size the popover gives it, light and dark
// (the first with a refused choice's notice).
TEST_F(TrackpadViews, TheOptionsPopoverShowsEveryControlOfEachPage) {
  constexpr int kCellW = 470;
  constexpr int kCellH = 370;
  QImage sheet(2 * kCellW, 3 * kCellH, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (bool dark : {false, true}) {
    // The popover is a window of its own: it draws in the application's palette, as the program's do.
    test_ui::ScopedAppearance appearance(dark);
    start({});
    auto v = view({}, dark);
    auto* button = v->optionsButton();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isShown());
    auto* options = qobject_cast<ui::TrackpadGestureOptionsView*>(button->content());
    ASSERT_TRUE(options);
    // What is drawn lies inside the popover's frame: every shown control of the page.
    auto expectAllInView = [&](const char* when) {
      QFrame* popover = button->popover();
      const int frame = popover->frameWidth();
      const QRect inside = popover->rect().adjusted(frame, frame, -frame, -frame);
      EXPECT_EQ(options->width(), options->maximumWidth()) << when << ": the options' fixed width";
      EXPECT_EQ(popover->size(), options->size() + QSize(2 * frame, 2 * frame)) << when;
      int controls = 0;
      for (QWidget* w : options->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(popover) || w->isWindow()) continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w);
        if (!control) continue;
        ++controls;
        const QRect shown(w->mapTo(popover, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(shown))
            << when << ", page " << int(options->model().page()) << ": " << w->metaObject()->className() << " "
            << w->accessibleName().toStdString() << " at " << shown.x() << "," << shown.y() << " " << shown.width()
            << "x" << shown.height() << " in a popover " << popover->width() << "x" << popover->height();
      }
      EXPECT_GT(controls, 3) << when;
    };
    expectAllInView("opened");
    settle(host_);
    expectAllInView("settled");
    for (int page = 0; page < 3; ++page) {
      options->segment(page)->click();
      settle(host_);
      if (page == 0) {
        // A refused choice: the notice shows, and the popover grows for it.
        const auto displays = static_cast<double>(v->page()->options().moveBetweenDisplays);
        EXPECT_FALSE(options->model().commitOption(TrackpadOptionField::windowWide, displays));
        options->update(options->model().inputs());
        settle(host_);
        ASSERT_TRUE(options->conflictNotice()->isVisible());
        // In the caption font (10 points) and the system red, wrapped across the full width.
        EXPECT_EQ(options->conflictNotice()->font().pixelSize(), 10);
        EXPECT_EQ(options->conflictNotice()->palette().color(QPalette::WindowText), QColor(255, 59, 48));
        EXPECT_TRUE(options->conflictNotice()->wordWrap());
      }
      ASSERT_EQ(options->model().page(), TrackpadGestureOptionsModel::kPages[size_t(page)]);
      expectAllInView("page shown");
      ASSERT_LE(button->popover()->width(), kCellW - 12);
      ASSERT_LE(button->popover()->height(), kCellH - 12);
      button->popover()->render(&painter, QPoint((dark ? kCellW : 0) + 6, page * kCellH + 6));
    }
    QTest::mouseClick(button, Qt::LeftButton);
    settle(host_);
  }
  painter.end();
  expectMatchesGolden(sheet, "trackpad-options-popover");
}

TEST_F(TrackpadViews, AddingAMappingGoesThroughTheTriggerSheetAndTheEditor) {
  start({rule(1, G::swipeUp, R::titlebar)});
  auto v = view({false, true, [](bool) {}, std::nullopt});
  ASSERT_EQ(v->rows().size(), 1u);
  QTest::mouseClick(v->addButton(), Qt::LeftButton);
  settle(host_);
  ASSERT_TRUE(v->triggerSheet());
  auto* sheet = v->triggerSheet();
  // Escape cancels: nothing is stored and no editor opens.
  QTest::keyClick(sheet, Qt::Key_Escape);
  settle(host_);
  EXPECT_FALSE(v->triggerSheet());
  EXPECT_FALSE(v->actionEditor());
  EXPECT_EQ(editors_.made, 0);

  QTest::mouseClick(v->addButton(), Qt::LeftButton);
  settle(host_);
  ASSERT_TRUE(v->triggerSheet());
  // The region "anywhere" (the fourth option) brings the function modifier and the hint.
  Q_EMIT v->triggerSheet()->regionPicker()->optionSelected(3);
  settle(host_);
  EXPECT_EQ(v->triggerSheet()->sheet().trigger().modifiers, ModifierSet::function);
  EXPECT_EQ(v->triggerSheet()->noticeText(), QString::fromStdString(localizedString("trackpad.anywhereHint")));
  const auto choices = trackpadGestureEditorChoices(G::swipeLeft);
  const int pinchOut = int(std::find(choices.begin(), choices.end(), G::pinchOut) - choices.begin());
  Q_EMIT v->triggerSheet()->gesturePicker()->optionSelected(pinchOut);
  settle(host_);
  EXPECT_TRUE(v->triggerSheet()->saveButton()->isEnabled());
  QTest::mouseClick(v->triggerSheet()->saveButton(), Qt::LeftButton);
  settle(host_);
  EXPECT_FALSE(v->triggerSheet());
  ASSERT_TRUE(v->actionEditor());
  ASSERT_TRUE(editors_.request);
  EXPECT_TRUE(editors_.request->isNewMapping);
  MouseMapping output = *editors_.request->original;
  output.action = MappingAction::systemControl(SystemControlAction::fullscreenWindow);
  ASSERT_TRUE(editors_.request->save(output));
  editors_.close();
  settle(host_);
  EXPECT_FALSE(v->actionEditor());
  ASSERT_EQ(v->rows().size(), 2u);
  EXPECT_EQ(stored()[1].trigger, (TrackpadTrigger{G::pinchOut, R::anywhere, ModifierSet::function}));
}

TEST_F(TrackpadViews, ARefusedEnableShowsTheAlertTitledByTheReason) {
  start({rule(1, G::swipeUp, R::anywhere, ModifierSet::function),
         rule(2, G::swipeUp, R::titlebar, ModifierSet::function, false)});
  auto v = view();
  auto rows = v->rows();
  ASSERT_EQ(rows.size(), 2u);
  QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(5, 5));
  settle(host_);
  rows = v->rows();
  auto* toggle = rows[1]->button(TrackpadRowButton::toggleEnabled);
  ASSERT_TRUE(rows[1]->buttons()->isVisible());
  QTest::mouseClick(toggle, Qt::LeftButton);
  settle(host_);
  ASSERT_TRUE(v->alert());
  EXPECT_EQ(v->alert()->text(), QString::fromStdString(localizedString("trackpad.trigger.regionConflict")));
  EXPECT_FALSE(stored()[1].isEnabled);
  v->alert()->button(QMessageBox::Ok)->click();
  settle(host_);
  EXPECT_FALSE(v->alert());
  EXPECT_FALSE(v->page()->alertTitleKey());
}

TEST_F(TrackpadViews, AHeldPageIsInertAndClosesItsSheets) {
  start({rule(1, G::swipeUp, R::titlebar)});
  std::vector<bool> writes;
  TrackpadFeatureInputs running{false, true, [&](bool on) { writes.push_back(on); }, std::nullopt};
  auto v = view(running);
  EXPECT_FALSE(v->statusOverlay()->isVisible());
  QTest::mouseClick(v->addButton(), Qt::LeftButton);
  settle(host_);
  ASSERT_TRUE(v->triggerSheet());

  TrackpadFeatureInputs paused = running;
  paused.inputEnabled = false;
  v->setInputs(paused);
  settle(host_);
  EXPECT_FALSE(v->triggerSheet());
  EXPECT_FALSE(v->actionEditor());
  EXPECT_TRUE(v->statusOverlay()->isVisible());
  EXPECT_FALSE(v->addButton()->isEnabled());
  EXPECT_FALSE(v->moreButton()->isEnabled());
  EXPECT_FALSE(v->table()->isEnabled());
  ASSERT_TRUE(v->statusOverlay()->resumeButton()->isVisible());
  QTest::mouseClick(v->statusOverlay()->resumeButton(), Qt::LeftButton);
  QTest::mouseClick(v->featureControls()->masterSwitch(), Qt::LeftButton);
  settle(host_);
  EXPECT_EQ(writes, (std::vector<bool>{true, true}));
}

TEST_F(TrackpadViews, TheOptionsPopoverOpensOnClickAndClosesWhenTheWindowMoves) {
  start({});
  auto v = view();
  auto* button = v->optionsButton();
  EXPECT_EQ(button->toolTip(), QString::fromStdString(localizedString("trackpad.options.title")));
  v->page()->setShowsOptions(true);  // from outside: opens nothing
  settle(host_);
  EXPECT_FALSE(button->isShown());
  QTest::mouseClick(button, Qt::LeftButton);
  settle(host_);
  ASSERT_TRUE(button->isShown());
  EXPECT_TRUE(v->page()->showsOptions());
  auto* options = qobject_cast<ui::TrackpadGestureOptionsView*>(button->content());
  ASSERT_TRUE(options);
  // A choice goes to the store, and the stored value comes back into the panel.
  // The popover follows the content's height, through the size delivery on the main queue only.
  const int frame = 2 * button->popover()->frameWidth();
  const int before = button->popover()->height();
  const auto displays = static_cast<double>(v->page()->options().moveBetweenDisplays);
  EXPECT_FALSE(options->model().commitOption(TrackpadOptionField::windowWide, displays));  // refused: the notice shows
  options->update(options->model().inputs());
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(button->popover()->height(), before);
  settle(host_);
  EXPECT_GT(button->popover()->height(), before);
  EXPECT_EQ(button->popover()->height(), options->height() + frame);
  options->segment(2)->click();
  settle(host_);
  auto* haptics = options->row("trackpad.options.haptics");
  ASSERT_TRUE(haptics);
  QTest::mouseClick(haptics->findChild<ui::SwitchControl*>(), Qt::LeftButton);
  settle(host_);
  EXPECT_FALSE(v->page()->options().hapticFeedback);
  EXPECT_FALSE(options->conflictNotice()->isVisible());

  // A second click closes it.
  QTest::mouseClick(button, Qt::LeftButton);
  settle(host_);
  EXPECT_FALSE(button->isShown());
  EXPECT_FALSE(v->page()->showsOptions());

  QTest::mouseClick(button, Qt::LeftButton);
  settle(host_);
  ASSERT_TRUE(button->isShown());
  v->move(v->pos() + QPoint(10, 0));
  settle(host_);
  EXPECT_FALSE(button->isShown());
  EXPECT_FALSE(v->page()->showsOptions());

  // A disabled button opens nothing.
  button->setEnabled(false);
  button->toggle();
  EXPECT_FALSE(button->isShown());
  button->setEnabled(true);

  // Restore from the More menu closes an open popover and asks first.
  QTest::mouseClick(button, Qt::LeftButton);
  settle(host_);
  ASSERT_TRUE(button->isShown());
  v->page()->requestRestore();
  settle(host_);
  EXPECT_FALSE(button->isShown());
  ASSERT_TRUE(v->resetDialog());
  EXPECT_NE(v->resetDialog()->informativeText().indexOf(QString::fromStdString(localizedString("trackpad.options.global"))), -1);
  v->resetDialog()->button(QMessageBox::Cancel)->click();
  settle(host_);
  EXPECT_FALSE(v->page()->confirmsReset());
  EXPECT_TRUE(stored().empty());
}

TEST_F(TrackpadViews, HoveringARowRevealsItsButtons) {
  start({rule(1, G::swipeUp, R::titlebar), rule(2, G::swipeDown, R::titlebar)});
  auto v = view();
  auto* row = v->rows()[1];
  EXPECT_FALSE(row->buttons()->isVisible());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(row, &enter);
  settle(host_);
  ASSERT_EQ(v->rows()[1], row);  // drawn in place, not rebuilt
  EXPECT_TRUE(row->buttons()->isVisible());
  EXPECT_FALSE(row->buttons()->testAttribute(Qt::WA_TransparentForMouseEvents));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(row, &leave);
  settle(host_);
  // Fading out, the buttons take no clicks.
  EXPECT_TRUE(row->buttons()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(TrackpadViews, DeleteAsksForASecondClickAndClearAllForConfirmation) {
  start({rule(1, G::swipeUp, R::titlebar), rule(2, G::swipeDown, R::titlebar), rule(3, G::hold, R::dock)});
  auto v = view();
  v->page()->select(Uuid::fromCounter(1));
  settle(host_);
  QTest::mouseClick(v->rows()[0]->button(TrackpadRowButton::remove), Qt::LeftButton);
  settle(host_);
  EXPECT_EQ(stored().size(), 3u);
  EXPECT_EQ(v->rows()[0]->button(TrackpadRowButton::remove)->toolTip(),
            QString::fromStdString(localizedString("mapping.deleteAgain")));
  host_.advance(1);  // past the double-click interval, within the confirmation window
  QTest::mouseClick(v->rows()[0]->button(TrackpadRowButton::remove), Qt::LeftButton);
  settle(host_);
  ASSERT_EQ(stored().size(), 2u);
  EXPECT_EQ(v->rows().size(), 2u);

  // Clear all, chosen from the More menu, asks first naming the count; cancelling keeps
  // everything.
  auto chooseClearAll = [&]() -> QMessageBox* {
    ui::MappingBulkActionsMenu* more = v->moreButton();
    more->rebuildMenu();
    const auto actions = more->menu()->actions();
    EXPECT_EQ(actions.size(), 3) << "restore, a divider, clear";
    if (actions.size() != 3) return nullptr;
    EXPECT_EQ(actions[0]->text(), ui::localizedQt("trackpad.options.reset") + QStringLiteral("\u2026"));
    actions[2]->trigger();
    return more->confirmation();
  };
  auto* box = chooseClearAll();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text().toStdString(), formatLocalized(localizedString("trackpad.clearAll.message"), {int64_t(2)}));
  for (auto* b : box->buttons()) {
    if (box->buttonRole(b) == QMessageBox::RejectRole) b->click();
  }
  settle(host_);
  EXPECT_EQ(stored().size(), 2u);
  box = chooseClearAll();
  ASSERT_TRUE(box);
  for (auto* b : box->buttons()) {
    if (box->buttonRole(b) == QMessageBox::DestructiveRole) b->click();
  }
  settle(host_);
  EXPECT_TRUE(stored().empty());
  ASSERT_TRUE(v->emptyStateButton());
  // Shown again, the page does not seed the presets back.
  v->hide();
  v->show();
  settle(host_);
  EXPECT_TRUE(stored().empty());
}

TEST_F(TrackpadViews, AnotherInterfaceLanguageRelabelsThePage) {
  start({rule(1, G::swipeUp, R::titlebar)});
  auto v = view();
  auto headerHas = [&](const QString& text) {
    for (auto* label : v->findChildren<QLabel*>()) {
      if (label->text() == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(headerHas(QStringLiteral("Gesture")));
  // Tables in which the gesture column and the gesture have other names.
  sim::TemporaryFolder folder;
  std::filesystem::create_directories(folder.path() / "en.lproj");
  std::ofstream(folder.path() / "en.lproj" / "Localizable.json")
      << R"({"trackpad.gesture.label": "Geste", "trackpad.gesture.swipeUp": "Nach oben"})";
  ScopedLocalization other(titles_test::languageSource("en"), folder.path());
  host_.defaults().standard().set("settings.language", platform::DefaultsValue("en"));
  settle(host_);
  EXPECT_TRUE(headerHas(QStringLiteral("Geste")));
  EXPECT_EQ(v->rows()[0]->gestureLabel()->text(), QStringLiteral("Nach oben"));
}

TEST_F(TrackpadViews, CustomisingTheRadialPanelClosesTheOptionsAndOpensItsEditor) {
  start({});
  std::optional<TrackpadRadialEditorRequest> request;
  std::function<void()> close;
  TrackpadMappingsView v(host_, *store_, {}, nullptr,
                         [&](TrackpadRadialEditorRequest r, std::function<void()> c, QWidget* parent) {
                           request = std::move(r);
                           close = std::move(c);
                           return new QWidget(parent);
                         });
  v.show();
  settle(host_);
  QTest::mouseClick(v.optionsButton(), Qt::LeftButton);
  settle(host_);
  ASSERT_TRUE(v.optionsButton()->isShown());
  auto* options = qobject_cast<ui::TrackpadGestureOptionsView*>(v.optionsButton()->content());
  ASSERT_TRUE(options);
  options->model().inputs().customizeRadial();
  settle(host_);
  EXPECT_FALSE(v.optionsButton()->isShown());
  ASSERT_TRUE(v.radialEditor());
  ASSERT_TRUE(request);
  EXPECT_EQ(request->original.slots, defaultRadialWheelSlots());
  close();
  settle(host_);
  EXPECT_FALSE(v.radialEditor());
  EXPECT_FALSE(v.page()->showsRadialEditor());
}

TEST_F(TrackpadViews, ATextPopoverButtonIsSizedByItsLabel) {
  ui::TrackpadOptionsPopoverButton text("trackpad.options.title", "trackpad.options.text", true, true, nullptr,
                                        host_.dispatch().mainQueue());
  const int label = int(std::ceil(QFontMetricsF(text.font()).horizontalAdvance(text.text())));
  EXPECT_EQ(text.text(), QString::fromStdString(localizedString("trackpad.options.title")));
  EXPECT_EQ(text.sizeHint(), QSize(label + 42, 24));
  // Without a window it opens nothing.
  text.toggle();
  EXPECT_FALSE(text.isShown());
  ui::TrackpadOptionsPopoverButton symbol(std::nullopt, "trackpad.options", false, true, nullptr,
                                          host_.dispatch().mainQueue());
  EXPECT_TRUE(symbol.text().isEmpty());
  EXPECT_EQ(symbol.accessibleName(), QString::fromStdString(localizedString("trackpad.options.title")));
}

// The ignored-applications button ("0 ignored" and a chevron): the chevron sits in the middle
// of the button's height beside the title, not on the text's baseline in the bottom corner, and
// reads clearly in both appearances: its strongest ink is at least half as strong as the
// title's.
TEST_F(TrackpadViews, TheIgnoredApplicationsChevronIsCentredAndClear) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    TrackpadGestureOptionsModel::Inputs inputs;
    inputs.options = TrackpadGestureOptions{};
    inputs.save = [](const TrackpadGestureOptions&) { return true; };
    ui::TrackpadGestureOptionsView options(inputs, nullptr, nullptr);
    options.model().setPage(TrackpadOptionsPage::gestures);
    options.update(inputs);
    options.setPalette(ui::controlPalette(dark));
    options.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QToolButton* button = nullptr;  // the shown rows' (replaced rows may await deletion)
    for (auto* candidate : options.findChildren<QToolButton*>("trackpad.options.ignoredApplications")) {
      if (candidate->isVisible()) button = candidate;
    }
    ASSERT_NE(button, nullptr);
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    const QColor background = button->palette().color(QPalette::Window);
    image.fill(background);
    button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    auto difference = [&](int x, int y) {
      const QColor c = image.pixelColor(x, y);
      return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
             std::abs(c.blue() - background.blue());
    };
    // The ink right of the title: its rows' centre.
    const int textRight = 6 + int(std::ceil(QFontMetricsF(button->font()).horizontalAdvance(button->text())));
    double inkRows = 0, inkWeight = 0;
    int chevronInk = 0, titleInk = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const int d = difference(x, y);
        if (x <= textRight) {
          titleInk = std::max(titleInk, d);
          continue;
        }
        chevronInk = std::max(chevronInk, d);
        if (d > 60) {
          inkRows += y * double(d);
          inkWeight += d;
        }
      }
    }
    ASSERT_GT(inkWeight, 0) << "no chevron right of the title";
    EXPECT_NEAR(inkRows / inkWeight, (image.height() - 1) / 2.0, 1.5) << "the chevron's middle, in a button "
                                                                       << image.height() << " high";
    EXPECT_GE(chevronInk * 2, titleInk) << "the chevron's ink " << chevronInk << " against the title's " << titleInk;
  }
}

// An empty table offers its add button: the symbol "plus" at 18 points over the hint, 8 apart,
// the hint in the secondary colour, and a click anywhere on it starts a new mapping.
TEST_F(TrackpadViews, TheEmptyTablesButtonShowsThePlusSymbolOverItsHint) {
  start({});
  auto v = view({false, true, [](bool) {}, std::nullopt});
  QPushButton* button = v->emptyStateButton();
  ASSERT_TRUE(button);
  auto* plus = button->findChild<QLabel*>("trackpad.addHint.symbol");
  ASSERT_TRUE(plus);
  ASSERT_FALSE(plus->pixmap().isNull());
  EXPECT_EQ(plus->pixmap().deviceIndependentSize().toSize(), QSize(18, 18));
  QLabel* hint = nullptr;
  for (auto* label : button->findChildren<QLabel*>()) {
    if (label->text() == ui::localizedQt("trackpad.addHint")) hint = label;
  }
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->geometry().top() - plus->geometry().bottom() - 1, 8);
  // As drawn: the hint's darkest ink is the label colour at half strength, never the button's
  // darker text.
  const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QColor secondary = ui::primaryColor(button->palette(), 0.5);
  const QColor background = shown.pixelColor(hint->geometry().topLeft());
  const QColor expected(qRound(background.red() + (secondary.red() - background.red()) * secondary.alphaF()),
                        qRound(background.green() + (secondary.green() - background.green()) * secondary.alphaF()),
                        qRound(background.blue() + (secondary.blue() - background.blue()) * secondary.alphaF()));
  int darkest = 255;
  for (int y = hint->geometry().top(); y <= hint->geometry().bottom(); ++y) {
    for (int x = hint->geometry().left(); x <= hint->geometry().right(); ++x) darkest = std::min(darkest, shown.pixelColor(x, y).value());
  }
  EXPECT_GE(darkest, expected.value() - 3) << "darker than the secondary colour";
  EXPECT_LT(darkest, background.value() - 40) << "the hint is drawn";
  EXPECT_GE(button->height(), 180);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 8));
  settle(host_);
  ASSERT_TRUE(v->page()->triggerEditor());
}

TEST_F(TrackpadViews, TheTabShowsNothingWithoutAGlobalProfile) {
  start({}, true, false);
  auto v = view();
  EXPECT_EQ(v->page(), nullptr);
  EXPECT_EQ(v->addButton(), nullptr);
}

}  // namespace
}  // namespace corvane::trackpadpages_test
