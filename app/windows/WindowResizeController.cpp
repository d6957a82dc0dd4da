#include "app/windows/WindowResizeController.h"

#include <algorithm>
#include <utility>

#include "platform/Host.h"

namespace corvane {

using platform::EventType;

WindowResizeController::WindowResizeController(Environment environment, WindowResizeFeedback& feedback,
                                               platform::Dispatch& dispatch, platform::Host* host)
    : WindowSyntheticDragControl(host),
      environment_(std::move(environment)),
      feedback_(feedback),
      dispatch_(dispatch) {}

WindowResizeController::~WindowResizeController() {
  finishResize();
  detach();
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

void WindowResizeController::fail() {
  if (onFailure) onFailure();
}

void WindowResizeController::beginResize(const std::set<int64_t>& buttons, const std::string& deviceID,
                                         platform::EventFlags flags, Point location) {
  finishResize();
  if (!acceptsButtons(buttons)) return fail();
  const auto target = environment_.capture(location);
  if (!target) return fail();
  const auto translation = WindowResizeTranslation::make(location, target->frame);
  if (!translation) return fail();
  Session fresh;
  fresh.target = *target;
  fresh.buttons = buttons;
  fresh.deviceID = deviceID;
  fresh.translation = *translation;
  // A left-button trigger's own modifiers would turn the press into another click.
  fresh.flagsToStrip = platform::EventFlag::control | (buttons.contains(1) ? flags : 0);
  fresh.lastPointer = location;
  const auto started = start(std::move(fresh));
  if (!started) return;
  const Uuid id = *started;
  std::weak_ptr<WindowResizeController*> weak = weakSelf();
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
  environment_.prepare(*target, isCurrent(id), [weak, id](std::optional<Prepared> value) {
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
  if (!session.runs()) return std::nullopt;
  std::unique_lock guard(lock);
  if (!session) return std::nullopt;
  Session& s = *session;
  const Step motion = step(type, event, s.prepared.has_value(), s.translation.anchor, s.flagsToStrip,
                           environment_.ready, environment_.makeClosingUp);
  switch (motion) {
    case Step::notPointer:
      return std::nullopt;
    case Step::pressEnds:
      guard.unlock();
      finishResize();
      return std::nullopt;
    case Step::lostLocation:
      guard.unlock();
      finishResize();
      return true;
    case Step::noClosingUp:
    case Step::notReady:
      guard.unlock();
      finishResize();
      fail();
      return true;
    case Step::waiting:
      s.motionGeneration += 1;
      return true;
    case Step::dragged:
    case Step::pressed:
      s.motionGeneration += 1;
      break;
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
    std::weak_ptr<WindowResizeController*> weak = weakSelf();
    dispatch_.mainQueue().async([weak, id] {
      if (auto self = weak.lock()) (*self)->refresh(id);
    });
  }
  return false;
}

void WindowResizeController::requestRead(const Uuid& id, uint64_t generation,
                                         std::function<std::optional<Rect>()> readFrame, double interval) {
  std::weak_ptr<WindowResizeController*> weak = weakSelf();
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
    std::weak_ptr<WindowResizeController*> weak = weakSelf();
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

bool WindowResizeController::finishSession(std::optional<Point> location) {
  const auto ended = take();
  if (!ended) return false;
  if (const auto up = closingUp(*ended, location, ended->flagsToStrip)) environment_.post(*up);
  std::weak_ptr<WindowResizeController*> weak = weakSelf();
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
