#pragma once
// The records the behaviour units of the event tap engine keep and hand each other: pending
// presses, holds, sessions, drags, native wheel gestures, the button edge being worked out, the
// deferred work of a step taken under `lock`. Who holds which is written down in
// EventTapCoordinator.h (what several units share) and in each unit's own state.

#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/diagnostics/MouseClickTrace.h"
#include "app/eventtap/EventTapPorts.h"
#include "core/config/CanvasPan.h"
#include "core/config/MouseMapping.h"
#include "core/config/WheelInputDirection.h"
#include "core/input/PointerGestures.h"
#include "core/input/WheelScrollCadence.h"
#include "platform/Dispatch.h"
#include "platform/EventSystem.h"

namespace corvane {

class KestrelDockSwipeAnimator;
class KestrelDockSwipeSequence;
class KestrelPointerFreeze;
class KestrelTouchAnimator;

// The device of each button, for the few buttons that are down: a map of button to device
// that keeps its entries (and their text) when a button is released, so that a press and a
// release allocate nothing once each button has been seen.
class ButtonDeviceTable {
 public:
  struct Entry {
    int first = 0;
    std::string second;
    bool present = false;
  };
  Entry* find(int button) {
    for (auto& e : entries_)
      if (e.present && e.first == button) return &e;
    return nullptr;
  }
  Entry* end() { return nullptr; }
  std::string& operator[](int button) {
    Entry* free = nullptr;
    for (auto& e : entries_) {
      if (e.first == button) {
        e.present = true;
        return e.second;
      }
      if (!e.present && free == nullptr) free = &e;
    }
    if (free == nullptr) free = &entries_.emplace_back();
    free->first = button;
    free->present = true;
    free->second.clear();
    return free->second;
  }
  void erase(Entry* entry) {
    if (entry != nullptr) entry->present = false;
  }
  void erase(int button) { erase(find(button)); }
  void clear() {
    for (auto& e : entries_) e.present = false;
  }

 private:
  std::vector<Entry> entries_;
};

namespace eventtap {

struct ButtonGestureKey {
  std::optional<std::string> deviceID;
  int button = 0;
  auto operator<=>(const ButtonGestureKey&) const = default;
  bool operator==(const ButtonGestureKey&) const = default;
};
// A key to look a gesture up with, naming the device's identifier instead of copying it
// (null: no device); ordered as ButtonGestureKey.
struct ButtonGestureKeyRef {
  const std::string* deviceID = nullptr;
  int button = 0;
};
struct ButtonGestureKeyLess {
  using is_transparent = void;
  static std::strong_ordering compare(const std::string* a, int aButton, const std::string* b, int bButton) {
    if (a == nullptr || b == nullptr) {
      if (a != nullptr || b != nullptr)
        return a == nullptr ? std::strong_ordering::less : std::strong_ordering::greater;
    } else if (const auto c = *a <=> *b; c != 0) {
      return c;
    }
    return aButton <=> bButton;
  }
  static const std::string* device(const ButtonGestureKey& k) { return k.deviceID ? &*k.deviceID : nullptr; }
  bool operator()(const ButtonGestureKey& a, const ButtonGestureKey& b) const { return a < b; }
  bool operator()(const ButtonGestureKey& a, const ButtonGestureKeyRef& b) const {
    return compare(device(a), a.button, b.deviceID, b.button) < 0;
  }
  bool operator()(const ButtonGestureKeyRef& a, const ButtonGestureKey& b) const {
    return compare(a.deviceID, a.button, device(b), b.button) < 0;
  }
};
// The device identifiers of the button or wheel event being handled. The tap's handler fills
// one set that the engine keeps, so that the identifiers' text is copied into storage that
// already holds it; a handler entered while that set is lent out gets a set of its own.
struct EventSources {
  std::optional<std::string> attributed;
  std::optional<std::string> actionSource;
  std::optional<std::string> source;  // engaged once used
  std::optional<std::string> wheelSource;
  // When the tap got the event (the host's uptime), read once for all its steps; NaN until then.
  double receivedAt = std::numeric_limits<double>::quiet_NaN();
  // The activation buttons of a mapping fired by one button, kept while the button stays the same.
  std::set<int64_t> activationButtons;
  const std::set<int64_t>& oneButton(int64_t button) {
    if (activationButtons.size() != 1 || *activationButtons.begin() != button) activationButtons = {button};
    return activationButtons;
  }
};
struct PendingButtonGesture {
  Uuid id;
  std::optional<MouseClickTrace::Context> traceContext;
  // Begun at the first down for previous and next application window actions.
  EventTapActionPort::WindowCapture windowCapture;
  int button = 0;
  ModifierSet modifiers;
  std::string sourceDeviceID;
  bool deviceIsAttributed = false;
  Point location;
  Point downLocation;
  std::map<ButtonPressKind, MouseMapping> mappings;
  std::map<MouseTrigger, MouseMapping> directionalMappings;
  bool sharesWheelInput = false;
  int clickCount = 1;
  double downTime = 0;
  double interval = 0;
  bool isDown = true;
  bool longPressReady = false;
  bool longPressFired = false;
  std::shared_ptr<platform::WorkItem> finalizationWorkItem;
  std::shared_ptr<platform::WorkItem> longPressWorkItem;
  ButtonGestureKey key() const {
    return {deviceIsAttributed ? std::optional<std::string>(sourceDeviceID) : std::nullopt, button};
  }
  // The press no longer leads to a window switch: a capture still queued or running stops.
  void cancelWindowCapture() const {
    if (windowCapture) windowCapture->cancel();
  }
};
struct ActiveMouseHold {
  Uuid id;
  std::set<int64_t> activationButtons;
  std::string sourceDeviceID;
};
struct ActiveSequenceHold {
  Uuid mappingID;
  std::set<int64_t> activationButtons;
  std::string sourceDeviceID;
};

// The running holds of one kind, behind their own lock, with a copy of "a hold runs" that may be
// read without it: every release asks for its button's holds, and almost always none runs. The
// copy changes only here, with the table, so a reader that sees none is ordered before the
// change that adds one.
template <class Hold>
class HoldTable {
 public:
  using Map = std::map<Uuid, Hold>;

  // Without the lock.
  bool mayHoldAny() const { return any_.load(std::memory_order_acquire); }

  // The rest with the table's lock held.
  bool empty() const { return holds_.empty(); }
  size_t size() const { return holds_.size(); }
  bool contains(const Uuid& id) const { return holds_.contains(id); }
  typename Map::const_iterator begin() const { return holds_.begin(); }
  typename Map::const_iterator end() const { return holds_.end(); }
  typename Map::iterator begin() { return holds_.begin(); }
  typename Map::iterator end() { return holds_.end(); }
  void set(const Uuid& id, Hold hold) {
    holds_[id] = std::move(hold);
    any_.store(true, std::memory_order_release);
  }
  typename Map::iterator erase(typename Map::iterator it) {
    auto next = holds_.erase(it);
    keepInStep();
    return next;
  }
  size_t erase(const Uuid& id) {
    const size_t erased = holds_.erase(id);
    keepInStep();
    return erased;
  }
  void clear() {
    holds_.clear();
    keepInStep();
  }

 private:
  void keepInStep() { any_.store(!holds_.empty(), std::memory_order_release); }

  Map holds_;
  std::atomic<bool> any_{false};
};
struct ActiveMotionScroll {
  MotionScrollActivation activation;
  ScrollSpec spec;
  std::string sourceDeviceID;
  MotionScrollPixelAccumulator accumulator;
  std::optional<Point> lastLocation;
};
struct ActiveCanvasPan {
  CanvasPanActivation activation;
  CanvasPanStrategy strategy = CanvasPanStrategy::spacePrimaryDrag;
  std::string sourceDeviceID;
  Uuid mappingID;
  Point startLocation;
  Point lastLocation;
  bool hasStartedDragging = false;
};
struct ActiveDirectionalDrag {
  Uuid sessionID;
  int button = 0;
  Uuid mappingID;
  MouseMapping mapping;
  std::string sourceDeviceID;
  Point lastLocation;
  PointerGestureSteps steps;
  std::map<ButtonPressKind, MouseMapping> directionalMappings;
  bool continuous = false;            // rotation, pinch zoom or pointer pan: phases follow the pointer
  bool stepping = false;              // application switcher: Command held, Tab per step
  std::optional<int64_t> dockMotion;  // 1 Spaces, 2 Mission Control and App Exposé
  double dockWidth = 1920, dockHeight = 1080;
  int64_t dockSpaces = 1;
  bool usesKestrelPan = false;  // the pan preset: raw pointer deltas to the pan animator
  bool naturalPan = true;
};
// A wheel chord carried out as a native gesture while its leader is held.
struct ActiveNativeWheel {
  int button = 0;
  std::string sourceDeviceID;
  int family = 0;  // 1 pinch zoom, 2 rotation, 3 desktop, 4 application switcher, 5 Spaces
  ModifierSet modifiers;
  MappingAction action;
  std::optional<double> lastInputTime;
  double selectionMagnitude = 0;
  bool hasSelectedApplication = false;
};
// What the accelerated scrolling in progress belongs to; a change starts the cadence over.
struct WheelDynamicsKey {
  std::string deviceID;
  bool horizontal = false;
  WheelScrollSpeed speed = WheelScrollSpeed::system;
  WheelScrollOutputOptions options;
  ModifierSet modifiers;
  bool operator==(const WheelDynamicsKey&) const = default;
};
enum class WheelAxis { vertical, horizontal };
// Work that must run after `lock` is released (collected under it).
struct DeferredWork {
  std::vector<std::function<void()>> items;
  void add(std::function<void()> f) { items.push_back(std::move(f)); }
  void run() {
    if (items.empty()) return;
    auto taken = std::move(items);
    items.clear();
    for (auto& f : taken) f();
  }
};
struct WheelChordObservation {
  bool required = false;
  bool isRunning = false;
};
struct WheelChordLeader {
  int button = 0;
  ModifierSet modifiers;
  std::optional<std::string> deviceID;
  bool operator==(const WheelChordLeader&) const = default;
};

// Copies a device identifier (none: null) into `to`, reusing the text storage it holds.
inline void assignDevice(std::optional<std::string>& to, const std::string* from) {
  if (from == nullptr) {
    to.reset();
  } else if (to) {
    // The kept text usually names this device already (the same mouse again).
    if (*to != *from) to->assign(*from);
  } else {
    to.emplace(*from);
  }
}

// A button edge of the main tap as the button path works it out.
struct ButtonEdge {
  ButtonEdge(platform::Event& event, const std::optional<std::string>& attributed,
             const std::optional<std::string>& actionSource, EventSources& sources)
      : event(event), attributed(attributed), actionSource(actionSource), sources(sources) {}
  platform::Event& event;
  const std::optional<std::string>& attributed;
  const std::optional<std::string>& actionSource;
  EventSources& sources;
  int button = 0;
  bool down = false;
  ModifierSet modifiers;
  Point location;
  bool isAttributed = false;
  // The device the edge is handled for (kept storage, engaged by the button path).
  std::string& source() const { return *sources.source; }
};

// Settles an event under `lock`: releases it, then runs the work collected meanwhile.
inline platform::TapResult unlockAndRun(std::unique_lock<std::mutex>& guard, DeferredWork& after,
                                        platform::TapResult result) {
  guard.unlock();
  after.run();
  return result;
}

// What the click gestures or the chord step fired for a button only the HID monitor sees.
struct HIDButtonFiring {
  std::optional<MouseMapping> fired;
  std::set<int64_t> buttons;
  bool firedOnRelease = false;
  bool rejected = false;  // a chord the machine turned down (a held leader counts)
};

struct ObservedWheelSource {
  std::string deviceID;
  WheelInputDirection direction = WheelInputDirection::verticalUp;
  double timestamp = 0;
};
struct PendingTiltNativeScroll {
  std::string sourceDeviceID;
  double timestamp = 0;
};

}  // namespace eventtap
}  // namespace corvane
