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

  // What the pad holds now, record by record: the slots with a contact (bit per slot), its
  // keys and tools held down (in the order pressed), and the slot its records address.
  uint64_t touchingSlots() const;
  const std::vector<uint16_t>& heldKeys() const { return heldKeys_; }
  bool isEmpty() const { return touchingSlots() == 0 && heldKeys_.empty(); }
  int32_t slot() const { return static_cast<int32_t>(slot_); }
  // The slot addressed when the last complete frame began.
  int32_t frameStartSlot() const { return frameStartSlot_; }
  // The last complete frame followed lost records: every contact ended with it.
  bool resynchronised() const { return resynchronised_; }
  // Records that set a slot to what the pad holds there (its tracking id and the values
  // followed here), addressing the slot first, leaving out the codes whose bits are in `set`
  // (slotCodeBit); false when nothing was left to write. The caller addresses the current slot
  // after.
  bool appendSlotState(size_t slot, uint8_t set, std::vector<input_event>& out) const;
  // The bit of a per-slot code for `appendSlotState`; 0 for codes not followed.
  static uint8_t slotCodeBit(uint16_t code);
  size_t slotCount() const { return slots_.size(); }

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
  int32_t frameStartSlot_ = 0;
  int32_t nextFrameStartSlot_ = 0;
  bool dropping_ = false;
  bool resynchronised_ = false;
  std::vector<uint16_t> heldKeys_;
  bool hasPressure_ = false, hasMajor_ = false, hasMinor_ = false;
};

}  // namespace corvane::live
