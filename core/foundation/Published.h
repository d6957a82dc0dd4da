#pragma once
// Published state: a value that observers follow.
//
//  - subscribe() hands the current value to the new observer at once, then every later value;
//  - subscribeWillChange() observers hear of a new value before it is stored (value() still
//    answers the old one), subscribe() observers after it is stored;
//  - both run on the thread that calls set(), and never under the internal lock, so an
//    observer may read the value, set it, subscribe or end its own subscription;
//  - a subscription ends when its Subscription token is destroyed or cancelled; the token may
//    outlive the Published. After cancel() returns no new delivery starts for it.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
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
  void set(T newValue) {
    for (const auto& entry : snapshot(&State::willChange)) entry->deliver(newValue);
    std::vector<std::shared_ptr<Entry>> observers;
    const T stored = [&] {
      std::scoped_lock guard(state_->mutex);
      state_->value = std::move(newValue);
      observers = state_->didChange;
      return state_->value;
    }();
    for (const auto& entry : observers) entry->deliver(stored);
  }

  // Called with the current value at once, then with each value after it is stored.
  [[nodiscard]] Subscription subscribe(Observer observer) {
    auto entry = std::make_shared<Entry>(std::move(observer));
    const T current = [&] {
      std::scoped_lock guard(state_->mutex);
      state_->didChange.push_back(entry);
      return state_->value;
    }();
    entry->deliver(current);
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
  struct Entry {
    explicit Entry(Observer o) : observer(std::move(o)) {}
    void deliver(const T& v) const {
      if (active.load()) observer(v);
    }
    Observer observer;
    std::atomic<bool> active{true};
  };
  struct State {
    explicit State(T v) : value(std::move(v)) {}
    std::mutex mutex;
    T value;
    std::vector<std::shared_ptr<Entry>> willChange;
    std::vector<std::shared_ptr<Entry>> didChange;
  };
  using List = std::vector<std::shared_ptr<Entry>> State::*;

  std::vector<std::shared_ptr<Entry>> snapshot(List list) const {
    std::scoped_lock guard(state_->mutex);
    return (*state_).*list;
  }

  Subscription token(const std::shared_ptr<Entry>& entry, List list) {
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<Entry> weakEntry = entry;
    return Subscription([weakState, weakEntry, list] {
      auto e = weakEntry.lock();
      if (!e) return;
      e->active.store(false);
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
