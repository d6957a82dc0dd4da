#include "platform/Dispatch.h"

#include "platform/Timer.h"

namespace corvane::platform {

void WorkItem::perform() {
  if (!cancelled_.load()) block_();
}

void DispatchQueue::async(std::function<void()> work) { asyncAt(clock_.uptime(), std::move(work)); }

void DispatchQueue::asyncAfter(double seconds, std::function<void()> work) {
  asyncAt(clock_.uptime() + seconds, std::move(work));
}

void DispatchQueue::async(std::shared_ptr<WorkItem> item) { asyncAt(clock_.uptime(), std::move(item)); }

void DispatchQueue::asyncAfter(double seconds, std::shared_ptr<WorkItem> item) {
  asyncAt(clock_.uptime() + seconds, std::move(item));
}

void DispatchQueue::asyncAt(double deadline, std::shared_ptr<WorkItem> item) {
  asyncAt(deadline, [item = std::move(item)] { item->perform(); });
}

std::unique_ptr<Timer> Dispatch::scheduleTimer(double interval, bool repeats, std::function<void()> action) {
  return std::make_unique<Timer>(mainQueue(), clock(), interval, repeats, std::move(action));
}

std::unique_ptr<DisplayLink> Dispatch::makeDisplayLink(std::function<void(const DisplayLinkFrame&)> onFrame) {
  return std::make_unique<DisplayLink>(mainQueue(), clock(), defaultFrameInterval(), std::move(onFrame));
}

}  // namespace corvane::platform
