#include "app/cursor/CursorSnappingMotion.h"

#include <cmath>

#include "platform/Dispatch.h"
#include "platform/EventSystem.h"

namespace corvane {

CursorSnappingMotion::CursorSnappingMotion(platform::EventSystem& events, platform::Dispatch& dispatch)
    : events_(events), dispatch_(dispatch) {}

CursorSnappingMotion::~CursorSnappingMotion() { cancel(); }

std::optional<Point> CursorSnappingMotion::pointer() const {
  auto event = events_.createEvent(nullptr);
  if (!event) return std::nullopt;
  return event->location();
}

bool CursorSnappingMotion::isGliding() const { return timer_ && timer_->isValid(); }

void CursorSnappingMotion::cancel() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void CursorSnappingMotion::end() {
  // Invalidated, not destroyed: this may run inside the timer's own action.
  if (timer_) timer_->invalidate();
  shouldContinue_ = nullptr;
}

void CursorSnappingMotion::move(Point to, bool instantly, std::function<bool()> shouldContinue) {
  cancel();
  if (!shouldContinue || !shouldContinue()) return;
  if (instantly) {
    events_.warpCursor(to);
    return;
  }
  start_ = pointer().value_or(to);
  destination_ = to;
  lastSet_ = start_;
  steps_ = 0;
  shouldContinue_ = std::move(shouldContinue);
  timer_ = dispatch_.scheduleTimer(kStepInterval, true, [this] { step(); });
}

void CursorSnappingMotion::step() {
  if (!shouldContinue_ || !shouldContinue_()) return end();
  const Point current = pointer().value_or(lastSet_);
  if (std::hypot(current.x - lastSet_.x, current.y - lastSet_.y) > kUserMoveTolerance) return end();
  ++steps_;
  const double rest = 1.0 - static_cast<double>(steps_) / kSteps;
  const double progress = 1.0 - rest * rest * rest;
  const Point next = steps_ >= kSteps ? destination_
                                      : Point{start_.x + progress * (destination_.x - start_.x),
                                              start_.y + progress * (destination_.y - start_.y)};
  lastSet_ = next;
  events_.warpCursor(next);
  if (steps_ >= kSteps) end();
}

}  // namespace corvane
