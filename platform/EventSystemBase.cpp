#include "platform/EventSystemBase.h"
#include "platform/SystemServices.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

namespace corvane::platform {

struct EventSystemBase::TapCore {
  TapID id = 0;
  EventTapLocation location = EventTapLocation::hid;
  int64_t order = 0;
  EventTapOptions options = EventTapOptions::defaultTap;
  EventMask mask = 0;
  EventTapCallback callback;
  std::atomic<bool> enabled{false};
  std::atomic<bool> valid{true};
};

namespace EventSystemBaseDetail {

struct PendingPost {
  PendingPost() = default;
  PendingPost(const Event& e, EventTapLocation at, std::optional<int64_t> after)
      : event(e), location(at), afterOrder(after) {}
  Event event;
  EventTapLocation location = EventTapLocation::hid;
  std::optional<int64_t> afterOrder;
  std::optional<uint64_t> recordNumber;  // absolute number of its record in `posted`
};

// The posts waiting for the main queue, oldest first. Each post lives in an object of its own
// that keeps its address while its chain runs (taps may post meanwhile and grow the queue), so
// it is delivered where it was copied to. Delivered objects come back to be reused: once the
// store has held the longest burst of posts and one more (the last delivered object comes back
// at the next delivery), posting allocates nothing.
class PendingPosts {
 public:
  bool empty() const { return head_ == items_.size(); }
  // The new post, copied once into its place. Under the system's lock, from any thread.
  PendingPost& push(const Event& event, EventTapLocation location, std::optional<int64_t> afterOrder) {
    std::unique_ptr<PendingPost> post;
    if (spare_.empty()) {
      post = std::make_unique<PendingPost>(event, location, afterOrder);
    } else {
      post = std::move(spare_.back());
      spare_.pop_back();
      post->event = event;
      post->location = location;
      post->afterOrder = afterOrder;
      post->recordNumber.reset();
    }
    return *items_.emplace_back(std::move(post));
  }
  // The oldest post, to be handed back once its chain has run. Under the system's lock, on the
  // main queue.
  std::unique_ptr<PendingPost> pop() {
    if (delivered_) spare_.push_back(std::move(delivered_));
    std::unique_ptr<PendingPost> post = std::move(items_[head_++]);
    if (head_ == items_.size()) {
      items_.clear();
      head_ = 0;
    }
    return post;
  }
  // On the main queue without the lock: the chain has run. Deliveries are serialized there, so
  // the object waits in a plain member until the next pop; one a nested delivery left is let go.
  void giveBack(std::unique_ptr<PendingPost> post) { delivered_ = std::move(post); }

 private:
  std::vector<std::unique_ptr<PendingPost>> items_;
  size_t head_ = 0;
  std::vector<std::unique_ptr<PendingPost>> spare_;
  std::unique_ptr<PendingPost> delivered_;  // touched only on the main queue
};

struct DeliveryObserver {
  DeliveryObserver(std::function<void(const Event&)> c, bool posts) : callback(std::move(c)), postsOnly(posts) {}
  std::function<void(const Event&)> callback;
  bool postsOnly = false;  // hears only what the program posted
  std::atomic<bool> active{true};
};
using DeliveryObserverList = std::vector<std::shared_ptr<DeliveryObserver>>;

class PlainEventSource final : public EventSource {
 public:
  explicit PlainEventSource(EventSourceStateID state) : state_(state) {}
  // As new, for another owner.
  void renew(EventSourceStateID state) {
    state_ = state;
    userData_ = 0;
    suppression_ = 0.25;
  }
  EventSourceStateID stateID() const override { return state_; }
  int64_t userData() const override { return userData_; }
  void setUserData(int64_t data) override { userData_ = data; }
  double localEventsSuppressionInterval() const override { return suppression_; }
  void setLocalEventsSuppressionInterval(double seconds) override { suppression_ = seconds; }

 private:
  EventSourceStateID state_;
  int64_t userData_ = 0;
  double suppression_ = 0.25;
};

// The flags a created key event takes from its key code alone.
EventFlags keyFlagsOf(uint16_t key) {
  EventFlags flags = standardFunctionFlagKeyCodes().count(key) ? EventFlag::secondaryFn : 0;
  // The arrows and the keypad's keys also carry the keypad flag.
  switch (key) {
    case 123: case 124: case 125: case 126:
    case 65: case 67: case 69: case 71: case 75: case 76: case 78: case 81: case 82: case 83: case 84:
    case 85: case 86: case 87: case 88: case 89: case 91: case 92:
      flags |= EventFlag::numericPad;
      break;
    default: break;
  }
  return flags;
}

// Every created key event asks: the codes that name keys, as a table filled when the program
// loads (no guard to check on each call).
const std::array<EventFlags, 256> kKeyFlagsTable = [] {
  std::array<EventFlags, 256> table{};
  for (size_t key = 0; key < table.size(); ++key) table[key] = keyFlagsOf(static_cast<uint16_t>(key));
  return table;
}();

EventFlags standardKeyFlags(uint16_t key) { return key < kKeyFlagsTable.size() ? kKeyFlagsTable[key] : keyFlagsOf(key); }

// Rounded half away from zero, as llround would, without the library call: the fraction of a
// positive double is exact.
[[gnu::always_inline]] inline uint64_t uptimeTicks(double uptime) {
  if (!(uptime > 0)) return 0;
  const double ns = uptime * 1e9;
  if (!(ns < 9223372036854775807.0)) return static_cast<uint64_t>(std::llround(ns));
  const auto whole = static_cast<uint64_t>(ns);
  return ns - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

int64_t roundedAway(double v) { return static_cast<int64_t>(std::round(v)); }

// The characters of the US layout's printable keys, plain and shifted.
struct UsLayoutKey {
  uint16_t keyCode;
  char plain;
  char shifted;
};
constexpr UsLayoutKey kUsLayoutKeys[] = {
    {0, 'a', 'A'},  {1, 's', 'S'},  {2, 'd', 'D'},  {3, 'f', 'F'},   {4, 'h', 'H'},  {5, 'g', 'G'},  {6, 'z', 'Z'},
    {7, 'x', 'X'},  {8, 'c', 'C'},  {9, 'v', 'V'},  {11, 'b', 'B'},  {12, 'q', 'Q'}, {13, 'w', 'W'}, {14, 'e', 'E'},
    {15, 'r', 'R'}, {16, 'y', 'Y'}, {17, 't', 'T'}, {18, '1', '!'},  {19, '2', '@'}, {20, '3', '#'}, {21, '4', '$'},
    {22, '6', '^'}, {23, '5', '%'}, {24, '=', '+'}, {25, '9', '('},  {26, '7', '&'}, {27, '-', '_'}, {28, '8', '*'},
    {29, '0', ')'}, {30, ']', '}'}, {31, 'o', 'O'}, {32, 'u', 'U'},  {33, '[', '{'}, {34, 'i', 'I'}, {35, 'p', 'P'},
    {37, 'l', 'L'}, {38, 'j', 'J'}, {39, '\'', '"'}, {40, 'k', 'K'}, {41, ';', ':'}, {42, '\\', '|'}, {43, ',', '<'},
    {44, '/', '?'}, {45, 'n', 'N'}, {46, 'm', 'M'}, {47, '.', '>'},  {49, ' ', ' '}, {50, '`', '~'},
};

// The pointer and the flags states of the combined session and the HID system. Written under the
// system's lock; read without it (a sequence lock), as every created event reads them.
class PointerAndFlags {
 public:
  struct Values {
    Point cursor;
    EventFlags combinedFlags = 0;
    EventFlags hidFlags = 0;
  };
  Values read() const {
    for (;;) {
      const uint64_t before = sequence_.load(std::memory_order_acquire);
      Values v{Point{x_.load(std::memory_order_relaxed), y_.load(std::memory_order_relaxed)},
               combined_.load(std::memory_order_relaxed), hid_.load(std::memory_order_relaxed)};
      std::atomic_thread_fence(std::memory_order_acquire);
      if ((before & 1) == 0 && sequence_.load(std::memory_order_relaxed) == before) return v;
    }
  }
  // The writers hold the system's lock.
  void setCursor(Point p) {
    const uint64_t at = begin();
    x_.store(p.x, std::memory_order_relaxed);
    y_.store(p.y, std::memory_order_relaxed);
    end(at);
  }
  void setFlags(std::optional<EventFlags> combined, std::optional<EventFlags> hid) {
    const uint64_t at = begin();
    if (combined) combined_.store(*combined, std::memory_order_relaxed);
    if (hid) hid_.store(*hid, std::memory_order_relaxed);
    end(at);
  }

 private:
  uint64_t begin() {
    const uint64_t at = sequence_.load(std::memory_order_relaxed);
    sequence_.store(at + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    return at;
  }
  void end(uint64_t at) { sequence_.store(at + 2, std::memory_order_release); }

  std::atomic<uint64_t> sequence_{0};  // odd while a write is under way
  std::atomic<double> x_{0};
  std::atomic<double> y_{0};
  std::atomic<EventFlags> combined_{0};
  std::atomic<EventFlags> hid_{0};
};

}  // namespace EventSystemBaseDetail

struct EventSystemBase::State {
  mutable std::mutex lock;
  uint64_t aliveNumber = 0;  // this system's number among those alive
  // The taps by location, then order, and the observers of deliveries. Replaced, never changed
  // in place, when a tap or an observer comes or goes: a dispatch holds the routes it started
  // with instead of copying them, and reaches the observers through them unless they changed.
  using Chain = std::vector<std::shared_ptr<TapCore>>;
  struct Routes {
    Chain taps;
    EventSystemBaseDetail::DeliveryObserverList observers;
  };
  std::shared_ptr<const Routes> routes = std::make_shared<const Routes>();
  // `routes` as it is now, readable without the lock: a dispatch that changed nothing but still
  // holds the routes it started with needs no lock to know they are still the ones in force.
  std::atomic<const Routes*> routesNow{routes.get()};
  int64_t headCounter = 0;
  int64_t tailCounter = 0;
  TapID nextTapID = 1;
  bool allowActive = true;
  bool allowListenOnly = true;
  std::atomic<bool> eventCreationFails{false};  // read without the lock by every creation
  bool sourceCreationFails = false;
  std::atomic<bool> recording{true};  // read without the lock where nothing else needs it
  std::atomic<bool> naturalScrolling{true};  // read per wheel event, without the lock
  double doubleClickInterval = 0.5;

  EventSystemBaseDetail::PendingPosts pending;
  std::vector<DeliveredEvent> delivered;
  std::vector<PostedEvent> posted;
  uint64_t postedCleared = 0;  // records dropped by clearRecords, so numbers stay absolute

  EventSystemBaseDetail::PointerAndFlags pointer;
  std::set<uint32_t> combinedButtons;
  std::set<uint32_t> hidButtons;
  std::vector<Point> warps;

  // Sources made so far (up to 8). One that nobody else holds any more is handed out again,
  // renewed, so that a program which makes a source per posted shortcut allocates none.
  static constexpr size_t kKeptSources = 8;
  std::vector<std::shared_ptr<EventSystemBaseDetail::PlainEventSource>> sources;

  // The tap whose callback runs now, and on which thread (posts from it are attributed to it).
  std::atomic<const TapCore*> currentTap{nullptr};
  std::atomic<std::thread::id> dispatchThread;
  int dispatchDepth = 0;
  std::vector<TapID> seenScratch;

  void removeTap(const TapCore* core) {
    std::scoped_lock guard(lock);
    Chain taps = routes->taps;
    std::erase_if(taps, [&](const auto& c) { return c.get() == core; });
    replaceTapsLocked(std::move(taps));
  }
  void replaceTapsLocked(Chain taps) {
    routes = std::make_shared<const Routes>(Routes{std::move(taps), routes->observers});
    routesNow.store(routes.get(), std::memory_order_release);
  }
  void replaceObserversLocked(EventSystemBaseDetail::DeliveryObserverList observers) {
    routes = std::make_shared<const Routes>(Routes{routes->taps, std::move(observers)});
    routesNow.store(routes.get(), std::memory_order_release);
  }
};

namespace EventSystemBaseDetail {

// The flags state of a source state.
EventFlags flagsOf(const PointerAndFlags::Values& v, EventSourceStateID state) {
  switch (state) {
    case EventSourceStateID::combinedSessionState: return v.combinedFlags;
    case EventSourceStateID::hidSystemState: return v.hidFlags;
    case EventSourceStateID::privateState: return 0;
  }
  return 0;
}

// True for a button going down, false for one coming up, none for other events.
std::optional<bool> buttonEdge(EventType type) {
  switch (type) {
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown: return true;
    case EventType::leftMouseUp:
    case EventType::rightMouseUp:
    case EventType::otherMouseUp: return false;
    default: return std::nullopt;
  }
}

class TapHandle final : public EventTap {
 public:
  TapHandle(std::shared_ptr<EventSystemBase::TapCore> core, std::weak_ptr<EventSystemBase::State> state)
      : core(std::move(core)), state(std::move(state)) {}
  ~TapHandle() override { invalidate(); }
  void invalidate() {
    if (!core->valid.exchange(false)) return;
    core->enabled = false;
    if (auto s = state.lock()) s->removeTap(core.get());
  }
  std::shared_ptr<EventSystemBase::TapCore> core;
  std::weak_ptr<EventSystemBase::State> state;
};

TapHandle& handleOf(EventTap& tap) { return static_cast<TapHandle&>(tap); }
const TapHandle& handleOf(const EventTap& tap) { return static_cast<const TapHandle&>(tap); }

// What a dispatch starts from, read under the lock: the taps as they are now (one created by a
// callback sees the next event, one removed by a callback is skipped, no longer valid) and
// whether the taps that see a posted event are recorded.
struct ChainStart {
  std::shared_ptr<const EventSystemBase::State::Routes> routes;
  bool recordSeen = false;
};

ChainStart chainStartLocked(const EventSystemBase::State& s, bool posted, const std::optional<uint64_t>& recordNumber) {
  return ChainStart{s.routes, posted && s.recording && recordNumber.has_value()};
}

// Runs one event through the taps from a point of the stream and records where it ended; true
// when it reached the applications, as `event` (changed in place by the taps) then shows.
bool runEventChain(EventSystemBase::State& s, ChainStart start, Event& event, EventTapLocation from,
                   std::optional<int64_t> afterOrder, bool posted, std::optional<uint64_t> recordNumber) {
  using TapCore = EventSystemBase::TapCore;
  const bool nested = s.dispatchDepth > 0;
  const std::shared_ptr<const EventSystemBase::State::Routes> routes = std::move(start.routes);
  const bool recordSeen = start.recordSeen;
  std::vector<EventSystemBase::TapID> localSeen;
  auto& seen = nested ? localSeen : s.seenScratch;
  ++s.dispatchDepth;
  // Compared only by the thread that stored it (see `post`): no ordering needed.
  s.dispatchThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  std::optional<EventSystemBase::TapID> swallowedBy;
  for (const auto& core : routes->taps) {
    if (core->location < from) continue;
    if (core->location == from && afterOrder && core->order <= *afterOrder) continue;
    if (!core->valid.load(std::memory_order_relaxed) || !core->enabled.load(std::memory_order_relaxed)) continue;
    const EventType type = event.type();
    if ((core->mask & eventMaskBit(type)) == 0) continue;
    if (recordSeen) seen.push_back(core->id);
    // Read and written by the dispatching thread only; others compare the thread first.
    const TapCore* previous = s.currentTap.load(std::memory_order_relaxed);
    s.currentTap.store(core.get(), std::memory_order_relaxed);
    TapResult result = core->callback(EventTapProxy{core.get()}, type, event);
    s.currentTap.store(previous, std::memory_order_relaxed);
    if (core->options == EventTapOptions::listenOnly) continue;
    if (result.swallows()) {
      swallowedBy = core->id;
      break;
    }
    if (result.replaces()) event = std::move(result.replacement());
  }
  --s.dispatchDepth;

  // The observers as they are once the taps have run.
  const EventSystemBaseDetail::DeliveryObserverList* observers = &routes->observers;
  std::shared_ptr<const EventSystemBase::State::Routes> changed;
  // The lock only when a record is kept or the pointer, the buttons or the flags follow the
  // event; a key event that leaves no record, or a swallowed one, needs none.
  const bool reached = !swallowedBy;
  const EventType reachedType = event.type();
  const bool mouse = isMouseEventType(reachedType);
  const bool followed = mouse || reachedType == EventType::flagsChanged;
  if (!recordSeen && !(reached && (followed || s.recording.load(std::memory_order_relaxed)))) {
    seen.clear();
    if (!reached) return false;
    if (s.routesNow.load(std::memory_order_acquire) != routes.get()) {
      std::scoped_lock guard(s.lock);
      changed = s.routes;
      observers = &changed->observers;
    }
  } else {
    std::scoped_lock guard(s.lock);
    if (recordSeen && *recordNumber >= s.postedCleared && *recordNumber - s.postedCleared < s.posted.size()) {
      auto& record = s.posted[*recordNumber - s.postedCleared];
      record.seenBy.assign(seen.begin(), seen.end());
      record.fate = swallowedBy ? EventSystemBase::Fate::swallowed : EventSystemBase::Fate::delivered;
      record.swallowedBy = swallowedBy;
    }
    seen.clear();
    if (swallowedBy) return false;
    if (mouse) s.pointer.setCursor(event.location());
    if (auto down = buttonEdge(event.type())) {
      const uint32_t button = event.type() == EventType::leftMouseDown || event.type() == EventType::leftMouseUp     ? 0u
                              : event.type() == EventType::rightMouseDown || event.type() == EventType::rightMouseUp ? 1u
                              : static_cast<uint32_t>(event.integerField(EventField::mouseEventButtonNumber));
      for (auto* held : {&s.combinedButtons, posted ? nullptr : &s.hidButtons}) {
        if (!held) continue;
        if (*down) held->insert(button);
        else held->erase(button);
      }
    }
    if (event.type() == EventType::flagsChanged) {
      s.pointer.setFlags(event.flags(), posted ? std::nullopt : std::optional<EventFlags>(event.flags()));
    }
    if (s.recording) s.delivered.push_back({event, posted});
    if (s.routes != routes) {
      changed = s.routes;
      observers = &changed->observers;
    }
  }
  // The window server and the applications see it now (outside the lock).
  for (const auto& observer : *observers)
    if (observer->active && (posted || !observer->postsOnly)) observer->callback(event);
  return true;
}

// The event systems alive now. A delivery queued on the main queue names its system by a number
// (its slot here and the slot's generation) instead of holding a weak pointer: a number fits
// std::function's inline storage, so posting allocates nothing, and a system destroyed before
// its deliveries run is not found. Finding one takes no lock: a delivery pins the slot in one
// atomic step, which keeps the system's state alive until it is done, and whoever leaves a
// dead slot last (the destructor, or the delivery that ran meanwhile) lets the state go and
// frees the slot for a later system under a new generation.
class AliveSystems {
 public:
  // Never destroyed: a system may outlive the statics of the program.
  static AliveSystems& shared() {
    static auto* systems = new AliveSystems;
    return *systems;
  }

  uint64_t add(std::shared_ptr<EventSystemBase::State> state) {
    std::scoped_lock guard(mutex_);
    uint32_t index = 0;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (used_ == kChunkCount * kChunkSize) throw std::length_error("too many event systems");
      index = used_++;
      auto& chunk = chunks_[index / kChunkSize];
      if (!chunk.load(std::memory_order_relaxed)) chunk.store(new Slot[kChunkSize], std::memory_order_release);
    }
    Slot& slot = slotAt(index);
    slot.state = std::move(state);
    const uint64_t generation = slot.word.load(std::memory_order_relaxed) >> 32;
    slot.word.store(generation << 32 | kAlive, std::memory_order_release);
    return generation << 32 | index;
  }

  void remove(uint64_t number) {
    Slot& slot = slotAt(static_cast<uint32_t>(number));
    const uint64_t before = slot.word.fetch_and(~kAlive, std::memory_order_acq_rel);
    if ((before & kPins) == 0) release(static_cast<uint32_t>(number));
  }

  // The system's state while the pin is held; none when the system is gone.
  class Pin {
   public:
    Pin(AliveSystems& systems, uint64_t number) : systems_(systems), index_(static_cast<uint32_t>(number)) {
      Slot& slot = systems.slotAt(index_);
      uint64_t word = slot.word.load(std::memory_order_relaxed);
      do {
        if ((word >> 32) != (number >> 32) || (word & kAlive) == 0) return;
      } while (!slot.word.compare_exchange_weak(word, word + 1, std::memory_order_acquire, std::memory_order_relaxed));
      state_ = slot.state.get();
    }
    ~Pin() {
      if (!state_) return;
      const uint64_t before = systems_.slotAt(index_).word.fetch_sub(1, std::memory_order_acq_rel);
      if ((before & kAlive) == 0 && (before & kPins) == 1) systems_.release(index_);
    }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;
    EventSystemBase::State* state() const { return state_; }

   private:
    AliveSystems& systems_;
    uint32_t index_;
    EventSystemBase::State* state_ = nullptr;
  };

 private:
  // generation << 32 | alive | pins
  static constexpr uint64_t kAlive = uint64_t{1} << 31;
  static constexpr uint64_t kPins = kAlive - 1;
  struct Slot {
    std::atomic<uint64_t> word{0};
    std::shared_ptr<EventSystemBase::State> state;
  };
  // Slots never move: chunks are made as needed and kept.
  static constexpr uint32_t kChunkSize = 64;
  static constexpr uint32_t kChunkCount = 1024;

  Slot& slotAt(uint32_t index) const {
    return chunks_[index / kChunkSize].load(std::memory_order_acquire)[index % kChunkSize];
  }
  // The slot is dead and nobody pins it: the state goes (outside the lock, as its last owner
  // may be this reference) and the slot serves a later system.
  void release(uint32_t index) {
    Slot& slot = slotAt(index);
    std::shared_ptr<EventSystemBase::State> last = std::move(slot.state);
    std::scoped_lock guard(mutex_);
    const uint64_t generation = slot.word.load(std::memory_order_relaxed) >> 32;
    slot.word.store(((generation + 1) & 0xFFFFFFFF) << 32, std::memory_order_relaxed);
    free_.push_back(index);
  }

  std::mutex mutex_;  // adding and freeing slots
  std::atomic<Slot*> chunks_[kChunkCount] = {};
  uint32_t used_ = 0;
  std::vector<uint32_t> free_;
};

void deliverOldestPost(EventSystemBase::State& s) {
  std::unique_ptr<PendingPost> next;
  ChainStart start;
  {
    // The post and the taps it meets in one look.
    std::scoped_lock guard(s.lock);
    if (s.pending.empty()) return;
    next = s.pending.pop();
    start = chainStartLocked(s, true, next->recordNumber);
  }
  runEventChain(s, std::move(start), next->event, next->location, next->afterOrder, true, next->recordNumber);
  s.pending.giveBack(std::move(next));
}

}  // namespace EventSystemBaseDetail

EventFlags EventSystemBase::standardKeyFlags(uint16_t virtualKey) {
  return EventSystemBaseDetail::standardKeyFlags(virtualKey);
}

EventSystemBase::EventSystemBase(const Clock& clock, DispatchQueue& mainQueue, int64_t processID)
    : clock_(clock), mainQueue_(mainQueue), processID_(processID), state_(std::make_shared<State>()) {
  state_->aliveNumber = EventSystemBaseDetail::AliveSystems::shared().add(state_);
}

EventSystemBase::~EventSystemBase() {
  EventSystemBaseDetail::AliveSystems::shared().remove(state_->aliveNumber);
  // Taps still held by their owners stop reaching this system.
  std::scoped_lock guard(state_->lock);
  for (const auto& core : state_->routes->taps) {
    core->valid = false;
    core->enabled = false;
  }
  state_->replaceTapsLocked({});
}

bool EventSystemBase::creationFails() const { return state_->eventCreationFails.load(std::memory_order_acquire); }

Event& EventSystemBase::newEvent(std::optional<Event>& made, EventType type, const EventSource* source,
                                 std::optional<uint64_t> at) const {
  // The creators make the event in its place first (an empty answer would be cleared whole).
  Event& e = made ? *made : made.emplace(type);
  e.setTimestamp(at ? *at : EventSystemBaseDetail::uptimeTicks(clock_.uptime()));
  // The pointer and the source's flags in one look.
  const EventSystemBaseDetail::PointerAndFlags::Values now = state_->pointer.read();
  e.setLocation(now.cursor);
  if (source) {
    const EventSourceStateID sourceState = source->stateID();
    e.setFlags(EventSystemBaseDetail::flagsOf(now, sourceState));
    e.setIntegerField(EventField::eventSourceStateID, static_cast<int64_t>(sourceState));
    e.setIntegerField(EventField::eventSourceUserData, source->userData());
  }
  return e;
}

// The creators fill the answer in its place and return it without a move (one object returned
// on every path).
std::optional<Event> EventSystemBase::createEvent(const EventSource* source) {
  std::optional<Event> made(std::in_place, EventType::null);
  if (creationFails())
    made.reset();
  else
    newEvent(made, EventType::null, source);
  return made;
}

std::optional<Event> EventSystemBase::createMouseEvent(const EventSource* source, EventType type, Point location,
                                                   int64_t button) {
  std::optional<Event> made(std::in_place, type);
  if (creationFails()) {
    made.reset();
    return made;
  }
  Event& e = newEvent(made, type, source);
  e.setLocation(location);
  switch (type) {
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::rightMouseDragged:
      e.setIntegerField(EventField::mouseEventButtonNumber, 1);
      break;
    case EventType::otherMouseDown:
    case EventType::otherMouseUp:
    case EventType::otherMouseDragged:
      e.setIntegerField(EventField::mouseEventButtonNumber, button);
      break;
    default:
      break;
  }
  switch (type) {
    case EventType::leftMouseDown: case EventType::leftMouseUp: case EventType::rightMouseDown:
    case EventType::rightMouseUp: case EventType::otherMouseDown: case EventType::otherMouseUp:
      e.setIntegerField(EventField::mouseEventClickState, 1);
      break;
    default:
      break;
  }
  return made;
}

std::optional<Event> EventSystemBase::createKeyboardEvent(const EventSource* source, uint16_t virtualKey,
                                                      bool keyDown) {
  return EventSystemBase::createKeyboardEventAt(source, virtualKey, keyDown,
                                                EventSystemBaseDetail::uptimeTicks(clock_.uptime()));
}

std::optional<Event> EventSystemBase::createKeyboardEventAt(const EventSource* source, uint16_t virtualKey,
                                                        bool keyDown, uint64_t timestamp) {
  const EventType type = keyDown ? EventType::keyDown : EventType::keyUp;
  std::optional<Event> made(std::in_place, type);
  if (creationFails()) {
    made.reset();
    return made;
  }
  Event& e = newEvent(made, type, source, timestamp);
  e.setIntegerField(EventField::keyboardEventKeycode, virtualKey);
  e.setFlags(e.flags() | EventSystemBaseDetail::standardKeyFlags(virtualKey));
  return made;
}

std::optional<Event> EventSystemBase::createScrollWheelEvent(const EventSource* source,
                                                         ScrollEventUnit unit, int wheelCount, int32_t wheel1,
                                                         int32_t wheel2, int32_t wheel3) {
  std::optional<Event> made(std::in_place, EventType::scrollWheel);
  if (creationFails() || wheelCount < 1 || wheelCount > 3) {
    made.reset();
    return made;
  }
  Event& e = newEvent(made, EventType::scrollWheel, source);
  const int32_t wheels[3] = {wheel1, wheelCount >= 2 ? wheel2 : 0, wheelCount >= 3 ? wheel3 : 0};
  static constexpr EventField lineFields[3] = {EventField::scrollWheelEventDeltaAxis1,
                                               EventField::scrollWheelEventDeltaAxis2,
                                               EventField::scrollWheelEventDeltaAxis3};
  static constexpr EventField fixedFields[3] = {EventField::scrollWheelEventFixedPtDeltaAxis1,
                                                EventField::scrollWheelEventFixedPtDeltaAxis2,
                                                EventField::scrollWheelEventFixedPtDeltaAxis3};
  static constexpr EventField pointFields[3] = {EventField::scrollWheelEventPointDeltaAxis1,
                                                EventField::scrollWheelEventPointDeltaAxis2,
                                                EventField::scrollWheelEventPointDeltaAxis3};
  // One line is ten points here; a pixel scroll of any size moves at least one line.
  for (int i = 0; i < 3; ++i) {
    const int64_t w = wheels[i];
    if (unit == ScrollEventUnit::line) {
      e.setIntegerField(lineFields[i], w);
      e.setDoubleField(fixedFields[i], static_cast<double>(w));
      e.setIntegerField(pointFields[i], w * 10);
    } else {
      int64_t lines = EventSystemBaseDetail::roundedAway(static_cast<double>(w) / 10.0);
      if (lines == 0 && w != 0) lines = w > 0 ? 1 : -1;
      e.setIntegerField(lineFields[i], lines);
      e.setDoubleField(fixedFields[i], static_cast<double>(w) / 10.0);
      e.setIntegerField(pointFields[i], w);
    }
  }
  if (unit == ScrollEventUnit::pixel) e.setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
  return made;
}

std::optional<Event> EventSystemBase::createSystemDefinedEvent(Point location, EventFlags flags, uint64_t timestamp,
                                                           const SystemDefinedData& data) {
  if (creationFails()) return std::nullopt;
  Event e(EventType::systemDefined);
  e.setLocation(location);
  e.setFlags(flags);
  e.setTimestamp(timestamp);
  e.setSystemDefined(data);
  return e;
}

std::optional<Event> EventSystemBase::createCopy(const Event& event) {
  if (creationFails()) return std::nullopt;
  return event;
}

std::optional<LocalEvent> EventSystemBase::applicationEvent(const Event& event) {
  if (creationFails()) return std::nullopt;
  LocalEvent local;
  local.event = event;
  local.isARepeat = event.integerField(EventField::keyboardEventAutorepeat) != 0;
  if (event.type() == EventType::keyDown || event.type() == EventType::keyUp) {
    const auto code = event.integerField(EventField::keyboardEventKeycode);
    for (const auto& key : EventSystemBaseDetail::kUsLayoutKeys) {
      if (key.keyCode != code) continue;
      local.charactersIgnoringModifiers = std::string(1, key.plain);
      const bool shifted = (event.flags() & (EventFlag::shift | EventFlag::alphaShift)) != 0;
      local.characters = std::string(1, shifted ? key.shifted : key.plain);
    }
  }
  if (event.type() == EventType::scrollWheel)
    local.isDirectionInvertedFromDevice = state_->naturalScrolling.load(std::memory_order_acquire);
  return local;
}

bool EventSystemBase::isDirectionInvertedFromDevice(const Event& event) {
  // As `applicationEvent` decides it.
  if (event.type() != EventType::scrollWheel || creationFails()) return false;
  return state_->naturalScrolling.load(std::memory_order_acquire);
}

double EventSystemBase::doubleClickInterval() const {
  std::scoped_lock guard(state_->lock);
  return state_->doubleClickInterval;
}

void EventSystemBase::setNaturalScrolling(bool on) { state_->naturalScrolling.store(on, std::memory_order_release); }

void EventSystemBase::setDoubleClickInterval(double seconds) {
  std::scoped_lock guard(state_->lock);
  state_->doubleClickInterval = seconds;
}

std::shared_ptr<EventSource> EventSystemBase::createSource(EventSourceStateID state) {
  std::scoped_lock guard(state_->lock);
  if (state_->sourceCreationFails) return nullptr;
  for (const auto& kept : state_->sources) {
    // Held by this list alone: its last owner let it go, and nobody else can reach it.
    if (kept.use_count() != 1) continue;
    std::atomic_thread_fence(std::memory_order_acquire);  // after that owner's last use of it
    kept->renew(state);
    return kept;
  }
  auto made = std::make_shared<EventSystemBaseDetail::PlainEventSource>(state);
  if (state_->sources.size() < State::kKeptSources) {
    if (state_->sources.empty()) state_->sources.reserve(State::kKeptSources);
    state_->sources.push_back(made);
  }
  return made;
}

EventFlags EventSystemBase::flagsState(EventSourceStateID state) const {
  return EventSystemBaseDetail::flagsOf(state_->pointer.read(), state);
}

bool EventSystemBase::buttonState(EventSourceStateID state, uint32_t button) const {
  std::scoped_lock guard(state_->lock);
  switch (state) {
    case EventSourceStateID::combinedSessionState: return state_->combinedButtons.contains(button);
    case EventSourceStateID::hidSystemState: return state_->hidButtons.contains(button);
    case EventSourceStateID::privateState: return false;
  }
  return false;
}

void EventSystemBase::setFlagsState(EventSourceStateID state, EventFlags flags) {
  std::scoped_lock guard(state_->lock);
  if (state == EventSourceStateID::combinedSessionState) state_->pointer.setFlags(flags, std::nullopt);
  if (state == EventSourceStateID::hidSystemState) state_->pointer.setFlags(std::nullopt, flags);
}

std::shared_ptr<EventTap> EventSystemBase::tapCreate(EventTapLocation location,
                                                           EventTapPlacement placement,
                                                           EventTapOptions options, EventMask mask,
                                                           EventTapCallback callback) {
  if (!callback) return nullptr;
  auto core = std::make_shared<TapCore>();
  {
    std::scoped_lock guard(state_->lock);
    const bool listenOnly = options == EventTapOptions::listenOnly;
    if (listenOnly ? !state_->allowListenOnly : !state_->allowActive) return nullptr;
    core->id = state_->nextTapID++;
    core->location = location;
    core->order = placement == EventTapPlacement::headInsert ? --state_->headCounter
                                                                       : ++state_->tailCounter;
    core->options = options;
    core->mask = mask;
    core->callback = std::move(callback);
    // A new tap starts enabled, as the system's do.
    core->enabled = true;
    State::Chain chain = state_->routes->taps;
    const auto at = std::upper_bound(chain.begin(), chain.end(), core, [](const auto& a, const auto& b) {
      return a->location != b->location ? a->location < b->location : a->order < b->order;
    });
    chain.insert(at, core);
    state_->replaceTapsLocked(std::move(chain));
  }
  return std::make_shared<EventSystemBaseDetail::TapHandle>(core, state_);
}

void EventSystemBase::tapEnable(EventTap& tap, bool enable) {
  auto& core = *EventSystemBaseDetail::handleOf(tap).core;
  if (core.valid) core.enabled = enable;
}

bool EventSystemBase::tapIsEnabled(const EventTap& tap) const {
  const auto& core = *EventSystemBaseDetail::handleOf(tap).core;
  return core.valid && core.enabled;
}

void EventSystemBase::tapInvalidate(EventTap& tap) { EventSystemBaseDetail::handleOf(tap).invalidate(); }

EventSystemBase::TapID EventSystemBase::tapID(const EventTap& tap) {
  return EventSystemBaseDetail::handleOf(tap).core->id;
}

size_t EventSystemBase::tapCount() const {
  std::scoped_lock guard(state_->lock);
  return state_->routes->taps.size();
}

void EventSystemBase::enqueuePosts(std::span<const Event> events, EventTapLocation location,
                                   std::optional<int64_t> afterOrder, std::optional<TapID> fromTap) {
  if (events.empty()) return;
  {
    std::scoped_lock guard(state_->lock);
    for (const Event& event : events) {
      auto& pending = state_->pending.push(event, location, afterOrder);
      pending.event.setIntegerField(EventField::eventSourceUnixProcessID, processID_);
      if (state_->recording) {
        pending.recordNumber = state_->postedCleared + state_->posted.size();
        state_->posted.push_back(PostedEvent{pending.event, location, fromTap, {}, Fate::pending, std::nullopt});
      }
    }
  }
  // One trip for events posted together: each is still delivered in turn, the oldest first, and
  // what a delivery queues runs after them all, as it would after their own trips.
  mainQueue_.async([number = state_->aliveNumber, count = events.size()] {
    const EventSystemBaseDetail::AliveSystems::Pin pin(EventSystemBaseDetail::AliveSystems::shared(), number);
    if (!pin.state()) return;
    for (size_t i = 0; i < count; ++i) EventSystemBaseDetail::deliverOldestPost(*pin.state());
  });
}

std::optional<EventSystemBase::TapID> EventSystemBase::postingTap() const {
  if (const TapCore* running = state_->currentTap.load(); running && std::this_thread::get_id() == state_->dispatchThread.load())
    return running->id;
  return std::nullopt;
}

void EventSystemBase::post(EventTapLocation location, const Event& event) {
  enqueuePosts(std::span(&event, 1), location, std::nullopt, postingTap());
}

void EventSystemBase::postAll(EventTapLocation location, std::span<const Event> events) {
  enqueuePosts(events, location, std::nullopt, postingTap());
}

void EventSystemBase::tapPostEvent(EventTapProxy proxy, const Event& event) {
  const auto* core = static_cast<const TapCore*>(proxy.tap);
  if (!core) {
    post(EventTapLocation::hid, event);
    return;
  }
  enqueuePosts(std::span(&event, 1), core->location, core->order, core->id);
}

std::optional<Event> EventSystemBase::dispatchDeviceEvent(Event event) {
  if (state_->dispatchDepth > 0) throw std::logic_error("device events enter the stream from outside its taps");
  EventSystemBaseDetail::ChainStart start;
  {
    std::scoped_lock guard(state_->lock);
    start = EventSystemBaseDetail::chainStartLocked(*state_, false, std::nullopt);
  }
  if (!EventSystemBaseDetail::runEventChain(*state_, std::move(start), event, EventTapLocation::hid, std::nullopt,
                                            false, std::nullopt)) {
    return std::nullopt;
  }
  return event;
}

void EventSystemBase::forceDisable(EventTap& tap, EventType notification) {
  auto core = EventSystemBaseDetail::handleOf(tap).core;
  if (!core->valid || !core->enabled.exchange(false)) return;
  std::weak_ptr<TapCore> weakCore = core;
  const uint64_t ticks = EventSystemBaseDetail::uptimeTicks(clock_.uptime());
  mainQueue_.async([weakCore, notification, ticks] {
    auto c = weakCore.lock();
    if (!c || !c->valid) return;
    Event e(notification);
    e.setTimestamp(ticks);
    c->callback(EventTapProxy{c.get()}, notification, e);
  });
}

void EventSystemBase::forceTapTimeout(EventTap& tap) { forceDisable(tap, EventType::tapDisabledByTimeout); }

void EventSystemBase::forceTapDisabledByUserInput(EventTap& tap) {
  forceDisable(tap, EventType::tapDisabledByUserInput);
}

void EventSystemBase::setTapCreationAllowed(bool allowed) {
  std::scoped_lock guard(state_->lock);
  state_->allowActive = allowed;
}

void EventSystemBase::setListenOnlyTapCreationAllowed(bool allowed) {
  std::scoped_lock guard(state_->lock);
  state_->allowListenOnly = allowed;
}

void EventSystemBase::setEventCreationFails(bool fails) {
  state_->eventCreationFails.store(fails, std::memory_order_release);
}

void EventSystemBase::setSourceCreationFails(bool fails) {
  std::scoped_lock guard(state_->lock);
  state_->sourceCreationFails = fails;
}

Point EventSystemBase::cursorPosition() const {
  return state_->pointer.read().cursor;
}

bool EventSystemBase::warpCursor(Point location) {
  std::scoped_lock guard(state_->lock);
  state_->pointer.setCursor(location);
  state_->warps.push_back(location);
  return true;
}

std::vector<Point> EventSystemBase::cursorWarps() const {
  std::scoped_lock guard(state_->lock);
  return state_->warps;
}

Subscription EventSystemBase::observeDelivered(std::function<void(const Event&)> observer) {
  return addDeliveryObserver(std::move(observer), false);
}

Subscription EventSystemBase::observeDeliveredPosts(std::function<void(const Event&)> observer) {
  return addDeliveryObserver(std::move(observer), true);
}

Subscription EventSystemBase::addDeliveryObserver(std::function<void(const Event&)> observer, bool postsOnly) {
  using EventSystemBaseDetail::DeliveryObserverList;
  auto entry = std::make_shared<EventSystemBaseDetail::DeliveryObserver>(std::move(observer), postsOnly);
  {
    std::scoped_lock guard(state_->lock);
    DeliveryObserverList next = state_->routes->observers;
    next.push_back(entry);
    state_->replaceObserversLocked(std::move(next));
  }
  std::weak_ptr<State> weak = state_;
  return Subscription([weak, entry] {
    entry->active = false;
    auto s = weak.lock();
    if (!s) return;
    std::scoped_lock guard(s->lock);
    DeliveryObserverList next = s->routes->observers;
    std::erase(next, entry);
    s->replaceObserversLocked(std::move(next));
  });
}

std::vector<EventSystemBase::DeliveredEvent> EventSystemBase::delivered() const {
  std::scoped_lock guard(state_->lock);
  return state_->delivered;
}

std::vector<EventSystemBase::PostedEvent> EventSystemBase::posted() const {
  std::scoped_lock guard(state_->lock);
  return state_->posted;
}

void EventSystemBase::clearRecords() {
  std::scoped_lock guard(state_->lock);
  state_->delivered.clear();
  state_->postedCleared += state_->posted.size();
  state_->posted.clear();
  state_->warps.clear();
}

void EventSystemBase::setRecording(bool on) {
  std::scoped_lock guard(state_->lock);
  state_->recording = on;
}

}  // namespace corvane::platform
