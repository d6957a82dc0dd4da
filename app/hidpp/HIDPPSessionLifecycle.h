#pragma once
// The life of a HID++ session, the same for the direct and the receiver sessions: its serial
// queue and transport, whether a request may go out now, and the order of a stop or an abandon.
//
// Threads: start, stop and abandon on the main thread; the flags are read from any thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/hidpp/HIDPPTransport.h"
#include "platform/Dispatch.h"
#include "platform/Hid.h"
#include "platform/Host.h"

namespace corvane {

class HIDPPSessionLifecycle final {
 public:
  HIDPPSessionLifecycle(platform::Host& host, const platform::Logger& logger, const std::string& queueLabel,
                        std::shared_ptr<platform::HidDevice> device, double replyTimeout);
  HIDPPSessionLifecycle(const HIDPPSessionLifecycle&) = delete;
  HIDPPSessionLifecycle& operator=(const HIDPPSessionLifecycle&) = delete;

  HIDPPTransport& transport() { return transport_; }
  const HIDPPTransport& transport() const { return transport_; }
  // Gone once the session is abandoned: check isAbandoned first, or use async.
  platform::DispatchQueue& queue() { return *queue_; }
  // Runs `work` on the queue; dropped once the session is abandoned.
  void async(std::function<void()> work);
  // Runs `work` on the queue with the session, if it is still there, and hands its result to
  // `completion` on the main queue (`absent` when the session has gone).
  template <class Session, class Result>
  void runThenComplete(std::weak_ptr<Session> weak, Result absent, std::function<Result(Session&)> work,
                       std::function<void(Result)> completion) {
    async([&main = mainQueue(), weak = std::move(weak), absent = std::move(absent), work = std::move(work),
           completion = std::move(completion)] {
      auto result = absent;
      if (auto self = weak.lock()) result = work(*self);
      if (completion) main.async([completion, result] { completion(result); });
    });
  }

  bool isRunning() const { return running_; }
  bool isStopping() const { return stopping_; }
  bool isAbandoned() const { return abandoned_; }
  // A request may go out while the session runs, and during a stop only the restoring writes.
  bool mayRequest() const { return running_ && (!stopping_ || restoringAtStop_); }
  // Queued work gives up once the session is not running or a stop has begun.
  bool cancelled() const { return !running_ || stopping_; }

  // False when the session runs or stops already; otherwise it runs from now on.
  bool start();
  // A start that could not open what it needs: the session does not run.
  void startFailed() { running_ = false; }

  // Begins a stop: false when the caller has nothing more to do (the session never ran or was
  // abandoned, and `completion` has run; or a stop is under way, and `completion` runs when it
  // ends). Otherwise the request waiting on the queue ends now, as timed out, and the caller
  // goes on with finishStop.
  bool beginStop(std::function<void()> completion);
  // The rest of a stop: on the queue, `restore` runs with its writes allowed and nothing else
  // going out, then no further report is let in; back on the main thread the interface is let
  // go and the completions run. `owner` (the session) is held until then.
  void finishStop(std::shared_ptr<void> owner, std::function<void()> restore);

  // Ends the session at once, without the restoring writes: the waiting request ends, work due
  // now runs (its requests fail at once), later work is dropped, the queue's thread is joined
  // and the interface let go. No completion of a stop runs any more.
  void abandon();

 private:
  void tearDown();
  platform::DispatchQueue& mainQueue();

  platform::Host& host_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  HIDPPTransport transport_;

  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> restoringAtStop_{false};
  std::atomic<bool> abandoned_{false};
  std::vector<std::function<void()>> stopCompletions_;  // main thread
};

}  // namespace corvane
