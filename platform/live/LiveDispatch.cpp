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
  MainQueue(const SteadyClock& clock, std::thread::id mainThread, std::shared_ptr<MainThreadWatch> watch,
            std::optional<platform::Logger> logger)
      : DispatchQueue(clock), mainThread_(mainThread), watch_(std::move(watch)), logger_(std::move(logger)) {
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
    postWake();
  }

  void sync(const std::function<void()>& work) override {
    if (isCurrent()) throw std::logic_error("sync onto the main queue from the main thread would deadlock");
    watch_->syncOntoMain([this](std::function<void()> run) { async(std::move(run)); }, work, label_);
  }

  bool isCurrent() const override { return std::this_thread::get_id() == mainThread_; }

 private:
  void postWake() {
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

  // Runs what is due now, in deadline then submission order, one piece at a time; later work
  // waits for the timer. Work that opens a nested event loop (a dialog, a menu) lets that loop
  // go on with the next piece, in order, because a wake-up is posted before it runs whenever
  // more is due. Work submitted meanwhile waits for that wake-up, so that work which queues
  // itself again cannot keep the event loop from its other events.
  void pump() {
    uint64_t submittedBefore = 0;
    {
      std::scoped_lock guard(mutex_);
      submittedBefore = nextSeq_;
    }
    while (true) {
      const double now = clock_.uptime();
      std::function<void()> work;
      bool moreDue = false;
      std::optional<double> next;
      {
        std::scoped_lock guard(mutex_);
        if (!pending_.empty() && pending_.begin()->first.first <= now &&
            pending_.begin()->first.second < submittedBefore) {
          work = std::move(pending_.begin()->second);
          pending_.erase(pending_.begin());
        }
        if (!pending_.empty()) {
          next = pending_.begin()->first.first;
          moreDue = *next <= now;
        }
      }
      if (moreDue) {
        postWake();
      } else if (next) {
        const double ms = std::ceil((*next - now) * 1000.0);
        timer_.start(static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(INT_MAX))));
      } else {
        timer_.stop();
      }
      if (!work) return;
      // One piece of work that throws must not end the program (nor cross Qt's event loop).
      try {
        work();
      } catch (const std::exception& e) {
        logFailedWork(logger_, label_, e.what());
      } catch (...) {
        logFailedWork(logger_, label_, "an exception of unknown type");
      }
      work = nullptr;
    }
  }

  std::string label_ = "main";
  std::thread::id mainThread_;
  std::shared_ptr<MainThreadWatch> watch_;
  std::optional<platform::Logger> logger_;
  QObject context_;  // deleting it discards the wake-ups still posted to it
  QTimer timer_;
  std::mutex mutex_;
  std::map<std::pair<double, uint64_t>, std::function<void()>> pending_;
  uint64_t nextSeq_ = 0;
  std::atomic<bool> wakePosted_{false};
};

LiveDispatch::LiveDispatch(std::optional<platform::Logger> logger)
    : mainThread_(std::this_thread::get_id()), logger_(std::move(logger)),
      watch_(std::make_shared<MainThreadWatch>(mainThread_)) {
  if (!QCoreApplication::instance()) throw std::logic_error("LiveDispatch needs a QCoreApplication");
  main_ = std::make_unique<MainQueue>(clock_, mainThread_, watch_, logger_);
}

LiveDispatch::~LiveDispatch() = default;

platform::DispatchQueue& LiveDispatch::mainQueue() { return *main_; }

std::shared_ptr<platform::DispatchQueue> LiveDispatch::makeSerialQueue(std::string label) {
  return std::make_shared<ThreadQueue>(clock_, std::move(label), ThreadQueue::Options{.mainThread = watch_, .logger = logger_});
}

std::shared_ptr<platform::Semaphore> LiveDispatch::makeSemaphore(long value) {
  return std::make_shared<BlockingSemaphore>(value, watch_);
}

void LiveDispatch::sleep(double seconds) {
  if (std::isinf(seconds) && seconds > 0) throw std::invalid_argument("sleep: a sleep without end would hang");
  if (!(seconds > 0)) return;
  MainThreadWatch::Blocked blocked(watch_.get(), std::nullopt, true);
  // In pieces: a duration far beyond a day would overflow the clock's integer ticks.
  const double end = steadyUptime() + seconds;
  for (double left = seconds; left > 0; left = end - steadyUptime())
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 86400.0)));
}

}  // namespace corvane::live
