#pragma once
// A touchpad's multitouch records (protocol B: slots, tracking ids) as the contact frames the
// multitouch interface delivers: one frame per SYN_REPORT with every contact on the surface,
// positions normalised to the pad's range (y counting up from the bottom edge, as the
// trackpad model reads it), millimetres where the pad gives its resolution, and a contact that
// lifted reported once as lifting. Pure: no clock, no threads.

#include <vector>

#include "platform/Multitouch.h"
#include "platform/live/EvdevNodes.h"

namespace corvane::live {

class EvdevTouchpad {
 public:
  explicit EvdevTouchpad(const EvdevCapabilities& capabilities);

  // Takes one record; at the end of a frame fills `frame` (device and frame number left to the
  // caller's) and returns true.
  bool feed(const input_event& record, int64_t tickOffsetNanoseconds, platform::MultitouchFrame& frame);

  // Contact states of the multitouch interface.
  static constexpr int32_t kTouching = 4;
  static constexpr int32_t kLifting = 5;

 private:
  struct Slot {
    int32_t trackingID = -1;
    int32_t x = 0, y = 0;
    int32_t pressure = 0, major = 0, minor = 0;
    bool lifted = false;  // lifted in this frame: reported once more
    int32_t liftedID = -1;
  };
  Slot& current();

  EvdevAbsRange x_, y_, pressure_, major_, minor_;
  std::vector<Slot> slots_;
  size_t slot_ = 0;
  bool dropping_ = false;
};

}  // namespace corvane::live
