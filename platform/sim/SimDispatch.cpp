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
  // Nodes of run work, kept for the next submissions so that a steady stream of work (a posted
  // event per turn) allocates no node; bounded so that a burst does not stay allocated.
  static constexpr size_t kSpareNodes = 64;

  Core(double uptime, Date date) : clock(uptime, date), main(std::make_shared<QueueState>(QueueState{"main"})) {}

  ManualClock clock;
  std::shared_ptr<QueueState> main;
  Tasks tasks;
  std::vector<Tasks::node_type> spareNodes;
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

  void schedule(const std::shared_ptr<QueueState>& queue, double deadline, std::function<void()> work) {
    if (shutDown) return;
    if (std::isnan(deadline)) deadline = clock.uptime();
    const Key key{deadline, nextSeq++};
    // Most work is due now and so comes last in the order: the end is the likely place, and a
    // wrong guess only costs the usual search.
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

  std::optional<Iterator> next(double limit, const QueueState* only = nullptr,
                               uint64_t beforeSeq = std::numeric_limits<uint64_t>::max()) {
    for (auto it = tasks.begin(); it != tasks.end() && it->first.first <= limit; ++it) {
      const QueueState* q = it->second.queue.get();
      if (blocked(q) || (only && q != only) || it->first.second >= beforeSeq) continue;
      return it;
    }
    return std::nullopt;
  }

  void run(Iterator it) {
    const double deadline = it->first.first;
    Task task = take(it);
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
    while (auto it = next(target)) run(*it);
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
  void asyncAt(double deadline, std::function<void()> work) override {
    core_->schedule(state_, deadline, std::move(work));
  }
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
  while (!core_->tasks.empty()) {
    auto dropped = std::move(core_->tasks);
    core_->tasks.clear();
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

size_t SimDispatch::pendingCount() const { return core_->tasks.size(); }

std::optional<double> SimDispatch::nextDeadline() const {
  if (core_->tasks.empty()) return std::nullopt;
  return core_->tasks.begin()->first.first;
}

}  // namespace corvane::sim
