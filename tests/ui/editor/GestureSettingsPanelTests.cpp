// Model headers first: Qt's keywords would clash with them.
#include <gtest/gtest.h>

#include <optional>

#include "app/editor/MappingEditorModel.h"
#include "core/foundation/Localization.h"
#include "core/titles/WindowActionImage.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/profile/ProfileTestSupport.h"
#include "tests/support/UiTestApplication.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/editor/GestureSettingsPanel.h"
#include "ui/editor/MappingEditorFactory.h"
#include "ui/editor/MappingEditorSidebar.h"
#include "ui/editor/MappingEditorView.h"
#include "ui/profile/MouseGestureSettingsView.h"
#include "tests/ui/editor/ProfilePagePath.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace corvane::ui {
namespace {

using S = MouseGestureSlot;

std::optional<MappingAction> gesturePathStoredAction(const CorvaneConfiguration& configuration, const MouseTrigger& t) {
  for (const auto& profile : configuration.profiles) {
    if (profile.id != profile_test::kGlobalID) continue;
    for (const auto& m : profile.mappings()) {
      if (m.trigger == t && m.isEnabled) return m.action;
    }
  }
  return std::nullopt;
}

// The person's path: open button 4's editor from the profile page, choose the gesture kind,
// give the left drag a quick action from its menu and the up drag a click through the slot's
// own editor, press Done. The configuration file then holds both gestures.
TEST(GestureSettingsThroughTheProfilePage, SetsDragsAndStoresTheSet) {
  test_ui::uiTestApplication("tests_ui_editor", true);
  profile_path::ProfilePagePath page;
  page.start({});
  MappingEditorFactory editors(mappingEditorServices(page.host_, nullptr, page.store_.get()));
  ProfilePageView view(page.host_, *page.store_, page.model_, page.stored(profile_test::kGlobalID),
                       profile_test::mouse({1, 2, 3, 4, 5}), ProfilePageTab::buttons, editors);
  auto* editor = profile_path::openEditorOnCard(view, 4);
  ASSERT_TRUE(editor);
  // An editor's sheet is the editor's own size and cannot be resized or maximised: a larger one
  // would show nothing but black around the editor.
  auto expectEditorSized = [](QWidget* sheet) {
    ASSERT_TRUE(sheet && sheet->isWindow());
    EXPECT_EQ(sheet->minimumSize(), QSize(628, 398));
    EXPECT_EQ(sheet->maximumSize(), QSize(628, 398));
    EXPECT_EQ(sheet->size(), QSize(628, 398));
  };
  expectEditorSized(editor->window());
  QTest::mouseClick(editor->sidebar(), Qt::LeftButton, {}, editor->sidebar()->rowRect(editor::ActionKind::click).center());
  QTest::mouseClick(editor->sidebar(), Qt::LeftButton, {},
                    editor->sidebar()->rowRect(editor::ActionKind::gesture).center());
  auto* panel = dynamic_cast<GestureSettingsPanel*>(editor->panel());
  ASSERT_TRUE(panel && panel->isVisible()) << "the gesture kind shows the gesture panel";
  MouseGestureSettingsView* gestures = panel->settingsView();

  ASSERT_TRUE(profile_path::chooseMenuEntry(gestures->slotPicker(S::left), localizedString("systemControl.forward")));
  EXPECT_EQ(gestures->slotPicker(S::left)->model().selectedTitle(), localizedString("systemControl.forward"));
  // A Space move shows the desktop's navigation picture beside its title.
  ASSERT_TRUE(profile_path::chooseMenuEntry(gestures->slotPicker(S::down), localizedString("windowMenu.swipeLeft")));
  EXPECT_EQ(gestures->slotPicker(S::down)->model().shownImage(),
            navigationGlyphName({NavigationGlyphSubject::desktop, NavigationGlyphDirection::left}));
  EXPECT_FALSE(gestures->slotPicker(S::down)->imageView()->isHidden());

  ASSERT_TRUE(profile_path::chooseMenuEntry(gestures->slotPicker(S::up), localizedString("mouseGesture.chooseAction")));
  QCoreApplication::processEvents();
  QDialog* sheet = panel->slotSheet();
  ASSERT_TRUE(sheet && sheet->isVisible()) << "the slot's own editor opens as a sheet";
  auto* nested = sheet->findChild<MappingEditorView*>();
  ASSERT_TRUE(nested);
  expectEditorSized(sheet);
  EXPECT_EQ(nested->geometry(), QRect(0, 0, 628, 398)) << "the slot's editor fills its sheet";
  EXPECT_FALSE(nested->model().draft().gestureDraft);
  QTest::mouseClick(nested->sidebar(), Qt::LeftButton, {}, nested->sidebar()->rowRect(editor::ActionKind::click).center());
  QTest::mouseClick(nested->doneButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(panel->slotSheet()) << "the sheet closed";
  EXPECT_FALSE(editor->model().draft().editingGestureSlot);
  EXPECT_FALSE(gestures->slotPicker(S::up)->model().isPlaceholder()) << "the up drag now holds the click";
  const MouseTrigger left = mouse_gesture_slot::trigger(S::left, 4);
  const MouseTrigger up = mouse_gesture_slot::trigger(S::up, 4);
  EXPECT_FALSE(gesturePathStoredAction(page.store_->configuration(), left)) << "nothing stored before Done";

  QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.findChild<MappingEditorView*>() && view.findChild<MappingEditorView*>()->isVisible());
  // A second store reads the file the first one wrote.
  const CorvaneConfiguration onDisk = ConfigStore(page.host_, page.store_->fileURL(), CorvaneConfiguration{}).configuration();
  EXPECT_EQ(gesturePathStoredAction(onDisk, left), MappingAction::systemControl(SystemControlAction::forward));
  const auto upAction = gesturePathStoredAction(onDisk, up);
  ASSERT_TRUE(upAction);
  EXPECT_EQ(*upAction, *editor::MappingEditorModel(editor::MappingEditorInputs{}, {}).draftAction())
      << "the click panel's default, chosen in the slot's editor";
  // The page's card of button 4 sums up its gestures.
  QCoreApplication::processEvents();
  bool summarised = false;
  for (auto* c : view.findChildren<AssignmentCardView*>()) {
    if (c->card().button == 4 && c->isVisible()) {
      summarised = c->card().subtitle.rfind(localizedString("action.kind.gesture") + "-", 0) == 0;
    }
  }
  EXPECT_TRUE(summarised);
}

}  // namespace
}  // namespace corvane::ui
