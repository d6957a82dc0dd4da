#include "app/windows/WindowResizeController.h"

#include <algorithm>
#include <utility>

#include "platform/Host.h"

namespace corvane {

using platform::EventType;

WindowResizeController::WindowResizeController(Environment environment, WindowResizeFeedback& feedback,
                                               platform::Dispatch& dispatch,
                                               std::shared_ptr<platform::DispatchQueue> dragQueue, platform::Host* host)
    : environment_(std::move(environment)),
      feedback_(feedback),
      dispatch_(dispatch),
      dragQueue_(std::move(dragQueue)),
      self_(std::make_shared<WindowResizeController*>(this)) {
  if (!host) return;
  std::weak_ptr<WindowResizeController*> weak = self_;
  notifications = window_synthetic_drag::observeEndings(
      *host,
      [weak]() -> std::optional<int32_t> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        std::scoped_lock guard((*self)->lock);
        return (*self)->session ? std::optional<int32_t>((*self)->session->target.pid) : std::nullopt;
      },
      [weak] {
        if (auto self = weak.lock()) (*self)->finishResize();
      });
}

WindowResizeController::~WindowResizeController() {
  finishResize();
  notifications.clear();
  self_.reset();
  // Whatever the bracket shows goes away with the controller.
  WindowResizeFeedback* feedback = &feedback_;
  if (dispatch_.isMainThread()) {
    feedback->hide();
  } else {
    dispatch_.mainQueue().async([feedback] { feedback->hide(); });
  }
}

void WindowResizeController::onMain(std::function<void()> work) {
  if (dispatch_.isMainThread()) {
    work();
  } else {
    dispatch_.mainQueue().async(std::move(work));
  }
}

bool WindowResizeController::hasSession() const {
  std::scoped_lock guard(lock);
  return session.has_value();
}

std::optional<std::string> WindowResizeController::sessionBundleID() const {
  std::scoped_lock guard(lock);
  return session ? session->target.bundleID : std::nullopt;
}

void WindowResizeController::fail() {
  if (onFailure) onFailure();
}

void WindowResizeController::beginResize(const std::set<int64_t>& buttons, const std::string& deviceID,
                                         platform::EventFlags flags, Point location) {
  finishResize();
  if (buttons.empty() || *buttons.begin() < 1 || *buttons.rbegin() > 32) return fail();
  const auto target = environment_.capture(location);
  if (!target) return fail();
  const auto translation = WindowResizeTranslation::make(location, target->frame);
  if (!translation) return fail();
  Session fresh;
  fresh.id = Uuid::random();
  fresh.target = *target;
  fresh.buttons = buttons;
  fresh.deviceID = deviceID;
  fresh.translation = *translation;
  // A left-button trigger's own modifiers would turn the press into another click.
  fresh.flagsToStrip = platform::EventFlag::control | (buttons.contains(1) ? flags : 0);
  fresh.lastPointer = location;
  const Uuid id = fresh.id;
  {
    std::scoped_lock guard(lock);
    session = std::move(fresh);
  }
  if (onTrackingChange) onTrackingChange();
  {
    std::scoped_lock guard(lock);
    if (!session) return;
  }
  std::weak_ptr<WindowResizeController*> weak = self_;
  onMain([weak, id, corner = translation->corner, frame = target->frame] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::scoped_lock guard((*self)->lock);
      if (!(*self)->session || (*self)->session->id != id) return;
    }
    (*self)->feedbackID = id;
    (*self)->feedback_.show(corner, frame);
  });
  auto isCurrent = [weak, id] {
    auto self = weak.lock();
    if (!self) return false;
    std::scoped_lock guard((*self)->lock);
    return (*self)->session && (*self)->session->id == id;
  };
  environment_.prepare(*target, isCurrent, [weak, id](std::optional<Prepared> value) {
    if (auto self = weak.lock()) (*self)->prepared(id, std::move(value));
  });
}

void WindowResizeController::prepared(const Uuid& id, std::optional<Prepared> value) {
  {
    std::scoped_lock guard(lock);
    if (!session || session->id != id) return;
    session->prepared = value;
    session->observed = value && value->readFrame ? std::optional<Rect>(session->target.frame) : std::nullopt;
  }
  if (!value) {
    finishResize();
    fail();
    return;
  }
  if (onReady) onReady();
}

std::optional<bool> WindowResizeController::handleEvent(EventType type, platform::Event& event) {
  std::unique_lock guard(lock);
  if (!session) return std::nullopt;
  switch (type) {
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged:
      break;
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
      guard.unlock();
      finishResize();
      return std::nullopt;
    default:
      return std::nullopt;
  }
  const Point location = event.location();
  if (!location.isFinite()) {
    guard.unlock();
    finishResize();
    return true;
  }
  Session& s = *session;
  s.lastPointer = location;
  s.lastTimestamp = std::max(s.lastTimestamp, event.timestamp());
  s.motionGeneration += 1;
  if (!s.prepared) return true;
  if (s.sentDown) {
    window_synthetic_drag::rewrite(event, EventType::leftMouseDragged, s.translation.point(location), s.flagsToStrip);
  } else {
    if (!s.translation.hasMoved(location)) return true;
    if (!s.closingUp) {
      s.closingUp = environment_.makeClosingUp ? environment_.makeClosingUp(location, s.flagsToStrip) : std::nullopt;
      if (!s.closingUp) {
        guard.unlock();
        finishResize();
        fail();
        return true;
      }
    }
    // The preparation ended with the window ready under the pointer, so the press goes out with
    // this event. The window-server look-up that confirms the corner is still that window's
    // may be slow: it runs on the drag queue, and when it fails the resize ends (its up posted)
    // afterwards.
    if (!s.checking) {
      s.checking = true;
      std::weak_ptr<WindowResizeController*> weak = self_;
      auto ready = environment_.ready;
      platform::DispatchQueue& main = dispatch_.mainQueue();
      dragQueue_->async([weak, ready, target = s.target, anchor = s.translation.anchor, id = s.id, &main] {
        const bool ok = ready(target, anchor);
        main.async([weak, id, ok] {
          if (auto self = weak.lock()) (*self)->readinessChecked(id, ok);
        });
      });
    }
    s.sentDown = true;
    window_synthetic_drag::rewrite(event, EventType::leftMouseDown, s.translation.anchor, s.flagsToStrip);
  }
  std::optional<std::pair<uint64_t, std::function<std::optional<Rect>()>>> read;
  bool queueRefresh = false;
  const double interval = s.prepared->readInterval;
  if (s.prepared->readFrame) {
    if (!s.readPending) {
      s.readPending = true;
      read.emplace(s.motionGeneration, s.prepared->readFrame);
    }
  } else if (!s.feedbackQueued) {
    s.feedbackQueued = true;
    queueRefresh = true;
  }
  const Uuid id = s.id;
  guard.unlock();
  if (read) requestRead(id, read->first, read->second, interval);
  if (queueRefresh) {
    std::weak_ptr<WindowResizeController*> weak = self_;
    dispatch_.mainQueue().async([weak, id] {
      if (auto self = weak.lock()) (*self)->refresh(id);
    });
  }
  return false;
}

void WindowResizeController::readinessChecked(const Uuid& id, bool ready) {
  {
    std::scoped_lock guard(lock);
    if (!session || session->id != id) return;
  }
  if (!ready) {
    finishResize();
    fail();
  }
}

void WindowResizeController::requestRead(const Uuid& id, uint64_t generation,
                                         std::function<std::optional<Rect>()> readFrame, double interval) {
  std::weak_ptr<WindowResizeController*> weak = self_;
  auto read = [weak, id, readFrame]() -> std::optional<Rect> {
    auto self = weak.lock();
    if (!self) return std::nullopt;
    {
      std::scoped_lock guard((*self)->lock);
      if (!(*self)->session || (*self)->session->id != id) return std::nullopt;
    }
    return readFrame();
  };
  auto done = [weak, id, generation, readFrame, interval](std::optional<Rect> frame) {
    if (auto self = weak.lock()) (*self)->readDone(id, generation, readFrame, interval, frame);
  };
  environment_.observe(interval, read, done);
}

void WindowResizeController::readDone(const Uuid& id, uint64_t generation,
                                      std::function<std::optional<Rect>()> readFrame, double interval,
                                      std::optional<Rect> frame) {
  bool refreshDue = false;
  std::optional<uint64_t> again;
  {
    std::scoped_lock guard(lock);
    if (!session || session->id != id) return;
    if (frame && isUsable(*frame)) session->observed = frame;
    session->readPending = session->motionGeneration != generation;
    if (session->readPending) again = session->motionGeneration;
    if (!session->feedbackQueued) {
      session->feedbackQueued = true;
      refreshDue = true;
    }
  }
  if (refreshDue) {
    std::weak_ptr<WindowResizeController*> weak = self_;
    onMain([weak, id] {
      if (auto self = weak.lock()) (*self)->refresh(id);
    });
  }
  if (again) requestRead(id, *again, readFrame, interval);
}

void WindowResizeController::refresh(const Uuid& id) {
  Rect frame;
  {
    std::scoped_lock guard(lock);
    if (!session || session->id != id) return;
    session->feedbackQueued = false;
    const Session& s = *session;
    if (s.observed) {
      frame = *s.observed;
    } else {
      const Point delta{s.lastPointer.x - s.translation.start.x, s.lastPointer.y - s.translation.start.y};
      frame = window_resize_corner::predictedFrame(s.translation.corner, s.target.frame, delta,
                                                   s.prepared ? s.prepared->visibleFrame : std::nullopt);
    }
  }
  if (feedbackID != id) return;
  feedback_.update(frame);
}

void WindowResizeController::releaseButton(int64_t button, const std::optional<std::string>& deviceID,
                                           std::optional<Point> location) {
  {
    std::scoped_lock guard(lock);
    if (!session || !session->buttons.contains(button) || (deviceID && *deviceID != session->deviceID)) return;
  }
  finishResize(location);
}

bool WindowResizeController::finishResize(std::optional<Point> location) {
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
    window_synthetic_drag::rewrite(up, EventType::leftMouseUp, ended->translation.point(at), ended->flagsToStrip);
    environment_.post(up);
  }
  std::weak_ptr<WindowResizeController*> weak = self_;
  WindowResizeFeedback* feedback = &feedback_;
  onMain([weak, feedback, id = ended->id] {
    auto self = weak.lock();
    if (!self || (*self)->feedbackID != id) return;
    (*self)->feedbackID.reset();
    feedback->hide();
  });
  if (onTrackingChange) onTrackingChange();
  return true;
}

}  // namespace corvane
