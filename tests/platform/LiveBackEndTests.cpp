// The live back-end's parts that run without a display: the defaults files, the XDG folders,
// serial queues on threads and the main queue on a Qt event loop. No sleeps: every wait ends on
// an event, or fails the test at the wait limit.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <fstream>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <semaphore>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/live/JsonFileDefaultsStore.h"
#include "platform/live/LiveDispatch.h"
#include "platform/live/MainQueueTurning.h"
#include "platform/live/ThreadQueue.h"
#include "platform/Timer.h"
#include "platform/live/XdgPaths.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/WaitLimit.h"

namespace corvane::live {
namespace {

namespace fs = std::filesystem;
using platform::DefaultsValue;
using test_support::kWaitLimit;
using test_support::kWaitLimitSeconds;
using test_support::Watchdog;
using Dictionary = DefaultsValue::Dictionary;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> fileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct DefaultsFileTest : ::testing::Test {
  sim::TemporaryFolder temp;
  fs::path folder = temp.path() / "config" / "Corvane";  // created on the first save
  sim::RecordingLog log;
  std::shared_ptr<JsonFileDefaultsStore> makeStore() {
    return std::make_shared<JsonFileDefaultsStore>(folder, platform::Logger(log, "test", "UserDefaults"),
                                                   [] { return Date{757382400.0}; });
  }
  const std::string domain = "app.corvane.Corvane";
};

TEST_F(DefaultsFileTest, RoundTripKeepsEveryKind) {
  const Dictionary values{{"bool", false},
                          {"integer", int64_t{1} << 60},
                          {"double", 2.0},
                          {"string", "caf\u00e9 / \"quoted\""},
                          {"data", Data{{0xDE, 0xAD}}},
                          {"date", Date{1.5}},
                          {"array", DefaultsValue::Array{1, "one"}},
                          {"dictionary", Dictionary{{"D1", Dictionary{{"speed", 0.5}}}}}};
  {
    platform::UserDefaultsService service(domain, makeStore());
    for (const auto& [k, v] : values) service.standard().set(k, v);
    service.suite("app.corvane.shared")->set("cursor.snapInstant", true);
  }
  EXPECT_EQ(fileNames(folder), (std::vector<std::string>{"app.corvane.Corvane.json", "app.corvane.shared.json"}));
  const std::string text = readText(folder / "app.corvane.Corvane.json");
  EXPECT_NE(text.find("\"double\": {\n    \"double\": 2.0\n  }"), std::string::npos) << text;

  platform::UserDefaultsService restarted(domain, makeStore());
  EXPECT_EQ(restarted.standard().dictionaryRepresentation(), values);
  EXPECT_EQ(restarted.suite("app.corvane.shared")->boolean("cursor.snapInstant"), true);
  EXPECT_TRUE(log.records().empty());
}

TEST_F(DefaultsFileTest, CorruptFileIsKeptAsideNeverOverwritten) {
  const std::string garbage = "{\"settings.language\": {\"string\": \"de\"}, ";  // cut short
  writeText(folder / "app.corvane.Corvane.json", garbage);
  writeText(folder / "app.corvane.Corvane.json.corrupt-20250101-000000", "an earlier one");

  platform::UserDefaultsService service(domain, makeStore());
  EXPECT_TRUE(service.standard().dictionaryRepresentation().empty());
  EXPECT_EQ(readText(folder / "app.corvane.Corvane.json.corrupt-20250101-000000-2"), garbage);
  EXPECT_EQ(readText(folder / "app.corvane.Corvane.json.corrupt-20250101-000000"), "an earlier one");
  EXPECT_TRUE(log.contains("kept as app.corvane.Corvane.json.corrupt-20250101-000000-2"));

  service.standard().set("settings.language", "fr");
  platform::UserDefaultsService restarted(domain, makeStore());
  EXPECT_EQ(restarted.standard().string("settings.language"), "fr");
  EXPECT_EQ(readText(folder / "app.corvane.Corvane.json.corrupt-20250101-000000-2"), garbage);
}

TEST_F(DefaultsFileTest, WrongKindsCountAsCorrupt) {
  writeText(folder / "app.corvane.Corvane.json", R"({"a": {"integer": 1.5}})");
  platform::UserDefaultsService service(domain, makeStore());
  EXPECT_FALSE(service.standard().contains("a"));
  EXPECT_TRUE(fs::exists(folder / "app.corvane.Corvane.json.corrupt-20250101-000000"));
}

// Nesting deep enough to exhaust the stack while decoding: unreadable, kept aside like the rest.
TEST_F(DefaultsFileTest, DeeplyNestedFileIsKeptAside) {
  std::string text = R"({"k": )";
  for (int i = 0; i < 30000; ++i) text += R"({"array": [)";
  text += R"({"integer": 1})";
  for (int i = 0; i < 30000; ++i) text += "]}";
  text += "}";
  writeText(folder / "app.corvane.Corvane.json", text);
  platform::UserDefaultsService service(domain, makeStore());
  EXPECT_TRUE(service.standard().dictionaryRepresentation().empty());
  EXPECT_EQ(readText(folder / "app.corvane.Corvane.json.corrupt-20250101-000000"), text);
}

TEST_F(DefaultsFileTest, OtherDomainsAreOnlyRead) {
  writeText(folder / "com.example.trackpad.json", R"({"TrackpadThreeFingerDrag": {"bool": true}})");
  writeText(folder / "com.example.broken.json", "not json");
  platform::UserDefaultsService service(domain, makeStore());
  EXPECT_EQ(service.persistentDomain("com.example.trackpad"), (Dictionary{{"TrackpadThreeFingerDrag", true}}));
  EXPECT_EQ(service.persistentDomain("com.example.broken"), std::nullopt);
  EXPECT_EQ(readText(folder / "com.example.broken.json"), "not json");  // untouched
  EXPECT_EQ(service.persistentDomain("com.example.absent"), std::nullopt);
  EXPECT_EQ(service.persistentDomain("../config"), std::nullopt);
}

TEST_F(DefaultsFileTest, AFailedWriteLeavesNoTemporaryFileAndKeepsTheValue) {
  writeText(temp.path() / "config" / "Corvane", "a file where the folder should be");
  platform::UserDefaultsService service(domain, makeStore());
  service.standard().set("k", 1);
  EXPECT_EQ(service.standard().integer("k"), 1);
  EXPECT_TRUE(log.contains("cannot save the defaults of app.corvane.Corvane"));

  std::string problem;
  ASSERT_TRUE(writeFileAtomically(temp.path() / "other" / "f.json", "one", problem)) << problem;
  ASSERT_TRUE(writeFileAtomically(temp.path() / "other" / "f.json", "two", problem)) << problem;
  EXPECT_EQ(fileNames(temp.path() / "other"), std::vector<std::string>{"f.json"});
  EXPECT_EQ(readText(temp.path() / "other" / "f.json"), "two");
}

TEST(XdgPathsTest, FollowsTheBaseDirectoryRules) {
  sim::TemporaryFolder temp;
  const std::string home = temp.path().string();
  auto environment = [](std::map<std::string, std::string> vars) -> Environment {
    return [vars](const std::string& name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  };

  const auto defaults = xdgPaths(environment({{"HOME", home}}));
  EXPECT_EQ(defaults.applicationSupport, temp.path() / ".local" / "share");
  EXPECT_EQ(defaults.configuration, temp.path() / ".config");
  EXPECT_EQ(defaults.userDefaults(), temp.path() / ".config" / "Corvane");
  EXPECT_EQ(defaults.downloads, temp.path() / "Downloads");
  EXPECT_EQ(defaults.temporary, "/tmp");

  writeText(temp.path() / "cfg" / "user-dirs.dirs", "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
  const auto set = xdgPaths(environment({{"HOME", home},
                                         {"XDG_DATA_HOME", home + "/data"},
                                         {"XDG_CONFIG_HOME", home + "/cfg"},
                                         {"TMPDIR", "/var/tmp"}}));
  EXPECT_EQ(set.applicationSupport, temp.path() / "data");
  EXPECT_EQ(set.configuration, temp.path() / "cfg");
  EXPECT_EQ(set.downloads, temp.path() / "Fetched");
  EXPECT_EQ(set.temporary, "/var/tmp");

  // Relative or empty values are ignored.
  const auto relative = xdgPaths(environment({{"HOME", home}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", ""}}));
  EXPECT_EQ(relative.applicationSupport, temp.path() / ".local" / "share");
  EXPECT_EQ(relative.configuration, temp.path() / ".config");
}

TEST(ThreadQueueTest, RunsInOrderOnItsOwnThreadAndSyncWaits) {
  SteadyClock clock;
  ThreadQueue queue(clock, "test.serial");
  std::vector<int> order;  // touched on the queue only, read after sync
  for (int i = 0; i < 100; ++i) queue.async([&order, i] { order.push_back(i); });
  bool current = false;
  std::thread::id ranOn;
  queue.sync([&] {
    current = queue.isCurrent();
    ranOn = std::this_thread::get_id();
  });
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(current);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(queue.isCurrent());
  EXPECT_THROW(queue.sync([] { throw std::runtime_error("inside"); }), std::runtime_error);
  bool selfSyncThrew = false;
  queue.sync([&] {
    try {
      queue.sync([] {});
    } catch (const std::logic_error&) {
      selfSyncThrew = true;
    }
  });
  EXPECT_TRUE(selfSyncThrew);
}

// One piece of work that throws is reported and the queue goes on with the next.
TEST(ThreadQueueTest, WorkThatThrowsIsLoggedAndTheQueueGoesOn) {
  SteadyClock clock;
  sim::RecordingLog log;
  ThreadQueue queue(clock, "test.serial", {.logger = platform::Logger(log, "test", "Dispatch")});
  std::vector<int> order;
  queue.async([] { throw std::runtime_error("broken"); });
  queue.async([&] { order.push_back(1); });
  queue.async([] { throw 7; });
  queue.sync([&] { order.push_back(2); });
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.contains("work on queue \"test.serial\" threw: broken"));
  EXPECT_EQ(log.records("Dispatch").size(), 2u);
}

// An idle thread whose next work is due beyond its longest wait still wakes for it (the
// longest wait is cut short here so the test takes milliseconds instead of days).
TEST(ThreadQueueTest, WorkDueBeyondTheLongestWaitRuns) {
  SteadyClock clock;
  BlockingSemaphore ran(0);  // outlives the queue, whose work signals it
  ThreadQueue queue(clock, "test.far", {.longestWait = 0.002});
  queue.asyncAfter(0.02, [&] { ran.signal(); });
  // No other submission wakes the thread.
  EXPECT_TRUE(ran.wait(kWaitLimitSeconds)) << "the work due in 20 ms never ran";
}

TEST(ThreadQueueTest, SemaphoreCarriesAReplyAcrossQueues) {
  SteadyClock clock;
  ThreadQueue requests(clock, "test.requests");
  ThreadQueue device(clock, "test.device");
  BlockingSemaphore replied(0);
  std::string reply;
  bool answered = false;
  requests.sync([&] {
    device.async([&] {
      reply = "pong";
      replied.signal();
    });
    answered = replied.wait(kWaitLimitSeconds);
  });
  EXPECT_TRUE(answered) << "the device queue's reply never came";
  EXPECT_EQ(reply, "pong");
  EXPECT_FALSE(replied.wait(0));
}

// invalidate() from another thread while the action runs: it returns after the action has
// finished, so the owner of what the action touches may be destroyed right after.
TEST(LiveTimerTest, InvalidateWaitsForAnActionRunningOnAnotherThread) {
  SteadyClock clock;
  ThreadQueue queue(clock, "test.timer");
  std::binary_semaphore started(0), release(0);
  std::atomic<bool> finished{false};
  auto blockOnce = [&] {
    if (finished.load()) return;
    started.release();
    EXPECT_TRUE(release.try_acquire_for(kWaitLimit)) << "the running action was never released";
    finished.store(true);
  };
  {
    platform::Timer timer(queue, clock, 0, false, blockOnce);
    ASSERT_TRUE(started.try_acquire_for(kWaitLimit)) << "the timer's action never started";
    std::thread releaser([&] { release.release(); });
    {
      Watchdog watchdog("the timer's invalidate() did not return");
      timer.invalidate();
    }
    EXPECT_TRUE(finished.load());
    releaser.join();
  }
  finished.store(false);
  {
    platform::DisplayLink link(queue, clock, 0.001, [&](const platform::DisplayLinkFrame&) { blockOnce(); });
    link.setPaused(false);
    ASSERT_TRUE(started.try_acquire_for(kWaitLimit)) << "the display link's action never started";
    std::thread releaser([&] { release.release(); });
    {
      Watchdog watchdog("the display link's invalidate() did not return");
      link.invalidate();
    }
    EXPECT_TRUE(finished.load());
    releaser.join();
  }
}

QCoreApplication& application() { return liveTestApplication(); }

TEST(LiveMainQueueTest, TheEventLoopRunsMainQueueWorkInDeadlineOrder) {
  liveTestApplication();
  LiveDispatch dispatch;
  auto& main = dispatch.mainQueue();
  auto serial = dispatch.makeSerialQueue("test.serial");
  std::vector<std::string> trace;  // main thread only
  // Submitted latest first. The work due at `now` carries that deadline itself: work submitted
  // with async() would be due whenever this thread got to submit it, on a loaded machine
  // possibly after the others.
  const double now = dispatch.clock().uptime();
  main.asyncAt(now + 0.004, [&] { trace.push_back("+4ms"); });
  main.asyncAt(now + 0.002, [&] { trace.push_back("+2ms"); });
  main.asyncAt(now, [&] { trace.push_back(dispatch.isMainThread() ? "now on main" : "now elsewhere"); });
  serial->async([&] {
    int fromMain = 0;
    main.sync([&] {
      trace.push_back("sync hop");
      fromMain = 7;
    });
    if (fromMain == 7) main.async([&] { trace.push_back("back from serial"); });
  });
  // The loop ends once the timer has repeated and every piece of work has run, however long
  // the hop through the serial queue takes.
  int repeats = 0;
  auto timer = dispatch.scheduleTimer(0.001, true, [&] {
    if (++repeats >= 3 && trace.size() == 5) QCoreApplication::quit();
  });
  ASSERT_TRUE(execWithinWaitLimit()) << "the main queue did not run all its work; it ran "
                                     << ::testing::PrintToString(trace) << " and the timer " << repeats << " times";
  // Deadline order for the timed work; the hop's place among it depends on threads.
  const auto at = [&](const std::string& s) { return std::find(trace.begin(), trace.end(), s) - trace.begin(); };
  EXPECT_EQ(trace.front(), "now on main");
  EXPECT_LT(at("+2ms"), at("+4ms"));
  EXPECT_LT(at("sync hop"), at("back from serial"));
}

// The main thread blocked in a sync onto a serial queue, in the join of a released one, or on a
// semaphore: a sync onto the main queue from the serial queue throws instead of deadlocking,
// also when it was already waiting when the main thread blocked.
TEST(LiveMainQueueTest, SyncOntoTheBlockedMainThreadThrows) {
  application();
  sim::RecordingLog log;
  LiveDispatch dispatch(platform::Logger(log, "test", "Dispatch"));
  auto& main = dispatch.mainQueue();
  auto serial = dispatch.makeSerialQueue("test.serial");

  bool threwInSync = false;
  {
    Watchdog watchdog("the sync onto the main thread blocked in a sync neither threw nor ran");
    serial->sync([&] {
      try {
        main.sync([] {});
      } catch (const std::logic_error&) {
        threwInSync = true;
      }
    });
  }
  EXPECT_TRUE(threwInSync);

  // Untimed on purpose: only an untimed wait abandons a sync onto main already queued.
  auto semaphore = dispatch.makeSemaphore(0);
  std::atomic<bool> threwInWait{false};
  serial->async([&] {
    try {
      main.sync([] {});
    } catch (const std::logic_error&) {
      threwInWait.store(true);
    }
    semaphore->signal();
  });
  {
    Watchdog watchdog("the sync onto the main thread blocked on a semaphore neither threw nor ran");
    semaphore->wait();
  }
  EXPECT_TRUE(threwInWait.load());

  // Two serial queues syncing onto each other (the main thread waiting for the first).
  auto other = dispatch.makeSerialQueue("test.other");
  bool threwBetweenQueues = false;
  {
    Watchdog watchdog("the sync between two queues waiting for each other neither threw nor ran");
    serial->sync([&] {
      other->sync([&] {
        try {
          serial->sync([] {});
        } catch (const std::logic_error&) {
          threwBetweenQueues = true;
        }
      });
    });
  }
  EXPECT_TRUE(threwBetweenQueues);

  bool ranOnMain = false;
  serial->async([&] { main.sync([&] { ranOnMain = true; }); });  // throws: logged by the queue
  {
    Watchdog watchdog("the released queue's thread, syncing onto the main thread, did not end");
    serial.reset();  // joins the queue's thread on the main thread
  }
  EXPECT_FALSE(ranOnMain);
  EXPECT_TRUE(log.contains("would deadlock"));
}

// The main thread waiting for one serial queue does not fail a sync from another: that one
// runs once the main thread is back in its event loop.
TEST(LiveMainQueueTest, AnUnrelatedSyncOntoMainWaitsItsTurn) {
  application();
  LiveDispatch dispatch;
  auto& main = dispatch.mainQueue();
  auto first = dispatch.makeSerialQueue("test.first");
  auto second = dispatch.makeSerialQueue("test.second");
  BlockingSemaphore calling(0);
  std::atomic<bool> threw{false};
  bool ran = false;
  QEventLoop loop;
  first->sync([&] {
    second->async([&] {
      calling.signal();
      try {
        main.sync([&] { ran = true; });
      } catch (const std::logic_error&) {
        threw.store(true);
      }
      main.async([&] { loop.quit(); });
    });
    // The second queue syncs onto main while main still waits for the first.
    EXPECT_TRUE(calling.wait(kWaitLimitSeconds)) << "the second queue's work never started";
  });
  ASSERT_TRUE(execWithinWaitLimit(loop)) << "the second queue's sync onto main never returned";
  EXPECT_FALSE(threw.load());
  EXPECT_TRUE(ran);
}

// Work that opens a nested event loop: the loop goes on with the work due after it, in order,
// and work that throws is logged without ending the loop.
TEST(LiveMainQueueTest, ANestedEventLoopKeepsTheOrder) {
  application();
  sim::RecordingLog log;
  LiveDispatch dispatch(platform::Logger(log, "test", "Dispatch"));
  auto& main = dispatch.mainQueue();
  std::vector<std::string> trace;
  QEventLoop outer;
  main.async([&] {
    trace.push_back("dialog opens");
    QEventLoop nested;
    main.async([&] {
      trace.push_back("queued by the dialog");
      nested.quit();
    });
    EXPECT_TRUE(execWithinWaitLimit(nested)) << "the nested loop never ran the work queued in it";
    trace.push_back("dialog closed");
  });
  main.async([&] { trace.push_back("second"); });
  main.async([] { throw std::runtime_error("broken"); });
  main.async([&] { trace.push_back("third"); });
  main.async([&] { outer.quit(); });
  ASSERT_TRUE(execWithinWaitLimit(outer)) << "the outer loop never ran its last work; it ran "
                                          << ::testing::PrintToString(trace);
  EXPECT_EQ(trace, (std::vector<std::string>{"dialog opens", "second", "third", "queued by the dialog", "dialog closed"}));
  EXPECT_TRUE(log.contains("work on queue \"main\" threw: broken"));
}

// Work that queues itself again leaves the event loop its other events between turns.
TEST(LiveMainQueueTest, RequeuingWorkLetsOtherEventsThrough) {
  application();
  LiveDispatch dispatch;
  auto& main = dispatch.mainQueue();
  QEventLoop loop;
  QObject receiver;
  int turns = 0;
  bool eventSeen = false;
  std::function<void()> again = [&] {
    if (eventSeen) {
      loop.quit();
      return;
    }
    if (++turns == 1) QMetaObject::invokeMethod(&receiver, [&] { eventSeen = true; }, Qt::QueuedConnection);
    if (turns < 100000) {
      main.async(again);
    } else {
      loop.quit();  // the event never got through
    }
  };
  main.async(again);
  ASSERT_TRUE(execWithinWaitLimit(loop)) << "the requeuing work stopped running after " << turns << " turns";
  EXPECT_TRUE(eventSeen);
  EXPECT_LT(turns, 100);
}

// A burst of work queued at once takes one turn of the event loop, however many pieces it
// holds, and queuing and running them allocates nothing once the queue is warm (the work is
// held in the queue's ring, the wake-up comes from a pool).
TEST(LiveMainQueueTest, ABurstTakesOneWakeUpAndAllocatesNothing) {
  application();
  LiveDispatch dispatch;
  auto& main = dispatch.mainQueue();
  struct WakeUps final : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MetaCall || e->type() >= QEvent::User) ++count;
      return false;
    }
  } wakeUps;
  int ran = 0;
  const auto burst = [&] {
    for (int i = 0; i < 64; ++i) main.async([&ran] { ++ran; });
  };
  const auto runBurst = [&] {
    for (int turns = 0; ran < 64 && turns < 1000; ++turns) QCoreApplication::sendPostedEvents();
  };
  burst();
  runBurst();
  ASSERT_EQ(ran, 64);
  ran = 0;
  QCoreApplication::instance()->installEventFilter(&wakeUps);
  const uint64_t before = test_support::allocationCount();
  burst();
  runBurst();
  const uint64_t allocations = test_support::allocationCount() - before;
  QCoreApplication::instance()->removeEventFilter(&wakeUps);
  EXPECT_EQ(ran, 64);
  EXPECT_EQ(wakeUps.count, 1);
  if (test_support::countsAllocations()) EXPECT_EQ(allocations, 0u);
}

// A turn of the loop that is not the queue's own (input read): what the main thread queues
// meanwhile runs at the end of the outermost such turn, after what was queued before it, and
// posts no wake-up; work queued from another thread still wakes the loop.
TEST(LiveMainQueueTest, WorkQueuedInATurnRunsAtItsEndInOrder) {
  application();
  LiveDispatch dispatch;
  auto& main = dispatch.mainQueue();
  auto* live = LiveDispatch::liveMainQueue(main);
  ASSERT_NE(live, nullptr);
  std::vector<std::string> trace;
  main.async([&] { trace.push_back("before"); });
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(trace, std::vector<std::string>{"before"});
  struct WakeUps final : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() >= QEvent::User) ++count;
      return false;
    }
  } wakeUps;
  QCoreApplication::instance()->installEventFilter(&wakeUps);
  trace.clear();
  main.async([&] { trace.push_back("queued before the turn"); });
  {
    LiveDispatch::Turn outer(live);
    main.async([&] {
      trace.push_back("first");
      main.async([&] { trace.push_back("queued by the first"); });
    });
    {
      LiveDispatch::Turn inner(live);
      main.async([&] { trace.push_back("second"); });
    }
    EXPECT_TRUE(trace.empty()) << "an inner turn ran the work";
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"queued before the turn", "first", "second", "queued by the first"}));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(wakeUps.count, 1) << "only the work queued before the turn posts a wake-up";
  // From another thread during a turn: its own wake-up.
  trace.clear();
  wakeUps.count = 0;
  {
    LiveDispatch::Turn turn(live);
    std::thread([&] { main.async([&] { trace.push_back("from elsewhere"); }); }).join();
  }
  QCoreApplication::sendPostedEvents();
  QCoreApplication::instance()->removeEventFilter(&wakeUps);
  EXPECT_EQ(trace, std::vector<std::string>{"from elsewhere"});
  EXPECT_EQ(LiveDispatch::liveMainQueue(*dispatch.makeSerialQueue("not main")), nullptr);
}

// The turning of the main queue after the main event loop has returned (the end of a run): what
// its work lets go with deleteLater() is deleted, also when the slice of the loop it ran in ends
// at once, which no later loop would make good.
TEST(LiveMainQueueTest, TurningAfterTheMainLoopDeletesWhatItsWorkLetGo) {
  application();
  QPointer<QObject> letGo = new QObject;
  bool released = false;
  // The work lets go of the object at the timer event that ends the slice it runs in.
  struct AtTheSlicesEnd final : QObject {
    std::function<void()> work;
    bool eventFilter(QObject* receiver, QEvent* e) override {
      if (work && e->type() == QEvent::Timer && std::string_view(receiver->metaObject()->className()) == "QSingleShotTimer")
        std::exchange(work, {})();
      return false;
    }
  } atTheEnd;
  atTheEnd.work = [&] {
    letGo->deleteLater();
    released = true;
  };
  QCoreApplication::instance()->installEventFilter(&atTheEnd);
  const bool turned = runMainQueueUntil([&] { return released; }, kWaitLimitSeconds);
  QCoreApplication::instance()->removeEventFilter(&atTheEnd);
  ASSERT_TRUE(turned) << "the slice never ended";
  EXPECT_TRUE(letGo.isNull()) << "the object the work let go outlives the turning";
  delete letGo.data();
}

// Work whose deadline has passed when it is queued still runs in deadline order.
TEST(LiveMainQueueTest, WorkQueuedPastItsDeadlineRunsInDeadlineOrder) {
  application();
  LiveDispatch dispatch;
  auto& main = dispatch.mainQueue();
  std::vector<std::string> trace;
  const double now = dispatch.clock().uptime();
  main.asyncAt(now - 0.001, [&] { trace.push_back("1 ms ago"); });
  main.asyncAt(now - 0.003, [&] { trace.push_back("3 ms ago"); });
  main.asyncAt(now - 0.002, [&] { trace.push_back("2 ms ago"); });
  for (int turns = 0; trace.size() < 3 && turns < 1000; ++turns) QCoreApplication::sendPostedEvents();
  EXPECT_EQ(trace, (std::vector<std::string>{"3 ms ago", "2 ms ago", "1 ms ago"}));
}

// Work due now is ordered against later work by the kernel's last tick, not a precise read:
// that tick shares the steady clock's origin and is never ahead of it, and later work that fell
// due well before other work was queued still runs first.
TEST(LiveMainQueueTest, LaterWorkThatFellDueRunsBeforeWorkQueuedAfterIt) {
  double closest = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 100; ++i) {
    const double coarse = coarseUptime();
    const double precise = steadyUptime();
    ASSERT_LE(coarse, precise);
    closest = std::min(closest, precise - coarse);
  }
  EXPECT_LT(closest, 0.2) << "not the steady clock's origin";

  application();
  LiveDispatch dispatch;
  auto& main = dispatch.mainQueue();
  std::vector<std::string> trace;
  const double now = dispatch.clock().uptime();
  main.asyncAt(now + 60, [&] { trace.push_back("due in a minute"); });
  main.asyncAt(now + 0.002, [&] { trace.push_back("due in 2 ms"); });
  // The main thread busy past that deadline by far more than the kernel's updates lag.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  main.async([&] { trace.push_back("queued after it fell due"); });
  for (int turns = 0; trace.size() < 2 && turns < 1000; ++turns) QCoreApplication::sendPostedEvents();
  EXPECT_EQ(trace, (std::vector<std::string>{"due in 2 ms", "queued after it fell due"}));
}

TEST(LiveDispatchTest, SleepOfNothingReturnsAndEndlessSleepThrows) {
  application();
  LiveDispatch dispatch;
  for (double none : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) dispatch.sleep(none);
  EXPECT_THROW(dispatch.sleep(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
