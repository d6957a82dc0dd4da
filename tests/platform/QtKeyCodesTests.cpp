// The table from Qt keys and scan codes to virtual key codes: physical positions win, the
// sides of a modifier come from the scan code, and Qt's key decides only without one.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/live/QtKeyCodes.h"

namespace corvane::live {
namespace {

constexpr uint32_t kEvdevToXkb = 8;

TEST(QtKeyCodesTest, MapsKeysToVirtualKeyCodes) {
  struct Case {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    uint32_t scanCode;
    std::optional<uint16_t> expected;
  };
  const std::vector<Case> cases = {
      {"letter by position", Qt::Key_A, Qt::NoModifier, 30 + kEvdevToXkb, 0},
      {"letter of another layout at the same key", Qt::Key_Q, Qt::NoModifier, 30 + kEvdevToXkb, 0},
      {"letter without a scan code", Qt::Key_M, Qt::NoModifier, 0, 46},
      {"shifted symbol without a scan code", Qt::Key_Exclam, Qt::ShiftModifier, 0, 18},
      {"left shift", Qt::Key_Shift, Qt::ShiftModifier, 42 + kEvdevToXkb, 56},
      {"right shift", Qt::Key_Shift, Qt::ShiftModifier, 54 + kEvdevToXkb, 60},
      {"left control", Qt::Key_Control, Qt::ControlModifier, 29 + kEvdevToXkb, 59},
      {"right control", Qt::Key_Control, Qt::ControlModifier, 97 + kEvdevToXkb, 62},
      {"left alt is option", Qt::Key_Alt, Qt::AltModifier, 56 + kEvdevToXkb, 58},
      {"right alt", Qt::Key_AltGr, Qt::NoModifier, 100 + kEvdevToXkb, 61},
      {"left super is command", Qt::Key_Super_L, Qt::MetaModifier, 125 + kEvdevToXkb, 55},
      {"right meta is right command", Qt::Key_Meta, Qt::MetaModifier, 126 + kEvdevToXkb, 54},
      {"modifier without a scan code is the left one", Qt::Key_Shift, Qt::ShiftModifier, 0, 56},
      {"keypad digit", Qt::Key_1, Qt::KeypadModifier, 0, 83},
      {"digit row", Qt::Key_1, Qt::NoModifier, 0, 18},
      {"keypad arrow falls back to the arrow", Qt::Key_Left, Qt::KeypadModifier, 0, 123},
      {"escape", Qt::Key_Escape, Qt::NoModifier, 1 + kEvdevToXkb, 53},
      {"forward delete", Qt::Key_Delete, Qt::NoModifier, 0, 117},
      {"F13", Qt::Key_F13, Qt::NoModifier, 183 + kEvdevToXkb, 105},
      {"unknown", Qt::Key_Launch0, Qt::NoModifier, 0, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QtKeyCodes::virtualKeyCode(c.qtKey, c.modifiers, c.scanCode), c.expected) << c.name;
}

TEST(QtKeyCodesTest, ModifiersAndSpecialKeys) {
  EXPECT_EQ(QtKeyCodes::eventFlags(Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier),
            platform::EventFlag::command | platform::EventFlag::control | platform::EventFlag::option |
                platform::EventFlag::shift);
  EXPECT_EQ(QtKeyCodes::modifierFlag(54), platform::EventFlag::command);
  EXPECT_EQ(QtKeyCodes::modifierFlag(61), platform::EventFlag::option);
  EXPECT_EQ(QtKeyCodes::modifierFlag(0), 0u);
  EXPECT_EQ(QtKeyCodes::systemDefinedKeyType(Qt::Key_VolumeUp), 0);
  EXPECT_EQ(QtKeyCodes::systemDefinedKeyType(Qt::Key_MediaNext), 17);
  EXPECT_EQ(QtKeyCodes::systemDefinedKeyType(Qt::Key_A), std::nullopt);
}

}  // namespace
}  // namespace corvane::live

#endif
