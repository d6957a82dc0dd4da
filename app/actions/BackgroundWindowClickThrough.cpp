#include "app/actions/BackgroundWindowClickThrough.h"

#include "core/input/CursorMotionEngine.h"
#include "platform/Host.h"

namespace corvane {

using platform::EventType;

BackgroundWindowClickThrough::Environment BackgroundWindowClickThrough::hostEnvironment(
    platform::Host& host, std::function<std::optional<Target>(Point)> findTarget,
    std::function<bool(const Target&)> activate, std::function<bool(const Target&)> isReady) {
  Environment e;
  e.findTarget = std::move(findTarget);
  e.activate = std::move(activate);
  e.isReady = std::move(isReady);
  e.post = [&host](const platform::Event& event) {
    auto copy = host.eventSystem().createCopy(event);
    if (!copy) return;
    copy->setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
    host.eventSystem().post(platform::EventTapLocation::hid, *copy);
  };
  e.schedule = [&host](std::function<void()> step) { host.dispatch().mainQueue().asyncAfter(kRetryInterval, std::move(step)); };
  return e;
}

bool BackgroundWindowClickThrough::handleMouseDown(int64_t button, const platform::Event& down) {
  using Outcome = MouseClickTrace::Outcome;
  std::optional<MouseClickTrace::Context> context;
  if (auto trace = mouseClickTrace.lock()) context = trace->registerPress(down, MouseClickTrace::Layer::clickThrough);
  if (button != 1 && button != 2) return false;
  if (pending_) return false;
  const auto target = environment_.findTarget ? environment_.findTarget(down.location()) : std::nullopt;
  if (!target) {
    record(context, Outcome::targetUnavailable);
    return false;
  }
  record(context, Outcome::activationRequested);
  if (!environment_.activate || !environment_.activate(*target)) {
    record(context, Outcome::activationRefused);
    return false;
  }
  PendingClick click;
  click.id = Uuid::random();
  click.button = button;
  click.target = *target;
  click.downEvent = down;
  click.traceContext = context;
  click.lastLocation = down.location();
  pending_ = std::move(click);
  record(context, Outcome::buffered);
  scheduleDelivery();
  return true;
}

bool BackgroundWindowClickThrough::handleMouseEvent(EventType type, const platform::Event& event) {
  if (!pending_) return false;
  int64_t button = 0;
  bool isUp = false;
  switch (type) {
    case EventType::leftMouseUp: button = 1; isUp = true; break;
    case EventType::leftMouseDragged: button = 1; break;
    case EventType::rightMouseUp: button = 2; isUp = true; break;
    case EventType::rightMouseDragged: button = 2; break;
    case EventType::otherMouseUp:
      isUp = true;
      button = event.integerField(platform::EventField::mouseEventButtonNumber) + 1;
      break;
    case EventType::otherMouseDragged:
      button = event.integerField(platform::EventField::mouseEventButtonNumber) + 1;
      break;
    default: return false;
  }
  if (button != pending_->button) return false;
  pending_->lastLocation = event.location();
  if (pending_->deliveryAbandoned) {
    record(pending_->traceContext, MouseClickTrace::Outcome::abandoned);
    if (isUp) pending_.reset();
    return true;
  }
  pending_->followUpEvents.push_back(event);
  if (isUp) {
    pending_->receivedMouseUp = true;
    record(pending_->traceContext, MouseClickTrace::Outcome::buffered);
  }
  scheduleDelivery();
  return true;
}

void BackgroundWindowClickThrough::scheduleDelivery() {
  if (!pending_ || pending_->deliveryScheduled || pending_->deliveryAbandoned) return;
  pending_->deliveryScheduled = true;
  std::weak_ptr<bool> weak = alive_;
  const Uuid id = pending_->id;
  environment_.schedule([this, weak, id] {
    if (weak.expired() || !pending_ || pending_->id != id) return;
    deliver();
  });
}

void BackgroundWindowClickThrough::deliver() {
  using Outcome = MouseClickTrace::Outcome;
  if (!pending_) return;
  pending_->deliveryScheduled = false;
  const auto context = pending_->traceContext;
  if (!pending_->postedMouseDown) {
    if (!environment_.isReady || !environment_.isReady(pending_->target)) {
      if (pending_->activationAttempts > kMaximumActivationAttempts) {
        pending_->deliveryAbandoned = true;
        record(context, Outcome::abandoned);
        if (pending_->receivedMouseUp) pending_.reset();
        return;
      }
      ++pending_->activationAttempts;
      record(context, Outcome::waitingForFocus);
      if (environment_.activate) environment_.activate(pending_->target);
      scheduleDelivery();
      return;
    }
    record(context, Outcome::focusConfirmed);
    postTraced(pending_->downEvent, context);
    pending_->postedMouseDown = true;
  }
  auto events = std::move(pending_->followUpEvents);
  pending_->followUpEvents.clear();
  const bool completed = pending_->receivedMouseUp;
  if (completed) pending_.reset();
  auto trace = mouseClickTrace.lock();
  for (const auto& e : events) {
    std::optional<MouseClickTrace::Context> own;
    if (trace) own = trace->registerPress(e, MouseClickTrace::Layer::clickThrough);
    postTraced(e, own ? own : context);
  }
  if (completed) record(context, Outcome::completed);
}

void BackgroundWindowClickThrough::cancelPendingClick() {
  if (!pending_) return;
  const auto context = pending_->traceContext;
  record(context, MouseClickTrace::Outcome::cancelled);
  if (pending_->postedMouseDown) {
    platform::Event up = pending_->downEvent;
    up.setType(pending_->button == 1 ? EventType::leftMouseUp : EventType::rightMouseUp);
    up.setLocation(pending_->lastLocation);
    pending_.reset();
    postTraced(up, context);
    return;
  }
  pending_.reset();
}

void BackgroundWindowClickThrough::record(const std::optional<MouseClickTrace::Context>& context,
                                          MouseClickTrace::Outcome outcome) {
  if (auto trace = mouseClickTrace.lock()) trace->recordStep(context, MouseClickTrace::Layer::clickThrough, outcome);
}

void BackgroundWindowClickThrough::postTraced(const platform::Event& event,
                                              const std::optional<MouseClickTrace::Context>& context) {
  auto trace = mouseClickTrace.lock();
  std::optional<MouseClickTrace::Context> output;
  if (trace) output = trace->recordSyntheticEvent(event, context, MouseClickTrace::Layer::clickThrough);
  environment_.post(event);
  if (trace) trace->recordStep(output, MouseClickTrace::Layer::clickThrough, MouseClickTrace::Outcome::postReturned);
}

}  // namespace corvane
