#pragma once
// Published state: a value that observers follow.
//
//  - subscribe() hands the current value to the new observer at once, then every later value;
//  - subscribeWillChange() observers hear of a new value before it is stored (value() still
//    answers the old one), subscribe() observers after it is stored;
//  - both run on the thread that calls set(), and never under the internal lock, so an
//    observer may read the value, set it, subscribe or end its own subscription;
//  - each stored value carries a version: once a newer value is stored, an older one is no
//    longer handed to subscribe() observers (a set nested in an observer, or a set on another
//    thread, wins), so every observer ends on the latest value;
//  - one observer never runs on two threads at once: a value that arrives while another thread
//    is calling it is handed to that thread, which calls it again before it returns;
//  - a subscription ends when its Subscription token is destroyed or cancelled; the token may
//    outlive the Published. After cancel() returns no delivery starts for it, and none is still
//    running on another thread (cancel() waits for it; from inside the observer it does not).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace corvane {

// Ends a subscription when cancelled or destroyed. Move-only; a default token holds nothing.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto c = std::exchange(cancel_, nullptr)) c();
  }
  bool isActive() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// The calls to one observer, shared by Published and the user defaults.
//  - deliverLatest(value, version) drops a value whose version is not newer than one already
//    handed over (versions start at 1); deliverEach(value) hands every value over, in order.
//  - The observer runs without the lock held and never on two threads at once: a value that
//    arrives while another thread is calling it waits for that thread, which passes it on
//    (only the newest, for deliverLatest) before it returns. A value set by the observer
//    itself, on its own thread, is delivered at once (nested), as a plain call would be.
//  - cancel(): no call starts after it returns, and it waits for a call running on another
//    thread (not for one up its own stack), so the observer's owner may be destroyed next.
template <class T>
class ObserverChannel {
 public:
  using Observer = std::function<void(const T&)>;

  explicit ObserverChannel(Observer observer) : observer_(std::move(observer)) {}
  ObserverChannel(const ObserverChannel&) = delete;
  ObserverChannel& operator=(const ObserverChannel&) = delete;

  void deliverLatest(const T& value, uint64_t version) {
    std::unique_lock lock(mutex_);
    if (!active_ || version <= newest_) return;
    newest_ = version;
    if (busyElsewhere()) {
      pending_.clear();
      pending_.push_back(value);
      return;
    }
    call(lock, value);
  }

  void deliverEach(const T& value) {
    std::unique_lock lock(mutex_);
    if (!active_) return;
    if (busyElsewhere()) {
      pending_.push_back(value);
      return;
    }
    call(lock, value);
  }

  void cancel() {
    std::unique_lock lock(mutex_);
    active_ = false;
    pending_.clear();
    idle_.wait(lock, [this] { return depth_ == 0 || caller_ == std::this_thread::get_id(); });
  }

  bool isActive() const {
    std::scoped_lock guard(mutex_);
    return active_;
  }

 private:
  bool busyElsewhere() const { return depth_ > 0 && caller_ != std::this_thread::get_id(); }

  // Called with the lock held; returns with it held.
  void call(std::unique_lock<std::mutex>& lock, const T& first) {
    struct Depth {
      explicit Depth(ObserverChannel& c) : channel(c) {
        if (channel.depth_++ == 0) channel.caller_ = std::this_thread::get_id();
      }
      ~Depth() {  // with the lock held, also when the observer throws
        if (--channel.depth_ == 0) {
          channel.caller_ = std::thread::id();
          channel.idle_.notify_all();
        }
      }
      ObserverChannel& channel;
    } depth(*this);
    struct Relock {
      explicit Relock(std::unique_lock<std::mutex>& l) : lock(l) { lock.unlock(); }
      ~Relock() { lock.lock(); }
      std::unique_lock<std::mutex>& lock;
    };
    {
      Relock unlocked(lock);
      observer_(first);
    }
    while (active_ && !pending_.empty()) {
      T next = std::move(pending_.front());
      pending_.pop_front();
      Relock unlocked(lock);
      observer_(next);
    }
  }

  Observer observer_;
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  bool active_ = true;
  uint64_t newest_ = 0;
  int depth_ = 0;             // calls running, nested ones included (all on caller_)
  std::thread::id caller_;    // the thread calling the observer while depth_ > 0
  std::deque<T> pending_;     // values handed over by other threads meanwhile
};

template <class T>
class Published {
 public:
  using Observer = std::function<void(const T&)>;

  Published() : state_(std::make_shared<State>(T{})) {}
  explicit Published(T initial) : state_(std::make_shared<State>(std::move(initial))) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  T value() const {
    std::scoped_lock guard(state_->mutex);
    return state_->value;
  }

  // Will-change observers hear `newValue`, then it is stored, then did-change observers hear it.
  // Every announcement reaches every will-change observer (a value announced later may still
  // be stored earlier, when the later set is nested in an observer of this one).
  void set(T newValue) {
    std::vector<std::shared_ptr<Entry>> observers;
    {
      std::scoped_lock guard(state_->mutex);
      observers = state_->willChange;
    }
    for (const auto& entry : observers) entry->deliverEach(newValue);
    uint64_t version = 0;
    const T stored = [&] {
      std::scoped_lock guard(state_->mutex);
      state_->value = std::move(newValue);
      version = ++state_->version;
      observers = state_->didChange;
      return state_->value;
    }();
    for (const auto& entry : observers) {
      if (isOutdated(version)) break;  // the newer value goes to everyone
      entry->deliverLatest(stored, version);
    }
  }

  // Called with the current value at once, then with each value after it is stored.
  [[nodiscard]] Subscription subscribe(Observer observer) {
    auto entry = std::make_shared<Entry>(std::move(observer));
    uint64_t version = 0;
    const T current = [&] {
      std::scoped_lock guard(state_->mutex);
      state_->didChange.push_back(entry);
      version = state_->version;
      return state_->value;
    }();
    entry->deliverLatest(current, version);  // dropped when a newer value reached it meanwhile
    return token(entry, &State::didChange);
  }

  // Called with each new value before it is stored.
  [[nodiscard]] Subscription subscribeWillChange(Observer observer) {
    auto entry = std::make_shared<Entry>(std::move(observer));
    {
      std::scoped_lock guard(state_->mutex);
      state_->willChange.push_back(entry);
    }
    return token(entry, &State::willChange);
  }

 private:
  using Entry = ObserverChannel<T>;
  struct State {
    explicit State(T v) : value(std::move(v)) {}
    std::mutex mutex;
    T value;
    uint64_t version = 1;  // of the stored value
    std::vector<std::shared_ptr<Entry>> willChange;
    std::vector<std::shared_ptr<Entry>> didChange;
  };
  using List = std::vector<std::shared_ptr<Entry>> State::*;

  bool isOutdated(uint64_t version) const {
    std::scoped_lock guard(state_->mutex);
    return state_->version != version;
  }

  Subscription token(const std::shared_ptr<Entry>& entry, List list) {
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<Entry> weakEntry = entry;
    return Subscription([weakState, weakEntry, list] {
      auto e = weakEntry.lock();
      if (!e) return;
      e->cancel();
      if (auto s = weakState.lock()) {
        std::vector<std::shared_ptr<Entry>> removed;  // destroyed after the lock is released
        std::scoped_lock guard(s->mutex);
        auto& entries = (*s).*list;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
          if (*it == e) {
            removed.push_back(std::move(*it));
            entries.erase(it);
            break;
          }
        }
      }
    });
  }

  std::shared_ptr<State> state_;
};

}  // namespace corvane
