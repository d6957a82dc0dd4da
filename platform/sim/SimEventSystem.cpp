#include "platform/sim/SimEventSystem.h"

#include <atomic>
#include <vector>

namespace corvane::sim {

namespace SimEventSystemDetail {

struct MonitorEntry {
  platform::EventMask mask = 0;
  platform::LocalEventHandler handler;
  std::atomic<bool> active{true};
};

}  // namespace SimEventSystemDetail

struct EventSystem::Monitors {
  std::mutex lock;
  std::vector<std::shared_ptr<SimEventSystemDetail::MonitorEntry>> entries;
};

namespace SimEventSystemDetail {

class MonitorToken final : public platform::LocalEventMonitor {
 public:
  MonitorToken(std::shared_ptr<MonitorEntry> entry, std::weak_ptr<EventSystem::Monitors> monitors)
      : entry_(std::move(entry)), monitors_(std::move(monitors)) {}
  ~MonitorToken() override { remove(); }
  void remove() override {
    if (!entry_->active.exchange(false)) return;
    if (auto m = monitors_.lock()) {
      std::scoped_lock guard(m->lock);
      std::erase(m->entries, entry_);
    }
  }

 private:
  std::shared_ptr<MonitorEntry> entry_;
  std::weak_ptr<EventSystem::Monitors> monitors_;
};

}  // namespace SimEventSystemDetail

EventSystem::EventSystem(const platform::Clock& clock, platform::DispatchQueue& mainQueue, int64_t processID)
    : EventSystemBase(clock, mainQueue, processID), monitors_(std::make_shared<Monitors>()) {}

EventSystem::~EventSystem() = default;

std::unique_ptr<platform::LocalEventMonitor> EventSystem::addLocalMonitor(platform::EventMask mask,
                                                                          platform::LocalEventHandler handler) {
  if (!handler) return nullptr;
  auto entry = std::make_shared<SimEventSystemDetail::MonitorEntry>();
  entry->mask = mask;
  entry->handler = std::move(handler);
  {
    std::scoped_lock guard(monitors_->lock);
    monitors_->entries.push_back(entry);
  }
  return std::make_unique<SimEventSystemDetail::MonitorToken>(entry, monitors_);
}

std::optional<platform::LocalEvent> EventSystem::injectLocalEvent(platform::LocalEvent event) {
  std::vector<std::shared_ptr<SimEventSystemDetail::MonitorEntry>> monitors;
  {
    std::scoped_lock guard(monitors_->lock);
    monitors = monitors_->entries;
  }
  for (const auto& m : monitors) {
    if (!m->active || (m->mask & platform::eventMaskBit(event.event.type())) == 0) continue;
    auto result = m->handler(event);
    if (!result) return std::nullopt;
    event = std::move(*result);
  }
  return event;
}

void EventSystem::hideCursor() {
  std::scoped_lock guard(cursorLock_);
  ++hides_;
  ++hideLevel_;
}

void EventSystem::showCursor() {
  std::scoped_lock guard(cursorLock_);
  ++shows_;
  if (hideLevel_ > 0) --hideLevel_;
}

int EventSystem::cursorHideCount() const {
  std::scoped_lock guard(cursorLock_);
  return hides_;
}

int EventSystem::cursorShowCount() const {
  std::scoped_lock guard(cursorLock_);
  return shows_;
}

bool EventSystem::isCursorHidden() const {
  std::scoped_lock guard(cursorLock_);
  return hideLevel_ > 0;
}

}  // namespace corvane::sim
