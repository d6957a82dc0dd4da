// The simulated event system: tap order, swallowing and replacing, posting from callbacks,
// forced tap disabling, refused taps, the pointer and the local monitor.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/input/ButtonSourceObservationQueue.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/SkipPolicy.h"

namespace corvane::sim {
namespace {

using platform::Event;
using platform::EventField;
using platform::EventTapLocation;
using platform::EventTapOptions;
using platform::EventTapPlacement;
using platform::EventType;
using platform::TapResult;

constexpr platform::EventMask kEventSystemTestAllTypes = platform::kEventMaskForAllEvents;

struct EventSystemTest : ::testing::Test {
  SimulatedHost host;
  EventSystem& events = host.eventSystem();
  std::vector<std::string> seen;  // "<tap name>:<event type>" in callback order
  std::vector<std::shared_ptr<platform::EventTap>> taps;

  std::shared_ptr<platform::EventTap> addTap(
      const std::string& name, EventTapLocation location = EventTapLocation::hid,
      EventTapPlacement placement = EventTapPlacement::headInsert,
      std::function<TapResult(Event&)> answer = [](Event&) { return TapResult::pass(); },
      EventTapOptions options = EventTapOptions::defaultTap) {
    auto tap = events.tapCreate(location, placement, options, kEventSystemTestAllTypes,
                                [this, name, answer](platform::EventTapProxy, EventType type, Event& e) {
                                  seen.push_back(name + ":" + std::to_string(platform::rawValue(type)));
                                  return answer(e);
                                });
    EXPECT_NE(tap, nullptr);
    taps.push_back(tap);
    return tap;
  }

  Event mouseMoved(Point at) { return *events.createMouseEvent(nullptr, EventType::mouseMoved, at, 0); }
};

TEST_F(EventSystemTest, TapsSeeEventsInChainOrder) {
  struct Case {
    const char* name;
    std::vector<std::tuple<std::string, EventTapLocation, EventTapPlacement>> taps;  // in creation order
    std::vector<std::string> expected;
  };
  const auto hid = EventTapLocation::hid, session = EventTapLocation::session,
             annotated = EventTapLocation::annotatedSession;
  const auto head = EventTapPlacement::headInsert, tail = EventTapPlacement::tailAppend;
  const std::vector<Case> cases = {
      {"head before an earlier tail", {{"tail", hid, tail}, {"head", hid, head}}, {"head:5", "tail:5"}},
      {"the last head insertion first", {{"h1", hid, head}, {"h2", hid, head}}, {"h2:5", "h1:5"}},
      {"tail taps in creation order", {{"t1", hid, tail}, {"t2", hid, tail}}, {"t1:5", "t2:5"}},
      {"locations before placement",
       {{"annotated", annotated, head}, {"session", session, head}, {"hidTail", hid, tail}},
       {"hidTail:5", "session:5", "annotated:5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    taps.clear();
    for (const auto& [name, location, placement] : c.taps) addTap(name, location, placement);
    ASSERT_TRUE(events.injectHardwareEvent(mouseMoved({10, 20})).has_value());
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(EventSystemTest, SwallowedEventReachesNoLaterTapAndIsNotDelivered) {
  addTap("last", EventTapLocation::session);
  addTap("swallower", EventTapLocation::hid, EventTapPlacement::tailAppend, [](Event&) { return TapResult::swallow(); });
  addTap("first");

  EXPECT_EQ(events.injectHardwareEvent(mouseMoved({10, 20})), std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::string>{"first:5", "swallower:5"}));
  EXPECT_TRUE(events.delivered().empty());
  EXPECT_EQ(events.cursorPosition(), (Point{0, 0}));  // the pointer did not follow a swallowed move
}

TEST_F(EventSystemTest, ReplacedAndChangedEventsContinueDownTheChain) {
  std::vector<int64_t> buttonsSeenByLast;
  addTap("last", EventTapLocation::session, EventTapPlacement::tailAppend, [&](Event& e) {
    buttonsSeenByLast.push_back(e.integerField(EventField::mouseEventButtonNumber));
    return TapResult::pass();
  });
  addTap("changer", EventTapLocation::hid, EventTapPlacement::tailAppend, [](Event& e) {
    e.setFlags(platform::EventFlag::command);  // changed in place and passed
    return TapResult::pass();
  });
  addTap("replacer", EventTapLocation::hid, EventTapPlacement::headInsert, [&](Event& e) {
    auto other = events.createMouseEvent(nullptr, EventType::otherMouseDown, e.location(), 4);
    return TapResult::replace(*other);
  });
  // Listen-only taps cannot swallow.
  addTap("listener", EventTapLocation::hid, EventTapPlacement::tailAppend, [](Event&) { return TapResult::swallow(); },
         EventTapOptions::listenOnly);

  const auto out = events.injectHardwareEvent(mouseMoved({3, 4}));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(seen, (std::vector<std::string>{"replacer:5", "changer:25", "listener:25", "last:25"}));
  EXPECT_EQ(buttonsSeenByLast, std::vector<int64_t>{4});
  EXPECT_EQ(out->type(), EventType::otherMouseDown);
  EXPECT_EQ(out->flags(), platform::EventFlag::command);
  ASSERT_EQ(events.delivered().size(), 1u);
  EXPECT_EQ(events.delivered()[0].event, *out);
  EXPECT_FALSE(events.delivered()[0].posted);
}

TEST_F(EventSystemTest, EventPostedFromACallbackIsDeliveredLaterThroughEveryHidTap) {
  const int64_t marker = 0x436F7276616E6531;
  bool insideCallback = false;
  std::vector<std::string> deliveredDuringCallback;
  std::shared_ptr<platform::EventTap> poster;
  poster = addTap("poster", EventTapLocation::hid, EventTapPlacement::tailAppend, [&](Event& e) {
    if (e.integerField(EventField::eventSourceUserData) == marker) return TapResult::pass();
    insideCallback = true;
    Event copy = *events.createCopy(e);
    copy.setIntegerField(EventField::eventSourceUserData, marker);
    events.post(EventTapLocation::hid, copy);
    EXPECT_EQ(events.posted().back().fate, EventSystem::Fate::pending);  // not delivered inside the callback
    insideCallback = false;
    return TapResult::swallow();
  });
  addTap("head");

  EXPECT_EQ(events.injectHardwareEvent(mouseMoved({7, 8})), std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::string>{"head:5", "poster:5"}));
  EXPECT_TRUE(events.delivered().empty());

  host.runDue();
  EXPECT_EQ(seen, (std::vector<std::string>{"head:5", "poster:5", "head:5", "poster:5"}));
  const auto posted = events.posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].postedFromTap, EventSystem::tapID(*poster));
  EXPECT_EQ(posted[0].seenBy, (std::vector<EventSystem::TapID>{EventSystem::tapID(*taps[1]), EventSystem::tapID(*poster)}));
  EXPECT_EQ(posted[0].fate, EventSystem::Fate::delivered);
  const auto delivered = events.delivered();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_TRUE(delivered[0].posted);
  EXPECT_EQ(delivered[0].event.integerField(EventField::eventSourceUserData), marker);
  EXPECT_EQ(delivered[0].event.integerField(EventField::eventSourceUnixProcessID), EventSystem::kProcessID);
  EXPECT_EQ(events.cursorPosition(), (Point{7, 8}));  // the pointer followed the delivered move
}

// Several systems may share one main queue: each queued delivery reaches the system that
// posted it, in posting order, and a system destroyed before its turn gets none (no access to
// it after it is gone: the sanitizer would see one).
TEST(SimEventSystemPosting, QueuedDeliveriesReachTheirOwnSystemAndNothingOnceItIsGone) {
  SimDispatch dispatch;
  auto first = std::make_unique<EventSystem>(dispatch.clock(), dispatch.mainQueue());
  EventSystem second(dispatch.clock(), dispatch.mainQueue());
  std::vector<std::string> got;
  auto observe = [&](EventSystem& system, const std::string& name) {
    return system.observeDelivered([&got, name](const Event& e) {
      got.push_back(name + ":" + std::to_string(e.integerField(EventField::keyboardEventKeycode)));
    });
  };
  auto firstSeen = observe(*first, "first");
  auto secondSeen = observe(second, "second");
  auto post = [](EventSystem& system, uint16_t code) {
    system.post(EventTapLocation::hid, *system.createKeyboardEvent(nullptr, code, true));
  };
  post(*first, 1);
  post(second, 2);
  post(*first, 3);
  dispatch.runDue();
  EXPECT_EQ(got, (std::vector<std::string>{"first:1", "second:2", "first:3"}));

  got.clear();
  post(*first, 4);
  post(second, 5);
  first.reset();
  EXPECT_EQ(dispatch.pendingCount(), 2u);
  // A system made now may take the gone one's place among the live systems: the deliveries
  // queued for the gone one still find nothing (not the newcomer's posts, out of their turn).
  EventSystem third(dispatch.clock(), dispatch.mainQueue());
  auto thirdSeen = observe(third, "third");
  post(third, 6);
  dispatch.runDue();
  EXPECT_EQ(got, (std::vector<std::string>{"second:5", "third:6"}));
}

// A main queue dropped with deliveries still queued, before or after their system: nothing is
// left behind (the leak sanitizer checks at exit) and nothing is touched after it is gone.
TEST(SimEventSystemPosting, QueuedDeliveriesDroppedWithTheirQueueLeaveNothing) {
  for (bool queueFirst : {true, false}) {
    auto dispatch = std::make_unique<SimDispatch>();
    auto system = std::make_unique<EventSystem>(dispatch->clock(), dispatch->mainQueue());
    const Event key = *system->createKeyboardEvent(nullptr, 11, true);
    system->post(EventTapLocation::hid, key);
    system->post(EventTapLocation::hid, key);
    EXPECT_EQ(dispatch->pendingCount(), 2u);
    if (queueFirst) dispatch.reset();
    system.reset();
    dispatch.reset();
  }
}

// A callback of a delivery may destroy the system: the delivery finishes on the state it
// started with (the sanitizer would see an access after it was freed), and the deliveries still
// queued for it find nothing.
TEST(SimEventSystemPosting, ASystemDestroyedByItsOwnDeliveryIsReleasedAfterIt) {
  SimDispatch dispatch;
  auto system = std::make_unique<EventSystem>(dispatch.clock(), dispatch.mainQueue());
  system->setRecording(false);
  int heard = 0;
  auto tap = system->tapCreate(EventTapLocation::hid, EventTapPlacement::headInsert, EventTapOptions::listenOnly,
                               kEventSystemTestAllTypes, [&](platform::EventTapProxy, EventType, Event&) {
                                 system.reset();
                                 return TapResult::pass();
                               });
  auto observer = system->observeDelivered([&heard](const Event&) { ++heard; });
  const Event key = *system->createKeyboardEvent(nullptr, 11, true);
  system->post(EventTapLocation::hid, key);
  system->post(EventTapLocation::hid, key);
  dispatch.runDue();
  EXPECT_TRUE(system == nullptr);
  EXPECT_EQ(heard, 1);  // the observers of the first delivery still heard it
  EXPECT_EQ(dispatch.pendingCount(), 0u);
}

// Systems made, posted to and destroyed on another thread while the main thread runs their
// deliveries: each delivery either finds its system whole or finds nothing; a system that stays
// gets each of its posts once, in order.
TEST(SimEventSystemPosting, SystemsDestroyedOnAnotherThreadAreNeverTouchedByTheirDeliveries) {
  // The main queue of this test: any thread queues, the test body runs what is queued.
  class MainQueue final : public platform::DispatchQueue {
   public:
    explicit MainQueue(const platform::Clock& clock) : DispatchQueue(clock) {}
    const std::string& label() const override { return label_; }
    void asyncAt(double, std::function<void()> work) override {
      std::scoped_lock guard(mutex_);
      work_.push_back(std::move(work));
    }
    void sync(const std::function<void()>&) override { throw std::logic_error("not here"); }
    bool isCurrent() const override { return false; }
    // Runs what is queued now; false when there was nothing.
    bool runQueued() {
      std::deque<std::function<void()>> now;
      {
        std::scoped_lock guard(mutex_);
        now.swap(work_);
      }
      for (auto& w : now) w();
      return !now.empty();
    }

   private:
    std::string label_ = "main";
    std::mutex mutex_;
    std::deque<std::function<void()>> work_;
  };
  ManualClock clock;
  MainQueue queue(clock);
  EventSystem staying(clock, queue);
  std::vector<int64_t> stayingGot;
  auto stayingSeen = staying.observeDelivered(
      [&](const Event& e) { stayingGot.push_back(e.integerField(EventField::keyboardEventKeycode)); });
  Event key = *staying.createKeyboardEvent(nullptr, 11, true);

  constexpr int kRounds = 400;
  std::atomic<bool> done{false};
  std::thread churn([&clock, &queue, &done, churnKey = key] {
    for (int i = 0; i < kRounds; ++i) {
      auto gone = std::make_unique<EventSystem>(clock, queue);
      gone->post(EventTapLocation::hid, churnKey);
      gone->post(EventTapLocation::hid, churnKey);
      std::this_thread::yield();
      gone.reset();
    }
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int64_t next = 0;
  while (!done || queue.runQueued()) {
    if (next < kRounds) {
      key.setIntegerField(EventField::keyboardEventKeycode, next++);
      staying.post(EventTapLocation::hid, key);
    }
    queue.runQueued();
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  churn.join();
  while (queue.runQueued()) {
  }
  ASSERT_TRUE(done) << "timed out";
  ASSERT_EQ(stayingGot.size(), static_cast<size_t>(next));
  for (int64_t i = 0; i < next; ++i) EXPECT_EQ(stayingGot[i], i);
}

// What follows a delivered event (the pointer, the flags state, the observers, the records),
// with and without records: an event that needs no record may be delivered without the lock.
TEST(SimEventSystemDelivery, WhatFollowsADeliveryIsTheSameWithAndWithoutRecords) {
  for (bool recording : {true, false}) {
    SCOPED_TRACE(recording ? "recording" : "not recording");
    SimDispatch dispatch;
    EventSystem events(dispatch.clock(), dispatch.mainQueue());
    events.setRecording(recording);
    std::vector<EventType> heard;
    auto observer = events.observeDelivered([&heard](const Event& e) { heard.push_back(e.type()); });
    auto swallowMoves = events.tapCreate(EventTapLocation::hid, EventTapPlacement::headInsert,
                                         EventTapOptions::defaultTap, kEventSystemTestAllTypes,
                                         [](platform::EventTapProxy, EventType, Event& e) {
                                           return e.location() == Point{9, 9} ? TapResult::swallow() : TapResult::pass();
                                         });
    auto post = [&](Event e) {
      events.post(EventTapLocation::hid, e);
      dispatch.runDue();
    };
    post(*events.createMouseEvent(nullptr, EventType::mouseMoved, {3, 4}, 0));
    post(*events.createMouseEvent(nullptr, EventType::mouseMoved, {9, 9}, 0));  // swallowed
    Event flags = *events.createEvent(nullptr);
    flags.setType(EventType::flagsChanged);
    flags.setFlags(platform::EventFlag::shift);
    post(flags);
    post(*events.createKeyboardEvent(nullptr, 11, true));
    EXPECT_EQ(events.injectHardwareEvent(*events.createMouseEvent(nullptr, EventType::mouseMoved, {9, 9}, 0)),
              std::nullopt);

    EXPECT_EQ(events.cursorPosition(), (Point{3, 4}));
    EXPECT_EQ(events.flagsState(platform::EventSourceStateID::combinedSessionState), platform::EventFlag::shift);
    EXPECT_EQ(events.flagsState(platform::EventSourceStateID::hidSystemState), 0u);  // posted, not hardware
    const auto key = events.createKeyboardEvent(
        events.createSource(platform::EventSourceStateID::combinedSessionState).get(), 11, true);
    EXPECT_EQ(key->location(), (Point{3, 4}));
    EXPECT_EQ(key->flags(), platform::EventFlag::shift);
    EXPECT_EQ(heard, (std::vector<EventType>{EventType::mouseMoved, EventType::flagsChanged, EventType::keyDown}));
    EXPECT_EQ(events.delivered().size(), recording ? 3u : 0u);
    const auto posted = events.posted();
    ASSERT_EQ(posted.size(), recording ? 4u : 0u);
    if (recording) EXPECT_EQ(posted[1].fate, EventSystem::Fate::swallowed);
  }
}

TEST_F(EventSystemTest, PostingAndDeliveringAllocateNothingOnceWarm) {
  if (!test_support::countsAllocations())
    CORVANE_SKIP_FOR_WANT_OF(test_support::kAllocationCounting, "allocations are counted only under the address sanitizer");
  events.setRecording(false);
  int delivered = 0;
  auto seenDelivered = events.observeDelivered([&](const Event&) { ++delivered; });
  addTap("head");
  seen.reserve(64);
  const Event key = *events.createKeyboardEvent(nullptr, 11, true);
  auto burst = [&] {
    for (int i = 0; i < 4; ++i) events.post(EventTapLocation::hid, key);
    host.runDue();
  };
  const uint64_t start = test_support::allocationCount();
  burst();
  ASSERT_GT(test_support::allocationCount(), start) << "the first burst grows the queues: counting works";
  // The last post's object comes back at the next delivery, so the store holds the longest burst
  // and one more after the second.
  burst();
  const uint64_t before = test_support::allocationCount();
  burst();
  EXPECT_EQ(test_support::allocationCount() - before, 0u);
  EXPECT_EQ(delivered, 12);
}

// A posted event is delivered where it waited: taps that post many more while it runs (growing
// the queue) must leave it intact for the later taps and its record, and the places it and
// the others used come back as new for the next posts.
TEST_F(EventSystemTest, PostsMadeDuringAPostedEventsChainLeaveItIntact) {
  constexpr int kMore = 40;
  std::vector<int64_t> laterSaw;
  addTap("later", EventTapLocation::session, EventTapPlacement::tailAppend, [&](Event& e) {
    laterSaw.push_back(e.integerField(EventField::mouseEventDeltaX));
    return TapResult::pass();
  });
  addTap("poster", EventTapLocation::hid, EventTapPlacement::headInsert, [&](Event& e) {
    if (e.integerField(EventField::mouseEventDeltaX) != 1) return TapResult::pass();
    for (int i = 0; i < kMore; ++i) {
      Event more = e;
      more.setIntegerField(EventField::mouseEventDeltaX, 100 + i);
      more.setIntegerField(EventField::mouseEventDeltaY, 7);
      events.post(EventTapLocation::hid, more);
    }
    e.setIntegerField(EventField::mouseEventDeltaX, 2);  // changed in place after the queue grew
    return TapResult::pass();
  });
  for (bool recording : {true, false}) {
    SCOPED_TRACE(recording ? "recording" : "not recording");
    events.setRecording(recording);
    laterSaw.clear();
    Event first = mouseMoved({5, 5});
    first.setIntegerField(EventField::mouseEventDeltaX, 1);
    events.post(EventTapLocation::hid, first);
    host.runDue();
    std::vector<int64_t> expected{2};
    for (int i = 0; i < kMore; ++i) expected.push_back(100 + i);
    EXPECT_EQ(laterSaw, expected);
    if (recording) {
      const auto delivered = events.delivered();
      ASSERT_EQ(delivered.size(), 1u + kMore);
      EXPECT_EQ(delivered[0].event.integerField(EventField::mouseEventDeltaX), 2);
      EXPECT_EQ(delivered[0].event.integerField(EventField::mouseEventDeltaY), 0);
      const auto posted = events.posted();
      ASSERT_EQ(posted.size(), 1u + kMore);
      for (const auto& record : posted) EXPECT_EQ(record.fate, EventSystem::Fate::delivered);
    }
    // A post made after them reuses their places and carries only its own fields.
    laterSaw.clear();
    events.post(EventTapLocation::hid, mouseMoved({6, 6}));
    host.runDue();
    EXPECT_EQ(laterSaw, std::vector<int64_t>{0});
    if (recording) {
      ASSERT_EQ(events.delivered().size(), 2u + kMore);
      EXPECT_EQ(events.delivered().back().event.integerField(EventField::mouseEventDeltaY), 0);
      EXPECT_EQ(events.posted().back().fate, EventSystem::Fate::delivered);
    }
    events.clearRecords();
  }
}

// Events posted together go as the same events posted one by one: each through the taps in
// turn, and what a delivery queues (work, another post) after them all.
TEST_F(EventSystemTest, EventsPostedTogetherGoAsPostedOneByOne) {
  std::vector<int64_t> order;  // a delivered event's delta, or -1 for the work a delivery queued
  addTap("watcher", EventTapLocation::hid, EventTapPlacement::headInsert, [&](Event& e) {
    const int64_t delta = e.integerField(EventField::mouseEventDeltaX);
    order.push_back(delta);
    if (delta == 1) host.dispatch().mainQueue().async([&] { order.push_back(-1); });
    if (delta == 2) {
      Event more = e;
      more.setIntegerField(EventField::mouseEventDeltaX, 4);
      events.post(EventTapLocation::hid, more);
    }
    return TapResult::pass();
  });
  std::vector<Event> three;
  for (int64_t delta : {1, 2, 3}) {
    three.push_back(mouseMoved({5, 5}));
    three.back().setIntegerField(EventField::mouseEventDeltaX, delta);
  }
  for (bool together : {false, true}) {
    SCOPED_TRACE(together ? "together" : "one by one");
    order.clear();
    if (together) {
      events.postAll(EventTapLocation::hid, three);
    } else {
      for (const Event& e : three) events.post(EventTapLocation::hid, e);
    }
    host.runDue();
    EXPECT_EQ(order, (std::vector<int64_t>{1, 2, 3, -1, 4}));
  }
}

// A source is handed out again once nobody holds it: it must come as new, and one still held is
// never handed to another owner.
TEST_F(EventSystemTest, SourcesComeAsNewAndAHeldOneIsNeverShared) {
  using platform::EventSourceStateID;
  auto first = events.createSource(EventSourceStateID::hidSystemState);
  first->setUserData(7);
  first->setLocalEventsSuppressionInterval(0);
  auto held = events.createSource(EventSourceStateID::combinedSessionState);
  EXPECT_NE(held.get(), first.get());
  first.reset();
  for (auto state : {EventSourceStateID::privateState, EventSourceStateID::hidSystemState}) {
    auto next = events.createSource(state);
    EXPECT_NE(next.get(), held.get());
    EXPECT_EQ(next->stateID(), state);
    EXPECT_EQ(next->userData(), 0);
    EXPECT_EQ(next->localEventsSuppressionInterval(), 0.25);
    next->setUserData(9);
  }
  EXPECT_EQ(held->stateID(), EventSourceStateID::combinedSessionState);
  EXPECT_EQ(held->userData(), 0);
}

TEST_F(EventSystemTest, TapPostEventContinuesAfterThePostingTap) {
  addTap("after", EventTapLocation::hid, EventTapPlacement::tailAppend);
  std::shared_ptr<platform::EventTap> middle = events.tapCreate(
      EventTapLocation::hid, EventTapPlacement::headInsert, EventTapOptions::defaultTap, kEventSystemTestAllTypes,
      [&](platform::EventTapProxy proxy, EventType type, Event& e) {
        seen.push_back("middle:" + std::to_string(platform::rawValue(type)));
        if (e.integerField(EventField::mouseEventDeltaX) != 0) return TapResult::pass();
        Event copy = e;
        copy.setIntegerField(EventField::mouseEventDeltaX, 9);
        events.tapPostEvent(proxy, copy);
        return TapResult::swallow();
      });
  addTap("before");

  events.injectHardwareEvent(mouseMoved({1, 1}));
  host.runDue();
  EXPECT_EQ(seen, (std::vector<std::string>{"before:5", "middle:5", "after:5"}));
  ASSERT_EQ(events.delivered().size(), 1u);
  EXPECT_EQ(events.delivered()[0].event.integerField(EventField::mouseEventDeltaX), 9);
}

TEST_F(EventSystemTest, ForcedDisableDeliversTheNotificationOnce) {
  struct Case {
    const char* name;
    EventType notification;
  };
  const std::vector<Case> cases = {
      {"time-out", EventType::tapDisabledByTimeout},
      {"user input", EventType::tapDisabledByUserInput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    taps.clear();
    // A mask without the notification's type: notifications reach a tap whatever its mask.
    auto tap = events.tapCreate(EventTapLocation::hid, EventTapPlacement::headInsert, EventTapOptions::defaultTap,
                                platform::eventMaskBit(EventType::scrollWheel),
                                [&](platform::EventTapProxy, EventType type, Event& e) {
                                  EXPECT_EQ(e.type(), type);
                                  seen.push_back(std::to_string(platform::rawValue(type)));
                                  return TapResult::pass();
                                });
    const auto force = [&] {
      if (c.notification == EventType::tapDisabledByTimeout)
        events.forceTapTimeout(*tap);
      else
        events.forceTapDisabledByUserInput(*tap);
    };
    force();
    force();  // already disabled: nothing more
    EXPECT_FALSE(events.tapIsEnabled(*tap));
    EXPECT_TRUE(seen.empty());  // arrives from the main queue, not inside the call
    host.runDue();
    EXPECT_EQ(seen, std::vector<std::string>{std::to_string(platform::rawValue(c.notification))});

    // A disabled tap sees nothing; enabled again it does.
    auto scroll = *events.createScrollWheelEvent(nullptr, platform::ScrollEventUnit::line, 1, 1, 0, 0);
    events.injectHardwareEvent(scroll);
    EXPECT_EQ(seen.size(), 1u);
    events.tapEnable(*tap, true);
    events.injectHardwareEvent(scroll);
    EXPECT_EQ(seen.size(), 2u);
  }
}

TEST_F(EventSystemTest, TapCreationRefusedWithoutPermission) {
  struct Case {
    const char* name;
    bool active;
    bool listenOnly;
    bool activeCreated;
    bool listenOnlyCreated;
  };
  const std::vector<Case> cases = {
      {"both allowed", true, true, true, true},
      {"no active taps", false, true, false, true},
      {"no listen-only taps", true, false, true, false},
      {"none", false, false, false, false},
  };
  const auto pass = [](platform::EventTapProxy, EventType, Event&) { return TapResult::pass(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.setTapCreationAllowed(c.active);
    events.setListenOnlyTapCreationAllowed(c.listenOnly);
    auto active = events.tapCreate(EventTapLocation::hid, EventTapPlacement::headInsert, EventTapOptions::defaultTap,
                                   kEventSystemTestAllTypes, pass);
    auto listener = events.tapCreate(EventTapLocation::hid, EventTapPlacement::headInsert,
                                     EventTapOptions::listenOnly, kEventSystemTestAllTypes, pass);
    EXPECT_EQ(active != nullptr, c.activeCreated);
    EXPECT_EQ(listener != nullptr, c.listenOnlyCreated);
  }
}

TEST_F(EventSystemTest, RemovedTapsAreGoneFromTheStream) {
  auto kept = addTap("kept");
  auto invalidated = addTap("invalidated");
  auto dropped = addTap("dropped");
  events.tapInvalidate(*invalidated);
  events.tapEnable(*invalidated, true);  // an invalidated tap stays off
  taps.erase(std::find(taps.begin(), taps.end(), dropped));
  dropped.reset();

  events.injectHardwareEvent(mouseMoved({1, 1}));
  EXPECT_EQ(seen, std::vector<std::string>{"kept:5"});
  EXPECT_EQ(events.tapCount(), 1u);
}


// A dispatch keeps the taps it started with, but its delivery goes to the observers there are
// once the taps have run: a tap made by a callback sees the next event, an observer subscribed
// by one hears this one, and one cancelled by a callback hears nothing more.
TEST_F(EventSystemTest, ACallbackChangesTheTapsFromTheNextEventAndTheObserversFromThisOne) {
  std::vector<std::string> heard;
  auto hear = [&](const std::string& name) {
    return events.observeDelivered([&heard, name](const Event& e) {
      heard.push_back(name + ":" + std::to_string(platform::rawValue(e.type())));
    });
  };
  Subscription leaving = hear("leaving");
  Subscription joined;
  bool changed = false;
  addTap("first", EventTapLocation::hid, EventTapPlacement::tailAppend, [&](Event&) {
    if (!changed) {
      changed = true;
      addTap("made");
      joined = hear("joined");
      leaving.cancel();
    }
    return TapResult::pass();
  });

  ASSERT_TRUE(events.injectHardwareEvent(mouseMoved({1, 1})).has_value());
  EXPECT_EQ(seen, std::vector<std::string>{"first:5"});
  EXPECT_EQ(heard, std::vector<std::string>{"joined:5"});

  seen.clear();
  heard.clear();
  events.post(EventTapLocation::hid, *events.createKeyboardEvent(nullptr, 11, true));
  host.runDue();
  EXPECT_EQ(seen, (std::vector<std::string>{"made:10", "first:10"}));
  EXPECT_EQ(heard, std::vector<std::string>{"joined:10"});
}
TEST(EventTypes, MouseEventTypesAreTheButtonsDownsUpsMovesAndDrags) {
  std::vector<uint32_t> mouse;
  for (uint32_t t = 0; t < 70; ++t)
    if (platform::isMouseEventType(EventType{t})) mouse.push_back(t);
  EXPECT_EQ(mouse, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 25, 26, 27}));
  EXPECT_FALSE(platform::isMouseEventType(EventType::tapDisabledByTimeout));
  EXPECT_FALSE(platform::isMouseEventType(EventType{32 + 1}));
}

TEST_F(EventSystemTest, EventFieldsReadAsIntegersOrDoubles) {
  Event e(EventType::scrollWheel);
  e.setDoubleField(EventField::gestureZoomValue, -2.75);
  e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, -30);
  EXPECT_EQ(e.integerField(EventField::gestureZoomValue), -2);  // toward zero
  EXPECT_EQ(e.doubleField(EventField::scrollWheelEventPointDeltaAxis1), -30.0);
  // Fixed-point deltas: 16.16 raw as integers.
  e.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, -2.75);
  EXPECT_EQ(e.integerField(EventField::scrollWheelEventFixedPtDeltaAxis1), -180224);
  e.setIntegerField(EventField::scrollWheelEventFixedPtDeltaAxis2, 19661);
  EXPECT_EQ(e.doubleField(EventField::scrollWheelEventFixedPtDeltaAxis2), 19661 / 65536.0);
  EXPECT_EQ(e.integerField(EventField::scrollWheelEventScrollPhase), 0);  // never set

  // Field 55 is the type.
  e.setIntegerField(EventField::eventType, 29);
  EXPECT_EQ(e.type(), EventType::gesture);
  EXPECT_EQ(e.integerField(EventField::eventType), 29);

  // An integer written over a double reads as that integer; a field set back to zero is gone,
  // the others kept.
  Event few(EventType::keyDown);
  few.setDoubleField(EventField::mouseEventPressure, 0.5);
  few.setIntegerField(EventField::mouseEventPressure, 3);
  EXPECT_EQ(few.doubleField(EventField::mouseEventPressure), 3.0);
  few.setIntegerField(EventField::keyboardEventKeycode, 11);
  few.setIntegerField(EventField::eventSourceUserData, 42);
  few.setIntegerField(EventField::mouseEventPressure, 0);
  few.setIntegerField(EventField::eventSourceStateID, 0);  // never set: nothing changes
  Event same(EventType::keyDown);
  same.setIntegerField(EventField::eventSourceUserData, 42);
  same.setIntegerField(EventField::keyboardEventKeycode, 11);
  EXPECT_EQ(few, same);
  EXPECT_EQ(few.integerField(EventField::keyboardEventKeycode), 11);
  EXPECT_EQ(few.integerField(EventField::mouseEventPressure), 0);

  // Many fields, some set back to zero: a copy keeps exactly the values.
  for (uint32_t f = 100; f < 140; ++f) e.setIntegerField(static_cast<EventField>(f), f);
  for (uint32_t f = 100; f < 140; f += 3) e.setIntegerField(static_cast<EventField>(f), 0);
  const Event copy = e;
  EXPECT_EQ(copy, e);
  for (uint32_t f = 100; f < 140; ++f)
    EXPECT_EQ(copy.integerField(static_cast<EventField>(f)), (f - 100) % 3 == 0 ? 0 : int64_t{f});
  Event changed = copy;
  changed.setIntegerField(static_cast<EventField>(139), 1);
  EXPECT_NE(changed, copy);

  // Fields on both sides of every word of the kept set of stored fields and past its end, one
  // set back to zero and then set again, one cleared as a double; read from a copy and after
  // a move. A field never stored reads as zero.
  const auto field = [](uint32_t f) { return static_cast<EventField>(f); };
  Event wide(EventType::null);
  for (uint32_t f : {0u, 63u, 64u, 127u, 128u, 191u, 192u, 4000u}) wide.setIntegerField(field(f), f + 1);
  wide.setIntegerField(field(63), 0);
  wide.setDoubleField(field(128), 0.0);
  wide.setIntegerField(field(63), 7);
  const std::map<uint32_t, int64_t> expected = {{0, 1},   {1, 0},     {63, 7},   {64, 65},    {127, 128}, {128, 0},
                                                {129, 0}, {191, 192}, {192, 193}, {193, 0}, {4000, 4001}, {4001, 0}};
  const Event wideCopy = wide;
  const Event moved = std::move(wide);
  for (const auto& [f, value] : expected) {
    EXPECT_EQ(wideCopy.integerField(field(f)), value) << f;
    EXPECT_EQ(moved.integerField(field(f)), value) << f;
    EXPECT_EQ(moved.doubleField(field(f)), static_cast<double>(value)) << f;
  }
  EXPECT_EQ(moved, wideCopy);
}

TEST_F(EventSystemTest, CreatedEventsCarryTheirSourceAndCanFail) {
  auto source = events.createSource(platform::EventSourceStateID::hidSystemState);
  ASSERT_NE(source, nullptr);
  source->setUserData(77);
  events.setFlagsState(platform::EventSourceStateID::hidSystemState, platform::EventFlag::alphaShift);

  const auto key = events.createKeyboardEvent(source.get(), 126, true);  // up arrow
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->type(), EventType::keyDown);
  EXPECT_EQ(key->integerField(EventField::keyboardEventKeycode), 126);
  EXPECT_EQ(key->integerField(EventField::eventSourceUserData), 77);
  EXPECT_EQ(key->integerField(EventField::eventSourceStateID), 1);
  EXPECT_EQ(key->flags(), platform::EventFlag::alphaShift | platform::EventFlag::secondaryFn |
                              platform::EventFlag::numericPad);
  // Stamped as asked, and otherwise the same event.
  host.advance(1.0);
  auto stamped = events.createKeyboardEventAt(source.get(), 126, true, key->timestamp());
  ASSERT_TRUE(stamped.has_value());
  EXPECT_EQ(*stamped, *key);

  const auto right = events.createMouseEvent(nullptr, EventType::rightMouseDown, {5, 6}, 7);
  EXPECT_EQ(right->integerField(EventField::mouseEventButtonNumber), 1);
  const auto pixels = events.createScrollWheelEvent(nullptr, platform::ScrollEventUnit::pixel, 2, -4, 25, 0);
  EXPECT_EQ(pixels->integerField(EventField::scrollWheelEventPointDeltaAxis1), -4);
  EXPECT_EQ(pixels->integerField(EventField::scrollWheelEventDeltaAxis1), -1);  // at least one line
  EXPECT_EQ(pixels->integerField(EventField::scrollWheelEventDeltaAxis2), 3);
  EXPECT_EQ(pixels->integerField(EventField::scrollWheelEventIsContinuous), 1);
  EXPECT_EQ(pixels->doubleField(EventField::scrollWheelEventFixedPtDeltaAxis2), 2.5);

  auto shiftedA = *events.createKeyboardEvent(nullptr, 0, true);
  shiftedA.setFlags(platform::EventFlag::shift);
  const auto app = events.applicationEvent(shiftedA);
  ASSERT_TRUE(app.has_value());
  EXPECT_EQ(app->characters, "A");
  EXPECT_EQ(app->charactersIgnoringModifiers, "a");
  EXPECT_TRUE(events.applicationEvent(*pixels)->isDirectionInvertedFromDevice);
  // The quick answer asked per wheel event is the application event's, whatever the event.
  auto sameAsTheApplicationEvent = [&](const platform::Event& event) {
    const auto local = events.applicationEvent(event);
    return events.isDirectionInvertedFromDevice(event) == (local && local->isDirectionInvertedFromDevice);
  };
  EXPECT_TRUE(events.isDirectionInvertedFromDevice(*pixels));
  EXPECT_FALSE(events.isDirectionInvertedFromDevice(shiftedA));
  EXPECT_TRUE(sameAsTheApplicationEvent(shiftedA));
  events.setNaturalScrolling(false);
  EXPECT_FALSE(events.applicationEvent(*pixels)->isDirectionInvertedFromDevice);
  EXPECT_FALSE(events.isDirectionInvertedFromDevice(*pixels));

  events.setEventCreationFails(true);
  EXPECT_EQ(events.applicationEvent(*pixels), std::nullopt);
  events.setNaturalScrolling(true);
  EXPECT_FALSE(events.isDirectionInvertedFromDevice(*pixels));
  EXPECT_TRUE(sameAsTheApplicationEvent(*pixels));
  EXPECT_EQ(events.createEvent(nullptr), std::nullopt);
  EXPECT_EQ(events.createCopy(*key), std::nullopt);
  events.setEventCreationFails(false);
  events.setSourceCreationFails(true);
  EXPECT_EQ(events.createSource(platform::EventSourceStateID::combinedSessionState), nullptr);
}

TEST_F(EventSystemTest, TimestampsReadBackAsTheUptime) {
  const auto timebase = events.machTimebase();
  const ButtonEventClock clock(timebase.numerator, timebase.denominator);
  for (double uptime : {1000.0, 1000.1, 1000.25, 1000.016, 1234.567891234, 86400.5}) {
    host.clock().setUptime(uptime);
    const auto e = events.createEvent(nullptr);
    EXPECT_EQ(clock.uptime(e->timestamp(), uptime), uptime) << uptime;
  }
}

TEST_F(EventSystemTest, PointerWarpsAndHideShowNest) {
  EXPECT_TRUE(events.warpCursor({100, -50}));
  EXPECT_EQ(events.cursorPosition(), (Point{100, -50}));
  EXPECT_EQ(events.createEvent(nullptr)->location(), (Point{100, -50}));  // new events are at the pointer
  EXPECT_EQ(events.cursorWarps(), std::vector<Point>{(Point{100, -50})});
  EXPECT_TRUE(events.delivered().empty());  // a warp is not an event

  events.showCursor();  // not hidden: nothing to undo
  events.hideCursor();
  events.hideCursor();
  events.showCursor();
  EXPECT_TRUE(events.isCursorHidden());
  events.showCursor();
  EXPECT_FALSE(events.isCursorHidden());
  EXPECT_EQ(events.cursorHideCount(), 2);
  EXPECT_EQ(events.cursorShowCount(), 3);
}

TEST_F(EventSystemTest, LocalMonitorsConsumeOrPassEventsOfTheirMask) {
  std::vector<int> calls;
  auto keys = events.addLocalMonitor(platform::eventMaskBit(EventType::keyDown), [&](const platform::LocalEvent& e) {
    calls.push_back(1);
    return e.event.integerField(EventField::keyboardEventKeycode) == 53 ? std::nullopt
                                                                        : std::optional<platform::LocalEvent>(e);
  });
  auto all = events.addLocalMonitor(kEventSystemTestAllTypes, [&](const platform::LocalEvent& e) {
    calls.push_back(2);
    return std::optional<platform::LocalEvent>(e);
  });
  platform::LocalEvent escape;
  escape.event = *events.createKeyboardEvent(nullptr, 53, true);
  platform::LocalEvent click;
  click.event = *events.createMouseEvent(nullptr, EventType::leftMouseDown, {1, 1}, 0);

  EXPECT_EQ(events.injectLocalEvent(escape), std::nullopt);
  EXPECT_TRUE(events.injectLocalEvent(click).has_value());
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  keys->remove();
  EXPECT_TRUE(events.injectLocalEvent(escape).has_value());
}

}  // namespace
}  // namespace corvane::sim
