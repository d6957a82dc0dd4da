#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_set>

#include "core/config/RadialWheelConfiguration.h"
#include "core/config/RadialWheelSlot.h"
#include "core/config/WindowGridConfiguration.h"
#include "core/vocabulary/WindowRadialGeometry.h"

namespace corvane {
namespace {

using C = WindowPanelCommand;
using L = WindowLayout;
using A = WindowArrangement;
using Slot = RadialWheelSlot;
using MA = MappingAction;
using SC = SystemControlAction;

MouseMapping mapping(MappingAction action, MouseTrigger trigger = MouseTrigger(2, ModifierSet()), bool enabled = true) {
  MouseMapping m;
  m.id = Uuid::fromCounter(42);
  m.trigger = trigger;
  m.action = std::move(action);
  m.isEnabled = enabled;
  return m;
}
Slot windowSlot(C command, std::string name = "") { return {Slot::Action::window(std::move(command)), std::move(name)}; }
Slot mappingSlot(MappingAction action, std::string name = "") {
  return {Slot::Action::mapping(mapping(std::move(action))), std::move(name)};
}

std::string repeat(std::string_view unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

TEST(RadialWheelSlot, NameLengthInUserPerceivedCharacters) {
  EXPECT_TRUE(windowSlot(C::close(), repeat("a", 40)).isValid());
  EXPECT_FALSE(windowSlot(C::close(), repeat("a", 41)).isValid());
  // 40 emoji, each one character though many bytes; a flag is one character of two code points.
  EXPECT_TRUE(windowSlot(C::close(), repeat("\U0001F600", 40)).isValid());
  EXPECT_TRUE(windowSlot(C::close(), repeat("\U0001F1E9\U0001F1EA", 40)).isValid());
  EXPECT_FALSE(mappingSlot(MA::noAction(), repeat("e\u0301", 41)).isValid());
  EXPECT_TRUE(mappingSlot(MA::noAction(), repeat("e\u0301", 40)).isValid());
}

TEST(RadialWheelSlot, WindowCommandsASlotMayHold) {
  EXPECT_EQ(Slot::windowCommands().size(), 44u);
  for (const C& valid : {C::layout(L::center), C::fullScreen(), C::arrange(A::quarters), C::showDesktop(),
                         C::layout(L::middleThird), C::arrange(A::thirdRows)}) {
    EXPECT_TRUE(windowSlot(valid).isValid()) << valid.toJson().dump();
  }
  for (const C& invalid : {C::arrange(A::leftFullRightStacked), C::moveToDisplay(), C::cancel(),
                           C::arrangeThree(TrackpadTripleLayout::columns), C::radialAction(0)}) {
    EXPECT_FALSE(windowSlot(invalid).isValid()) << invalid.toJson().dump();
  }
}

TEST(RadialWheelSlot, MappingSlotsNeedTheFixedTriggerAndASupportedAction) {
  EXPECT_TRUE(mappingSlot(MA::noAction()).isValid());
  EXPECT_FALSE(mappingSlot(MA::mouseClick(MouseClickSpec{})).isValid());
  for (const MouseTrigger& t : {MouseTrigger(3, ModifierSet()), MouseTrigger(2, ModifierSet::command),
                                MouseTrigger(2, ModifierSet(), 4), MouseTrigger(2, ModifierSet(), std::nullopt,
                                                                                ButtonPressKind::doubleClick),
                                MouseTrigger(2, ModifierSet(), std::nullopt, ButtonPressKind::single, true)}) {
    EXPECT_FALSE((Slot{Slot::Action::mapping(mapping(MA::noAction(), t)), ""}.isValid()));
  }
  EXPECT_FALSE((Slot{Slot::Action::mapping(mapping(MA::noAction(), MouseTrigger(2, ModifierSet()), false)), ""}
                    .isValid()));

  EXPECT_FALSE(Slot::supports(MA::actionSequence({})));
  EXPECT_TRUE(Slot::supports(MA::actionSequence({ActionSequenceStep{}})));
  EXPECT_TRUE(Slot::supports(MA::repeatedActionSequence(
      ActionSequenceSpec::make(std::nullopt, {ActionSequenceStep{}}, 2, ActionSequenceExecutionMode::count))));
  EXPECT_FALSE(Slot::supports(MA::repeatedActionSequence(
      ActionSequenceSpec::make(std::nullopt, {ActionSequenceStep{}}, 2, ActionSequenceExecutionMode::toggle))));
  EXPECT_FALSE(Slot::supports(MA::repeatedActionSequence(
      ActionSequenceSpec::make(std::nullopt, {}, 2, ActionSequenceExecutionMode::count))));
  EXPECT_TRUE(Slot::supports(MA::systemControl(SC::lockScreen)));
  EXPECT_TRUE(Slot::supports(MA::windowTiling(L::maximize)));
  EXPECT_TRUE(Slot::supports(MA::openURL("https://example.com")));
  for (const MappingAction& refused : {MA::windowManagement(), MA::windowDrag(), MA::windowResize(), MA::canvasPan(),
                                       MA::actionLoop(ActionLoopSpec{}), MA::scroll(ScrollDirection{})}) {
    EXPECT_FALSE(Slot::supports(refused)) << refused.caseName();
  }
}

TEST(RadialWheelSlot, MappingSlotsAsWindowCommands) {
  struct Case {
    MappingAction action;
    std::optional<C> command;
  };
  const std::vector<Case> cases{
      {MA::windowTiling(L::maximize), C::fill()},
      {MA::windowTiling(L::leftThird), C::layout(L::leftThird)},
      {MA::windowArrangement(A::thirdRows), C::arrange(A::thirdRows)},
      {MA::systemControl(SC::maximizeWindow), C::fill()},
      {MA::systemControl(SC::closeWindow), C::close()},
      {MA::systemControl(SC::minimizeWindow), C::minimize()},
      {MA::systemControl(SC::fullscreenWindow), C::fullScreen()},
      {MA::systemControl(SC::nearMaximizeWindow), C::nearMaximize()},
      {MA::systemControl(SC::centerWindow), C::layout(L::center)},
      {MA::systemControl(SC::showDesktop), std::nullopt},
      {MA::systemControl(SC::lockScreen), std::nullopt},
      {MA::keyboardShortcut(ShortcutSpec{}), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mappingSlot(c.action).windowCommand(), c.command) << c.action.caseName();
  EXPECT_EQ(windowSlot(C::restore()).windowCommand(), C::restore());
}

TEST(RadialWheelSlot, StoredForm) {
  const Slot left = windowSlot(C::layout(L::leftHalf));
  EXPECT_EQ(left.toJson(), parseJson(R"({"action":{"window":{"_0":{"layout":{"_0":"leftHalf"}}}},"name":""})"));
  const Slot named = mappingSlot(MA::systemControl(SC::lockScreen), "Lock");
  EXPECT_EQ(decodeJson<Slot>(parseJson(dumpFile(named.toJson()))), named);
  EXPECT_EQ(decodeJson<Slot>(left.toJson()), left);

  auto expectFailure = [](const char* json, const char* description = nullptr) {
    try {
      decodeJson<Slot>(parseJson(json));
      ADD_FAILURE() << json;
    } catch (const DecodingError& e) {
      if (description) {
        EXPECT_EQ(e.description(), description) << json;
      }
    }
  };
  Json both = named.toJson();
  both["action"]["window"] = left.toJson()["action"]["window"];
  expectFailure(both.dump().c_str(), "Invalid number of keys found, expected one.");
  expectFailure(R"({"action":{"window":{"_0":{"restore":{}}}}})");
  expectFailure(R"({"action":{"window":{}},"name":""})");
  expectFailure(R"({"action":{},"name":""})", "Invalid number of keys found, expected one.");
  // Another member beside the case key is ignored; an invalid slot still decodes.
  EXPECT_EQ(decodeJson<Slot>(parseJson(R"({"action":{"window":{"_0":{"cancel":{}}},"x":1},"name":"n"})")),
            windowSlot(C::cancel(), "n"));
}

TEST(RadialWheelSlot, EqualityAndHashing) {
  EXPECT_NE(windowSlot(C::close(), "a"), windowSlot(C::close(), "b"));
  EXPECT_NE(windowSlot(C::fill()), mappingSlot(MA::systemControl(SC::maximizeWindow)));
  std::unordered_set<Slot> set{windowSlot(C::close()), windowSlot(C::close()), mappingSlot(MA::noAction()),
                               mappingSlot(MA::noAction(), "x")};
  EXPECT_EQ(set.size(), 3u);
  EXPECT_EQ(defaultRadialWheelSlots(), defaultRadialWheelSlots());
  ASSERT_EQ(defaultRadialWheelSlots().size(), 18u);
  EXPECT_EQ(defaultRadialWheelSlots()[0], windowSlot(C::layout(L::maximize)));
}

TEST(RadialWheelSlot, MappingsWithoutAStoredFormStillHash) {
  // Neither a NaN duration nor text that is not UTF-8 can be written as JSON.
  MouseMapping nanDuration = mapping(MA::systemControl(SC::maximizeWindow));
  nanDuration.windowTransitionDuration = std::nan("");
  const Slot badURL = mappingSlot(MA::openURL("https://example.com/\xff\xfe"));
  const Slot nanSlot{Slot::Action::mapping(nanDuration), ""};
  EXPECT_EQ(std::hash<Slot>{}(badURL), std::hash<Slot>{}(badURL));
  std::unordered_set<Slot> set{badURL, badURL, nanSlot, nanSlot};
  EXPECT_EQ(set.size(), 3u);  // a NaN mapping is not equal even to itself
  EXPECT_EQ(set.count(badURL), 1u);
}

std::vector<Slot> repeatSlot(const Slot& s, size_t n) { return std::vector<Slot>(n, s); }

TEST(RadialWheelConfiguration, ValidityAndCommandLists) {
  const RadialWheelConfiguration defaults{defaultRadialWheelSlots(), RadialWheelConfiguration::defaultSecondarySlots()};
  EXPECT_TRUE(defaults.isValid());
  EXPECT_EQ(defaults.commands(), std::vector<C>(WindowRadialGeometry::commands().begin(),
                                                WindowRadialGeometry::commands().end()));
  const RadialWheelConfiguration allClose{repeatSlot(windowSlot(C::close()), 18), repeatSlot(windowSlot(C::fill()), 6)};
  EXPECT_TRUE(allClose.isValid());
  EXPECT_EQ(allClose.commands(), std::vector<C>(18, C::close()));
  // 5 secondary slots: invalid, so the built-in wheel is listed even though every primary is valid.
  const RadialWheelConfiguration short5{allClose.slots, repeatSlot(windowSlot(C::fill()), 5)};
  EXPECT_FALSE(short5.isValid());
  EXPECT_EQ(short5.commands()[0], C::layout(L::maximize));
  EXPECT_EQ(short5.secondaryCommands()[0], C::fill());

  RadialWheelConfiguration custom = defaults;
  const Slot shortcut = mappingSlot(MA::keyboardShortcut(ShortcutSpec{}));
  custom.slots[5] = shortcut;
  custom.secondarySlots[2] = shortcut;
  custom.slots[6] = mappingSlot(MA::systemControl(SC::closeWindow));
  ASSERT_TRUE(custom.isValid());
  EXPECT_EQ(custom.commands()[5], C::radialAction(5));
  EXPECT_EQ(custom.commands()[6], C::close());
  EXPECT_EQ(custom.secondaryCommands()[2], C::radialAction(20));
  EXPECT_EQ(custom.mapping(20), shortcut.action.mouseMapping() ? std::optional(*shortcut.action.mouseMapping())
                                                                : std::nullopt);
  EXPECT_TRUE(custom.mapping(5));
  EXPECT_FALSE(custom.mapping(24));
  EXPECT_FALSE(custom.mapping(-1));
  EXPECT_FALSE(custom.mapping(0));  // a window slot
  // The addressed slot is judged alone, even in an otherwise unusable configuration.
  RadialWheelConfiguration seventeen = custom;
  seventeen.slots.pop_back();
  seventeen.slots[3] = shortcut;
  EXPECT_FALSE(seventeen.isValid());
  EXPECT_TRUE(seventeen.mapping(3));
  seventeen.slots[4] = mappingSlot(MA::keyboardShortcut(ShortcutSpec{}), repeat("x", 41));
  EXPECT_FALSE(seventeen.mapping(4));
}

TEST(RadialWheelConfiguration, StoredForm) {
  const RadialWheelConfiguration c{repeatSlot(windowSlot(C::close()), 18), repeatSlot(windowSlot(C::fill()), 6)};
  const Json j = c.toJson();
  EXPECT_TRUE(j.contains("slots"));
  EXPECT_TRUE(j.contains("secondarySlots"));
  EXPECT_EQ(decodeJson<RadialWheelConfiguration>(parseJson(dumpFile(j))), c);
  Json withoutSecondary = j;
  withoutSecondary.erase("secondarySlots");
  EXPECT_EQ(decodeJson<RadialWheelConfiguration>(withoutSecondary).secondarySlots,
            RadialWheelConfiguration::defaultSecondarySlots());
  withoutSecondary["secondarySlots"] = nullptr;
  EXPECT_EQ(decodeJson<RadialWheelConfiguration>(withoutSecondary).secondarySlots,
            RadialWheelConfiguration::defaultSecondarySlots());
  Json empty = j;
  empty["secondarySlots"] = Json::array();
  const auto read = decodeJson<RadialWheelConfiguration>(empty);
  EXPECT_TRUE(read.secondarySlots.empty());
  EXPECT_FALSE(read.isValid());
  EXPECT_THROW(decodeJson<RadialWheelConfiguration>(parseJson(R"({"secondarySlots":[]})")), DecodingError);
  EXPECT_THROW(decodeJson<RadialWheelConfiguration>(Json(3)), DecodingError);
}

TEST(WindowGridConfiguration, FixedCellsAndValidity) {
  const auto& slots = WindowGridConfiguration::defaultSlots();
  const auto& secondary = WindowGridConfiguration::defaultSecondarySlots();
  ASSERT_EQ(slots.size(), 15u);
  ASSERT_EQ(secondary.size(), 9u);
  EXPECT_EQ(slots[7], windowSlot(C::cancel()));
  EXPECT_EQ(secondary[4], windowSlot(C::moveToDisplay()));
  const WindowGridConfiguration defaults{slots, secondary};
  EXPECT_TRUE(defaults.isValid());

  WindowGridConfiguration namedCentre = defaults;
  namedCentre.slots[7].name = "Stop";
  EXPECT_FALSE(namedCentre.isValid());
  WindowGridConfiguration cancelElsewhere = defaults;
  cancelElsewhere.slots[0] = windowSlot(C::cancel());
  EXPECT_FALSE(cancelElsewhere.isValid());
  WindowGridConfiguration movedSecondary = defaults;
  movedSecondary.secondarySlots[4] = windowSlot(C::fill());
  EXPECT_FALSE(movedSecondary.isValid());
  EXPECT_FALSE((WindowGridConfiguration{slots, {}}.isValid()));

  EXPECT_FALSE(WindowGridConfiguration::isEditable(7, false));
  EXPECT_FALSE(WindowGridConfiguration::isEditable(4, true));
  EXPECT_TRUE(WindowGridConfiguration::isEditable(4, false));
  EXPECT_FALSE(WindowGridConfiguration::isEditable(9, true));
  EXPECT_FALSE(WindowGridConfiguration::isEditable(15, false));
  EXPECT_FALSE(WindowGridConfiguration::isEditable(-1, false));
  EXPECT_TRUE(WindowGridConfiguration::isEditable(14, false));
}

TEST(WindowGridConfiguration, CommandsAndMappings) {
  WindowGridConfiguration grid{WindowGridConfiguration::defaultSlots(),
                               WindowGridConfiguration::defaultSecondarySlots()};
  const Slot shortcut = mappingSlot(MA::keyboardShortcut(ShortcutSpec{}));
  grid.slots[0] = mappingSlot(MA::windowTiling(L::leftHalf));
  grid.slots[2] = shortcut;
  grid.secondarySlots[0] = shortcut;
  ASSERT_TRUE(grid.isValid());
  EXPECT_EQ(grid.commands()[0], C::layout(L::leftHalf));
  EXPECT_EQ(grid.commands()[2], C::radialAction(2));
  EXPECT_EQ(grid.commands()[7], C::cancel());
  EXPECT_EQ(grid.secondaryCommands()[0], C::radialAction(15));
  EXPECT_EQ(grid.secondaryCommands()[4], C::moveToDisplay());
  EXPECT_EQ(grid.mapping(15), *shortcut.action.mouseMapping());
  EXPECT_TRUE(grid.mapping(2));
  EXPECT_FALSE(grid.mapping(1));
  EXPECT_FALSE(grid.mapping(24));
  EXPECT_FALSE(grid.mapping(-1));
  // An unusable grid lists the built-in cells and gives no mapping at all.
  grid.slots[7].name = "x";
  EXPECT_EQ(grid.commands()[2], C::layout(L::topRightQuarter));
  EXPECT_EQ(grid.secondaryCommands()[0], C::layout(L::topLeftQuarter));
  EXPECT_FALSE(grid.mapping(2));

  const WindowGridConfiguration stored{WindowGridConfiguration::defaultSlots(), {}};
  EXPECT_EQ(decodeJson<WindowGridConfiguration>(stored.toJson()), stored);
  Json j = stored.toJson();
  j.erase("secondarySlots");
  EXPECT_EQ(decodeJson<WindowGridConfiguration>(j).secondarySlots, WindowGridConfiguration::defaultSecondarySlots());
}

}  // namespace
}  // namespace corvane

#include "core/windows/WindowCommandConversions.h"

namespace corvane {
namespace {

TEST(WindowCommandConversions, MappedActionsAsPanelCommands) {
  using C = WindowPanelCommand;
  using MA = MappingAction;
  using SC = SystemControlAction;
  EXPECT_EQ(windowPlacementCommand(MA::systemControl(SC::maximizeWindow)), C::layout(WindowLayout::maximize));
  EXPECT_EQ(windowPlacementCommand(MA::windowTiling(WindowLayout::maximize)), C::layout(WindowLayout::maximize));
  EXPECT_EQ(windowPlacementCommand(MA::windowArrangement(WindowArrangement::vertical)),
            C::arrange(WindowArrangement::vertical));
  EXPECT_EQ(windowPlacementCommand(MA::systemControl(SC::nearMaximizeWindow)), C::nearMaximize());
  EXPECT_EQ(windowPlacementCommand(MA::systemControl(SC::rightHalfWindow)), C::layout(WindowLayout::rightHalf));
  EXPECT_FALSE(windowPlacementCommand(MA::systemControl(SC::fullscreenWindow)));
  EXPECT_FALSE(windowPlacementCommand(MA::systemControl(SC::closeWindow)));
  EXPECT_FALSE(windowPlacementCommand(MA::systemControl(SC::showDesktop)));
  EXPECT_FALSE(windowPlacementCommand(MA::noAction()));
  EXPECT_EQ(radialSystemAction(C::showDesktop()), SC::showDesktop);
  EXPECT_EQ(radialSystemAction(C::selectionScreenshot()), SC::selectionScreenshot);
  EXPECT_FALSE(radialSystemAction(C::close()));
}

}  // namespace
}  // namespace corvane
