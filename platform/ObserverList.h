#pragma once
// A list of callbacks that a service notifies: the notification centres of the desktop services.
// Observers are called on the notifying thread, in the order they were added, never under the
// list's lock, so an observer may add observers or end subscriptions (its own included). After
// a Subscription is cancelled no new delivery starts for it.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/foundation/Published.h"

namespace corvane::platform {

template <class... Args>
class ObserverList {
 public:
  using Callback = std::function<void(const Args&...)>;

  ObserverList() : state_(std::make_shared<State>()) {}
  ObserverList(const ObserverList&) = delete;
  ObserverList& operator=(const ObserverList&) = delete;

  [[nodiscard]] Subscription add(Callback callback) {
    auto entry = std::make_shared<Entry>(std::move(callback));
    {
      std::scoped_lock guard(state_->mutex);
      state_->entries.push_back(entry);
    }
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, entry] {
      entry->active = false;
      if (auto state = weak.lock()) {
        std::scoped_lock guard(state->mutex);
        std::erase(state->entries, entry);
      }
    });
  }

  void notify(const Args&... args) const {
    std::vector<std::shared_ptr<Entry>> entries;
    {
      std::scoped_lock guard(state_->mutex);
      entries = state_->entries;
    }
    for (const auto& entry : entries)
      if (entry->active) entry->callback(args...);
  }

  size_t count() const {
    std::scoped_lock guard(state_->mutex);
    return state_->entries.size();
  }

 private:
  struct Entry {
    explicit Entry(Callback c) : callback(std::move(c)) {}
    Callback callback;
    std::atomic<bool> active{true};
  };
  struct State {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
  };
  std::shared_ptr<State> state_;
};

}  // namespace corvane::platform
