#pragma once
// What every back-end's event system shares: the stream of input events of one machine.
//
// Events read from the machine's devices enter at the HID location (`dispatchDeviceEvent`);
// they pass the enabled taps in chain order (HID taps, then session, then annotated session;
// within a location, head-inserted taps before tail-appended ones, the latest head insertion
// first), each active tap passing, changing, replacing or swallowing them, and what comes out
// of the end reaches the applications: the delivery observers hear it, and while recording it
// is kept in `delivered()`. Events the program posts wait for the main queue (one delivery per
// main-queue turn, in posting order) and then enter the chain at their location, so the
// program's own taps see them again; each is recorded in `posted()` with the tap whose
// callback posted it, the taps that saw it and its fate.
//
// The pointer follows every delivered mouse event and warps. Flags-changed events that reach
// the end set the flags state of the combined session (and, for device events, of the HID
// system). A back-end supplies the application-local event monitor and the pointer's
// visibility, and may answer more from its own machine (the pointer, the modifiers); the
// simulated one also refuses taps, fails creation and disables taps on its own (the protected
// levers below).
//
// Timestamps: the mach timebase is 1/1, so a tick is a nanosecond; a new event's timestamp is
// the uptime in nanoseconds, rounded. Read back the way event times are read (as nanoseconds
// and as ticks, the nearer reading winning) it gives the uptime exactly for every uptime on a
// whole nanosecond.
//
// Thread safety: taps, creation, device events and the pointer are for the main thread; `post`
// may be called from any thread. No lock is held while a callback runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/EventSystem.h"

namespace corvane::platform {

class EventSystemBase : public EventSystem {
 public:
  // The process id that posted events carry in field 41 unless the back-end gives its own.
  static constexpr int64_t kProcessID = 90001;

  EventSystemBase(const Clock& clock, DispatchQueue& mainQueue, int64_t processID = kProcessID);
  ~EventSystemBase() override;
  EventSystemBase(const EventSystemBase&) = delete;
  EventSystemBase& operator=(const EventSystemBase&) = delete;

  // --- EventSystem (all but the local monitor and the pointer's visibility) ---
  std::optional<Event> createEvent(const EventSource* source) override;
  std::optional<Event> createMouseEvent(const EventSource* source, EventType type, Point location,
                                        int64_t button) override;
  std::optional<Event> createKeyboardEvent(const EventSource* source, uint16_t virtualKey, bool keyDown) override;
  std::optional<Event> createKeyboardEventAt(const EventSource* source, uint16_t virtualKey, bool keyDown,
                                             uint64_t timestamp) override;
  std::optional<Event> createScrollWheelEvent(const EventSource* source, ScrollEventUnit unit, int wheelCount,
                                              int32_t wheel1, int32_t wheel2, int32_t wheel3) override;
  std::optional<Event> createSystemDefinedEvent(Point location, EventFlags flags, uint64_t timestamp,
                                                const SystemDefinedData& data) override;
  std::optional<Event> createCopy(const Event& event) override;
  // Key texts of the US layout; the direction flag follows `setNaturalScrolling`.
  std::optional<LocalEvent> applicationEvent(const Event& event) override;
  bool isDirectionInvertedFromDevice(const Event& event) override;
  double doubleClickInterval() const override;
  std::shared_ptr<EventSource> createSource(EventSourceStateID state) override;
  EventFlags flagsState(EventSourceStateID state) const override;
  bool buttonState(EventSourceStateID state, uint32_t button) const override;
  std::shared_ptr<EventTap> tapCreate(EventTapLocation location, EventTapPlacement placement,
                                      EventTapOptions options, EventMask mask, EventTapCallback callback) override;
  void tapEnable(EventTap& tap, bool enable) override;
  bool tapIsEnabled(const EventTap& tap) const override;
  void tapInvalidate(EventTap& tap) override;
  void post(EventTapLocation location, const Event& event) override;
  void postAll(EventTapLocation location, std::span<const Event> events) override;
  void tapPostEvent(EventTapProxy proxy, const Event& event) override;
  Point cursorPosition() const override;
  bool warpCursor(Point location) override;
  MachTimebase machTimebase() const override { return {1, 1}; }

  // The state bits a standard keyboard gives a plain press of a key: the secondary-function
  // flag for the function keys, the navigation block and the arrows; the numeric-pad flag for
  // the arrows and the keypad.
  static EventFlags standardKeyFlags(uint16_t virtualKey);

  // --- Input ---
  // An event read from the machine's devices: runs it through the taps from the HID location at
  // once and returns what reached the applications (none when a tap swallowed it). Main thread,
  // never from inside a tap callback.
  std::optional<Event> dispatchDeviceEvent(Event event);

  // --- The user's settings: scrolling direction (on, as the system ships) and double-click
  // interval (0.5 s). ---
  void setNaturalScrolling(bool on);
  void setDoubleClickInterval(double seconds);

  // --- Records ---
  using TapID = uint64_t;  // 1, 2, … in creation order
  static TapID tapID(const EventTap& tap);
  size_t tapCount() const;  // taps in the stream (created, not invalidated)

  struct DeliveredEvent {
    Event event;
    bool posted = false;  // posted by the program, not read from a device
  };
  enum class Fate { pending, delivered, swallowed };
  struct PostedEvent {
    Event event;  // as posted
    EventTapLocation location = EventTapLocation::hid;
    std::optional<TapID> postedFromTap;  // the tap whose callback was running, or the proxy's tap
    std::vector<TapID> seenBy;           // the taps whose callbacks it reached, in order
    Fate fate = Fate::pending;
    std::optional<TapID> swallowedBy;
  };
  // Snapshots, for assertions.
  std::vector<DeliveredEvent> delivered() const;
  std::vector<PostedEvent> posted() const;
  std::vector<Point> cursorWarps() const;
  void clearRecords();
  // On unless turned off: nothing is recorded while off (a back-end where nobody reads them).
  void setRecording(bool on);

  // Hears every event that reaches the applications (from a device or posted), after it got
  // there, on the thread that delivered it.
  [[nodiscard]] Subscription observeDelivered(std::function<void(const Event&)> observer);
  // The same for what the program posted only: an event read from a device is not offered to it.
  [[nodiscard]] Subscription observeDeliveredPosts(std::function<void(const Event&)> observer);

  struct State;
  struct TapCore;

 protected:
  // --- Levers of a simulated system: what the system does on its own. ---
  void setFlagsState(EventSourceStateID state, EventFlags flags);
  // Disables an enabled tap and delivers the matching notification to it once, from the main
  // queue. Nothing happens for a disabled or invalidated tap.
  void forceTapTimeout(EventTap& tap);
  void forceTapDisabledByUserInput(EventTap& tap);
  // Refuses new taps (no permission): active taps, listen-only taps.
  void setTapCreationAllowed(bool allowed);
  void setListenOnlyTapCreationAllowed(bool allowed);
  // While set, every event creation (and copy) answers none.
  void setEventCreationFails(bool fails);
  void setSourceCreationFails(bool fails);

 private:
  void enqueuePosts(std::span<const Event> events, EventTapLocation location, std::optional<int64_t> afterOrder,
                    std::optional<TapID> fromTap);
  // The tap that posts from the dispatch thread now, if any.
  std::optional<TapID> postingTap() const;
  void forceDisable(EventTap& tap, EventType notification);
  // Makes `made` an event at the pointer, timestamped `at` (none: now), with the source's state,
  // flags and user data.
  Event& newEvent(std::optional<Event>& made, EventType type, const EventSource* source,
                  std::optional<uint64_t> at = std::nullopt) const;
  bool creationFails() const;
  Subscription addDeliveryObserver(std::function<void(const Event&)> observer, bool postsOnly);

  const Clock& clock_;
  DispatchQueue& mainQueue_;
  int64_t processID_;
  std::shared_ptr<State> state_;
};

}  // namespace corvane::platform
