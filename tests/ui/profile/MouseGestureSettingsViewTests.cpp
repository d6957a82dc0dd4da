// Model headers first: Qt's keywords would clash with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/profile/MouseGestureSettings.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Uuid.h"
#include "core/titles/ActionSymbols.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "tests/app/profile/ProfileTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/profile/MouseGestureSettingsView.h"
#include "ui/titles/SymbolImages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>

namespace corvane::profile_test {
namespace {

using S = MouseGestureSlot;

// A host over a draft of its own, as the mapping editor would be.
struct GestureViewHost {
  GestureViewHost(int64_t button, std::vector<MouseMapping> mappings)
      : draft(std::make_shared<MouseGestureDraft>(button, std::map<int64_t, std::string>{}, std::move(mappings))) {}

  MouseGestureSettingsHost host() {
    MouseGestureSettingsHost h;
    h.draft = [d = draft] { return *d; };
    h.setDraft = [this](MouseGestureDraft d) { *draft = std::move(d); };
    h.editAction = [this](S slot) { asked.push_back({slot, false}); };
    h.recordShortcut = [this](S slot) { asked.push_back({slot, true}); };
    return h;
  }

  std::shared_ptr<MouseGestureDraft> draft;
  std::vector<std::pair<S, bool>> asked;
};

MouseMapping gestureViewMapping(uint64_t id, S slot, int64_t button, MappingAction action) {
  return mapping(id, mouse_gesture_slot::trigger(slot, button), std::move(action));
}

// Button 4 with a back and forward pair, a locked screen on the down drag and the volume on the wheel.
std::vector<MouseMapping> gestureViewButtonFour() {
  using A = MappingAction;
  std::vector<MouseMapping> list{gestureViewMapping(1, S::left, 4, A::systemControl(SystemControlAction::back)),
                                 gestureViewMapping(2, S::right, 4, A::systemControl(SystemControlAction::forward)),
                                 gestureViewMapping(3, S::down, 4, A::systemControl(SystemControlAction::lockScreen))};
  const auto volume = mouse_scroll_preset::actions(MouseScrollPreset::volume);
  list.push_back(gestureViewMapping(4, S::wheelUp, 4, volume[0]));
  list.push_back(gestureViewMapping(5, S::wheelDown, 4, volume[1]));
  return list;
}

// Button 5 with the pan-and-scroll drags, the desktop wheel preset and a shortcut on its click:
// the long titles, the pan selection titles and a current entry.
std::shared_ptr<MouseGestureDraft> gestureViewButtonFive() {
  auto draft = std::make_shared<MouseGestureDraft>(5, std::map<int64_t, std::string>{}, std::vector<MouseMapping>{});
  draft->apply(MouseDragPreset::panAndScroll, true);
  draft->apply(MouseScrollPreset::desktopAndLaunchpad);
  draft->setAction(MappingAction::keyboardShortcut(ShortcutSpec(6, ModifierSet({ModifierSet::command, ModifierSet::shift}),
                                                                "\u2318\u21E7Z")),
                   S::single);
  return draft;
}

// Picks a menu entry by its title, as a person would.
bool chooseGestureMenuEntry(QMenu* menu, const std::string& title) {
  for (QAction* action : menu->actions()) {
    if (action->menu() && chooseGestureMenuEntry(action->menu(), title)) return true;
    if (action->text().toStdString() == title) {
      action->trigger();
      return true;
    }
  }
  return false;
}

class MouseGestureSettingsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_ui::uiTestApplication("tests_ui_profile", true);
    // The image tables are made once per process: here, with the drawings there, whichever
    // case runs first.
    quickActionImages();
    dragPresetImages();
    scrollPresetImages();
    notSetActionImage();
  }
  titles_test::ResourceLocalization localization_;
  ScopedUuidSource uuids_{ScopedUuidSource::sequential(9000)};
};

// Menus write through the host's binding and the view redraws from the new draft; the shortcut
// entry asks the host; the restore entry names and restores the preset.
TEST_F(MouseGestureSettingsViewTest, MenusEditTheHostsDraft) {
  GestureViewHost host(4, gestureViewButtonFour());
  ui::MouseGestureSettingsView view(host.host());
  EXPECT_EQ(view.size(), QSize(440, 278));
  ASSERT_TRUE(view.slotPicker(S::up));
  EXPECT_EQ(view.slotPicker(S::up)->objectName(), "mouseGesture.up.picker");
  EXPECT_TRUE(view.slotPicker(S::up)->model().isPlaceholder());

  ASSERT_TRUE(chooseGestureMenuEntry(view.slotPicker(S::up)->menu(), localizedString("mission.missionControl")));
  EXPECT_EQ(host.draft->action(S::up), MappingAction::missionControl(MissionControlAction::missionControl));
  EXPECT_FALSE(view.slotPicker(S::up)->model().isPlaceholder()) << "redrawn from the new draft";
  EXPECT_EQ(view.slotPicker(S::up)->model().selectedTitle(), localizedString("mission.missionControl"));

  ASSERT_TRUE(chooseGestureMenuEntry(view.slotPicker(S::left)->menu(), localizedString("systemOperation.keyboardShortcut")));
  EXPECT_EQ(host.asked, (std::vector<std::pair<S, bool>>{{S::left, true}}));

  ASSERT_TRUE(chooseGestureMenuEntry(view.dragPresetPicker()->menu(), "Media Control"));
  EXPECT_EQ(host.draft->dragPreset, MouseDragPreset::mediaControl);
  EXPECT_EQ(view.restoreMenu(false)->actions().front()->text().toStdString(), "Restore Media Control");
  ASSERT_TRUE(chooseGestureMenuEntry(view.slotPicker(S::left)->menu(), localizedString("systemControl.back")));
  ASSERT_EQ(host.draft->dragPreset, MouseDragPreset::custom);
  EXPECT_EQ(view.restoreMenu(false)->actions().front()->text().toStdString(), "Restore Window Navigation");
  view.restoreMenu(false)->actions().front()->trigger();
  EXPECT_EQ(host.draft->action(S::left), mouse_drag_preset::actions(MouseDragPreset::windowNavigation)[1]);
}

// The middle button's hold-scroll section is drawn dimmed and takes no input.
TEST_F(MouseGestureSettingsViewTest, MiddleButtonDisablesTheHoldScrollSection) {
  GestureViewHost host(3, {});
  ui::MouseGestureSettingsView view(host.host());
  EXPECT_FALSE(view.holdScrollSection()->isEnabled());
  EXPECT_FALSE(view.slotPicker(S::wheelUp)->isEnabled());
  EXPECT_TRUE(view.slotPicker(S::left)->isEnabled());
  EXPECT_NEAR(view.scrollHeaderTitle()->palette().color(QPalette::WindowText).alphaF(), 0.85 * 0.35, 0.01);
}

// What the closed picker of a slot draws beside its title, and the image it was drawn from.
struct ShownSlotImage {
  std::optional<std::string> name;
  std::optional<QImage> image;  // none: no image shows
};

ShownSlotImage shownSlotImage(const ui::MouseGestureSettingsView& view, S slot) {
  ui::RightAccessoryPopup* picker = view.slotPicker(slot);
  ShownSlotImage shown{picker->model().shownImage(), std::nullopt};
  if (!picker->imageView()->isHidden()) {
    shown.image = picker->imageView()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return shown;
}

// The named image as the picker draws it: in its text colour, at the size it was shown.
std::optional<QImage> expectedSlotImage(const ui::MouseGestureSettingsView& view, S slot, std::string_view name,
                                        QSize pixels) {
  auto image = tintedSymbolImage(name, pixels, view.slotPicker(slot)->palette().color(QPalette::WindowText));
  if (image) *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return image;
}

// A slot's current value shows the image of its action: a one-step move its navigation picture
// (the quick Space moves in the menu too), a layout its window command's symbol, another
// system control its symbol; a drawing that is missing shows none.
TEST_F(MouseGestureSettingsViewTest, CurrentValuesShowTheImageOfTheirAction) {
  using A = MappingAction;
  const A moveWindow = A::systemControl(SystemControlAction::moveWindowLeftSpace);
  const A nextApp = A::applicationSwitcher(ApplicationSwitcherAction::nextApplication);
  const A leftHalf = A::windowTiling(WindowLayout::leftHalf);
  const A lock = A::systemControl(SystemControlAction::lockScreen);
  GestureViewHost host(4, {gestureViewMapping(1, S::left, 4, moveWindow), gestureViewMapping(2, S::right, 4, nextApp),
                           gestureViewMapping(3, S::up, 4, leftHalf), gestureViewMapping(4, S::down, 4, lock)});
  ui::MouseGestureSettingsView view(host.host());
  view.show();
  QCoreApplication::processEvents();

  struct Case {
    S slot;
    std::string image;
  } cases[] = {
      {S::left, "navigation-glyph.window.left"},
      {S::right, "navigation-glyph.application.right"},
      {S::up, WindowPanelCommand::layout(WindowLayout::leftHalf).symbolName()},
      {S::down, "lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.slot)));
    const ShownSlotImage shown = shownSlotImage(view, c.slot);
    EXPECT_EQ(shown.name, c.image);
    ASSERT_TRUE(shown.image) << "an image shows beside the title";
    EXPECT_EQ(shown.image, expectedSlotImage(view, c.slot, c.image, shown.image->size()));
    // The menu opens on the current entry, with the same image.
    const auto& menu = view.slotPicker(c.slot)->model().menu();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().image, c.image);
    EXPECT_FALSE(view.slotPicker(c.slot)->menu()->actions().front()->icon().isNull());
  }
  // A navigation picture, not the action's plain symbol.
  const QSize pixels = shownSlotImage(view, S::left).image->size();
  EXPECT_NE(shownSlotImage(view, S::left).image,
            expectedSlotImage(view, S::left, mappingActionSymbolName(moveWindow), pixels));
  int spaceMoves = 0;
  for (const auto& entry : view.slotPicker(S::down)->model().menu()) {
    if (entry.title == localizedString("windowMenu.swipeLeft")) {
      ++spaceMoves;
      EXPECT_EQ(entry.image, "navigation-glyph.desktop.left");
    } else if (entry.title == localizedString("windowMenu.swipeRight")) {
      ++spaceMoves;
      EXPECT_EQ(entry.image, "navigation-glyph.desktop.right");
    }
  }
  EXPECT_EQ(spaceMoves, 2) << "the quick Space moves";

  // Without the symbol drawings the value shows its title alone. (The navigation pictures are
  // drawn once per process: they were drawn above, with the drawings there.)
  auto empty = std::filesystem::temp_directory_path() / ("corvane-no-symbols-" + Uuid::random().uuidString());
  std::filesystem::create_directories(empty);
  {
    ScopedLocalization elsewhere(titles_test::languageSource("en"), empty);
    GestureViewHost bare(4, {gestureViewMapping(4, S::down, 4, lock)});
    ui::MouseGestureSettingsView bareView(bare.host());
    bareView.show();
    QCoreApplication::processEvents();
    const ShownSlotImage shown = shownSlotImage(bareView, S::down);
    EXPECT_EQ(shown.name, "lock");
    EXPECT_FALSE(shown.image) << "no drawing, no image";
    EXPECT_FALSE(bareView.slotPicker(S::down)->model().selectedTitle().empty());
  }
  std::filesystem::remove_all(empty);
}

// The pickers show the images of the process-wide tables, made once: with the drawings gone
// afterwards, the presets, the quick actions and the not-set entry still show theirs (an image
// drawn by its symbol's name would be gone with the drawings).
TEST_F(MouseGestureSettingsViewTest, PickersTakeTheirImagesFromTheTables) {
  auto empty = std::filesystem::temp_directory_path() / ("corvane-no-symbols-" + Uuid::random().uuidString());
  std::filesystem::create_directories(empty);
  {
    ScopedLocalization elsewhere(titles_test::languageSource("en"), empty);
    ASSERT_FALSE(symbolImage(dragPresetSymbolName(MouseDragPreset::mediaControl))) << "the drawings are gone";
    GestureViewHost host(4, {});
    MouseGestureDraft draft = *host.draft;
    draft.apply(MouseDragPreset::mediaControl, true);
    draft.apply(MouseScrollPreset::volume);
    *host.draft = draft;
    ui::MouseGestureSettingsView view(host.host());
    view.show();
    QCoreApplication::processEvents();

    struct Case {
      const char* name;
      ui::RightAccessoryPopup* picker;
      QIcon table;
    } cases[] = {
        {"drag preset", view.dragPresetPicker(), dragPresetImages().at(MouseDragPreset::mediaControl)},
        {"scroll preset", view.scrollPresetPicker(), scrollPresetImages().at(MouseScrollPreset::volume)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_FALSE(c.picker->imageView()->isHidden()) << "the selected preset shows its image";
      const QImage shown =
          c.picker->imageView()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      const QImage expected =
          tintedDrawing(c.table.pixmap(shown.size(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                        c.picker->palette().color(QPalette::WindowText));
      EXPECT_EQ(shown, expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
      for (QAction* action : c.picker->menu()->actions()) {
        if (!action->isSeparator()) EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
      }
    }
    // A direction slot's menu: the not-set entry and the quick actions with an image.
    int withImage = 0;
    for (QAction* action : view.slotPicker(S::left)->menu()->actions()) {
      if (action->isSeparator()) continue;
      const std::string title = action->text().toStdString();
      if (title == localizedString("common.notSet") || title == localizedString("sequence.shortcutPreset.copy") ||
          title == localizedString("systemOperation.keyboardShortcut")) {
        EXPECT_FALSE(action->icon().isNull()) << title;
        ++withImage;
      }
    }
    EXPECT_EQ(withImage, 3);
  }
  std::filesystem::remove_all(empty);
}

// Button 4, the middle button and button 5 with presets, light and dark: the reviewed picture.
TEST_F(MouseGestureSettingsViewTest, MatchesTheReviewedSheet) {
  const int w = ui::MouseGestureSettingsView::kWidth;
  const int h = ui::MouseGestureSettingsView::kHeight;
  QImage sheet(3 * (w + 8), 2 * (h + 8), QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::gray);
  QPainter painter(&sheet);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      GestureViewHost host(column == 0 ? 4 : 3, column == 0 ? gestureViewButtonFour() : std::vector<MouseMapping>{});
      if (column == 2) host.draft = gestureViewButtonFive();
      QWidget box;
      box.setPalette(ui::controlPalette(row == 1));
      box.setAutoFillBackground(true);
      box.resize(w, h);
      ui::MouseGestureSettingsView view(host.host(), &box);
      box.show();
      QCoreApplication::processEvents();
      QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(1);
      box.render(&image);
      painter.drawImage(column * (w + 8), row * (h + 8), image);
    }
  }
  painter.end();
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/profile/golden/gesture-settings.png");
}

}  // namespace
}  // namespace corvane::profile_test
