#include "app/pointertarget/TrackpadSpaceMover.h"

#include <cmath>

#include "core/foundation/ReverseDNSPrefix.h"
#include "core/input/CursorMotionEngine.h"

namespace corvane {

namespace space_mover {
constexpr double kStepPause = 0.08;
constexpr double kDragWait = 0.25;
constexpr double kDragPoll = 0.025;
constexpr int kHoldSteps = 16;
constexpr double kHoldPause = 0.05;
constexpr double kArrivalWait = 1.5;
constexpr double kAwayDistance = 8;
constexpr double kMinimumWidth = 100;
constexpr uint16_t kControlKey = 59;
constexpr platform::EventFlags kControlFlag = 0x40000;
constexpr platform::EventFlags kArrowFlags = 0xa40000;
}  // namespace space_mover

Point TrackpadSpaceMover::Identity::grabPoint() const {
  if (anchor) return *anchor;
  return {roundHalfAway(frame.midX()), roundHalfAway(frame.minY() + 5)};
}

TrackpadSpaceMover::TrackpadSpaceMover(platform::Host& host)
    : host_(host),
      queue_(host.dispatch().makeSerialQueue(reverseDNSPrefix(host.applicationIdentifier()) +
                                             ".trackpad.space-move")) {}

TrackpadSpaceMover::Destination TrackpadSpaceMover::destination(const std::vector<std::vector<Space>>& displays,
                                                                const std::vector<uint64_t>& membership,
                                                                int direction) {
  using Kind = Destination::Kind;
  if ((direction != -1 && direction != 1) || membership.size() != 1) return {};
  for (const auto& spaces : displays) {
    for (size_t i = 0; i < spaces.size(); ++i) {
      if (spaces[i].id != membership[0]) continue;
      if (!spaces[i].normal) break;  // a full-screen Space: search the other displays
      const auto next = static_cast<std::ptrdiff_t>(i) + direction;
      if (next < 0 || next >= static_cast<std::ptrdiff_t>(spaces.size())) return {Kind::boundary, 0};
      const Space& neighbour = spaces[static_cast<size_t>(next)];
      if (neighbour.normal) return {Kind::space, neighbour.id};
      return {};
    }
  }
  return {};
}

std::optional<TrackpadSpaceMover::Snapshot> TrackpadSpaceMover::snapshot(uint32_t windowNumber) const {
  auto& server = host_.windowServer();
  auto layout = server.copyManagedDisplaySpaces();
  if (!layout) return std::nullopt;
  auto membership = server.copySpacesForWindows(platform::kSpaceMaskAll, {windowNumber});
  if (!membership) return std::nullopt;
  Snapshot s;
  for (const auto& display : *layout) {
    std::vector<Space> spaces;
    for (const auto& space : display.spaces)
      spaces.push_back({space.id, space.type == platform::kSpaceTypeDesktop});
    s.displays.push_back(std::move(spaces));
  }
  s.membership.assign(membership->begin(), membership->end());
  return s;
}

std::optional<Rect> TrackpadSpaceMover::windowFrame(uint32_t number, int32_t pid) const {
  auto list = host_.windowServer().copyWindowInfo(platform::kWindowListOptionIncludingWindow, number);
  if (!list || list->empty() || list->front().ownerPID != pid) return std::nullopt;
  return list->front().bounds;
}

std::optional<TrackpadSpaceMover::Identity> TrackpadSpaceMover::identity(const PointerTargetAX& ax,
                                                                         const TrackpadTarget& target) const {
  std::optional<uint32_t> number;
  if (target.ownWindow) {
    number = target.ownWindow->number;
  } else if (target.window) {
    number = ax.windowNumber(target.window->id.element);
  }
  if (!number) return std::nullopt;
  auto frame = windowFrame(*number, target.pid);
  if (!frame) return std::nullopt;
  Identity id{*number, target.pid, target.launchDate, *frame, std::nullopt};
  if (target.region == TrackpadRegion::titlebar) id.anchor = target.point;
  return id;
}

bool TrackpadSpaceMover::canMove(const PointerTargetAX& ax, const TrackpadTarget& target, int direction) const {
  auto id = identity(ax, target);
  if (!id) return false;
  auto s = snapshot(id->number);
  return s && destination(s->displays, s->membership, direction).kind == Destination::Kind::space;
}

WindowActionOutcome TrackpadSpaceMover::move(const Identity& identity, int direction, const StalenessTest& isCurrent,
                                             const Environment& env) {
  using namespace space_mover;
  using platform::EventType;
  if (moving_.exchange(true)) return WindowActionOutcome::unavailable;
  struct Release {
    std::atomic<bool>& flag;
    ~Release() { flag.store(false); }
  } release{moving_};
  auto current = [&] { return !isCurrent || isCurrent(); };
  if (!current() || env.leftButtonDown() || !isUsable(identity.frame) || identity.frame.absWidth() < kMinimumWidth)
    return WindowActionOutcome::unavailable;
  auto before = env.snapshot(identity.number);
  if (!before || !env.ready(identity)) return WindowActionOutcome::unavailable;
  const auto target = destination(before->displays, before->membership, direction);
  if (target.kind == Destination::Kind::boundary) return WindowActionOutcome::spaceBoundary;
  if (target.kind != Destination::Kind::space) return WindowActionOutcome::unavailable;

  if (env.moveDirectly) {
    const auto request = env.moveDirectly(identity.number, target.space);
    if (request != platform::SpaceRequest::notOffered) {
      auto landed = [&] {
        auto after = env.snapshot(identity.number);
        return after && after->membership.size() == 1 && after->membership[0] == target.space;
      };
      if (request == platform::SpaceRequest::failed)
        return landed() ? WindowActionOutcome::applied : WindowActionOutcome::failed;
      const double deadline = env.now() + kArrivalWait;
      for (;;) {
        if (landed()) return WindowActionOutcome::applied;
        if (!current()) return WindowActionOutcome::unavailable;
        if (env.now() >= deadline) return WindowActionOutcome::failed;
        env.pause(kHoldPause);
      }
    }
  }

  const Point origin = env.cursor();
  const platform::EventFlags savedFlags = env.flags();
  const Point grab = identity.grabPoint();
  auto& events = host_.eventSystem();
  auto source = events.createSource(platform::EventSourceStateID::hidSystemState);
  env.hideCursor();

  auto mark = [](platform::Event& e) {
    e.setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  };
  auto mouse = [&](EventType type, Point at) {
    auto e = events.createMouseEvent(source.get(), type, at, 0);
    if (!e) return;
    e->setFlags(0);
    e->setIntegerField(platform::EventField::mouseEventClickState, 1);
    if (type == EventType::leftMouseDragged) {
      e->setIntegerField(platform::EventField::mouseEventDeltaX, 0);
      e->setIntegerField(platform::EventField::mouseEventDeltaY, 0);
    }
    mark(*e);
    env.post(*e);
  };
  auto key = [&](uint16_t code, bool down, platform::EventFlags flags, bool flagsChanged) {
    auto e = events.createKeyboardEvent(source.get(), code, down);
    if (!e) return;
    if (flagsChanged) e->setType(EventType::flagsChanged);
    e->setFlags(flags);
    mark(*e);
    env.post(*e);
  };
  auto away = [&] {
    const Point c = env.cursor();
    return std::hypot(c.x - grab.x, c.y - grab.y) >= kAwayDistance;
  };
  enum class Exit { A, B, C, D, S, T };
  auto finish = [&](Exit exit) {
    if (exit == Exit::D) key(kControlKey, false, savedFlags, true);
    if (exit == Exit::B || exit == Exit::C || exit == Exit::D) mouse(EventType::leftMouseUp, env.cursor());
    if (!away()) env.restoreCursor(origin);
    env.showCursor();
    switch (exit) {
      case Exit::S: return WindowActionOutcome::applied;
      case Exit::C: case Exit::T: return WindowActionOutcome::failed;
      default: return WindowActionOutcome::unavailable;
    }
  };

  if (!current()) return finish(Exit::A);
  mouse(EventType::mouseMoved, grab);
  env.pause(kStepPause);
  if (!current() || !env.ready(identity)) return finish(Exit::A);
  mouse(EventType::leftMouseDown, grab);
  env.pause(kStepPause);
  if (!current()) return finish(Exit::B);
  mouse(EventType::leftMouseDragged, grab);
  env.pause(kStepPause);

  const double started = env.now();
  bool dragging = env.dragStarted(identity);
  while (!dragging) {
    if (env.now() >= started + kDragWait) break;
    if (!current() || away()) return finish(Exit::B);
    env.pause(kDragPoll);
    dragging = env.dragStarted(identity);
  }
  if (!current() || away()) return finish(Exit::B);
  if (!dragging) return finish(Exit::C);

  const bool controlHeld = (savedFlags & kControlFlag) != 0;
  if (controlHeld) {
    if (!current()) return finish(Exit::B);
  } else {
    key(kControlKey, true, kControlFlag, true);
    env.pause(kStepPause);
    if (!current()) return finish(Exit::D);
  }
  const uint16_t arrow = direction < 0 ? 123 : 124;
  key(arrow, true, kArrowFlags, false);
  env.pause(kStepPause);
  const bool stillCurrent = current();
  key(arrow, false, kArrowFlags, false);
  if (!stillCurrent) return finish(controlHeld ? Exit::B : Exit::D);
  env.pause(kStepPause);
  if (!controlHeld) key(kControlKey, false, savedFlags, true);

  for (int i = 0; i < kHoldSteps; ++i) {
    if (!current() || away()) return finish(Exit::B);
    env.pause(kHoldPause);
  }
  mouse(EventType::leftMouseUp, grab);

  const double deadline = env.now() + kArrivalWait;
  for (;;) {
    // Once the button is up the move has been made: a window that has landed is reported as
    // moved even when the request has since been overtaken or the pointer taken away.
    auto after = env.snapshot(identity.number);
    if (after && after->membership.size() == 1 && after->membership[0] == target.space) return finish(Exit::S);
    if (!current() || away()) return finish(Exit::A);
    env.pause(kHoldPause);
    if (env.now() >= deadline) return finish(Exit::T);
  }
}

void TrackpadSpaceMover::moveOwnWindow(uint32_t number, int32_t pid, StalenessTest isCurrent,
                                       std::optional<Date> launchDate, int direction,
                                       std::function<void(WindowActionOutcome)> done) {
  std::weak_ptr<bool> alive = alive_;
  queue_->async([this, alive, number, pid, isCurrent = std::move(isCurrent), launchDate, direction,
                 done = std::move(done)] {
    if (!alive.lock()) return;
    auto frame = windowFrame(number, pid);
    WindowActionOutcome outcome = WindowActionOutcome::unavailable;
    if (frame && (!isCurrent || isCurrent()))
      outcome = move(Identity{number, pid, launchDate, *frame, std::nullopt}, direction, isCurrent, liveEnvironment());
    if (done) done(outcome);
  });
}

TrackpadSpaceMover::Environment TrackpadSpaceMover::liveEnvironment() const {
  platform::Host& host = host_;
  auto ax = std::make_shared<PointerTargetAX>(host);
  // The window the drag controller sees at the grab point, owned by the identity's process.
  auto windowAtGrab = [ax](const Identity& id) {
    auto w = ax->nativeWindowAt(id.grabPoint());
    return w && w->pid == id.pid && w->number == id.number ? w : std::nullopt;
  };
  Environment env;
  env.snapshot = [this](uint32_t n) { return snapshot(n); };
  env.ready = [ax, windowAtGrab](const Identity& id) {
    if (!ax->applicationIsCurrent(id.pid, id.launchDate)) return false;
    auto w = windowAtGrab(id);
    return w && std::fabs(w->frame.x - id.frame.x) < 2 && std::fabs(w->frame.y - id.frame.y) < 2 &&
           std::fabs(w->frame.width - id.frame.width) < 2 && std::fabs(w->frame.height - id.frame.height) < 2;
  };
  env.post = [&host](const platform::Event& e) { host.eventSystem().post(platform::EventTapLocation::hid, e); };
  env.cursor = [&host] { return host.eventSystem().cursorPosition(); };
  env.flags = [&host] { return host.eventSystem().flagsState(platform::EventSourceStateID::hidSystemState); };
  env.pause = [&host](double seconds) { host.dispatch().sleep(seconds); };
  env.now = [&host] { return host.clock().uptime(); };
  env.hideCursor = [&host] { host.eventSystem().hideCursor(); };
  env.showCursor = [&host] { host.eventSystem().showCursor(); };
  env.restoreCursor = [&host](Point p) { host.eventSystem().warpCursor(p); };
  // The user's own button, not the presses the mover posts.
  env.leftButtonDown = [&host] { return host.eventSystem().buttonState(platform::EventSourceStateID::hidSystemState, 0); };
  // The press reached the desktop (the button is down there), the window's application is in
  // front and the window is the one under the grab point.
  env.dragStarted = [&host, windowAtGrab](const Identity& id) {
    if (!host.eventSystem().buttonState(platform::EventSourceStateID::combinedSessionState, 0)) return false;
    auto front = host.workspace().frontmostApplication();
    return front && front->processIdentifier == id.pid && windowAtGrab(id).has_value();
  };
  env.moveDirectly = [&host](uint32_t window, uint64_t space) {
    auto& server = host.windowServer();
    const auto moved = server.moveWindowToSpace(window, space);
    // A window dragged to another Space takes the person along: that Space becomes current.
    if (moved == platform::SpaceRequest::done) server.switchToSpace(space);
    return moved;
  };
  return env;
}

}  // namespace corvane
