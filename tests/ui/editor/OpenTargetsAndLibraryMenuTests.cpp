// The open panel's application chooser and file icons, the radial-slot editor's compact library
// menu, the management buttons' hover hints, choosing an application action in either editor and
// the editor window's coalesced resize.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/appactions/AppActionProvider.h"
#include "app/editor/AppActionScanAdapter.h"
#include "app/editor/MacroLibraryEditor.h"
#include "app/editor/MappingEditorModel.h"
#include "app/profile/ProfilePage.h"
#include "app/settingscontrols/NativeTrackingSlider.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/ContactSheet.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ApplicationChooserDialog.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/editor/AppActionsPanelView.h"
#include "ui/editor/EditorOptionViews.h"
#include "ui/editor/MacroLibraryPopoverView.h"
#include "ui/editor/MappingEditorComposition.h"
#include "ui/editor/MappingEditorFactory.h"
#include "ui/editor/MappingEditorPanel.h"
#include "ui/editor/MappingEditorSidebar.h"
#include "ui/editor/MappingEditorView.h"
#include "ui/editor/OpenTargetViews.h"
#include "ui/editor/RadialSlotEditorView.h"
#include "ui/editor/SequencePanelView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;

const Uuid kTargetsMenuAlpha = Uuid::fromCounter(810);
const Uuid kTargetsMenuBeta = Uuid::fromCounter(811);

platform::Image targetsMenuPixel(uint8_t r, uint8_t g, uint8_t b) {
  platform::Image image{16, 16, {}};
  for (int i = 0; i < 256; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  return image;
}

MacroLibraryItem targetsMenuMacro(const Uuid& id, std::string name, double wait) {
  return {id, std::move(name),
          ActionSequenceSpec::make(std::nullopt, {ActionSequenceStep::key(ShortcutSpec(0, ModifierSet{}, "A")),
                                                  ActionSequenceStep::wait(wait)}),
          MacroLibraryGroup::defaultID()};
}

template <typename T>
T* targetsMenuChild(QWidget* root) {
  for (auto* w : root->findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<T*>(w)) return found;
  }
  return nullptr;
}

void targetsMenuHover(QWidget* control, bool entering) {
  if (entering) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(control, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(control, &leave);
  }
}

class OpenTargetsAndLibraryMenu : public ::testing::Test {
 protected:
  void SetUp() override { test_ui::uiTestApplication("tests_ui_editor", true); }

  // Two applications the desktop offers; the viewer has its own icon.
  void installApplications() {
    host.workspace().install("org.example.Viewer", "/usr/share/applications/org.example.Viewer.desktop",
                             targetsMenuPixel(255, 0, 0), "Image Viewer");
    host.workspace().install("org.example.Editor", "/usr/share/applications/org.example.Editor.desktop",
                             std::nullopt, "Text Editor");
  }

  titles_test::ResourceLocalization localization;
  ScopedUuidSource uuids{ScopedUuidSource::sequential(1)};
  sim::SimulatedHost host;
};

TEST_F(OpenTargetsAndLibraryMenu, ApplicationsAreChosenFromTheInstalledOnes) {
  installApplications();
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  const auto choosers = openTargetDialogChoosers(mappingEditorServices(host));
  QWidget window;
  int changes = 0;
  OpenTargetChooser chooser(model, choosers, [&] { ++changes; }, &window);
  chooser.setFixedSize(408, 24);
  window.show();

  QTest::mouseClick(chooser.button(editor::OpenMode::application), Qt::LeftButton);
  OpenTargetApplicationDialog* dialog = chooser.applicationDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(chooser.button(editor::OpenMode::application), Qt::LeftButton);  // no second list
  EXPECT_EQ(chooser.applicationDialog(), dialog);
  ASSERT_EQ(dialog->list()->count(), 2);
  EXPECT_EQ(dialog->list()->item(0)->text(), "Image Viewer");  // sorted by name
  EXPECT_EQ(dialog->list()->item(1)->text(), "Text Editor");

  QTest::keyClicks(dialog->searchField(), "edit");
  ASSERT_EQ(dialog->list()->count(), 1);
  EXPECT_TRUE(dialog->addButton()->isEnabled());
  QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
  EXPECT_EQ(chooser.applicationDialog(), nullptr);
  EXPECT_EQ(changes, 1);
  // The entry's identifier and file, named as the desktop names it (never a placeholder key).
  ASSERT_EQ(model.draft().openTargets.size(), 1u);
  EXPECT_EQ(model.draft().openTargets[0],
            (OpenTarget{OpenTarget::Application{"org.example.Editor", "/usr/share/applications/org.example.Editor.desktop",
                                                "Text Editor"}}));

  // Nothing matches: no row, a word instead, Add disabled. Cancel adds nothing.
  QTest::mouseClick(chooser.button(editor::OpenMode::application), Qt::LeftButton);
  dialog = chooser.applicationDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::keyClicks(dialog->searchField(), "zzz");
  EXPECT_EQ(dialog->list()->count(), 0);
  EXPECT_FALSE(dialog->addButton()->isEnabled());
  EXPECT_EQ(dialog->emptyLabel()->text(), "No matching applications");
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(model.draft().openTargets.size(), 1u);
  EXPECT_EQ(changes, 1);

  // A double click chooses too; the list shows the application's own icon.
  QTest::mouseClick(chooser.button(editor::OpenMode::application), Qt::LeftButton);
  dialog = chooser.applicationDialog();
  ASSERT_NE(dialog, nullptr);
  Q_EMIT dialog->list()->itemDoubleClicked(dialog->list()->item(0));
  ASSERT_EQ(model.draft().openTargets.size(), 2u);
  EXPECT_EQ(model.draft().applicationName, "Image Viewer");
  OpenTargetsListView list(model, {});
  list.setLookups(choosers);
  const QImage icon = list.iconLabel(1)->pixmap().toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(255, 0, 0));
  QCoreApplication::processEvents();
}

TEST_F(OpenTargetsAndLibraryMenu, AFileRowShowsTheIconOfTheFileItsBookmarkNames) {
  sim::TemporaryFolder temp;
  const fs::path file = temp.path() / "notes.txt";
  std::ofstream(file) << "notes";
  const auto bookmark = host.bookmarks().create(file);
  ASSERT_TRUE(std::holds_alternative<Data>(bookmark));
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  model.addFileTarget(std::get<Data>(bookmark), "notes.txt");
  model.addFileTarget(Data{{1, 2, 3}}, "broken.txt");

  OpenTargetsListView list(model, {});
  list.setLookups(openTargetDialogChoosers(mappingEditorServices(host)));
  EXPECT_EQ(list.iconLabel(0)->objectName(), "openTargetIcon");
  EXPECT_NE(list.iconLabel(1)->objectName(), "openTargetIcon");  // the generic symbol

  // The file replaced by another one: the bookmark is stale and the row falls back to the symbol.
  std::ofstream(temp.path() / "saved.txt") << "other notes";
  fs::rename(temp.path() / "saved.txt", file);
  list.refresh();
  EXPECT_NE(list.iconLabel(0)->objectName(), "openTargetIcon");
  EXPECT_EQ(model.draft().openTargets.size(), 2u);  // the row stays

  // A name from a desktop entry or a file is text, never markup.
  model.addApplicationTarget("org.example.Markup", "", "<b>Bold</b>");
  list.refresh();
  const auto labels = list.findChildren<QLabel*>();
  auto markup = std::find_if(labels.begin(), labels.end(),
                             [](QLabel* l) { return l->isVisibleTo(l->window()) && l->text() == "Open <b>Bold</b>"; });
  ASSERT_NE(markup, labels.end());
  EXPECT_EQ((*markup)->textFormat(), Qt::PlainText);
  QCoreApplication::processEvents();
}

struct TargetsMenuRadialEditor {
  explicit TargetsMenuRadialEditor(sim::SimulatedHost& host, QWidget* parent = nullptr,
                                   editor::ActionKind kind = editor::ActionKind::shortcut,
                                   editor::OpenTargetChoosers choosers = {})
      : model(inputs(), {}),
        composition(std::make_shared<MappingEditorComposition>(
            model, std::vector<MacroLibraryGroup>{MacroLibraryGroup::defaultGroup()},
            std::vector<MacroLibraryItem>{targetsMenuMacro(kTargetsMenuAlpha, "Alpha", 0.25),
                                          targetsMenuMacro(kTargetsMenuBeta, "Beta", 0.5)},
            [this](const std::vector<MacroLibraryGroup>&, const std::vector<MacroLibraryItem>&) {
              ++saves;
              return true;
            },
            std::nullopt, std::move(choosers))),
        view(model, mappingEditorServices(host), {}, parent) {
    MappingEditorPanelRegistry panels;
    MappingEditorComposition::addPanels(panels, composition);
    view.setPanels(std::move(panels));
    model.selectActionKind(kind);
    view.refresh();
  }
  static editor::MappingEditorInputs inputs() {
    editor::MappingEditorInputs in;
    in.editsRadialSlot = true;
    return in;
  }
  int saves = 0;
  editor::MappingEditorModel model;
  std::shared_ptr<MappingEditorComposition> composition;
  RadialSlotEditorView view;
};

TEST_F(OpenTargetsAndLibraryMenu, TheRadialSlotEditorsLibraryIsACompactMenu) {
  TargetsMenuRadialEditor radial(host);
  auto* panel = targetsMenuChild<SequencePanelView>(&radial.view);
  ASSERT_NE(panel, nullptr);
  SequenceToolbar* toolbar = panel->toolbar();
  EXPECT_EQ(toolbar->libraryButton()->text(), "Library");
  EXPECT_EQ(toolbar->libraryButton()->width(), 70);
  ASSERT_NE(toolbar->libraryMenu(), nullptr);
  toolbar->rebuildLibraryMenu();
  QStringList titles;
  for (QAction* action : toolbar->libraryMenu()->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"New Macro", "Alpha", "Beta"}));

  // Picking a macro loads it as the popover would; the control keeps its title.
  toolbar->libraryMenu()->actions()[2]->trigger();
  EXPECT_EQ(radial.composition->library().selectedID(), kTargetsMenuBeta);
  EXPECT_EQ(editor::sequence_step_list::draftActions(radial.model.draft().sequenceSteps),
            targetsMenuMacro(kTargetsMenuBeta, "Beta", 0.5).sequence.steps);
  EXPECT_EQ(toolbar->libraryButton()->text(), "Library");
  EXPECT_EQ(radial.composition->popoverView(), nullptr);  // no popover here
  toolbar->rebuildLibraryMenu();
  toolbar->libraryMenu()->actions()[0]->trigger();
  EXPECT_TRUE(radial.model.draft().sequenceSteps.empty());
  EXPECT_EQ(radial.saves, 0);

  // The editor outside a radial slot keeps its popover and has no menu; Return and Space open
  // it as a click does, and a second press closes it.
  struct CountingPresenter final : MacroLibraryPopoverPresenter {
    int toggles = 0;
    void toggle(QWidget*) override { ++toggles; }
  } presenter;
  editor::MappingEditorModel full(editor::MappingEditorInputs{}, {});
  SequenceToolbar fullToolbar(full, &presenter, {});
  EXPECT_EQ(fullToolbar.libraryMenu(), nullptr);
  QTest::keyClick(fullToolbar.libraryButton(), Qt::Key_Return);
  QTest::keyClick(fullToolbar.libraryButton(), Qt::Key_Space);
  QTest::mouseClick(fullToolbar.libraryButton(), Qt::LeftButton);
  EXPECT_EQ(presenter.toggles, 3);
  fullToolbar.libraryButton()->setEnabled(false);
  QTest::keyClick(fullToolbar.libraryButton(), Qt::Key_Return);
  QTest::mouseClick(fullToolbar.libraryButton(), Qt::LeftButton);
  EXPECT_EQ(presenter.toggles, 3);
  QCoreApplication::processEvents();
}

// In a radial slot the segmented control takes the place of the three buttons: with the list's
// box it fills the 188-point panel, it shows the open mode, and a click on a segment, also the
// one already selected, sets the mode and runs that kind's chooser. The full editor keeps its
// buttons.
TEST_F(OpenTargetsAndLibraryMenu, TheRadialSlotsOpenPanelPicksWithTheSegmentedControl) {
  sim::TemporaryFolder temp;
  std::optional<fs::path> chosenFile;
  int fileChoosers = 0;
  editor::OpenTargetChoosers choosers;
  choosers.chooseFile = [&]() -> std::optional<fs::path> {
    ++fileChoosers;
    return chosenFile;
  };
  choosers.makeBookmark = [](const fs::path&) -> std::optional<Data> { return Data{{7}}; };
  QWidget window;
  TargetsMenuRadialEditor radial(host, &window, editor::ActionKind::open, choosers);
  window.show();
  QCoreApplication::processEvents();
  auto* chooser = targetsMenuChild<OpenTargetChooser>(&radial.view);
  ASSERT_NE(chooser, nullptr);
  RadialOpenModeSegments* segments = chooser->segments();
  ASSERT_NE(segments, nullptr);
  EXPECT_EQ(chooser->button(editor::OpenMode::application), nullptr);
  ASSERT_EQ(segments->segmentCount(), 3);
  QStringList titles;
  for (int i = 0; i < 3; ++i) titles << segments->segment(i)->text();
  EXPECT_EQ(titles, (QStringList{QString::fromStdString(localizedString("action.openChooseApplication")),
                                 QString::fromStdString(localizedString("action.openChooseFile")),
                                 QString::fromStdString(localizedString("action.openChooseURL"))}));
  // All three in one size, each whole in its segment.
  for (int i = 0; i < 3; ++i) {
    QAbstractButton* segment = segments->segment(i);
    EXPECT_EQ(segment->font().pixelSize(), segments->titlePixelSize()) << i;
    // To the fraction of a pixel, as the drawing elides.
    EXPECT_LE(QFontMetricsF(segment->font()).horizontalAdvance(segment->text()), segment->width() - 8)
        << segment->text().toStdString();
    EXPECT_TRUE(segment->toolTip().isEmpty()) << segment->text().toStdString();
  }
  QWidget* panel = radial.view.panel();
  ASSERT_NE(panel, nullptr);
  QWidget* box = panel->findChild<QWidget*>("open.targetList");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(chooser->geometry(), QRect(0, 0, 345, 24));
  EXPECT_EQ(box->geometry(), QRect(0, 30, 345, 158));
  EXPECT_EQ(box->geometry().bottom() + 1, RadialSlotEditorView::kPanelHeight);
  EXPECT_EQ(segments->selectedSegment(), 0);

  // Cancelled twice: the mode is the file's, the chooser ran each time, nothing was added.
  QTest::mouseClick(segments->segment(1), Qt::LeftButton);
  EXPECT_EQ(radial.model.draft().openMode, editor::OpenMode::file);
  EXPECT_EQ(segments->selectedSegment(), 1);
  QTest::mouseClick(segments->segment(1), Qt::LeftButton);
  EXPECT_EQ(fileChoosers, 2);
  EXPECT_TRUE(radial.model.draft().openTargets.empty());

  chosenFile = temp.path() / "Budget.txt";
  QTest::mouseClick(segments->segment(1), Qt::LeftButton);
  ASSERT_EQ(radial.model.draft().openTargets.size(), 1u);
  auto* list = targetsMenuChild<OpenTargetsListView>(box);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->deleteButton(0), nullptr) << "the list shows the target instead of its empty row";
  EXPECT_NE(radial.view.summaryTitle()->text().toStdString(), localizedString("action.noOpenTargets"));

  // The web address segment opens its sheet over the slot editor's window.
  QTest::mouseClick(segments->segment(2), Qt::LeftButton);
  EXPECT_EQ(radial.model.draft().openMode, editor::OpenMode::url);
  ASSERT_NE(chooser->urlSheet(), nullptr);
  chooser->urlSheet()->cancelButton()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(radial.model.draft().openTargets.size(), 1u);

  editor::MappingEditorModel full(editor::MappingEditorInputs{}, {});
  OpenTargetChooser buttons(full, choosers, {});
  EXPECT_EQ(buttons.segments(), nullptr);
  EXPECT_NE(buttons.button(editor::OpenMode::file), nullptr);
}

// The full editor's open panel: the chooser row over the list's box in the upper column, which
// stays within its 227 points, and the execute row 8 points above the area's bottom edge. The
// row states the open action as it stands and follows each target added.
TEST_F(OpenTargetsAndLibraryMenu, TheFullEditorsOpenPanelEndsWithItsExecuteRow) {
  MappingEditorRequest request;
  MouseMapping mapping;
  mapping.id = Uuid::fromCounter(32);
  mapping.trigger = MouseTrigger(5, ModifierSet{});
  mapping.action = MappingAction::openURL("https://example.com/notes");
  request.original = mapping;
  MappingEditorFactory factory(mappingEditorServices(host));
  QWidget container;
  container.resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
  auto* view = dynamic_cast<MappingEditorView*>(factory.makeEditor(request, {}, &container));
  ASSERT_NE(view, nullptr);
  container.show();
  QCoreApplication::processEvents();
  QWidget* panel = view->panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->size(), QSize(440, 286));
  auto* chooser = targetsMenuChild<OpenTargetChooser>(panel);
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->segments(), nullptr) << "the full editor keeps its buttons";
  EXPECT_EQ(chooser->geometry(), QRect(16, 0, 408, 24));
  QWidget* box = panel->findChild<QWidget*>("open.targetList");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), QRect(16, 32, 408, 190));
  EXPECT_LE(box->geometry().bottom() + 1, 227);
  auto* row = dynamic_cast<ExecuteRowView*>(panel->findChild<QWidget*>("executeRow"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->geometry(), QRect(16, 230, 408, 48));
  EXPECT_EQ(row->geometry().bottom() + 1, 286 - 8);
  auto* list = targetsMenuChild<OpenTargetsListView>(box);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->deleteButton(0), nullptr);
  // One target is one item, in the count's own form.
  EXPECT_EQ(row->titleLabel()->text(), "Runs Open 1 Item");
  EXPECT_EQ(row->titleLabel()->toolTip(), "Runs Open 1 Item");

  // A second address through the chooser: a second row in the box, and the execute row says so.
  QTest::mouseClick(chooser->button(editor::OpenMode::url), Qt::LeftButton);
  URLInputSheet* sheet = chooser->urlSheet();
  ASSERT_NE(sheet, nullptr);
  sheet->inputField()->setText("https://example.com/docs");
  sheet->saveButton()->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(view->model().draft().openTargets.size(), 2u);
  list = targetsMenuChild<OpenTargetsListView>(view->panel()->findChild<QWidget*>("open.targetList"));
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->deleteButton(1), nullptr);
  row = dynamic_cast<ExecuteRowView*>(view->panel()->findChild<QWidget*>("executeRow"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->titleLabel()->text(), "Runs Open 2 Items");

  // Both removed: the row names no targets, and is still no placeholder.
  for (int i = 0; i < 2; ++i) {
    list = targetsMenuChild<OpenTargetsListView>(view->panel()->findChild<QWidget*>("open.targetList"));
    QTest::mouseClick(list->deleteButton(0), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  row = dynamic_cast<ExecuteRowView*>(view->panel()->findChild<QWidget*>("executeRow"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->titleLabel()->text().toStdString(), "Runs " + localizedString("action.noOpenTargets"));
  EXPECT_NE(row->titleLabel()->palette().color(QPalette::WindowText), mappingEditorPlaceholderColor(row->palette()));
}

// The target rows take the appearance of the editor they are shown in, in the full editor's
// panel and in the radial slot's scrolling box alike: their titles are the label colour of a
// dark editor, never the light default's.
TEST_F(OpenTargetsAndLibraryMenu, TargetRowsTakeTheAppearanceOfTheirEditor) {
  const QColor label = controlPalette(true).color(QPalette::WindowText);
  auto expectDarkTitles = [&](QWidget& root, const char* where) {
    int titles = 0;
    for (QLabel* l : root.findChildren<QLabel*>()) {
      if (!l->isVisibleTo(&root) || !l->text().startsWith("Open https")) continue;
      ++titles;
      EXPECT_EQ(l->palette().color(l->foregroundRole()), label) << where;
    }
    EXPECT_EQ(titles, 1) << where;
  };
  QWidget radialBox;
  radialBox.setPalette(controlPalette(true));
  TargetsMenuRadialEditor radial(host, &radialBox, editor::ActionKind::open);
  radial.model.addURLTarget("https://example.com/notes");
  radial.view.refresh();
  radialBox.show();
  QCoreApplication::processEvents();
  expectDarkTitles(radialBox, "radial slot");

  MappingEditorRequest request;
  MouseMapping mapping;
  mapping.id = Uuid::fromCounter(31);
  mapping.trigger = MouseTrigger(5, ModifierSet{});
  mapping.action = MappingAction::openURL("https://example.com/notes");
  request.original = mapping;
  MappingEditorFactory factory(mappingEditorServices(host));
  QWidget fullBox;
  fullBox.setPalette(controlPalette(true));
  fullBox.resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
  factory.makeEditor(request, {}, &fullBox);
  fullBox.show();
  QCoreApplication::processEvents();
  expectDarkTitles(fullBox, "full editor");
}

TEST_F(OpenTargetsAndLibraryMenu, ManagementButtonsShowHoverHints) {
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  editor::MacroLibraryPopoverModel popoverModel;
  QWidget window;
  window.resize(400, 400);
  auto* popover = new MacroLibraryPopoverView(popoverModel, &window);
  popover->move(40, 100);
  popover->useHoverHints(host.dispatch().mainQueue());
  window.show();
  QToolButton* newMacro = popover->newMacroButton();
  EXPECT_TRUE(newMacro->toolTip().isEmpty());
  EXPECT_EQ(newMacro->accessibleName(), "New Macro");

  targetsMenuHover(newMacro, true);
  auto shownHint = [&] {
    for (auto* label : window.findChildren<QWidget*>("hoverHint.label"))
      if (label->isVisible() && label->accessibleName() == "New Macro") return label;
    return static_cast<QWidget*>(nullptr);
  };
  EXPECT_EQ(shownHint(), nullptr);
  host.advance(0.12);
  QWidget* hint = shownHint();
  ASSERT_NE(hint, nullptr);
  // Below the button, in the button's window.
  EXPECT_GT(hint->mapTo(&window, QPoint(0, 0)).y(), newMacro->mapTo(&window, QPoint(0, 0)).y());
  targetsMenuHover(newMacro, false);
  EXPECT_EQ(shownHint(), nullptr);

  // The application actions' buttons: above them in the editor's own layout.
  editor::AppActionLibraryPort port;
  port.addedApplications = [] { return std::vector<AppActionApplication>{}; };
  port.featuredActions = [](const AppActionApplication& a) { return a.actions; };
  editor::AppActionsPanelModel panel(model, port);
  auto* actions = new AppActionsPanelView(panel, {}, {}, &window);
  actions->move(0, 250);
  actions->useHoverHints(host.dispatch().mainQueue(), HoverHintPlacement::above);
  actions->show();
  QToolButton* remove = actions->addApplicationButton();
  EXPECT_TRUE(remove->toolTip().isEmpty());
  targetsMenuHover(remove, true);
  host.advance(0.12);
  QWidget* removeHint = nullptr;
  for (auto* label : window.findChildren<QWidget*>("hoverHint.label"))
    if (label->isVisible()) removeHint = label;
  ASSERT_NE(removeHint, nullptr);
  EXPECT_EQ(removeHint->accessibleName(), remove->accessibleName());
  EXPECT_LT(removeHint->mapTo(&window, QPoint(0, 0)).y(), remove->mapTo(&window, QPoint(0, 0)).y());
  targetsMenuHover(remove, false);
  delete actions;
  QCoreApplication::processEvents();
}

// The application actions' add button chooses among the installed desktop entries, and the
// library takes the chosen entry; an application the library cannot take says why in an alert.
TEST_F(OpenTargetsAndLibraryMenu, TheApplicationActionsTakeAnInstalledDesktopEntry) {
  installApplications();
  sim::TemporaryFolder folder;
  AppActionProvider provider(host, AppActionProviderOptions{std::nullopt, folder.path() / "DiscoveredAppActions.json", "en_US"});
  editor::MappingEditorInputs inputs;
  inputs.appActionScans = editor::appActionScanPort(provider);
  editor::MappingEditorModel model(inputs, [](const MouseMapping&) { return EditResult::written(true); });
  editor::AppActionsPanelModel panel(model, editor::appActionLibraryPort(provider, host));
  MappingEditorServices services;
  services.host = &host;
  const auto choosers = openTargetDialogChoosers(services);
  AppActionsPanelView::Choosers panelChoosers;
  panelChoosers.installedApplications = choosers.installedApplications;
  panelChoosers.icon = choosers.icon;
  QWidget window;
  window.resize(420, 320);
  auto* view = new AppActionsPanelView(panel, panelChoosers, {}, &window);
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(view->failureAlert(), nullptr);

  QTest::mouseClick(view->addApplicationButton(), Qt::LeftButton);
  ApplicationChooserDialog* chooser = view->applicationChooser();
  ASSERT_NE(chooser, nullptr);
  QTest::keyClicks(chooser->searchField(), "text");
  ASSERT_EQ(chooser->list()->count(), 1);
  QTest::mouseClick(chooser->addButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  const auto& library = provider.discoveredLibrary().applications;
  ASSERT_EQ(library.size(), 1u);
  EXPECT_EQ(library[0].bundleIdentifier, "org.example.Editor");
  EXPECT_EQ(library[0].name, "Text Editor");
  ASSERT_TRUE(panel.selectedApplication());
  EXPECT_EQ(panel.selectedApplication()->name, "Text Editor");
  EXPECT_EQ(panel.failureMessageKey(), std::nullopt);

  // A file that is no installed application is refused, and an alert says so.
  panel.addApplications({"/home/someone/notes.txt"});
  view->refresh();
  ASSERT_NE(view->failureAlert(), nullptr);
  EXPECT_TRUE(view->failureAlert()->isVisible());
  EXPECT_EQ(view->failureAlert()->text(), QString::fromStdString(localizedString("appAction.addApplicationFailed")));
  EXPECT_EQ(library.size(), 1u);
}

// The application actions' menu of running applications, in the panel as the editor factory
// composes it for the program: the applications launched from desktop entries are offered by
// name, and the one clicked joins the library.
TEST_F(OpenTargetsAndLibraryMenu, TheComposedApplicationActionsOfferTheRunningApplications) {
  installApplications();
  platform::RunningApplication running;
  running.processIdentifier = 930;
  running.bundleIdentifier = "org.example.Editor";
  running.localizedName = "Text Editor";
  running.bundleURL = "/usr/share/applications/org.example.Editor.desktop";
  host.workspace().launch(running);
  sim::TemporaryFolder folder;
  AppActionProvider provider(host, AppActionProviderOptions{std::nullopt, folder.path() / "DiscoveredAppActions.json", "en_US"});
  MappingEditorServices services = mappingEditorServices(host);
  services.appActions = &provider;
  MappingEditorFactory factory(services);
  QWidget container;
  container.resize(MappingEditorView::kWidth, MappingEditorView::kHeight);
  auto* view = dynamic_cast<MappingEditorView*>(factory.makeEditor({}, {}, &container));
  ASSERT_NE(view, nullptr);
  container.show();
  QCoreApplication::processEvents();
  QTest::mouseClick(view->sidebar(), Qt::LeftButton, {},
                    view->sidebar()->rowRect(editor::ActionKind::appShortcut).center());
  QCoreApplication::processEvents();
  AppActionsPanelView* panel = nullptr;  // no meta-object of its own: found by its C++ type
  for (QWidget* child : container.findChildren<QWidget*>())
    if (auto* found = dynamic_cast<AppActionsPanelView*>(child)) panel = found;
  ASSERT_NE(panel, nullptr) << "the application actions' panel is shown";

  QTest::mouseClick(panel->runningApplicationsButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  QMenu* menu = panel->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr) << "the add button opened the running applications' menu";
  QAction* entry = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "Text Editor") entry = action;
  ASSERT_NE(entry, nullptr) << "the running application is offered by its name";
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  QCoreApplication::processEvents();
  const auto& library = provider.discoveredLibrary().applications;
  ASSERT_EQ(library.size(), 1u);
  EXPECT_EQ(library[0].bundleIdentifier, "org.example.Editor");
}

// Choosing an operation in an application's long list, in the full and the radial editor as the
// editor factory makes them: the panel and its rows stay, the list keeps its scroll position and
// the chosen row stays in view, whether chosen by its title or by its radio button.
TEST_F(OpenTargetsAndLibraryMenu, ChoosingAnApplicationActionInAnEditorKeepsTheListWhereItIs) {
  installApplications();
  sim::TemporaryFolder folder;
  AppActionProvider provider(host, AppActionProviderOptions{std::nullopt, folder.path() / "DiscoveredAppActions.json", "en_US"});
  const AppActionApplication textEditor = provider.addApplication("/usr/share/applications/org.example.Editor.desktop");
  // Forty menu items with shortcuts, as a scan of the application's menus finds them.
  const std::vector<std::pair<int, char>> keys{{0, 'A'},  {1, 'S'},  {2, 'D'},  {3, 'F'},  {5, 'G'},
                                               {6, 'Z'},  {7, 'X'},  {8, 'C'},  {9, 'V'},  {11, 'B'},
                                               {13, 'W'}, {14, 'E'}, {15, 'R'}, {16, 'Y'}, {17, 'T'},
                                               {31, 'O'}, {32, 'U'}, {34, 'I'}, {35, 'P'}, {37, 'L'}};
  std::vector<ResolvedAppMenuShortcut> items;
  for (int i = 0; i < 40; ++i) {
    const auto [code, key] = keys[i % keys.size()];
    const ModifierSet modifiers = i < 20 ? ModifierSet{ModifierSet::control, ModifierSet::shift}
                                         : ModifierSet{ModifierSet::control, ModifierSet::option};
    items.push_back(
        {"Operation " + std::to_string(i + 1), {"Tools"}, ShortcutSpec(code, modifiers, std::string(1, key))});
  }
  ASSERT_EQ(provider.applyScanResult(textEditor, items).actionCount, 40u);
  MappingEditorServices services = mappingEditorServices(host);
  services.appActions = &provider;
  MappingEditorFactory factory(services);

  // One editor's run; a failed step ends only that editor's.
  auto chooseIn = [&](bool radial) {
    MappingEditorRequest request;
    if (radial) request.radialDraftChanged = [](const std::optional<RadialWheelSlot::Action>&) {};
    QWidget container;
    container.resize(radial ? QSize(RadialSlotEditorView::kWidth, RadialSlotEditorView::kHeight)
                            : QSize(MappingEditorView::kWidth, MappingEditorView::kHeight));
    QWidget* made = factory.makeEditor(request, {}, &container);
    container.show();
    container.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    // The application actions, chosen as a person chooses them in each editor.
    if (radial) {
      auto* page = dynamic_cast<RadialSlotEditorPage*>(made);
      ASSERT_NE(page, nullptr);
      auto* type = page->view().findChild<RightAccessoryPopup*>("radial.editor.actionType");
      ASSERT_NE(type, nullptr);
      const QString title =
          QString::fromStdString(localizedString(editor::actionKindTitleKey(editor::ActionKind::appShortcut)));
      QAction* entry = nullptr;
      for (QAction* action : type->menu()->actions())
        if (action->text() == title) entry = action;
      ASSERT_NE(entry, nullptr);
      entry->trigger();
    } else {
      auto* view = dynamic_cast<MappingEditorView*>(made);
      ASSERT_NE(view, nullptr);
      QTest::mouseClick(view->sidebar(), Qt::LeftButton, {},
                        view->sidebar()->rowRect(editor::ActionKind::appShortcut).center());
    }
    QCoreApplication::processEvents();
    QPointer<AppActionsPanelView> panel;  // no meta-object of its own: found by its C++ type
    for (QWidget* child : container.findChildren<QWidget*>())
      if (auto* found = dynamic_cast<AppActionsPanelView*>(child); found && found->isVisible()) panel = found;
    ASSERT_NE(panel, nullptr) << "the application actions' panel is shown";
    ASSERT_EQ(panel->applicationPicker()->currentText(), "Text Editor");
    // All of the application's operations.
    auto* scope = panel->findChild<AppActionScopeControl*>();
    ASSERT_NE(scope, nullptr);
    QTest::mouseClick(scope->segment(1), Qt::LeftButton);
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();  // the list's new size reaches its scroll bar
    ASSERT_EQ(panel->operationButtons().size(), 40u);

    auto* scroll = panel->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(10 * 30);
    QCoreApplication::processEvents();
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_EQ(scrolled, 300);
    auto shownWhole = [scroll](QWidget* row) {
      return scroll->viewport()->rect().contains(QRect(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size()));
    };
    const std::vector<QPushButton*> rows = panel->operationButtons();
    QPushButton* chosen = rows[11];
    ASSERT_TRUE(shownWhole(chosen));
    QTest::mouseClick(chosen, Qt::LeftButton);
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    const auto& draft = radial ? dynamic_cast<RadialSlotEditorPage*>(made)->model().draft()
                               : dynamic_cast<MappingEditorView*>(made)->model().draft();
    ASSERT_TRUE(draft.appShortcutAction);
    EXPECT_EQ(draft.appShortcutAction->actionName, "Operation 12");
    ASSERT_NE(panel, nullptr) << "the editor keeps its panel";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
    ASSERT_EQ(panel->operationButtons(), rows) << "the rows stay";
    EXPECT_TRUE(shownWhole(chosen)) << chosen->mapTo(scroll->viewport(), QPoint(0, 0)).y();
    auto radioOf = [](QPushButton* button) { return button->parentWidget()->findChild<QRadioButton*>(); };
    EXPECT_TRUE(radioOf(chosen)->isChecked());

    // Another choice by its radio button, further down the shown part of the list.
    QTest::mouseClick(radioOf(rows[13]), Qt::LeftButton);
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(draft.appShortcutAction);
    EXPECT_EQ(draft.appShortcutAction->actionName, "Operation 14");
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
    ASSERT_EQ(panel->operationButtons(), rows);
    EXPECT_TRUE(shownWhole(rows[13]));
    EXPECT_TRUE(radioOf(rows[13])->isChecked());
    EXPECT_FALSE(radioOf(chosen)->isChecked());
  };
  for (const bool radial : {false, true}) {
    SCOPED_TRACE(radial ? "radial editor" : "full editor");
    chooseIn(radial);
  }
}

TEST_F(OpenTargetsAndLibraryMenu, TheEditorWindowResizesOnceForABurstOfConfigurations) {
  auto sync = settings::NativeSheetSizeSync::make(host.dispatch().mainQueue());
  QWidget window;
  window.resize(600, 300);
  window.setPalette(standardPalette(false));
  for (QSize size : {QSize(500, 350), QSize(560, 380), QSize(628, 398)})
    configureMappingEditorWindow(window, size, sync.get());
  EXPECT_EQ(window.size(), QSize(600, 300));  // not yet: on the main queue's next turn
  EXPECT_TRUE(sync->isScheduled());
  host.advance(0);
  EXPECT_EQ(window.minimumSize(), QSize(628, 398));  // once, with the last size
  EXPECT_EQ(window.maximumSize(), QSize(628, 398));
  EXPECT_FALSE(sync->isScheduled());
  EXPECT_EQ(window.size(), QSize(628, 398));
  // Already at its size: nothing is requested.
  configureMappingEditorWindow(window, QSize(628, 398), sync.get());
  EXPECT_FALSE(sync->isScheduled());
}

// The chooser, the list with its icons, the application list and the radial slot's sequence
// panel with its compact library control, light and dark.
QImage targetsMenuRender(QWidget& widget, bool dark) {
  widget.setPalette(standardPalette(dark));
  for (auto* child : widget.findChildren<QWidget*>()) child->setPalette(standardPalette(dark));
  widget.setAutoFillBackground(true);
  widget.ensurePolished();
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(standardPalette(dark).color(QPalette::Window));
  widget.render(&image);
  return image;
}

TEST_F(OpenTargetsAndLibraryMenu, MatchTheReviewedImage) {
  installApplications();
  sim::TemporaryFolder temp;
  const fs::path file = temp.path() / "Budget.txt";
  std::ofstream(file) << "1";
  const Data bookmark = std::get<Data>(host.bookmarks().create(file));
  const auto choosers = openTargetDialogChoosers(mappingEditorServices(host));
  std::vector<test_ui::Shot> shots;
  for (bool dark : {false, true}) {
    const std::string look = dark ? " (dark)" : "";
    editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
    editor::addInstalledApplicationTarget(model, host.workspace().installedApplications()[0]);
    editor::addInstalledApplicationTarget(model, host.workspace().installedApplications()[1]);
    model.addFileTarget(bookmark, "Budget.txt");
    model.addFileTarget(Data{{9}}, "Moved.txt");
    OpenTargetChooser chooser(model, choosers, {});
    chooser.setFixedSize(408, 24);
    shots.push_back({"chooser" + look, targetsMenuRender(chooser, dark)});
    OpenTargetsListView list(model, {});
    list.setLookups(choosers);
    list.adjustSize();
    shots.push_back({"targets" + look, targetsMenuRender(list, dark)});
    OpenTargetApplicationDialog dialog(host.workspace().installedApplications(), choosers.icon, {});
    shots.push_back({"applications" + look, targetsMenuRender(dialog, dark)});
    // Drawn in a box that has the appearance before the view is made, as a sheet would be.
    QWidget box;
    box.setPalette(controlPalette(dark));
    box.setAutoFillBackground(true);
    box.resize(RadialSlotEditorView::kWidth, RadialSlotEditorView::kHeight);
    TargetsMenuRadialEditor radial(host, &box);
    radial.composition->library().selectItem(radial.composition->library().items()[0]);
    radial.view.refresh();
    box.show();
    QCoreApplication::processEvents();
    QImage boxImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    box.render(&boxImage);
    shots.push_back({"radial sequence" + look, boxImage});
    auto* panel = targetsMenuChild<SequencePanelView>(&radial.view);
    panel->toolbar()->rebuildLibraryMenu();
    QMenu* menu = panel->toolbar()->libraryMenu();
    menu->adjustSize();
    shots.push_back({"library menu" + look, targetsMenuRender(*menu, dark)});
    QWidget openBox;
    openBox.setPalette(controlPalette(dark));
    openBox.setAutoFillBackground(true);
    openBox.resize(RadialSlotEditorView::kWidth, RadialSlotEditorView::kHeight);
    TargetsMenuRadialEditor radialOpen(host, &openBox, editor::ActionKind::open, choosers);
    editor::addInstalledApplicationTarget(radialOpen.model, host.workspace().installedApplications()[0]);
    radialOpen.model.addFileTarget(bookmark, "Budget.txt");
    radialOpen.model.addURLTarget("https://example.com/notes");
    radialOpen.model.chooseOpenMode(editor::OpenMode::file);
    radialOpen.view.refresh();
    openBox.show();
    QCoreApplication::processEvents();
    QImage openImage(openBox.size(), QImage::Format_ARGB32_Premultiplied);
    openBox.render(&openImage);
    shots.push_back({"radial open" + look, openImage});
  }
  const QImage sheet = test_ui::contactSheet(shots, 6);
  const auto golden = fs::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "editor" / "golden" / "open-targets-and-library-menu.png";
  test_support::expectMatchesGoldenImage(sheet, golden);
}

}  // namespace
}  // namespace corvane::ui
