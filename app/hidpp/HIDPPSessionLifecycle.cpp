#include "app/hidpp/HIDPPSessionLifecycle.h"

#include <utility>

#include "platform/Dispatch.h"

namespace corvane {

HIDPPSessionLifecycle::HIDPPSessionLifecycle(platform::Host& host, const platform::Logger& logger,
                                             const std::string& queueLabel,
                                             std::shared_ptr<platform::HidDevice> device, double replyTimeout)
    : host_(host),
      queue_(host.dispatch().makeSerialQueue(queueLabel)),
      transport_(host, logger, std::move(device), replyTimeout, [this] { return mayRequest(); }) {}

void HIDPPSessionLifecycle::async(std::function<void()> work) {
  if (!abandoned_) queue_->async(std::move(work));
}

bool HIDPPSessionLifecycle::start() {
  if (running_ || stopping_) return false;
  running_ = true;
  return true;
}

bool HIDPPSessionLifecycle::beginStop(std::function<void()> completion) {
  // A second stop waits for the first: its completion must not run while the session is still
  // registered for the interface's input.
  if (stopping_ && !abandoned_) {
    if (completion) stopCompletions_.push_back(std::move(completion));
    return false;
  }
  if (abandoned_ || (!running_ && !transport_.isOpen())) {
    if (completion) completion();
    return false;
  }
  if (completion) stopCompletions_.push_back(std::move(completion));
  stopping_ = true;
  // The stop does not wait behind a request: it ends now, as timed out.
  transport_.cancelPendingRequest();
  return true;
}

void HIDPPSessionLifecycle::finishStop(std::shared_ptr<void> owner, std::function<void()> restore) {
  queue_->async([this, owner = std::move(owner), restore = std::move(restore)]() mutable {
    restoringAtStop_ = true;
    restore();
    restoringAtStop_ = false;
    running_ = false;
    transport_.stopReceiving();
    // The stop's hold on the session goes on to the main queue: it is not let go on the queue.
    host_.dispatch().mainQueue().async([this, owner = std::move(owner)] {
      tearDown();
      stopping_ = false;
      auto completions = std::exchange(stopCompletions_, {});
      for (auto& completion : completions) completion();
    });
  });
}

void HIDPPSessionLifecycle::abandon() {
  if (abandoned_.exchange(true)) return;
  running_ = false;
  stopping_ = true;
  transport_.cancelPendingRequest();
  // Joins the queue's thread.
  queue_.reset();
  tearDown();
  stopCompletions_.clear();
}

platform::DispatchQueue& HIDPPSessionLifecycle::mainQueue() { return host_.dispatch().mainQueue(); }

void HIDPPSessionLifecycle::tearDown() {
  transport_.endReceiving();
  transport_.close();
}

}  // namespace corvane
