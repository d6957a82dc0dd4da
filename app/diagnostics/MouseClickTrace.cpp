#include "app/diagnostics/MouseClickTrace.h"

#include <cmath>

#include "core/foundation/Uuid.h"
#include "core/input/CursorMotionEngine.h"
#include "platform/Host.h"

namespace corvane {

namespace mouse_click_trace {

// Each thread's current contexts, one per tracer.
std::map<std::string, MouseClickTrace::Context>& threadContexts() {
  thread_local std::map<std::string, MouseClickTrace::Context> contexts;
  return contexts;
}

bool isDown(platform::EventType type) {
  return type == platform::EventType::leftMouseDown || type == platform::EventType::rightMouseDown ||
         type == platform::EventType::otherMouseDown;
}

constexpr platform::EventMask kTracedMask =
    platform::eventMaskBit(platform::EventType::leftMouseDown) | platform::eventMaskBit(platform::EventType::leftMouseUp) |
    platform::eventMaskBit(platform::EventType::rightMouseDown) |
    platform::eventMaskBit(platform::EventType::rightMouseUp) |
    platform::eventMaskBit(platform::EventType::otherMouseDown) |
    platform::eventMaskBit(platform::EventType::otherMouseUp);

}  // namespace mouse_click_trace

MouseClickTrace::MouseClickTrace(platform::Host& host, std::weak_ptr<MouseClickTraceStore> store)
    : host_(host), store_(std::move(store)), contextKey_("Corvane.MouseClickTrace." + Uuid::random().uuidString()) {}

MouseClickTrace::~MouseClickTrace() {
  *alive_ = false;
  for (auto& tap : observers_) host_.eventSystem().tapInvalidate(*tap);
  observers_.clear();
  mouse_click_trace::threadContexts().erase(contextKey_);
}

bool MouseClickTrace::isTracedType(platform::EventType type) {
  using T = platform::EventType;
  return type == T::leftMouseDown || type == T::leftMouseUp || type == T::rightMouseDown || type == T::rightMouseUp ||
         type == T::otherMouseDown || type == T::otherMouseUp;
}

uint64_t MouseClickTrace::nowNanoseconds() const {
  const double uptime = host_.clock().uptime();
  return uptime > 0 ? static_cast<uint64_t>(std::llround(uptime * 1e9)) : 0;
}

bool MouseClickTrace::isRecording() const {
  auto store = store_.lock();
  return store && store->isRecordingClicks();
}

std::optional<MouseClickTrace::Context> MouseClickTrace::currentContext() const {
  if (!isRecording()) return std::nullopt;
  auto& contexts = mouse_click_trace::threadContexts();
  if (auto it = contexts.find(contextKey_); it != contexts.end()) return it->second;
  return std::nullopt;
}

void MouseClickTrace::setCurrentContext(const std::optional<Context>& context) {
  auto& contexts = mouse_click_trace::threadContexts();
  if (context) {
    contexts[contextKey_] = *context;
  } else {
    contexts.erase(contextKey_);
  }
}

std::optional<MouseClickTrace::Context> MouseClickTrace::registerPress(const platform::Event& event, Layer layer) {
  if (!isTracedType(event.type())) return std::nullopt;
  auto store = store_.lock();
  if (!store) return std::nullopt;
  const std::optional<std::string> traceID = store->currentTraceID();
  if (!traceID) return std::nullopt;
  const Domain domain = layer == Layer::sessionObserver ? Domain::output : Domain::input;
  const int64_t button = event.integerField(platform::EventField::mouseEventButtonNumber) + 1;
  const bool synthetic =
      event.integerField(platform::EventField::eventSourceUserData) == CursorEventSource::syntheticMarker;
  const Key key{domain, event.timestamp(), platform::rawValue(event.type()), button, synthetic};
  {
    std::unique_lock guard(lock);
    if (!captureID_ || *captureID_ != *traceID) {
      captureID_ = traceID;
      nextID_ = 0;
      sequence_ = 0;
      tokens_.clear();
      presses_.clear();
      limitReported_ = false;
    }
    if (auto it = tokens_.find(key); it != tokens_.end()) return it->second;
    if (tokens_.size() >= kMaximumTokens) {
      guard.unlock();
      reportLimit();
      return std::nullopt;
    }
    const uint64_t eventID = ++nextID_;
    uint64_t interactionID = eventID;
    const Press press{domain, button, synthetic};
    if (mouse_click_trace::isDown(event.type())) {
      presses_[press] = eventID;
    } else if (auto it = presses_.find(press); it != presses_.end()) {
      interactionID = it->second;
      presses_.erase(it);
    }
    Context context;
    context.captureID = *traceID;
    context.detail.eventID = eventID;
    context.detail.interactionID = interactionID;
    context.detail.eventTimestamp = event.timestamp();
    context.detail.eventType = platform::rawValue(event.type());
    context.detail.button = button;
    context.detail.synthetic = synthetic;
    context.detail.layer = Layer::engine;
    context.detail.outcome = Outcome::entered;
    tokens_.emplace(key, context);
    return context;
  }
}

void MouseClickTrace::recordStep(const std::optional<Context>& context, Layer layer, Outcome outcome) {
  if (!context) return;
  auto store = store_.lock();
  if (!store) return;
  const auto traceID = store->currentTraceID();
  if (!traceID || *traceID != context->captureID) return;
  uint64_t step = 0;
  {
    std::unique_lock guard(lock);
    if (sequence_ >= kMaximumSequence) {
      guard.unlock();
      reportLimit();
      return;
    }
    step = ++sequence_;
  }
  MouseClickTraceDetail detail = context->detail;
  detail.sequence = step;
  detail.uptimeNanoseconds = nowNanoseconds();
  detail.layer = layer;
  detail.outcome = outcome;
  DiagnosticEventDetail eventDetail;
  eventDetail.mouseClickTrace = detail;
  store->recordTrace(DiagnosticStage::eventTap, context->captureID, std::move(eventDetail));
}

std::optional<MouseClickTrace::Context> MouseClickTrace::recordSyntheticEvent(const platform::Event& event,
                                                                              const std::optional<Context>& parent,
                                                                              Layer layer) {
  if (!isTracedType(event.type()) || !isRecording()) return std::nullopt;
  platform::Event copy = event;
  copy.setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  auto context = registerPress(copy, Layer::engine);
  if (!context) return std::nullopt;
  const std::optional<Context> linkTo = parent ? parent : currentContext();
  if (linkTo && linkTo->captureID == context->captureID) {
    std::scoped_lock guard(lock);
    context->detail.interactionID = linkTo->detail.interactionID;
    context->detail.parentEventID = linkTo->detail.eventID;
    const Key key{Domain::input, copy.timestamp(), platform::rawValue(copy.type()), context->detail.button, true};
    tokens_[key] = *context;
  }
  recordStep(context, layer, Outcome::postRequested);
  return context;
}

std::optional<MouseClickTraceDetail> MouseClickTrace::nextStep() {
  const auto context = currentContext();
  if (!context) return std::nullopt;
  auto store = store_.lock();
  if (!store) return std::nullopt;
  const auto traceID = store->currentTraceID();
  if (!traceID || *traceID != context->captureID) return std::nullopt;
  uint64_t step = 0;
  {
    std::unique_lock guard(lock);
    if (sequence_ >= kMaximumSequence) {
      guard.unlock();
      reportLimit();
      return std::nullopt;
    }
    step = ++sequence_;
  }
  MouseClickTraceDetail detail = context->detail;
  detail.sequence = step;
  detail.uptimeNanoseconds = nowNanoseconds();
  detail.outcome = Outcome::observed;
  return detail;
}

void MouseClickTrace::reportLimit() {
  {
    std::scoped_lock guard(lock);
    if (limitReported_) return;
    limitReported_ = true;
  }
  writeMonitorRecord(Outcome::captureLimit, 0);
}

void MouseClickTrace::writeMonitorRecord(Outcome outcome, uint32_t eventType) {
  auto store = store_.lock();
  if (!store) return;
  const auto traceID = store->currentTraceID();
  if (!traceID) return;
  MouseClickTraceDetail detail;
  detail.uptimeNanoseconds = nowNanoseconds();
  detail.eventType = eventType;
  detail.layer = Layer::monitor;
  detail.outcome = outcome;
  DiagnosticEventDetail eventDetail;
  eventDetail.mouseClickTrace = detail;
  store->recordTrace(DiagnosticStage::diagnostics, traceID, std::move(eventDetail));
}

// ----- observers -----

void MouseClickTrace::startObservers() {
  if (!host_.dispatch().isMainThread()) {
    std::weak_ptr<bool> alive = alive_;
    host_.dispatch().mainQueue().async([this, alive] {
      auto living = alive.lock();
      if (living && *living && isRecording()) startObserversOnMain();
    });
    return;
  }
  startObserversOnMain();
}

void MouseClickTrace::startObserversOnMain() {
  if (!observers_.empty() || !isRecording()) return;
  struct Place {
    platform::EventTapLocation location;
    platform::EventTapPlacement placement;
    Layer layer;
  };
  const Place places[] = {
      {platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert, Layer::hidObserver},
      {platform::EventTapLocation::annotatedSession, platform::EventTapPlacement::tailAppend, Layer::sessionObserver},
  };
  for (const Place& place : places) {
    std::weak_ptr<bool> alive = alive_;
    const Layer layer = place.layer;
    auto tap = host_.eventSystem().tapCreate(
        place.location, place.placement, platform::EventTapOptions::listenOnly, mouse_click_trace::kTracedMask,
        [this, alive, layer](platform::EventTapProxy, platform::EventType type, platform::Event& event) {
          auto living = alive.lock();
          if (!living || !*living) return platform::TapResult::pass();
          return observe(layer, type, event);
        });
    if (tap) {
      observers_.push_back(tap);
      host_.eventSystem().tapEnable(*tap, true);
      writeMonitorRecord(Outcome::monitorStarted, static_cast<uint32_t>(place.location));
    } else {
      writeMonitorRecord(Outcome::monitorUnavailable, static_cast<uint32_t>(place.location));
    }
  }
}

platform::TapResult MouseClickTrace::observe(Layer layer, platform::EventType type, platform::Event& event) {
  if (platform::isTapDisabled(type)) {
    writeMonitorRecord(Outcome::tapDisabled, platform::rawValue(type));
    for (auto& tap : observers_) host_.eventSystem().tapEnable(*tap, true);
    return platform::TapResult::pass();
  }
  if (isTracedType(type)) {
    if (auto context = registerPress(event, layer)) recordStep(context, layer, Outcome::observed);
  }
  return platform::TapResult::pass();
}

void MouseClickTrace::stopObservers() {
  if (!host_.dispatch().isMainThread()) {
    std::weak_ptr<bool> alive = alive_;
    host_.dispatch().mainQueue().async([this, alive] {
      auto living = alive.lock();
      if (living && *living) stopObserversOnMain();
    });
    return;
  }
  stopObserversOnMain();
}

void MouseClickTrace::stopObserversOnMain() {
  for (auto& tap : observers_) {
    host_.eventSystem().tapEnable(*tap, false);
    host_.eventSystem().tapInvalidate(*tap);
  }
  observers_.clear();
  writeMonitorRecord(Outcome::monitorStopped, 0);
  std::scoped_lock guard(lock);
  tokens_.clear();
  presses_.clear();
}

}  // namespace corvane
