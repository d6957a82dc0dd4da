#include "ui/windows/RadialSlotPresentation.h"

#include <gtest/gtest.h>

#include "core/config/MouseMapping.h"
#include "core/windows/WindowRadialGeometry.h"

namespace corvane::ui {
namespace radial_slot_presentation_test {

using C = WindowPanelCommand;

RadialWheelSlot mappingSlot(MappingAction action, std::string name = "") {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = MouseTrigger(2, {}, std::nullopt, ButtonPressKind::single);
  m.action = std::move(action);
  return RadialWheelSlot{RadialWheelSlot::Action::mapping(m), std::move(name)};
}

TEST(RadialSlotPresentationTest, MappingSlotsAreNumberedAcrossBothListsAndWindowEquivalentsKeepTheirCommand) {
  const auto shortcut = mappingSlot(MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B")));
  EXPECT_EQ(RadialSlotPresentation::forSlot(shortcut, 3).command, C::radialAction(3));
  EXPECT_EQ(RadialSlotPresentation::forSlot(shortcut, 3).symbol, "keyboard");
  EXPECT_EQ(RadialSlotPresentation::forGridSlot(shortcut, 4, true).command, C::radialAction(19));

  const auto tiling = mappingSlot(MappingAction{MappingAction::WindowTiling{WindowLayout::leftHalf}});
  const auto p = RadialSlotPresentation::forSlot(tiling, 5);
  EXPECT_EQ(p.command, C::layout(WindowLayout::leftHalf));
  EXPECT_EQ(p.symbol, C::layout(WindowLayout::leftHalf).symbolName());

  EXPECT_EQ(RadialSlotPresentation::forSlot(mappingSlot(MappingAction{MappingAction::NoAction{}}), 0).symbol, "plus");
  const RadialWheelSlot named{RadialWheelSlot::Action::window(C::minimize()), "  Hide it \n"};
  EXPECT_EQ(RadialSlotPresentation::forSlot(named, 0).title, "Hide it");
}

TEST(RadialSlotPresentationTest, InvalidOrMissingConfigurationsFallBackToTheDefaults) {
  const auto wheel = RadialSlotPresentation::forWheel(std::nullopt);
  ASSERT_EQ(wheel.size(), 18u);
  EXPECT_EQ(wheel[0].command, WindowRadialGeometry::commands()[0]);
  const auto secondary = RadialSlotPresentation::forSecondaryWheel(std::nullopt);
  ASSERT_EQ(secondary.size(), 6u);
  EXPECT_EQ(RadialSlotPresentation::forGrid(std::nullopt, false).size(), 15u);
  EXPECT_EQ(RadialSlotPresentation::forGrid(std::nullopt, true).size(), 9u);
}

}  // namespace radial_slot_presentation_test
}  // namespace corvane::ui
