#pragma once
// A touchpad's mirror. While the program acts on gestures a touchpad is grabbed (when no finger is
// on it) and its frames pass to the desktop through its mirror as read; a gesture the program
// claims is lifted on the mirror (every contact's tracking id ended, its touch keys and tools
// released) and the pad's frames go nowhere until every finger is off. A frame written after a
// gap first addresses the slot its records are for and restates the slots whose values the mirror
// missed (the kernel drops a value equal to the last, so the mirror may lack what the pad did not
// repeat).

#include <vector>

#include "platform/live/InputDevice.h"
#include "platform/live/InputMirrors.h"

namespace corvane::live {

class TouchpadMirror {
 public:
  explicit TouchpadMirror(InputMirrors& mirrors) : mirrors_(mirrors) {}
  TouchpadMirror(const TouchpadMirror&) = delete;
  TouchpadMirror& operator=(const TouchpadMirror&) = delete;

  // The frame the pad just completed (its records in `device.frame.records`), onto the mirror.
  void mirrorFrame(InputDevice& device);
  // Ends every contact and key the mirror was given (a claim, a let-go, the pad gone).
  void lift(InputDevice& device);
  // The contacts now on the pad are the program's: lifted on the mirror until every finger is off.
  // False when there is nothing to claim (not grabbed, claimed already, no finger on it).
  bool claim(InputDevice& device);
  // The grab begins: nothing down on the mirror, every slot to restate.
  static void begin(InputDevice& device) { device.touchMirror = TouchMirrorState{}; }

 private:
  InputMirrors& mirrors_;
  std::vector<input_event> out_;
};

}  // namespace corvane::live
