#pragma once
// The mirrors: for each device the program holds (grabs), a virtual device made with the same
// name, ids and capabilities, through which what the program's taps leave of the device's input
// reaches the desktop. A mirror is made before its device is grabbed (a keyboard's when its
// grabs become possible, kept for the device's life so that the desktop does not see a keyboard
// come and go with every span) and goes with the wish for the grab. What a mirror holds at the
// desktop is the account's (`DesktopAccount`): it lets go of that when its device is let go or
// goes, and a record read once the grab went is let go on the mirror at once.

#include <vector>

#include "platform/live/InputDevice.h"
#include "platform/live/InputLog.h"
#include "platform/live/VirtualDevices.h"

namespace corvane::live {

class InputMirrors {
 public:
  InputMirrors(VirtualDevices& devices, InputLog& log) : devices_(devices), log_(log) {}
  InputMirrors(const InputMirrors&) = delete;
  InputMirrors& operator=(const InputMirrors&) = delete;

  // The device's mirror, made now unless it has one; false when uinput refuses (logged once).
  bool make(InputDevice& device);
  void destroy(InputDevice& device) { devices_.destroy(device.mirror); }
  bool write(InputDevice& device, const std::vector<input_event>& records) {
    return devices_.write(device.mirror, records);
  }
  // The node the mirror's readers (the desktop) open, where it is known.
  std::optional<std::filesystem::path> node(const InputDevice& device) {
    return device.mirror.exists() ? devices_.nodes().virtualDeviceNode(device.mirror.fd) : std::nullopt;
  }
  bool holds(const InputDevice& device, uint16_t code) const {
    return device.mirror.exists() && devices_.account().holds(device.mirror.fd, code);
  }
  // Lets go on the mirror of everything it holds at the desktop.
  void releaseHeld(InputDevice& device) { devices_.releaseAll(device.mirror); }
  // What these records, written to the mirror once the grab went, pressed there is let go at once:
  // the release will come from the device itself, which the desktop has again.
  void releasePressed(InputDevice& device, const std::vector<input_event>& written);

 private:
  VirtualDevices& devices_;
  InputLog& log_;
  std::vector<input_event> releases_;
};

}  // namespace corvane::live
