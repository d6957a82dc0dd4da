#include "platform/live/QtKeyCodes.h"

#include <algorithm>
#include <array>

#include "platform/DesktopKeys.h"
#include "platform/MediaKeys.h"

namespace corvane::live::QtKeyCodes {

namespace {

struct QtKeyCodesRow {
  int qtKey;
  bool keypad;        // the Qt key with the keypad modifier
  uint32_t scanCode;  // xkb key code (evdev + 8); 0 when the key has none of its own
  uint16_t keyCode;
};

constexpr uint32_t xkb(uint32_t evdev) { return evdev + 8; }

// clang-format off
constexpr std::array kQtKeyCodesTable = {
    // Letters.
    QtKeyCodesRow{Qt::Key_A, false, xkb(30), 0},  QtKeyCodesRow{Qt::Key_S, false, xkb(31), 1},
    QtKeyCodesRow{Qt::Key_D, false, xkb(32), 2},  QtKeyCodesRow{Qt::Key_F, false, xkb(33), 3},
    QtKeyCodesRow{Qt::Key_H, false, xkb(35), 4},  QtKeyCodesRow{Qt::Key_G, false, xkb(34), 5},
    QtKeyCodesRow{Qt::Key_Z, false, xkb(44), 6},  QtKeyCodesRow{Qt::Key_X, false, xkb(45), 7},
    QtKeyCodesRow{Qt::Key_C, false, xkb(46), 8},  QtKeyCodesRow{Qt::Key_V, false, xkb(47), 9},
    QtKeyCodesRow{Qt::Key_B, false, xkb(48), 11}, QtKeyCodesRow{Qt::Key_Q, false, xkb(16), 12},
    QtKeyCodesRow{Qt::Key_W, false, xkb(17), 13}, QtKeyCodesRow{Qt::Key_E, false, xkb(18), 14},
    QtKeyCodesRow{Qt::Key_R, false, xkb(19), 15}, QtKeyCodesRow{Qt::Key_Y, false, xkb(21), 16},
    QtKeyCodesRow{Qt::Key_T, false, xkb(20), 17}, QtKeyCodesRow{Qt::Key_O, false, xkb(24), 31},
    QtKeyCodesRow{Qt::Key_U, false, xkb(22), 32}, QtKeyCodesRow{Qt::Key_I, false, xkb(23), 34},
    QtKeyCodesRow{Qt::Key_P, false, xkb(25), 35}, QtKeyCodesRow{Qt::Key_L, false, xkb(38), 37},
    QtKeyCodesRow{Qt::Key_J, false, xkb(36), 38}, QtKeyCodesRow{Qt::Key_K, false, xkb(37), 40},
    QtKeyCodesRow{Qt::Key_N, false, xkb(49), 45}, QtKeyCodesRow{Qt::Key_M, false, xkb(50), 46},
    // Digit row, with the symbols the US layout puts on it.
    QtKeyCodesRow{Qt::Key_1, false, xkb(2), 18},  QtKeyCodesRow{Qt::Key_Exclam, false, 0, 18},
    QtKeyCodesRow{Qt::Key_2, false, xkb(3), 19},  QtKeyCodesRow{Qt::Key_At, false, 0, 19},
    QtKeyCodesRow{Qt::Key_3, false, xkb(4), 20},  QtKeyCodesRow{Qt::Key_NumberSign, false, 0, 20},
    QtKeyCodesRow{Qt::Key_4, false, xkb(5), 21},  QtKeyCodesRow{Qt::Key_Dollar, false, 0, 21},
    QtKeyCodesRow{Qt::Key_6, false, xkb(7), 22},  QtKeyCodesRow{Qt::Key_AsciiCircum, false, 0, 22},
    QtKeyCodesRow{Qt::Key_5, false, xkb(6), 23},  QtKeyCodesRow{Qt::Key_Percent, false, 0, 23},
    QtKeyCodesRow{Qt::Key_Equal, false, xkb(13), 24}, QtKeyCodesRow{Qt::Key_Plus, false, 0, 24},
    QtKeyCodesRow{Qt::Key_9, false, xkb(10), 25}, QtKeyCodesRow{Qt::Key_ParenLeft, false, 0, 25},
    QtKeyCodesRow{Qt::Key_7, false, xkb(8), 26},  QtKeyCodesRow{Qt::Key_Ampersand, false, 0, 26},
    QtKeyCodesRow{Qt::Key_Minus, false, xkb(12), 27}, QtKeyCodesRow{Qt::Key_Underscore, false, 0, 27},
    QtKeyCodesRow{Qt::Key_8, false, xkb(9), 28},  QtKeyCodesRow{Qt::Key_Asterisk, false, 0, 28},
    QtKeyCodesRow{Qt::Key_0, false, xkb(11), 29}, QtKeyCodesRow{Qt::Key_ParenRight, false, 0, 29},
    // Punctuation.
    QtKeyCodesRow{Qt::Key_BracketRight, false, xkb(27), 30}, QtKeyCodesRow{Qt::Key_BraceRight, false, 0, 30},
    QtKeyCodesRow{Qt::Key_BracketLeft, false, xkb(26), 33},  QtKeyCodesRow{Qt::Key_BraceLeft, false, 0, 33},
    QtKeyCodesRow{Qt::Key_Apostrophe, false, xkb(40), 39},   QtKeyCodesRow{Qt::Key_QuoteDbl, false, 0, 39},
    QtKeyCodesRow{Qt::Key_Semicolon, false, xkb(39), 41},    QtKeyCodesRow{Qt::Key_Colon, false, 0, 41},
    QtKeyCodesRow{Qt::Key_Backslash, false, xkb(43), 42},    QtKeyCodesRow{Qt::Key_Bar, false, 0, 42},
    QtKeyCodesRow{Qt::Key_Comma, false, xkb(51), 43},        QtKeyCodesRow{Qt::Key_Less, false, 0, 43},
    QtKeyCodesRow{Qt::Key_Slash, false, xkb(53), 44},        QtKeyCodesRow{Qt::Key_Question, false, 0, 44},
    QtKeyCodesRow{Qt::Key_Period, false, xkb(52), 47},       QtKeyCodesRow{Qt::Key_Greater, false, 0, 47},
    QtKeyCodesRow{Qt::Key_QuoteLeft, false, xkb(41), 50},    QtKeyCodesRow{Qt::Key_AsciiTilde, false, 0, 50},
    QtKeyCodesRow{Qt::Key_section, false, xkb(86), 10},
    // Editing and navigation.
    QtKeyCodesRow{Qt::Key_Return, false, xkb(28), 36}, QtKeyCodesRow{Qt::Key_Tab, false, xkb(15), 48},
    QtKeyCodesRow{Qt::Key_Backtab, false, 0, 48},      QtKeyCodesRow{Qt::Key_Space, false, xkb(57), 49},
    QtKeyCodesRow{Qt::Key_Backspace, false, xkb(14), 51}, QtKeyCodesRow{Qt::Key_Escape, false, xkb(1), 53},
    QtKeyCodesRow{Qt::Key_Insert, false, xkb(110), 114}, QtKeyCodesRow{Qt::Key_Help, false, xkb(138), 114},
    QtKeyCodesRow{Qt::Key_Home, false, xkb(102), 115},  QtKeyCodesRow{Qt::Key_PageUp, false, xkb(104), 116},
    QtKeyCodesRow{Qt::Key_Delete, false, xkb(111), 117}, QtKeyCodesRow{Qt::Key_End, false, xkb(107), 119},
    QtKeyCodesRow{Qt::Key_PageDown, false, xkb(109), 121}, QtKeyCodesRow{Qt::Key_Left, false, xkb(105), 123},
    QtKeyCodesRow{Qt::Key_Right, false, xkb(106), 124}, QtKeyCodesRow{Qt::Key_Down, false, xkb(108), 125},
    QtKeyCodesRow{Qt::Key_Up, false, xkb(103), 126},
    // Modifiers: the Qt key gives the left one; the scan code tells the sides apart.
    QtKeyCodesRow{Qt::Key_Meta, false, xkb(125), 55},   QtKeyCodesRow{Qt::Key_Super_L, false, 0, 55},
    QtKeyCodesRow{Qt::Key_Meta, false, xkb(126), 54},   QtKeyCodesRow{Qt::Key_Super_R, false, 0, 54},
    QtKeyCodesRow{Qt::Key_Shift, false, xkb(42), 56},   QtKeyCodesRow{Qt::Key_Shift, false, xkb(54), 60},
    QtKeyCodesRow{Qt::Key_CapsLock, false, xkb(58), 57},
    QtKeyCodesRow{Qt::Key_Alt, false, xkb(56), 58},     QtKeyCodesRow{Qt::Key_Alt, false, xkb(100), 61},
    QtKeyCodesRow{Qt::Key_AltGr, false, 0, 61},
    QtKeyCodesRow{Qt::Key_Control, false, xkb(29), 59}, QtKeyCodesRow{Qt::Key_Control, false, xkb(97), 62},
    // Function keys.
    QtKeyCodesRow{Qt::Key_F1, false, xkb(59), 122},  QtKeyCodesRow{Qt::Key_F2, false, xkb(60), 120},
    QtKeyCodesRow{Qt::Key_F3, false, xkb(61), 99},   QtKeyCodesRow{Qt::Key_F4, false, xkb(62), 118},
    QtKeyCodesRow{Qt::Key_F5, false, xkb(63), 96},   QtKeyCodesRow{Qt::Key_F6, false, xkb(64), 97},
    QtKeyCodesRow{Qt::Key_F7, false, xkb(65), 98},   QtKeyCodesRow{Qt::Key_F8, false, xkb(66), 100},
    QtKeyCodesRow{Qt::Key_F9, false, xkb(67), 101},  QtKeyCodesRow{Qt::Key_F10, false, xkb(68), 109},
    QtKeyCodesRow{Qt::Key_F11, false, xkb(87), 103}, QtKeyCodesRow{Qt::Key_F12, false, xkb(88), 111},
    QtKeyCodesRow{Qt::Key_F13, false, xkb(183), 105}, QtKeyCodesRow{Qt::Key_F14, false, xkb(184), 107},
    QtKeyCodesRow{Qt::Key_F15, false, xkb(185), 113}, QtKeyCodesRow{Qt::Key_F16, false, xkb(186), 106},
    QtKeyCodesRow{Qt::Key_F17, false, xkb(187), 64},  QtKeyCodesRow{Qt::Key_F18, false, xkb(188), 79},
    QtKeyCodesRow{Qt::Key_F19, false, xkb(189), 80},  QtKeyCodesRow{Qt::Key_F20, false, xkb(190), 90},
    // Keypad.
    QtKeyCodesRow{Qt::Key_0, true, xkb(82), 82}, QtKeyCodesRow{Qt::Key_1, true, xkb(79), 83},
    QtKeyCodesRow{Qt::Key_2, true, xkb(80), 84}, QtKeyCodesRow{Qt::Key_3, true, xkb(81), 85},
    QtKeyCodesRow{Qt::Key_4, true, xkb(75), 86}, QtKeyCodesRow{Qt::Key_5, true, xkb(76), 87},
    QtKeyCodesRow{Qt::Key_6, true, xkb(77), 88}, QtKeyCodesRow{Qt::Key_7, true, xkb(71), 89},
    QtKeyCodesRow{Qt::Key_8, true, xkb(72), 91}, QtKeyCodesRow{Qt::Key_9, true, xkb(73), 92},
    QtKeyCodesRow{Qt::Key_Period, true, xkb(83), 65}, QtKeyCodesRow{Qt::Key_Asterisk, true, xkb(55), 67},
    QtKeyCodesRow{Qt::Key_Plus, true, xkb(78), 69},   QtKeyCodesRow{Qt::Key_NumLock, false, xkb(69), 71},
    QtKeyCodesRow{Qt::Key_Slash, true, xkb(98), 75},  QtKeyCodesRow{Qt::Key_Enter, true, xkb(96), 76},
    QtKeyCodesRow{Qt::Key_Enter, false, 0, 76},       QtKeyCodesRow{Qt::Key_Minus, true, xkb(74), 78},
    QtKeyCodesRow{Qt::Key_Equal, true, xkb(117), 81},
    // Keys of this desktop's own (platform/DesktopKeys.h): Print (the kernel's KEY_SYSRQ, which X
    // names Print), and KEY_BACK and KEY_FORWARD (XF86Back, XF86Forward).
    QtKeyCodesRow{Qt::Key_Print, false, xkb(99), platform::kPrintKeyCode},
    QtKeyCodesRow{Qt::Key_Back, false, xkb(158), platform::kBackKeyCode},
    QtKeyCodesRow{Qt::Key_Forward, false, xkb(159), platform::kForwardKeyCode},
};
// clang-format on

}  // namespace

std::optional<uint16_t> virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t nativeScanCode) {
  if (nativeScanCode != 0) {
    for (const auto& row : kQtKeyCodesTable)
      if (row.scanCode == nativeScanCode) return row.keyCode;
  }
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  const QtKeyCodesRow* plain = nullptr;
  for (const auto& row : kQtKeyCodesTable) {
    if (row.qtKey != qtKey) continue;
    if (row.keypad == keypad) return row.keyCode;
    if (!row.keypad && !plain) plain = &row;
  }
  // A key Qt marks as keypad that the keypad lacks (Home or an arrow with Num Lock off).
  if (plain) return plain->keyCode;
  return std::nullopt;
}

platform::EventFlags eventFlags(Qt::KeyboardModifiers modifiers) {
  platform::EventFlags flags = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) flags |= platform::EventFlag::shift;
  if (modifiers.testFlag(Qt::ControlModifier)) flags |= platform::EventFlag::control;
  if (modifiers.testFlag(Qt::AltModifier)) flags |= platform::EventFlag::option;
  if (modifiers.testFlag(Qt::MetaModifier)) flags |= platform::EventFlag::command;
  if (modifiers.testFlag(Qt::KeypadModifier)) flags |= platform::EventFlag::numericPad;
  return flags;
}

platform::EventFlags modifierFlag(uint16_t virtualKey) {
  switch (virtualKey) {
    case 54: case 55: return platform::EventFlag::command;
    case 56: case 60: return platform::EventFlag::shift;
    case 57: return platform::EventFlag::alphaShift;
    case 58: case 61: return platform::EventFlag::option;
    case 59: case 62: return platform::EventFlag::control;
    case 63: return platform::EventFlag::secondaryFn;
    default: return 0;
  }
}

std::optional<int> systemDefinedKeyType(int qtKey) {
  switch (qtKey) {
    case Qt::Key_VolumeUp: return 0;
    case Qt::Key_VolumeDown: return 1;
    case Qt::Key_MonBrightnessUp: return 2;
    case Qt::Key_MonBrightnessDown: return 3;
    case Qt::Key_VolumeMute: return 7;
    case Qt::Key_Eject: return 14;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPause: return 16;
    case Qt::Key_MediaNext: return 17;
    case Qt::Key_MediaPrevious: return 18;
    case Qt::Key_AudioForward: return 19;
    case Qt::Key_AudioRewind: return 20;
    case Qt::Key_KeyboardBrightnessUp: return 21;
    case Qt::Key_KeyboardBrightnessDown: return 22;
    case Qt::Key_KeyboardLightOnOff: return 23;
    default: return std::nullopt;
  }
}

namespace {

// Kernel key codes of the system-defined key types (linux/input-event-codes.h).
struct MediaKeyRow {
  int keyType;
  uint16_t linuxKey;
};
constexpr std::array kMediaKeys = {
    MediaKeyRow{0, 115},   // KEY_VOLUMEUP
    MediaKeyRow{1, 114},   // KEY_VOLUMEDOWN
    MediaKeyRow{2, 225},   // KEY_BRIGHTNESSUP
    MediaKeyRow{3, 224},   // KEY_BRIGHTNESSDOWN
    MediaKeyRow{7, 113},   // KEY_MUTE
    MediaKeyRow{14, 161},  // KEY_EJECTCD
    MediaKeyRow{16, 164},  // KEY_PLAYPAUSE
    MediaKeyRow{17, 163},  // KEY_NEXTSONG
    MediaKeyRow{18, 165},  // KEY_PREVIOUSSONG
    MediaKeyRow{19, 208},  // KEY_FASTFORWARD
    MediaKeyRow{20, 168},  // KEY_REWIND
    MediaKeyRow{21, 230},  // KEY_KBDILLUMUP
    MediaKeyRow{22, 229},  // KEY_KBDILLUMDOWN
    MediaKeyRow{23, 228},  // KEY_KBDILLUMTOGGLE
    MediaKeyRow{static_cast<int>(platform::kMicrophoneMuteKeyType), 248},  // KEY_MICMUTE
};

}  // namespace

// The scan-code column is the kernel's code plus 8; rows without one name no physical key.
namespace {

// Both directions as arrays indexed by code: keys are translated on the input path. The first
// row of a code wins, as a scan of the table would find it.
constexpr uint16_t kNoKey = 0xFFFF;
constexpr size_t kVirtualKeys = 256;
constexpr size_t kLinuxKeys = 768;

struct KeyIndex {
  std::array<uint16_t, kVirtualKeys> linuxOfVirtual{};
  std::array<uint16_t, kLinuxKeys> virtualOfLinux{};
  KeyIndex() {
    linuxOfVirtual.fill(kNoKey);
    virtualOfLinux.fill(kNoKey);
    for (const auto& row : kQtKeyCodesTable) {
      if (row.scanCode == 0) continue;
      const auto evdev = static_cast<uint16_t>(row.scanCode - 8);
      if (row.keyCode < kVirtualKeys && linuxOfVirtual[row.keyCode] == kNoKey) linuxOfVirtual[row.keyCode] = evdev;
      if (evdev < kLinuxKeys && virtualOfLinux[evdev] == kNoKey) virtualOfLinux[evdev] = static_cast<uint16_t>(row.keyCode);
    }
  }
};

const KeyIndex& keyIndex() {
  static const KeyIndex index;
  return index;
}

// Every code of the table fits the arrays, so a code outside them is in no row.
static_assert(std::ranges::all_of(kQtKeyCodesTable, [](const QtKeyCodesRow& row) {
  return row.keyCode < kVirtualKeys && (row.scanCode == 0 || row.scanCode - 8 < kLinuxKeys);
}));

}  // namespace

std::optional<uint16_t> linuxKeyCode(uint16_t virtualKey) {
  if (virtualKey >= kVirtualKeys) return std::nullopt;
  const uint16_t code = keyIndex().linuxOfVirtual[virtualKey];
  return code == kNoKey ? std::nullopt : std::optional<uint16_t>(code);
}

std::optional<uint16_t> virtualKeyCodeOfLinuxKey(uint16_t linuxKey) {
  if (linuxKey >= kLinuxKeys) return std::nullopt;
  const uint16_t code = keyIndex().virtualOfLinux[linuxKey];
  return code == kNoKey ? std::nullopt : std::optional<uint16_t>(code);
}

const std::vector<uint16_t>& linuxKeyCodes() {
  static const std::vector<uint16_t> codes = [] {
    std::vector<uint16_t> out;
    for (const auto& row : kQtKeyCodesTable)
      if (row.scanCode != 0) out.push_back(static_cast<uint16_t>(row.scanCode - 8));
    for (const auto& row : kMediaKeys) out.push_back(row.linuxKey);
    return out;
  }();
  return codes;
}

std::optional<uint16_t> linuxKeyOfSystemDefinedKeyType(int keyType) {
  for (const auto& row : kMediaKeys)
    if (row.keyType == keyType) return row.linuxKey;
  return std::nullopt;
}

std::optional<int> systemDefinedKeyTypeOfLinuxKey(uint16_t linuxKey) {
  for (const auto& row : kMediaKeys)
    if (row.linuxKey == linuxKey) return row.keyType;
  return std::nullopt;
}

}  // namespace corvane::live::QtKeyCodes
