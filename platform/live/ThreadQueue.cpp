#include "platform/live/ThreadQueue.h"

#include <pthread.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <future>
#include <map>
#include <stdexcept>

namespace corvane::live {

namespace {

// Waits longer than this are waits without a deadline (a new submission wakes the thread).
constexpr double kLongestTimedWait = 1.0e6;

std::chrono::steady_clock::time_point toTimePoint(double uptime) {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(uptime)));
}

}  // namespace

double steadyUptime() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct ThreadQueue::Shared {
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
        if (deadline - now > kLongestTimedWait) {
          cv.wait(lock);
        } else {
          cv.wait_until(lock, toTimePoint(deadline));
        }
        continue;
      }
      auto work = std::move(it->second);
      pending.erase(it);
      lock.unlock();
      work();
      work = nullptr;  // captured state goes outside the lock
      lock.lock();
    }
  }
};

ThreadQueue::ThreadQueue(const platform::Clock& clock, std::string label)
    : DispatchQueue(clock), label_(std::move(label)), shared_(std::make_shared<Shared>()) {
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
  {
    std::scoped_lock guard(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->cv.notify_all();
  if (std::this_thread::get_id() == thread_.get_id()) {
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

bool ThreadQueue::isCurrent() const {
  std::scoped_lock guard(shared_->mutex);
  return std::this_thread::get_id() == shared_->thread;
}

void BlockingSemaphore::signal() {
  {
    std::scoped_lock guard(mutex_);
    ++count_;
  }
  cv_.notify_one();
}

bool BlockingSemaphore::wait(double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  auto available = [this] { return count_ > 0; };
  const double timeout = timeoutSeconds > 0 ? timeoutSeconds : 0;
  if (timeout > kLongestTimedWait) {
    cv_.wait(lock, available);
  } else if (!cv_.wait_until(lock, toTimePoint(steadyUptime() + timeout), available)) {
    return false;
  }
  --count_;
  return true;
}

void BlockingSemaphore::wait() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return count_ > 0; });
  --count_;
}

}  // namespace corvane::live
