#pragma once
// The user's keyboard layout on the program's own virtual keyboards, on an X display.
//
// The X server keeps a keymap per input device and gives a device that appears the server's
// default (usually "us"), not the layout the user set while the session ran; the master
// keyboard takes on the keymap of whichever device typed last. So keys that pass through the
// program's mirror of a grabbed keyboard, and shortcuts it posts, would come out in the default
// layout. This follows the XInput devices whose names begin with the program's prefix and gives
// each one the user's keymap when it appears and again when a keymap is loaded onto the core
// keyboard, by whatever client (setxkbmap by its components' names, xkbcomp or xmodmap by the
// keymap itself). The user's keymap is the core keyboard's at the start and after each such
// load, never the one the core keyboard takes on from the keyboard that typed last, so one
// keyboard's default layout never spreads to the others. A device gets the keymap's components
// loaded by their names, as setxkbmap does, and where that does not make it the same keymap
// (names the server cannot resolve, a keymap changed since), the keymap itself: its map,
// compatibility map, indicator maps and names. A device that already has it is left as it is.
//
// It works on a connection and a thread of its own; nothing it reads is a key.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace corvane::live {

class X11Connection;

class X11KeyboardLayout final {
 public:
  // Starts following the devices of `displayName` whose names begin with `devicePrefix`; none
  // (logged once) when the display cannot be reached or lacks XKB or XInput 2.
  static std::unique_ptr<X11KeyboardLayout> start(const std::string& displayName, std::string devicePrefix,
                                                  platform::Logger logger);
  ~X11KeyboardLayout();
  X11KeyboardLayout(const X11KeyboardLayout&) = delete;
  X11KeyboardLayout& operator=(const X11KeyboardLayout&) = delete;

  struct State;

 private:
  explicit X11KeyboardLayout(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

namespace x11_keyboard_layout {

// A keyboard's keymap as the server describes it: its replies to GetMap (every part),
// GetCompatMap (every interpretation and group), GetIndicatorMap (every indicator) and GetNames
// (every name), each whole as it came.
struct KeymapReplies {
  std::vector<uint8_t> map, compat, indicators, names;
};

// The XKB requests that load that keymap onto `device` as it is: SetMap, SetCompatMap,
// SetIndicatorMap and SetNames, in the order they must go (the names of key types and their
// levels after the types), each whole with its first four bytes (opcodes and length) for xcb to
// fill. None when a reply is cut short of what its counts say.
std::optional<std::vector<std::vector<uint8_t>>> keymapRequests(const KeymapReplies& keymap, uint16_t device);

}  // namespace x11_keyboard_layout

}  // namespace corvane::live
