#include "app/windows/WindowDragController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Host.h"

namespace corvane {

using platform::EventFlag::control;
using platform::EventType;

double WindowDragController::defaultTitleInset(int systemMajorVersion) { return systemMajorVersion < 27 ? 3 : 4; }

WindowDragController::WindowDragController(Environment environment, platform::DispatchQueue& mainQueue,
                                           std::shared_ptr<platform::DispatchQueue> dragQueue, platform::Host* host)
    : environment_(std::move(environment)),
      main_(mainQueue),
      dragQueue_(std::move(dragQueue)),
      self_(std::make_shared<WindowDragController*>(this)) {
  if (!host) return;
  std::weak_ptr<WindowDragController*> weak = self_;
  notifications = window_synthetic_drag::observeEndings(
      *host,
      [weak]() -> std::optional<int32_t> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        std::scoped_lock guard((*self)->lock);
        return (*self)->session ? std::optional<int32_t>((*self)->session->target.pid) : std::nullopt;
      },
      [weak] {
        if (auto self = weak.lock()) (*self)->finishDrag();
      });
}

WindowDragController::~WindowDragController() {
  finishDrag();
  notifications.clear();
  self_.reset();
}

bool WindowDragController::hasSession() const {
  std::scoped_lock guard(lock);
  return session.has_value();
}

std::optional<std::string> WindowDragController::sessionBundleID() const {
  std::scoped_lock guard(lock);
  return session ? session->target.bundleID : std::nullopt;
}

void WindowDragController::report(Failure failure) {
  if (onFailure) onFailure(failure);
}

void WindowDragController::beginDrag(const std::set<int64_t>& buttons, const std::string& deviceID, Point location) {
  finishDrag();
  if (buttons.empty() || *buttons.begin() < 1 || *buttons.rbegin() > 32) return report(Failure::targetUnavailable);
  const auto target = environment_.capture(location);
  if (!target) return report(Failure::targetUnavailable);
  // This system has no major version of its own; the older, smaller inset fits its title bars.
  const auto translation = WindowDragTranslation::make(location, target->frame, defaultTitleInset(0));
  if (!translation) return report(Failure::targetUnavailable);
  const Uuid id = Uuid::random();
  {
    std::scoped_lock guard(lock);
    Session fresh;
    fresh.id = id;
    fresh.target = *target;
    fresh.buttons = buttons;
    fresh.deviceID = deviceID;
    fresh.translation = *translation;
    fresh.lastPointer = location;
    session = std::move(fresh);
  }
  if (onTrackingChange) onTrackingChange();
  {
    std::scoped_lock guard(lock);
    if (!session) return;
  }
  std::weak_ptr<WindowDragController*> weak = self_;
  auto shouldContinue = [weak, id] {
    auto self = weak.lock();
    if (!self) return false;
    std::scoped_lock guard((*self)->lock);
    return (*self)->session && (*self)->session->id == id;
  };
  auto completion = [weak, id](std::optional<WindowDragTranslation> prepared) {
    auto self = weak.lock();
    if (!self) return;
    WindowDragController& controller = **self;
    {
      std::scoped_lock guard(controller.lock);
      if (!controller.session || controller.session->id != id) return;
      if (prepared) {
        controller.session->translation = *prepared;
        controller.session->prepared = true;
      }
    }
    if (!prepared) {
      controller.finishDrag();
      controller.report(Failure::preparationFailed);
      return;
    }
    if (controller.onReady) controller.onReady();
  };
  environment_.prepare(*target, location, shouldContinue, completion);
}

std::optional<bool> WindowDragController::handleEvent(EventType type, platform::Event& event) {
  std::unique_lock guard(lock);
  if (!session) return std::nullopt;
  switch (type) {
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged: {
      const Point location = event.location();
      if (!location.isFinite()) {
        guard.unlock();
        finishDrag();
        return true;
      }
      session->lastPointer = location;
      session->lastTimestamp = std::max(session->lastTimestamp, event.timestamp());
      if (!session->prepared) return true;
      if (session->sentDown) {
        window_synthetic_drag::rewrite(event, EventType::leftMouseDragged, session->translation.point(location), control);
        return false;
      }
      if (!session->translation.hasMoved(location)) return true;
      // No down without its up: the closing event is made first.
      if (!session->closingUp) {
        session->closingUp = environment_.makeClosingUp ? environment_.makeClosingUp(location, control) : std::nullopt;
        if (!session->closingUp) {
          guard.unlock();
          finishDrag();
          return true;
        }
      }
      // The preparation ended with the title point on this very window, so the press goes out
      // with this event. The window-server look-up that confirms it still is may be slow: it
      // runs on the drag queue, and when it fails the drag ends (its up posted) afterwards.
      std::optional<Session> check;
      if (!session->checking) {
        session->checking = true;
        session->scrubFlags = event.flags() & control;
        check = *session;
      }
      session->sentDown = true;
      window_synthetic_drag::rewrite(event, EventType::leftMouseDown, session->translation.titlePoint, control);
      guard.unlock();
      if (check) startReadinessCheck(*check);
      return false;
    }
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
      guard.unlock();
      finishDrag();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void WindowDragController::startReadinessCheck(const Session& checked) {
  std::weak_ptr<WindowDragController*> weak = self_;
  auto ready = environment_.ready;
  dragQueue_->async([weak, ready, target = checked.target, point = checked.translation.titlePoint, id = checked.id,
                     &main = main_] {
    const bool ok = ready(target, point);
    main.async([weak, id, ok] {
      if (auto self = weak.lock()) (*self)->readinessChecked(id, ok);
    });
  });
}

void WindowDragController::readinessChecked(const Uuid& id, bool ready) {
  platform::EventFlags flags = 0;
  {
    std::scoped_lock guard(lock);
    if (!session || session->id != id) return;
    flags = session->scrubFlags;
  }
  if (!ready) {
    finishDrag();
    report(Failure::titleBarCovered);
    return;
  }
  environment_.beginFlagScrub(flags);
  // The drag may have ended while the scrubber started.
  if (!hasSession()) environment_.cancelFlagScrub();
}

void WindowDragController::releaseButton(int64_t button, const std::optional<std::string>& deviceID,
                                         std::optional<Point> location) {
  {
    std::scoped_lock guard(lock);
    if (!session || !session->buttons.contains(button) || (deviceID && *deviceID != session->deviceID)) return;
  }
  finishDrag(location);
}

bool WindowDragController::finishDrag(std::optional<Point> location) {
  std::optional<Session> ended;
  {
    std::scoped_lock guard(lock);
    ended.swap(session);
  }
  if (!ended) return false;
  if (ended->sentDown && ended->closingUp) {
    const Point at = location && location->isFinite() ? *location : ended->lastPointer;
    platform::Event up = *ended->closingUp;
    up.setTimestamp(std::max(up.timestamp(), ended->lastTimestamp));
    window_synthetic_drag::rewrite(up, EventType::leftMouseUp, ended->translation.point(at), control);
    environment_.finishFlagScrub();
    environment_.post(up);
  } else {
    environment_.cancelFlagScrub();
  }
  if (onTrackingChange) onTrackingChange();
  return true;
}

}  // namespace corvane
