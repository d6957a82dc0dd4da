#pragma once
// Virtual key codes of keys this desktop binds that the ANSI layout's table has no position for:
// the Print key its screenshot tools listen to, and the Back and Forward keys browsers and file
// managers take (X's XF86Back and XF86Forward). They lie above every code the layout uses, so
// that no key the user records or types is read as one of them by mistake.

#include <cstdint>

namespace corvane::platform {

inline constexpr uint16_t kPrintKeyCode = 0xE0;
inline constexpr uint16_t kBackKeyCode = 0xE1;
inline constexpr uint16_t kForwardKeyCode = 0xE2;

}  // namespace corvane::platform
