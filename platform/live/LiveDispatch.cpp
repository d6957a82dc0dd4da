#include "platform/live/LiveDispatch.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/live/ThreadQueue.h"

namespace corvane::live {

double SteadyClock::uptime() const { return steadyUptime(); }

Date SteadyClock::now() const {
  return Date::fromUnix(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// The main queue: a deadline-ordered list that the Qt event loop of the main thread works
// through. Submissions from any thread post one wake-up to the loop; a single precise timer
// wakes it for the earliest future deadline.
class LiveDispatch::MainQueue final : public platform::DispatchQueue {
 public:
  MainQueue(const SteadyClock& clock, std::thread::id mainThread) : DispatchQueue(clock), mainThread_(mainThread) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { pump(); });
  }

  const std::string& label() const override { return label_; }

  void asyncAt(double deadline, std::function<void()> work) override {
    if (std::isnan(deadline)) deadline = clock_.uptime();
    {
      std::scoped_lock guard(mutex_);
      pending_.emplace(std::pair{deadline, nextSeq_++}, std::move(work));
    }
    if (!wakePosted_.exchange(true)) {
      QMetaObject::invokeMethod(
          &context_,
          [this] {
            wakePosted_.store(false);
            pump();
          },
          Qt::QueuedConnection);
    }
  }

  void sync(const std::function<void()>& work) override {
    if (isCurrent()) throw std::logic_error("sync onto the main queue from the main thread would deadlock");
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

  bool isCurrent() const override { return std::this_thread::get_id() == mainThread_; }

 private:
  // Runs what is due now, in deadline then submission order; later work waits for the timer.
  void pump() {
    const double now = clock_.uptime();
    std::vector<std::function<void()>> due;
    std::optional<double> next;
    {
      std::scoped_lock guard(mutex_);
      while (!pending_.empty() && pending_.begin()->first.first <= now) {
        due.push_back(std::move(pending_.begin()->second));
        pending_.erase(pending_.begin());
      }
      if (!pending_.empty()) next = pending_.begin()->first.first;
    }
    if (next) {
      const double ms = std::ceil((*next - now) * 1000.0);
      timer_.start(static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(INT_MAX))));
    } else {
      timer_.stop();
    }
    for (auto& work : due) {
      work();
      work = nullptr;
    }
  }

  std::string label_ = "main";
  std::thread::id mainThread_;
  QObject context_;  // deleting it discards the wake-ups still posted to it
  QTimer timer_;
  std::mutex mutex_;
  std::map<std::pair<double, uint64_t>, std::function<void()>> pending_;
  uint64_t nextSeq_ = 0;
  std::atomic<bool> wakePosted_{false};
};

LiveDispatch::LiveDispatch() : mainThread_(std::this_thread::get_id()) {
  if (!QCoreApplication::instance()) throw std::logic_error("LiveDispatch needs a QCoreApplication");
  main_ = std::make_unique<MainQueue>(clock_, mainThread_);
}

LiveDispatch::~LiveDispatch() = default;

platform::DispatchQueue& LiveDispatch::mainQueue() { return *main_; }

std::shared_ptr<platform::DispatchQueue> LiveDispatch::makeSerialQueue(std::string label) {
  return std::make_shared<ThreadQueue>(clock_, std::move(label));
}

std::shared_ptr<platform::Semaphore> LiveDispatch::makeSemaphore(long value) {
  return std::make_shared<BlockingSemaphore>(value);
}

}  // namespace corvane::live
