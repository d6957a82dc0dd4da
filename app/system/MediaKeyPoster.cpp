#include "app/system/MediaKeyPoster.h"

#include <vector>

#include "core/input/CursorMotionEngine.h"

namespace corvane {

MediaKeyPoster::MediaKeyPoster(platform::Host& host, NBHIDSystemService* hidSystem)
    : host_(host), hidSystem_(hidSystem), logger_(host.logger("MediaKeys")) {}

bool MediaKeyPoster::postNative(uint32_t keyType, platform::EventFlags flags) {
  return NBPostNativeMediaKey(hidSystem_, keyType, static_cast<uint32_t>(flags)).keyDownStatus == 0;
}

MediaKeyPoster::Route MediaKeyPoster::post(uint32_t keyType, platform::EventFlags flags) {
  if (postNative(keyType, flags)) return Route::hidSystem;
  return postSystemDefinedEvents(keyType, flags) ? Route::systemDefinedEvents : Route::failed;
}

bool MediaKeyPoster::postSystemDefinedEvents(uint32_t keyType, platform::EventFlags flags) {
  auto& events = host_.eventSystem();
  // Both events are made before either is posted, so that a key is never left down.
  std::vector<platform::Event> pair;
  for (bool down : {true, false}) {
    platform::SystemDefinedData data = NBMediaKeyEventData(keyType, down);
    data.data2 = -1;
    auto event = events.createSystemDefinedEvent({0, 0}, flags, 0, data);
    if (!event) {
      logger_.error("The system-defined key event could not be created");
      return false;
    }
    event->setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
    pair.push_back(*event);
  }
  for (const auto& event : pair) events.post(platform::EventTapLocation::hid, event);
  return true;
}

}  // namespace corvane
