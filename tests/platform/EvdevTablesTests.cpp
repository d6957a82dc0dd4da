// The tables between the kernel's codes and the program's events, each entry both ways: every
// modifier key, left and right, as read and as posted; every mouse button number the kernel has
// a code for, as read and as posted.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/live/EvdevTranslation.h"
#include "platform/live/FakeEvdevNodes.h"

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

}  // namespace
}  // namespace corvane::live

#endif
