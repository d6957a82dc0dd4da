// The pure rules the event tap engine's units share, each checked without an engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapRules.h"
#include "app/eventtap/EventTapWheel.h"

namespace corvane {
namespace eventtap_unit_rules_tests {

using platform::Event;
using platform::EventField;
using platform::EventType;

MouseMapping chordMapping(int64_t leader, std::optional<int64_t> chord, ButtonPressKind kind = ButtonPressKind::single,
                          bool requiresLongPress = false, ModifierSet modifiers = {}) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = MouseTrigger(leader, modifiers, chord, kind, requiresLongPress);
  m.action = MappingAction::system(SystemAction::spaceLeft);
  return m;
}

// Only a discrete tick on one axis is interpreted; each axis reads its point, then fixed-point,
// then line delta.
TEST(EventTapUnitRules, DiscreteWheelDeltasReadOneAxisTicksOnly) {
  struct Case {
    const char* name;
    std::vector<std::pair<EventField, int64_t>> fields;
    std::optional<std::pair<int64_t, int64_t>> expected;
  };
  const std::vector<Case> cases = {
      {"line delta only", {{EventField::scrollWheelEventDeltaAxis1, 3}}, std::pair<int64_t, int64_t>{3, 0}},
      {"point delta wins over line",
       {{EventField::scrollWheelEventDeltaAxis1, 3}, {EventField::scrollWheelEventPointDeltaAxis1, 30}},
       std::pair<int64_t, int64_t>{30, 0}},
      {"fixed point before line",
       {{EventField::scrollWheelEventDeltaAxis2, -1}, {EventField::scrollWheelEventFixedPtDeltaAxis2, -7}},
       std::pair<int64_t, int64_t>{0, -7}},
      {"no delta at all", {}, std::pair<int64_t, int64_t>{0, 0}},
      {"diagonal",
       {{EventField::scrollWheelEventDeltaAxis1, 1}, {EventField::scrollWheelEventDeltaAxis2, 1}},
       std::nullopt},
      {"continuous",
       {{EventField::scrollWheelEventDeltaAxis1, 1}, {EventField::scrollWheelEventIsContinuous, 1}},
       std::nullopt},
      {"phased",
       {{EventField::scrollWheelEventDeltaAxis1, 1}, {EventField::scrollWheelEventScrollPhase, 1}},
       std::nullopt},
      {"momentum",
       {{EventField::scrollWheelEventDeltaAxis1, 1}, {EventField::scrollWheelEventMomentumPhase, 2}},
       std::nullopt},
      {"tablet", {{EventField::scrollWheelEventDeltaAxis1, 1}, {EventField::tabletEventDeviceID, 5}}, std::nullopt},
  };
  for (const auto& c : cases) {
    Event event(EventType::scrollWheel);
    for (const auto& [field, value] : c.fields) event.setIntegerField(field, value);
    EXPECT_EQ(eventtap::EventTapWheel::discreteWheelDeltas(event), c.expected) << c.name;
  }
}

// |value| × gain rounded half away from zero, never below one, zero kept, capped.
TEST(EventTapUnitRules, ScaledWheelMagnitudesRoundHalfAwayAndNeverVanish) {
  struct Case {
    int64_t value;
    double gain;
    int64_t expected;
  };
  const std::vector<Case> cases = {
      {0, 5.0, 0},   {3, 1.0, 3},    {-3, 1.0, 3},
      {1, 0.1, 1},   {5, 0.5, 3},    {-5, 0.5, 3},
      {4, 0.625, 3}, {10, 1.25, 13}, {2, 1e15, 1000000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eventtap_wheel_output::scaledMagnitude(c.value, c.gain), c.expected) << c.value << " × " << c.gain;
  }
  EXPECT_EQ(eventtap_wheel_output::roundHalfAwayFromZero(2.5), 3);
  EXPECT_EQ(eventtap_wheel_output::roundHalfAwayFromZero(-2.5), -3);
  EXPECT_EQ(eventtap_wheel_output::roundHalfAwayFromZero(-2.49), -2);
}

TEST(EventTapUnitRules, MainTapSeesButtonsWheelAndKeysButNotPlainMotion) {
  const platform::EventMask mask = eventtap_engine::mainTapEventMask();
  for (EventType t : {EventType::leftMouseDown, EventType::otherMouseUp, EventType::rightMouseDragged,
                      EventType::scrollWheel, EventType::keyDown, EventType::flagsChanged}) {
    EXPECT_NE(mask & platform::eventMaskBit(t), 0u) << static_cast<int>(t);
  }
  EXPECT_EQ(mask & platform::eventMaskBit(EventType::mouseMoved), 0u);
  EXPECT_TRUE(eventtap_engine::isPointerType(EventType::mouseMoved));
  EXPECT_FALSE(eventtap_engine::isButtonType(EventType::leftMouseDragged));
  EXPECT_TRUE(eventtap_engine::isDownType(EventType::otherMouseDown));
  EXPECT_FALSE(eventtap_engine::isDownType(EventType::otherMouseUp));
}

// The button a drag belongs to: left and right by type, any other by its button number.
TEST(EventTapUnitRules, ButtonOfDragFollowsTypeThenButtonNumber) {
  Event other(EventType::otherMouseDragged);
  other.setIntegerField(EventField::mouseEventButtonNumber, 3);
  EXPECT_EQ(eventtap_execution::buttonOfDrag(EventType::otherMouseDragged, other), 4);
  EXPECT_EQ(eventtap_execution::buttonOfDrag(EventType::leftMouseDragged, other), 1);
  EXPECT_EQ(eventtap_execution::buttonOfDrag(EventType::rightMouseDragged, other), 2);
  EXPECT_EQ(eventtap_execution::buttonOfDrag(EventType::mouseMoved, other), 0);
}

// A press leads a chord only through a plain single-press chord mapping of the same modifiers;
// the primary button never does.
TEST(EventTapUnitRules, ChordLeadersComeFromPlainSinglePressChords) {
  struct Case {
    const char* name;
    MouseMapping mapping;
    int button;
    bool leads;
  };
  const std::vector<Case> cases = {
      {"chord of button 4", chordMapping(4, 5), 4, true},
      {"other button", chordMapping(4, 5), 3, false},
      {"primary button", chordMapping(1, 2), 1, false},
      {"no chord", chordMapping(4, std::nullopt), 4, false},
      {"double click chord", chordMapping(4, 5, ButtonPressKind::doubleClick), 4, false},
      {"long press chord", chordMapping(4, 5, ButtonPressKind::single, true), 4, false},
      {"other modifiers", chordMapping(4, 5, ButtonPressKind::single, false, ModifierSet::command), 4, false},
  };
  // The engine's state keeps the leaders of the mappings it is given, and only of those.
  eventtap::CoordinatorState state;
  for (const auto& c : cases) {
    state.setResolvedButtonMappings({c.mapping});
    EXPECT_EQ(state.leadsChord(c.button, ModifierSet{}), c.leads) << c.name;
  }
  state.setResolvedButtonMappings({});
  EXPECT_FALSE(state.leadsChord(4, ModifierSet{}));
}

// A press goes through its own button's mappings only, in their configured order (a later
// mapping of the same kind wins), and a new configuration replaces the old positions.
TEST(EventTapUnitRules, ButtonMappingPositionsFollowTheMappingsInForce) {
  eventtap::CoordinatorState state;
  state.setResolvedButtonMappings({chordMapping(4, std::nullopt), chordMapping(3, std::nullopt),
                                   chordMapping(4, 5), chordMapping(2, std::nullopt),
                                   chordMapping(4, std::nullopt, ButtonPressKind::doubleClick)});
  auto positions = [&](int64_t button) {
    const auto span = state.buttonMappingPositions(button);
    return std::vector<uint32_t>(span.begin(), span.end());
  };
  EXPECT_EQ(positions(4), (std::vector<uint32_t>{0, 2, 4}));
  EXPECT_EQ(positions(3), (std::vector<uint32_t>{1}));
  EXPECT_EQ(positions(2), (std::vector<uint32_t>{3}));
  EXPECT_TRUE(positions(1).empty());
  EXPECT_TRUE(positions(9).empty());
  state.setResolvedButtonMappings({chordMapping(3, std::nullopt)});
  EXPECT_TRUE(positions(4).empty());
  EXPECT_EQ(positions(3), (std::vector<uint32_t>{0}));
  state.setResolvedButtonMappings({});
  EXPECT_TRUE(positions(3).empty());
}

TEST(EventTapUnitRules, SameDeviceComparesAbsentDevicesToo) {
  const std::string a = "A";
  EXPECT_TRUE(eventtap_buttons::sameDevice(std::nullopt, nullptr));
  EXPECT_FALSE(eventtap_buttons::sameDevice(std::nullopt, &a));
  EXPECT_FALSE(eventtap_buttons::sameDevice(std::string("A"), nullptr));
  EXPECT_TRUE(eventtap_buttons::sameDevice(std::string("A"), &a));
  EXPECT_FALSE(eventtap_buttons::sameDevice(std::string("B"), &a));
}

}  // namespace eventtap_unit_rules_tests
}  // namespace corvane
