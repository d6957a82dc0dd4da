#include "app/windows/WindowDragFlagScrubber.h"

#include <utility>

namespace corvane {

using platform::EventType;
using platform::eventMaskBit;

WindowDragFlagScrubber::WindowDragFlagScrubber(platform::EventSystem& events, platform::Dispatch& dispatch)
    : events_(events), dispatch_(dispatch), self_(std::make_shared<WindowDragFlagScrubber*>(this)) {}

WindowDragFlagScrubber::~WindowDragFlagScrubber() {
  cancel();
  self_.reset();
}

bool WindowDragFlagScrubber::isInstalled() const {
  std::scoped_lock guard(lock);
  return tap != nullptr;
}

WindowDragModifierFilter WindowDragFlagScrubber::filter() const {
  std::scoped_lock guard(lock);
  return filter_;
}

void WindowDragFlagScrubber::begin(platform::EventFlags flags) {
  cancel();
  if ((flags & platform::EventFlag::control) == 0) return;
  const platform::EventMask mask =
      eventMaskBit(EventType::leftMouseDown) | eventMaskBit(EventType::leftMouseDragged) |
      eventMaskBit(EventType::leftMouseUp) | eventMaskBit(EventType::rightMouseDown) |
      eventMaskBit(EventType::rightMouseDragged) | eventMaskBit(EventType::rightMouseUp) |
      eventMaskBit(EventType::otherMouseDown) | eventMaskBit(EventType::otherMouseDragged) |
      eventMaskBit(EventType::otherMouseUp);
  std::weak_ptr<WindowDragFlagScrubber*> weak = self_;
  auto created = events_.tapCreate(platform::EventTapLocation::session, platform::EventTapPlacement::tailAppend,
                                   platform::EventTapOptions::defaultTap, mask,
                                   [weak](platform::EventTapProxy, EventType type, platform::Event& event) {
                                     if (auto self = weak.lock()) return (*self)->filterEvent(type, event);
                                     return platform::TapResult::pass();
                                   });
  if (!created) return;
  uint64_t current = 0;
  {
    std::scoped_lock guard(lock);
    tap = created;
    filter_ = {true, false};
    current = generation;
  }
  events_.tapEnable(*created, true);
  scheduleWatchdog(current, scrubbingWatchdog);
}

void WindowDragFlagScrubber::finish() {
  uint64_t current = 0;
  {
    std::scoped_lock guard(lock);
    if (!tap) return;
    filter_.finishing = true;
    current = ++generation;
  }
  scheduleWatchdog(current, finishingWatchdog);
}

void WindowDragFlagScrubber::cancel() {
  std::shared_ptr<platform::EventTap> removed;
  std::unique_ptr<platform::Timer> timer;
  {
    std::scoped_lock guard(lock);
    ++generation;
    removed = std::move(tap);
    timer = std::move(watchdog);
    filter_ = {};
  }
  timer.reset();
  if (removed) {
    events_.tapEnable(*removed, false);
    events_.tapInvalidate(*removed);
  }
}

platform::TapResult WindowDragFlagScrubber::filterEvent(EventType type, platform::Event& event) {
  if (platform::isTapDisabled(type)) {
    cancel();
    return platform::TapResult::pass();
  }
  bool done = false;
  {
    std::scoped_lock guard(lock);
    if (filter_.active) {
      if (!filter_.finishing) {
        event.setFlags(event.flags() & ~platform::EventFlag::control);
      } else if (type == EventType::leftMouseUp) {
        event.setFlags(event.flags() & ~platform::EventFlag::control);
        filter_.active = false;
        done = true;
      }
    }
  }
  if (done) cancel();
  return platform::TapResult::pass();
}

void WindowDragFlagScrubber::scheduleWatchdog(uint64_t forGeneration, double delay) {
  std::weak_ptr<WindowDragFlagScrubber*> weak = self_;
  auto timer = dispatch_.scheduleTimer(delay, false, [weak, forGeneration] {
    if (auto self = weak.lock()) (*self)->watchdogFired(forGeneration);
  });
  std::unique_ptr<platform::Timer> replaced;
  {
    std::scoped_lock guard(lock);
    if (forGeneration != generation || !tap) {
      replaced = std::move(timer);
    } else {
      replaced = std::move(watchdog);
      watchdog = std::move(timer);
    }
  }
  // Dropped outside the lock: invalidating waits for a running action.
  replaced.reset();
}

void WindowDragFlagScrubber::watchdogFired(uint64_t forGeneration) {
  {
    std::scoped_lock guard(lock);
    if (forGeneration != generation) return;
  }
  cancel();
}

}  // namespace corvane
