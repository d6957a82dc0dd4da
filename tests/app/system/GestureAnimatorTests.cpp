#include <gtest/gtest.h>

#include <cmath>

#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace {

struct SequencePost {
  double progress, velocity;
  int64_t phase, motion;
  bool operator==(const SequencePost&) const = default;
};

TEST(KestrelDockSwipeSequence, PhasesProgressVelocityAndRetries) {
  sim::SimulatedHost host;
  std::vector<SequencePost> posts;
  auto seq = std::make_unique<KestrelDockSwipeSequence>(
      [&](double p, double v, int64_t phase, int64_t m) { posts.push_back({p, v, phase, m}); },
      mainQueueEndScheduler(host));
  seq->handle(1, 1, 0.25);
  seq->handle(1, 2, 0.5);
  seq->handle(2, 2, 0.5);  // another motion: dropped
  seq->handle(1, 2, 0);    // no change: dropped
  seq->handle(1, 4, 0);
  EXPECT_EQ(posts, (std::vector<SequencePost>{{0.25, 0, 1, 1}, {0.75, 0, 2, 1}, {0.75, 50, 4, 1}}));
  host.advance(0.2);
  host.advance(0.3);
  host.advance(1);
  EXPECT_EQ(posts.size(), 5u);
  EXPECT_EQ(posts[3], (SequencePost{0.75, 50, 4, 1}));
  EXPECT_EQ(posts[4], (SequencePost{0.75, 50, 4, 1}));

  // The last movement went back toward the start: the end is a cancel.
  posts.clear();
  seq->handle(3, 1, 0.25);
  seq->handle(3, 2, -0.125);
  seq->handle(3, 4, 0);
  EXPECT_EQ(posts.back(), (SequencePost{0.125, -12.5, 8, 3}));

  // A new swipe suppresses the repeats of the old one and cancels a running one first.
  posts.clear();
  seq->handle(1, 1, 0.5);
  EXPECT_EQ(posts, (std::vector<SequencePost>{{0.5, 0, 1, 1}}));
  seq->handle(2, 1, 0.25);
  EXPECT_EQ(posts[1], (SequencePost{0.5, 50, 8, 1}));
  host.advance(1);
  EXPECT_EQ(posts.size(), 3u);

  // A released sequence runs no retries.
  seq->handle(2, 4, 0);
  const size_t before = posts.size();
  seq.reset();
  host.advance(1);
  EXPECT_EQ(posts.size(), before);
}

TEST(KestrelDockSwipeAnimator, FramePacedSwipeWithRepeatedEnd) {
  sim::SimulatedHost host;
  std::vector<KestrelDockSwipeAnimation::Frame> frames;
  KestrelDockSwipeAnimator animator([&](const auto& f) { frames.push_back(f); },
                                    screenFrameDriverFactory(host, true), mainQueueEndScheduler(host));
  const double t0 = host.clock().uptime();
  animator.begin(1, t0);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().phase, 1);
  animator.begin(3, t0 + 0.01);  // the same direction: nothing new
  const size_t afterBegin = frames.size();
  host.advance(0.3);
  ASSERT_GT(frames.size(), afterBegin);
  EXPECT_FALSE(animator.isRunning());
  ASSERT_TRUE(animator.driver() && animator.driver()->isPaused());
  const auto end = frames.back();
  EXPECT_EQ(end.phase, 4);
  EXPECT_NEAR(end.progress, 1.0, 1e-9);
  for (size_t i = 1; i + 1 < frames.size(); ++i) EXPECT_EQ(frames[i].phase, 2);
  const size_t ended = frames.size();
  host.advance(0.5);
  ASSERT_EQ(frames.size(), ended + 2);
  EXPECT_EQ(frames[ended], end);
  EXPECT_EQ(frames[ended + 1], end);

  // A begin between the end and its repeats suppresses the repeats; the other direction
  // cancels the running swipe first.
  frames.clear();
  animator.begin(1, host.clock().uptime());
  host.advance(0.3);
  animator.begin(-1, host.clock().uptime());
  host.advance(0.05);
  animator.begin(1, host.clock().uptime());
  host.advance(1);
  int repeatsOfFirstEnd = 0, cancels = 0;
  for (const auto& f : frames) {
    if (f.phase == 4 && f.progress > 0.99) ++repeatsOfFirstEnd;
    if (f.phase == 8) ++cancels;
  }
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(repeatsOfFirstEnd, 1 + 3);  // the first swipe's end, the last swipe's end and its two repeats
}

TEST(KestrelDockSwipeAnimator, NoScreenNoOutput) {
  sim::SimulatedHost host;
  host.displays().setDisplays({});
  std::vector<KestrelDockSwipeAnimation::Frame> frames;
  KestrelDockSwipeAnimator animator([&](const auto& f) { frames.push_back(f); },
                                    screenFrameDriverFactory(host, true), mainQueueEndScheduler(host));
  animator.begin(1, host.clock().uptime());
  host.advance(1);
  EXPECT_TRUE(frames.empty());
  EXPECT_FALSE(animator.isRunning());
}

// A frame driver the test ticks by hand.
struct ManualFrameDriver final : FrameDriver {
  bool paused = true;
  void setPaused(bool p) override { paused = p; }
  bool isPaused() const override { return paused; }
  void invalidate() override {}
};

struct TouchPost {
  WheelScrollAnimationVector delta;
  int64_t phase, momentum;
};

struct TouchFixture : ::testing::Test {
  std::vector<TouchPost> posts;
  ManualFrameDriver* driver = nullptr;
  KestrelTouchAnimator make(bool pan) {
    return KestrelTouchAnimator([this](const auto& d, int64_t p, int64_t m) { posts.push_back({d, p, m}); },
                                [this](std::function<void(double)>) {
                                  auto d = std::make_unique<ManualFrameDriver>();
                                  driver = d.get();
                                  return d;
                                },
                                pan);
  }
  std::vector<std::pair<int64_t, int64_t>> phases() const {
    std::vector<std::pair<int64_t, int64_t>> r;
    for (const auto& p : posts) r.emplace_back(p.phase, p.momentum);
    return r;
  }
};

TEST_F(TouchFixture, PanWithMomentumAfterRelease) {
  auto pan = make(true);
  const double f = 1.0 / 60;
  pan.add({30, 0}, 0);
  pan.tick(f);
  pan.tick(2 * f);
  pan.tick(3 * f);  // ran out, waiting for more input
  EXPECT_TRUE(driver->paused);
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_NEAR(posts[0].delta.vertical, 10, 1e-9);
  pan.setFinishing(true);
  pan.end(3 * f);
  ASSERT_TRUE(pan.hasMomentum());
  EXPECT_FALSE(driver->paused);
  // Velocity 10 / (1/60) = 600 units per second.
  const double speed = 600;
  double emitted = 0;
  double t = 3 * f;
  while (pan.hasMomentum() && t < 5) {
    t += f;
    pan.tick(t);
  }
  for (const auto& p : posts) {
    if (p.momentum == 1 || p.momentum == 2) emitted += p.delta.vertical;
  }
  EXPECT_NEAR(emitted, (std::pow(speed, 1.3) - 1) / 39, 1e-6);
  EXPECT_NEAR(t - 3 * f, (std::pow(speed, 0.3) - 1) / 9, 2 * f);
  const auto ph = phases();
  EXPECT_EQ(ph[0], (std::pair<int64_t, int64_t>{1, 0}));
  EXPECT_EQ(ph[3], (std::pair<int64_t, int64_t>{4, 0}));
  EXPECT_EQ(ph[4], (std::pair<int64_t, int64_t>{0, 1}));
  const std::vector<std::pair<int64_t, int64_t>> tail(ph.end() - 3, ph.end());
  EXPECT_EQ(tail, (std::vector<std::pair<int64_t, int64_t>>{{0, 3}, {128, 0}, {8, 0}}));
  EXPECT_TRUE(driver->paused);
}

TEST_F(TouchFixture, LateReleaseHasNoMomentumAndNewInputEndsMomentum) {
  auto pan = make(true);
  const double f = 1.0 / 60;
  pan.add({30, 0}, 0);
  for (int i = 1; i <= 3; ++i) pan.tick(i * f);
  pan.setFinishing(true);
  pan.end(0.5);  // long after the last motion
  EXPECT_FALSE(pan.hasMomentum());
  EXPECT_EQ(posts.back().phase, 4);

  posts.clear();
  pan.add({30, 0}, 1);
  for (int i = 1; i <= 3; ++i) pan.tick(1 + i * f);
  pan.setFinishing(true);
  pan.end(1 + 3 * f);
  pan.tick(1 + 4 * f);
  ASSERT_TRUE(pan.hasMomentum());
  posts.clear();
  pan.add({5, 0}, 1 + 5 * f);
  const auto ph = phases();
  ASSERT_GE(ph.size(), 4u);
  EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>(ph.begin(), ph.begin() + 4)),
            (std::vector<std::pair<int64_t, int64_t>>{{0, 3}, {128, 0}, {8, 0}, {1, 0}}));
}

// Frames closer than 1/240 s count as 1/240 s apart, so one early frame cannot make a huge
// release velocity.
TEST_F(TouchFixture, CloseFramesUseTheShortestFrameTime) {
  auto pan = make(true);
  pan.add({30, 0}, 0);     // first frame: 10 over 1/60 s
  pan.tick(0.001);         // 0.6 more, 0.001 s later: counted over 1/240 s
  pan.setFinishing(true);
  pan.end(0.001);
  ASSERT_TRUE(pan.hasMomentum());
  const double speed = 0.6 * 240;
  double t = 0.001;
  while (pan.hasMomentum() && t < 5) pan.tick(t += 1.0 / 60);
  double emitted = 0;
  for (const auto& p : posts) {
    if (p.momentum == 1 || p.momentum == 2) emitted += p.delta.vertical;
  }
  EXPECT_NEAR(emitted, (std::pow(speed, 1.3) - 1) / 39, 1e-6);
}

TEST_F(TouchFixture, ZoomThatChangesDirectionEnds) {
  auto zoom = make(false);
  zoom.add({1, 0}, 0);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].phase, 1);
  zoom.add({-1, 0}, 0.01);
  EXPECT_EQ(posts.back().phase, 8);
  EXPECT_FALSE(zoom.isAnimating());
  const size_t n = posts.size();
  zoom.tick(0.02);
  EXPECT_EQ(posts.size(), n);
}

TEST(KestrelPointerFreeze, HoldsThePointerAndRestoresOnce) {
  std::vector<Point> warps;
  int restores = 0;
  KestrelPointerFreeze freeze({[&](Point p) { warps.push_back(p); }, [&]() -> std::function<void()> {
                                 return [&] { ++restores; };
                               }});
  freeze.begin({10, 20});
  freeze.hold();
  freeze.end();
  freeze.end();
  EXPECT_EQ(warps, (std::vector<Point>{{10, 20}, {10, 20}}));
  EXPECT_EQ(restores, 1);
  freeze.hold();
  EXPECT_EQ(warps.size(), 2u);

  sim::SimulatedHost host;
  {
    KestrelPointerFreeze real(KestrelPointerFreeze::defaultEnvironment(host.eventSystem()));
    real.begin({5, 6});
    real.hold();
  }
  EXPECT_EQ(host.eventSystem().cursorWarps(), (std::vector<Point>{{5, 6}, {5, 6}}));
}

}  // namespace
}  // namespace corvane
