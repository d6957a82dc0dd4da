#pragma once
// A window controller's one session, behind the controller's lock, with a copy of "a session
// runs" that may be read without it. The event tap asks every button and pointer event whether
// a session runs; almost always none does, and the answer then costs no lock. The copy changes
// only here, with the session, so it can never disagree with it once the lock is released: a
// reader that sees none is ordered before the change that starts one.

#include <atomic>
#include <optional>
#include <utility>

namespace corvane {

template <class Session>
class WindowSessionSlot {
 public:
  // Without the controller's lock. Seeing a session, a caller still takes the lock and looks
  // at the session itself (it may have ended meanwhile).
  bool runs() const { return runs_.load(std::memory_order_acquire); }

  // The rest only with the controller's lock held.
  explicit operator bool() const { return value_.has_value(); }
  bool has_value() const { return value_.has_value(); }
  Session* operator->() { return &*value_; }
  const Session* operator->() const { return &*value_; }
  Session& operator*() { return *value_; }
  const Session& operator*() const { return *value_; }
  const std::optional<Session>& value() const { return value_; }

  WindowSessionSlot& operator=(Session fresh) {
    value_ = std::move(fresh);
    runs_.store(true, std::memory_order_release);
    return *this;
  }
  // Takes the session out, if any.
  std::optional<Session> take() {
    std::optional<Session> taken;
    taken.swap(value_);
    runs_.store(false, std::memory_order_release);
    return taken;
  }

 private:
  std::optional<Session> value_;
  std::atomic<bool> runs_{false};
};

}  // namespace corvane
