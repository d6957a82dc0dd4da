#pragma once
// Coalesces live window layouts while a panel selection or a trackpad gesture still moves.
//
// Pointer movement asks for far more layouts than Accessibility can carry out, and a layout
// may become stale while it runs. The executor runs at most one request at a time on a serial
// queue, keeps only the newest waiting request, drops a request whose key equals the last
// accepted one (even when that one has already run), and hands every request an `isCurrent`
// test that turns false once a newer request is accepted or `cancel()` is called.
//
// The queue is injected as a callable that runs work later, in order (the app layer backs it
// with a serial queue of the platform), so the core needs no threads of its own. The scheduled
// drain and every `isCurrent` hold the executor's state weakly: destroying the executor while
// work is scheduled is safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace corvane {

template <class Key>
  requires std::equality_comparable<Key>
class LiveWindowLayoutExecutor final {
 public:
  using IsCurrent = std::function<bool()>;
  using Perform = std::function<void(const IsCurrent& isCurrent)>;
  // Runs work later on the serial queue.
  using Queue = std::function<void(std::function<void()>)>;

  explicit LiveWindowLayoutExecutor(Queue queue) : state_(std::make_shared<State>(std::move(queue))) {}
  // A request still running sees `isCurrent` turn false; nothing waiting runs any more.
  ~LiveWindowLayoutExecutor() {
    std::scoped_lock guard(state_->lock);
    state_->generation += 1;
    state_->pending.reset();
  }
  LiveWindowLayoutExecutor(const LiveWindowLayoutExecutor&) = delete;
  LiveWindowLayoutExecutor& operator=(const LiveWindowLayoutExecutor&) = delete;

  // Offers a request; returns at once.
  void submit(const Key& key, Perform perform) {
    bool schedule = false;
    {
      std::scoped_lock guard(state_->lock);
      if (state_->lastKey && *state_->lastKey == key) return;
      state_->lastKey = key;
      state_->revision += 1;
      // An older waiting request is replaced without running.
      state_->pending = Request{state_->generation, state_->revision, std::move(perform)};
      if (!state_->running) {
        state_->running = true;
        schedule = true;
      }
    }
    if (schedule) {
      std::weak_ptr<State> weak = state_;
      state_->queue([weak] {
        if (auto state = weak.lock()) drain(state);
      });
    }
  }

  // Invalidates the waiting request and any running one; returns at once.
  void cancel() {
    std::scoped_lock guard(state_->lock);
    state_->generation += 1;
    state_->lastKey.reset();
    state_->pending.reset();
  }

 private:
  struct Request {
    int64_t generation = 0;
    int64_t revision = 0;
    Perform perform;
  };

  struct State {
    explicit State(Queue q) : queue(std::move(q)) {}
    Queue queue;
    std::mutex lock;
    int64_t generation = 0;
    int64_t revision = 0;
    std::optional<Key> lastKey;
    std::optional<Request> pending;
    bool running = false;
  };

  static void drain(const std::shared_ptr<State>& state) {
    for (;;) {
      Request request;
      {
        std::scoped_lock guard(state->lock);
        if (!state->pending) {
          state->running = false;
          return;
        }
        request = std::move(*state->pending);
        state->pending.reset();
      }
      std::weak_ptr<State> weak = state;
      const int64_t generation = request.generation;
      const int64_t revision = request.revision;
      IsCurrent isCurrent = [weak, generation, revision] {
        auto s = weak.lock();
        if (!s) return false;
        std::scoped_lock guard(s->lock);
        return s->generation == generation && s->revision == revision;
      };
      if (request.perform) request.perform(isCurrent);
    }
  }

  std::shared_ptr<State> state_;
};

}  // namespace corvane
