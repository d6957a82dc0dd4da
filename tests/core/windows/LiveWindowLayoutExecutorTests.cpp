#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/windows/LiveWindowLayoutExecutor.h"

namespace corvane {
namespace {

// A serial queue that runs its work only when the test drains it.
struct ManualQueue {
  std::deque<std::function<void()>> work;
  std::function<void(std::function<void()>)> executor() {
    return [this](std::function<void()> f) { work.push_back(std::move(f)); };
  }
  void drain() {
    while (!work.empty()) {
      auto f = std::move(work.front());
      work.pop_front();
      f();
    }
  }
};

struct Fixture {
  ManualQueue queue;
  std::unique_ptr<LiveWindowLayoutExecutor<std::string>> executor =
      std::make_unique<LiveWindowLayoutExecutor<std::string>>(queue.executor());
  std::vector<std::string> ran;

  // A request that records its key and, optionally, does something while it runs.
  void submit(const std::string& key, std::function<void(const std::function<bool()>&)> during = {}) {
    executor->submit(key, [this, key, during](const std::function<bool()>& isCurrent) {
      ran.push_back(key);
      if (during) during(isCurrent);
    });
  }
};

TEST(LiveWindowLayoutExecutor, RepeatedKeysRunOnce) {
  Fixture f;
  f.submit("A");
  f.submit("A");
  f.submit("A");
  EXPECT_EQ(f.queue.work.size(), 1u);
  f.queue.drain();
  EXPECT_EQ(f.ran, std::vector<std::string>{"A"});
  // The same key after it has run is still dropped; after cancel() it runs again.
  f.submit("A");
  f.queue.drain();
  EXPECT_EQ(f.ran, std::vector<std::string>{"A"});
  f.executor->cancel();
  f.submit("A");
  f.queue.drain();
  EXPECT_EQ(f.ran, (std::vector<std::string>{"A", "A"}));
}

TEST(LiveWindowLayoutExecutor, OnlyTheNewestWaitingRequestRuns) {
  Fixture f;
  std::vector<bool> currentDuringA;
  f.submit("A", [&](const std::function<bool()>& isCurrent) {
    currentDuringA.push_back(isCurrent());
    f.submit("B");  // accepted while A runs: A is no longer current
    currentDuringA.push_back(isCurrent());
    f.submit("C");  // replaces B before it starts
  });
  f.queue.drain();
  EXPECT_EQ(f.ran, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(currentDuringA, (std::vector<bool>{true, false}));
  EXPECT_TRUE(f.queue.work.empty());  // one drain picked C up
}

TEST(LiveWindowLayoutExecutor, CancelDiscardsWaitingAndStopsRunning) {
  Fixture f;
  f.submit("A");
  f.executor->cancel();
  f.queue.drain();
  EXPECT_TRUE(f.ran.empty());

  std::function<bool()> kept;
  bool afterCancel = true;
  f.submit("B", [&](const std::function<bool()>& isCurrent) {
    kept = isCurrent;
    f.executor->cancel();
    afterCancel = isCurrent();
  });
  f.queue.drain();
  EXPECT_FALSE(afterCancel);
  EXPECT_FALSE(kept());

  // A request accepted after cancel() runs and is current.
  bool current = false;
  f.submit("B", [&](const std::function<bool()>& isCurrent) { current = isCurrent(); });
  f.queue.drain();
  EXPECT_TRUE(current);
  EXPECT_EQ(f.ran, (std::vector<std::string>{"B", "B"}));
}

TEST(LiveWindowLayoutExecutor, OutlivedByItsScheduledWork) {
  Fixture f;
  std::function<bool()> kept;
  f.submit("A", [&](const std::function<bool()>& isCurrent) { kept = isCurrent; });
  f.queue.drain();
  EXPECT_TRUE(kept());
  f.submit("B");
  f.executor.reset();
  f.queue.drain();  // the scheduled drain finds no executor and does nothing
  EXPECT_EQ(f.ran, std::vector<std::string>{"A"});
  EXPECT_FALSE(kept());
}

}  // namespace
}  // namespace corvane
