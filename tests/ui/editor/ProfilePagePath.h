#pragma once
// What the tests that go from a button's card on the profile page through the real mapping
// editor to the configuration share: the page fixture, opening a card's editor and picking a
// menu entry as a person would.

#include <cstdint>
#include <string>

#include "tests/app/profile/ProfileTestSupport.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/editor/MappingEditorView.h"
#include "ui/profile/AssignmentCardView.h"
#include "ui/profile/ProfilePageView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace corvane::ui::profile_path {

// The profile page test's store, host and model, usable outside a test fixture.
struct ProfilePagePath : profile_test::ProfilePageTest {
  void TestBody() override {}
  using ProfilePageTest::host_;
  using ProfilePageTest::model_;
  using ProfilePageTest::start;
  using ProfilePageTest::store_;
  using ProfilePageTest::stored;
};

// Shows the page, clicks the button's card and answers the editor that opened (none: no card
// or no editor).
inline MappingEditorView* openEditorOnCard(ProfilePageView& view, int64_t button) {
  view.show();
  QCoreApplication::processEvents();
  AssignmentCardView* card = nullptr;
  for (auto* c : view.findChildren<AssignmentCardView*>()) {
    if (c->card().button == button) card = c;
  }
  if (!card) return nullptr;
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(60, 20));
  QCoreApplication::processEvents();
  return view.findChild<MappingEditorView*>();
}

// Triggers the entry of a menu (or of one of its submenus) with that title.
inline bool chooseMenuEntry(QMenu* menu, const std::string& title) {
  for (QAction* action : menu->actions()) {
    if (action->menu() && chooseMenuEntry(action->menu(), title)) return true;
    if (action->text().toStdString() == title) {
      action->trigger();
      return true;
    }
  }
  return false;
}

inline bool chooseMenuEntry(RightAccessoryPopup* popup, const std::string& title) {
  return popup && chooseMenuEntry(popup->menu(), title);
}

}  // namespace corvane::ui::profile_path
