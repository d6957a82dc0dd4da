#pragma once
// Work a unit of the live input queues on a dispatch queue may run after the unit has gone. The
// unit registers itself by a number and the queued work carries only that number, looked up when
// it runs: nothing is copied, so queueing allocates nothing (the work's closure stays within the
// small buffer of `std::function`).

#include <cstdint>
#include <map>
#include <mutex>

namespace corvane::live {

template <class T>
class QueuedOwner {
 public:
  explicit QueuedOwner(T* owner) {
    std::scoped_lock hold(lock());
    id_ = next()++;
    owners()[id_] = owner;
  }
  ~QueuedOwner() {
    std::scoped_lock hold(lock());
    owners().erase(id_);
  }
  QueuedOwner(const QueuedOwner&) = delete;
  QueuedOwner& operator=(const QueuedOwner&) = delete;

  uint64_t id() const { return id_; }
  // The owner of that number, or none when it has gone. Queued work runs on the owner's thread,
  // which is the only one that destroys it, so the answer holds while that work runs.
  static T* find(uint64_t id) {
    std::scoped_lock hold(lock());
    auto it = owners().find(id);
    return it == owners().end() ? nullptr : it->second;
  }

 private:
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }
  static std::map<uint64_t, T*>& owners() {
    static std::map<uint64_t, T*> m;
    return m;
  }
  static uint64_t& next() {
    static uint64_t n = 1;
    return n;
  }
  uint64_t id_ = 0;
};

}  // namespace corvane::live
