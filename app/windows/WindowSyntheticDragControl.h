#pragma once
// The scaffolding the modifier-drag move and resize controllers share: one session at a time
// behind one lock, ended when the displays change or its application quits and by the release
// of its trigger button; the steps every pointer event takes (a press ends the session, motion
// waits for the preparation and the first 3 points, then the window is asked once whether the
// press point still lies on it, and only then one left down goes out, made only with its closing
// up ready, and left drags follow); and the up that closes what went down.
//
// `Derived` (a controller) provides `finishSession(std::optional<Point>)`, which ends the
// session; its `Session` extends
// `WindowSyntheticDragSession` with a `translation` that has `point(Point)` and
// `hasMoved(Point)`.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/windows/WindowSessionSlot.h"
#include "app/windows/WindowSyntheticDrag.h"
#include "core/foundation/Published.h"
#include "core/foundation/Uuid.h"
#include "platform/EventSystem.h"

namespace corvane {

struct WindowSyntheticDragSession {
  Uuid id;
  WindowDragTarget target;
  std::set<int64_t> buttons;
  std::string deviceID;
  Point lastPointer;
  uint64_t lastTimestamp = 0;  // of the latest pointer event, for the closing up
  std::optional<platform::Event> closingUp;  // made before the down goes out
  bool sentDown = false;
};

template <class Derived, class SessionType>
class WindowSyntheticDragControl {
 public:
  WindowSyntheticDragControl(const WindowSyntheticDragControl&) = delete;
  WindowSyntheticDragControl& operator=(const WindowSyntheticDragControl&) = delete;

  bool hasSession() const { return session.runs(); }
  std::optional<std::string> sessionBundleID() const {
    std::scoped_lock guard(lock);
    return session ? session->target.bundleID : std::nullopt;
  }
  void releaseButton(int64_t button, const std::optional<std::string>& deviceID, std::optional<Point> location) {
    if (!session.runs()) return;
    {
      std::scoped_lock guard(lock);
      if (!session || !session->buttons.contains(button) || (deviceID && *deviceID != session->deviceID)) return;
    }
    derived().finishSession(location);
  }

  std::function<void()> onTrackingChange;
  std::function<void()> onReady;

 protected:
  using Session = SessionType;
  using MakeClosingUp = std::function<std::optional<platform::Event>(Point, platform::EventFlags)>;
  using Ready = std::function<bool(const WindowDragTarget&, Point)>;

  // Observers of display changes and of quitting applications are added when `host` is given.
  explicit WindowSyntheticDragControl(platform::Host* host)
      : self_(std::make_shared<Derived*>(static_cast<Derived*>(this))) {
    if (!host) return;
    std::weak_ptr<Derived*> weak = self_;
    notifications_ = window_synthetic_drag::observeEndings(
        *host,
        [weak]() -> std::optional<int32_t> {
          auto self = weak.lock();
          if (!self) return std::nullopt;
          std::scoped_lock guard((*self)->lock);
          return (*self)->session ? std::optional<int32_t>((*self)->session->target.pid) : std::nullopt;
        },
        [weak] {
          if (auto self = weak.lock()) (*self)->finishSession(std::nullopt);
        });
  }
  ~WindowSyntheticDragControl() = default;

  // The derived destructor's first step after ending the session: nothing reaches the
  // controller afterwards.
  void detach() {
    notifications_.clear();
    self_.reset();
  }

  std::weak_ptr<Derived*> weakSelf() const { return self_; }

  // Trigger buttons are 1 to 32.
  static bool acceptsButtons(const std::set<int64_t>& buttons) {
    return !buttons.empty() && *buttons.begin() >= 1 && *buttons.rbegin() <= 32;
  }

  // Makes `fresh` the session under a new id and tells the tracking observer; none when the
  // observer ended it.
  std::optional<Uuid> start(Session fresh) {
    fresh.id = Uuid::random();
    const Uuid id = fresh.id;
    {
      std::scoped_lock guard(lock);
      session = std::move(fresh);
    }
    if (onTrackingChange) onTrackingChange();
    std::scoped_lock guard(lock);
    if (!session) return std::nullopt;
    return id;
  }

  // Whether the session `id` still runs, for work that outlives the call.
  std::function<bool()> isCurrent(const Uuid& id) const {
    std::weak_ptr<Derived*> weak = self_;
    return [weak, id] {
      auto self = weak.lock();
      if (!self) return false;
      std::scoped_lock guard((*self)->lock);
      return (*self)->session && (*self)->session->id == id;
    };
  }

  enum class Step {
    notPointer,      // not the session's business: pass it on
    pressEnds,       // another press: end the session, pass the press on
    lostLocation,    // no usable location: end the session, swallow the event
    waiting,         // before the preparation ends or the first 3 points: swallow
    notReady,        // the press point no longer lies on the target: end the session, swallow
    dragged,         // rewritten as the program's left drag
    pressed,         // rewritten as the program's left down
    noClosingUp,     // the closing up cannot be made: end the session, swallow the event
  };

  // The shared part of a pointer event; call with the lock held and a session. `pressPoint` is
  // where the down goes, `strip` the flags taken off the program's events. `ready` is the
  // window-server test that the press point still lies on the target: the one query of this
  // path, asked (with the lock held) when the first 3 points are crossed, before any down.
  Step step(platform::EventType type, platform::Event& event, bool prepared, Point pressPoint,
            platform::EventFlags strip, const Ready& ready, const MakeClosingUp& makeClosingUp) {
    using platform::EventType;
    switch (type) {
      case EventType::mouseMoved:
      case EventType::leftMouseDragged:
      case EventType::rightMouseDragged:
      case EventType::otherMouseDragged:
        break;
      case EventType::leftMouseDown:
      case EventType::rightMouseDown:
      case EventType::otherMouseDown:
        return Step::pressEnds;
      default:
        return Step::notPointer;
    }
    const Point location = event.location();
    if (!location.isFinite()) return Step::lostLocation;
    Session& s = *session;
    s.lastPointer = location;
    s.lastTimestamp = std::max(s.lastTimestamp, event.timestamp());
    if (!prepared) return Step::waiting;
    if (s.sentDown) {
      window_synthetic_drag::rewrite(event, EventType::leftMouseDragged, s.translation.point(location), strip);
      return Step::dragged;
    }
    if (!s.translation.hasMoved(location)) return Step::waiting;
    if (!ready || !ready(s.target, pressPoint)) return Step::notReady;
    // No down without its up: the closing event is made first.
    s.closingUp = makeClosingUp ? makeClosingUp(location, strip) : std::nullopt;
    if (!s.closingUp) return Step::noClosingUp;
    s.sentDown = true;
    window_synthetic_drag::rewrite(event, EventType::leftMouseDown, pressPoint, strip);
    return Step::pressed;
  }

  // Takes the session out, if any.
  std::optional<Session> take() {
    std::scoped_lock guard(lock);
    return session.take();
  }

  // The up that closes the ended session's down, at `location` (the last pointer location when
  // none or not finite); none when no down went out.
  static std::optional<platform::Event> closingUp(const Session& ended, std::optional<Point> location,
                                                  platform::EventFlags strip) {
    if (!ended.sentDown || !ended.closingUp) return std::nullopt;
    const Point at = location && location->isFinite() ? *location : ended.lastPointer;
    platform::Event up = *ended.closingUp;
    up.setTimestamp(std::max(up.timestamp(), ended.lastTimestamp));
    window_synthetic_drag::rewrite(up, platform::EventType::leftMouseUp, ended.translation.point(at), strip);
    return up;
  }

  mutable std::mutex lock;
  WindowSessionSlot<Session> session;

 private:
  Derived& derived() { return static_cast<Derived&>(*this); }

  std::shared_ptr<Derived*> self_;
  std::vector<Subscription> notifications_;
};

}  // namespace corvane
