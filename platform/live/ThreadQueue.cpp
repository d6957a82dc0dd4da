#include "platform/live/ThreadQueue.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <future>
#include <map>
#include <stdexcept>

namespace corvane::live {

namespace thread_queue_detail {

// Waits are cut into pieces at most this long: a time point much further ahead overflows.
constexpr double kLongestTimedWait = 1.0e6;

std::chrono::steady_clock::time_point toTimePoint(double uptime) {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(uptime)));
}

}  // namespace thread_queue_detail

double steadyUptime() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// steady_clock is CLOCK_MONOTONIC; its coarse reading shares its origin.
double coarseUptime() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void logFailedWork(const std::optional<platform::Logger>& logger, const std::string& queue, const char* what) {
  const std::string message = "work on queue \"" + queue + "\" threw: " + what;
  if (logger) {
    logger->fault(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

MainThreadWatch::Blocked::Blocked(MainThreadWatch* watch, std::optional<std::thread::id> target, bool timed,
                                  const std::string* refuseCycleOnto)
    : watch_(watch), target_(target), timed_(timed) {
  if (!watch_) return;
  const auto self = std::this_thread::get_id();
  if (!target_ && self != watch_->mainThread_) {
    watch_ = nullptr;  // semaphores and sleeps count on the main thread only
    return;
  }
  std::scoped_lock guard(watch_->mutex_);
  if (target_ && refuseCycleOnto && watch_->chainReaches(*target_, self)) {
    throw std::logic_error("sync onto queue \"" + *refuseCycleOnto + "\" would deadlock: that queue waits for the caller");
  }
  if (target_) {
    if (auto it = watch_->waitsFor_.find(self); it != watch_->waitsFor_.end()) previousTarget_ = it->second;
    watch_->waitsFor_[self] = *target_;
  } else {
    ++watch_->mainWaiting_;
    if (!timed_) ++watch_->mainWaitingUntimed_;
  }
  watch_->changed_.notify_all();
}

MainThreadWatch::Blocked::~Blocked() {
  if (!watch_) return;
  std::scoped_lock guard(watch_->mutex_);
  if (target_) {
    const auto self = std::this_thread::get_id();
    if (previousTarget_) {
      watch_->waitsFor_[self] = *previousTarget_;
    } else {
      watch_->waitsFor_.erase(self);
    }
  } else {
    --watch_->mainWaiting_;
    if (!timed_) --watch_->mainWaitingUntimed_;
  }
}

bool MainThreadWatch::chainReaches(std::thread::id from, std::thread::id thread) const {
  std::thread::id at = from;
  for (size_t steps = 0; steps <= waitsFor_.size(); ++steps) {  // a chain visits each thread once
    auto it = waitsFor_.find(at);
    if (it == waitsFor_.end()) return false;
    at = it->second;
    if (at == thread) return true;
  }
  return false;
}

void MainThreadWatch::syncOntoMain(const std::function<void(std::function<void()>)>& submit,
                                   const std::function<void()>& work, const std::string& label) {
  enum class State { queued, running, done, abandoned };
  struct Request {
    State state = State::queued;
    std::exception_ptr error;
  };
  auto request = std::make_shared<Request>();
  const auto caller = std::this_thread::get_id();
  const std::string deadlock = "sync onto queue \"" + label + "\" would deadlock: the main thread is waiting";
  {
    std::scoped_lock guard(mutex_);
    if (mainWaiting_ > 0 || chainReaches(mainThread_, caller)) throw std::logic_error(deadlock);
  }
  // `work` is only touched while the caller waits: an abandoned request never runs it.
  submit([this, request, &work] {
    {
      std::scoped_lock guard(mutex_);
      if (request->state == State::abandoned) return;
      request->state = State::running;
    }
    try {
      work();
    } catch (...) {
      request->error = std::current_exception();
    }
    std::scoped_lock guard(mutex_);
    request->state = State::done;
    changed_.notify_all();
  });
  {
    std::unique_lock lock(mutex_);
    // The caller waits for the main thread too while its request is queued.
    waitsFor_[caller] = mainThread_;
    changed_.wait(lock, [&] {
      return request->state == State::done ||
             (request->state == State::queued && (mainWaitingUntimed_ > 0 || chainReaches(mainThread_, caller)));
    });
    waitsFor_.erase(caller);
    if (request->state == State::queued) {
      request->state = State::abandoned;
      throw std::logic_error(deadlock);
    }
  }
  if (request->error) std::rethrow_exception(request->error);
}

struct ThreadQueue::Shared {
  std::string label;
  std::optional<platform::Logger> logger;
  double longestWait = 0;
  std::mutex mutex;
  std::condition_variable cv;
  std::map<std::pair<double, uint64_t>, std::function<void()>> pending;
  uint64_t nextSeq = 0;
  bool stopping = false;
  std::thread::id thread;

  void run() {
    std::unique_lock lock(mutex);
    while (true) {
      if (pending.empty()) {
        if (stopping) return;
        cv.wait(lock);
        continue;
      }
      auto it = pending.begin();
      const double deadline = it->first.first;
      const double now = steadyUptime();
      if (deadline > now) {
        if (stopping) return;
        cv.wait_until(lock, thread_queue_detail::toTimePoint(std::min(deadline, now + longestWait)));
        continue;
      }
      auto work = std::move(it->second);
      pending.erase(it);
      lock.unlock();
      // One piece of work that throws must not end the program: report it and go on.
      try {
        work();
      } catch (const std::exception& e) {
        logFailedWork(logger, label, e.what());
      } catch (...) {
        logFailedWork(logger, label, "an exception of unknown type");
      }
      work = nullptr;  // captured state goes outside the lock
      lock.lock();
    }
  }
};

ThreadQueue::ThreadQueue(const platform::Clock& clock, std::string label) : ThreadQueue(clock, std::move(label), Options{}) {}

ThreadQueue::ThreadQueue(const platform::Clock& clock, std::string label, Options options)
    : DispatchQueue(clock), label_(std::move(label)), mainThread_(std::move(options.mainThread)),
      shared_(std::make_shared<Shared>()) {
  shared_->label = label_;
  shared_->logger = std::move(options.logger);
  shared_->longestWait = options.longestWait > 0 ? std::min(options.longestWait, thread_queue_detail::kLongestTimedWait)
                                                 : thread_queue_detail::kLongestTimedWait;
  std::promise<void> started;
  thread_ = std::thread([shared = shared_, name = label_.substr(0, 15), &started] {
    pthread_setname_np(pthread_self(), name.c_str());
    {
      std::scoped_lock guard(shared->mutex);
      shared->thread = std::this_thread::get_id();
    }
    started.set_value();
    shared->run();
  });
  started.get_future().wait();
}

ThreadQueue::~ThreadQueue() {
  const bool ownThread = std::this_thread::get_id() == thread_.get_id();
  std::optional<MainThreadWatch::Blocked> blocked;
  if (!ownThread) blocked.emplace(mainThread_.get(), thread_.get_id(), false);
  {
    std::scoped_lock guard(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->cv.notify_all();
  if (ownThread) {
    thread_.detach();  // released by its own work: the thread ends on its own and owns the shared state
  } else {
    thread_.join();
  }
}

void ThreadQueue::asyncAt(double deadline, std::function<void()> work) {
  if (std::isnan(deadline)) deadline = steadyUptime();
  {
    std::scoped_lock guard(shared_->mutex);
    shared_->pending.emplace(std::pair{deadline, shared_->nextSeq++}, std::move(work));
  }
  shared_->cv.notify_all();
}

void ThreadQueue::sync(const std::function<void()>& work) {
  if (isCurrent()) throw std::logic_error("sync onto queue \"" + label_ + "\" from its own work would deadlock");
  // From the main thread a cycle can only run through a sync onto main already queued, which
  // the watch abandons; from elsewhere the sync itself is refused.
  MainThreadWatch::Blocked blocked(mainThread_.get(), threadId(), false,
                                   mainThread_ && !mainThread_->onMainThread() ? &label_ : nullptr);
  std::promise<void> done;
  std::exception_ptr error;
  async([&] {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    done.set_value();
  });
  done.get_future().wait();
  if (error) std::rethrow_exception(error);
}

bool ThreadQueue::isCurrent() const { return std::this_thread::get_id() == threadId(); }

std::thread::id ThreadQueue::threadId() const {
  std::scoped_lock guard(shared_->mutex);
  return shared_->thread;
}

void BlockingSemaphore::signal() {
  // Notified under the lock: the waiter may return and destroy the semaphore as soon as it can
  // take the lock, and must not find this call still inside it.
  std::scoped_lock guard(mutex_);
  ++count_;
  cv_.notify_one();
}

bool BlockingSemaphore::wait(double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  if (count_ <= 0) {
    const double timeout = timeoutSeconds > 0 ? timeoutSeconds : 0;  // NaN and negative: no wait
    if (timeout == 0) return false;
    MainThreadWatch::Blocked blocked(mainThread_.get(), std::nullopt, true);
    const double end = steadyUptime() + timeout;
    while (count_ <= 0) {
      const double now = steadyUptime();
      if (now >= end) return false;
      cv_.wait_until(lock, thread_queue_detail::toTimePoint(std::min(end, now + thread_queue_detail::kLongestTimedWait)));
    }
  }
  --count_;
  return true;
}

void BlockingSemaphore::wait() {
  std::unique_lock lock(mutex_);
  if (count_ <= 0) {
    MainThreadWatch::Blocked blocked(mainThread_.get(), std::nullopt, false);
    cv_.wait(lock, [this] { return count_ > 0; });
  }
  --count_;
}

}  // namespace corvane::live
