#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/input/ButtonSourceObservationQueue.h"

namespace corvane {
namespace {

const std::vector<std::string> kAB{"A", "B"};

TEST(ButtonSourceObservationQueue, IgnoresInvalidRecords) {
  ButtonSourceObservationQueue q;
  q.record(0, true, "A", 1);
  q.record(33, true, "A", 1);
  q.record(4, true, "", 1);
  q.record(4, true, "A", std::numeric_limits<double>::infinity());
  q.record(4, true, "A", std::nan(""));
  EXPECT_TRUE(q.edges().empty());
}

TEST(ButtonSourceObservationQueue, TakesTheOldestFreshEdgeOfTheDirection) {
  ButtonSourceObservationQueue q;
  q.record(4, true, "A", 10.0);
  q.record(4, true, "B", 10.05);
  EXPECT_EQ(q.take(4, true, 10.10, kAB), "A");
  EXPECT_EQ(q.take(4, true, 10.10, kAB), "B");
  EXPECT_EQ(q.take(4, true, 10.10, kAB), std::nullopt);
  EXPECT_TRUE(q.edges().empty());

  q.record(4, true, "A", 10.0);
  q.record(4, true, "B", 10.05);
  EXPECT_EQ(q.take(4, true, 10.17, kAB), "B");  // 0.17 s old is stale

  // Exactly maximumAge old stays; binary-exact times so the difference is exactly 0.15625.
  q.maximumAge = 0.15625;
  q.record(5, true, "A", 8.0);
  EXPECT_EQ(q.take(5, true, 8.15625, kAB), "A");
}

TEST(ButtonSourceObservationQueue, PrunesDisconnectedAndKeepsOtherDirectionsAndLaterEdges) {
  ButtonSourceObservationQueue q;
  q.record(4, true, "C", 1.0);
  q.record(4, false, "A", 1.01);
  q.record(4, true, "B", 1.12);
  EXPECT_EQ(q.take(4, true, 1.1, kAB), std::nullopt);
  ASSERT_EQ(q.edges().at(4).size(), 2u);  // C dropped for good; the up and the later edge stay
  EXPECT_EQ(q.take(4, false, 1.1, kAB), "A");
  EXPECT_EQ(q.take(4, true, 1.12, {"A", "B", "C"}), "B");
  EXPECT_TRUE(q.edges().empty());
}

TEST(ButtonSourceObservationQueue, CapacityAndDiscard) {
  ButtonSourceObservationQueue q;
  for (int i = 0; i < 33; ++i) q.record(2, true, "D" + std::to_string(i), 5.0);
  ASSERT_EQ(q.edges().at(2).size(), 32u);
  EXPECT_EQ(q.edges().at(2).front().deviceID, "D1");

  ButtonSourceObservationQueue d;
  double t = 3.1;
  d.record(3, true, "A", t);
  d.discard(3, true, "A", std::nextafter(t, 4.0));
  d.discard(3, false, "A", t);
  d.discard(3, true, "B", t);
  EXPECT_EQ(d.edges().at(3).size(), 1u);
  d.discard(3, true, "A", t);
  EXPECT_TRUE(d.edges().empty());
}

TEST(ButtonEventClock, PicksThePlausibleReadingAndNeverTheFuture) {
  ButtonEventClock clock(125, 3);
  volatile double now = 1000.0;
  EXPECT_DOUBLE_EQ(clock.uptime(24'000'000'000ull, now), 1000.0);
  EXPECT_EQ(clock.uptime(999'990'000'000ull, now), 999.99);
  EXPECT_EQ(clock.uptime(2'000'000'000'000ull, now), 1000.0);  // later than now
  EXPECT_EQ(clock.uptime(0, now), 1000.0);
  EXPECT_EQ(clock.uptime(5, -1.0), 0.0);
  EXPECT_EQ(clock.uptime(5, std::nan("")), 0.0);
  EXPECT_EQ(ButtonEventClock(0, 3).secondsPerMachTick(), 1e-9);
  EXPECT_EQ(ButtonEventClock(3, 0).secondsPerMachTick(), 1e-9);
}

}  // namespace
}  // namespace corvane
