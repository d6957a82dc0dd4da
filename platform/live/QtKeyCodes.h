#pragma once
// The one table from Qt's keys and the window system's scan codes to the virtual key codes
// the program's rules are written in (the ANSI layout's physical key positions). A scan code,
// when the window system gives one, names the physical key, so letters keep their codes
// under any layout and left and right modifiers stay apart; without one (scan code 0) the Qt
// key decides. Super/Meta is Command, Ctrl is Control, Alt is Option.

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/EventSystem.h"

namespace corvane::live::QtKeyCodes {

// Scan codes are X11/xkb key codes: the kernel's evdev code plus 8.
std::optional<uint16_t> virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t nativeScanCode);

// Shift, Control, Option, Command and numeric-pad bits of Qt's modifiers.
platform::EventFlags eventFlags(Qt::KeyboardModifiers modifiers);

// The modifier bit of a modifier key's virtual key code (54 to 62, 63 for fn); 0 for others.
// Caps Lock (57) gives the alpha-shift bit.
platform::EventFlags modifierFlag(uint16_t virtualKey);

// The media and special keys that arrive as system-defined events: their key type.
std::optional<int> systemDefinedKeyType(int qtKey);

// The same table read by the kernel's key codes (evdev, linux/input-event-codes.h): what the
// live input reads from keyboards and what it writes to its virtual keyboard. Keys the table
// has no row for answer none.
std::optional<uint16_t> linuxKeyCode(uint16_t virtualKey);
std::optional<uint16_t> virtualKeyCodeOfLinuxKey(uint16_t linuxKey);
// Every kernel key code of the table, for a virtual keyboard's capabilities.
const std::vector<uint16_t>& linuxKeyCodes();

// Media and special keys by system-defined key type, and back.
std::optional<uint16_t> linuxKeyOfSystemDefinedKeyType(int keyType);
std::optional<int> systemDefinedKeyTypeOfLinuxKey(uint16_t linuxKey);

}  // namespace corvane::live::QtKeyCodes
