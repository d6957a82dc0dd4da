// Model headers first: Qt's keywords would clash with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/profile/ApplicationStrip.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/ActionTitles.h"
#include "core/titles/ChordPickerSizing.h"
#include "core/foundation/Localization.h"
#include "tests/app/profile/ProfileTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "ui/common/Appearance.h"
#include "ui/panels/MappingEditorPageFactory.h"
#include "ui/profile/ApplicationStripView.h"
#include "ui/controls/AppearanceAwarePopUpButton.h"
#include "ui/controls/HoverFade.h"
#include "ui/controls/TriggerDialogWidgets.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/panels/WindowGlyphImages.h"
#include "ui/profile/AssignmentCardView.h"
#include "ui/profile/ChordPickerDialog.h"
#include "ui/profile/MousePictureView.h"
#include "ui/profile/PlaceholderMappingEditorFactory.h"
#include "ui/profile/ProfileConfigurationPanel.h"
#include "ui/profile/ProfileControls.h"
#include "ui/profile/ProfilePageView.h"
#include "ui/titles/SymbolImages.h"
#include "tests/support/ShownText.h"
#include "tests/support/UiTestApplication.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QKeyEvent>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVariantAnimation>

namespace corvane::profile_test {
namespace {

using ui::ProfilePageView;

QApplication& profileApplication() { return test_ui::uiTestApplication("tests_ui_profile", true); }

// An editor stand-in that records what it was given and lets the test act as the user.
class FakeEditors final : public ui::MappingEditorPageFactory {
 public:
  std::optional<MappingEditorRequest> request;
  std::function<void()> close;
  int made = 0;
  QWidget* makeEditor(MappingEditorRequest r, std::function<void()> c, QWidget* parent) override {
    request = std::move(r);
    close = std::move(c);
    ++made;
    return new QWidget(parent);
  }
};

class ProfileViews : public ProfilePageTest {
 protected:
  void SetUp() override { profileApplication(); }

  std::unique_ptr<ProfilePageView> view(const Uuid& profileID, DeviceIdentity device, ProfilePageTab tab, bool dark) {
    auto v = std::make_unique<ProfilePageView>(host_, *store_, model_, stored(profileID), std::move(device), tab, editors_);
    v->setPalette(ui::standardPalette(dark));
    v->setAutoFillBackground(true);
    v->show();
    QCoreApplication::processEvents();
    return v;
  }

  FakeEditors editors_;
  ui::PlaceholderMappingEditorFactory placeholder_;
};

DeviceIdentity fiveButtonMouse() { return mouse({1, 2, 3, 4, 5}, false, "Office Mouse"); }

DeviceIdentity thumbWheelMouse() {
  DeviceIdentity d = mouse({1, 2, 3, 4, 5, 17}, true, "MX Master Example");
  d.specialButtonKeys = std::map<int64_t, std::string>{{17, "button.gesture"}};
  return d;
}

// Every shown text is a looked-up text (never a key) and every child lies inside its parent.
void expectReadable(QWidget& root) {
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&root)) continue;
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      text = l->text();
      // A label that does not wrap shows its whole text.
      if (!l->wordWrap() && !text.contains('\n')) {
        EXPECT_LE(l->fontMetrics().horizontalAdvance(text), l->contentsRect().width() + 1) << text.toStdString();
      }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    for (const QString& line : text.split('\n')) {
      EXPECT_FALSE(titles_test::looksLikeRawKey(line.toStdString())) << line.toStdString();
    }
    QWidget* parent = w->parentWidget();
    // A scroll area's content may be larger than its viewport.
    const bool scrolled = parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
    if (parent && parent != &root && !w->isWindow() && !scrolled) {
      EXPECT_TRUE(parent->rect().contains(w->geometry()))
          << w->metaObject()->className() << " " << w->geometry().x() << "," << w->geometry().y() << " "
          << w->geometry().width() << "x" << w->geometry().height() << " outside " << parent->metaObject()->className()
          << " " << parent->width() << "x" << parent->height();
    }
  }
}

// Ends the cards' fades of their active look, as a person sees them once they settle.
void settleCards(QWidget& root) {
  for (auto* card : root.findChildren<ui::AssignmentCardView*>()) {
    QVariantAnimation* fade = card->activeFade()->animation();
    if (fade->state() == QAbstractAnimation::Running) fade->setCurrentTime(fade->duration());
  }
}

// While it lives, the fades move only where a test sets them, however long a step of the test
// takes on a busy machine: Qt's animation clock stands still.
class HeldAnimationClock final : public QAnimationDriver {
 public:
  HeldAnimationClock() { install(); }
  ~HeldAnimationClock() override { uninstall(); }
  qint64 elapsed() const override { return 0; }
};

void expectMatchesGolden(const QImage& sheet, const std::string& name) {
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "profile" / "golden" / (name + ".png"));
}

TEST_F(ProfileViews, PageRendersAsReviewed) {
  const ShortcutSpec copy(8, ModifierSet::command, "C");
  start({mapping(1, plain(2), MappingAction::keyboardShortcut(copy)),
         mapping(2, chord(4, 2), MappingAction::systemControl(SystemControlAction::showDesktop)),
         mapping(3, MouseTrigger(3, ModifierSet::command, std::nullopt, ButtonPressKind::dragUp),
                 MappingAction::systemControl(SystemControlAction::launchpad), false),
         // The modifier cell's names on two and three lines.
         mapping(6, MouseTrigger(3, ModifierSet{ModifierSet::shift, ModifierSet::control}, std::nullopt,
                                 ButtonPressKind::dragDown),
                 MappingAction::systemControl(SystemControlAction::missionControl)),
         mapping(7, MouseTrigger(4, ModifierSet{ModifierSet::command, ModifierSet::shift, ModifierSet::option,
                                                ModifierSet::control, ModifierSet::function},
                                 5),
                 MappingAction::systemControl(SystemControlAction::showDesktop))},
        {mapping(4, plain(4), MappingAction::systemControl(SystemControlAction::missionControl)),
         mapping(5, chord(5, 101), MappingAction::musicControl(MusicControlAction::volumeUp))});
  struct Shot {
    Uuid profile;
    DeviceIdentity device;
    ProfilePageTab tab;
    std::optional<int64_t> active;
  };
  const std::vector<Shot> shots{{kGlobalID, fiveButtonMouse(), ProfilePageTab::buttons, 2},
                                {kGlobalID, thumbWheelMouse(), ProfilePageTab::buttons, 31},
                                {kAppID, fiveButtonMouse(), ProfilePageTab::buttons, std::nullopt},
                                {kAppID, fiveButtonMouse(), ProfilePageTab::chords, std::nullopt},
                                {kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, std::nullopt}};
  const int cellW = ProfilePageView::kWidth + 12;
  const int cellH = ProfilePageView::kHeight + 12;
  QImage sheet(2 * cellW, int(shots.size()) * cellH, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (size_t row = 0; row < shots.size(); ++row) {
    for (bool dark : {false, true}) {
      const Shot& s = shots[row];
      model_.selected = s.profile;
      auto v = view(s.profile, s.device, s.tab, dark);
      v->setShowsLiveInputFeedback(true);
      v->setActiveControl(s.active);
      settleCards(*v);
      if (row == 4) v->page().selectChord(Uuid::fromCounter(2));
      QCoreApplication::processEvents();
      expectReadable(*v);
      v->render(&painter, QPoint((dark ? cellW : 0) + 6, int(row) * cellH + 6));
    }
  }
  painter.end();
  expectMatchesGolden(sheet, "profile-page");
}

// Over a paused application profile the page's content is drawn at 0.72 (over the settings
// background), blurred, under a white veil of 0.14 in a 16-point rounded panel. A plain stretch
// of the panel (where the blur changes nothing) shows the veiled colour of the uncovered page.
TEST_F(ProfileViews, PausedCoverVeilsTheContent) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    QColor uncovered;
    QColor covered;
    // The global profile's page is the same panel without the application's decoration.
    start({}, {}, false);
    for (const Uuid& id : {kGlobalID, kAppID}) {
      auto v = view(id, fiveButtonMouse(), ProfilePageTab::buttons, dark);
      ASSERT_EQ(v->page().showsPausedCover(), id == kAppID);
      const QImage shot = v->grab().toImage();
      (id == kGlobalID ? uncovered : covered) = shot.pixelColor(9, 200);
    }
    const QColor behind = ui::settingsWindowBackgroundColor(ui::standardPalette(dark));
    auto veiled = [&](int content, int background) {
      const double drawn = 0.72 * content + 0.28 * background;
      return 0.86 * drawn + 0.14 * 255;
    };
    EXPECT_NEAR(covered.red(), veiled(uncovered.red(), behind.red()), 4);
    EXPECT_NEAR(covered.green(), veiled(uncovered.green(), behind.green()), 4);
    EXPECT_NEAR(covered.blue(), veiled(uncovered.blue(), behind.blue()), 4);
  }
}

// The paused cover's message shows all of its lines: the title and the explanation wrap only
// past the 420-point width (a title that fits takes one line), each label as high as its
// wrapped text, and the three stand 7 points apart without overlapping.
TEST_F(ProfileViews, PausedCoverMessageShowsAllItsLines) {
  start({}, {}, false);
  auto v = view(kAppID, fiveButtonMouse(), ProfilePageTab::buttons, false);
  ASSERT_TRUE(v->page().showsPausedCover());
  QWidget* cover = v->findChild<QWidget*>("profile.pausedCover.backdrop");
  ASSERT_NE(cover, nullptr);
  const QString titleText = QString::fromStdString(*v->page().pausedCoverTitle());
  QLabel* title = nullptr;
  QLabel* explanation = nullptr;
  for (auto* l : cover->findChildren<QLabel*>()) {
    if (l->text() == titleText) title = l;
    if (l->text() == ui::profileText("profile.applicationMappingsPaused.usingGlobalFormat")) explanation = l;
  }
  auto* resume = cover->findChild<QPushButton*>();
  ASSERT_TRUE(title && explanation && resume);
  for (QLabel* l : {title, explanation}) {
    SCOPED_TRACE(l->text().toStdString());
    if (auto cut = test_support::cutLabelText(*l)) ADD_FAILURE() << *cut;
    EXPECT_LE(l->width(), 420);
    const int natural = l->fontMetrics().horizontalAdvance(l->text());
    if (natural <= 420) {
      EXPECT_GE(l->width(), natural) << "wrapped although it fits";
    }
  }
  EXPECT_EQ(explanation->geometry().top() - title->geometry().bottom() - 1, 7);
  EXPECT_EQ(resume->geometry().top() - explanation->geometry().bottom() - 1, 7);
}

TEST_F(ProfileViews, PausedCoverAndChordPickerRender) {
  start({}, {mapping(4, chord(4, 2))}, false);
  auto v = view(kAppID, fiveButtonMouse(), ProfilePageTab::chords, false);
  expectReadable(*v);
  bool coverShown = false;
  for (auto* l : v->findChildren<QLabel*>()) {
    coverShown |= l->text().toStdString() == *v->page().pausedCoverTitle();
  }
  EXPECT_TRUE(coverShown);
  // The picker sizes itself from its menus and grows with a hint that wraps.
  ChordPickerSheetSession session(v->page().chordPickerContents(ChordPickerKind::newChord));
  ui::ChordPickerDialog dialog(session, nullptr, nullptr);
  EXPECT_GE(dialog.width(), 398);
  EXPECT_EQ(dialog.height(), 238);
  dialog.attemptSave();
  EXPECT_TRUE(dialog.hintLabel()->isVisibleTo(&dialog));
  EXPECT_GE(dialog.height(), 238 + 38);
  dialog.show();  // laid out as shown
  QCoreApplication::processEvents();
  expectReadable(dialog);
  dialog.close();
}

// The picker's modifier segments show their glyphs with the keys' PC names as tips, and a
// click writes the sheet's modifiers. Editing an ordered chord, the sheet opens at the size the
// presenter prefers for it (with the ordered hint); after a failed save it is sized for the
// error it shows.
TEST_F(ProfileViews, ChordPickerNamesItsModifiersAndSizesForItsHint) {
  start({});
  ChordPickerSheetSession::Contents contents;
  contents.availableButtons = {1, 2, 3, 4, 5};
  contents.initialMapping = mapping(8, chord(4, 2), MappingAction::systemControl(SystemControlAction::showDesktop));
  ChordPickerSheetSession session(contents);
  ui::ChordPickerDialog dialog(session, nullptr, nullptr);
  const auto measure = [font = dialog.hintLabel()->font()](std::string_view text, double width) {
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, QString::fromUtf8(text.data(), int(text.size())))
        .height();
  };
  ASSERT_TRUE(chordPickerShowsOrderedHint(4, contents.initialMapping->trigger));
  EXPECT_EQ(dialog.height(), int(chordPickerPreferredSheetSize(dialog.width(), true, measure).height));
  EXPECT_GT(dialog.height(), 238 + 37);

  ui::TriggerModifierPickerView* picker = dialog.modifierPicker();
  ASSERT_NE(picker, nullptr);
  const std::array<const char*, 5> glyphs{"\u2318", "\u21E7", "\u2325", "\u2303", "fn"};
  const std::array<const char*, 5> names{"Super", "Shift", "Alt", "Ctrl", "fn"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(picker->segment(i)->text().toStdString(), glyphs[size_t(i)]);
    EXPECT_EQ(picker->segment(i)->toolTip().toStdString(), names[size_t(i)]);
  }
  dialog.show();
  QTest::mouseClick(picker->segment(3), Qt::LeftButton);
  EXPECT_EQ(dialog.state().modifiers(), ModifierSet::control);
  EXPECT_TRUE(picker->segment(3)->isChecked());

  dialog.state().setSecondInput(ChordInput::button(4));  // the first input's own button
  dialog.attemptSave();
  ASSERT_EQ(dialog.state().validationError(), std::optional<std::string>("chords.error.sameInput"));
  EXPECT_EQ(dialog.height(), int(chordPickerSheetSize(dialog.width(), dialog.state().hintText(), measure).height));
  dialog.close();

  // A chord whose second button the device no longer offers: the window opens at the
  // presenter's size, with the ordered hint; shown, the second input is gone and so is the hint.
  contents.initialMapping = mapping(9, chord(4, 7), MappingAction::systemControl(SystemControlAction::showDesktop));
  ChordPickerSheetSession stale(contents);
  ui::ChordPickerDialog staleDialog(stale, nullptr, nullptr);
  EXPECT_EQ(staleDialog.height(), int(chordPickerPreferredSheetSize(staleDialog.width(), true, measure).height));
  staleDialog.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(staleDialog.state().hintText(), std::nullopt);
  EXPECT_EQ(staleDialog.height(), 238);
  staleDialog.close();
}

TEST_F(ProfileViews, StripRendersAsReviewed) {
  CorvaneConfiguration c;
  c.version = 3;
  c.profiles.push_back(Profile::make(kGlobalID, std::nullopt, std::nullopt, true, {}));
  for (int i = 0; i < 7; ++i) {
    c.profiles.push_back(Profile::make(Uuid::fromCounter(300 + i), "com.example.app" + std::to_string(i),
                                       "App " + std::to_string(i), i != 2, {}));
  }
  store_ = test_support::freshConfigStore(host_, c);
  QImage sheet(2 * 360, 3 * 48, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  const std::vector<std::optional<Uuid>> selections{kGlobalID, Uuid::fromCounter(302), Uuid::fromCounter(306)};
  for (size_t row = 0; row < selections.size(); ++row) {
    for (bool dark : {false, true}) {
      model_.selected = selections[row];
      ui::ApplicationStripView strip(*store_, model_);
      // Two applications have icons of their own (a coloured square); the others draw the symbol.
      strip.iconFor = [](const std::string& id) -> std::optional<platform::Image> {
        if (id != "com.example.app0" && id != "com.example.app2") return std::nullopt;
        platform::Image image{16, 16, {}};
        for (int i = 0; i < 256; ++i) image.rgba.insert(image.rgba.end(), {230, 120, uint8_t(i % 16 * 12), 255});
        return image;
      };
      strip.rebuild();
      strip.setPalette(ui::standardPalette(dark));
      strip.show();
      QCoreApplication::processEvents();
      expectReadable(strip);
      EXPECT_EQ(strip.width(), int(std::ceil(strip.strip().stripWidth())));
      strip.render(&painter, QPoint(dark ? 366 : 6, int(row) * 48 + 6));
    }
  }
  painter.end();
  expectMatchesGolden(sheet, "profile-strip");
}

// The add-running menu shows each application's icon beside its name, in its own colours.
TEST_F(ProfileViews, TheStripsRunningApplicationsMenuShowsTheirIcons) {
  start({});
  ui::ApplicationStripView strip(*store_, model_);
  platform::Image blue{32, 32, {}};
  for (int i = 0; i < 32 * 32; ++i) blue.rgba.insert(blue.rgba.end(), {20, 90, 230, 255});
  strip.runningApplications = [] {
    return std::vector<RunningApplicationEntry>{{"com.example.atlas", "Atlas", {}}, {"com.example.writer", "Writer", {}}};
  };
  strip.iconFor = [blue](const std::string& id) -> std::optional<platform::Image> {
    if (id == "com.example.atlas") return blue;
    return std::nullopt;
  };
  strip.rebuild();
  strip.show();
  QCoreApplication::processEvents();
  auto* add = strip.findChild<QToolButton*>("profileStrip.addRunning");
  ASSERT_NE(add, nullptr);
  add->click();
  auto* menu = add->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "Atlas");
  ASSERT_FALSE(items[0]->icon().isNull()) << "no icon beside the application";
  EXPECT_EQ(items[0]->icon().pixmap(QSize(16, 16)).toImage().pixelColor(8, 8).name().toStdString(), "#145ae6");
  EXPECT_TRUE(items[1]->icon().isNull());
  menu->close();
}

// The strip's controls show their symbols in their colours: the plain buttons (pause, add
// manually, "plus.app" and not another application symbol) at 16 points in the label colour at
// 50 %, the two menu buttons ("terminal" and "ellipsis", never a text) in the secondary label
// colour; the separator before them is half a point wide.
TEST_F(ProfileViews, StripControlsShowTheirSymbolsInTheirColours) {
  start({});
  model_.selected = kAppID;
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ui::ApplicationStripView strip(*store_, model_);
    strip.setPalette(ui::standardPalette(dark));
    strip.show();
    QCoreApplication::processEvents();
    const ui::Appearance look = ui::appearance(strip);
    struct Control {
      const char* name;
      const char* symbol;
      QColor tint;
      int scale;  // the menu buttons' symbols are drawn at twice the resolution
    };
    const std::vector<Control> controls{{"profileStrip.pause", "pause.circle", ui::withAlpha(look.label, 0.5), 1},
                                        {"profileStrip.addManually", "plus.app", ui::withAlpha(look.label, 0.5), 1},
                                        {"profileStrip.addRunning", "terminal", look.secondaryLabel, 2},
                                        {"profileStrip.more", "ellipsis", look.secondaryLabel, 2}};
    for (const Control& c : controls) {
      SCOPED_TRACE(c.name);
      auto* button = strip.findChild<QToolButton*>(c.name);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->text().isEmpty());
      EXPECT_EQ(button->iconSize(), QSize(16, 16));
      const QImage shown =
          button->icon().pixmap(button->iconSize(), c.scale).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      auto expected = tintedSymbolImage(c.symbol, QSize(16 * c.scale, 16 * c.scale), c.tint);
      ASSERT_TRUE(expected.has_value());
      EXPECT_EQ(shown.size(), expected->size());
      EXPECT_TRUE(shown == expected->convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // The separator: half a point of the label colour at 50 %, then nothing.
    auto* separator = strip.findChild<QWidget*>("profileStrip.separator");
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->height(), 17);
    const QImage line = strip.grab().toImage();
    const QPoint at = separator->mapTo(&strip, QPoint(0, 8));
    const QColor background = line.pixelColor(at + QPoint(3, 0));
    const QColor drawn = line.pixelColor(at);
    const QColor half = ui::withAlpha(look.label, 0.5);
    const double expectedRed = background.red() + (half.red() - background.red()) * half.alphaF() * 0.5;
    EXPECT_NEAR(drawn.red(), expectedRed, 6) << "half a pixel of the separator's colour";
    EXPECT_EQ(line.pixelColor(at + QPoint(1, 0)), background);
  }
}

// A click on a profile's icon selects that profile, and the strip is drawn again around the new
// selection: the clicked icon is among the widgets drawn anew, while its own click is running.
TEST_F(ProfileViews, AClickOnAStripIconSelectsItsProfile) {
  start({});
  model_.selected = kGlobalID;
  ui::ApplicationStripView strip(*store_, model_);
  strip.show();
  QCoreApplication::processEvents();
  for (const Uuid& id : {kAppID, kGlobalID, kAppID}) {
    const std::string label = application_strip::iconAccessibilityLabel(stored(id));
    SCOPED_TRACE(label);
    QPointer<QWidget> icon;
    for (QWidget* w : strip.findChildren<QWidget*>("profileStrip.icon")) {
      if (w->accessibleName().toStdString() == label) icon = w;
    }
    ASSERT_NE(icon, nullptr);
    // The press and release delivered to the icon itself, with no turn of the event loop between
    // them and the checks: the selection is made in the release, while the icon stays until the
    // strip is drawn again on the next turn.
    const QPointF at = QRectF(icon->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, icon->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(icon, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, icon->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(icon, &release);
    EXPECT_EQ(model_.selected, id);
    EXPECT_NE(icon, nullptr) << "the icon was deleted inside its own click";
    QCoreApplication::processEvents();
    EXPECT_EQ(icon, nullptr) << "the strip is drawn again for the new selection";
  }
}

// A sheet request made while the chord picker is shown waits for it: saving a new chord opens
// the mapping editor once the picker has closed.
TEST_F(ProfileViews, NewChordEditorWaitsForThePicker) {
  start({});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  v->page().openNewChordPicker();
  auto* picker = dynamic_cast<ui::ChordPickerDialog*>(v->shownSheet());
  ASSERT_TRUE(picker);
  picker->state().setSecondInput(ChordInput::button(3));
  picker->attemptSave();
  QCoreApplication::processEvents();
  EXPECT_EQ(editors_.made, 1);
  ASSERT_TRUE(editors_.request);
  EXPECT_TRUE(editors_.request->isNewMapping);
  EXPECT_EQ(editors_.request->original->trigger, chord(2, 3));
}

// A trigger the store refuses keeps the sheet open with the refusal in its hint line.
TEST_F(ProfileViews, RefusedSaveKeepsThePickerOpen) {
  start({});
  ChordPickerSheetSession::Contents contents;
  contents.availableButtons = {1, 2, 3};
  ChordPickerSheetSession session(contents);
  int saves = 0;
  ui::ChordPickerDialog dialog(session, [&](const MouseMapping&) -> ChordPickerSaveRefusal {
    ++saves;
    return std::string("mapping.conflict");
  }, nullptr);
  dialog.open();
  dialog.state().setSecondInput(ChordInput::button(3));
  dialog.attemptSave();
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.hintLabel()->text().toStdString(), "\u26A0 " + localizedString("mapping.conflict"));
}

// The application-profile list's panel: its frame, its toolbar and Done, a row switch over its
// binding, and a list that scrolls only when it is longer than the panel.
TEST_F(ProfileViews, ProfileListPanelLayoutAndSwitch) {
  QImage sheet(2 * (ui::ProfileConfigurationPanelLayout::kWidth + 12), ui::ProfileConfigurationPanelLayout::kHeight + 12,
               QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (bool dark : {false, true}) {
    ui::ProfileConfigurationPanelLayout panel("applicationControls.addManually", "applicationControls.delete");
    panel.setPalette(ui::standardPalette(dark));
    int adds = 0, removes = 0, closes = 0;
    panel.onAdd = [&] { ++adds; };
    panel.onRemove = [&] { ++removes; };
    panel.close = [&] { ++closes; };
    // Three rows, each an application with its switch (the second one off).
    std::vector<std::shared_ptr<bool>> enabled;
    for (int i = 0; i < 3; ++i) {
      auto* row = new QWidget;
      row->setFixedHeight(28);
      auto* layout = new QHBoxLayout(row);
      layout->setContentsMargins(12, 0, 12, 0);
      layout->addWidget(new QLabel(QString("Writer %1").arg(i + 1)));
      layout->addStretch(1);
      auto* toggle = new ui::ProfileConfigurationSwitch;
      toggle->setToolTip(ui::profileText("profile.enabled"));
      enabled.push_back(std::make_shared<bool>(i != 1));
      toggle->update(settings::SettingBinding<bool>::stored(enabled.back()));
      layout->addWidget(toggle);
      panel.rows()->insertWidget(i, row);
    }
    panel.setCanRemove(false);
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.size(), QSize(388, 334));
    EXPECT_EQ(panel.listPanel()->geometry(), QRect(20, 14, 348, 256));
    EXPECT_EQ(panel.toolbar()->height(), 22);
    EXPECT_EQ(panel.separator()->size(), QSize(5, 22));
    EXPECT_EQ(panel.doneButton()->geometry(), QRect(388 - 20 - 58, 14 + 256 + 20, 58, 24));
    EXPECT_EQ(panel.addButton()->size(), QSize(14, 22));
    EXPECT_EQ(panel.addButton()->accessibleName().toStdString(), localizedString("applicationControls.addManually"));
    EXPECT_EQ(panel.removeButton()->toolTip().toStdString(), localizedString("applicationControls.delete"));
    EXPECT_FALSE(panel.removeButton()->isEnabled());
    EXPECT_TRUE(panel.addButton()->isEnabled());
    EXPECT_TRUE(panel.doneButton()->isEnabled());
    EXPECT_EQ(panel.scrollArea()->verticalScrollBar()->maximum(), 0);  // three rows fit
    expectReadable(panel);
    panel.render(&painter, QPoint(dark ? ui::ProfileConfigurationPanelLayout::kWidth + 18 : 6, 6));
    if (dark) continue;

    QTest::mouseClick(panel.addButton(), Qt::LeftButton);
    QTest::mouseClick(panel.removeButton(), Qt::LeftButton);  // disabled
    QTest::mouseClick(panel.doneButton(), Qt::LeftButton);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(removes, 0);
    EXPECT_EQ(closes, 1);
    panel.setCanRemove(true);
    QTest::mouseClick(panel.removeButton(), Qt::LeftButton);
    EXPECT_EQ(removes, 1);

    // The switch writes the flip and then shows what the binding holds.
    auto toggles = panel.findChildren<ui::ProfileConfigurationSwitch*>();
    ASSERT_EQ(toggles.size(), 3);
    EXPECT_EQ(toggles[0]->size(), QSize(36, 16));
    EXPECT_TRUE(toggles[0]->accessibleName().isEmpty());
    EXPECT_FALSE(toggles[1]->isChecked());
    QTest::mouseClick(toggles[1], Qt::LeftButton);
    EXPECT_TRUE(*enabled[1]);
    EXPECT_TRUE(toggles[1]->isChecked());
    bool kept = true;
    toggles[0]->update({[&] { return kept; }, [](const bool&) {}});  // an owner that refuses
    QTest::mouseClick(toggles[0], Qt::LeftButton);
    EXPECT_TRUE(toggles[0]->isChecked());

    // More rows than the 232 points under the toolbar scroll.
    for (int i = 0; i < 10; ++i) {
      auto* row = new QWidget;
      row->setFixedHeight(28);
      panel.rows()->insertWidget(0, row);
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // the list's layout, then the scroll area's
    EXPECT_GT(panel.scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(panel.scrollArea()->viewport()->height(), 256 - 2 - 22);
  }
  painter.end();
  expectMatchesGolden(sheet, "profile-list-panel");
}

struct LiveButton {
  std::string deviceID;
  int64_t button = 0;
  bool isDown = false;
};
struct LiveWheel {
  std::string deviceID;
};

TEST_F(ProfileViews, LiveInputHighlightsThePictureAndTheCard) {
  start({});
  DeviceIdentity device = fiveButtonMouse();
  auto v = view(kGlobalID, device, ProfilePageTab::buttons, false);
  Published<std::optional<LiveButton>> button;
  Published<std::optional<LiveWheel>> wheel;
  Published<std::optional<WheelInputDirection>> direction;
  v->followLiveInput(button, wheel, direction);
  button.set(LiveButton{device.id(), 4, true});
  QCoreApplication::processEvents();
  auto picture = v->findChild<ui::MousePictureView*>();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->activeButton(), 4);
  for (auto* card : v->findChildren<ui::AssignmentCardView*>()) {
    EXPECT_EQ(card->card().isActive, card->card().button == 4);
  }
  button.set(LiveButton{device.id(), 4, false});
  QCoreApplication::processEvents();
  EXPECT_EQ(v->findChild<ui::MousePictureView*>()->activeButton(), std::nullopt);
}

// The active card casts a soft shadow of the accent colour, 3 points down: the gap under it is
// tinted while the card is active and plain once it is not.
TEST_F(ProfileViews, TheActiveCardCastsAnAccentShadow) {
  start({});
  DeviceIdentity device = fiveButtonMouse();
  auto v = view(kGlobalID, device, ProfilePageTab::buttons, false);
  Published<std::optional<LiveButton>> button;
  Published<std::optional<LiveWheel>> wheel;
  Published<std::optional<WheelInputDirection>> direction;
  v->followLiveInput(button, wheel, direction);
  auto underCard = [&](int64_t number) {
    for (auto* card : v->findChildren<ui::AssignmentCardView*>()) {
      if (card->card().button != number) continue;
      const QImage shot = v->grab().toImage();
      return shot.pixelColor(card->mapTo(v.get(), QPoint(card->width() / 2, card->height() + 2)));
    }
    return QColor();
  };
  const QColor plain = underCard(4);
  button.set(LiveButton{device.id(), 4, true});
  QCoreApplication::processEvents();
  settleCards(*v);
  const QColor tinted = underCard(4);
  const QColor accent = ui::appearance(*v).accent;
  // Towards the accent: the accent's strongest channel over its weakest grows.
  auto lean = [&](const QColor& c) {
    return accent.blue() > accent.red() ? c.blue() - c.red() : c.red() - c.blue();
  };
  EXPECT_GT(lean(tinted), lean(plain) + 2) << "no accent shadow under the active card";
  button.set(LiveButton{device.id(), 4, false});
  QCoreApplication::processEvents();
  settleCards(*v);
  EXPECT_EQ(underCard(4), plain);
}

// A live press keeps the page's cards: the pressed card's fill, outline and shadow fade to the
// active look over 0.12 s, easing out, and back from wherever they are on release; the other
// cards stay at rest.
TEST_F(ProfileViews, LivePressFadesTheActiveLookOnTheSameCards) {
  const HeldAnimationClock held;
  start({});
  DeviceIdentity device = fiveButtonMouse();
  auto v = view(kGlobalID, device, ProfilePageTab::buttons, false);
  Published<std::optional<LiveButton>> button;
  Published<std::optional<LiveWheel>> wheel;
  Published<std::optional<WheelInputDirection>> direction;
  v->followLiveInput(button, wheel, direction);
  std::vector<QPointer<ui::AssignmentCardView>> before;
  ui::AssignmentCardView* pressed = nullptr;
  for (auto* card : v->findChildren<ui::AssignmentCardView*>()) {
    before.emplace_back(card);
    if (card->card().button == 4) pressed = card;
  }
  ASSERT_EQ(before.size(), 5u);
  ASSERT_TRUE(pressed);
  // A plain stretch of the fill above the text, towards the accent as the card turns active
  // (read with the shadow, which shows through the fill, held off).
  const QColor accent = ui::appearance(*v).accent;
  auto lean = [&] {
    QGraphicsEffect* shadow = pressed->graphicsEffect();
    if (shadow) shadow->setEnabled(false);
    const QColor c = v->grab().toImage().pixelColor(pressed->mapTo(v.get(), QPoint(pressed->width() / 2, 4)));
    if (shadow) shadow->setEnabled(true);
    return accent.blue() > accent.red() ? c.blue() - c.red() : c.red() - c.blue();
  };
  const int resting = lean();

  button.set(LiveButton{device.id(), 4, true});
  QCoreApplication::processEvents();
  auto after = v->findChildren<ui::AssignmentCardView*>();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& card : before) {
    ASSERT_TRUE(card) << "a live press replaced the cards";
    EXPECT_TRUE(after.contains(card.data()));
    EXPECT_EQ(card->card().isActive, card == pressed);
    if (card != pressed) EXPECT_EQ(card->activeFade()->animation()->state(), QAbstractAnimation::Stopped);
  }
  QVariantAnimation* fade = pressed->activeFade()->animation();
  EXPECT_EQ(fade->duration(), 120);
  ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
  fade->setCurrentTime(60);
  const double halfway = pressed->activeFade()->value();
  EXPECT_GT(halfway, 0.5) << "ease-out: more than half way at half time";
  EXPECT_LT(halfway, 1.0);
  const int between = lean();
  auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(pressed->graphicsEffect());
  ASSERT_TRUE(shadow) << "the shadow fades in with the fill";
  EXPECT_NEAR(shadow->color().alphaF(), 0.16 * halfway, 0.01);
  fade->setCurrentTime(120);
  const int active = lean();
  EXPECT_GT(between, resting);
  EXPECT_LT(between, active);
  fade->setCurrentTime(60);

  // Released half way: back from where it was, to no shadow at all.
  button.set(LiveButton{device.id(), 4, false});
  QCoreApplication::processEvents();
  for (const auto& card : before) ASSERT_TRUE(card);
  EXPECT_FALSE(pressed->card().isActive);
  ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
  fade->setCurrentTime(0);
  EXPECT_DOUBLE_EQ(pressed->activeFade()->value(), halfway);
  fade->setCurrentTime(120);
  EXPECT_DOUBLE_EQ(pressed->activeFade()->value(), 0.0);
  EXPECT_EQ(pressed->graphicsEffect(), nullptr);
  EXPECT_EQ(lean(), resting);
}

// A wait after arming past which a second activation deletes: just past the desktop's
// double-click interval as the delete button reads it (the uptime's sum need not be exact).
double pastTheDoubleClickInterval() {
  return InlineDeleteArming::usableDoubleClickInterval(QApplication::doubleClickInterval() / 1000.0) + 0.05;
}

QToolButton* buttonWithTip(QWidget& root, const QString& tip) {
  for (auto* b : root.findChildren<QToolButton*>()) {
    if (b->toolTip() == tip && b->isVisibleTo(&root)) return b;
  }
  return nullptr;
}

// The colour of the symbol's most opaque pixel.
QColor symbolColor(const QToolButton& button) {
  const QImage image = button.icon().pixmap(button.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
  QColor best(0, 0, 0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (QColor c = image.pixelColor(x, y); c.alpha() > best.alpha()) best = c;
  return best;
}

// The row's delete arms on the first click (its symbol turning red) and deletes on a second one
// after the double-click interval; a second click inside it (a double click) deletes nothing.
TEST_F(ProfileViews, ChordDeleteNeedsTwoClicks) {
  MouseMapping a = mapping(81, chord(2, 3));
  start({a});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  v->page().selectChord(a.id);
  QCoreApplication::processEvents();
  QToolButton* remove = buttonWithTip(*v, ui::profileText("mapping.deleteChord"));
  ASSERT_TRUE(remove);
  EXPECT_EQ(symbolColor(*remove).rgb(), ui::appearance(*v).label.rgb()) << "a resting trash is in the label colour";
  remove->click();
  QCoreApplication::processEvents();
  remove = buttonWithTip(*v, ui::profileText("mapping.deleteAgain"));
  ASSERT_TRUE(remove) << "armed";
  EXPECT_EQ(symbolColor(*remove).rgb(), QColor(255, 59, 48).rgb()) << "an armed symbol is red";
  remove->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(stored(kGlobalID).combinationMappings().size(), 1u) << "inside the double-click interval";
  host_.advance(pastTheDoubleClickInterval());
  remove = buttonWithTip(*v, ui::profileText("mapping.deleteAgain"));
  ASSERT_TRUE(remove);
  remove->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(stored(kGlobalID).combinationMappings().empty());
  EXPECT_FALSE(v->page().selectedChordID());
}

// A chord row's context menu edits the chord's action (selecting the row) or deletes the chord.
TEST_F(ProfileViews, TheChordRowsContextMenuEditsOrDeletes) {
  MouseMapping a = mapping(82, chord(2, 3));
  start({a});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  EXPECT_FALSE(v->page().selectedChordID());
  auto openMenu = [&]() -> QMenu* {
    const auto rows = v->findChildren<QWidget*>("chords.row");
    if (rows.size() != 1) return nullptr;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10), rows[0]->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(rows[0], &event);
    QCoreApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "chords.rowMenu" && top->isVisible()) return qobject_cast<QMenu*>(top);
    }
    return nullptr;
  };
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), ui::profileText("mapping.editAction"));
  EXPECT_EQ(menu->actions()[1]->text(), ui::profileText("mapping.deleteChord"));
  menu->actions()[0]->trigger();
  menu->close();
  QCoreApplication::processEvents();
  host_.runDue();
  QCoreApplication::processEvents();
  EXPECT_EQ(v->page().selectedChordID(), std::optional<Uuid>(a.id));
  ASSERT_EQ(editors_.made, 1);
  ASSERT_TRUE(editors_.request->original);
  EXPECT_EQ(editors_.request->original->id, a.id);
  editors_.close();
  QCoreApplication::processEvents();

  menu = openMenu();
  ASSERT_NE(menu, nullptr);
  menu->actions()[1]->trigger();
  menu->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(stored(kGlobalID).combinationMappings().empty());
  EXPECT_FALSE(v->page().selectedChordID());
}

// A chord row's menu is a window of its own: it can outlive the page (the settings window lets
// its pages go, another device's page replaces it), and its entries then do nothing.
TEST_F(ProfileViews, AChordRowsMenuThatOutlivesThePageDoesNothing) {
  MouseMapping a = mapping(83, chord(2, 3));
  start({a});
  for (int entry : {0, 1}) {
    auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
    const auto rows = v->findChildren<QWidget*>("chords.row");
    ASSERT_EQ(rows.size(), 1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10), rows[0]->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(rows[0], &event);
    QCoreApplication::processEvents();
    QPointer<QMenu> menu;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "chords.rowMenu" && top->isVisible()) menu = qobject_cast<QMenu*>(top);
    }
    ASSERT_NE(menu, nullptr);
    v.reset();
    QCoreApplication::processEvents();
    ASSERT_NE(menu, nullptr) << "the menu went with the page";
    menu->actions()[entry]->trigger();
    menu->close();
    QCoreApplication::processEvents();
    host_.runDue();
    EXPECT_EQ(editors_.made, 0);
    EXPECT_EQ(stored(kGlobalID).combinationMappings().size(), 1u);
  }
}

// A chord without modifiers lets its title run on over the empty modifier column, so a long
// title is drawn whole instead of cut beside an empty cell; the trigger's help is its title.
TEST_F(ProfileViews, ALongChordTitleRunsOnOverAnEmptyModifierColumn) {
  const MouseMapping plainChord = mapping(90, chord(5, 4), MappingAction::systemControl(SystemControlAction::showDesktop));
  const MouseMapping withCommand =
      mapping(91, MouseTrigger(4, ModifierSet::command, 5), MappingAction::systemControl(SystemControlAction::launchpad));
  start({plainChord, withCommand});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  const auto rows = v->findChildren<QWidget*>("chords.row");
  ASSERT_EQ(rows.size(), 2);
  const auto chordRows = v->page().chordRows();
  ASSERT_EQ(chordRows.size(), 2u);
  const size_t bare = chordRows[0].mapping.trigger.modifiers.isEmpty() ? 0 : 1;
  QWidget* bareRow = rows[static_cast<int>(bare)];
  QWidget* commandRow = rows[static_cast<int>(1 - bare)];
  const std::string title = chordRows[bare].triggerTitle;
  QFont font = bareRow->font();
  font.setPixelSize(12);
  ASSERT_GT(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(title)), 208) << title;
  // Ink in the modifier column (x 272 to 340) of the row without modifiers: its title's end.
  const int modifiersLeft = 18 + 38 + 208 + 8;
  auto inkIn = [&](QWidget* row) {
    const QImage image = row->grab().toImage();
    const QColor background = image.pixelColor(row->width() - 100, 2);
    int ink = 0;
    for (int x = modifiersLeft; x < modifiersLeft + 68; ++x) {
      for (int y = 4; y < row->height() - 4; ++y) ink += background.value() - image.pixelColor(x, y).value() > 80;
    }
    return ink;
  };
  EXPECT_GT(inkIn(bareRow), 20) << title << " stops before the empty modifier column";
  // The help over the trigger is its title; over the function, the function's title.
  auto helpAt = [](QWidget* row, int x) {
    QHelpEvent help(QEvent::ToolTip, QPoint(x, 10), row->mapToGlobal(QPoint(x, 10)));
    QApplication::sendEvent(row, &help);
    return QToolTip::text().toStdString();
  };
  EXPECT_EQ(helpAt(bareRow, 18 + 38 + 250), title);
  EXPECT_EQ(helpAt(commandRow, 18 + 38 + 250), "\u2318 Super")
      << "over the modifier column, its modifiers' names";
  EXPECT_EQ(helpAt(commandRow, 18 + 38 + 100), chordRows[1 - bare].triggerTitle);
  EXPECT_EQ(helpAt(commandRow, 18 + 322 + 8 + 40), chordRows[1 - bare].functionTitle);
  QToolTip::hideText();
}

// A long chord title beside its modifiers is drawn whole, at a smaller size where the cell's
// does not fit it (the row in the reviewed image reads to its end, no "…").
TEST_F(ProfileViews, ALongChordTitleBesideItsModifiersIsDrawnWhole) {
  const MouseMapping withCommand =
      mapping(92, MouseTrigger(2, ModifierSet::command, 4), MappingAction::systemControl(SystemControlAction::launchpad));
  const MouseMapping withThree =
      mapping(93, MouseTrigger(2, ModifierSet({ModifierSet::command, ModifierSet::shift, ModifierSet::option}), 5),
              MappingAction::systemControl(SystemControlAction::showDesktop));
  start({withCommand, withThree});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  const auto rows = v->findChildren<QWidget*>("chords.row");
  ASSERT_EQ(rows.size(), 2);
  QImage sheet(rows[0]->width(), 2 * rows[0]->height(), QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  const auto chordRows = v->page().chordRows();
  for (int i = 0; i < 2; ++i) {
    const std::string title = chordRows[size_t(i)].triggerTitle;
    QFont font = rows[i]->font();
    font.setPixelSize(12);
    ASSERT_GT(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(title)), 208) << title;
    const double size = mappingTableTriggerFontSize(title, chordRows[size_t(i)].mapping.trigger.modifiers,
                                                    [&](const std::string& text, double pixels) {
                                                      QFont measured = rows[i]->font();
                                                      measured.setPixelSize(int(pixels));
                                                      return QFontMetricsF(measured).horizontalAdvance(
                                                          QString::fromStdString(text));
                                                    });
    font.setPixelSize(int(size));
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(title)), 208) << title << " at " << size;
    painter.drawImage(0, i * rows[i]->height(), rows[i]->grab().toImage());
  }
  painter.end();
  expectMatchesGolden(sheet, "chord-rows-with-modifiers");
}

// Right-clicking the chords area outside the rows offers one entry, Add Chord, which opens the
// new-chord picker; a row's own menu is not replaced by it.
TEST_F(ProfileViews, TheChordsAreaContextMenuAddsAChord) {
  start({mapping(82, chord(2, 3))});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  auto shownMenu = [](const char* name) -> QMenu* {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name && top->isVisible()) return qobject_cast<QMenu*>(top);
    }
    return nullptr;
  };
  auto rightClick = [](QWidget* widget) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
    QCoreApplication::processEvents();
  };
  const auto rows = v->findChildren<QWidget*>("chords.row");
  ASSERT_EQ(rows.size(), 1);
  rightClick(rows[0]);
  EXPECT_EQ(shownMenu("chords.areaMenu"), nullptr);
  if (QMenu* rowMenu = shownMenu("chords.rowMenu")) rowMenu->close();
  QCoreApplication::processEvents();

  // The list's empty space below the row.
  QWidget* list = rows[0]->parentWidget();
  ASSERT_NE(list, nullptr);
  rightClick(list);
  QMenu* menu = shownMenu("chords.areaMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), ui::profileText("chords.addShort"));
  menu->actions()[0]->trigger();
  menu->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dynamic_cast<ui::ChordPickerDialog*>(v->shownSheet())) << "the new-chord picker did not open";
}

// A chord row's three buttons carry their identifiers, and the two edit buttons do what theirs
// name: the trigger button opens the chord picker, the action button the chord's mapping editor.
TEST_F(ProfileViews, ChordRowButtonsCarryTheirIdentifiers) {
  const MouseMapping a = mapping(86, chord(2, 3));
  start({a});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  v->page().selectChord(a.id);
  QCoreApplication::processEvents();
  const auto rows = v->findChildren<QWidget*>("chords.row");
  ASSERT_EQ(rows.size(), 1);
  auto* trigger = rows[0]->findChild<QToolButton*>("chords.row.editTrigger");
  auto* action = rows[0]->findChild<QToolButton*>("chords.row.editAction");
  auto* remove = rows[0]->findChild<QToolButton*>("chords.row.delete");
  ASSERT_NE(trigger, nullptr);
  ASSERT_NE(action, nullptr);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(trigger->toolTip(), ui::profileText("chords.editTrigger"));
  EXPECT_EQ(action->toolTip(), ui::profileText("chords.editAction"));
  trigger->click();
  QCoreApplication::processEvents();
  auto* picker = dynamic_cast<ui::ChordPickerDialog*>(v->shownSheet());
  ASSERT_NE(picker, nullptr) << "the trigger button opened no chord picker";
  picker->reject();
  QCoreApplication::processEvents();
  action = v->findChild<QToolButton*>("chords.row.editAction");
  ASSERT_NE(action, nullptr);
  action->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(editors_.request) << "the action button opened no mapping editor";
  EXPECT_EQ(editors_.request->original->id, a.id);
}

// The same two presses as a user makes them: real mouse clicks delivered to the window at the
// button's place (which reach the page's application-wide filter first as the native window),
// and Space on the focused button. A click elsewhere in the window still disarms.
TEST_F(ProfileViews, ChordDeleteWorksWithRealClicksAndSpace) {
  enum class Input { mouse, space };
  for (const Input input : {Input::mouse, Input::space}) {
    SCOPED_TRACE(input == Input::mouse ? "mouse" : "space");
    MouseMapping a = mapping(84, chord(2, 3));
    start({a});
    auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get())) << "the page's window never became active";
    v->page().selectChord(a.id);
    QCoreApplication::processEvents();
    auto press = [&](const QString& tip) {
      QToolButton* button = buttonWithTip(*v, ui::profileText(tip.toStdString()));
      if (!button) return false;
      if (input == Input::mouse) {
        QTest::mouseClick(v->windowHandle(), Qt::LeftButton, {}, button->mapTo(v.get(), button->rect().center()));
      } else {
        if (!button->hasFocus()) button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(v->windowHandle(), Qt::Key_Space);
      }
      QCoreApplication::processEvents();
      return true;
    };
    ASSERT_TRUE(press("mapping.deleteChord"));
    ASSERT_TRUE(buttonWithTip(*v, ui::profileText("mapping.deleteAgain"))) << "armed";

    if (input == Input::mouse) {
      // A click beside the button disarms; the next click on it arms again.
      QTest::mouseClick(v->windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
      QCoreApplication::processEvents();
      ASSERT_TRUE(buttonWithTip(*v, ui::profileText("mapping.deleteChord"))) << "a click elsewhere disarms";
      host_.advance(pastTheDoubleClickInterval());
      ASSERT_TRUE(press("mapping.deleteChord"));
    }
    host_.advance(pastTheDoubleClickInterval());
    ASSERT_TRUE(press("mapping.deleteAgain")) << "still armed before the second press";
    EXPECT_TRUE(stored(kGlobalID).combinationMappings().empty()) << "the second press deletes";
  }
}

// Counts the key presses that reach it.
class KeyProbe final : public QWidget {
 public:
  int presses = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++presses; }
};

// Escape disarms an armed delete button and is not delivered further.
TEST_F(ProfileViews, EscapeDisarmsTheDeleteButton) {
  MouseMapping a = mapping(82, chord(2, 3));
  start({a});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  v->page().selectChord(a.id);
  QCoreApplication::processEvents();
  buttonWithTip(*v, ui::profileText("mapping.deleteChord"))->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(buttonWithTip(*v, ui::profileText("mapping.deleteAgain")));
  KeyProbe probe;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&probe, &escape);
  EXPECT_EQ(probe.presses, 0) << "swallowed while armed";
  QCoreApplication::processEvents();
  EXPECT_TRUE(buttonWithTip(*v, ui::profileText("mapping.deleteChord"))) << "disarmed";
  EXPECT_EQ(stored(kGlobalID).combinationMappings().size(), 1u);
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&probe, &again);
  EXPECT_EQ(probe.presses, 1) << "delivered once nothing is armed";
}

// An armed delete button disarms when its window is minimised or closed.
TEST_F(ProfileViews, TheDeleteButtonDisarmsWhenItsWindowGoes) {
  MouseMapping a = mapping(83, chord(2, 3));
  start({a});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  for (int round = 0; round < 2; ++round) {
    v->show();
    v->page().selectChord(a.id);
    QCoreApplication::processEvents();
    buttonWithTip(*v, ui::profileText("mapping.deleteChord"))->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(buttonWithTip(*v, ui::profileText("mapping.deleteAgain"))) << round;
    if (round == 0) {
      v->setWindowState(Qt::WindowMinimized);
    } else {
      v->close();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(buttonWithTip(*v, ui::profileText("mapping.deleteAgain"))) << round;
    v->setWindowState(Qt::WindowNoState);
  }
  EXPECT_EQ(stored(kGlobalID).combinationMappings().size(), 1u);
}

// The page takes the interface language's locale, and the system's again for "system".
TEST_F(ProfileViews, ThePageSpeaksTheInterfaceLanguagesLocale) {
  start({});
  host_.defaults().standard().set("settings.language", platform::DefaultsValue(std::string("pt")));
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::buttons, false);
  EXPECT_EQ(v->locale().name(), "pt_PT");
  host_.defaults().standard().set("settings.language", platform::DefaultsValue(std::string("system")));
  QCoreApplication::processEvents();
  EXPECT_EQ(v->locale(), QLocale());
}

// The chord table's More menu clears the listed chords after the confirmation names them, the
// confirmation surviving the page's redraws.
TEST_F(ProfileViews, ClearAllChordsAsksFirst) {
  start({mapping(84, chord(2, 3)), mapping(85, chord(4, 3))});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  auto clearThroughTheMenu = [&](bool confirm) {
    QToolButton* more = buttonWithTip(*v, ui::profileText("chords.more"));
    ASSERT_TRUE(more);
    more->click();
    QMenu* menu = more->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    QAction* clear = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text() == ui::profileText("chords.clearAll")) clear = action;
    }
    ASSERT_TRUE(clear);
    ASSERT_TRUE(clear->isEnabled());
    clear->trigger();
    QCoreApplication::processEvents();
    auto* box = qobject_cast<QMessageBox*>(v->shownSheet());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), formatLocalized(localizedString("chords.clearAll.message"), {int64_t(2)}));
    // The page draws itself again while the confirmation is open: it stays, and still clears.
    v->rebuild();
    QCoreApplication::processEvents();
    ASSERT_EQ(v->shownSheet(), box);
    for (QAbstractButton* button : box->buttons()) {
      const bool isConfirm = button->text() == ui::profileText("mapping.bulkClear.confirm");
      if (isConfirm == confirm) {
        button->click();
        break;
      }
    }
    QCoreApplication::processEvents();
  };
  clearThroughTheMenu(false);
  EXPECT_EQ(stored(kGlobalID).combinationMappings().size(), 2u) << "cancelled";
  clearThroughTheMenu(true);
  EXPECT_TRUE(stored(kGlobalID).combinationMappings().empty());
}

// A clear confirmation open when the page goes (another device chosen, the window closed) goes
// with it and clears nothing.
TEST_F(ProfileViews, AnOpenClearConfirmationGoesWithThePage) {
  start({mapping(84, chord(2, 3))});
  QWidget window;
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  v->setParent(&window);
  window.show();
  QCoreApplication::processEvents();
  QToolButton* more = buttonWithTip(*v, ui::profileText("chords.more"));
  ASSERT_TRUE(more);
  more->click();
  QMenu* menu = more->findChild<QMenu*>();
  ASSERT_TRUE(menu);
  for (QAction* action : menu->actions()) {
    if (action->text() == ui::profileText("chords.clearAll")) action->trigger();
  }
  QCoreApplication::processEvents();
  QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(v->shownSheet());
  ASSERT_TRUE(box);
  v.reset();
  QCoreApplication::processEvents();
  EXPECT_FALSE(box);
  EXPECT_EQ(stored(kGlobalID).combinationMappings().size(), 1u);
}

// A card's hover tint fades in and out over 0.14 s, from wherever it is.
TEST_F(ProfileViews, CardHoverFadesInAndOut) {
  start({});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::buttons, false);
  auto* card = v->findChild<ui::AssignmentCardView*>();
  ASSERT_TRUE(card);
  ui::HoverFade* fade = card->hoverFade();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(card, &enter);
  EXPECT_EQ(fade->animation()->duration(), 140);
  EXPECT_EQ(fade->animation()->state(), QAbstractAnimation::Running);
  fade->animation()->setCurrentTime(70);
  const double halfway = fade->value();
  EXPECT_GT(halfway, 0.5) << "ease-out: more than half way at half time";
  EXPECT_LT(halfway, 1.0);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(card, &leave);
  fade->animation()->setCurrentTime(0);
  EXPECT_DOUBLE_EQ(fade->value(), halfway) << "fades out from where it was";
  fade->animation()->setCurrentTime(140);
  EXPECT_DOUBLE_EQ(fade->value(), 0.0);
}

// The person's path: choose the application profile, open button 2's card, give it an action,
// then change its press kind; the card and the configuration file follow.
TEST_F(ProfileViews, EditingACardsPressKindUpdatesTheRowAndTheFile) {
  start({});
  ApplicationStrip strip(*store_, model_);
  strip.select(kAppID);
  ASSERT_EQ(model_.selected, kAppID);
  auto v = view(*model_.selected, fiveButtonMouse(), ProfilePageTab::buttons, false);
  v->show();
  auto cardOf = [&](int64_t button) -> ui::AssignmentCardView* {
    for (auto* card : v->findChildren<ui::AssignmentCardView*>()) {
      if (card->card().button == button) return card;
    }
    return nullptr;
  };
  ASSERT_TRUE(cardOf(2));
  QTest::mouseClick(cardOf(2), Qt::LeftButton, {}, QPoint(60, 20));
  ASSERT_EQ(editors_.made, 1);
  MouseMapping edited = *editors_.request->original;
  edited.action = MappingAction::systemControl(SystemControlAction::launchpad);
  ASSERT_TRUE(editors_.request->save(edited));
  editors_.close();
  QCoreApplication::processEvents();
  ASSERT_TRUE(cardOf(2));
  EXPECT_EQ(cardOf(2)->card().subtitle, mouseMappingActionTitle(edited));

  QTest::mouseClick(cardOf(2), Qt::LeftButton, {}, QPoint(60, 20));
  ASSERT_EQ(editors_.made, 2);
  EXPECT_EQ(editors_.request->original->id, edited.id);
  edited.trigger.pressKind = ButtonPressKind::doubleClick;
  ASSERT_TRUE(editors_.request->save(edited));
  editors_.close();
  QCoreApplication::processEvents();
  // The plain click is gone; the double click makes the button's gestures custom.
  EXPECT_EQ(cardOf(2)->card().subtitle, localizedString("action.kind.gesture") + "-" + localizedString("wheel.scope.custom"));
  EXPECT_FALSE(cardOf(2)->card().showsRestore);
  EXPECT_TRUE(fileHoldsPressKind(*store_, kAppID, "doubleClick"));
}

// The buttons tab draws a shortcut that equals the Spotlight hot key as Spotlight.
TEST_F(ProfileViews, ShortcutCardShowsTheSystemKeyItEquals) {
  host_.symbolicHotKeys().set(187, platform::SymbolicHotKeyValue{0xFFFF, 49, 0x100000});
  start({mapping(1, plain(2), MappingAction::keyboardShortcut(ShortcutSpec(49, ModifierSet::command, "\u2318Space")))});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::buttons, false);
  QStringList lines;
  for (auto* card : v->findChildren<ui::AssignmentCardView*>()) {
    if (card->card().button == 2) lines << card->secondLine();
  }
  EXPECT_EQ(lines, QStringList{QString::fromStdString("\u2318 Super + " + localizedString("systemControl.spotlight"))});
}

// A card too narrow for the keys' names draws the glyphs and names the keys in its tip; a wide
// one draws the names.
TEST_F(ProfileViews, ShortcutCardShowsTheGlyphsWhereTheNamesDoNotFit) {
  AssignmentCard card;
  card.button = 2;
  card.badge = "2";
  card.title = "Right Button";
  card.shortcut = ShortcutSpec(40, ModifierSet({ModifierSet::shift, ModifierSet::control}), "\u21E7\u2303K");
  card.shortcutTitle = shortcutDisplayTitle(*card.shortcut);
  card.shortcutGlyphTitle = shortcutDisplayTitle(*card.shortcut, std::nullopt, ModifierNaming::glyphs);
  card.height = 46;
  ui::AssignmentCardView view(card);
  view.resize(400, 46);
  (void)view.grab();
  EXPECT_EQ(view.toolTip().toStdString(), "Right Button");
  view.resize(180, 46);
  (void)view.grab();
  EXPECT_EQ(view.toolTip().toStdString(), "Right Button\nShortcut \u21E7 Shift + \u2303 Ctrl + K");
}

// The help over a card's title is the title; over its second line, the subtitle, also where
// the line draws a shortcut.
TEST_F(ProfileViews, ACardsSecondLineHelpIsItsSubtitle) {
  struct Row {
    const char* what;
    std::optional<ShortcutSpec> shortcut;
    int width;
    const char* secondLineHelp;
  };
  const ShortcutSpec copy(8, ModifierSet::command, "\u2318C");
  const std::string names = shortcutDisplayTitle(copy);
  for (const Row& row : {Row{"plain", std::nullopt, 400, "Back"}, Row{"shortcut", copy, 400, "Copy"}}) {
    SCOPED_TRACE(row.what);
    AssignmentCard card;
    card.button = 4;
    card.badge = "4";
    card.title = "Back Button";
    card.subtitle = row.secondLineHelp;
    card.shortcut = row.shortcut;
    if (row.shortcut) card.shortcutTitle = names;
    card.height = 56;
    ui::AssignmentCardView view(card);
    view.resize(row.width, 56);
    (void)view.grab();
    auto helpAt = [&](int y) {
      QToolTip::hideText();
      const QPoint at(10 + 38 + 6 + 20, y);
      QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
      QApplication::sendEvent(&view, &help);
      return QToolTip::text().toStdString();
    };
    // The 13-point title above the 11-point second line, centred in the card's 56 points.
    EXPECT_EQ(helpAt(56 / 2 - 8), "Back Button");
    EXPECT_EQ(helpAt(56 / 2 + 9), row.secondLineHelp);
  }
  QToolTip::hideText();
}

// Counts the hide events a widget receives.
class HideCounter final : public QObject {
 public:
  int hides = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++hides;
    return false;
  }
};

// The diagnostics section ends the buttons list, below the cards, under its heading. A live
// press of the page's own mouse redraws only the cards and the picture: the tools are never
// hidden under the user's press and the list stays where it was scrolled; a full redraw keeps
// the tools made once and the list's place too.
TEST_F(ProfileViews, DiagnosticsSectionEndsTheButtonsListAndOutlivesRedraws) {
  start({});
  const DeviceIdentity device = fiveButtonMouse();
  auto v = view(kGlobalID, device, ProfilePageTab::buttons, true);
  int made = 0;
  v->setDiagnosticsTools([&made](QWidget* parent) -> QWidget* {
    ++made;
    auto* tools = new QPushButton(QStringLiteral("Tools"), parent);
    tools->setMinimumHeight(120);
    return tools;
  });
  QCoreApplication::processEvents();
  ASSERT_EQ(made, 1);
  QWidget* tools = v->diagnosticsTools();
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(tools->isVisible());
  auto* section = v->findChild<QWidget*>("profile.diagnostics");
  ASSERT_NE(section, nullptr);
  QStringList headings;
  for (auto* label : section->findChildren<QLabel*>()) headings << label->text();
  EXPECT_EQ(headings, QStringList{QString::fromStdString(localizedString("diagnostics.tools"))});
  QWidget* list = v->buttonsList()->widget();
  int cardsEnd = 0;
  for (auto* card : v->findChildren<ui::AssignmentCardView*>()) {
    cardsEnd = std::max(cardsEnd, card->mapTo(list, QPoint(0, card->height())).y());
  }
  EXPECT_GT(section->mapTo(list, QPoint(0, 0)).y(), cardsEnd);
  for (auto* card : v->findChildren<ui::AssignmentCardView*>()) {
    EXPECT_LE(card->mapTo(v->buttonsList()->viewport(), QPoint(card->width(), 0)).x(),
              v->buttonsList()->viewport()->width())
        << "the scroll bar leaves the cards whole";
  }
  expectReadable(*v);

  QScrollBar* bar = v->buttonsList()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the list scrolls down to the section";
  bar->setValue(bar->maximum());
  const int end = bar->value();
  HideCounter counter;
  tools->installEventFilter(&counter);
  Published<std::optional<LiveButton>> button;
  Published<std::optional<LiveWheel>> wheel;
  Published<std::optional<WheelInputDirection>> direction;
  v->followLiveInput(button, wheel, direction);
  for (bool down : {true, false}) {
    button.set(LiveButton{device.id(), 2, down});
    QCoreApplication::processEvents();
    EXPECT_EQ(v->findChild<ui::MousePictureView*>()->activeButton(), down ? std::optional<int64_t>(2) : std::nullopt);
    for (auto* card : v->findChildren<ui::AssignmentCardView*>()) {
      EXPECT_EQ(card->card().isActive, down && card->card().button == 2);
    }
    EXPECT_EQ(v->diagnosticsTools(), tools);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(counter.hides, 0) << "a live press hid the tools";
    EXPECT_EQ(v->buttonsList()->verticalScrollBar()->value(), end);
  }

  v->rebuild();
  QCoreApplication::processEvents();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(v->diagnosticsTools(), tools);
  EXPECT_TRUE(tools->isVisible());
  EXPECT_EQ(v->buttonsList()->verticalScrollBar()->value(), end);
  // Another tab has no section; the buttons tab shows the same tools again.
  v->setTab(ProfilePageTab::chords);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tools->isVisible());
  v->setTab(ProfilePageTab::buttons);
  QCoreApplication::processEvents();
  EXPECT_EQ(v->diagnosticsTools(), tools);
  EXPECT_TRUE(tools->isVisible());
  EXPECT_EQ(made, 1);
}

// ----- the page's values as they are drawn -----

// The darkest (or, in the dark appearance, lightest) pixel of a region: the colour its text is
// drawn in.
QColor inkOf(const QImage& image, const QRect& region, bool dark) {
  QColor best = image.pixelColor(region.topLeft());
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (dark ? c.value() > best.value() : c.value() < best.value()) best = c;
    }
  }
  return best;
}

// The chord table's header: the number column's title centred in its 30 points, every title in
// the palette's text colour, the presets menu 68 × 24 with its title and a down chevron 5 apart,
// and the add button and the More menu 2 apart at the trailing end of an 86-point toolbar, 8
// after the presets. Under it the table's divider, inset 18 at each side.
TEST_F(ProfileViews, TheChordTableHeaderHoldsItsColumnsPresetsAndToolbar) {
  start({});
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, dark);
    QWidget* header = v->findChild<QWidget*>("chords.header");
    ASSERT_NE(header, nullptr);
    const QColor text = ui::profileTextColor(dark);
    for (QLabel* l : header->findChildren<QLabel*>()) {
      if (l->text().isEmpty()) continue;
      SCOPED_TRACE(l->text().toStdString());
      EXPECT_EQ(l->palette().color(QPalette::WindowText).rgb(), text.rgb());
      EXPECT_EQ(l->font().pixelSize(), 13);
      if (l->text() == ui::profileText("chords.columnIndex")) {
        EXPECT_EQ(l->geometry(), QRect(18, 0, 30, 38));
        EXPECT_TRUE(l->alignment() & Qt::AlignHCenter);
      }
    }
    auto* presets = header->findChild<QToolButton*>("chords.presets");
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->size(), QSize(68, 24));
    EXPECT_EQ(presets->accessibleName(), ui::profileText("chords.presets"));
    auto* chevron = presets->findChild<QLabel*>("chords.presets.chevron");
    ASSERT_NE(chevron, nullptr);
    EXPECT_FALSE(chevron->pixmap().isNull());
    EXPECT_EQ(chevron->size(), QSize(9, 9));
    QLabel* title = nullptr;
    for (QLabel* l : presets->findChildren<QLabel*>()) {
      if (l->text() == ui::profileText("chords.presets")) title = l;
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font().weight(), QFont::Medium);
    EXPECT_EQ(chevron->geometry().left() - title->geometry().right() - 1, 5);
    auto* toolbar = header->findChild<QWidget*>("chords.toolbar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->geometry(), QRect(ProfilePageView::kWidth - 18 - 86, 9, 86, 20));
    EXPECT_EQ(presets->geometry().right() + 1 + 8, toolbar->geometry().left());
    auto* add = toolbar->findChild<QToolButton*>("chords.add");
    QToolButton* more = nullptr;
    for (auto* b : toolbar->findChildren<QToolButton*>()) {
      if (b->accessibleName() == ui::profileText("chords.more")) more = b;
    }
    ASSERT_TRUE(add && more);
    EXPECT_EQ(more->geometry().right() + 1, 86) << "trailing";
    EXPECT_EQ(more->geometry().left() - add->geometry().right() - 1, 2);
    // The divider under the header is the lists' hairline, 18 in from both sides.
    QWidget* divider = v->findChild<QWidget*>("mappingTable.divider");
    ASSERT_NE(divider, nullptr);
    auto* line = dynamic_cast<ui::ContentListDivider*>(divider->findChild<QWidget*>("mappingTable.divider.line"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->geometry(), QRect(18, 0, ProfilePageView::kWidth - 36, 1));
  }
}

// A chord row's texts are in the palette's text colour and its two edit buttons' symbols too,
// at 13 points (the delete button's in the label colour, in ChordDeleteNeedsTwoClicks); the
// lists' divider lies over its bottom edge, 18 in from each side. Its action icon is the action's
// navigation picture or its window layout's symbol where it has one, else its symbol at the
// cell's 12 points; the modifier cell's help names the modifiers, "None" without any.
TEST_F(ProfileViews, AChordRowDrawsThePalettesColoursAndTheActionsPicture) {
  const MouseMapping tiling = mapping(95, chord(4, 2), MappingAction::windowTiling(WindowLayout::leftHalf));
  const MouseMapping desktop = mapping(96, chord(5, 3), MappingAction::systemControl(SystemControlAction::showDesktop));
  // A short title that stays in its column ("Back Button · Double Click").
  const MouseMapping doubleClick =
      mapping(97, MouseTrigger(4, ModifierSet{}, std::nullopt, ButtonPressKind::doubleClick), MappingAction::noAction());
  start({tiling, desktop, doubleClick});
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, dark);
    v->page().selectChord(tiling.id);
    QCoreApplication::processEvents();
    const auto rows = v->findChildren<QWidget*>("chords.row");
    const auto chordRows = v->page().chordRows();
    ASSERT_EQ(rows.size(), 3);
    const ui::Appearance look = ui::appearance(*v);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(chordRows[size_t(i)].functionTitle);
      QWidget* row = rows[i];
      const QImage image = row->grab().toImage();
      // The number "1" or "2", centred in 18 … 48.
      const QColor ink = inkOf(image, QRect(18, 4, 30, 24), dark);
      EXPECT_NEAR(ink.red(), ui::profileTextColor(dark).red(), 3);
      auto* divider = dynamic_cast<ui::ContentListDivider*>(row->findChild<QWidget*>("chords.row.divider"));
      ASSERT_NE(divider, nullptr);
      EXPECT_EQ(divider->geometry(), QRect(18, 31, ProfilePageView::kWidth - 36, 1));
      // The icon as the action's own picture, tinted in the accent, centred in 21 × 15.
      const MappingAction& action = chordRows[size_t(i)].mapping.action;
      std::optional<QImage> mask = ui::WindowNavigationGlyph::image(action, 21, 15, 2);
      if (!mask && action.is<MappingAction::WindowTiling>()) {
        mask = ui::WindowLayoutGlyph::symbolImage(WindowPanelCommand::layout(WindowLayout::leftHalf), 21, 15, 2);
      }
      const QImage expected = mask ? tintedDrawing(*mask, look.accent)
                                   : *tintedSymbolImage(mappingActionSymbolName(action), QSize(24, 24), look.accent);
      const QRectF frame(18 + 322 + 8, (32 - 15) / 2.0, 21, 15);
      const QSizeF shown(expected.width() / 2.0, expected.height() / 2.0);
      QImage painted(image.size(), QImage::Format_ARGB32_Premultiplied);
      painted.fill(image.pixelColor(int(frame.left()) - 3, 2));
      {
        QPainter p(&painted);
        QImage scaled = expected;
        scaled.setDevicePixelRatio(2);
        p.drawImage(QRectF(frame.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), scaled);
      }
      int differing = 0;
      for (int y = int(frame.top()); y < int(frame.bottom()); ++y) {
        for (int x = int(frame.left()); x < int(frame.right()); ++x) {
          const QColor a = image.pixelColor(x, y);
          const QColor b = painted.pixelColor(x, y);
          differing += std::abs(a.red() - b.red()) + std::abs(a.blue() - b.blue()) > 24;
        }
      }
      EXPECT_LE(differing, 2) << "the row's icon is not the action's picture";
    }
    // The two edit buttons of the selected row, in the text colour at 13 points.
    for (const char* name : {"chords.row.editTrigger", "chords.row.editAction"}) {
      auto* button = rows[0]->findChild<QToolButton*>(name);
      ASSERT_NE(button, nullptr) << name;
      EXPECT_EQ(button->iconSize(), QSize(13, 13)) << name;
      EXPECT_NEAR(symbolColor(*button).red(), ui::profileTextColor(dark).red(), 2) << name;
    }
    auto helpAt = [](QWidget* row, int x) {
      QHelpEvent help(QEvent::ToolTip, QPoint(x, 10), row->mapToGlobal(QPoint(x, 10)));
      QApplication::sendEvent(row, &help);
      return QToolTip::text();
    };
    EXPECT_EQ(helpAt(rows[2], 18 + 38 + 208 + 8 + 30), ui::profileText("common.none")) << "no modifiers";
    QToolTip::hideText();
  }
}

// An empty chord list invites the user to add one: the plus symbol at 18 points over the hint
// at 13 medium, 8 apart, both drawn in the secondary label colour, in a button at least 180 high
// that opens the new-chord picker.
TEST_F(ProfileViews, AnEmptyChordListInvitesToAddOne) {
  start({});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  auto* hint = v->findChild<QPushButton*>("chords.addHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_GE(hint->height(), 180);
  EXPECT_TRUE(hint->text().isEmpty());
  auto* symbol = hint->findChild<QLabel*>("chords.addHint.symbol");
  auto* text = hint->findChild<QLabel*>("chords.addHint.text");
  ASSERT_TRUE(symbol && text);
  EXPECT_EQ(symbol->size(), QSize(18, 18));
  EXPECT_FALSE(symbol->pixmap().isNull());
  EXPECT_EQ(text->text(), ui::profileText("chords.addHint"));
  EXPECT_EQ(text->font().pixelSize(), 13);
  EXPECT_EQ(text->font().weight(), QFont::Medium);
  const QColor secondary = ui::appearance(*v).secondaryLabel;
  EXPECT_EQ(text->palette().color(QPalette::WindowText), secondary);
  const QImage plus = symbol->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(inkOf(plus, plus.rect(), false).rgb(), secondary.rgb());
  // As drawn: the hint's darkest ink is the secondary colour over the list, never the button's
  // darker text.
  const QImage shown = hint->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QColor background = shown.pixelColor(text->geometry().topLeft());
  const double a = secondary.alphaF();
  const QColor composed(qRound(background.red() + (secondary.red() - background.red()) * a),
                        qRound(background.green() + (secondary.green() - background.green()) * a),
                        qRound(background.blue() + (secondary.blue() - background.blue()) * a));
  const QColor ink = inkOf(shown, text->geometry(), false);
  EXPECT_GE(ink.value(), composed.value() - 3) << ink.name().toStdString() << " is darker than the secondary colour";
  EXPECT_LT(ink.value(), background.value() - 40) << "the hint is drawn";
  EXPECT_EQ(text->geometry().top() - symbol->geometry().bottom() - 1, 8);
  EXPECT_NEAR(symbol->geometry().center().x(), hint->width() / 2, 1);
  hint->click();
  QCoreApplication::processEvents();
  EXPECT_NE(dynamic_cast<ui::ChordPickerDialog*>(v->shownSheet()), nullptr) << "the hint opens the picker";
}

// The armed delete button disarms as soon as the pointer leaves it, and at any press other than
// a left click on it (a right click on it as well).
TEST_F(ProfileViews, TheArmedDeleteButtonDisarmsWhenThePointerLeavesOrAnotherButtonPresses) {
  enum class Way { leave, rightClick };
  for (Way way : {Way::leave, Way::rightClick}) {
    SCOPED_TRACE(way == Way::leave ? "leave" : "right click");
    MouseMapping a = mapping(85, chord(2, 3));
    start({a});
    auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
    v->page().selectChord(a.id);
    QCoreApplication::processEvents();
    buttonWithTip(*v, ui::profileText("mapping.deleteChord"))->click();
    QCoreApplication::processEvents();
    QToolButton* armed = buttonWithTip(*v, ui::profileText("mapping.deleteAgain"));
    ASSERT_NE(armed, nullptr);
    if (way == Way::leave) {
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(armed, &leave);
    } else {
      const QPoint centre = armed->rect().center();
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre), armed->mapToGlobal(QPointF(centre)), Qt::RightButton,
                        Qt::RightButton, Qt::NoModifier);
      QApplication::sendEvent(armed, &press);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(buttonWithTip(*v, ui::profileText("mapping.deleteChord"))) << "still armed";
    EXPECT_EQ(stored(kGlobalID).combinationMappings().size(), 1u);
  }
}

// The paused cover's title is in the label colour, its explanation in the secondary label
// colour.
TEST_F(ProfileViews, ThePausedCoversExplanationIsInTheSecondaryLabelColour) {
  start({}, {}, false);
  auto v = view(kAppID, fiveButtonMouse(), ProfilePageTab::buttons, false);
  auto* explanation = v->findChild<QLabel*>("profile.pausedCover.explanation");
  ASSERT_NE(explanation, nullptr);
  EXPECT_EQ(explanation->palette().color(QPalette::WindowText), ui::appearance(*v).secondaryLabel);
  for (QLabel* l : v->findChild<QWidget*>("profile.pausedCover.backdrop")->findChildren<QLabel*>()) {
    if (l->text().toStdString() == *v->page().pausedCoverTitle()) {
      EXPECT_EQ(l->palette().color(QPalette::WindowText), ui::appearance(*v).label);
    }
  }
}

// A card's title is drawn in the palette's text colour; its badge shows every button number in
// the 16-point bold font (also one of three digits), and an extra control's "switch.2" at 15.
TEST_F(ProfileViews, ACardsTitleAndBadgeTakeThePalettesValues) {
  start({});
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    AssignmentCard card;
    card.button = 100;
    card.badge = "100";
    card.title = "Button 100";
    card.subtitle = "No Action";
    ui::AssignmentCardView view(card);
    view.setPalette(ui::standardPalette(dark));
    view.resize(300, 56);
    const QImage image = view.grab().toImage();
    // The title's line, right of the badge: 10 + 38 + 6 onwards, in its upper half.
    const QColor ink = inkOf(image, QRect(54, 8, 120, 18), dark);
    EXPECT_NEAR(ink.red(), ui::profileTextColor(dark).red(), 3);
    // The badge's white digits span what "100" needs at 16 points bold.
    QFont font = view.font();
    font.setPixelSize(16);
    font.setBold(true);
    auto whiteSpan = [](const QImage& shot) {
      // Rows clear of the badge's rounded corners, across its whole width.
      int left = 1000, right = -1;
      for (int y = 19; y < 38; ++y) {
        for (int x = 10; x < 48; ++x) {
          const QColor c = shot.pixelColor(x, y);
          if (c.red() > 200 && c.green() > 200 && c.blue() > 200) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
        }
      }
      return right - left + 1;
    };
    EXPECT_GE(whiteSpan(image), int(QFontMetricsF(font).tightBoundingRect("100").width()) - 2);
    AssignmentCard control = card;
    control.button.reset();
    control.badge.clear();
    ui::AssignmentCardView controlView(control);
    controlView.setPalette(ui::standardPalette(dark));
    controlView.resize(300, 56);
    const int span = whiteSpan(controlView.grab().toImage());
    EXPECT_LE(span, 15);
    EXPECT_GE(span, 12);
  }
}

// The active control's highlight on the thumb-wheel picture glows in the accent around its
// outline (radius 14 at 0.45); on the generic picture an active wheel half glows too, and the
// body casts a soft shadow that fades below it rather than a hard band.
TEST_F(ProfileViews, TheActiveControlGlowsInThePicture) {
  start({});
  auto shot = [&](const DeviceIdentity& device, std::optional<int64_t> active) {
    ui::MousePictureView picture;
    picture.setPalette(ui::standardPalette(false));
    picture.setDevice(device);
    picture.setActiveButton(active);
    return picture.grab().toImage();
  };
  auto blueShift = [](const QImage& with, const QImage& without, QPoint at) {
    const QColor a = with.pixelColor(at);
    const QColor b = without.pixelColor(at);
    return (a.blue() - a.red()) - (b.blue() - b.red());
  };
  // Button 2 of the thumb-wheel picture: 4 points right of its hotspot, at its middle.
  const auto layout = mouse_picture::imageLayout(Size{ui::MousePictureView::kWidth - 20.0, 368.0 - 34 - 8});
  const MousePreviewHotspot two = *mouse_picture::thumbWheelHighlight(2);
  const Rect frame = mouse_picture::hotspotFrame(layout, two);
  const QPoint outside(int(10 + frame.x + frame.width + 4), int(frame.y + frame.height / 2));
  const QImage lit = shot(thumbWheelMouse(), 2);
  const QImage plain = shot(thumbWheelMouse(), std::nullopt);
  EXPECT_GT(blueShift(lit, plain, outside), 6) << "no glow beside the highlight";
  // The generic picture's upper wheel half: 3 points left of it.
  const auto generic = mouse_picture::genericLayout(Size{ui::MousePictureView::kWidth - 20.0, 368.0 - 34 - 8});
  const MousePreviewHotspot up = mouse_picture::genericHotspots()[2];
  ASSERT_EQ(up.button, 101);
  const QPoint beside(int(10 + generic.shapeRect.x + generic.scale * up.rect.x) - 3,
                      int(generic.shapeRect.y + generic.scale * (up.rect.y + up.rect.height / 2)));
  EXPECT_GT(blueShift(shot(fiveButtonMouse(), 101), shot(fiveButtonMouse(), std::nullopt), beside), 6)
      << "no glow beside the wheel";
  // Below the body, past the shadow's 5-point offset, the shadow still darkens a little.
  const int bottom = int(generic.shapeRect.y + generic.shapeRect.height);
  const QImage body = shot(fiveButtonMouse(), std::nullopt);
  const int x = int(10 + generic.shapeRect.x + generic.shapeRect.width / 2);
  const QColor background = body.pixelColor(ui::MousePictureView::kWidth / 2, 368 - 4);
  EXPECT_LT(body.pixelColor(x, bottom + int(5 * generic.scale) + 3).value(), background.value()) << "a hard shadow";
  EXPECT_GT(body.pixelColor(x, bottom + int(5 * generic.scale) - 1).value(),
            body.pixelColor(x, bottom - 2).value() - 60);
}

// When the thumb-wheel image cannot be read, a thumb-wheel mouse is drawn in its stead, in the
// picture on the page and at any size: thumb rest, body, main buttons, wheel, shift button,
// thumb wheel, side buttons and gesture button, each lit control in the accent.
TEST_F(ProfileViews, TheThumbWheelMouseIsDrawnWhenItsImageCannotBeRead) {
  start({});
  namespace view = ui::mouse_picture_view;
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  const std::filesystem::path folder = temporary.path().toStdString();
  const auto garbled = folder / "ThumbWheelMousePreview.svg";
  std::ofstream(garbled) << "<svg not closed";
  EXPECT_EQ(view::readThumbWheelImage(folder / "missing.svg"), nullptr);
  EXPECT_EQ(view::readThumbWheelImage(garbled), nullptr);
  EXPECT_NE(view::readThumbWheelImage(std::filesystem::path(CORVANE_SOURCE_DIR) / "resources" /
                                      "ThumbWheelMousePreview.svg"),
            nullptr);
  {
    ui::MousePictureView shown;
    shown.setDevice(thumbWheelMouse());
    EXPECT_EQ(shown.source(), MousePictureSource::thumbWheelImage);
  }
  view::ScopedThumbWheelImage unreadable(view::readThumbWheelImage(garbled));

  struct Cell {
    bool dark;
    std::optional<int64_t> active;
  };
  // The page's picture, caption on.
  const std::vector<Cell> pictures{{false, std::nullopt}, {false, 18}, {true, 31}, {true, 17}};
  // The drawing alone in a smaller area (scale 1/2).
  const QSize small(111, 123);
  const std::vector<Cell> drawings{{false, std::nullopt}, {false, 1}, {false, 3}, {false, 4},
                                   {true, std::nullopt},  {true, 2},  {true, 32}, {true, 5}};
  const int pictureW = ui::MousePictureView::kWidth + 6;
  const int pictureH = ui::MousePictureView::kHeight + 6;
  QImage sheet(std::max(int(pictures.size()) * pictureW, int(drawings.size()) * (small.width() + 6)) + 6,
               pictureH + small.height() + 18, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (size_t i = 0; i < pictures.size(); ++i) {
    ui::MousePictureView picture;
    picture.setPalette(ui::standardPalette(pictures[i].dark));
    picture.setDevice(thumbWheelMouse());
    picture.setShowsLiveInputFeedback(true);
    picture.setActiveButton(pictures[i].active);
    EXPECT_EQ(picture.source(), MousePictureSource::thumbWheelDrawing);
    QImage cell(picture.size(), QImage::Format_ARGB32_Premultiplied);
    cell.fill(ui::standardPalette(pictures[i].dark).color(QPalette::Window));
    picture.render(&cell, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.drawImage(6 + int(i) * pictureW, 6, cell);
  }
  for (size_t i = 0; i < drawings.size(); ++i) {
    const QPalette palette = ui::standardPalette(drawings[i].dark);
    const QRect cell(6 + int(i) * (small.width() + 6), pictureH + 12, small.width(), small.height());
    painter.fillRect(cell, palette.color(QPalette::Window));
    view::paintDrawnThumbWheelMouse(painter, cell, drawings[i].active, ui::appearance(palette), QApplication::font());
  }
  painter.end();
  expectMatchesGolden(sheet, "drawn-thumb-wheel-mouse");
}

// The chord picker is laid out as the trigger dialogs are: its three rows 38 high on a rounded
// panel of the label colour at 3 %, the two input rows with their dividers, the hint as a
// notice W - 64 wide in the secondary label colour (orange once a save was refused), and Cancel
// and Save 8 apart, 20 from the trailing edge.
TEST_F(ProfileViews, TheChordPickerSheetIsLaidOutAsATriggerDialog) {
  start({});
  ChordPickerSheetSession::Contents contents;
  contents.availableButtons = {1, 2, 3, 4, 5};
  contents.initialMapping = mapping(8, chord(4, 2), MappingAction::systemControl(SystemControlAction::showDesktop));
  ChordPickerSheetSession session(contents);
  ui::ChordPickerDialog dialog(session, nullptr, nullptr);
  dialog.setPalette(ui::standardPalette(false));
  dialog.show();
  QCoreApplication::processEvents();
  QWidget* panel = dialog.findChild<QWidget*>("chordPicker.panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->width(), dialog.width() - 40);
  const auto rows = panel->findChildren<ui::TriggerDialogRow*>();
  ASSERT_EQ(rows.size(), 3);
  for (auto* row : rows) EXPECT_EQ(row->height(), 38);
  EXPECT_EQ(rows[0]->findChildren<ui::TriggerDialogDivider*>().size(), 1);
  EXPECT_EQ(rows[1]->findChildren<ui::TriggerDialogDivider*>().size(), 1);
  EXPECT_EQ(rows[2]->findChildren<ui::TriggerDialogDivider*>().size(), 0);
  EXPECT_EQ(rows[0]->geometry().top(), 4);
  const QImage image = dialog.grab().toImage();
  const QPoint inside = panel->mapTo(&dialog, QPoint(panel->width() / 2, 2));
  const QColor window = image.pixelColor(dialog.width() / 2, 2);
  const QColor fill = image.pixelColor(inside);
  EXPECT_NEAR(fill.red(), window.red() * 0.97, 2) << "the panel's fill";
  auto* hint = dialog.findChild<ui::TriggerDialogNotice*>("chordPicker.hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible()) << "editing an ordered chord shows the ordered hint";
  EXPECT_EQ(hint->width(), dialog.width() - 64);
  EXPECT_EQ(hint->label(), dialog.hintLabel());
  EXPECT_EQ(hint->label()->palette().color(QPalette::WindowText), ui::appearance(dialog).secondaryLabel);
  auto* cancel = dialog.findChild<QPushButton*>("chordPicker.cancel");
  auto* save = dialog.findChild<QPushButton*>("chordPicker.save");
  ASSERT_TRUE(cancel && save);
  const QRect cancelBox(cancel->mapTo(&dialog, QPoint(0, 0)), cancel->size());
  const QRect saveBox(save->mapTo(&dialog, QPoint(0, 0)), save->size());
  EXPECT_EQ(saveBox.left() - cancelBox.right() - 1, 8);
  EXPECT_EQ(dialog.width() - saveBox.right() - 1, 20);
  dialog.state().setSecondInput(ChordInput::button(4));  // the first input's own button
  dialog.attemptSave();
  QCoreApplication::processEvents();
  auto* refused = dialog.findChild<ui::TriggerDialogNotice*>("chordPicker.hint");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->label()->palette().color(QPalette::WindowText), QColor(255, 149, 0));
  dialog.close();
}

// A row's actions fade in with the row's hover and out when the pointer leaves (they are not
// shown or hidden at once); a selected row shows them whole.
TEST_F(ProfileViews, ARowsActionsFadeWithItsHover) {
  MouseMapping a = mapping(86, chord(2, 3));
  MouseMapping b = mapping(87, chord(3, 2));
  start({a, b});
  auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::chords, false);
  v->page().selectChord(a.id);
  QCoreApplication::processEvents();
  const auto rows = v->findChildren<QWidget*>("chords.row");
  ASSERT_EQ(rows.size(), 2);
  auto actionsOf = [](QWidget* row) { return row->findChild<QWidget*>("chords.row.actions"); };
  auto whole = [](QWidget* actions) { return actions->isVisible() && !actions->graphicsEffect(); };
  ASSERT_TRUE(actionsOf(rows[0]) && actionsOf(rows[1]));
  EXPECT_TRUE(whole(actionsOf(rows[0]))) << "the selected row";
  QWidget* actions = actionsOf(rows[1]);
  EXPECT_FALSE(actions->isVisible());
  QEnterEvent enter(QPointF(100, 10), QPointF(100, 10), rows[1]->mapToGlobal(QPointF(100, 10)));
  QApplication::sendEvent(rows[1], &enter);
  EXPECT_FALSE(whole(actions)) << "shown at once";
  EXPECT_TRUE(QTest::qWaitFor([&] { return whole(actions); }, 5000)) << "never faded in";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(rows[1], &leave);
  EXPECT_TRUE(actions->isVisible()) << "hidden at once";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !actions->isVisible(); }, 5000)) << "never faded out";
}

// The background-window click button over the buttons list's top-trailing corner: 28 × 28, 18
// from the panel's trailing edge, its drawing 16 points in the palette's icon colour in either
// appearance (not the black of the template); the chords' More menu draws its own drawing in
// that colour too.
TEST_F(ProfileViews, TheSettingsDrawingsTakeThePalettesIconColour) {
  start({});
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    auto v = view(kGlobalID, fiveButtonMouse(), ProfilePageTab::buttons, dark);
    auto* background = v->findChild<QToolButton*>("profile.backgroundWindowClick");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->geometry(), QRect(498 - 18 - 28, 0, 28, 28));
    EXPECT_EQ(background->iconSize(), QSize(16, 16));
    EXPECT_EQ(background->toolTip(), ui::profileText("backgroundWindowClick.open"));
    EXPECT_EQ(background->accessibleName(), ui::profileText("backgroundWindowClick.open"));
    EXPECT_NEAR(symbolColor(*background).red(), ui::profileIconColor(dark).red(), 3);
    v->setTab(ProfilePageTab::chords);
    QCoreApplication::processEvents();
    QToolButton* more = nullptr;
    for (auto* b : v->findChildren<QToolButton*>()) {
      if (b->accessibleName() == ui::profileText("chords.more")) more = b;
    }
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->size(), QSize(20, 20));
    EXPECT_NEAR(symbolColor(*more).red(), ui::profileIconColor(dark).red(), 3);
  }
}

// The buttons panel and the chords panel show their hairline outline all round, over their
// lists (which leave the page's background to show through).
TEST_F(ProfileViews, ThePanelsOutlineIsDrawnOverTheirLists) {
  start({mapping(1, chord(4, 2), MappingAction::systemControl(SystemControlAction::showDesktop))});
  for (bool dark : {false, true}) {
    for (ProfilePageTab tab : {ProfilePageTab::buttons, ProfilePageTab::chords}) {
      SCOPED_TRACE(std::string(dark ? "dark " : "light ") + (tab == ProfilePageTab::buttons ? "buttons" : "chords"));
      auto v = view(kGlobalID, fiveButtonMouse(), tab, dark);
      const QImage shot = v->grab().toImage();
      const QColor hairline = ui::profileHairline(dark);
      const QColor inside = shot.pixelColor(200, ProfilePageView::kHeight - 6);
      const QColor edge = shot.pixelColor(200, ProfilePageView::kHeight - 1);
      // The half-point line over the panel's bottom row of pixels moves it towards the hairline.
      const double moved = double(edge.red() - inside.red()) / double(hairline.red() - inside.red());
      EXPECT_GT(moved, 0.2) << "no outline along the panel's bottom";
      EXPECT_LT(moved, 0.8);
    }
  }
}

}  // namespace
}  // namespace corvane::profile_test
