#include "platform/live/LiveDispatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <exception>
#include <future>
#include <limits>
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

namespace {

// The event that wakes the main queue. At most one is posted per queue at a time (and one more
// may wait to be deleted), so a small pool keeps posting it from allocating; past the pool it
// comes from the heap.
class WakeEvent final : public QEvent {
 public:
  static QEvent::Type type() {
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
  }
  WakeEvent() : QEvent(type()) {}

  static void* operator new(std::size_t size) {
    if (size <= sizeof(Slot))
      for (size_t i = 0; i < kSlots; ++i)
        if (!inUse_[i].exchange(true, std::memory_order_acquire)) return &pool_[i];
    return ::operator new(size);
  }
  static void operator delete(void* p) {
    for (size_t i = 0; i < kSlots; ++i)
      if (p == &pool_[i]) {
        inUse_[i].store(false, std::memory_order_release);
        return;
      }
    ::operator delete(p);
  }

 private:
  static constexpr size_t kSlots = 16;
  struct alignas(alignof(std::max_align_t)) Slot {
    unsigned char bytes[64];
  };
  static inline Slot pool_[kSlots];
  static inline std::atomic<bool> inUse_[kSlots];
};

}  // namespace

// The main queue, worked through by the Qt event loop of the main thread. Work due when it is
// queued goes into a fixed ring in submission order (no node per item); work due later into a
// deadline-ordered map, which the ring also takes when it is full. A burst of submissions posts
// one wake-up event; its turn runs everything that was due and queued before it began. One
// precise timer wakes the loop for the earliest later deadline, started again only when that
// deadline changes.
class LiveDispatch::MainQueue final : public QObject, public platform::DispatchQueue {
 public:
  MainQueue(const SteadyClock& clock, std::thread::id mainThread, std::shared_ptr<MainThreadWatch> watch,
            std::optional<platform::Logger> logger)
      : DispatchQueue(clock), mainThread_(mainThread), watch_(std::move(watch)), logger_(std::move(logger)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      armedDeadline_ = kNone;
      pump(true);
    });
    // Work that opens a nested event loop (a dialog, a menu): when that loop goes idle while
    // work queued before it is still due, it gets a wake-up and goes on with that work, in order.
    if (auto* events = QAbstractEventDispatcher::instance(QThread::currentThread()))
      QObject::connect(events, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        // Posted from inside a turn: not left to the turn's end, which waits for this loop.
        if (pumpDepth_.load(std::memory_order_relaxed) > 0 && dueNow()) postWakeEvent();
      });
  }
  ~MainQueue() override {
    // Wake-ups still posted go with this object.
    QCoreApplication::removePostedEvents(this);
  }

  const std::string& label() const override { return label_; }

  void async(std::function<void()> work) override { submit(std::nullopt, std::move(work)); }

  void asyncAt(double deadline, std::function<void()> work) override {
    const double now = clock_.uptime();
    if (std::isnan(deadline)) {
      submit(now, std::move(work));
      return;
    }
    // Due already, it still goes by its own deadline (work runs in deadline order, not in the
    // order it happened to be queued): into the map, which the ring's head is compared with.
    const bool due = deadline <= now;
    bool earlier = false;
    {
      std::scoped_lock guard(mutex_);
      later_.emplace(std::pair{deadline, nextSeq_++}, std::move(work));
      if (due) {
        submissions_.store(nextSeq_, std::memory_order_relaxed);
        dueFloor_ = std::max(dueFloor_, deadline);
      }
      earlier = deadline < wantedDeadline_;
      if (earlier) wantedDeadline_ = deadline;
    }
    // The timer is the main thread's: it is moved there.
    if (due || earlier) postWake();
  }

  void sync(const std::function<void()>& work) override {
    if (isCurrent()) throw std::logic_error("sync onto the main queue from the main thread would deadlock");
    watch_->syncOntoMain([this](std::function<void()> run) { async(std::move(run)); }, work, label_);
  }

  bool isCurrent() const override { return std::this_thread::get_id() == mainThread_; }

  // A turn that is not this queue's (Turn): work the main thread queues meanwhile waits for
  // its end rather than posting a wake-up; at the end of the outermost turn it runs.
  // Returns the count of submissions so far, which endTurn compares with.
  uint64_t beginTurn() {
    enterTurn();
    return submissions_.load(std::memory_order_relaxed);
  }
  void endTurn(uint64_t submissionsBefore) {
    if (leaveTurn() == 0 && submissions_.load(std::memory_order_relaxed) != submissionsBefore) pump();
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != WakeEvent::type()) return QObject::event(e);
    wakePosted_.store(false, std::memory_order_relaxed);
    pump();
    return true;
  }

 private:
  static constexpr double kNone = std::numeric_limits<double>::infinity();
  static constexpr size_t kRingSize = 256;
  static constexpr int kTurnBudget = 32;

  struct Due {
    double deadline = 0;
    uint64_t seq = 0;
    std::function<void()> work;
  };

  // Work due now: into the ring, or the map when the ring is full (the next item is always the
  // earlier of the two heads, so the order is the same). Its deadline is the time it was
  // queued (`now`), which orders it against the map. When not given, the kernel's last tick
  // serves, but never earlier than work already queued as due: never later than now, so later
  // work never runs before it is due, and work queued due keeps its place; later work that fell
  // due since that tick may run after this rather than before, as a timer may fire late. With
  // the map empty everything the map gets later is due after it: no clock at all.
  void submit(std::optional<double> now, std::function<void()> work) {
    {
      std::scoped_lock guard(mutex_);
      const bool intoRing = ringCount_ < kRingSize;
      const double deadline =
          now ? *now : intoRing && later_.empty() ? -kNone : std::max(coarseUptime(), dueFloor_);
      if (intoRing) {
        Due& slot = ring_[(ringHead_ + ringCount_) % kRingSize];
        slot.deadline = deadline;
        slot.seq = nextSeq_++;
        slot.work = std::move(work);
        ++ringCount_;
      } else {
        later_.emplace(std::pair{deadline, nextSeq_++}, std::move(work));
      }
      submissions_.store(nextSeq_, std::memory_order_relaxed);
    }
    postWake();
  }

  void postWake() {
    // Work queued by work the main thread is running now: that turn runs it, or posts the
    // wake-up when it ends (a nested event loop gets one when it is about to block).
    if (pumpDepth_.load(std::memory_order_relaxed) > 0 && isCurrent()) return;
    postWakeEvent();
  }

  // At most one wake-up waits in the loop at a time.
  void postWakeEvent() {
    if (!wakePosted_.exchange(true, std::memory_order_acq_rel)) QCoreApplication::postEvent(this, new WakeEvent());
  }

  // With mutex_ held: whether the ring's head comes before the map's.
  bool ringFirst() const {
    if (ringCount_ == 0) return false;
    if (later_.empty()) return true;
    const Due& head = ring_[ringHead_];
    return std::pair{head.deadline, head.seq} < later_.begin()->first;
  }

  bool dueNow() {
    if (batchNext_ < batchEnd_) return true;
    double next = kNone;
    {
      std::scoped_lock guard(mutex_);
      if (ringCount_ > 0) return true;
      if (!later_.empty()) next = later_.begin()->first.first;
    }
    return next != kNone && next <= clock_.uptime();
  }

  // Runs what is due now and was queued before this turn began, in deadline then submission
  // order, and what this turn's work queues while the turn has run fewer than kTurnBudget
  // pieces (a mapped shortcut's key events go out in the turn that executes it, without a
  // wake-up of their own). Work queued beyond that waits for the next turn, posted when this
  // one ends, so that work which queues itself again cannot keep the event loop from its other
  // events.
  // The depth of turns changes only on the main thread (no read-modify-write needed).
  void enterTurn() { pumpDepth_.store(pumpDepth_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
  int leaveTurn() {
    const int depth = pumpDepth_.load(std::memory_order_relaxed) - 1;
    pumpDepth_.store(depth, std::memory_order_relaxed);
    return depth;
  }

  // `byTimer`: the later work's timer fired, so its work is due by the precise clock. Any other
  // turn looks at the kernel's last tick (never ahead of now, and later than any deadline known
  // to have passed): the later work it does not show due is the timer's.
  void pump(bool byTimer = false) {
    enterTurn();
    uint64_t submittedBefore = 0;
    bool first = true;
    double now = -kNone;
    for (int ran = 0;; ++ran) {
      if (batchNext_ == batchEnd_) {
        batchNext_ = batchEnd_ = 0;
        std::scoped_lock guard(mutex_);
        if (first) {
          submittedBefore = nextSeq_;
          first = false;
        }
        while (batchEnd_ < kBatch) {
          const bool withinBudget = ran + static_cast<int>(batchEnd_) < kTurnBudget;
          if (ringFirst()) {
            Due& head = ring_[ringHead_];
            if (!(head.seq < submittedBefore || withinBudget)) break;
            batch_[batchEnd_++] = std::move(head.work);
            head.work = nullptr;
            ringHead_ = (ringHead_ + 1) % kRingSize;
            --ringCount_;
          } else if (!later_.empty()) {
            const auto& [deadline, seq] = later_.begin()->first;
            if (deadline > now) now = byTimer ? clock_.uptime() : std::max(coarseUptime(), dueFloor_);
            if (!(deadline <= now && (seq < submittedBefore || withinBudget))) break;
            batch_[batchEnd_++] = std::move(later_.begin()->second);
            later_.erase(later_.begin());
          } else {
            break;
          }
        }
        if (batchEnd_ == 0) break;
      }
      // Out of the batch before it runs: a nested event loop's turn goes on with the next.
      const std::function<void()> work = std::move(batch_[batchNext_++]);
      // One piece of work that throws must not end the program (nor cross Qt's event loop).
      try {
        work();
      } catch (const std::exception& e) {
        logFailedWork(logger_, label_, e.what());
      } catch (...) {
        logFailedWork(logger_, label_, "an exception of unknown type");
      }
    }
    leaveTurn();
    // What is left: the ring's rest in a turn of its own, later work by the timer (at once when
    // it is already due).
    bool ringLeft = false;
    double next = kNone;
    {
      std::scoped_lock guard(mutex_);
      ringLeft = ringCount_ > 0;
      if (!later_.empty()) next = later_.begin()->first.first;
      wantedDeadline_ = next;
    }
    if (ringLeft) postWake();
    armTimer(next);
  }

  // Main thread: the timer set for the earliest later deadline, started only when it changes.
  void armTimer(double next) {
    if (next == armedDeadline_) return;
    armedDeadline_ = next;
    if (next == kNone) {
      timer_.stop();
      return;
    }
    const double ms = std::ceil((next - clock_.uptime()) * 1000.0);
    timer_.start(static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(INT_MAX))));
  }

  std::string label_ = "main";
  std::thread::id mainThread_;
  std::shared_ptr<MainThreadWatch> watch_;
  std::optional<platform::Logger> logger_;
  QTimer timer_;
  double armedDeadline_ = kNone;  // main thread
  // Taken from the heads a few at a time under one look at the lock, so that the work of one
  // turn (a mapped shortcut's execution, its key events, their write) takes no lock per piece;
  // main thread.
  static constexpr size_t kBatch = 8;
  std::function<void()> batch_[kBatch];
  size_t batchNext_ = 0;
  size_t batchEnd_ = 0;
  // Turns under way (nested event loops); changed on the main thread, read by submissions.
  std::atomic<int> pumpDepth_{0};
  std::mutex mutex_;
  Due ring_[kRingSize];
  size_t ringHead_ = 0;
  size_t ringCount_ = 0;
  std::map<std::pair<double, uint64_t>, std::function<void()>> later_;
  // The earliest later deadline the timer is or will be set for; an earlier one posts a wake-up.
  double wantedDeadline_ = kNone;
  // The latest deadline of work queued when it was already due: no work queued after it is
  // stamped earlier.
  double dueFloor_ = -kNone;
  uint64_t nextSeq_ = 0;
  // Work due now submitted so far (nextSeq_ as of the last such submission), read without the
  // lock by the end of a turn.
  std::atomic<uint64_t> submissions_{0};
  std::atomic<bool> wakePosted_{false};
};

LiveDispatch::LiveDispatch(std::optional<platform::Logger> logger)
    : mainThread_(std::this_thread::get_id()), logger_(std::move(logger)),
      watch_(std::make_shared<MainThreadWatch>(mainThread_)) {
  if (!QCoreApplication::instance()) throw std::logic_error("LiveDispatch needs a QCoreApplication");
  main_ = std::make_unique<MainQueue>(clock_, mainThread_, watch_, logger_);
}

LiveDispatch::~LiveDispatch() = default;

LiveDispatch::MainQueue* LiveDispatch::liveMainQueue(platform::DispatchQueue& queue) {
  return dynamic_cast<MainQueue*>(&queue);
}

LiveDispatch::Turn::Turn(MainQueue* queue) : queue_(queue) {
  if (queue_ && !queue_->isCurrent()) queue_ = nullptr;
  if (queue_) submissionsBefore_ = queue_->beginTurn();
}

LiveDispatch::Turn::~Turn() {
  if (queue_) queue_->endTurn(submissionsBefore_);
}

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
