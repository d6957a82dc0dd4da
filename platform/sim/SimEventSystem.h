#pragma once
// The simulated event system: the stream of input events of one machine, in memory.
//
// A test injects "hardware" events at the HID location (`injectHardwareEvent`); they pass the
// enabled taps in chain order (HID taps, then session, then annotated session; within a
// location, head-inserted taps before tail-appended ones, the latest head insertion first),
// each active tap passing, changing, replacing or swallowing them, and what comes out of the
// end reaches the applications: the delivered stream (`delivered()`). Events the program posts
// wait for the main queue (one delivery per main-queue turn, in posting order) and then enter
// the chain at their location, so the program's own taps see them again; each is recorded in
// `posted()` with the tap whose callback posted it, the taps that saw it and its fate.
//
// The pointer follows every delivered mouse event and warps; hides and shows are counted.
// Flags-changed events that reach the end set the flags state of the combined session (and,
// for hardware events, of the HID system). Tests can refuse tap creation, make event and
// source creation fail, disable a tap by time-out or user input (its callback then gets the
// tap-disabled notification once, from the main queue) and drive the local event monitor.
//
// Timestamps: the simulated mach timebase is 1/1, so a tick is a nanosecond; a new event's
// timestamp is the uptime in nanoseconds, rounded. Read back the way event times are read
// (as nanoseconds and as ticks, the nearer reading winning) it gives the uptime exactly for
// every uptime on a whole nanosecond.
//
// Thread safety: taps, creation, monitors and the pointer are for the main thread; `post` may
// be called from any thread. No lock is held while a callback runs.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/EventSystem.h"
#include "platform/ObserverList.h"

namespace corvane::sim {

class EventSystem final : public platform::EventSystem {
 public:
  // The process id that posted events carry in field 41 unless the host gives its own.
  static constexpr int64_t kProcessID = 90001;

  EventSystem(const platform::Clock& clock, platform::DispatchQueue& mainQueue, int64_t processID = kProcessID);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // --- platform::EventSystem ---
  std::optional<platform::Event> createEvent(const platform::EventSource* source) override;
  std::optional<platform::Event> createMouseEvent(const platform::EventSource* source, platform::EventType type,
                                                  Point location, int64_t button) override;
  std::optional<platform::Event> createKeyboardEvent(const platform::EventSource* source, uint16_t virtualKey,
                                                     bool keyDown) override;
  std::optional<platform::Event> createScrollWheelEvent(const platform::EventSource* source,
                                                        platform::ScrollEventUnit unit, int wheelCount,
                                                        int32_t wheel1, int32_t wheel2, int32_t wheel3) override;
  std::optional<platform::Event> createSystemDefinedEvent(Point location, platform::EventFlags flags,
                                                          uint64_t timestamp,
                                                          const platform::SystemDefinedData& data) override;
  std::optional<platform::Event> createCopy(const platform::Event& event) override;
  // Key texts of the US layout; the direction flag follows `setNaturalScrolling`.
  std::optional<platform::LocalEvent> applicationEvent(const platform::Event& event) override;
  bool isDirectionInvertedFromDevice(const platform::Event& event) override;
  double doubleClickInterval() const override;
  std::shared_ptr<platform::EventSource> createSource(platform::EventSourceStateID state) override;
  platform::EventFlags flagsState(platform::EventSourceStateID state) const override;
  bool buttonState(platform::EventSourceStateID state, uint32_t button) const override;
  std::shared_ptr<platform::EventTap> tapCreate(platform::EventTapLocation location,
                                                platform::EventTapPlacement placement,
                                                platform::EventTapOptions options, platform::EventMask mask,
                                                platform::EventTapCallback callback) override;
  void tapEnable(platform::EventTap& tap, bool enable) override;
  bool tapIsEnabled(const platform::EventTap& tap) const override;
  void tapInvalidate(platform::EventTap& tap) override;
  void post(platform::EventTapLocation location, const platform::Event& event) override;
  void tapPostEvent(platform::EventTapProxy proxy, const platform::Event& event) override;
  std::unique_ptr<platform::LocalEventMonitor> addLocalMonitor(platform::EventMask mask,
                                                               platform::LocalEventHandler handler) override;
  Point cursorPosition() const override;
  bool warpCursor(Point location) override;
  void hideCursor() override;
  void showCursor() override;
  platform::MachTimebase machTimebase() const override { return {1, 1}; }

  // The state bits a standard keyboard gives a plain press of a key: the secondary-function
  // flag for the function keys, the navigation block and the arrows; the numeric-pad flag for
  // the arrows and the keypad.
  static platform::EventFlags standardKeyFlags(uint16_t virtualKey);

  // --- What a person at the machine does ---
  // Runs `event` through the taps from the HID location at once and returns what reached the
  // applications (none when a tap swallowed it). Not from inside a tap callback.
  std::optional<platform::Event> injectHardwareEvent(platform::Event event);
  // Hands a key or mouse event to the program's own window through the local monitors (in the
  // order they were added); returns what the window gets, none when a monitor consumed it.
  std::optional<platform::LocalEvent> injectLocalEvent(platform::LocalEvent event);
  void setFlagsState(platform::EventSourceStateID state, platform::EventFlags flags);

  // --- What the system does on its own ---
  // Disables an enabled tap and delivers the matching notification to it once, from the main
  // queue. Nothing happens for a disabled or invalidated tap.
  void forceTapTimeout(platform::EventTap& tap);
  void forceTapDisabledByUserInput(platform::EventTap& tap);
  // Refuses new taps (no permission): active taps, listen-only taps.
  void setTapCreationAllowed(bool allowed);
  void setListenOnlyTapCreationAllowed(bool allowed);
  // While set, every event creation (and copy) answers none.
  void setEventCreationFails(bool fails);
  void setSourceCreationFails(bool fails);
  // The user's settings: scrolling direction (on, as the system ships) and double-click
  // interval (0.5 s).
  void setNaturalScrolling(bool on);
  void setDoubleClickInterval(double seconds);

  // --- Records ---
  using TapID = uint64_t;  // 1, 2, … in creation order
  static TapID tapID(const platform::EventTap& tap);
  size_t tapCount() const;  // taps in the stream (created, not invalidated)

  struct DeliveredEvent {
    platform::Event event;
    bool posted = false;  // posted by the program, not injected
  };
  enum class Fate { pending, delivered, swallowed };
  struct PostedEvent {
    platform::Event event;  // as posted
    platform::EventTapLocation location = platform::EventTapLocation::hid;
    std::optional<TapID> postedFromTap;  // the tap whose callback was running, or the proxy's tap
    std::vector<TapID> seenBy;           // the taps whose callbacks it reached, in order
    Fate fate = Fate::pending;
    std::optional<TapID> swallowedBy;
  };
  // Snapshots, for assertions.
  std::vector<DeliveredEvent> delivered() const;
  std::vector<PostedEvent> posted() const;
  void clearRecords();
  // Off: nothing is recorded (the live host's use, where nobody reads the records).
  void setRecording(bool on);

  // Hears every event that reaches the applications (injected or posted), after it got there,
  // on the thread that delivered it: how the simulated window server follows the input.
  [[nodiscard]] Subscription observeDelivered(std::function<void(const platform::Event&)> observer);

  int cursorHideCount() const;
  int cursorShowCount() const;
  bool isCursorHidden() const;
  std::vector<Point> cursorWarps() const;

  struct State;
  struct TapCore;

 private:
  std::optional<platform::Event> runChain(platform::Event event, platform::EventTapLocation from,
                                          std::optional<int64_t> afterOrder, bool posted,
                                          std::optional<size_t> postedIndex);
  void deliverNextPosted();
  void enqueuePost(const platform::Event& event, platform::EventTapLocation location,
                   std::optional<int64_t> afterOrder, std::optional<TapID> fromTap);
  void forceDisable(platform::EventTap& tap, platform::EventType notification);
  // Makes `made` an event at the pointer, timestamped now, with the source's state, flags and
  // user data.
  platform::Event& newEvent(std::optional<platform::Event>& made, platform::EventType type,
                            const platform::EventSource* source) const;
  bool creationFails() const;

  const platform::Clock& clock_;
  platform::DispatchQueue& mainQueue_;
  int64_t processID_;
  std::shared_ptr<State> state_;
};

}  // namespace corvane::sim
