#include <gtest/gtest.h>

#include <filesystem>

#include "app/editor/AppActionsPanelModel.h"
#include "app/editor/MacroLibraryEditor.h"
#include "app/editor/MacroLibraryPopoverModel.h"
#include "app/editor/MappingEditorFrame.h"
#include "core/titles/ActionTitles.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/FixedWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ShownText.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "tests/ui/common/ScopedAppearance.h"
#include "ui/controls/HoverFade.h"
#include "ui/common/Appearance.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/InlineApplicationManagementControls.h"
#include "ui/editor/AppActionsPanelView.h"
#include "ui/editor/EditorOptionViews.h"
#include "ui/editor/MacroLibraryPopoverView.h"
#include "ui/editor/OpenTargetViews.h"
#include "ui/editor/SequenceMacroTitleView.h"
#include "ui/titles/SymbolImages.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

namespace corvane::ui {
namespace {

QApplication& macroViewsApplication() { return test_ui::uiTestApplication("tests_ui_editor", true); }

const Uuid kViewsWork = Uuid::fromCounter(700);
const Uuid kViewsDeploy = Uuid::fromCounter(701);
const Uuid kViewsBuild = Uuid::fromCounter(702);
const Uuid kViewsScratch = Uuid::fromCounter(703);

ActionSequenceSpec viewsSequence() {
  return ActionSequenceSpec::make(std::nullopt, {ActionSequenceStep::key(ShortcutSpec(0, ModifierSet{}, "A")),
                                                 ActionSequenceStep::wait(0.5)});
}

// An editor with a small library, its popover wired to it, as the sequence toolbar would.
struct LibraryViews {
  editor::MappingEditorModel model{editor::MappingEditorInputs{}, {}};
  int saves = 0;
  editor::MacroLibraryEditor library{
      model,
      {MacroLibraryGroup::defaultGroup(), {kViewsWork, "Work"}},
      {{kViewsDeploy, "Deploy", viewsSequence(), kViewsWork},
       {kViewsBuild, "Build all", viewsSequence(), kViewsWork},
       {kViewsScratch, "Scratch", viewsSequence(), MacroLibraryGroup::defaultID()}},
      [this](const std::vector<MacroLibraryGroup>&, const std::vector<MacroLibraryItem>&) {
        ++saves;
        return true;
      }};
  editor::MacroLibraryPopoverModel popover;
  std::unique_ptr<MacroLibraryPopoverView> view;
  int dismissals = 0;

  LibraryViews() {
    popover.callbacks.onDismiss = [this] { ++dismissals; };
    library.connectPopover(popover, [this] {
      if (view) view->reloadOutline();
    });
    popover.callbacks.onDismiss = [this] { ++dismissals; };
  }
  // `dark` none: the application's palette.
  MacroLibraryPopoverView& show(std::optional<bool> dark = false) {
    view = std::make_unique<MacroLibraryPopoverView>(popover);
    if (dark) view->setPalette(standardPalette(*dark));
    view->reloadOutline();
    return *view;
  }
};

// No visible text, tooltip or accessible name of a view is a lookup key shown raw.
void expectNoRawKeys(QWidget& widget) {
  QList<QWidget*> all = widget.findChildren<QWidget*>();
  all.push_back(&widget);
  for (QWidget* w : all) {
    std::vector<QString> texts{w->toolTip(), w->accessibleName()};
    if (auto* label = qobject_cast<QLabel*>(w)) texts.push_back(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts.push_back(button->text());
    if (auto* field = qobject_cast<QLineEdit*>(w)) texts.push_back(field->placeholderText());
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i));
    }
    for (const QString& t : texts) {
      EXPECT_FALSE(titles_test::looksLikeRawKey(t.toStdString())) << t.toStdString();
    }
  }
}

// Drawn in the application's palette (a `ScopedAppearance`), as the program's windows are.
QImage renderWidget(QWidget& widget) {
  expectNoRawKeys(widget);
  widget.setAutoFillBackground(true);
  widget.adjustSize();
  widget.ensurePolished();
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(widget.palette().color(QPalette::Window));
  widget.render(&image);
  return image;
}

class MacroLibraryViews : public ::testing::Test {
 protected:
  void SetUp() override { macroViewsApplication(); }
  titles_test::ResourceLocalization localization;
  ScopedUuidSource uuids{ScopedUuidSource::sequential(1)};
};

TEST_F(MacroLibraryViews, PickingRenamingAndSearchingThroughThePopover) {
  LibraryViews f;
  auto& view = f.show();
  view.show();
  auto* deploy = view.rowView({editor::MacroLibraryNode::Kind::macro, kViewsDeploy});
  ASSERT_NE(deploy, nullptr);
  QTest::mouseClick(deploy, Qt::LeftButton, {}, QPoint(40, 12));
  EXPECT_EQ(f.library.selectedID(), std::optional<Uuid>(kViewsDeploy));
  EXPECT_EQ(editor::sequence_step_list::draftActions(f.model.draft().sequenceSteps), viewsSequence().steps);
  EXPECT_EQ(f.saves, 0);

  // A double click on the title renames in place; Return commits once.
  deploy = view.rowView({editor::MacroLibraryNode::Kind::macro, kViewsDeploy});
  QTest::mouseDClick(deploy, Qt::LeftButton, {}, QPoint(40, 12));
  ASSERT_TRUE(deploy->state().isRenaming());
  deploy->titleEditor()->selectAll();
  QTest::keyClicks(deploy->titleEditor(), "  Ship ");
  QTest::keyClick(deploy->titleEditor(), Qt::Key_Return);
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.library.items()[0].name, "Ship");
  EXPECT_EQ(f.model.draft().sequenceMacroName, std::optional<std::string>("Ship"));

  // The default group offers no rename and no buttons.
  auto* mine = view.rowView({editor::MacroLibraryNode::Kind::group, MacroLibraryGroup::defaultID()});
  ASSERT_NE(mine, nullptr);
  EXPECT_FALSE(mine->beginRename());

  QTest::keyClicks(view.searchField(), "build");
  EXPECT_EQ(view.rowView({editor::MacroLibraryNode::Kind::macro, kViewsScratch}), nullptr);
  EXPECT_NE(view.rowView({editor::MacroLibraryNode::Kind::macro, kViewsBuild}), nullptr);

  QTest::mouseClick(view.newGroupButton(), Qt::LeftButton);
  EXPECT_EQ(f.library.groups().back().name, "New Group");
  EXPECT_EQ(f.dismissals, 0);
  QTest::mouseClick(view.newMacroButton(), Qt::LeftButton);
  EXPECT_EQ(f.dismissals, 1);
  EXPECT_EQ(f.library.selectedID(), std::nullopt);
}

// The header's buttons draw the symbols of a new document and a new folder, each with its badge.
// Only the symbol's shape is compared (where it covers the icon), not the tint it was drawn in.
TEST_F(MacroLibraryViews, TheHeaderButtonsShowTheNewMacroAndNewGroupSymbols) {
  LibraryViews f;
  auto& view = f.show();
  auto coverage = [](const QImage& image) {
    const QImage alpha = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<bool> covered;
    for (int y = 0; y < alpha.height(); ++y) {
      for (int x = 0; x < alpha.width(); ++x) covered.push_back(qAlpha(alpha.pixel(x, y)) > 0);
    }
    return covered;
  };
  const struct {
    QToolButton* button;
    const char* symbol;
  } cases[] = {{view.newMacroButton(), "doc.badge.plus"}, {view.newGroupButton(), "folder.badge.plus"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    const auto expected = tintedSymbolImage(c.symbol, QSize(24, 24), Qt::black);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(c.button->iconSize(), QSize(12, 12));
    EXPECT_TRUE(coverage(c.button->icon().pixmap(QSize(24, 24)).toImage()) == coverage(*expected))
        << "the button shows another symbol";
  }
}

TEST_F(MacroLibraryViews, NamingTheDraftInTheTitle) {
  LibraryViews f;
  f.model.edit([](editor::MappingEditorDraft& d) {
    d.sequenceSteps = editor::sequence_step_list::draftSteps(viewsSequence().steps);
  });
  int changes = 0;
  SequenceMacroTitleView title(f.library, [&] { ++changes; });
  title.resize(300, 24);
  title.show();
  EXPECT_EQ(title.titleLabel()->text(), "Unnamed Macro");
  QTest::mouseDClick(&title, Qt::LeftButton, {}, QPoint(20, 12));
  ASSERT_TRUE(f.library.isEditingName());
  EXPECT_EQ(title.nameField()->text(), "");
  QTest::keyClicks(title.nameField(), "Release");
  QTest::keyClick(title.nameField(), Qt::Key_Escape);
  EXPECT_FALSE(f.library.isEditingName());
  EXPECT_EQ(f.model.draft().sequenceMacroName, std::nullopt);

  // The save button with an unnamed draft asks for the name; Return adds the macro.
  f.library.saveSequence();
  title.refresh();
  QTest::keyClicks(title.nameField(), "Release");
  QTest::keyClick(title.nameField(), Qt::Key_Return);
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.library.items().back().name, "Release");
  EXPECT_EQ(title.titleLabel()->text(), "Release");
  title.resize(40, 24);  // a narrow title is truncated at its end
  EXPECT_TRUE(title.titleLabel()->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(title.titleLabel()->toolTip(), "Release");
}

TEST_F(MacroLibraryViews, TheWebAddressSheetRefusesAndThenSaves) {
  std::vector<std::string> saved;
  URLInputSheet sheet("https://", [&](const std::string& s) { saved.push_back(s); });
  sheet.show();
  QCoreApplication::processEvents();
  QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
  EXPECT_TRUE(sheet.errorLabel()->isVisibleTo(&sheet));
  EXPECT_EQ(sheet.height(), 184);
  QTest::keyClicks(sheet.inputField(), "example.com");
  EXPECT_EQ(sheet.inputField()->text(), "https://example.com");
  EXPECT_FALSE(sheet.errorLabel()->isVisibleTo(&sheet));
  EXPECT_EQ(sheet.height(), 158);
  QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
  EXPECT_EQ(saved, std::vector<std::string>{"https://example.com"});
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(MacroLibraryViews, OpenTargetRowsDeleteByPosition) {
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  model.addApplicationTarget("com.example.mail", "/Applications/Mail.app", "Mail");
  model.addApplicationTarget("com.example.mail", "/Applications/Mail.app", "Mail");
  int changes = 0;
  OpenTargetsListView list(model, [&] { ++changes; });
  ASSERT_NE(list.deleteButton(0), nullptr);
  QTest::mouseClick(list.deleteButton(0), Qt::LeftButton);
  EXPECT_EQ(model.draft().openTargets.size(), 1u);
  EXPECT_EQ(changes, 1);
  QTest::mouseClick(list.deleteButton(0), Qt::LeftButton);
  EXPECT_EQ(list.deleteButton(0), nullptr);  // the empty row has none
}

AppActionApplication viewsApp(const std::string& id, const std::string& name) {
  AppActionApplication a;
  a.id = id;
  a.name = name;
  a.icon = "doc.text";
  a.bundleIdentifiers = {"com.example." + id};
  using M = ModifierSet;
  for (auto [action, title, modifiers, key] :
       {std::tuple{"save", "Save", M::control, "\u2303S"}, std::tuple{"find", "Find…", M::control, "\u2303F"},
        std::tuple{"export", "Export as PDF", M{M::control, M::shift}, "\u21E7\u2303E"}}) {
    AppActionDefinition d;
    d.id = id + "." + action;
    d.name = title;
    d.icon = "square.and.arrow.down";
    d.shortcut = ShortcutSpec(1, modifiers, key);
    a.actions.push_back(d);
  }
  return a;
}

editor::AppActionLibraryPort viewsLibrary(std::vector<AppActionApplication>& added) {
  editor::AppActionLibraryPort port;
  port.addedApplications = [&added] { return added; };
  port.featuredActions = [](const AppActionApplication& a) { return a.actions; };
  port.removeApplication = [&added](const AppActionApplication& a) {
    std::erase_if(added, [&](const AppActionApplication& x) { return x.id == a.id; });
    return editor::AppActionLibraryPort::Removal::removed;
  };
  return port;
}

// The entry of the management controls' More menu with that title key.
QAction* moreEntry(AppActionsPanelView& view, std::string_view key) {
  const QString title = QString::fromStdString(localizedString(key));
  for (QAction* action : view.applicationControls()->moreMenu()->actions())
    if (action->text() == title) return action;
  return nullptr;
}

// An operation's row: the radio and the title in a group 8 apart, then 20 points to the shortcut's
// column, 18 from the trailing edge. A shortcut that fits gets its 79 points and leaves the group
// 271 wide (208 in the radial slot); a longer one widens its column and the group gives way.
TEST_F(MacroLibraryViews, AnOperationRowKeepsItsColumnsApart) {
  std::vector<AppActionApplication> added{viewsApp("pages", "Pages")};
  AppActionDefinition plain = added[0].actions[0];
  plain.id = "pages.print";
  plain.name = "Print";
  plain.shortcut = ShortcutSpec(35, ModifierSet{}, "P");
  added[0].actions.insert(added[0].actions.begin(), plain);
  const struct {
    bool radial;
    int width;
    int group;
  } cases[] = {{false, 388, 271}, {true, 325, 208}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radial ? "radial slot" : "editor");
    editor::MappingEditorInputs inputs;
    inputs.editsRadialSlot = c.radial;
    editor::MappingEditorModel model(inputs, {});
    editor::AppActionsPanelModel panel(model, viewsLibrary(added));
    AppActionsPanelView view(panel, {}, {});
    view.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(view.operationButtons().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(view.operationButtons()[i]->accessibleName().toStdString());
      QWidget* row = view.operationButtons()[i]->parentWidget();
      row->layout()->activate();
      ASSERT_EQ(row->width(), c.width);
      const QRect title = view.operationButtons()[i]->geometry();
      const QRect shortcut = view.shortcutButtons()[i]->geometry();
      EXPECT_EQ(shortcut.left() - (title.right() + 1), 20);
      EXPECT_EQ(row->width() - (shortcut.right() + 1), 18);
      if (i == 0) {
        EXPECT_EQ(shortcut.width(), 79);
        EXPECT_EQ(title.right() + 1, c.group);
      } else {
        EXPECT_GE(shortcut.width(), 79);
      }
    }
  }
}

TEST_F(MacroLibraryViews, ChoosingAnApplicationAction) {
  std::vector<AppActionApplication> added{viewsApp("pages", "Pages"), viewsApp("notes", "Notes")};
  AppActionDefinition wide = added[0].actions[2];
  wide.id = "pages.export-comments";
  wide.name = "Export as PDF with Comments and Annotations";
  wide.shortcut = ShortcutSpec(1, ModifierSet{ModifierSet::command, ModifierSet::shift, ModifierSet::option}, "\u2325\u21E7\u2318E");
  added[0].actions.push_back(wide);
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  auto port = viewsLibrary(added);
  port.applicationIcon = [](const std::string& id, const std::vector<std::string>&) -> std::optional<platform::Image> {
    if (id != "notes") return std::nullopt;
    return platform::Image{1, 1, {255, 0, 0, 255}};
  };
  editor::AppActionsPanelModel panel(model, port);
  AppActionsPanelView view(panel, {}, {});
  ASSERT_EQ(view.operationButtons().size(), 4u);
  // The shortcuts by their keys' glyphs and PC names (a lone ⌃ reads as a caret), whole; a title
  // too long for the room beside its shortcut ends in "…".
  view.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(view.shortcutButtons().size(), 4u);
  EXPECT_EQ(view.shortcutButtons()[0]->text().toStdString(), "\u2303 Ctrl + S");
  EXPECT_EQ(view.shortcutButtons()[2]->text().toStdString(), "\u21E7 Shift + \u2303 Ctrl + E");
  EXPECT_EQ(view.shortcutButtons()[3]->text().toStdString(), "\u2318 Super + \u21E7 Shift + \u2325 Alt + E");
  for (size_t i = 0; i < 4; ++i) {
    if (auto cut = test_support::cutButtonTitle(*view.shortcutButtons()[i])) ADD_FAILURE() << *cut;
    QPushButton* title = view.operationButtons()[i];
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()) + 12, title->width()) << title->text().toStdString();
    if (i < 3) EXPECT_EQ(title->text(), title->accessibleName());
  }
  EXPECT_TRUE(view.operationButtons()[3]->text().endsWith(QString::fromUtf8("\u2026")));
  EXPECT_EQ(view.operationButtons()[3]->accessibleName().toStdString(), wide.name);
  // The application's own icon, else its symbol.
  const QImage notesIcon = view.applicationPicker()->itemIcon(1).pixmap(16, 16).toImage();
  ASSERT_FALSE(notesIcon.isNull());
  EXPECT_EQ(notesIcon.pixelColor(notesIcon.width() / 2, notesIcon.height() / 2), QColor(255, 0, 0));
  QTest::mouseClick(view.operationButtons()[1], Qt::LeftButton);
  ASSERT_TRUE(model.draft().appShortcutAction);
  EXPECT_EQ(model.draft().appShortcutAction->actionIdentifier, "pages.find");
  view.applicationPicker()->setCurrentIndex(1);
  Q_EMIT view.applicationPicker()->activated(1);
  EXPECT_EQ(panel.selectedApplication()->id, "notes");
  // More → Delete removes the selected application.
  QAction* remove = moreEntry(view, "applicationControls.delete");
  ASSERT_NE(remove, nullptr);
  ASSERT_TRUE(remove->isEnabled());
  remove->trigger();
  EXPECT_EQ(added.size(), 1u);
  EXPECT_TRUE(model.draft().appShortcutAction);  // the chosen operation's application stays
}

// Choosing an operation in a list longer than its box keeps the rows, the scroll position and the
// chosen row in view, in the full and the radial editor; the choice and its tint move.
TEST_F(MacroLibraryViews, ChoosingAnApplicationActionKeepsTheListWhereItIs) {
  for (const bool radial : {false, true}) {
    SCOPED_TRACE(radial ? "radial editor" : "full editor");
    std::vector<AppActionApplication> added{viewsApp("pages", "Pages")};
    const AppActionDefinition model0 = added[0].actions[0];
    added[0].actions.clear();
    for (int i = 0; i < 24; ++i) {
      AppActionDefinition d = model0;
      d.id = "pages.action" + std::to_string(i);
      d.name = "Action " + std::to_string(i);
      d.shortcut = ShortcutSpec(1, ModifierSet::control, std::string(1, char('A' + i)));
      added[0].actions.push_back(d);
    }
    editor::MappingEditorInputs inputs;
    inputs.editsRadialSlot = radial;
    editor::MappingEditorModel model(inputs, {});
    editor::AppActionsPanelModel panel(model, viewsLibrary(added));
    int changes = 0;
    AppActionsPanelView view(panel, {}, [&] { ++changes; });
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_EQ(view.operationButtons().size(), 24u);
    QCoreApplication::processEvents();
    scroll->verticalScrollBar()->setValue(5 * 30);
    QCoreApplication::processEvents();
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_EQ(scrolled, 150);
    const std::vector<QPushButton*> rows = view.operationButtons();
    QPushButton* chosen = rows[6];
    QTest::mouseClick(chosen, Qt::LeftButton);
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(model.draft().appShortcutAction);
    EXPECT_EQ(model.draft().appShortcutAction->actionIdentifier, "pages.action6");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view.operationButtons(), rows);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
    const QRect shown(chosen->mapTo(scroll->viewport(), QPoint(0, 0)), chosen->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << shown.y();
    // The chosen row's radio button is on, the others off.
    auto radioOf = [](QPushButton* button) { return button->parentWidget()->findChild<QRadioButton*>(); };
    EXPECT_TRUE(radioOf(chosen)->isChecked());
    EXPECT_FALSE(radioOf(rows[5])->isChecked());
    // Another choice through a radio button moves it.
    QTest::mouseClick(radioOf(rows[8]), Qt::LeftButton);
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(model.draft().appShortcutAction->actionIdentifier, "pages.action8");
    EXPECT_TRUE(radioOf(rows[8])->isChecked());
    EXPECT_FALSE(radioOf(chosen)->isChecked());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
  }
}

// The featured/all control reads whole in the header of the full and the radial editor (the
// radial one leaves the "Application" label to the pop-up's name and help), and every header
// control lies inside the panel.
TEST_F(MacroLibraryViews, TheScopeControlReadsWholeInEitherEditor) {
  QImage sheet(388 + 12, 2 * (36 + 12), QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::gray);
  QPainter painter(&sheet);
  for (const bool radial : {false, true}) {
    SCOPED_TRACE(radial ? "radial editor" : "full editor");
    std::vector<AppActionApplication> added{viewsApp("pages", "Pages")};
    editor::MappingEditorInputs inputs;
    inputs.editsRadialSlot = radial;
    editor::MappingEditorModel model(inputs, {});
    editor::AppActionsPanelModel panel(model, viewsLibrary(added));
    AppActionsPanelView view(panel, {}, {});
    view.show();
    QCoreApplication::processEvents();
    auto* scope = view.findChild<AppActionScopeControl*>();
    ASSERT_NE(scope, nullptr);
    for (int i = 0; i < 2; ++i) {
      QPushButton* segment = scope->segment(i);
      EXPECT_EQ(segment->text(), segment->toolTip()) << "segment " << i << " cut to " << segment->text().toStdString();
      EXPECT_GE(segment->width() - 12, segment->fontMetrics().horizontalAdvance(segment->toolTip())) << i;
    }
    const QRect inPanel(scope->mapTo(&view, QPoint(0, 0)), scope->size());
    EXPECT_TRUE(view.rect().contains(inPanel)) << inPanel.right() << " past " << view.width();
    EXPECT_EQ(view.applicationPicker()->accessibleName(), localizedQt("appAction.application"));
    // The header as drawn: label (full editor), pop-up, management controls, both segments.
    const QImage panelImage = renderWidget(view);
    painter.drawImage(6, (radial ? 1 : 0) * (36 + 12) + 6, panelImage.copy(0, 0, panelImage.width(), 36));
  }
  painter.end();
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "editor" / "golden" / "app-actions-headers.png");
}

// The header's management controls: More → Clear asks first and clears only on its Clear
// button; with nothing left, Delete and Clear are off.
TEST_F(MacroLibraryViews, ApplicationControlsClearOnlyAfterTheConfirmation) {
  std::vector<AppActionApplication> added{viewsApp("pages", "Pages"), viewsApp("notes", "Notes")};
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  auto port = viewsLibrary(added);
  port.clearApplications = [&added] {
    added.clear();
    return true;
  };
  editor::AppActionsPanelModel panel(model, port);
  int changes = 0;
  QWidget window;
  auto* view = new AppActionsPanelView(panel, {}, [&changes] { ++changes; }, &window);
  window.show();
  ASSERT_NE(view->applicationControls(), nullptr);
  EXPECT_EQ(view->applicationControls()->size(), QSize(58, 22));
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "Clear" : "Cancel");
    QAction* clear = moreEntry(*view, "applicationControls.clear");
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isEnabled());
    clear->trigger();
    QMessageBox* box = view->applicationControls()->confirmation();
    ASSERT_NE(box, nullptr) << "Clear asks first";
    EXPECT_EQ(box->text().toStdString(), localizedString("appAction.clearApplications.confirmMessage"));
    EXPECT_EQ(added.size(), 2u);
    ASSERT_NE(box->defaultButton(), nullptr) << "Return must not answer the destructive button";
    EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::RejectRole);
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->buttonRole(box->escapeButton()), QMessageBox::RejectRole);
    QAbstractButton* answer = nullptr;
    for (QAbstractButton* b : box->buttons()) {
      const bool destructive = box->buttonRole(b) == QMessageBox::DestructiveRole;
      if (destructive == confirm) answer = b;
    }
    ASSERT_NE(answer, nullptr);
    QTest::mouseClick(answer, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->applicationControls()->confirmation(), nullptr) << "the answer closes it";
    EXPECT_EQ(added.size(), confirm ? 0u : 2u);
  }
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(moreEntry(*view, "applicationControls.delete")->isEnabled());
  EXPECT_FALSE(moreEntry(*view, "applicationControls.clear")->isEnabled());
}

// With nothing to choose, the list shows the slashed bolt over its text, in the secondary style.
TEST_F(MacroLibraryViews, AnEmptyOperationsListShowsTheSlashedBoltOverItsText) {
  std::vector<AppActionApplication> added;
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  editor::AppActionsPanelModel panel(model, viewsLibrary(added));
  QWidget window;
  auto* view = new AppActionsPanelView(panel, {}, {}, &window);
  window.show();
  ASSERT_TRUE(panel.emptyStateKey());
  ASSERT_NE(view->emptyStateSymbol(), nullptr);
  const auto expected = tintedSymbolImage("bolt.slash", QSize(32, 32), Qt::black);
  ASSERT_TRUE(expected.has_value());
  auto coverage = [](const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<bool> covered;
    for (int y = 0; y < argb.height(); ++y) {
      for (int x = 0; x < argb.width(); ++x) covered.push_back(qAlpha(argb.pixel(x, y)) > 0);
    }
    return covered;
  };
  EXPECT_TRUE(coverage(view->emptyStateSymbol()->pixmap().toImage()) == coverage(*expected))
      << "another symbol stands over the empty list";
}

// An added application that is not running is opened and read only after the user agreed in
// the confirmation sheet; Escape is the same as Cancel and reads nothing.
TEST_F(MacroLibraryViews, AnApplicationThatIsNotRunningIsOpenedForItsScanOnlyAfterConfirming) {
  struct Case {
    const char* name;
    bool confirm;
  };
  for (const Case& c : {Case{"Open and Scan", true}, Case{"Escape", false}}) {
    SCOPED_TRACE(c.name);
    std::vector<AppActionApplication> added;
    std::vector<std::pair<std::string, bool>> scans;  // application, opened if needed
    editor::MappingEditorInputs inputs;
    inputs.appActionScans.start = [&](const AppActionApplication& a, bool openIfNeeded, std::function<void(bool)>) {
      scans.emplace_back(a.id, openIfNeeded);
      return static_cast<int64_t>(scans.size());
    };
    editor::MappingEditorModel model(inputs, {});
    auto port = viewsLibrary(added);
    port.isRunning = [](const std::string&) { return false; };
    port.addApplication = [&added](const std::filesystem::path&) -> std::optional<AppActionApplication> {
      added.push_back(viewsApp("keynote", "Keynote"));
      return added.back();
    };
    editor::AppActionsPanelModel panel(model, port);
    AppActionsPanelView::Choosers choosers;
    choosers.chooseApplications = [] { return std::vector<std::filesystem::path>{"/opt/keynote/Keynote.app"}; };
    QWidget window;
    auto* view = new AppActionsPanelView(panel, choosers, {}, &window);
    window.show();
    EXPECT_EQ(view->openScanSheet(), nullptr);

    QTest::mouseClick(view->addApplicationButton(), Qt::LeftButton);
    QPointer<QDialog> sheet = view->openScanSheet();
    ASSERT_NE(sheet, nullptr) << "no confirmation for an application that is not running";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(test_support::resizableWindow(*sheet), std::nullopt);
    EXPECT_TRUE(scans.empty());
    auto* confirmation = sheet->findChild<AppActionOpenScanConfirmation*>();
    ASSERT_NE(confirmation, nullptr);
    // Without an icon of its own the application shows the filled application symbol, inset.
    const auto symbol =
        tintedSymbolImage("app.fill", QSize(76, 76), confirmation->palette().color(QPalette::Highlight));
    ASSERT_TRUE(symbol.has_value());
    const QImage expectedIcon =
        QPixmap::fromImage(*symbol).scaled(38, 38, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
    const QLabel* iconLabel = nullptr;
    for (auto* label : confirmation->findChildren<QLabel*>()) {
      if (label->size() == QSize(56, 56)) iconLabel = label;
    }
    ASSERT_NE(iconLabel, nullptr);
    EXPECT_TRUE(iconLabel->pixmap().toImage() == expectedIcon) << "another symbol stands for the application";
    // The message under the title: 11.5 points in the secondary style, wrapped within the
    // column and laid out as tall as its lines.
    const HalfStepParagraph* message = nullptr;
    for (auto* widget : confirmation->findChildren<QWidget*>()) {
      if (auto* paragraph = dynamic_cast<HalfStepParagraph*>(widget)) message = paragraph;
    }
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text().toStdString(), panel.openScanMessage());
    EXPECT_EQ(message->style().pixels(), 11.5);
    EXPECT_EQ(message->palette().color(QPalette::WindowText), appearance(*confirmation).secondaryLabel);
    EXPECT_EQ(message->width(), 240);
    EXPECT_GT(message->height(), 1.5 * message->style().height()) << "the message is not wrapped";
    EXPECT_EQ(message->height(), message->heightForWidth(message->width()));

    if (c.confirm) {
      QTest::mouseClick(confirmation->confirmButton(), Qt::LeftButton);
      EXPECT_EQ(scans, (std::vector<std::pair<std::string, bool>>{{"keynote", true}}));
    } else {
      QTest::keyClick(sheet, Qt::Key_Escape);
      EXPECT_TRUE(scans.empty());
    }
    EXPECT_FALSE(panel.openScanApplication());
    EXPECT_EQ(view->openScanSheet(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull()) << "the answered sheet stays";
  }
}

// The application's own icon in the open-and-scan confirmation is clipped to a rounded
// rectangle of radius 16: its corners are left out, its middle is the icon.
TEST_F(MacroLibraryViews, TheConfirmationClipsTheApplicationsIconToARoundedFrame) {
  std::vector<AppActionApplication> added;
  editor::MappingEditorInputs inputs;
  inputs.appActionScans.start = [](const AppActionApplication&, bool, std::function<void(bool)>) { return int64_t(1); };
  editor::MappingEditorModel model(inputs, {});
  auto port = viewsLibrary(added);
  port.isRunning = [](const std::string&) { return false; };
  port.addApplication = [&added](const std::filesystem::path&) -> std::optional<AppActionApplication> {
    added.push_back(viewsApp("keynote", "Keynote"));
    return added.back();
  };
  port.applicationIcon = [](const std::string&, const std::vector<std::string>&) -> std::optional<platform::Image> {
    return platform::Image{2, 2, std::vector<uint8_t>(16, 255)};  // an opaque white square
  };
  editor::AppActionsPanelModel panel(model, port);
  AppActionsPanelView::Choosers choosers;
  choosers.chooseApplications = [] { return std::vector<std::filesystem::path>{"/opt/keynote/Keynote.app"}; };
  QWidget window;
  auto* view = new AppActionsPanelView(panel, choosers, {}, &window);
  window.show();
  QTest::mouseClick(view->addApplicationButton(), Qt::LeftButton);
  ASSERT_NE(view->openScanSheet(), nullptr);
  auto* confirmation = view->openScanSheet()->findChild<AppActionOpenScanConfirmation*>();
  ASSERT_NE(confirmation, nullptr);
  const QLabel* iconLabel = nullptr;
  for (auto* label : confirmation->findChildren<QLabel*>()) {
    if (label->size() == QSize(56, 56)) iconLabel = label;
  }
  ASSERT_NE(iconLabel, nullptr);
  const QImage shown = iconLabel->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "the icon's corner is not clipped";
  EXPECT_EQ(qAlpha(shown.pixel(shown.width() - 1, shown.height() - 1)), 0) << "the icon's corner is not clipped";
  EXPECT_EQ(qAlpha(shown.pixel(shown.width() / 2, shown.height() / 2)), 255);
  EXPECT_EQ(qAlpha(shown.pixel(shown.width() / 2, 0)), 255) << "the icon does not fill its frame";
  QTest::keyClick(view->openScanSheet(), Qt::Key_Escape);
}

// A menu scan answers well after the application was added and shown: when it ends, the list
// shows the operations it brought (Featured, as the panel opens) without any other click.
TEST_F(MacroLibraryViews, TheOperationsFollowAScanThatEndsLater) {
  std::vector<AppActionApplication> added;
  std::function<void(bool)> endScan;
  editor::MappingEditorInputs inputs;
  inputs.appActionScans.start = [&](const AppActionApplication&, bool, std::function<void(bool)> done) {
    endScan = std::move(done);
    return int64_t{1};
  };
  editor::MappingEditorModel model(inputs, {});
  auto port = viewsLibrary(added);
  port.isRunning = [](const std::string&) { return true; };
  port.addApplication = [&added](const std::filesystem::path&) -> std::optional<AppActionApplication> {
    AppActionApplication editor = viewsApp("mousepad", "Mousepad");
    editor.actions.clear();  // read by the scan
    added.push_back(editor);
    return added.back();
  };
  editor::AppActionsPanelModel panel(model, port);
  AppActionsPanelView::Choosers choosers;
  choosers.chooseApplications = [] { return std::vector<std::filesystem::path>{"/usr/share/applications/mousepad.desktop"}; };
  int changes = 0;
  QWidget window;
  auto* view = new AppActionsPanelView(panel, choosers, [&changes] { ++changes; }, &window);
  window.show();
  QTest::mouseClick(view->addApplicationButton(), Qt::LeftButton);
  ASSERT_TRUE(endScan) << "the scan did not start";
  EXPECT_TRUE(view->operationButtons().empty()) << "nothing read yet";
  EXPECT_FALSE(panel.showsAllOperations());
  const int changesBefore = changes;

  added[0].actions = viewsApp("mousepad", "Mousepad").actions;
  endScan(true);
  ASSERT_EQ(view->operationButtons().size(), 3u) << "the list still shows the state from before the scan";
  EXPECT_EQ(view->operationButtons()[0]->text(), "Save");
  EXPECT_GT(changes, changesBefore) << "the editor is told too";
  // A scan that fails says so at once, in an alert titled with the message and one OK button
  // (the cancel role). OK clears the message and nothing else; the next failure alerts again,
  // and Escape dismisses it alike.
  const auto selectedBefore = panel.selectedApplication();
  QTest::mouseClick(view->addApplicationButton(), Qt::LeftButton);
  endScan(false);
  QMessageBox* alert = view->failureAlert();
  ASSERT_NE(alert, nullptr) << "a failed scan shows no alert";
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
  EXPECT_EQ(alert->text().toStdString(), localizedString("appAction.scanFailed"));
  EXPECT_TRUE(alert->informativeText().isEmpty());
  ASSERT_EQ(alert->buttons().size(), 1);
  QAbstractButton* ok = alert->buttons()[0];
  EXPECT_EQ(ok->text().toStdString(), localizedString("common.ok"));
  EXPECT_EQ(alert->buttonRole(ok), QMessageBox::RejectRole);
  QTest::mouseClick(ok, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.failureMessageKey(), std::nullopt);
  EXPECT_EQ(view->failureAlert(), nullptr);
  EXPECT_EQ(panel.selectedApplication(), selectedBefore) << "dismissing the alert changed the selection";
  view->refresh();
  EXPECT_EQ(view->failureAlert(), nullptr) << "the alert came back without a new failure";
  QTest::mouseClick(view->addApplicationButton(), Qt::LeftButton);
  endScan(false);
  alert = view->failureAlert();
  ASSERT_NE(alert, nullptr) << "the next failure shows no alert";
  QTest::keyClick(alert, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.failureMessageKey(), std::nullopt);
  EXPECT_EQ(view->failureAlert(), nullptr);
}

// The option rows write what is clicked and nothing else: a restore-policy button its policy
// (a late leave of one button keeps the next one hovered), a media tile its action (eject is
// no tile), the snapping pop-up only the Dock, a switch row its own field from a click anywhere
// on it.
TEST_F(MacroLibraryViews, OptionRowsWriteTheirChoiceOnly) {
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  model.edit([](editor::MappingEditorDraft& d) {
    d.musicAction = MusicControlAction::eject;
    d.screenZoomRestorePolicy = ScreenZoomRestorePolicy::manual;
  });
  int changes = 0;
  auto changed = [&] { ++changes; };

  std::unique_ptr<QWidget> restore(makeZoomRestorePolicyRow(model, changed));
  restore->setFixedWidth(400);
  restore->show();
  QCoreApplication::processEvents();
  const auto policies = restore->findChildren<QAbstractButton*>();
  ASSERT_EQ(policies.size(), 4);
  const auto choices = editor::screenZoomRestorePolicyChoices();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(policies[i]->text().toStdString(), choices[static_cast<size_t>(i)].second);
  EXPECT_EQ(policies[2]->toolTip(), policies[2]->text()) << "a title cut short in a 400-point row is shown whole on hover";
  const QImage plain = policies[2]->grab().toImage();
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QEvent leave(QEvent::Leave);
  // The hover fades (0.12 s); the grabs are taken once every fade has run to its end.
  const auto settled = [&](QAbstractButton* button) {
    for (QObject* child : restore->findChildren<QObject*>()) {
      // By the dynamic type: the fade has no meta-object of its own for `findChildren`.
      if (auto* fade = dynamic_cast<HoverFade*>(child)) fade->animation()->setCurrentTime(fade->animation()->duration());
    }
    return button->grab().toImage();
  };
  QCoreApplication::sendEvent(policies[2], &enter);
  const QImage hovered = settled(policies[2]);
  EXPECT_NE(hovered, plain);
  QCoreApplication::sendEvent(policies[1], &enter);
  QCoreApplication::sendEvent(policies[2], &leave);  // late: the pointer is on the second one
  QCoreApplication::sendEvent(policies[2], &enter);
  QCoreApplication::sendEvent(policies[1], &leave);
  EXPECT_EQ(settled(policies[2]), hovered);
  QTest::mouseClick(policies[0], Qt::LeftButton);
  EXPECT_EQ(model.draft().screenZoomRestorePolicy, ScreenZoomRestorePolicy::seconds3);
  EXPECT_EQ(changes, 1);

  std::unique_ptr<QWidget> grid(makeMediaOptionGrid(model, 3, changed));
  const auto tiles = grid->findChildren<OptionTile*>();
  ASSERT_EQ(tiles.size(), 7);
  for (auto* tile : tiles) EXPECT_FALSE(tile->isSelected());
  grid->show();
  QCoreApplication::processEvents();
  QTest::mouseClick(tiles[5], Qt::LeftButton);
  EXPECT_EQ(model.draft().musicAction, MusicControlAction::mute);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tiles[i]->isSelected(), i == 5);
  EXPECT_EQ(changes, 2);

  std::unique_ptr<QWidget> snapping(makeCursorSnappingOptions(model, changed));
  snapping->show();
  QCoreApplication::processEvents();
  auto* picker = snapping->findChild<QComboBox*>("cursorSnapping.target");
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->count(), 6);
  auto* items = qobject_cast<QStandardItemModel*>(picker->model());
  ASSERT_NE(items, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(items->item(i)->isEnabled(), i == 5) << i;
  EXPECT_EQ(picker->itemText(0).toStdString(), cursorSnappingTargetMenuTitle(CursorSnappingAction::Target::defaultButton));
  Q_EMIT picker->activated(0);  // a disabled entry never becomes the target
  EXPECT_EQ(model.draft().cursorSnappingAction.target, CursorSnappingAction::Target::defaultButton);
  Q_EMIT picker->activated(5);
  EXPECT_EQ(model.draft().cursorSnappingAction.target, CursorSnappingAction::Target::dock);
  const auto lines = snapping->findChildren<ToggleLine*>();
  ASSERT_EQ(lines.size(), 3);
  QTest::mouseClick(lines[1], Qt::LeftButton, {}, QPoint(lines[1]->width() - 20, lines[1]->height() / 2));
  const auto& action = model.draft().cursorSnappingAction;
  EXPECT_TRUE(action.returnAfterClick);
  EXPECT_FALSE(action.clickAfterMove);
  EXPECT_FALSE(action.moveInstantly);
  EXPECT_EQ(action.target, CursorSnappingAction::Target::dock);
  EXPECT_TRUE(lines[1]->isChecked());
  EXPECT_EQ(changes, 4);
}

// A tile's long title takes two lines and no more; the second is cut with an ellipsis.
TEST_F(MacroLibraryViews, AnOptionTileTitleTakesAtMostTwoLines) {
  OptionTile tile("mic.slash", std::nullopt, false, "Microphone mute for every application on this computer", false);
  const QStringList lines = tile.titleLines(150);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
  EXPECT_EQ(tile.heightForWidth(150), editor::optionTileMetrics(false).minimumHeight);
  EXPECT_EQ(OptionTile("play", std::nullopt, false, "Play", true).titleLines(150), QStringList{"Play"});
}

// Every view of this area, light and dark, on one sheet.
QImage renderAreaSheet() {
  constexpr int kColumn = 420;
  std::vector<std::vector<QImage>> columns(2);
  for (bool dark : {false, true}) {
    const test_ui::ScopedAppearance appearance(dark);
    auto place = [&](QWidget& w) { columns[dark ? 1 : 0].push_back(renderWidget(w)); };

    LibraryViews library;
    library.library.selectItem(library.library.items()[1]);
    library.library.refreshPopover(library.popover);
    auto& popover = library.show(std::nullopt);
    popover.rowView({editor::MacroLibraryNode::Kind::macro, kViewsBuild})->setHovered(true);
    popover.rowView({editor::MacroLibraryNode::Kind::macro, kViewsDeploy})->setHovered(true);
    place(popover);

    library.model.edit([](editor::MappingEditorDraft& d) { d.sequenceSteps.pop_back(); });
    SequenceMacroTitleView title(library.library, {});
    title.setFixedWidth(300);
    place(title);

    URLInputSheet sheetHidden("https://example.com", {});
    place(sheetHidden);
    URLInputSheet sheetError("https://", {});
    sheetError.saveButton()->click();
    place(sheetError);

    editor::MappingEditorModel openModel(editor::MappingEditorInputs{}, {});
    openModel.addApplicationTarget("com.example.mail", "/Applications/Mail.app", "Mail");
    openModel.addURLTarget("https://example.com/docs");
    openModel.addFileTarget(Data{{1}}, "Budget.numbers");
    OpenTargetChooser chooser(openModel, {}, {});
    chooser.setFixedWidth(408);
    place(chooser);
    OpenTargetsListView targets(openModel, {});
    place(targets);

    std::vector<AppActionApplication> added{viewsApp("pages", "Pages")};
    editor::MappingEditorModel appModel(editor::MappingEditorInputs{}, {});
    editor::AppActionsPanelModel panel(appModel, viewsLibrary(added));
    panel.selectAction(added[0].actions[2], added[0]);
    AppActionsPanelView appView(panel, {}, {});
    appView.setFixedHeight(36 + 120);
    place(appView);

    std::vector<AppActionApplication> none;
    editor::MappingEditorModel emptyModel(editor::MappingEditorInputs{}, {});
    editor::AppActionsPanelModel emptyPanel(emptyModel, viewsLibrary(none));
    AppActionsPanelView emptyView(emptyPanel, {}, {});
    emptyView.setFixedHeight(36 + 70);
    place(emptyView);

    editor::MappingEditorModel scanModel(editor::MappingEditorInputs{}, {});
    std::vector<AppActionApplication> scanAdded;
    auto port = viewsLibrary(scanAdded);
    port.isRunning = [](const std::string&) { return false; };
    editor::AppActionsPanelModel scanPanel(scanModel, port);
    scanPanel.scanAddedApplication(viewsApp("keynote", "Keynote"));
    AppActionOpenScanConfirmation confirmation(scanPanel, {});
    place(confirmation);
  }
  int height = 0;
  for (const auto& column : columns) {
    int h = 0;
    for (const auto& image : column) h += image.height() + 12;
    height = std::max(height, h);
  }
  QImage sheet(2 * kColumn, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::gray);
  QPainter painter(&sheet);
  for (size_t c = 0; c < columns.size(); ++c) {
    int y = 0;
    for (const auto& image : columns[c]) {
      painter.drawImage(static_cast<int>(c) * kColumn + 6, y + 6, image);
      y += image.height() + 12;
    }
  }
  return sheet;
}

TEST_F(MacroLibraryViews, MatchTheReviewedImage) {
  const QImage sheet = renderAreaSheet();
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/editor/golden/macro-library-and-panels.png");
}

}  // namespace
}  // namespace corvane::ui

#include <cstdlib>

#include "ui/editor/StyledPopupPicker.h"

namespace corvane::ui {
namespace {

TEST_F(MacroLibraryViews, TheStyledPopupPickerWritesChosenValuesOnly) {
  int bound = 2;
  StyledPopupPicker<int> picker([](int v) { return std::to_string(v); }, "Method");
  const std::vector<editor::StyledPopupOption<int>> options{
      {1, "Single", "computermouse"}, {std::nullopt, std::nullopt, std::nullopt}, {2, "Double", std::nullopt},
      {std::nullopt, "Unavailable", std::nullopt}};
  auto set = [&](const int& v) { bound = v; };
  picker.update(options, bound, set);
  picker.update(options, bound, set);
  EXPECT_EQ(picker.rebuildCount(), 1);
  EXPECT_EQ(picker.currentIndex(), 2);
  Q_EMIT picker.activated(3);
  EXPECT_EQ(bound, 2);
  Q_EMIT picker.activated(0);
  EXPECT_EQ(bound, 1);
  // The symbol takes the appearance's secondary label colour, and again when the appearance
  // changes; entries without a symbol have no icon.
  auto ink = [](const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(14, 14), 2.0).toImage();
    QColor densest(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).alpha() > densest.alpha()) densest = image.pixelColor(x, y);
    return densest;
  };
  auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
  };
  picker.setPalette(standardPalette(false));
  ASSERT_EQ(picker.menuIconSources().size(), 1u);
  const QColor lightInk = appearance(standardPalette(false)).secondaryLabel;
  const QColor darkInk = appearance(standardPalette(true)).secondaryLabel;
  ASSERT_FALSE(near(lightInk, darkInk));
  EXPECT_TRUE(near(ink(picker.itemIcon(0)), lightInk)) << ink(picker.itemIcon(0)).name().toStdString();
  EXPECT_TRUE(picker.itemIcon(2).isNull());
  picker.setPalette(standardPalette(true));
  EXPECT_TRUE(near(ink(picker.itemIcon(0)), darkInk)) << "redrawn before the next update";
  picker.update(options, bound, set);
  EXPECT_EQ(picker.rebuildCount(), 2);
  EXPECT_EQ(picker.currentIndex(), 0);
  EXPECT_TRUE(near(ink(picker.itemIcon(0)), darkInk));
}

}  // namespace
}  // namespace corvane::ui

namespace corvane::ui {
namespace {

TEST_F(MacroLibraryViews, TheChooserAddsAWebAddressThroughItsSheet) {
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  QWidget window;
  int changes = 0;
  OpenTargetChooser chooser(model, {}, [&] { ++changes; }, &window);
  chooser.setFixedSize(388, 30);
  window.show();
  QTest::mouseClick(chooser.button(editor::OpenMode::url), Qt::LeftButton);
  EXPECT_EQ(model.draft().openMode, editor::OpenMode::url);
  ASSERT_NE(chooser.urlSheet(), nullptr);
  QTest::mouseClick(chooser.button(editor::OpenMode::url), Qt::LeftButton);  // no second sheet
  URLInputSheet* sheet = chooser.urlSheet();
  QCoreApplication::processEvents();
  QTest::keyClicks(sheet->inputField(), "docs.example.org ");
  QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
  ASSERT_EQ(model.draft().openTargets.size(), 1u);
  EXPECT_EQ(model.draft().openTargets[0], (OpenTarget{OpenTarget::Url{"https://docs.example.org"}}));
  EXPECT_EQ(model.draft().urlValue, "https://docs.example.org");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(chooser.urlSheet(), nullptr);
  // Cancelling adds nothing and leaves the address as it was.
  QTest::mouseClick(chooser.button(editor::OpenMode::url), Qt::LeftButton);
  QTest::mouseClick(chooser.urlSheet()->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(model.draft().openTargets.size(), 1u);
  EXPECT_EQ(model.draft().urlValue, "https://docs.example.org");
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace corvane::ui

#include <QMenu>

namespace corvane::ui {
namespace {

TEST_F(MacroLibraryViews, ContextMenusDuplicateAndDelete) {
  LibraryViews f;
  auto& view = f.show();
  std::unique_ptr<QMenu> none(view.makeContextMenu(editor::MacroLibraryNode{editor::MacroLibraryNode::Kind::group,
                                                                            MacroLibraryGroup::defaultID()}));
  EXPECT_TRUE(none->isEmpty());
  std::unique_ptr<QMenu> menu(view.makeContextMenu(editor::MacroLibraryNode{editor::MacroLibraryNode::Kind::group, kViewsWork}));
  ASSERT_EQ(menu->actions().size(), 4);
  EXPECT_EQ(menu->actions()[1]->text(), "Duplicate");
  menu->actions()[1]->trigger();
  EXPECT_EQ(f.library.groups().back().name, "Work Copy");
  EXPECT_EQ(f.library.items().size(), 5u);
  std::unique_ptr<QMenu> macroMenu(view.makeContextMenu(editor::MacroLibraryNode{editor::MacroLibraryNode::Kind::macro, kViewsScratch}));
  macroMenu->actions()[3]->trigger();
  EXPECT_EQ(f.library.items().size(), 4u);
  EXPECT_EQ(f.saves, 2);
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace corvane::ui

namespace corvane::ui {
namespace {

TEST_F(MacroLibraryViews, TheEditorWindowIsStyledOnceAndPinned) {
  QWidget window;
  window.resize(600, 398);
  window.setPalette(standardPalette(false));
  configureMappingEditorWindow(window, QSize(628, 398));
  const Qt::WindowFlags flags = window.windowFlags();
  configureMappingEditorWindow(window, QSize(628, 398));
  EXPECT_EQ(window.windowFlags(), flags);  // a second call changes nothing
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_EQ(window.size(), QSize(628, 398));
  EXPECT_EQ(window.minimumSize(), QSize(628, 398));
  EXPECT_EQ(window.maximumSize(), QSize(628, 398));
  EXPECT_TRUE(window.autoFillBackground());
  window.setPalette(standardPalette(true));
  configureMappingEditorWindow(window, std::nullopt);
  EXPECT_FALSE(window.autoFillBackground());
  EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
}

}  // namespace
}  // namespace corvane::ui

namespace corvane::ui {
namespace {

TEST_F(MacroLibraryViews, TheKeyboardMovesThroughTheOutline) {
  LibraryViews f;
  auto& view = f.show();
  QTest::keyClick(&view, Qt::Key_Down);  // "My Macros": a group picks nothing
  EXPECT_EQ(f.library.selectedID(), std::nullopt);
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(f.library.selectedID(), std::optional<Uuid>(kViewsScratch));
  QTest::keyClick(&view, Qt::Key_Down);  // "Work": the highlight stays on Scratch
  EXPECT_TRUE(view.rowView({editor::MacroLibraryNode::Kind::macro, kViewsScratch})->state().isSelected);
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(f.library.selectedID(), std::optional<Uuid>(kViewsDeploy));
  QTest::keyClick(&view, Qt::Key_Up);
  QTest::keyClick(&view, Qt::Key_Up);
  EXPECT_EQ(f.library.selectedID(), std::optional<Uuid>(kViewsScratch));
  EXPECT_EQ(f.saves, 0);
}

}  // namespace
}  // namespace corvane::ui
