#include <gtest/gtest.h>

#include "core/input/MouseQuickActions.h"

namespace corvane {
namespace {

using namespace MouseQuickActions;
using A = MappingAction;

TEST(MouseQuickActions, CatalogueRoundTripsItsOwnActions) {
  size_t count = 0;
  for (const auto& group : groups()) {
    for (Item item : group) {
      ++count;
      EXPECT_FALSE(titleKey(item).empty());
      if (auto a = action(item)) {
        EXPECT_EQ(canonicalItem(*a), item) << titleKey(item);
      }
    }
  }
  EXPECT_EQ(count, 25u);
  EXPECT_EQ(action(Item::keyboardShortcut), std::nullopt);
  // Copy, paste and undo are this desktop's Control shortcuts.
  EXPECT_EQ(action(Item::copy), A::keyboardShortcut(ShortcutSpec(8, ModifierSet::control, "\u2303C")));
  EXPECT_EQ(action(Item::paste), A::keyboardShortcut(ShortcutSpec(9, ModifierSet::control, "\u2303V")));
  EXPECT_EQ(action(Item::undo), A::keyboardShortcut(ShortcutSpec(6, ModifierSet::control, "\u2303Z")));
}

TEST(MouseQuickActions, RecognisesEquivalentForms) {
  EXPECT_EQ(canonicalItem(A::keyboardShortcut(ShortcutSpec(7, ModifierSet::control, "X"))), std::nullopt);
  EXPECT_EQ(canonicalItem(A::keyboardShortcut(ShortcutSpec(8, ModifierSet::control | ModifierSet::shift, "C"))),
            std::nullopt);
  EXPECT_EQ(canonicalItem(A::keyboardShortcut(ShortcutSpec(6, ModifierSet::control, "anything"))), Item::undo);
  // A Command shortcut stored before stays the shortcut it was recorded as, no quick action.
  EXPECT_EQ(canonicalItem(A::keyboardShortcut(ShortcutSpec(8, ModifierSet::command, "\u2318C"))), std::nullopt);
  EXPECT_EQ(canonicalItem(A::system(SystemAction::nextTrack)), Item::next);
  EXPECT_EQ(canonicalItem(A::system(SystemAction::lockScreen)), std::nullopt);
  EXPECT_EQ(canonicalItem(A::systemControl(SystemControlAction::missionControl)), Item::missionControl);
  EXPECT_EQ(canonicalItem(A::mouse(MouseOutputAction::back)), Item::back);
  EXPECT_EQ(canonicalItem(A::windowTiling(WindowLayout::maximize)), Item::maximize);
  EXPECT_EQ(canonicalItem(A::windowTiling(WindowLayout::leftHalf)), std::nullopt);
  EXPECT_EQ(canonicalItem(A::openApplication("com.apple.calculator", std::string("/x"))), std::nullopt);
  EXPECT_EQ(canonicalItem(A::openApplication("com.apple.calculator", std::nullopt)), Item::calculator);
  EXPECT_EQ(canonicalItem(A::switchToApplication("com.apple.calculator", std::nullopt, "Other name")), Item::calculator);
  OpenTarget calc{OpenTarget::Application{"com.apple.calculator", std::nullopt, "Calculator"}};
  EXPECT_EQ(canonicalItem(A::openTargets({calc})), Item::calculator);
  EXPECT_EQ(canonicalItem(A::openTargets({calc, calc})), std::nullopt);
  MouseClickSpec click{MouseOutputAction::forward, MouseClickMethod::single, {}, std::nullopt};
  EXPECT_EQ(canonicalItem(A::mouseClick(click)), Item::forward);
  click.action = MouseOutputAction::leftClick;
  EXPECT_EQ(canonicalItem(A::mouseClick(click)), std::nullopt);

  MouseMapping m;
  m.action = A::musicControl(MusicControlAction::mute);
  EXPECT_EQ(canonicalItem(m), Item::mute);
  m.dragPairID = Uuid::fromCounter(1);  // not looked at
  EXPECT_EQ(canonicalItem(m), Item::mute);
  m.dpiAdjustmentStep = DPIAdjustmentStep{};
  EXPECT_EQ(canonicalItem(m), std::nullopt);
  m.dpiAdjustmentStep.reset();
  m.isEnabled = false;
  EXPECT_EQ(canonicalItem(m), std::nullopt);
}

TEST(MouseQuickActions, WindowPanelNeedsHeldInput) {
  const std::string reason = "quickAction.requiresHeldInput";
  EXPECT_EQ(disabledReason(Item::windowPanel, MouseTrigger(4, {}, 101), true), reason);
  EXPECT_EQ(disabledReason(Item::windowPanel, MouseTrigger(32, {}), true), reason);
  EXPECT_EQ(disabledReason(Item::windowPanel, MouseTrigger(4, {}), false), reason);
  EXPECT_EQ(disabledReason(Item::windowPanel, MouseTrigger(4, {}), true), std::nullopt);
  EXPECT_EQ(disabledReason(Item::copy, MouseTrigger(101, {}), false), std::nullopt);
}

}  // namespace
}  // namespace corvane
