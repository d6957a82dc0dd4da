#include <gtest/gtest.h>

#include "core/input/MouseQuickActions.h"
#include "core/titles/ActionTitles.h"
#include "core/titles/RadialSlotPresentation.h"
#include "core/titles/SymbolCatalog.h"
#include "core/vocabulary/WindowRadialGeometry.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

MouseMapping radialSlotTestMapping(MappingAction action) {
  MouseMapping mapping;
  mapping.trigger = MouseTrigger(2, {});
  mapping.action = std::move(action);
  return mapping;
}

RadialWheelSlot radialSlotTestMappingSlot(MappingAction action, std::string name = {}) {
  return RadialWheelSlot{RadialWheelSlot::Action::mapping(radialSlotTestMapping(std::move(action))), std::move(name)};
}

RadialWheelSlot radialSlotTestWindowSlot(WindowPanelCommand command, std::string name = {}) {
  return RadialWheelSlot{RadialWheelSlot::Action::window(std::move(command)), std::move(name)};
}

class RadialSlotPresentationTest : public ::testing::Test {
 protected:
  titles_test::ResourceLocalization localization;
};

TEST_F(RadialSlotPresentationTest, NamesAreTrimmedAndBlankNamesKeepTheCommandTitle) {
  auto command = WindowPanelCommand::layout(WindowLayout::leftHalf);
  auto named = RadialSlotPresentation::forSlot(radialSlotTestWindowSlot(command, "  Left side \n"), 0);
  EXPECT_EQ(named.title, "Left side");
  EXPECT_EQ(named.command, command);
  EXPECT_EQ(named.symbol, command.symbolName());

  auto blank = RadialSlotPresentation::forSlot(radialSlotTestWindowSlot(command, " \n\t "), 0);
  EXPECT_EQ(blank.title, localizedString(command.titleKey()));
  EXPECT_FALSE(titles_test::looksLikeRawKey(blank.title));
}

TEST_F(RadialSlotPresentationTest, MappingSlotsAreNumberedAcrossBothLists) {
  auto slot = radialSlotTestMappingSlot(MappingAction::keyboardShortcut(ShortcutSpec(11, {}, "B")));
  struct Case {
    RadialSlotPresentation presentation;
    int64_t position;
  } cases[] = {
      {RadialSlotPresentation::forSlot(slot, 3), 3},
      {RadialSlotPresentation::forSlot(slot, RadialSlotPresentation::kWheelSecondaryOffset + 2), 20},
      {RadialSlotPresentation::forGridSlot(slot, 4, true), 19},
      {RadialSlotPresentation::forGridSlot(slot, 4, false), 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.presentation.command, WindowPanelCommand::radialAction(c.position));
    EXPECT_EQ(c.presentation.symbol, "keyboard");
  }
}

TEST_F(RadialSlotPresentationTest, SymbolsOfMappingSlots) {
  struct Case {
    MappingAction action;
    std::string symbol;
    std::optional<WindowPanelCommand> command;
  } cases[] = {
      // A mapped layout is its window command, with the mapping's title.
      {MappingAction::windowTiling(WindowLayout::leftHalf), WindowPanelCommand::layout(WindowLayout::leftHalf).symbolName(),
       WindowPanelCommand::layout(WindowLayout::leftHalf)},
      {*MouseQuickActions::action(MouseQuickActions::Item::calculator), "plus.forwardslash.minus", std::nullopt},
      {MappingAction::noAction(), "plus", std::nullopt},
      {MappingAction::zoom(ZoomAction::shortcutZoomOut), "minus.magnifyingglass", std::nullopt},
      {MappingAction::musicControl(MusicControlAction::microphoneMute), "mic.slash", std::nullopt},
      {MappingAction::canvasPan(), "gearshape", std::nullopt},
  };
  for (const Case& c : cases) {
    auto presentation = RadialSlotPresentation::forSlot(radialSlotTestMappingSlot(c.action), 5);
    EXPECT_EQ(presentation.symbol, c.symbol);
    EXPECT_EQ(presentation.command, c.command.value_or(WindowPanelCommand::radialAction(5)));
    EXPECT_EQ(presentation.title, mappingActionTitle(c.action));
  }
}

TEST_F(RadialSlotPresentationTest, AnApplicationActionShowsItsIconOnlyWhenTheCatalogueKnowsIt) {
  struct Case {
    std::string icon;
    std::string symbol;
  };
  const Case cases[] = {
      {"link", "link"},
      {"../../../../etc/passwd", "bolt.square"},
      {"link.svg", "bolt.square"},
      {"", "bolt.square"},
      {"scissors.not.drawn", "bolt.square"},
  };
  for (const Case& c : cases) {
    AppShortcutAction shortcut;
    shortcut.actionIcon = c.icon;
    auto presentation =
        RadialSlotPresentation::forSlot(radialSlotTestMappingSlot(MappingAction::appShortcut(shortcut)), 1);
    EXPECT_EQ(presentation.symbol, c.symbol) << c.icon;
    EXPECT_TRUE(SymbolCatalog::contains(presentation.symbol)) << c.icon;
    EXPECT_EQ(presentation.command, WindowPanelCommand::radialAction(1));
  }
}

TEST_F(RadialSlotPresentationTest, InvalidOrMissingConfigurationsFallBackToTheDefaults) {
  RadialWheelConfiguration shortWheel{defaultRadialWheelSlots(), RadialWheelConfiguration::defaultSecondarySlots()};
  ASSERT_TRUE(shortWheel.isValid());
  shortWheel.slots.pop_back();
  for (const auto& configuration : {std::optional<RadialWheelConfiguration>{}, std::optional(shortWheel)}) {
    auto primary = RadialSlotPresentation::forWheel(configuration);
    ASSERT_EQ(primary.size(), 18u);
    for (size_t i = 0; i < primary.size(); ++i) EXPECT_EQ(primary[i].command, WindowRadialGeometry::commands()[i]);
    auto secondary = RadialSlotPresentation::forSecondaryWheel(configuration);
    ASSERT_EQ(secondary.size(), 6u);
  }
}

TEST_F(RadialSlotPresentationTest, GridTitlesForUnnamedMaximiseAndQuarters) {
  auto fill = radialSlotTestWindowSlot(WindowPanelCommand::fill());
  EXPECT_EQ(RadialSlotPresentation::forGridSlot(fill, 0, false).title, localizedString("grid.action.maximize"));
  EXPECT_EQ(RadialSlotPresentation::forSlot(fill, 0).title, localizedString(WindowPanelCommand::fill().titleKey()));
  auto quarters = radialSlotTestWindowSlot(WindowPanelCommand::arrange(WindowArrangement::quarters));
  EXPECT_EQ(RadialSlotPresentation::forGridSlot(quarters, 0, false).title, localizedString("grid.action.quarters"));
  auto named = radialSlotTestWindowSlot(WindowPanelCommand::fill(), "Big");
  EXPECT_EQ(RadialSlotPresentation::forGridSlot(named, 0, false).title, "Big");

  auto secondary = RadialSlotPresentation::forGrid(std::nullopt, true);
  EXPECT_EQ(secondary.size(), 9u);
  auto primary = RadialSlotPresentation::forGrid(std::nullopt, false);
  EXPECT_EQ(primary.size(), 15u);
}

}  // namespace
}  // namespace corvane
