#pragma once
// What the program posts, made into the posting device's records: the modifiers the desktop must
// see are set around each event (`DesktopModifiers`), a press or release is written where the
// desktop's pointer is placed for it (`PointerPlacement`), and the buttons above 16 are declared
// the first time one is posted; and the pointer moved by relative motion where the display server
// offers no absolute position. The device itself, its queue and its writes are `PostingDevice`'s.

#include <optional>
#include <vector>

#include "platform/EventSystem.h"
#include "platform/live/DesktopModifiers.h"
#include "platform/live/EvdevTranslation.h"
#include "platform/live/InputLog.h"
#include "platform/live/PointerPlacement.h"
#include "platform/live/PostingDevice.h"

namespace corvane::live {

bool isKeyEvent(platform::EventType t);
// The kernel code of a button press or release.
std::optional<uint16_t> buttonCodeOf(const platform::Event& event);

class EventPoster final {
 public:
  EventPoster(PostingDevice& posting, DesktopModifiers& modifiers, PointerPlacement& placement, EvdevInputState& state,
              InputLog& log)
      : posting_(posting), modifiers_(modifiers), placement_(placement), state_(state), log_(log) {}
  EventPoster(const EventPoster&) = delete;
  EventPoster& operator=(const EventPoster&) = delete;

  // Writes the event (now, or with the turn's other posts); false when it has no records or there
  // is no posting device.
  bool post(const platform::Event& event);
  // Moves the pointer the program follows (`state.pointer`) to `location`; false without a
  // posting device or a place to move to.
  bool moveRelatively(Point location);

 private:
  // Queues an event's records on the posting device, its modifiers set around it.
  bool postRecords(const platform::Event& event);

  PostingDevice& posting_;
  DesktopModifiers& modifiers_;
  PointerPlacement& placement_;
  EvdevInputState& state_;
  InputLog& log_;
  EvdevEmitter emitter_;
  std::vector<input_event> records_;
};

}  // namespace corvane::live
