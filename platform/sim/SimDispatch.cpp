#include "platform/sim/SimDispatch.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

namespace corvane::sim {

namespace sim_dispatch_detail {

struct QueueState {
  std::string label;
};

// A wait with no time-out gives up after this much simulated time: on a real machine it would
// hang, and a test should fail rather than spin.
constexpr double kForeverLimit = 86400.0;

}  // namespace sim_dispatch_detail
using namespace sim_dispatch_detail;

ManualClock::ManualClock(double uptime, Date date)
    : uptime_(uptime), dateAtZero_(date.secondsSinceReferenceDate - uptime) {}

struct SimDispatch::Core {
  using Key = std::pair<double, uint64_t>;  // deadline, submission order
  struct Task {
    std::shared_ptr<QueueState> queue;
    std::function<void()> work;
  };
  using Tasks = std::map<Key, Task>;
  using Iterator = Tasks::iterator;
  // Nodes of run work, kept for the next submissions so that a steady stream of timed work
  // allocates no node; bounded so that a burst does not stay allocated.
  static constexpr size_t kSpareNodes = 64;

  // Work that was due when it was queued, in submission order. Most work is queued for now (a
  // posted event per turn), and such work arrives in (deadline, submission) order as long as
  // the clock does not go back: a ring of it is sorted without an ordered insertion, and the
  // next piece of work is the earlier of its head and the ordered map's. A piece taken from the
  // middle (its head's queue was blocked) leaves an empty slot, dropped when it reaches the
  // head. Its slots are reused; grown past kKeptSlots by a burst, it lets them go once empty.
  class DueRing {
   public:
    struct Slot {
      double deadline = 0;
      uint64_t seq = 0;
      std::shared_ptr<QueueState> queue;  // none: taken
      std::function<void()> work;
    };
    static constexpr size_t kKeptSlots = 64;

    size_t size() const { return size_; }  // taken slots between live ones included
    size_t live() const { return live_; }
    Slot& at(size_t i) { return slots_[(head_ + i) & mask_]; }
    const Slot& at(size_t i) const { return slots_[(head_ + i) & mask_]; }
    bool taken(size_t i) const { return !at(i).queue; }
    // Whether work with this deadline keeps the ring sorted.
    bool accepts(double deadline) const { return size_ == 0 || deadline >= lastDeadline_; }

    void push(double deadline, uint64_t seq, const std::shared_ptr<QueueState>& queue,
              std::function<void()>& work) {
      if (size_ == capacity()) grow();
      Slot& slot = slots_[(head_ + size_) & mask_];
      slot.deadline = deadline;
      slot.seq = seq;
      slot.queue = queue;
      slot.work.swap(work);  // the slot's own is empty
      lastDeadline_ = deadline;
      ++size_;
      ++live_;
    }

    Task take(size_t i) { return takeSlot(at(i)); }
    // take(0): the head is never a taken slot.
    Task takeFront() { return takeSlot(slots_[head_]); }

    // Hands out the pending work and leaves the ring empty.
    std::unique_ptr<Slot[]> release() {
      head_ = size_ = live_ = 0;
      mask_ = std::numeric_limits<size_t>::max();
      return std::move(slots_);
    }

   private:
    size_t capacity() const { return mask_ + 1; }  // 0 without storage

    Task takeSlot(Slot& slot) {
      Task task{std::move(slot.queue), std::move(slot.work)};
      slot.work = nullptr;  // what a moved-from function holds is unspecified
      dropTaken();
      return task;
    }

    // After a take: moves the head past taken slots.
    void dropTaken() {
      if (--live_ == 0) {
        head_ = size_ = 0;
        if (capacity() > kKeptSlots) release();
        return;
      }
      while (!slots_[head_].queue) {
        head_ = (head_ + 1) & mask_;
        --size_;
      }
    }

    void grow() {
      const size_t bigger = size_ == 0 ? 16 : size_ * 2;
      auto slots = std::make_unique<Slot[]>(bigger);
      for (size_t i = 0; i < size_; ++i) {
        Slot& from = at(i);
        slots[i].deadline = from.deadline;
        slots[i].seq = from.seq;
        slots[i].queue = std::move(from.queue);
        slots[i].work.swap(from.work);
      }
      slots_ = std::move(slots);
      mask_ = bigger - 1;
      head_ = 0;
    }

    std::unique_ptr<Slot[]> slots_;                     // a power of two of them
    size_t mask_ = std::numeric_limits<size_t>::max();  // their number - 1
    size_t head_ = 0;
    size_t size_ = 0;
    size_t live_ = 0;
    double lastDeadline_ = 0;
  };

  // The next piece of work: from the ring when `task` is the map's end.
  struct Pick {
    Iterator task;
    size_t dueIndex;
  };

  Core(double uptime, Date date) : clock(uptime, date), main(std::make_shared<QueueState>(QueueState{"main"})) {}

  ManualClock clock;
  std::shared_ptr<QueueState> main;
  Tasks tasks;  // work queued for later (or for earlier than the ring's last)
  std::vector<Tasks::node_type> spareNodes;
  DueRing due;
  uint64_t nextSeq = 0;
  // Queues that are running work or blocked waiting for work further up, innermost last.
  std::vector<const QueueState*> frames;
  bool shutDown = false;
  std::vector<SimDispatch::Failure> failures;
  bool rethrowFailures = false;
  std::optional<platform::Logger> logger;

  const QueueState* current() const { return frames.empty() ? main.get() : frames.back(); }
  bool blocked(const QueueState* q) const { return std::find(frames.begin(), frames.end(), q) != frames.end(); }

  struct Frame {
    Frame(Core& c, const QueueState* q) : core(c) { core.frames.push_back(q); }
    ~Frame() { core.frames.pop_back(); }
    Core& core;
  };
  // The test body is the main thread: when it blocks, the main queue is blocked.
  std::optional<Frame> blockCaller() {
    if (frames.empty()) return std::optional<Frame>(std::in_place, *this, main.get());
    return std::nullopt;
  }

  void schedule(const std::shared_ptr<QueueState>& queue, double deadline, std::function<void()>& work) {
    if (shutDown) return;
    const double now = clock.uptime();
    if (std::isnan(deadline)) deadline = now;
    const uint64_t seq = nextSeq++;
    if (deadline <= now && due.accepts(deadline)) {
      due.push(deadline, seq, queue, work);
      return;
    }
    const Key key{deadline, seq};
    // Later work mostly comes last in the order: the end is the likely place, and a wrong guess
    // only costs the usual search.
    if (spareNodes.empty()) {
      tasks.emplace_hint(tasks.end(), key, Task{queue, std::move(work)});
      return;
    }
    Tasks::node_type node = std::move(spareNodes.back());
    spareNodes.pop_back();
    node.key() = key;
    node.mapped().queue = queue;
    node.mapped().work = std::move(work);
    tasks.insert(tasks.end(), std::move(node));
  }

  // Takes the task out of its node and keeps the node for reuse.
  Task take(Iterator it) {
    Tasks::node_type node = tasks.extract(it);
    Task task = std::move(node.mapped());
    node.mapped() = Task{};
    if (spareNodes.size() < kSpareNodes) {
      if (spareNodes.capacity() == 0) spareNodes.reserve(kSpareNodes);
      spareNodes.push_back(std::move(node));
    }
    return task;
  }

  size_t pendingCount() const { return tasks.size() + due.live(); }

  std::optional<double> nextDeadline() const {
    std::optional<double> next;
    if (!tasks.empty()) next = tasks.begin()->first.first;
    if (due.size() > 0 && (!next || due.at(0).deadline < *next)) next = due.at(0).deadline;
    return next;
  }

  // The first piece of work, in (deadline, submission) order over the map and the ring, due by
  // `limit` whose queue may run it now.
  std::optional<Pick> next(double limit, const QueueState* only = nullptr,
                           uint64_t beforeSeq = std::numeric_limits<uint64_t>::max()) {
    auto runnable = [&](const QueueState* q, uint64_t seq) {
      return !blocked(q) && (!only || q == only) && seq < beforeSeq;
    };
    Iterator it = tasks.begin();
    size_t i = 0;
    for (;;) {
      while (i < due.size() && due.taken(i)) ++i;
      const bool inMap = it != tasks.end() && it->first.first <= limit;
      const bool inRing = i < due.size() && due.at(i).deadline <= limit;
      if (inRing && (!inMap || Key{due.at(i).deadline, due.at(i).seq} < it->first)) {
        if (runnable(due.at(i).queue.get(), due.at(i).seq)) return Pick{tasks.end(), i};
        ++i;
      } else if (inMap) {
        if (runnable(it->second.queue.get(), it->first.second)) return Pick{it, 0};
        ++it;
      } else {
        return std::nullopt;
      }
    }
  }

  void run(Pick pick) {
    if (pick.task == tasks.end()) {
      const double deadline = due.at(pick.dueIndex).deadline;
      run(due.take(pick.dueIndex), deadline);
    } else {
      const double deadline = pick.task->first.first;
      run(take(pick.task), deadline);
    }
  }

  void run(Task task, double deadline) {
    if (deadline > clock.uptime()) clock.setUptime(deadline);
    Frame frame(*this, task.queue.get());
    if (rethrowFailures) {
      task.work();
      return;
    }
    try {
      task.work();
    } catch (const std::exception& e) {
      fail(task.queue->label, e.what());
    } catch (...) {
      fail(task.queue->label, "an exception of unknown type");
    }
  }

  void fail(const std::string& queue, std::string message) {
    if (logger) logger->fault("work on queue \"" + queue + "\" threw: " + message);
    failures.push_back(SimDispatch::Failure{queue, std::move(message), std::current_exception()});
  }

  void advanceTo(double target) {
    if (std::isnan(target)) throw std::invalid_argument("advance: the target time is not a number");
    if (!frames.empty()) throw std::logic_error("advance() called from inside queued work");
    // Nothing is blocked here: the next piece is the earlier head.
    for (;;) {
      const bool inMap = !tasks.empty() && tasks.begin()->first.first <= target;
      if (due.size() > 0 && due.at(0).deadline <= target &&
          (!inMap || Key{due.at(0).deadline, due.at(0).seq} < tasks.begin()->first)) {
        const double deadline = due.at(0).deadline;
        run(due.takeFront(), deadline);
      } else if (inMap) {
        const double deadline = tasks.begin()->first.first;
        run(take(tasks.begin()), deadline);
      } else {
        break;
      }
    }
    if (target > clock.uptime()) clock.setUptime(target);
  }

  void drain(const QueueState* queue) {
    if (!frames.empty()) throw std::logic_error("drain() called from inside queued work");
    while (auto it = next(clock.uptime(), queue)) run(*it);
  }

  void sync(const std::shared_ptr<QueueState>& queue, const std::function<void()>& work) {
    const QueueState* q = queue.get();
    if (q == current() || blocked(q))
      throw std::logic_error("sync onto queue \"" + q->label + "\" would deadlock: that queue is waiting for the caller");
    auto caller = blockCaller();
    const uint64_t submittedBefore = nextSeq;
    while (auto it = next(clock.uptime(), q, submittedBefore)) run(*it);
    Frame frame(*this, q);
    work();
  }

  // Runs other queues' due work until `signalled` or the deadline; false on time-out.
  bool waitUntil(double deadline, const std::function<bool()>& signalled) {
    auto caller = blockCaller();
    while (auto it = next(deadline)) {
      run(*it);
      if (signalled()) return true;
    }
    if (deadline > clock.uptime()) clock.setUptime(deadline);
    return false;
  }
};

namespace sim_dispatch_detail {

class SimQueue final : public platform::DispatchQueue {
 public:
  SimQueue(std::shared_ptr<SimDispatch::Core> core, std::shared_ptr<QueueState> state)
      : DispatchQueue(core->clock), core_(std::move(core)), state_(std::move(state)) {}

  const std::string& label() const override { return state_->label; }
  using DispatchQueue::async;
  void async(std::function<void()> work) override { core_->schedule(state_, core_->clock.uptime(), work); }
  void asyncAt(double deadline, std::function<void()> work) override { core_->schedule(state_, deadline, work); }
  void sync(const std::function<void()>& work) override { core_->sync(state_, work); }
  bool isCurrent() const override { return core_->current() == state_.get(); }

  const QueueState* state() const { return state_.get(); }

 private:
  std::shared_ptr<SimDispatch::Core> core_;
  std::shared_ptr<QueueState> state_;
};

class SimSemaphore final : public platform::Semaphore {
 public:
  SimSemaphore(std::shared_ptr<SimDispatch::Core> core, long value) : core_(std::move(core)), count_(value) {}

  void signal() override { ++count_; }

  bool wait(double timeoutSeconds) override {
    if (take()) return true;
    const double timeout = timeoutSeconds > 0 ? timeoutSeconds : 0;  // NaN and negative: no wait
    return core_->waitUntil(core_->clock.uptime() + timeout, [this] { return take(); });
  }

  void wait() override {
    if (take()) return;
    if (!core_->waitUntil(core_->clock.uptime() + kForeverLimit, [this] { return take(); }))
      throw std::logic_error("semaphore wait without time-out was never signalled: on a real machine it would hang");
  }

 private:
  bool take() {
    if (count_ <= 0) return false;
    --count_;
    return true;
  }

  std::shared_ptr<SimDispatch::Core> core_;
  long count_;
};

}  // namespace sim_dispatch_detail
using namespace sim_dispatch_detail;

// The main queue's tasks name its state without owning it (the core owns it and outlives its
// tasks): a task per posted event then costs no reference counting.
SimDispatch::SimDispatch(double uptime, Date date)
    : core_(std::make_shared<Core>(uptime, date)),
      main_(std::make_unique<SimQueue>(core_, std::shared_ptr<QueueState>(std::shared_ptr<QueueState>(),
                                                                          core_->main.get()))) {}

SimDispatch::~SimDispatch() {
  // Pending work may hold queues that hold the core: drop it so nothing outlives the test.
  core_->shutDown = true;
  core_->spareNodes.clear();
  while (!core_->tasks.empty() || core_->due.size() > 0) {
    auto dropped = std::move(core_->tasks);
    core_->tasks.clear();
    auto droppedDue = core_->due.release();
  }
}

ManualClock& SimDispatch::clock() { return core_->clock; }

platform::DispatchQueue& SimDispatch::mainQueue() { return *main_; }

std::shared_ptr<platform::DispatchQueue> SimDispatch::makeSerialQueue(std::string label) {
  return std::make_shared<SimQueue>(core_, std::make_shared<QueueState>(QueueState{std::move(label)}));
}

std::shared_ptr<platform::Semaphore> SimDispatch::makeSemaphore(long value) {
  return std::make_shared<SimSemaphore>(core_, value);
}

bool SimDispatch::isMainThread() const { return core_->current() == core_->main.get(); }

void SimDispatch::advance(double seconds) {
  if (!(seconds >= 0)) throw std::invalid_argument("advance: seconds must be >= 0 (use setUptime to go back)");
  core_->advanceTo(core_->clock.uptime() + seconds);
}

void SimDispatch::advanceTo(double uptime) {
  if (uptime < core_->clock.uptime()) throw std::invalid_argument("advanceTo: the time is in the past (use setUptime)");
  core_->advanceTo(uptime);
}

void SimDispatch::drain(platform::DispatchQueue& queue) {
  auto* sim = dynamic_cast<SimQueue*>(&queue);
  if (!sim) throw std::invalid_argument("drain: not a queue of the simulated dispatch");
  core_->drain(sim->state());
}

void SimDispatch::sleep(double seconds) {
  if (std::isinf(seconds) && seconds > 0) throw std::invalid_argument("sleep: a sleep without end would hang");
  if (!(seconds > 0)) return;
  core_->waitUntil(core_->clock.uptime() + seconds, [] { return false; });
}

std::vector<SimDispatch::Failure> SimDispatch::failures() const { return core_->failures; }

void SimDispatch::clearFailures() { core_->failures.clear(); }

void SimDispatch::setRethrowFailures(bool rethrow) { core_->rethrowFailures = rethrow; }

void SimDispatch::setLogger(platform::Logger logger) { core_->logger = std::move(logger); }

size_t SimDispatch::pendingCount() const { return core_->pendingCount(); }

std::optional<double> SimDispatch::nextDeadline() const { return core_->nextDeadline(); }

}  // namespace corvane::sim
