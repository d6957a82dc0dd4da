#pragma once
// The system's input event stream as the program sees it: event values with numbered fields,
// event sources and their state, event taps at three points of the stream, posting, the
// application-local event monitor and the pointer.
//
// Conventions used by every call here:
// - Event types and field numbers are the system's numbers (`EventType`, `EventField`), so
//   that a rule written as "field 42" or "type 29" reads the same in code.
// - Locations are global display coordinates in points, origin at the top-left corner of the
//   main display, y growing downward. Converting to and from the bottom-left space is the
//   display service's job.
// - Timestamps are mach ticks: `timestamp × numerator / denominator` nanoseconds of uptime,
//   with the ratio from `machTimebase()`.
// - Every tap callback and every local-monitor handler runs on the main queue. Posted events
//   are delivered from the main queue after the poster returns, never inside the caller.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/foundation/Published.h"

namespace corvane::platform {

// The system's event type numbers; values not named here are valid too (`EventType{31}`).
enum class EventType : uint32_t {
  null = 0,
  leftMouseDown = 1,
  leftMouseUp = 2,
  rightMouseDown = 3,
  rightMouseUp = 4,
  mouseMoved = 5,
  leftMouseDragged = 6,
  rightMouseDragged = 7,
  keyDown = 10,
  keyUp = 11,
  flagsChanged = 12,
  systemDefined = 14,
  scrollWheel = 22,
  tabletPointer = 23,
  tabletProximity = 24,
  otherMouseDown = 25,
  otherMouseUp = 26,
  otherMouseDragged = 27,
  zoom = 28,
  gesture = 29,
  dockControl = 30,
  fluidTouchGesture = 31,
  tapDisabledByTimeout = 0xFFFFFFFE,
  tapDisabledByUserInput = 0xFFFFFFFF,
};

constexpr uint32_t rawValue(EventType t) { return static_cast<uint32_t>(t); }
constexpr bool isTapDisabled(EventType t) {
  return t == EventType::tapDisabledByTimeout || t == EventType::tapDisabledByUserInput;
}
// Downs, ups, moves and drags of every button (types 1 to 7 and 25 to 27); asked per event.
constexpr bool isMouseEventType(EventType t) {
  constexpr uint32_t kMouseTypes = 0b1111'1110 | uint32_t{0b111} << 25;
  return rawValue(t) < 32 && ((kMouseTypes >> rawValue(t)) & 1u) != 0;
}

// A set of event types: bit n stands for type n. Types of 64 and above cannot be in a mask;
// tap-disabled notifications reach every tap whatever its mask.
using EventMask = uint64_t;
constexpr EventMask eventMaskBit(EventType t) { return rawValue(t) < 64 ? (EventMask{1} << rawValue(t)) : 0; }
inline constexpr EventMask kEventMaskForAllEvents = ~EventMask{0};

// Event fields by the system's numbers. Each holds one value, readable as an integer or as a
// double: a value stored as a double reads as an integer truncated toward zero (saturating);
// one stored as an integer reads as that double. Unset fields read 0. Field 55 is the event
// type itself (writing it changes `type()`). The fixed-point scroll deltas (93 to 95) hold a
// signed 16.16 fixed-point number: as an integer they read and write its raw value (1.0 is
// 65536), as a double its value (a double written is rounded to the nearest 1/65536).
enum class EventField : uint32_t {
  mouseEventNumber = 0,
  mouseEventClickState = 1,
  mouseEventPressure = 2,
  mouseEventButtonNumber = 3,  // 0 left, 1 right, 2 middle, n the button users call n + 1
  mouseEventDeltaX = 4,
  mouseEventDeltaY = 5,
  mouseEventInstantMouser = 6,
  mouseEventSubtype = 7,
  keyboardEventAutorepeat = 8,
  keyboardEventKeycode = 9,
  keyboardEventKeyboardType = 10,
  scrollWheelEventDeltaAxis1 = 11,  // line deltas
  scrollWheelEventDeltaAxis2 = 12,
  scrollWheelEventDeltaAxis3 = 13,
  tabletEventDeviceID = 24,
  eventTargetUnixProcessID = 40,
  eventSourceUnixProcessID = 41,
  eventSourceUserData = 42,  // where the program's synthetic-event marker goes
  eventSourceUserID = 43,
  eventSourceGroupID = 44,
  eventSourceStateID = 45,
  eventType = 55,
  scrollWheelEventIsContinuous = 88,
  scrollWheelEventFixedPtDeltaAxis1 = 93,
  scrollWheelEventFixedPtDeltaAxis2 = 94,
  scrollWheelEventFixedPtDeltaAxis3 = 95,
  scrollWheelEventPointDeltaAxis1 = 96,
  scrollWheelEventPointDeltaAxis2 = 97,
  scrollWheelEventPointDeltaAxis3 = 98,
  scrollWheelEventScrollPhase = 99,  // 1 began, 2 changed, 4 ended, 8 cancelled, 128 may begin
  scrollWheelEventScrollCount = 100,
  gestureHIDType = 110,  // gesture subtype: 5 rotation, 6 scroll, 8 magnification, 22 zoom toggle, 23 dock swipe
  gestureZoomValue = 113,
  gestureRotationValue = 114,
  gestureScrollX = 116,
  gestureScrollY = 119,
  scrollWheelEventMomentumPhase = 123,  // 1 begin, 2 continue, 3 end
  gesturePhase = 132,
  scrollWheelEventPhaseFlag = 137,
};

constexpr uint32_t rawValue(EventField f) { return static_cast<uint32_t>(f); }

// Modifier and state bits of an event's flags.
using EventFlags = uint64_t;
namespace EventFlag {
inline constexpr EventFlags alphaShift = 0x10000;
inline constexpr EventFlags shift = 0x20000;
inline constexpr EventFlags control = 0x40000;
inline constexpr EventFlags option = 0x80000;  // Alt
inline constexpr EventFlags command = 0x100000;
inline constexpr EventFlags numericPad = 0x200000;
inline constexpr EventFlags help = 0x400000;
inline constexpr EventFlags secondaryFn = 0x800000;
inline constexpr EventFlags nonCoalesced = 0x100;
}  // namespace EventFlag

// The payload of a system-defined event (type 14): media and special keys use subtype 8 with
// data1 = key type × 65536 + 0x0A00 (down) or + 0x0B00 (up) and data2 = −1.
struct SystemDefinedData {
  int16_t subtype = 0;
  int64_t data1 = 0;
  int64_t data2 = 0;
  int64_t windowNumber = 0;
  bool operator==(const SystemDefinedData&) const = default;
};

// One input event, as a value: copying it copies the event. Equality compares type, flags,
// location, timestamp, system-defined payload and the value of every field.
class Event {
 public:
  Event() = default;
  explicit Event(EventType type) : type_(type) {}
  Event(const Event& other);
  Event& operator=(const Event& other);
  Event(Event&& other) noexcept;
  Event& operator=(Event&& other) noexcept;
  ~Event() = default;

  EventType type() const { return type_; }
  void setType(EventType type) { type_ = type; }

  int64_t integerField(EventField field) const;
  void setIntegerField(EventField field, int64_t value);
  double doubleField(EventField field) const;
  void setDoubleField(EventField field, double value);

  EventFlags flags() const { return flags_; }
  void setFlags(EventFlags flags) { flags_ = flags; }

  // Global display coordinates, top-left origin, points.
  Point location() const { return location_; }
  void setLocation(Point location) { location_ = location; }

  // Mach ticks (see the top of this file).
  uint64_t timestamp() const { return timestamp_; }
  void setTimestamp(uint64_t ticks) { timestamp_ = ticks; }

  const SystemDefinedData& systemDefined() const { return systemDefined_; }
  void setSystemDefined(const SystemDefinedData& data) { systemDefined_ = data; }

  bool operator==(const Event& other) const;

 private:
  // One non-zero field: an integer, or a double kept as its bits.
  // Left uninitialised in the inline array: only the first `inlineCount_` are ever read.
  struct Value {
    uint32_t field;
    uint32_t isDouble;
    int64_t bits;
  };
  static constexpr int kInlineFields = 20;

  // Whether the field may be stored: a clear bit means it is not, so reading a field the event
  // does not carry (most reads) scans nothing. A bit may stay set after its field is unset.
  static constexpr uint32_t kMaskedFields = 192;
  struct Presence {
    uint64_t words[kMaskedFields / 64] = {};
  };
  bool mayHold(uint32_t field) const {
    return field >= kMaskedFields || ((present_.words[field / 64] >> (field % 64)) & 1) != 0;
  }
  void markStored(uint32_t field) {
    if (field < kMaskedFields) present_.words[field / 64] |= uint64_t{1} << (field % 64);
  }

  const Value* find(uint32_t field) const;
  void store(uint32_t field, bool isDouble, int64_t bits);
  void copyFrom(const Event& other);
  // Every case the inline fast paths below leave out.
  int64_t integerFieldSlow(EventField field) const;
  void setIntegerFieldSlow(EventField field, int64_t value);

  EventType type_ = EventType::null;
  EventFlags flags_ = 0;
  Point location_;
  uint64_t timestamp_ = 0;
  SystemDefinedData systemDefined_;
  Presence present_;
  // The first fields inline, so that ordinary events never allocate; the rest after them.
  int inlineCount_ = 0;
  Value inline_[kInlineFields];  // NOLINT: see Value
  std::unique_ptr<std::vector<Value>> overflow_;
};

// Reading and writing a non-zero integer among the inline fields is most of what the event path
// does with fields: done here without a call (forced: the compiler would call it). Field 55 is
// never stored, so it is never found.
[[gnu::always_inline]] inline int64_t Event::integerField(EventField field) const {
  const uint32_t f = rawValue(field);
  if (!mayHold(f)) return field == EventField::eventType ? integerFieldSlow(field) : 0;
  for (int i = 0; i < inlineCount_; ++i)
    if (inline_[i].field == f) return inline_[i].isDouble ? integerFieldSlow(field) : inline_[i].bits;
  return overflow_ || field == EventField::eventType ? integerFieldSlow(field) : 0;
}

// Forced inline: left to itself the compiler calls it, and the event path stores a few fields
// on every created and posted event.
[[gnu::always_inline]] inline void Event::setIntegerField(EventField field, int64_t value) {
  if (!overflow_ && field != EventField::eventType) {
    const uint32_t f = rawValue(field);
    int i = mayHold(f) ? 0 : inlineCount_;
    while (i < inlineCount_ && inline_[i].field != f) ++i;
    if (i < inlineCount_) {
      if (value != 0)
        inline_[i] = Value{f, 0, value};
      else
        inline_[i] = inline_[--inlineCount_];  // unset: the last inline value takes its place
      return;
    }
    if (value == 0) return;
    if (inlineCount_ < kInlineFields) {
      inline_[inlineCount_++] = Value{f, 0, value};
      markStored(f);
      return;
    }
  }
  setIntegerFieldSlow(field, value);
}

// Event source states.
enum class EventSourceStateID : int32_t {
  privateState = -1,
  combinedSessionState = 0,
  hidSystemState = 1,
};

// An event source: events created from it carry its state id (field 45) and user data
// (field 42), and key events take their state bits from its state's flags.
class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual EventSourceStateID stateID() const = 0;
  virtual int64_t userData() const = 0;
  virtual void setUserData(int64_t data) = 0;
  // Seconds during which local hardware mouse and key events are suppressed after an event
  // from this source (the system's default is 0.25).
  virtual double localEventsSuppressionInterval() const = 0;
  virtual void setLocalEventsSuppressionInterval(double seconds) = 0;
};

// Where in the stream a tap sits: hardware events enter at `hid`, then pass the `session`
// taps, then the `annotatedSession` taps, and then reach applications.
enum class EventTapLocation : uint32_t { hid = 0, session = 1, annotatedSession = 2 };
// A tap inserted at the head goes before every tap already at its location (so the tap last
// inserted at the head sees events first); one inserted at the tail goes after them.
enum class EventTapPlacement : uint32_t { headInsert = 0, tailAppend = 1 };
// An active tap may pass, change, replace or swallow events; a listen-only tap only sees them.
enum class EventTapOptions : uint32_t { defaultTap = 0, listenOnly = 1 };

// A tap's answer for one event. `pass()` hands on the event the callback received (with any
// changes it made to it in place), `replace(e)` hands on `e` instead, `swallow()` ends the
// event here. A listen-only tap's answer is ignored.
class TapResult {
 public:
  static TapResult pass() { return TapResult(Kind::pass); }
  static TapResult swallow() { return TapResult(Kind::swallow); }
  static TapResult replace(Event event) {
    TapResult r(Kind::replace);
    r.replacement_ = std::move(event);
    return r;
  }
  bool passes() const { return kind_ == Kind::pass; }
  bool swallows() const { return kind_ == Kind::swallow; }
  bool replaces() const { return kind_ == Kind::replace; }
  // Only for `replace`.
  const Event& replacement() const { return *replacement_; }
  Event& replacement() { return *replacement_; }

 private:
  enum class Kind { pass, swallow, replace };
  explicit TapResult(Kind kind) : kind_(kind) {}
  Kind kind_;
  std::optional<Event> replacement_;
};

// Handed to a tap callback: names the tap's position in the stream for `tapPostEvent`. Valid
// only while the callback runs.
struct EventTapProxy {
  const void* tap = nullptr;
};

// The callback of a tap: the type (also for tap-disabled notifications, whatever the mask)
// and the event, which the callback may change in place. Runs on the main queue.
using EventTapCallback = std::function<TapResult(EventTapProxy proxy, EventType type, Event& event)>;

// A created tap. Dropping the last reference invalidates it.
class EventTap {
 public:
  virtual ~EventTap() = default;
};

// The application-local event monitor: key and mouse events delivered to the program's own
// windows, before the window handles them.
struct LocalEvent {
  // Type, key code (field 9), autorepeat (field 8), button number (field 3), flags, global
  // location and timestamp, as for any event.
  Event event;
  // The program's window the event is for (a window-system id); none when it has none.
  std::optional<uint64_t> windowNumber;
  // The location in that window's coordinates (top-left origin).
  Point locationInWindow;
  // The text the key types, with and without modifiers applied; empty for other events.
  std::string characters;
  std::string charactersIgnoringModifiers;
  bool isARepeat = false;
  // Scroll-wheel events: the user's scrolling direction setting inverts device deltas.
  bool isDirectionInvertedFromDevice = false;
};

// Returns the event to hand on (the same or another) or none to consume it.
using LocalEventHandler = std::function<std::optional<LocalEvent>(const LocalEvent&)>;

// Token of an installed local monitor; `remove()` or dropping the token removes the monitor.
class LocalEventMonitor {
 public:
  virtual ~LocalEventMonitor() = default;
  virtual void remove() = 0;
};

struct MachTimebase {
  uint32_t numerator = 1;
  uint32_t denominator = 1;
  bool operator==(const MachTimebase&) const = default;
};

enum class ScrollEventUnit : uint32_t { pixel = 0, line = 1 };

class EventSystem {
 public:
  virtual ~EventSystem() = default;

  // --- Events. Every creation may fail (none), and callers must cope. ---
  // An empty event (type null) at the pointer's location, timestamped now.
  virtual std::optional<Event> createEvent(const EventSource* source) = 0;
  // A mouse event of `type` at `location`; the button number (field 3) is 0 for left types,
  // 1 for right types and `button` for other types.
  virtual std::optional<Event> createMouseEvent(const EventSource* source, EventType type, Point location,
                                                int64_t button) = 0;
  // A key-down or key-up event of a virtual key code at the pointer's location.
  virtual std::optional<Event> createKeyboardEvent(const EventSource* source, uint16_t virtualKey, bool keyDown) = 0;
  // The same, stamped `timestamp` rather than now: the events of one key combination, made at
  // one instant, share one reading of the clock.
  virtual std::optional<Event> createKeyboardEventAt(const EventSource* source, uint16_t virtualKey, bool keyDown,
                                                     uint64_t timestamp) {
    auto made = createKeyboardEvent(source, virtualKey, keyDown);
    if (made) made->setTimestamp(timestamp);
    return made;
  }
  // A scroll-wheel event with one to three wheels (wheel 1 vertical, wheel 2 horizontal).
  virtual std::optional<Event> createScrollWheelEvent(const EventSource* source, ScrollEventUnit unit, int wheelCount,
                                                      int32_t wheel1, int32_t wheel2, int32_t wheel3) = 0;
  // A system-defined event (type 14) with the given payload, flags and location.
  virtual std::optional<Event> createSystemDefinedEvent(Point location, EventFlags flags, uint64_t timestamp,
                                                        const SystemDefinedData& data) = 0;
  virtual std::optional<Event> createCopy(const Event& event) = 0;
  // The application event made from a system event (key texts by the current keyboard
  // layout, no window); none when none can be made.
  virtual std::optional<LocalEvent> applicationEvent(const Event& event) = 0;
  // The application event's `isDirectionInvertedFromDevice`, asked per wheel event: a system
  // that can answer without making the whole application event does.
  virtual bool isDirectionInvertedFromDevice(const Event& event) {
    const auto local = applicationEvent(event);
    return local.has_value() && local->isDirectionInvertedFromDevice;
  }
  // The system's double-click interval, in seconds.
  virtual double doubleClickInterval() const = 0;

  // --- Event sources. ---
  virtual std::shared_ptr<EventSource> createSource(EventSourceStateID state) = 0;
  // The modifier flags currently held in a source state.
  virtual EventFlags flagsState(EventSourceStateID state) const = 0;
  // Whether a mouse button (0 left, 1 right, 2 middle, …) is down in a source state, as the
  // events that reached the applications left it.
  virtual bool buttonState(EventSourceStateID state, uint32_t button) const = 0;

  // --- Taps. ---
  // None when the system refuses the tap (no permission).
  virtual std::shared_ptr<EventTap> tapCreate(EventTapLocation location, EventTapPlacement placement,
                                              EventTapOptions options, EventMask mask, EventTapCallback callback) = 0;
  virtual void tapEnable(EventTap& tap, bool enable) = 0;
  virtual bool tapIsEnabled(const EventTap& tap) const = 0;
  // Removes the tap from the stream for good; its callback is not called again.
  virtual void tapInvalidate(EventTap& tap) = 0;

  // --- Posting. Callable from any thread; delivered from the main queue. ---
  // The event enters the stream at `location` and passes every tap from there on.
  virtual void post(EventTapLocation location, const Event& event) = 0;
  // The events enter the stream at `location` one after another, as a `post` of each in turn
  // would (nothing queued between them); a back-end may take them in one trip.
  virtual void postAll(EventTapLocation location, std::span<const Event> events) {
    for (const Event& event : events) post(location, event);
  }
  // The event continues from the position of the proxy's tap: the taps after it see it.
  virtual void tapPostEvent(EventTapProxy proxy, const Event& event) = 0;

  // --- Application-local monitor. None when no monitor can be installed. ---
  virtual std::unique_ptr<LocalEventMonitor> addLocalMonitor(EventMask mask, LocalEventHandler handler) = 0;

  // --- Pointer. Global display coordinates, top-left origin. ---
  virtual Point cursorPosition() const = 0;
  // Moves the pointer without generating events; false when the system refuses.
  virtual bool warpCursor(Point location) = 0;
  // Hide and show the pointer on the main display; they nest (each hide needs a show).
  virtual void hideCursor() = 0;
  virtual void showCursor() = 0;

  // --- Time. ---
  virtual MachTimebase machTimebase() const = 0;

  // --- Keys a behaviour may swallow. ---
  // A behaviour that may swallow a key while it runs (Escape ending a loop, a sequence or a
  // trackpad session) holds a claim for that span; a system whose keyboards reach the desktop
  // before the taps can act on them takes the keyboards while any claim is held. Claims
  // overlap (counted); the span ends when the last one is released. Main queue.
  virtual Subscription claimKeys() { return Subscription(); }
};

}  // namespace corvane::platform
