// The device set over fake nodes: which nodes it opens and with what identity, what it tells its
// owner, the access it follows, and what the log says first where there are no devices at all.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "platform/live/InputDeviceSet.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/FakeEvdevNodes.h"

namespace corvane::live {
namespace input_device_set_tests {

struct Listener final : InputDeviceSet::Listener {
  std::vector<std::string> heard;
  InputDeviceSet* set = nullptr;
  void deviceOpened(InputDevice& d) override { heard.push_back("opened event" + std::to_string(d.info.number)); }
  void deviceGoing(InputDevice& d, bool endPresses) override {
    heard.push_back(std::string(endPresses ? "going " : "closing ") + "event" + std::to_string(d.info.number));
  }
  void deviceGone(const InputDevice& d) override { heard.push_back("gone event" + std::to_string(d.info.number)); }
  void recordsQueued() override {
    while (auto chunk = set->reader().next()) {
      const std::string what = (chunk->gone ? "end of event" : "records of event") + std::to_string(chunk->number);
      if (heard.empty() || heard.back() != what) heard.push_back(what);
      if (chunk->gone) set->remove(chunk->number);
    }
  }
  void watchedNodeOpened(int) override { heard.push_back("watched node opened"); }
};

FakeEvdevNodes::Device mouse(std::string name) {
  FakeEvdevNodes::Device d{std::move(name), BUS_USB, 0x046d, 0xc077, "A1B2", {}};
  d.capabilities.keys = {BTN_LEFT, BTN_RIGHT};
  d.capabilities.relative = {REL_X, REL_Y};
  return d;
}

// A device set over fake nodes that give a number again once its device is gone, as the kernel
// does; the test starts it.
struct ReusedNumbersSet {
  ReusedNumbersSet() {
    nodes.setNumbersReused(true);
    listener.set = &set;
  }

  sim::TemporaryFolder temp;
  FakeEvdevNodes nodes{temp.path()};
  sim::RecordingLog log;
  InputLog inputLog{platform::Logger(log, "test", "Input")};
  Listener listener;
  InputDeviceSet set{nodes, {nodes.sysfsRoot(), nodes.deviceFolder()}, inputLog, listener};
};

TEST(InputDeviceSetTest, OpensPointersKeyboardsAndTouchpadsButNeverTheProgramsOwn) {
  sim::TemporaryFolder temp;
  FakeEvdevNodes nodes(temp.path());
  const int pointer = nodes.plug(mouse("Example Mouse"));
  const int ours = nodes.plug(mouse("Corvane mirror of Example Mouse"));
  FakeEvdevNodes::Device lid{"Lid Switch", BUS_HOST, 0, 5, "", {}};
  lid.capabilities.misc = {MSC_SCAN};
  const int other = nodes.plug(lid);
  sim::RecordingLog log;
  InputLog inputLog(platform::Logger(log, "test", "Input"));
  Listener listener;
  InputDeviceSet set(nodes, {nodes.sysfsRoot(), nodes.deviceFolder()}, inputLog, listener);
  listener.set = &set;
  EXPECT_TRUE(set.start());
  set.scan();
  ASSERT_NE(set.find(pointer), nullptr);
  EXPECT_EQ(set.find(ours), nullptr);
  EXPECT_EQ(set.find(other), nullptr);
  EXPECT_EQ(nodes.openCount(other), 0) << "a node that is no input device was left open";
  const auto& info = set.find(pointer)->info;
  EXPECT_EQ(info.name, "Example Mouse");
  EXPECT_EQ(info.vendor, 0x046d);
  EXPECT_EQ(info.roles, EvdevRole::pointer);
  EXPECT_FALSE(log.contains("Example Mouse")) << "a device's name in the log";
  EXPECT_FALSE(log.contains("A1B2")) << "a serial number in the log";
  // Its records are queued; a node that goes is removed after them, its presses ended.
  ASSERT_TRUE(nodes.send(pointer, {evdevRecord(EV_REL, REL_X, 1), evdevRecord(EV_SYN, SYN_REPORT, 0)}));
  set.readAll();
  nodes.unplug(pointer);
  set.readAll();
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"opened event" + std::to_string(pointer),
                                                      "records of event" + std::to_string(pointer),
                                                      "end of event" + std::to_string(pointer),
                                                      "going event" + std::to_string(pointer),
                                                      "gone event" + std::to_string(pointer)}));
  EXPECT_TRUE(set.empty());
}

TEST(InputDeviceSetTest, FollowsAccessAndSaysFirstWhatIsTrue) {
  sim::TemporaryFolder temp;
  FakeEvdevNodes nodes(temp.path());
  const int pointer = nodes.plug(mouse("Example Mouse"));
  sim::RecordingLog log;
  InputLog inputLog(platform::Logger(log, "test", "Input"));
  Listener listener;
  nodes.setNodesReadable(false);
  InputDeviceSet set(nodes, {nodes.sysfsRoot(), nodes.deviceFolder()}, inputLog, listener);
  EXPECT_FALSE(set.start());
  set.scan();
  EXPECT_TRUE(log.contains("Cannot read the input devices"));
  nodes.setNodesReadable(true);
  set.followReadAccess(true);
  EXPECT_NE(set.find(pointer), nullptr) << "a grant did not open the device";
  nodes.setNodesReadable(false);
  set.followReadAccess(false);
  EXPECT_EQ(set.find(pointer), nullptr) << "a withdrawal left the device open";

  // Without the folder at all (a container), the first line says so, and advises no group or rule.
  sim::RecordingLog bareLog;
  InputLog bareInputLog(platform::Logger(bareLog, "test", "Input"));
  InputDeviceSet bare(nodes, {temp.path() / "nosys", temp.path() / "nodev"}, bareInputLog, listener);
  bare.start();
  ASSERT_FALSE(bareLog.records().empty());
  const std::string first = bareLog.records().front().message;
  EXPECT_NE(first.find("has no"), std::string::npos) << first;
  EXPECT_EQ(first.find("group"), std::string::npos) << first;
  EXPECT_EQ(first.find("rule"), std::string::npos) << first;
}

// The kernel gives a mouse plugged after one unplugged that one's number. The first's end is read
// before the folder's changes, whose first (the old node's mode reset before it goes) opens the
// next mouse by the name: the old node's removal that follows leaves it be. Access asked while the
// first goes and the next comes (the folder's changes not followed yet) neither lets the first go
// as unreadable nor opens the next out of turn. The next mouse is opened once and stays.
TEST(InputDeviceSetTest, AMouseUnderTheNumberOfOneUnpluggedIsOpenedOnceAndStays) {
  struct Case {
    const char* name;
    bool askedAsItGoes;
    bool askedAsTheNextComes;
  };
  for (const Case& c : {Case{"not asked", false, false}, Case{"asked as the first goes", true, false},
                        Case{"asked as the next comes", false, true},
                        Case{"asked as the first goes and as the next comes", true, true}}) {
    SCOPED_TRACE(c.name);
    ReusedNumbersSet rig;
    FakeEvdevNodes& nodes = rig.nodes;
    sim::RecordingLog& log = rig.log;
    Listener& listener = rig.listener;
    InputDeviceSet& set = rig.set;
    ASSERT_TRUE(set.start());
    const int first = nodes.plug(mouse("Example Mouse"));
    set.readAll();
    ASSERT_NE(set.find(first), nullptr);
    nodes.unplug(first);
    if (c.askedAsItGoes) set.followReadAccess(set.mayReadDevices());
    const int next = nodes.plug(mouse("Example Mouse"));
    ASSERT_EQ(next, first);
    if (c.askedAsTheNextComes) set.followReadAccess(set.mayReadDevices());
    set.readAll();
    const std::string opened = "opened event" + std::to_string(next);
    EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), opened), 2)
        << "the next mouse opened more than once (or not at all)";
    ASSERT_NE(set.find(next), nullptr);
    EXPECT_EQ(nodes.openCount(next), 1) << "the first mouse's node left open, or the next's opened twice";
    EXPECT_FALSE(log.contains("can no longer be read")) << "an unplug taken for a withdrawn access";
    ASSERT_TRUE(nodes.send(next, {evdevRecord(EV_REL, REL_X, 1), evdevRecord(EV_SYN, SYN_REPORT, 0)}));
    set.readAll();
    EXPECT_EQ(listener.heard.back(), "records of event" + std::to_string(next));
  }
}

// The kernel gives a mouse plugged next the number of one just unplugged; a change of the
// first's name may be followed only once the next is there. The device opened is named by its
// own identity, which is read from it once it is open, not by what the number had before.
TEST(InputDeviceSetTest, AMousePluggedAsTheNodeIsOpenedHasItsOwnIdentity) {
  ReusedNumbersSet rig;
  FakeEvdevNodes& nodes = rig.nodes;
  InputDeviceSet& set = rig.set;
  ASSERT_TRUE(set.start());
  const int first = nodes.plug(mouse("Example Mouse"));
  set.readAll();
  ASSERT_NE(set.find(first), nullptr);
  nodes.unplug(first);
  // The next mouse comes as the first one's name is followed: between the look at the number's
  // identity (none then) and the open.
  int next = -1;
  nodes.whileOpening = [&](const std::filesystem::path&) {
    if (next >= 0) return;
    FakeEvdevNodes::Device other{"Travel Mouse", BUS_BLUETOOTH, 0x046d, 0xb023, "C3D4", {}};
    other.capabilities.keys = {BTN_LEFT, BTN_RIGHT};
    other.capabilities.relative = {REL_X, REL_Y};
    next = nodes.plug(other);
  };
  set.readAll();
  set.readAll();
  ASSERT_EQ(next, first);
  const auto* device = set.find(next);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(nodes.openCount(next), 1);
  EXPECT_EQ(std::tuple(device->info.name, device->info.bus, device->info.vendor, device->info.product, device->info.uniq),
            std::tuple(std::string("Travel Mouse"), uint16_t{BUS_BLUETOOTH}, uint16_t{0x046d}, uint16_t{0xb023},
                       std::string("C3D4")));
}

}  // namespace input_device_set_tests
}  // namespace corvane::live

#endif
