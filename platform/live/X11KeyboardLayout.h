#pragma once
// The user's keyboard layout on the program's own virtual keyboards, on an X display.
//
// The X server keeps a keymap per input device and gives a device that appears the server's
// default (usually "us"), not the layout the user set while the session ran; the master
// keyboard takes on the keymap of whichever device typed last. So keys that pass through the
// program's mirror of a grabbed keyboard, and shortcuts it posts, would come out in the default
// layout. This follows the XInput devices whose names begin with the program's prefix and gives
// each one the core keyboard's keymap (its XKB components, loaded onto the device as setxkbmap
// does) when it appears and again when a layout is loaded onto the core keyboard. A device that
// already has the core keyboard's components is left as it is.
//
// It works on a connection and a thread of its own; nothing it reads is a key.

#include <memory>
#include <string>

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

}  // namespace corvane::live
