#include "platform/live/LiveEventSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QObject>
#include <QSocketNotifier>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>

#include "platform/live/LiveDispatch.h"
#include "platform/live/QtKeyCodes.h"
#include "platform/live/X11Cursor.h"
#include "platform/live/X11Native.h"

#include <xcb/xcbext.h>

namespace corvane::live {

namespace LiveEventSystemDetail {

bool hasGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Wayland gives clients neither the pointer's global position nor a way to move it.
bool onWayland() {
  return hasGuiApplication() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

struct MonitorEntry {
  platform::EventMask mask = 0;
  platform::LocalEventHandler handler;
  std::atomic<bool> active{true};
};

}  // namespace LiveEventSystemDetail

// The installed monitors and the application event filter that feeds them; the filter is on
// the application only while a monitor exists.
struct LiveEventSystem::Monitors final : QObject {
  const platform::Clock* clock = nullptr;
  std::vector<std::shared_ptr<LiveEventSystemDetail::MonitorEntry>> entries;
  bool installed = false;

  void update() {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    if (!entries.empty() && !installed) {
      app->installEventFilter(this);
      installed = true;
    } else if (entries.empty() && installed) {
      app->removeEventFilter(this);
      installed = false;
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const double uptime = clock->uptime();
    const uint64_t ticks = uptime > 0 ? static_cast<uint64_t>(std::llround(uptime * 1e9)) : 0;
    auto local = LiveEventSystem::localEvent(watched, event, ticks);
    if (!local) return false;
    const auto entriesNow = entries;  // a handler may add or remove monitors
    for (const auto& entry : entriesNow) {
      if (!entry->active || (entry->mask & platform::eventMaskBit(local->event.type())) == 0) continue;
      auto result = entry->handler(*local);
      // Consumed: the window never sees it. A different event cannot be handed on to a Qt
      // window, so the window then gets the original.
      if (!result) return true;
      local = std::move(result);
    }
    return false;
  }
};

namespace LiveEventSystemDetail {

// Calls `then` once the event loop has gone round with nothing to do but read the input: the
// work the start left for the loop (the first window's build and paint, the devices' set-up) is
// done. Every event the loop delivers meanwhile counts, but for the input's own reads and these
// rounds: a round is an event posted to this object, which runs after what was posted before it,
// and posts the next. One round with nothing else between it and the one before is the idle turn.
// Work that never lets the loop rest waits no longer than kLimit seconds.
class WhenLoopIsIdle final : public QObject {
 public:
  static constexpr double kLimit = 30;

  WhenLoopIsIdle(const platform::Clock& clock, const QObject* input, std::function<void()> then)
      : clock_(clock), input_(input), then_(std::move(then)) {
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::postEvent(this, new QEvent(roundType()));
  }
  ~WhenLoopIsIdle() override {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent*) override {
    if (watched != this && watched != input_) ++others_;
    return false;
  }
  bool event(QEvent* e) override {
    if (e->type() != roundType()) return QObject::event(e);
    const double now = clock_.uptime();
    if (!firstRound_) firstRound_ = now;
    // The first round only starts the count: work posted after it in its pass is not seen yet.
    const bool idle = rounds_++ > 0 && others_ == 0;
    others_ = 0;
    if (idle || now - *firstRound_ > kLimit) {
      QCoreApplication::instance()->removeEventFilter(this);
      if (auto then = std::move(then_)) then();
      return true;
    }
    QCoreApplication::postEvent(this, new QEvent(roundType()));
    return true;
  }

 private:
  static QEvent::Type roundType() {
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
  }

  const platform::Clock& clock_;
  const QObject* input_;
  std::function<void()> then_;
  std::optional<double> firstRound_;
  uint64_t rounds_ = 0;
  uint64_t others_ = 0;
};

class MonitorToken final : public platform::LocalEventMonitor {
 public:
  MonitorToken(std::shared_ptr<MonitorEntry> entry, std::weak_ptr<LiveEventSystem::Monitors> monitors)
      : entry_(std::move(entry)), monitors_(std::move(monitors)) {}
  ~MonitorToken() override { remove(); }
  void remove() override {
    if (!entry_->active.exchange(false)) return;
    if (auto m = monitors_.lock()) {
      std::erase(m->entries, entry_);
      m->update();
    }
  }

 private:
  std::shared_ptr<MonitorEntry> entry_;
  std::weak_ptr<LiveEventSystem::Monitors> monitors_;
};

std::optional<platform::LocalEvent> keyEvent(QKeyEvent* key, bool press, uint64_t timestamp) {
  using platform::EventField;
  using platform::EventType;
  platform::LocalEvent local;
  local.event.setTimestamp(timestamp);
  if (auto keyType = QtKeyCodes::systemDefinedKeyType(key->key())) {
    local.event.setType(EventType::systemDefined);
    local.event.setFlags(QtKeyCodes::eventFlags(key->modifiers()));
    local.event.setSystemDefined({8, int64_t{*keyType} * 65536 + (press ? 0x0A00 : 0x0B00), -1, 0});
    return local;
  }
  const auto code = QtKeyCodes::virtualKeyCode(key->key(), key->modifiers(), key->nativeScanCode());
  if (!code) return std::nullopt;
  platform::EventFlags flags = QtKeyCodes::eventFlags(key->modifiers());
  if (const auto modifier = QtKeyCodes::modifierFlag(*code)) {
    // A modifier key changes the flags rather than typing: the flags after the change.
    local.event.setType(EventType::flagsChanged);
    flags = press ? (flags | modifier) : (flags & ~modifier);
  } else {
    local.event.setType(press ? EventType::keyDown : EventType::keyUp);
    flags |= platform::EventSystemBase::standardKeyFlags(*code);
    local.characters = key->text().toStdString();
    // Control and Command change what a key types (Control-C types U+0003); the key itself
    // still names its character. Shift is not ignored, as on the other system.
    const int qtKey = key->key();
    if (qtKey > 0x20 && qtKey < 0x7F) {
      char c = static_cast<char>(qtKey);
      if (c >= 'A' && c <= 'Z' && !key->modifiers().testFlag(Qt::ShiftModifier)) c = static_cast<char>(c - 'A' + 'a');
      local.charactersIgnoringModifiers = std::string(1, c);
    } else {
      local.charactersIgnoringModifiers = local.characters;
    }
  }
  local.event.setFlags(flags);
  local.event.setIntegerField(EventField::keyboardEventKeycode, *code);
  local.isARepeat = key->isAutoRepeat();
  local.event.setIntegerField(EventField::keyboardEventAutorepeat, local.isARepeat ? 1 : 0);
  return local;
}

std::optional<platform::LocalEvent> mouseEvent(QMouseEvent* mouse, QEvent::Type qtType, uint64_t timestamp) {
  using platform::EventField;
  using platform::EventType;
  const auto button = static_cast<uint32_t>(mouse->button());
  if (button == 0) return std::nullopt;
  const int number = std::countr_zero(button);
  const bool down = qtType != QEvent::MouseButtonRelease;
  platform::LocalEvent local;
  local.event.setType(number == 0   ? (down ? EventType::leftMouseDown : EventType::leftMouseUp)
                      : number == 1 ? (down ? EventType::rightMouseDown : EventType::rightMouseUp)
                                    : (down ? EventType::otherMouseDown : EventType::otherMouseUp));
  local.event.setTimestamp(timestamp);
  local.event.setFlags(QtKeyCodes::eventFlags(mouse->modifiers()));
  local.event.setLocation({mouse->globalPosition().x(), mouse->globalPosition().y()});
  local.event.setIntegerField(EventField::mouseEventButtonNumber, number);
  local.event.setIntegerField(EventField::mouseEventClickState, qtType == QEvent::MouseButtonDblClick ? 2 : 1);
  local.locationInWindow = {mouse->position().x(), mouse->position().y()};
  return local;
}

}  // namespace LiveEventSystemDetail

std::optional<platform::LocalEvent> LiveEventSystem::localEvent(QObject* watched, QEvent* event, uint64_t timestamp) {
  // Each input event reaches the window first and is then passed on to its widgets; the window
  // is the one place to see it once.
  if (!watched || !watched->isWindowType()) return std::nullopt;
  std::optional<platform::LocalEvent> local;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      local = LiveEventSystemDetail::keyEvent(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress,
                                              timestamp);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      local = LiveEventSystemDetail::mouseEvent(static_cast<QMouseEvent*>(event), event->type(), timestamp);
      break;
    default:
      return std::nullopt;
  }
  if (local) local->windowNumber = static_cast<uint64_t>(static_cast<QWindow*>(watched)->winId());
  return local;
}

LiveEventSystem::LiveEventSystem(const platform::Clock& clock, platform::DispatchQueue& mainQueue,
                                 std::optional<Input> input)
    : EventSystemBase(clock, mainQueue), clock_(clock), main_(mainQueue), liveMain_(LiveDispatch::liveMainQueue(mainQueue)),
      monitors_(std::make_shared<Monitors>()) {
  monitors_->clock = &clock_;
  // Nobody reads the records of the stream here; keeping them would only grow.
  setRecording(false);
  // Wheel deltas are read off the devices as they turn; the desktop applies any natural
  // scrolling later, after the program, so no event here is inverted from its device.
  setNaturalScrolling(false);
  if (!input) return;
  input_ = std::make_unique<LiveInput>(std::move(input->devices), input->logger,
                                       [this](const platform::Event& event) -> std::optional<platform::Event> {
                                         // Given back: the device's own, as read, to nobody here.
                                         if (givenBack_) return event;
                                         return dispatchDeviceEvent(event);
                                       });
  if (input->tickOffsetNanoseconds) {
    input_->setTickOffset(*input->tickOffsetNanoseconds);
  } else {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t monotonic = int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
    input_->setTickOffset(monotonic - static_cast<int64_t>(std::llround(clock.uptime() * 1e9)));
  }
  // What the program posts and reaches the end of the chain goes to the desktop through the
  // posting device (what the devices read goes back through their mirrors, from LiveInput).
  deliveredSubscription_ = observeDeliveredPosts([this](const platform::Event& event) {
    if (input_) input_->post(event);
  });
  const bool displayGivesPointer = input->displayGivesPointer.value_or(!LiveEventSystemDetail::onWayland());
  input_->state().pointer = cursorPosition();
  followsPointer_ = !displayGivesPointer;
  pointerFromDisplay_ = displayGivesPointer && LiveEventSystemDetail::hasGuiApplication();
  // A combination posted in one turn of the main queue goes out in one write.
  input_->deferPostedWrites(mainQueue);
  const bool loopReads = input->watchWithEventLoop && QCoreApplication::instance() && input_->pollDescriptor() >= 0;
  // Read by the event loop: no grab until it runs (the program starts before it does).
  if (loopReads) input_->setReadingPromptly(false);
  input_->start();
  if (followsPointer_)
    input->logger.notice("The display server gives no pointer position and no warps (Wayland): positions are "
                         "followed from the mice's own motion");
  if (loopReads) {
    notifier_ = std::make_unique<QSocketNotifier>(input_->pollDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { pumpInput(); });
    // Not grabbed while the start's work holds the thread that reads the mice: what they send
    // meanwhile reaches the desktop from the mice themselves.
    startWait_ = std::make_unique<LiveEventSystemDetail::WhenLoopIsIdle>(
        clock_, notifier_.get(), [this] { input_->setReadingPromptly(true); });
  }
}

// The X display's answer to where the pointer is, asked without waiting for it.
struct LiveEventSystem::PointerProbe {
  std::shared_ptr<X11Connection> display;
  std::optional<unsigned> pending;  // the sequence number of the query on its way
  Point followedWhenAsked;
  uint64_t placementsWhenAsked = 0;

  void ask(Point followed, uint64_t placements) {
    auto& native = display->native();
    pending = xcb_query_pointer(native.connection, native.root).sequence;
    native.flush();
    followedWhenAsked = followed;
    placementsWhenAsked = placements;
  }
  // Puts the pointer exactly at a point, the display's own warp (not motion, which the server
  // accelerates), and waits for the server to have done it (a round trip), so that what is
  // written to the devices after it comes there once the pointer stands at the point.
  static bool place(X11Connection& display, Point at) {
    auto& native = display.native();
    if (xcb_connection_has_error(native.connection) != 0) return false;
    const auto coordinate = [](double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); };
    xcb_warp_pointer(native.connection, XCB_NONE, native.root, 0, 0, 0, 0, coordinate(at.x), coordinate(at.y));
    std::free(xcb_get_input_focus_reply(native.connection, xcb_get_input_focus(native.connection), nullptr));
    return xcb_connection_has_error(native.connection) == 0;
  }
  // The answer once it is there; none while it is not (or when the server sent an error).
  std::optional<Point> answer() {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // A connection that broke answers nothing any more: no question stays open on it.
    if (xcb_connection_has_error(display->native().connection) != 0) {
      pending.reset();
      return std::nullopt;
    }
    if (xcb_poll_for_reply(display->native().connection, *pending, &reply, &error) == 0) return std::nullopt;
    pending.reset();
    std::free(error);
    if (!reply) return std::nullopt;
    const auto* pointer = static_cast<xcb_query_pointer_reply_t*>(reply);
    const std::optional<Point> where =
        pointer->same_screen ? std::optional<Point>(Point{double(pointer->root_x), double(pointer->root_y)}) : std::nullopt;
    std::free(reply);
    return where;
  }
};

void LiveEventSystem::correctPointerFrom(std::shared_ptr<X11Connection> display) {
  if (!display || !input_ || followsPointer_) return;
  probe_ = std::make_unique<PointerProbe>();
  probe_->display = std::move(display);
  // A press or release the program changed or posted happens where its event says.
  if (!input_->placesPointer())
    input_->setPointerPlacer([display = probe_->display](Point at) { return PointerProbe::place(*display, at); });
}

LiveEventSystem::~LiveEventSystem() {
  *self_ = nullptr;
  startWait_.reset();
  notifier_.reset();
  deliveredSubscription_ = Subscription();
  input_.reset();
  monitors_->entries.clear();
  monitors_->update();
}

// One turn of input, however its records come: the records read and handled, and what they
// cause on the main queue (a mapping's execution, its posted keys) run before the loop goes on,
// without a wake-up of its own.
template <typename Read>
void LiveEventSystem::inputTurn(Read read) {
  // Not again from inside a tap (a callback that runs a nested event loop): the chain is busy.
  if (!input_ || pumping_) return;
  pumping_ = true;
  {
    LiveInput::Turn keyboards(*input_);
    LiveDispatch::Turn turn(liveMain_);
    read();
  }
  pumping_ = false;
}

void LiveEventSystem::pumpInput() {
  inputTurn([this] {
    correctPointer();
    input_->pump();
  });
}

void LiveEventSystem::handleRecords(int device, const input_event* records, size_t count) {
  inputTurn([&] { input_->handleRecords(device, records, count); });
}

// The desktop moves the pointer by its own acceleration: the position the mice's motion is added
// to is corrected from the display server's now and then. An X display's answer comes later; the
// motion followed since the question was asked is added to it.
void LiveEventSystem::correctPointer() {
  if (probe_) {
    if (probe_->pending) {
      // An answer given before the pointer was last placed says where it stood before.
      // Nor is one taken while the followed pointer is ahead of it by motion the desktop never had.
      if (const auto answer = probe_->answer();
          answer && probe_->placementsWhenAsked == input_->pointerPlacements() && !input_->pointerLagsAtDesktop()) {
        // The desktop's pointer, less how far it stands from the user's while a placed press is held.
        Point& pointer = input_->state().pointer;
        const Point shift = input_->desktopPointerShift();
        pointer = {answer->x - shift.x + (pointer.x - probe_->followedWhenAsked.x),
                   answer->y - shift.y + (pointer.y - probe_->followedWhenAsked.y)};
      }
      return;
    }
  } else if (!pointerFromDisplay_) {
    return;
  }
  const double now = clock_.uptime();
  if (now - pointerReadAt_ <= 0.05) return;
  pointerReadAt_ = now;
  if (probe_) {
    probe_->ask(input_->state().pointer, input_->pointerPlacements());
  } else if (!input_->pointerLagsAtDesktop()) {
    const QPoint p = QCursor::pos();
    input_->state().pointer = {static_cast<double>(p.x()), static_cast<double>(p.y())};
  }
}

void LiveEventSystem::giveInputBack() {
  if (!input_ || givenBack_) return;
  // What waits unread came while the grabs held: it is mirrored before they go, as fast as the
  // desktop reads it.
  input_->paceMirrorsToReads();
  pumpInput();
  givenBack_ = true;
  input_->giveBack();
}

void LiveEventSystem::updateGrab() {
  if (!input_) return;
  bool wanted = false;
  std::erase_if(pointerTaps_, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : pointerTaps_)
    if (auto tap = weak.lock(); tap && tapIsEnabled(*tap)) wanted = true;
  input_->setGrabWanted(wanted);
}

namespace LiveEventSystemDetail {
// Where an event the program makes happens: the pointer as the event system knows it.
std::optional<platform::Event> atPointer(std::optional<platform::Event> event, const LiveEventSystem& system) {
  if (event && hasGuiApplication()) event->setLocation(system.cursorPosition());
  return event;
}
}  // namespace LiveEventSystemDetail

std::optional<platform::Event> LiveEventSystem::createEvent(const platform::EventSource* source) {
  return LiveEventSystemDetail::atPointer(EventSystemBase::createEvent(source), *this);
}

std::optional<platform::Event> LiveEventSystem::createScrollWheelEvent(const platform::EventSource* source,
                                                                       platform::ScrollEventUnit unit, int wheelCount,
                                                                       int32_t wheel1, int32_t wheel2, int32_t wheel3) {
  return LiveEventSystemDetail::atPointer(
      EventSystemBase::createScrollWheelEvent(source, unit, wheelCount, wheel1, wheel2, wheel3), *this);
}

double LiveEventSystem::doubleClickInterval() const {
  if (!LiveEventSystemDetail::hasGuiApplication()) return EventSystemBase::doubleClickInterval();
  return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
}

platform::EventFlags LiveEventSystem::flagsState(platform::EventSourceStateID state) const {
  if (state == platform::EventSourceStateID::privateState) return EventSystemBase::flagsState(state);
  // The modifiers held on the keyboards the live input reads: asking the display server (a round
  // trip on X) for every press would make the input path wait for it.
  if (input_ && input_->readsDevices()) return input_->state().modifierFlags;
  if (!LiveEventSystemDetail::hasGuiApplication()) return EventSystemBase::flagsState(state);
  return QtKeyCodes::eventFlags(QGuiApplication::queryKeyboardModifiers()) & ~platform::EventFlag::numericPad;
}

std::shared_ptr<platform::EventTap> LiveEventSystem::tapCreate(platform::EventTapLocation location,
                                                               platform::EventTapPlacement placement,
                                                               platform::EventTapOptions options,
                                                               platform::EventMask mask,
                                                               platform::EventTapCallback callback) {
  auto tap = EventSystemBase::tapCreate(location, placement, options, mask, std::move(callback));
  constexpr platform::EventMask kPointerEvents =
      platform::eventMaskBit(platform::EventType::leftMouseDown) | platform::eventMaskBit(platform::EventType::leftMouseUp) |
      platform::eventMaskBit(platform::EventType::rightMouseDown) | platform::eventMaskBit(platform::EventType::rightMouseUp) |
      platform::eventMaskBit(platform::EventType::otherMouseDown) | platform::eventMaskBit(platform::EventType::otherMouseUp) |
      platform::eventMaskBit(platform::EventType::mouseMoved) | platform::eventMaskBit(platform::EventType::leftMouseDragged) |
      platform::eventMaskBit(platform::EventType::rightMouseDragged) |
      platform::eventMaskBit(platform::EventType::otherMouseDragged) | platform::eventMaskBit(platform::EventType::scrollWheel);
  // A listen-only tap reads without grabbing.
  if (tap && options == platform::EventTapOptions::defaultTap && (mask & kPointerEvents) != 0) {
    pointerTaps_.push_back(tap);
    updateGrab();
  }
  return tap;
}

void LiveEventSystem::tapEnable(platform::EventTap& tap, bool enable) {
  EventSystemBase::tapEnable(tap, enable);
  updateGrab();
}
void LiveEventSystem::tapInvalidate(platform::EventTap& tap) {
  EventSystemBase::tapInvalidate(tap);
  updateGrab();
}

std::unique_ptr<platform::LocalEventMonitor> LiveEventSystem::addLocalMonitor(platform::EventMask mask,
                                                                              platform::LocalEventHandler handler) {
  if (!handler || !QCoreApplication::instance()) return nullptr;
  auto entry = std::make_shared<LiveEventSystemDetail::MonitorEntry>();
  entry->mask = mask;
  entry->handler = std::move(handler);
  monitors_->entries.push_back(entry);
  monitors_->update();
  return std::make_unique<LiveEventSystemDetail::MonitorToken>(entry, monitors_);
}

Subscription LiveEventSystem::claimKeys() {
  if (!input_) return Subscription();
  if (keyClaims_++ == 0) input_->setKeysClaimed(true);
  std::weak_ptr<LiveEventSystem*> weak = self_;
  return Subscription([weak] {
    auto self = weak.lock();
    if (!self || !*self) return;
    LiveEventSystem& system = **self;
    if (--system.keyClaims_ == 0 && system.input_) system.input_->setKeysClaimed(false);
  });
}

Point LiveEventSystem::cursorPosition() const {
  // With live input: the position followed from the mice, corrected from the display server's.
  if (input_ && (followsPointer_ || pointerFromDisplay_ || probe_)) return input_->state().pointer;
  if (!LiveEventSystemDetail::hasGuiApplication()) return EventSystemBase::cursorPosition();
  const QPoint p = QCursor::pos();
  return {static_cast<double>(p.x()), static_cast<double>(p.y())};
}

bool LiveEventSystem::warpCursor(Point location) {
  if (!main_.isCurrent()) {
    // From another thread (the trackpad's space mover puts the pointer back from its queue):
    // on the main queue, as hides and shows are, in order with them.
    if (!location.isFinite() || LiveEventSystemDetail::onWayland()) return false;
    std::weak_ptr<LiveEventSystem*> weak = self_;
    main_.async([weak, location] {
      auto self = weak.lock();
      if (self && *self) (*self)->warpCursor(location);
    });
    return true;
  }
  if (input_ && followsPointer_) return location.isFinite() && input_->moveRelatively(location);
  if (LiveEventSystemDetail::onWayland()) return false;
  if (!LiveEventSystemDetail::hasGuiApplication() || !location.isFinite())
    return EventSystemBase::warpCursor(location);
  QCursor::setPos(static_cast<int>(std::lround(location.x)), static_cast<int>(std::lround(location.y)));
  if (input_) input_->pointerPutAt({std::round(location.x), std::round(location.y)});
  return true;
}

void LiveEventSystem::hideCursorThrough(std::shared_ptr<X11Connection> display) {
  x11Cursor_ = X11Cursor::open(std::move(display));
  if (x11Cursor_ && hideLevel_ > 0) x11Cursor_->hide();
}

void LiveEventSystem::onMainQueue(void (LiveEventSystem::*change)()) {
  if (main_.isCurrent()) return (this->*change)();
  // From another thread (the trackpad's space mover hides from its queue): in order with the
  // main thread's own, after what that thread handed over before.
  std::weak_ptr<LiveEventSystem*> weak = self_;
  main_.async([weak, change] {
    auto self = weak.lock();
    if (self && *self) ((*self)->*change)();
  });
}

void LiveEventSystem::hideCursor() { onMainQueue(&LiveEventSystem::hideNow); }

void LiveEventSystem::showCursor() { onMainQueue(&LiveEventSystem::showNow); }

void LiveEventSystem::hideNow() {
  if (hideLevel_++ > 0) return;
  if (x11Cursor_) {
    x11Cursor_->hide();
  } else if (LiveEventSystemDetail::hasGuiApplication()) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    hiddenByQt_ = true;
  }
}

void LiveEventSystem::showNow() {
  if (hideLevel_ == 0 || --hideLevel_ > 0) return;
  if (x11Cursor_) x11Cursor_->show();
  if (hiddenByQt_) {
    hiddenByQt_ = false;
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace corvane::live
