// The records of the event tap engine's units and its coordinator state, each checked without an engine.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/eventtap/EventTapCoordinator.h"

namespace corvane {
namespace eventtap_unit_state_tests {

using eventtap::ButtonGestureKey;
using eventtap::ButtonGestureKeyLess;
using eventtap::ButtonGestureKeyRef;

// The table keeps an entry's storage when its button is released, and a second button takes a
// free entry rather than growing the table.
TEST(EventTapUnitState, ButtonDeviceTableReusesReleasedEntries) {
  ButtonDeviceTable table;
  EXPECT_EQ(table.find(4), table.end());
  table[4] = "device-A";
  table[5] = "device-B";
  ASSERT_NE(table.find(4), table.end());
  EXPECT_EQ(table.find(4)->second, "device-A");
  const std::string* storage = &table.find(4)->second;
  table.erase(4);
  EXPECT_EQ(table.find(4), table.end());
  EXPECT_EQ(table.find(5)->second, "device-B");
  // The same button gets its released entry back; another button takes it over emptied.
  EXPECT_EQ(&table[4], storage);
  table.erase(4);
  EXPECT_EQ(&table[6], storage);
  EXPECT_EQ(table[6], "");
  EXPECT_EQ(table.find(4), table.end());
  table.clear();
  EXPECT_EQ(table.find(5), table.end());
  EXPECT_EQ(table.find(6), table.end());
}

// The comparator orders a key and a lookup reference alike, so a map lookup by reference finds
// exactly the key's entry (no device sorts first).
TEST(EventTapUnitState, GestureKeyLookupsByReferenceMatchTheKeys) {
  std::map<ButtonGestureKey, int, ButtonGestureKeyLess> gestures;
  const std::vector<ButtonGestureKey> keys = {
      {std::nullopt, 3}, {std::nullopt, 4}, {std::string("A"), 3}, {std::string("A"), 4}, {std::string("B"), 1}};
  for (size_t i = 0; i < keys.size(); ++i) gestures[keys[i]] = static_cast<int>(i);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string* device = keys[i].deviceID ? &*keys[i].deviceID : nullptr;
    auto it = gestures.find(ButtonGestureKeyRef{device, keys[i].button});
    ASSERT_NE(it, gestures.end()) << i;
    EXPECT_EQ(it->second, static_cast<int>(i));
  }
  const std::string c = "C";
  EXPECT_EQ(gestures.find(ButtonGestureKeyRef{&c, 3}), gestures.end());
  EXPECT_EQ(gestures.find(ButtonGestureKeyRef{nullptr, 5}), gestures.end());
  EXPECT_EQ(gestures.begin()->first, (ButtonGestureKey{std::nullopt, 3}));
}

// The state's one set of sources is lent to one handler at a time: a handler entered while it
// is lent out (a re-entrant event) gets a set of its own, and the set is free again after.
TEST(EventTapUnitState, EventSourcesAreLentToOneHandlerAtATime) {
  eventtap::CoordinatorState state;
  {
    eventtap::EventSourcesLease outer(state);
    EXPECT_EQ(&*outer, &state.eventSources);
    {
      eventtap::EventSourcesLease inner(state);
      EXPECT_NE(&*inner, &state.eventSources);
      inner->attributed = "inner";
    }
    EXPECT_FALSE(outer->attributed.has_value());
    EXPECT_TRUE(state.eventSourcesLent.load());
  }
  EXPECT_FALSE(state.eventSourcesLent.load());
  eventtap::EventSourcesLease again(state);
  EXPECT_EQ(&*again, &state.eventSources);
}

TEST(EventTapUnitState, OneButtonActivationSetIsKeptWhileTheButtonStaysTheSame) {
  eventtap::EventSources sources;
  const std::set<int64_t>* first = &sources.oneButton(4);
  EXPECT_EQ(*first, (std::set<int64_t>{4}));
  EXPECT_EQ(&sources.oneButton(4), first);
  EXPECT_EQ(sources.oneButton(5), (std::set<int64_t>{5}));
}

TEST(EventTapUnitState, AssignDeviceReusesTheTextItHolds) {
  std::optional<std::string> device;
  const std::string a = "device-A";
  eventtap::assignDevice(device, &a);
  EXPECT_EQ(device, a);
  const std::string b = "B";
  eventtap::assignDevice(device, &b);
  EXPECT_EQ(device, b);
  eventtap::assignDevice(device, nullptr);
  EXPECT_FALSE(device.has_value());
}

// Deferred work runs once, in order, after `lock` is released; work added while it runs waits
// for the next run.
TEST(EventTapUnitState, DeferredWorkRunsOnceInOrderAfterUnlocking) {
  std::mutex lock;
  std::vector<int> ran;
  eventtap::DeferredWork after;
  std::unique_lock guard(lock);
  after.add([&] {
    EXPECT_TRUE(lock.try_lock()) << "deferred work ran under the lock";
    lock.unlock();
    ran.push_back(1);
    after.add([&] { ran.push_back(3); });
  });
  after.add([&] { ran.push_back(2); });
  const platform::TapResult result = eventtap::unlockAndRun(guard, after, platform::TapResult::swallow());
  EXPECT_TRUE(result.swallows());
  EXPECT_FALSE(guard.owns_lock());
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  after.run();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace eventtap_unit_state_tests
}  // namespace corvane
