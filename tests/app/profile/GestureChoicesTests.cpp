#include <gtest/gtest.h>

#include "app/profile/GestureChoices.h"
#include "app/profile/ProfilePage.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "tests/app/profile/ProfileTestSupport.h"

namespace corvane::profile_test {
namespace {

using S = MouseGestureSlot;

class GestureChoicesTest : public ::testing::Test {
 protected:
  titles_test::ResourceLocalization localization_;
  ScopedUuidSource uuids_{ScopedUuidSource::sequential(7000)};
};

MouseMapping slotMapping(uint64_t id, S slot, int64_t button, MappingAction action, bool enabled = true) {
  return mapping(id, mouse_gesture_slot::trigger(slot, button), std::move(action), enabled);
}

TEST_F(GestureChoicesTest, CurrentChoiceBySlotContents) {
  const MappingAction back = MappingAction::systemControl(SystemControlAction::back);
  const MappingAction custom = MappingAction::systemControl(SystemControlAction::lockScreen);
  MouseGestureDraft draft(4, {}, {slotMapping(1, S::left, 4, back), slotMapping(2, S::right, 4, back, false),
                                  slotMapping(3, S::up, 4, custom)});
  GestureChoices choices(draft, true, nullptr);
  EXPECT_EQ(choices.currentChoice(S::left), GestureActionChoice::of(back));
  EXPECT_EQ(choices.currentChoice(S::right), GestureActionChoice::notSet()) << "a disabled mapping counts as not set";
  EXPECT_EQ(choices.currentChoice(S::up), GestureActionChoice::current());
  EXPECT_EQ(choices.currentChoice(S::down), GestureActionChoice::notSet());
  // The current entry comes first, then a separator; the not-set entry is offered.
  auto up = choices.actionOptions(S::up);
  EXPECT_EQ(up[0].value, GestureActionChoice::current());
  EXPECT_TRUE(up[1].isSeparator());
  EXPECT_EQ(up[2].value, GestureActionChoice::notSet());
  auto left = choices.actionOptions(S::left);
  EXPECT_EQ(left[0].value, GestureActionChoice::notSet());
  EXPECT_TRUE(left[1].isSeparator());
  // Six groups with a separator between each.
  size_t separators = std::count_if(left.begin(), left.end(), [](const GestureMenuEntry& e) { return e.isSeparator(); });
  EXPECT_EQ(separators, 6u);
}

// A shortcut's modifiers show with their PC names, also where its title holds none of them.
TEST_F(GestureChoicesTest, CurrentTitleNamesTheShortcutsModifiers) {
  struct Case {
    ShortcutSpec shortcut;
    std::string title;
  };
  const ModifierSet superShift({ModifierSet::command, ModifierSet::shift});
  const std::vector<Case> cases{
      // Ctrl+C is the copy quick action here; Super+C is a shortcut of the user's own.
      {ShortcutSpec(8, ModifierSet::control, "\u2303C"), "Shortcut \u2303 Ctrl + C \u00B7 Custom"},
      {ShortcutSpec(8, ModifierSet::command, "\u2318C"), "Shortcut \u2318 Super + C"},
      {ShortcutSpec(0, superShift, ""), "Shortcut \u00B7 \u2318 Super + \u21E7 Shift"},
  };
  for (const auto& c : cases) {
    const MouseMapping m = slotMapping(1, S::left, 4, MappingAction::keyboardShortcut(c.shortcut));
    EXPECT_EQ(GestureChoices::currentTitle(m, S::left), c.title) << c.shortcut.display;
  }
}

TEST_F(GestureChoicesTest, ClickSlotShowsTheFactoryActionWithoutNotSet) {
  MouseGestureDraft draft(4, {}, {});
  ASSERT_FALSE(draft.factoryClickAction.is<MappingAction::NoAction>());
  GestureChoices choices(draft, true, nullptr);
  auto effective = choices.effectiveMapping(S::single);
  ASSERT_TRUE(effective);
  EXPECT_EQ(effective->action, draft.factoryClickAction);
  for (const auto& entry : choices.actionOptions(S::single)) {
    EXPECT_NE(entry.value, GestureActionChoice::notSet());
  }
}

TEST_F(GestureChoicesTest, UnavailableQuickActions) {
  using Item = MouseQuickActions::Item;
  MouseGestureDraft middle(3, {}, {});
  GestureChoices onMiddle(middle, true, nullptr);
  EXPECT_EQ(onMiddle.unavailableReason(Item::back, S::wheelUp), "quickAction.unsupportedTrigger");
  for (const auto& entry : onMiddle.actionOptions(S::wheelUp)) {
    if (entry.value == GestureActionChoice::notSet()) {
      EXPECT_TRUE(entry.isEnabled);
    }
    if (entry.imageItem) {
      EXPECT_FALSE(entry.isEnabled);
    }
  }
  MouseGestureDraft four(4, {}, {});
  GestureChoices held(four, true, nullptr);
  EXPECT_EQ(held.unavailableReason(Item::windowPanel, S::wheelDown), "quickAction.requiresHeldInput");
  EXPECT_EQ(held.unavailableReason(Item::windowPanel, S::left), std::nullopt);
  GestureChoices noHeld(four, false, nullptr);
  EXPECT_EQ(noHeld.unavailableReason(Item::windowPanel, S::left), "quickAction.requiresHeldInput");
  GestureChoices picky(four, true, [](const MappingAction& a) { return !a.is<MappingAction::MusicControl>(); });
  EXPECT_EQ(picky.unavailableReason(Item::playPause, S::left), "quickAction.unsupportedTrigger");
  EXPECT_EQ(picky.unavailableReason(Item::keyboardShortcut, S::left), std::nullopt);
}

TEST_F(GestureChoicesTest, TitlesOfSlotMappings) {
  // Pan scroll on a direction: the selection title names the slot's pan.
  MouseGestureDraft draft(4, {}, {slotMapping(1, S::left, 4, GestureChoices::panScrollAction())});
  GestureChoices choices(draft, true, nullptr);
  auto options = choices.actionOptions(S::left);
  ASSERT_EQ(options[0].value, GestureActionChoice::current());
  EXPECT_EQ(options[0].selectionTitle, localizedString("mouseGesture.pan.left"));
  EXPECT_EQ(GestureChoices::currentTitle(slotMapping(2, S::up, 4, MappingAction::system(SystemAction::showDesktop)), S::up),
            localizedString("mouseGesture.desktopMinimizeAll"));
  // A held-scroll mode ends the title with its preset's name.
  MouseMapping held = slotMapping(3, S::wheelUp, 4, MappingAction::systemControl(SystemControlAction::lockScreen));
  held.heldScrollMode = HeldScrollMode::applicationNavigation;
  std::string title = GestureChoices::currentTitle(held, S::wheelUp);
  std::string preset = localizedString(mouse_scroll_preset::titleKey(MouseScrollPreset::applicationNavigation));
  EXPECT_EQ(title.substr(title.size() - preset.size()), preset);
  // A quick action alone is marked custom.
  EXPECT_EQ(GestureChoices::currentTitle(slotMapping(4, S::up, 4, MappingAction::systemControl(SystemControlAction::back)), S::up),
            mouseMappingActionTitle(slotMapping(4, S::up, 4, MappingAction::systemControl(SystemControlAction::back))) +
                " \u00B7 " + localizedString("wheel.scope.custom"));
  EXPECT_EQ(GestureChoices::actionTitle(MappingAction::noAction(), S::left), localizedString("action.kind.noAction"));
}

TEST_F(GestureChoicesTest, SummaryOnlyWithGestures) {
  EXPECT_EQ(mouseGestureSummary(MouseGestureDraft(4, {}, {})), std::nullopt);
  MouseGestureDraft draft(4, {}, {slotMapping(1, S::doubleClick, 4, MappingAction::systemControl(SystemControlAction::lockScreen))});
  EXPECT_EQ(mouseGestureSummary(draft), localizedString("action.kind.gesture") + "-" + localizedString("wheel.scope.custom"));
}

}  // namespace
}  // namespace corvane::profile_test
