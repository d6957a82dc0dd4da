#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/Published.h"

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

}  // namespace
}  // namespace corvane
