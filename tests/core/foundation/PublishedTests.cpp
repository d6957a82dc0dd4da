#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/Published.h"
#include "tests/support/WaitLimit.h"

namespace corvane {
namespace {

TEST(PublishedTest, NewSubscriberGetsTheCurrentValueThenEachNewOne) {
  Published<std::string> status("stopped");
  std::vector<std::string> seen;
  auto token = status.subscribe([&](const std::string& v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<std::string>{"stopped"}));
  status.set("running");
  status.set("running");  // every set is delivered
  EXPECT_EQ(seen, (std::vector<std::string>{"stopped", "running", "running"}));
  EXPECT_EQ(status.value(), "running");
}

TEST(PublishedTest, WillChangeComesBeforeTheValueIsStoredAndDidChangeAfter) {
  Published<int> p(1);
  std::vector<std::string> trace;
  auto will = p.subscribeWillChange([&](int incoming) {
    trace.push_back("will " + std::to_string(incoming) + " while " + std::to_string(p.value()));
  });
  auto did = p.subscribe([&](int v) { trace.push_back("did " + std::to_string(v) + " stored " + std::to_string(p.value())); });
  p.set(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"did 1 stored 1", "will 2 while 1", "did 2 stored 2"}));
}

TEST(PublishedTest, SubscriptionEndsWithItsToken) {
  Published<int> p(0);
  int calls = 0;
  {
    auto token = p.subscribe([&](int) { ++calls; });
    p.set(1);
  }
  p.set(2);
  EXPECT_EQ(calls, 2);

  auto token = p.subscribe([&](int) { ++calls; });
  Subscription moved = std::move(token);
  EXPECT_FALSE(token.isActive());
  EXPECT_TRUE(moved.isActive());
  moved.cancel();
  p.set(3);
  EXPECT_EQ(calls, 3);
}

TEST(PublishedTest, ObserversMaySetSubscribeAndUnsubscribeDuringDelivery) {
  Published<int> p(0);
  std::vector<int> second;
  Subscription late;
  Subscription self;
  self = p.subscribe([&](int v) {
    if (v == 1) {
      late = p.subscribe([&](int w) { second.push_back(w); });
      p.set(2);  // re-entrant set: no lock is held while delivering
      self.cancel();
    }
  });
  p.set(1);
  p.set(3);
  EXPECT_EQ(second, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.value(), 3);
}

TEST(PublishedTest, TokenMayOutliveThePublished) {
  Subscription token;
  {
    Published<int> p(0);
    token = p.subscribe([](int) {});
  }
  token.cancel();  // must not touch the destroyed state
  EXPECT_FALSE(token.isActive());
}

// An observer that sets a newer value: the observers after it get only the newer one, never
// the outdated value afterwards (they would end on it).
TEST(PublishedTest, ANestedSetSupersedesTheOuterDelivery) {
  Published<int> p(0);
  std::vector<int> first, second, third;
  std::vector<int> willHeard;
  auto a = p.subscribe([&](int v) {
    first.push_back(v);
    if (v == 1) p.set(2);
  });
  auto b = p.subscribe([&](int v) { second.push_back(v); });
  auto c = p.subscribe([&](int v) { third.push_back(v); });
  p.set(1);
  EXPECT_EQ(first, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(second, (std::vector<int>{0, 2}));
  EXPECT_EQ(third, (std::vector<int>{0, 2}));
  EXPECT_EQ(p.value(), 2);

  // A set nested in a will-change observer stores first; the outer one is still announced to
  // the later observers, since it is stored last.
  Published<int> q(0);
  std::vector<int> didHeard;
  auto w1 = q.subscribeWillChange([&](int v) {
    if (v == 1) q.set(5);
  });
  auto w2 = q.subscribeWillChange([&](int v) { willHeard.push_back(v); });
  auto d = q.subscribe([&](int v) { didHeard.push_back(v); });
  q.set(1);
  EXPECT_EQ(willHeard, (std::vector<int>{5, 1}));
  EXPECT_EQ(didHeard, (std::vector<int>{0, 5, 1}));
  EXPECT_EQ(q.value(), 1);
}

// Values set on several threads: every observer ends on the value stored last.
TEST(PublishedTest, ObserversEndOnTheLatestValueWhenThreadsSet) {
  Published<int> p(0);
  constexpr int kObservers = 4;
  std::atomic<int> last[kObservers] = {};
  std::vector<Subscription> tokens;
  for (int i = 0; i < kObservers; ++i) tokens.push_back(p.subscribe([&last, i](int v) { last[i].store(v); }));
  std::vector<std::thread> setters;
  for (int t = 0; t < 4; ++t) {
    setters.emplace_back([&p, t] {
      for (int n = 1; n <= 2000; ++n) p.set(t * 10000 + n);
    });
  }
  Subscription late;
  std::atomic<int> lateLast{-1};
  late = p.subscribe([&](int v) { lateLast.store(v); });
  {
    test_support::Watchdog watchdog("the threads setting the value did not finish");
    for (auto& s : setters) s.join();
  }
  const int latest = p.value();
  for (int i = 0; i < kObservers; ++i) EXPECT_EQ(last[i].load(), latest) << i;
  EXPECT_EQ(lateLast.load(), latest);
}

// A delivery running on another thread when cancel() is called: cancel() returns only after it
// finished, so the subscriber may be destroyed right after.
TEST(PublishedTest, CancelWaitsForADeliveryRunningOnAnotherThread) {
  Published<int> p(0);
  std::binary_semaphore started(0), release(0);
  std::atomic<bool> finished{false};
  auto token = p.subscribe([&](int v) {
    if (v != 1) return;
    started.release();
    release.acquire();
    finished.store(true);
  });
  std::thread setter([&] { p.set(1); });
  {
    // A failed wait cannot return from the test with the setter's thread still running.
    test_support::Watchdog watchdog("the delivery of 1 did not start, or cancel() and the setter did not finish");
    started.acquire();
    std::thread releaser([&] { release.release(); });
    token.cancel();
    EXPECT_TRUE(finished.load());
    releaser.join();
    setter.join();
  }
  // Cancelling from inside its own delivery does not wait for itself.
  Subscription self;
  int calls = 0;
  self = p.subscribe([&](int v) {
    ++calls;
    if (v == 2) self.cancel();
  });
  p.set(2);
  p.set(3);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace corvane
