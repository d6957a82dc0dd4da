#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Timer.h"
#include "platform/sim/SimDispatch.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::sim {
namespace {

using platform::DisplayLinkFrame;
using platform::WorkItem;

struct SimDispatchTest : ::testing::Test {
  SimDispatch dispatch{1000.0};
  ManualClock& clock = dispatch.clock();
  platform::DispatchQueue& main = dispatch.mainQueue();
  std::vector<std::string> trace;

  auto note(std::string text) {
    return [this, text] { trace.push_back(text + "@" + std::to_string(clock.uptime())); };
  }
};

TEST_F(SimDispatchTest, NothingRunsUntilTimeIsAdvanced) {
  main.async(note("a"));
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(dispatch.pendingCount(), 1u);
  dispatch.runDue();
  EXPECT_EQ(trace, (std::vector<std::string>{"a@1000.000000"}));
  EXPECT_EQ(clock.uptime(), 1000.0);
}

TEST_F(SimDispatchTest, RunsInDeadlineThenSubmissionOrderAcrossQueues) {
  auto serial = dispatch.makeSerialQueue("serial");
  main.asyncAfter(0.5, note("main+0.5"));
  serial->asyncAfter(0.25, note("serial+0.25"));
  main.asyncAt(1000.25, note("main@0.25"));  // same deadline, submitted later
  serial->async(note("serial now"));
  main.async(note("main now"));
  main.asyncAfter(2.0, note("too late"));

  dispatch.advance(1.0);

  EXPECT_EQ(trace, (std::vector<std::string>{"serial now@1000.000000", "main now@1000.000000",
                                             "serial+0.25@1000.250000", "main@0.25@1000.250000",
                                             "main+0.5@1000.500000"}));
  EXPECT_EQ(clock.uptime(), 1001.0);
  EXPECT_EQ(dispatch.nextDeadline(), 1002.0);
}

TEST_F(SimDispatchTest, WorkSubmittedWhileAdvancingRunsWhenItFallsDue) {
  main.asyncAfter(0.25, [&] {
    note("first")();
    main.async(note("chained now"));
    main.asyncAfter(0.5, note("chained later"));
    main.asyncAfter(5, note("beyond"));
  });
  dispatch.advance(1.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"first@1000.250000", "chained now@1000.250000",
                                             "chained later@1000.750000"}));
  EXPECT_EQ(dispatch.pendingCount(), 1u);
}

// Work queued for now and work queued for later are kept apart; wherever it was queued, due
// work runs in deadline order, then submission order.
TEST_F(SimDispatchTest, WorkDueAtTheSameInstantRunsInSubmissionOrderWhereverItWasQueued) {
  auto serial = dispatch.makeSerialQueue("serial");
  main.asyncAfter(0.5, [&] {
    note("timed 1")();
    main.async(note("queued now by timed 1"));
    main.asyncAt(clock.uptime(), note("queued at now by timed 1"));
  });
  serial->asyncAfter(0.5, note("timed 2"));  // falls due with timed 1, submitted before what it queues
  main.async([&] {
    note("now")();
    main.async(note("queued now by now"));
  });
  main.asyncAt(999.0, note("overdue"));  // queued after "now", due before it (the clock stays)
  EXPECT_EQ(dispatch.nextDeadline(), 999.0);
  EXPECT_EQ(dispatch.pendingCount(), 4u);

  dispatch.runDue();
  EXPECT_EQ(trace, (std::vector<std::string>{"overdue@1000.000000", "now@1000.000000", "queued now by now@1000.000000"}));
  EXPECT_EQ(dispatch.nextDeadline(), 1000.5);
  trace.clear();
  dispatch.advance(0.5);
  EXPECT_EQ(trace, (std::vector<std::string>{"timed 1@1000.500000", "timed 2@1000.500000",
                                             "queued now by timed 1@1000.500000",
                                             "queued at now by timed 1@1000.500000"}));

  // With the clock set back, work queued now is due before work queued earlier, which keeps its
  // deadline.
  trace.clear();
  main.async(note("queued at 1000.5"));
  clock.setUptime(1000.0);
  main.async(note("queued at 1000"));
  EXPECT_EQ(dispatch.nextDeadline(), 1000.0);
  dispatch.runDue();
  EXPECT_EQ(trace, (std::vector<std::string>{"queued at 1000@1000.000000"}));
  dispatch.advance(0.5);
  EXPECT_EQ(trace.back(), "queued at 1000.5@1000.500000");
  EXPECT_EQ(dispatch.pendingCount(), 0u);
  EXPECT_EQ(dispatch.nextDeadline(), std::nullopt);
}

// While the main queue waits, other queues' work queued behind its own runs; the main queue's
// pending work then runs in its order once the wait ends.
TEST_F(SimDispatchTest, WorkBehindABlockedQueueRunsWhileItWaitsAndTheRestKeepsItsOrder) {
  auto serial = dispatch.makeSerialQueue("serial");
  auto replied = dispatch.makeSemaphore(0);
  bool answered = false;
  size_t pendingAfterReply = 0;
  main.async([&] {
    main.async([&] { trace.push_back("main, queued before the wait"); });
    for (int i = 0; i < 100; ++i) {
      serial->async([&, i] {
        trace.push_back("serial " + std::to_string(i));
        if (i != 50) return;
        // Queued while earlier work of the wait has run: after the reply.
        main.async([&] { trace.push_back("main, queued during the wait"); });
        for (int j = 0; j < 40; ++j) serial->async([&, j] { trace.push_back("serial late " + std::to_string(j)); });
      });
    }
    serial->async([&] {
      pendingAfterReply = dispatch.pendingCount();
      replied->signal();
    });
    answered = replied->wait(1.0);
    trace.push_back("wait ended");
  });
  main.async([&] { trace.push_back("main, queued first"); });
  dispatch.runDue();

  EXPECT_TRUE(answered);
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) expected.push_back("serial " + std::to_string(i));
  expected.insert(expected.end(), {"wait ended", "main, queued first", "main, queued before the wait",
                                    "main, queued during the wait"});
  for (int j = 0; j < 40; ++j) expected.push_back("serial late " + std::to_string(j));
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(pendingAfterReply, 43u);  // the main queue's three, the late serial work
  EXPECT_EQ(dispatch.pendingCount(), 0u);
  EXPECT_EQ(clock.uptime(), 1000.0);
}

// Queued work is kept in storage reused from work that already ran: a long stream of work,
// much of it queued by running work, keeps its order, and what ran holds nothing any more.
TEST_F(SimDispatchTest, ReusedQueueStorageKeepsOrderAndReleasesWhatRan) {
  auto serial = dispatch.makeSerialQueue("serial");
  std::vector<int> order;
  std::vector<std::weak_ptr<int>> captures;
  int next = 0;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 100; ++i) {
      auto kept = std::make_shared<int>(next);
      captures.push_back(kept);
      const int n = next++;
      // Every third item queues one more at once; later deadlines run after earlier ones.
      platform::DispatchQueue& q = i % 2 == 0 ? main : *serial;
      q.asyncAfter(i % 5 == 0 ? 0.5 : 0.0, [&order, n, kept, &q] {
        (void)kept;  // held until the work has run
        order.push_back(n);
        if (n % 3 == 0) q.async([&order, n] { order.push_back(-n - 1); });
      });
    }
    dispatch.advance(1.0);
  }
  // Expected: per round, the items due now in submission order, each followed in turn by what
  // it queued (queued at the same deadline, after everything already submitted), then those of
  // +0.5 likewise.
  std::vector<int> expected;
  for (int round = 0; round < 3; ++round) {
    for (bool later : {false, true}) {
      std::vector<int> chained;
      for (int i = 0; i < 100; ++i) {
        if ((i % 5 == 0) != later) continue;
        const int n = round * 100 + i;
        expected.push_back(n);
        if (n % 3 == 0) chained.push_back(-n - 1);
      }
      expected.insert(expected.end(), chained.begin(), chained.end());
    }
  }
  EXPECT_EQ(order, expected);
  EXPECT_EQ(dispatch.pendingCount(), 0u);
  for (size_t i = 0; i < captures.size(); ++i) EXPECT_TRUE(captures[i].expired()) << "work " << i << " is still held";
}

TEST_F(SimDispatchTest, SettingTheClockBackDelaysPendingWork) {
  main.asyncAfter(1.0, note("due at 1001"));
  clock.setUptime(990.0);
  dispatch.advance(5.0);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(clock.uptime(), 995.0);
  dispatch.advanceTo(1001.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"due at 1001@1001.000000"}));
  EXPECT_THROW(dispatch.advance(-1), std::invalid_argument);
}

TEST_F(SimDispatchTest, WallClockFollowsUptime) {
  const Date start = clock.now();
  dispatch.advance(2.5);
  EXPECT_EQ(clock.now().secondsSinceReferenceDate, start.secondsSinceReferenceDate + 2.5);
  clock.setDate(Date{100.0});
  dispatch.advance(1.0);
  EXPECT_EQ(clock.now(), Date{101.0});
}

TEST_F(SimDispatchTest, CancelledWorkItemsNeverRun) {
  auto kept = std::make_shared<WorkItem>(note("kept"));
  auto cancelled = std::make_shared<WorkItem>(note("cancelled"));
  main.asyncAfter(0.5, cancelled);
  main.asyncAfter(0.5, kept);
  cancelled->cancel();
  dispatch.advance(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"kept@1000.500000"}));
  EXPECT_TRUE(cancelled->isCancelled());
}

TEST_F(SimDispatchTest, DrainRunsOneQueueOnly) {
  auto serial = dispatch.makeSerialQueue("serial");
  serial->async(note("serial"));
  main.async(note("main"));
  serial->asyncAfter(1, note("serial later"));
  dispatch.drain(*serial);
  EXPECT_EQ(trace, (std::vector<std::string>{"serial@1000.000000"}));
  EXPECT_EQ(dispatch.pendingCount(), 2u);
}

TEST_F(SimDispatchTest, IsMainAndIsCurrentFollowTheRunningQueue) {
  auto serial = dispatch.makeSerialQueue("com.example.serial");
  EXPECT_EQ(serial->label(), "com.example.serial");
  EXPECT_TRUE(dispatch.isMainThread());  // the test body is the main thread
  bool onSerialIsMain = true, onSerialIsCurrent = false, onMainIsMain = false;
  serial->async([&] {
    onSerialIsMain = dispatch.isMainThread() || main.isCurrent();
    onSerialIsCurrent = serial->isCurrent();
  });
  main.async([&] { onMainIsMain = dispatch.isMainThread() && main.isCurrent() && !serial->isCurrent(); });
  dispatch.runDue();
  EXPECT_FALSE(onSerialIsMain);
  EXPECT_TRUE(onSerialIsCurrent);
  EXPECT_TRUE(onMainIsMain);
}

// A serial queue's work hops to the main queue synchronously and comes back; the main queue's
// earlier due work runs before the hop, as on a real machine.
TEST_F(SimDispatchTest, SyncHopFromSerialToMainAndBack) {
  auto serial = dispatch.makeSerialQueue("serial");
  serial->async([&] {
    trace.push_back("serial begins");
    main.async([&] { trace.push_back("main work queued by serial"); });
    main.sync([&] {
      trace.push_back(std::string("hop on main: ") + (dispatch.isMainThread() ? "main" : "not main"));
      serial->async([&] { trace.push_back("queued back to serial"); });
    });
    trace.push_back(std::string("serial resumes: ") + (serial->isCurrent() ? "serial" : "elsewhere"));
  });
  dispatch.runDue();
  EXPECT_EQ(trace, (std::vector<std::string>{"serial begins", "main work queued by serial", "hop on main: main",
                                             "serial resumes: serial", "queued back to serial"}));
}

TEST_F(SimDispatchTest, SyncFromTheMainThreadRunsEarlierWorkOfTheQueueFirst) {
  auto serial = dispatch.makeSerialQueue("serial");
  serial->async([&] { trace.push_back("earlier"); });
  serial->asyncAfter(1, [&] { trace.push_back("not yet due"); });
  int answer = 0;
  serial->sync([&] {
    answer = 42;
    trace.push_back(serial->isCurrent() ? "sync on serial" : "sync elsewhere");
  });
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(trace, (std::vector<std::string>{"earlier", "sync on serial"}));
}

TEST_F(SimDispatchTest, SyncThatWouldDeadlockThrows) {
  auto serial = dispatch.makeSerialQueue("serial");
  EXPECT_THROW(main.sync([] {}), std::logic_error);  // the test body is the main thread
  bool threwOnSelf = false, threwBackToBlockedMain = false;
  serial->async([&] {
    try {
      serial->sync([] {});
    } catch (const std::logic_error&) {
      threwOnSelf = true;
    }
  });
  main.async([&] {
    serial->sync([&] {
      try {
        main.sync([] {});  // main is blocked in its sync onto serial
      } catch (const std::logic_error&) {
        threwBackToBlockedMain = true;
      }
    });
  });
  dispatch.runDue();
  EXPECT_TRUE(threwOnSelf);
  EXPECT_TRUE(threwBackToBlockedMain);
}

// A request on one queue waits for a reply that another queue delivers.
TEST_F(SimDispatchTest, SemaphoreWaitRunsTheQueueThatReplies) {
  auto requests = dispatch.makeSerialQueue("requests");
  auto device = dispatch.makeSerialQueue("device");
  auto replied = dispatch.makeSemaphore(0);
  std::string reply;
  bool answered = false;
  double answeredAt = 0;
  requests->async([&] {
    device->asyncAfter(0.125, [&] {
      reply = "pong";
      replied->signal();
    });
    answered = replied->wait(1.0);
    answeredAt = clock.uptime();
  });
  dispatch.runDue();
  EXPECT_TRUE(answered);
  EXPECT_EQ(reply, "pong");
  EXPECT_EQ(answeredAt, 1000.125);
  EXPECT_EQ(clock.uptime(), 1000.125);
}

// The reply can only come from the main queue, which is itself waiting: a time-out, with the
// clock moved to it, as a real machine would report.
TEST_F(SimDispatchTest, SemaphoreWaitTimesOutWhenTheReplierIsBlocked) {
  auto replied = dispatch.makeSemaphore(0);
  bool answered = true;
  bool replyRan = false;
  main.async([&] {
    main.async([&] {
      replyRan = true;
      replied->signal();
    });
    answered = replied->wait(0.5);
  });
  dispatch.runDue();
  EXPECT_FALSE(answered);
  EXPECT_EQ(clock.uptime(), 1000.5);
  EXPECT_TRUE(replyRan);  // it ran afterwards, too late
  // The late signal is still counted.
  EXPECT_TRUE(replied->wait(0));
}

TEST_F(SimDispatchTest, SemaphoreTimeOutAndCounting) {
  auto sem = dispatch.makeSemaphore(2);
  EXPECT_TRUE(sem->wait(0));
  EXPECT_TRUE(sem->wait(0));
  EXPECT_FALSE(sem->wait(0.25));
  EXPECT_EQ(clock.uptime(), 1000.25);
  // Work due after the time-out stays pending.
  auto serial = dispatch.makeSerialQueue("serial");
  serial->asyncAfter(1.0, [&] { sem->signal(); });
  EXPECT_FALSE(sem->wait(0.5));
  EXPECT_EQ(dispatch.pendingCount(), 1u);
  sem->signal();
  sem->wait();  // already signalled: returns at once
  EXPECT_THROW(dispatch.makeSemaphore(0)->wait(), std::logic_error);
}

// Work that throws does not end the run, as on the live queues; the test still sees it.
TEST_F(SimDispatchTest, WorkThatThrowsIsRecordedAndTheRunGoesOn) {
  auto serial = dispatch.makeSerialQueue("serial");
  serial->async([] { throw std::runtime_error("broken"); });
  serial->async(note("next"));
  main.async([] { throw 7; });
  EXPECT_NO_THROW(dispatch.runDue());
  EXPECT_EQ(trace, (std::vector<std::string>{"next@1000.000000"}));
  const auto failures = dispatch.failures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].queue, "serial");
  EXPECT_EQ(failures[0].message, "broken");
  EXPECT_THROW(std::rethrow_exception(failures[0].error), std::runtime_error);
  EXPECT_EQ(failures[1].queue, "main");
  dispatch.clearFailures();
  EXPECT_TRUE(dispatch.failures().empty());

  // Opted in: the exception leaves advance(), and the queue is not left blocked.
  dispatch.setRethrowFailures(true);
  serial->async([] { throw std::runtime_error("again"); });
  EXPECT_THROW(dispatch.runDue(), std::runtime_error);
  serial->async(note("after"));
  dispatch.runDue();
  EXPECT_EQ(trace.back(), "after@1000.000000");
}

TEST(SimulatedHostTest, WorkThatThrowsIsLogged) {
  SimulatedHost host;
  host.dispatch().mainQueue().async([] { throw std::runtime_error("broken"); });
  host.runDue();
  EXPECT_TRUE(host.log().contains("work on queue \"main\" threw: broken"));
}

// A sleep is a wait nobody signals: other queues' due work runs, the sleeping queue's does not,
// and the clock moves by the duration.
TEST_F(SimDispatchTest, SleepRunsOtherQueuesAndMovesTheClock) {
  auto serial = dispatch.makeSerialQueue("serial");
  serial->asyncAfter(0.5, note("serial"));
  main.asyncAfter(0.5, note("main"));
  dispatch.sleep(1.0);  // the test body is the main thread
  EXPECT_EQ(trace, (std::vector<std::string>{"serial@1000.500000"}));
  EXPECT_EQ(clock.uptime(), 1001.0);
  dispatch.runDue();
  EXPECT_EQ(trace.back(), "main@1001.000000");

  // Sleeping on a serial queue while the main queue's work falls due.
  trace.clear();
  serial->async([&] {
    dispatch.sleep(2.0);
    note("woke")();
  });
  main.asyncAfter(1.0, note("main meanwhile"));
  dispatch.runDue();
  EXPECT_EQ(trace, (std::vector<std::string>{"main meanwhile@1002.000000", "woke@1003.000000"}));

  for (double none : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    dispatch.sleep(none);
    EXPECT_EQ(clock.uptime(), 1003.0) << none;
  }
  EXPECT_THROW(dispatch.sleep(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST_F(SimDispatchTest, OneShotTimerFiresOnceAndCanBeInvalidated) {
  int fired = 0;
  auto timer = dispatch.scheduleTimer(0.5, false, [&] { ++fired; });
  EXPECT_EQ(timer->fireDate(), 1000.5);
  EXPECT_EQ(timer->interval(), 0.0);
  dispatch.advance(2);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->isValid());

  auto cancelled = dispatch.scheduleTimer(0.5, false, [&] { ++fired; });
  cancelled->invalidate();
  auto destroyed = dispatch.scheduleTimer(0.5, false, [&] { ++fired; });
  destroyed.reset();
  dispatch.advance(2);
  EXPECT_EQ(fired, 1);
}

TEST_F(SimDispatchTest, RepeatingTimerFiresAtExactMultiples) {
  std::vector<double> fires;
  const double interval = 0.1;  // not binary-exact: the times still come from base + k * interval
  auto timer = dispatch.scheduleTimer(interval, true, [&] { fires.push_back(clock.uptime()); });
  dispatch.advance(0.35);
  const double base = 1000.0 + interval;
  ASSERT_EQ(fires.size(), 3u);
  EXPECT_EQ(fires[0], base);
  EXPECT_EQ(fires[1], base + 1.0 * interval);
  EXPECT_EQ(fires[2], base + 2.0 * interval);
  EXPECT_EQ(timer->fireDate(), base + 3.0 * interval);
}

TEST_F(SimDispatchTest, RepeatingTimerSkipsFireDatesMissedWhileMainWasBlocked) {
  int fires = 0;
  auto timer = dispatch.scheduleTimer(0.25, true, [&] { ++fires; });
  auto sem = dispatch.makeSemaphore(0);
  main.async([&] { sem->wait(1.0); });  // blocks main from 1000 to 1001
  dispatch.runDue();
  EXPECT_EQ(fires, 0);
  dispatch.runDue();  // one late fire, not four
  EXPECT_EQ(fires, 1);
  EXPECT_EQ(timer->fireDate(), 1001.25);
}

TEST_F(SimDispatchTest, TimerFireDateCanBeMoved) {
  std::vector<double> fires;
  auto timer = dispatch.scheduleTimer(0.5, true, [&] { fires.push_back(clock.uptime()); });
  timer->setFireDate(1000.125);
  dispatch.advance(1.0);
  EXPECT_EQ(fires, (std::vector<double>{1000.125, 1000.625}));
  // Moved later from inside its own action, as a debouncer does.
  auto oneShot = dispatch.scheduleTimer(0.25, false, [&] { fires.push_back(-clock.uptime()); });
  oneShot->setFireDate(1002.0);
  dispatch.advance(0.5);
  EXPECT_EQ(fires.size(), 3u);  // the repeating one only
  dispatch.advanceTo(1002.0);
  EXPECT_EQ(fires.back(), -1002.0);
  oneShot->setFireDate(1003.0);  // invalid after firing: no effect
  dispatch.advanceTo(1003.5);
  EXPECT_EQ(std::count(fires.begin(), fires.end(), -1003.0), 0);
}

// Dates that are not finite are refused; a date so far back that the missed fires cannot be
// counted still gives one late fire and a next one within an interval, not a hung queue.
TEST_F(SimDispatchTest, TimerMovedFarBackOrToNonFiniteDatesKeepsItsQueueRunning) {
  const double interval = platform::Timer::kMinimumInterval;
  int fires = 0;
  auto timer = dispatch.scheduleTimer(interval, true, [&] { ++fires; });
  const double scheduled = timer->fireDate();
  for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    timer->setFireDate(bad);
    EXPECT_EQ(timer->fireDate(), scheduled) << bad;
  }
  for (double past : {-1.0e300, -1.0e12, -1.0e6}) {
    timer->setFireDate(past);
    const int before = fires;
    dispatch.runDue();
    EXPECT_EQ(fires, before + 1) << past;
    EXPECT_GT(timer->fireDate(), clock.uptime()) << past;
    EXPECT_LE(timer->fireDate(), clock.uptime() + 2 * interval) << past;  // rounding of base + k * interval
  }
}

// A timer pushed back on every event keeps one queued item, not one per move.
TEST_F(SimDispatchTest, MovingATimerOftenQueuesOneItem) {
  std::vector<double> fires;
  auto timer = dispatch.scheduleTimer(1.0, false, [&] { fires.push_back(clock.uptime()); });
  for (int i = 1; i <= 100000; ++i) timer->setFireDate(1001.0 + i * 0.001);
  EXPECT_EQ(dispatch.pendingCount(), 1u);
  dispatch.advance(200);
  EXPECT_EQ(fires, (std::vector<double>{1001.0 + 100000 * 0.001}));
  EXPECT_EQ(dispatch.pendingCount(), 0u);

  // Moved later, then earlier than the first date: it fires at the earlier one, and a
  // repeating timer continues every interval from there.
  fires.clear();
  const double now = clock.uptime();
  auto repeating = dispatch.scheduleTimer(5.0, true, [&] { fires.push_back(clock.uptime() - now); });
  repeating->setFireDate(now + 10.0);
  repeating->setFireDate(now + 1.0);
  dispatch.advance(11.5);
  EXPECT_EQ(fires, (std::vector<double>{1.0, 6.0, 11.0}));
}

TEST_F(SimDispatchTest, TimerActionMayDestroyItsTimer) {
  std::unique_ptr<platform::Timer> timer;
  int fires = 0;
  timer = dispatch.scheduleTimer(0.25, true, [&] {
    ++fires;
    timer.reset();
  });
  dispatch.advance(1.0);
  EXPECT_EQ(fires, 1);
  EXPECT_EQ(dispatch.pendingCount(), 0u);
}

TEST_F(SimDispatchTest, DisplayLinkFrameTimesComeFromACounter) {
  std::vector<DisplayLinkFrame> frames;
  std::unique_ptr<platform::DisplayLink> link;
  link = dispatch.makeDisplayLink([&](const DisplayLinkFrame& f) {
    frames.push_back(f);
    EXPECT_EQ(clock.uptime(), f.timestamp);
  });
  const double interval = 1.0 / 60.0;
  EXPECT_TRUE(link->isPaused());
  EXPECT_EQ(link->frameInterval(), interval);
  dispatch.advance(1.0);
  EXPECT_TRUE(frames.empty());  // created paused

  const double t0 = clock.uptime();
  link->setPaused(false);
  dispatch.advance(1.0);
  ASSERT_EQ(frames.size(), 60u);
  for (size_t k = 0; k < frames.size(); ++k) {
    EXPECT_EQ(frames[k].timestamp, t0 + static_cast<double>(k + 1) * interval) << k;
    EXPECT_EQ(frames[k].targetTimestamp, t0 + static_cast<double>(k + 2) * interval) << k;
  }

  link->setPaused(true);
  dispatch.advance(1.0);
  EXPECT_EQ(frames.size(), 60u);
  EXPECT_EQ(dispatch.pendingCount(), 0u);
}

TEST_F(SimDispatchTest, DisplayLinkIntervalChangeContinuesFromTheLastFrame) {
  std::vector<double> times;
  auto link = dispatch.makeDisplayLink([&](const DisplayLinkFrame& f) { times.push_back(f.timestamp); });
  link->setFrameInterval(0.25);
  link->setPaused(false);
  dispatch.advance(0.5);  // frames at 1000.25, 1000.5
  link->setFrameInterval(0.125);
  dispatch.advance(0.25);
  EXPECT_EQ(times, (std::vector<double>{1000.25, 1000.5, 1000.625, 1000.75}));
  link->setFrameInterval(-1);  // ignored
  EXPECT_EQ(link->frameInterval(), 0.125);
  link->invalidate();
  link->setPaused(false);
  dispatch.advance(1);
  EXPECT_EQ(times.size(), 4u);
}

}  // namespace
}  // namespace corvane::sim
