#include <gtest/gtest.h>

#include <memory>

#include "app/profile/MouseGestureSettings.h"
#include "core/foundation/Localization.h"
#include "tests/app/profile/ProfileTestSupport.h"

namespace corvane::profile_test {
namespace {

using S = MouseGestureSlot;
using GestureKind = GestureActionChoice::Kind;

// A host over a draft of its own that counts writes and the editor requests it hears.
struct GestureSettingsHost {
  explicit GestureSettingsHost(int64_t button, std::vector<MouseMapping> mappings = {},
                               std::map<int64_t, std::string> keys = {})
      : draft(std::make_shared<MouseGestureDraft>(button, keys, std::move(mappings))) {}

  MouseGestureSettingsModel model(bool withRecorder = true, bool heldInput = true) {
    MouseGestureSettingsHost host;
    host.draft = [d = draft] { return *d; };
    host.setDraft = [this](MouseGestureDraft d) {
      ++writes;
      *draft = std::move(d);
    };
    host.editAction = [this](S slot) { requests.push_back({slot, false}); };
    if (withRecorder) host.recordShortcut = [this](S slot) { requests.push_back({slot, true}); };
    host.supportsHeldInput = heldInput;
    return MouseGestureSettingsModel(std::move(host));
  }

  std::shared_ptr<MouseGestureDraft> draft;
  int writes = 0;
  std::vector<std::pair<S, bool>> requests;  // slot, shortcut recorder
};

MouseMapping gestureMapping(uint64_t id, S slot, int64_t button, MappingAction action, bool enabled = true) {
  return mapping(id, mouse_gesture_slot::trigger(slot, button), std::move(action), enabled);
}

class MouseGestureSettingsTest : public ::testing::Test {
 protected:
  titles_test::ResourceLocalization localization_;
  ScopedUuidSource uuids_{ScopedUuidSource::sequential(8000)};
};

// The rows of button 4 with a left drag set: order, symbols, titles, sizes, identifiers,
// placeholder state; the click row shows the button's factory action.
TEST_F(MouseGestureSettingsTest, RowsOfAButton) {
  const MappingAction back = MappingAction::systemControl(SystemControlAction::back);
  GestureSettingsHost host(4, {gestureMapping(1, S::left, 4, back)});
  auto model = host.model();
  struct Expected {
    S slot;
    const char* symbol;
    std::string title;
    int height;
    int leading;
    bool placeholder;
    const char* identifier;
  };
  const std::vector<Expected> table{
      {S::left, "\u2190", "Drag Left", 26, 26, false, "mouseGesture.left"},
      {S::right, "\u2192", "Drag Right", 26, 26, true, "mouseGesture.right"},
      {S::up, "\u2191", "Drag Up", 26, 26, true, "mouseGesture.up"},
      {S::down, "\u2193", "Drag Down", 26, 26, true, "mouseGesture.down"},
      {S::wheelUp, "\u2191", localizedString("scroll.up"), 26, 26, true, "mouseGesture.wheelUp"},
      {S::wheelDown, "\u2193", localizedString("scroll.down"), 26, 26, true, "mouseGesture.wheelDown"},
      {S::single, "\u25CB", "Click", 28, 10, false, "mouseGesture.single"},
  };
  std::vector<MouseGestureSlotRow> rows = model.directionRows();
  for (const auto& r : model.wheelRows()) rows.push_back(r);
  rows.push_back(model.clickRow());
  ASSERT_EQ(rows.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].identifier);
    EXPECT_EQ(rows[i].slot, table[i].slot);
    EXPECT_EQ(rows[i].symbol, table[i].symbol);
    EXPECT_EQ(rows[i].title, table[i].title);
    EXPECT_EQ(rows[i].height, table[i].height);
    EXPECT_EQ(rows[i].leadingPadding, table[i].leading);
    EXPECT_EQ(rows[i].isPlaceholder, table[i].placeholder);
    EXPECT_EQ(rows[i].accessibilityIdentifier, table[i].identifier);
    EXPECT_EQ(rows[i].isClickRow, table[i].slot == S::single);
    EXPECT_TRUE(rows[i].isEnabled);
    EXPECT_EQ(rows[i].opacity, 1);
  }
  EXPECT_EQ(rows[0].selection, GestureActionChoice::of(back));
  EXPECT_EQ(rows[1].selection, GestureActionChoice::notSet());
  EXPECT_EQ(rows[0].options.front().value, GestureActionChoice::notSet());
  EXPECT_EQ(MouseGestureSettingsModel::entryImageName(rows[0].options.front()), "minus.circle");
  EXPECT_TRUE(model.isHoldScrollEnabled());
}

// The middle button: the hold-scroll section is dimmed and disabled, and its menus change nothing.
TEST_F(MouseGestureSettingsTest, MiddleButtonHasNoHeldWheelGestures) {
  GestureSettingsHost host(3);
  auto model = host.model();
  EXPECT_FALSE(model.isHoldScrollEnabled());
  for (const auto& row : model.wheelRows()) {
    EXPECT_FALSE(row.isEnabled);
    EXPECT_DOUBLE_EQ(row.opacity, 0.35);
  }
  const auto header = model.scrollHeader();
  EXPECT_FALSE(header.isEnabled);
  EXPECT_DOUBLE_EQ(header.titleOpacity, 0.35);
  EXPECT_DOUBLE_EQ(model.dragHeader().titleOpacity, 1);
  model.select(GestureActionChoice::of(MappingAction::systemControl(SystemControlAction::back)), S::wheelUp);
  model.select(GestureActionChoice{GestureKind::chooseAction, std::nullopt}, S::wheelDown);
  EXPECT_EQ(host.writes, 0);
  EXPECT_TRUE(host.requests.empty());
  EXPECT_FALSE(host.draft->action(S::wheelUp));
}

// What each menu choice does to the draft and the host, by the slot's contents.
TEST_F(MouseGestureSettingsTest, ChoicesInASlotMenu) {
  const MappingAction back = MappingAction::systemControl(SystemControlAction::back);
  const MappingAction forward = MappingAction::systemControl(SystemControlAction::forward);
  const MappingAction windowPanel = *MouseQuickActions::action(MouseQuickActions::Item::windowPanel);
  const MappingAction custom = MappingAction::systemControl(SystemControlAction::lockScreen);
  struct Case {
    const char* name;
    S slot;
    GestureActionChoice choice;
    bool writes;
    std::optional<MappingAction> slotAction;  // after the choice
    std::vector<std::pair<S, bool>> requests;
    bool withRecorder = true;
  };
  const std::vector<Case> table{
      {"another quick action", S::left, GestureActionChoice::of(forward), true, forward, {}},
      {"the selected quick action again", S::left, GestureActionChoice::of(back), false, back, {}},
      {"the window panel on a wheel slot", S::wheelUp, GestureActionChoice::of(windowPanel), false, std::nullopt, {}},
      {"the window panel on a drag", S::up, GestureActionChoice::of(windowPanel), true, windowPanel, {}},
      {"an action that is no quick action", S::down, GestureActionChoice::of(custom), false, std::nullopt, {}},
      {"not set on a set slot", S::left, GestureActionChoice::notSet(), true, std::nullopt, {}},
      {"not set on an empty slot", S::right, GestureActionChoice::notSet(), false, std::nullopt, {}},
      {"not set on a click with a factory action", S::single, GestureActionChoice::notSet(), false,
       std::nullopt, {}},
      {"the current entry", S::left, GestureActionChoice::current(), false, back, {}},
      {"keyboard shortcut", S::up, GestureActionChoice{GestureKind::keyboardShortcut, std::nullopt}, false, std::nullopt,
       {{S::up, true}}},
      {"keyboard shortcut without a recorder", S::up, GestureActionChoice{GestureKind::keyboardShortcut, std::nullopt}, false,
       std::nullopt, {{S::up, false}}, false},
      {"choose action", S::wheelDown, GestureActionChoice{GestureKind::chooseAction, std::nullopt}, false, std::nullopt,
       {{S::wheelDown, false}}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    GestureSettingsHost host(4, {gestureMapping(1, S::left, 4, back)});
    const MouseGestureDraft before = *host.draft;
    auto model = host.model(c.withRecorder);
    model.select(c.choice, c.slot);
    EXPECT_EQ(host.writes, c.writes ? 1 : 0);
    if (!c.writes) {
      EXPECT_EQ(*host.draft, before) << "the host sees no change";
    } else {
      EXPECT_TRUE(host.draft->changedSlots.contains(c.slot));
    }
    auto held = host.draft->mappings.find(c.slot);
    const bool active = held != host.draft->mappings.end() && held->second.isEnabled;
    EXPECT_EQ(active ? std::optional<MappingAction>(held->second.action) : std::nullopt, c.slotAction);
    EXPECT_EQ(host.requests, c.requests);
  }
  // A host without held input offers no window panel anywhere.
  GestureSettingsHost noHeld(4);
  auto model = noHeld.model(true, false);
  model.select(GestureActionChoice::of(windowPanel), S::left);
  EXPECT_EQ(noHeld.writes, 0);
}

// A button whose click does nothing by default offers "not set" on its click row too.
TEST_F(MouseGestureSettingsTest, ClickWithoutFactoryActionCanBeUnset) {
  const MappingAction back = MappingAction::systemControl(SystemControlAction::back);
  GestureSettingsHost host(9, {gestureMapping(1, S::single, 9, back)});
  ASSERT_TRUE(host.draft->factoryClickAction.is<MappingAction::NoAction>());
  auto model = host.model();
  EXPECT_EQ(model.clickRow().options.front().value, GestureActionChoice::notSet());
  model.select(GestureActionChoice::notSet(), S::single);
  EXPECT_EQ(host.writes, 1);
  EXPECT_TRUE(model.clickRow().isPlaceholder);
}

// The preset headers: every preset in order (the wheel's with its separators), the selection,
// a choice fills the slots, and the restore entry names what it restores.
TEST_F(MouseGestureSettingsTest, PresetHeaders) {
  GestureSettingsHost host(4);
  auto model = host.model();
  auto drag = model.dragHeader();
  EXPECT_EQ(drag.title, "Hold and Drag");
  ASSERT_EQ(drag.entries.size(), allCases<MouseDragPreset>().size());
  EXPECT_EQ(drag.entries.front().value, MouseDragPreset::windowNavigation);
  EXPECT_EQ(drag.entries.front().title, "Window Navigation");
  EXPECT_EQ(drag.selection, MouseDragPreset::custom);
  EXPECT_EQ(drag.restorePreset, MouseDragPreset::windowNavigation) << "a custom set restores the first preset";
  EXPECT_EQ(drag.restoreTitle, "Restore Window Navigation");

  auto wheel = model.scrollHeader();
  std::vector<std::optional<MouseScrollPreset>> values;
  for (const auto& e : wheel.entries) values.push_back(e.value);
  using P = MouseScrollPreset;
  const std::vector<std::optional<P>> expected{P::desktopAndLaunchpad, P::spaces, P::applicationNavigation,
                                               P::brightness, std::nullopt, P::media, P::volume, P::zoom,
                                               P::horizontal, P::rotation, std::nullopt, P::quick, P::precise,
                                               std::nullopt, P::custom};
  EXPECT_EQ(values, expected);
  EXPECT_EQ(wheel.restorePreset, P::desktopAndLaunchpad);
  EXPECT_EQ(wheel.restoreTitle, "Restore Desktop and Launcher");

  model.chooseDragPreset(MouseDragPreset::mediaControl);
  EXPECT_EQ(host.draft->dragPreset, MouseDragPreset::mediaControl);
  EXPECT_EQ(host.draft->action(S::left), mouse_drag_preset::actions(MouseDragPreset::mediaControl)[1]);
  EXPECT_EQ(model.dragHeader().restoreTitle, "Restore " + localizedString("action.kind.musicControl"));
  model.chooseScrollPreset(P::volume);
  EXPECT_EQ(host.draft->scrollPreset, P::volume);
  EXPECT_EQ(host.draft->action(S::wheelUp), mouse_scroll_preset::actions(P::volume)[0]);

  // Restoring puts the preset's actions back after a slot was changed by hand.
  model.select(GestureActionChoice::of(MappingAction::systemControl(SystemControlAction::back)), S::left);
  ASSERT_EQ(host.draft->dragPreset, MouseDragPreset::custom);
  model.restoreDragPreset();
  EXPECT_EQ(host.draft->action(S::left), mouse_drag_preset::actions(MouseDragPreset::windowNavigation)[1]);
  model.restoreScrollPreset();
  EXPECT_EQ(host.draft->scrollPreset, P::volume);
}

}  // namespace
}  // namespace corvane::profile_test
