// The tables between the kernel's codes and the program's events, each entry both ways: every
// modifier key, left and right, as read and as posted; every mouse button number the kernel has
// a code for, as read and as posted. Then the rules around them that a changed line would break
// unnoticed: modifiers counted apart, Caps Lock, drags, times, what a device is.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/live/EvdevTranslation.h"
#include "tests/support/FakeEvdevNodes.h"

namespace corvane::live {
namespace {

using platform::Event;
using platform::EventField;
using platform::EventType;
namespace Flag = platform::EventFlag;

// The events of one frame of records.
std::vector<Event> translated(EvdevTranslator& translator, EvdevInputState& state, std::vector<input_event> records) {
  EvdevFrame frame;
  for (const auto& r : records) translator.feed(r, state, frame, nullptr);
  translator.feed(evdevRecord(EV_SYN, SYN_REPORT, 0), state, frame, nullptr);
  return frame.events;
}

struct ModifierKey {
  const char* name;
  uint16_t code;
  platform::EventFlags flag;
  int64_t virtualKey;
};

const std::vector<ModifierKey> kModifierKeys = {
    {"left shift", KEY_LEFTSHIFT, Flag::shift, 56},     {"right shift", KEY_RIGHTSHIFT, Flag::shift, 60},
    {"left control", KEY_LEFTCTRL, Flag::control, 59},  {"right control", KEY_RIGHTCTRL, Flag::control, 62},
    {"left alt", KEY_LEFTALT, Flag::option, 58},        {"right alt", KEY_RIGHTALT, Flag::option, 61},
    {"left super", KEY_LEFTMETA, Flag::command, 55},    {"right super", KEY_RIGHTMETA, Flag::command, 54},
};

// A modifier key sets its own flag while held and clears it when let go; its event names the key
// (left and right apart); posted back, the event presses and releases the same key.
TEST(EvdevTablesTest, EveryModifierKeyLeftAndRightReadsAndPostsAsItself) {
  for (const ModifierKey& key : kModifierKeys) {
    SCOPED_TRACE(key.name);
    EXPECT_EQ(modifierFlagOfLinuxKey(key.code), key.flag);
    EvdevTranslator translator;
    EvdevInputState state;
    const auto down = translated(translator, state, {evdevRecord(EV_KEY, key.code, 1)});
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type(), EventType::flagsChanged);
    EXPECT_EQ(down[0].integerField(EventField::keyboardEventKeycode), key.virtualKey);
    EXPECT_EQ(down[0].flags(), key.flag);
    const auto up = translated(translator, state, {evdevRecord(EV_KEY, key.code, 0)});
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].flags(), 0u);

    EvdevEmitter emitter;
    std::vector<input_event> records;
    ASSERT_TRUE(emitter.append(down[0], records));
    ASSERT_TRUE(emitter.append(up[0], records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, key.code);
    EXPECT_EQ(records[0].value, 1);
    EXPECT_EQ(records[1].code, key.code);
    EXPECT_EQ(records[1].value, 0);
  }
  // The keys that are no held modifier: Caps Lock toggles its flag, Fn has the function flag.
  EXPECT_EQ(modifierFlagOfLinuxKey(KEY_CAPSLOCK), Flag::alphaShift);
  EXPECT_EQ(modifierFlagOfLinuxKey(KEY_FN), Flag::secondaryFn);
  EXPECT_EQ(modifierFlagOfLinuxKey(KEY_A), 0u);
}

// Both keys of a pair held: letting one go keeps the flag until the other goes too, on any
// keyboard.
TEST(EvdevTablesTest, AModifierStaysHeldWhileEitherOfItsKeysIs) {
  for (size_t i = 0; i < kModifierKeys.size(); i += 2) {
    const ModifierKey& left = kModifierKeys[i];
    const ModifierKey& right = kModifierKeys[i + 1];
    SCOPED_TRACE(left.name);
    EvdevInputState state;
    EvdevTranslator first, second;
    translated(first, state, {evdevRecord(EV_KEY, left.code, 1)});
    translated(second, state, {evdevRecord(EV_KEY, right.code, 1)});
    const auto one = translated(first, state, {evdevRecord(EV_KEY, left.code, 0)});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].flags(), left.flag) << "the other key still holds it";
    const auto both = translated(second, state, {evdevRecord(EV_KEY, right.code, 0)});
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].flags(), 0u);
  }
}

// Button numbers: the sixteen of the mouse range, then the forty of the extra range; nothing past
// either. Read, each becomes an event of its own number; posted, that event becomes the same code.
TEST(EvdevTablesTest, EveryButtonNumberReadsAndPostsAsItsKernelCode) {
  struct Button {
    int64_t number;
    uint16_t code;
  };
  std::vector<Button> buttons;
  for (int64_t n = 0; n < 16; ++n) buttons.push_back({n, static_cast<uint16_t>(BTN_MOUSE + n)});
  for (int64_t n = 0; n < 40; ++n) buttons.push_back({16 + n, static_cast<uint16_t>(BTN_TRIGGER_HAPPY1 + n)});
  for (const Button& b : buttons) {
    SCOPED_TRACE("button number " + std::to_string(b.number));
    EXPECT_EQ(buttonNumberOfLinuxCode(b.code), b.number);
    EXPECT_EQ(linuxCodeOfButtonNumber(b.number), b.code);

    EvdevTranslator translator;
    EvdevInputState state;
    const auto down = translated(translator, state, {evdevRecord(EV_KEY, b.code, 1)});
    const auto up = translated(translator, state, {evdevRecord(EV_KEY, b.code, 0)});
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(down[0].integerField(EventField::mouseEventButtonNumber), b.number);
    EXPECT_EQ(up[0].integerField(EventField::mouseEventButtonNumber), b.number);

    EvdevEmitter emitter;
    std::vector<input_event> records;
    ASSERT_TRUE(emitter.append(down[0], records));
    ASSERT_TRUE(emitter.append(up[0], records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, EV_KEY);
    EXPECT_EQ(records[0].code, b.code);
    EXPECT_EQ(records[0].value, 1);
    EXPECT_EQ(records[1].code, b.code);
    EXPECT_EQ(records[1].value, 0);
  }
  // Past the ends of both ranges.
  for (uint16_t code : {uint16_t(BTN_MOUSE - 1), uint16_t(BTN_MOUSE + 16), uint16_t(BTN_TRIGGER_HAPPY1 - 1),
                        uint16_t(BTN_TRIGGER_HAPPY40 + 1)}) {
    EXPECT_EQ(buttonNumberOfLinuxCode(code), std::nullopt) << code;
  }
  for (int64_t number : {-1, 56, 57}) EXPECT_EQ(linuxCodeOfButtonNumber(number), std::nullopt) << number;
}

// Each modifier keeps its own count: letting go of one leaves any other held.
TEST(EvdevTablesTest, LettingGoOfOneModifierLeavesTheOthersHeld) {
  const std::vector<ModifierKey> lefts = {kModifierKeys[0], kModifierKeys[2], kModifierKeys[4], kModifierKeys[6]};
  for (const ModifierKey& first : lefts) {
    for (const ModifierKey& second : lefts) {
      if (first.code == second.code) continue;
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      EvdevTranslator translator;
      EvdevInputState state;
      translated(translator, state, {evdevRecord(EV_KEY, first.code, 1)});
      translated(translator, state, {evdevRecord(EV_KEY, second.code, 1)});
      const auto released = translated(translator, state, {evdevRecord(EV_KEY, first.code, 0)});
      ASSERT_EQ(released.size(), 1u);
      EXPECT_EQ(released[0].flags(), second.flag);
    }
  }
}

// Caps Lock turns its flag on with one press and off with the next; a release changes nothing.
// Posted back, its event is the key pressed and let go.
TEST(EvdevTablesTest, CapsLockTogglesOnItsPressAndPostsAPress) {
  EvdevTranslator translator;
  EvdevInputState state;
  std::vector<platform::EventFlags> flags;
  for (int32_t value : {1, 0, 1, 0}) {
    const auto events = translated(translator, state, {evdevRecord(EV_KEY, KEY_CAPSLOCK, value)});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].integerField(EventField::keyboardEventKeycode), 57);
    flags.push_back(events[0].flags());
  }
  EXPECT_EQ(flags, (std::vector<platform::EventFlags>{Flag::alphaShift, Flag::alphaShift, 0, 0}));

  EvdevEmitter emitter;
  Event toggle(EventType::flagsChanged);
  toggle.setIntegerField(EventField::keyboardEventKeycode, 57);
  toggle.setFlags(Flag::alphaShift);
  std::vector<input_event> records;
  ASSERT_TRUE(emitter.append(toggle, records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].code, KEY_CAPSLOCK);
  EXPECT_EQ(records[0].value, 1);
  EXPECT_EQ(records[1].code, KEY_CAPSLOCK);
  EXPECT_EQ(records[1].value, 0);
}

// Motion with a button held is that button's drag, its number in the event (the high buttons'
// numbers too, as their presses carry them).
TEST(EvdevTablesTest, MotionWithAButtonHeldIsThatButtonsDrag) {
  struct Case {
    uint16_t code;
    EventType type;
    int64_t number;
  };
  for (const Case& c : std::vector<Case>{{BTN_LEFT, EventType::leftMouseDragged, 0},
                                         {BTN_RIGHT, EventType::rightMouseDragged, 1},
                                         {BTN_MIDDLE, EventType::otherMouseDragged, 2},
                                         {BTN_EXTRA, EventType::otherMouseDragged, 4},
                                         {BTN_TASK + 8, EventType::otherMouseDragged, 15},
                                         {BTN_TRIGGER_HAPPY1, EventType::otherMouseDragged, 16},
                                         {BTN_TRIGGER_HAPPY40, EventType::otherMouseDragged, 55}}) {
    SCOPED_TRACE(c.number);
    EvdevTranslator translator;
    EvdevInputState state;
    translated(translator, state, {evdevRecord(EV_KEY, c.code, 1)});
    const auto drag = translated(translator, state, {evdevRecord(EV_REL, REL_X, 3)});
    ASSERT_EQ(drag.size(), 1u);
    EXPECT_EQ(drag[0].type(), c.type);
    EXPECT_EQ(drag[0].integerField(EventField::mouseEventButtonNumber), c.number);
  }
}

// An event's time is its record's monotonic time less the offset to the program's ticks; a
// record from before the offset is time zero.
TEST(EvdevTablesTest, EventTimesAreTheRecordsTimeLessTheTickOffset) {
  struct Case {
    int64_t offset;
    uint64_t recordMicroseconds;
    uint64_t ticks;
  };
  for (const Case& c : std::vector<Case>{{0, 2'500'000, 2'500'000'000},
                                         {1'000'000'000, 2'500'000, 1'500'000'000},
                                         {3'000'000'000, 2'500'000, 0}}) {
    EvdevTranslator translator;
    EvdevInputState state;
    state.tickOffsetNanoseconds = c.offset;
    EvdevFrame frame;
    translator.feed(evdevRecord(EV_REL, REL_X, 1, c.recordMicroseconds), state, frame, nullptr);
    ASSERT_TRUE(translator.feed(evdevRecord(EV_SYN, SYN_REPORT, 0, c.recordMicroseconds), state, frame, nullptr));
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].timestamp(), c.ticks) << c.offset;
  }
}

// What a device is, from its capabilities: a keyboard with a wheel is no pointer, a touchscreen
// no touchpad.
TEST(EvdevTablesTest, RolesComeFromWhatADeviceCanDo) {
  EvdevCapabilities mouse;
  mouse.keys = {BTN_LEFT, BTN_RIGHT};
  mouse.relative = {REL_X, REL_Y, REL_WHEEL};
  EvdevCapabilities wheelButtons;  // a wheel and buttons, no motion (a scroll ring)
  wheelButtons.keys = {BTN_LEFT};
  wheelButtons.relative = {REL_WHEEL};
  EvdevCapabilities keyboardWithWheel;
  keyboardWithWheel.keys = {KEY_A, KEY_Z, KEY_SPACE, KEY_ENTER};
  keyboardWithWheel.relative = {REL_WHEEL, REL_HWHEEL};
  EvdevCapabilities touchpad;
  touchpad.keys = {BTN_LEFT, BTN_TOOL_FINGER};
  touchpad.absolute = {{ABS_MT_SLOT, {0, 4, 0}}, {ABS_MT_POSITION_X, {0, 1200, 12}}, {ABS_MT_POSITION_Y, {0, 800, 12}}};
  touchpad.properties = {INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD};
  EvdevCapabilities touchscreen = touchpad;
  touchscreen.keys = {BTN_TOUCH, BTN_TOOL_FINGER};  // finger tools too: direct is what tells it apart
  touchscreen.properties = {INPUT_PROP_DIRECT};
  struct Case {
    const char* name;
    const EvdevCapabilities& capabilities;
    uint32_t roles;
  };
  for (const Case& c : std::vector<Case>{{"mouse", mouse, EvdevRole::pointer},
                                         {"wheel and buttons", wheelButtons, EvdevRole::pointer},
                                         {"keyboard with a wheel", keyboardWithWheel, EvdevRole::keyboard},
                                         {"touchpad", touchpad, EvdevRole::touchpad},
                                         {"touchscreen", touchscreen, 0u}}) {
    EXPECT_EQ(evdevRoles(c.capabilities), c.roles) << c.name;
  }
}

}  // namespace
}  // namespace corvane::live

#endif
