#pragma once
// One of the program's own windows as the window engines name it: the program's process and
// launch, its application element and the window number. The executors name an own window the
// same way, so the snap registry keeps one entry per window whichever path snapped it.

#include <cstdint>

#include "app/trackpad/TrackpadPorts.h"
#include "platform/Host.h"

namespace corvane {

inline trackpadport::WindowTarget trackpadOwnWindowTarget(platform::Host& host, int64_t number) {
  const auto own = host.workspace().currentApplication();
  trackpadport::WindowTarget target;
  target.pid = own.processIdentifier;
  target.launchDate = own.launchDate;
  target.element = host.accessibility().createApplication(own.processIdentifier);
  target.nativeWindowNumber = number;
  return target;
}

}  // namespace corvane
