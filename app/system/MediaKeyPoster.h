#pragma once
// Posts a media or brightness key (a system-defined key type: 0 sound up, 1 sound down, 2 and 3
// brightness, 7 mute, 16 play, …): through the HID system service when there is one and its
// key-down post succeeds, otherwise as a pair of system-defined events (down, then up) through
// the event system, marked as the program's own.

#include <cstdint>

#include "app/nativebridge/SystemBridges.h"
#include "platform/Host.h"

namespace corvane {

class MediaKeyPoster {
 public:
  enum class Route { hidSystem, systemDefinedEvents, failed };

  // `hidSystem` may be null (the simulated host has no HID system service).
  MediaKeyPoster(platform::Host& host, NBHIDSystemService* hidSystem);

  Route post(uint32_t keyType, platform::EventFlags flags);
  // The HID system service only: true when its key-down post succeeded.
  bool postNative(uint32_t keyType, platform::EventFlags flags);
  // The system-defined events only (the fallback on its own).
  bool postSystemDefinedEvents(uint32_t keyType, platform::EventFlags flags);

 private:
  platform::Host& host_;
  NBHIDSystemService* hidSystem_;
  platform::Logger logger_;
};

}  // namespace corvane
