// The account of what the program's virtual devices hold at the desktop, and the writes that keep
// it: a press and its release reach the desktop through the same device, and a release of a code
// no device holds is written nowhere.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include "platform/live/DesktopAccount.h"
#include "platform/live/VirtualDevices.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/FakeEvdevNodes.h"

namespace corvane::live {
namespace desktop_account_tests {

input_event key(uint16_t code, int32_t value) { return input_event{{0, 0}, EV_KEY, code, value}; }

TEST(DesktopAccountTest, FollowsWhatEachDeviceHoldsAndWhatTheDesktopHasDown) {
  DesktopAccount account;
  const DesktopAccount::Device mirror = 7, posting = 9;
  EXPECT_TRUE(account.take(mirror, key(BTN_LEFT, 1)));
  EXPECT_FALSE(account.take(mirror, key(BTN_LEFT, 1))) << "a press the device holds changes nothing";
  EXPECT_FALSE(account.take(posting, key(BTN_LEFT, 0))) << "a release from a device that holds no press";
  EXPECT_TRUE(account.take(mirror, key(BTN_LEFT, 2))) << "a repeat passes";
  EXPECT_EQ(account.holder(BTN_LEFT), mirror);
  EXPECT_EQ(account.holder(BTN_LEFT, posting), mirror) << "the preferred one only where it holds the code";
  EXPECT_TRUE(account.desktopHolds(BTN_LEFT));
  EXPECT_TRUE(account.take(posting, key(BTN_LEFT, 1)));
  EXPECT_EQ(account.holder(BTN_LEFT, posting), posting);
  // The desktop lets a code go at any device's release of it, and takes a press from any.
  EXPECT_TRUE(account.take(posting, key(BTN_LEFT, 0)));
  EXPECT_FALSE(account.desktopHolds(BTN_LEFT));
  EXPECT_TRUE(account.holds(mirror, BTN_LEFT)) << "the mirror itself still holds it";
  // What reached the desktop from the devices themselves counts there too.
  account.reachedDesktop(key(KEY_LEFTCTRL, 1));
  EXPECT_TRUE(account.desktopHolds(KEY_LEFTCTRL));
  EXPECT_FALSE(account.holder(KEY_LEFTCTRL)) << "no virtual device holds it";
  EXPECT_TRUE(account.lastEdgeIsPressOf(KEY_LEFTCTRL));
  EXPECT_TRUE(account.take(posting, key(KEY_B, 1)));
  EXPECT_FALSE(account.lastEdgeIsPressOf(KEY_LEFTCTRL));
  // A device that goes lets go of what it held, at the desktop too.
  std::vector<uint16_t> held;
  account.heldCodes(mirror, held);
  EXPECT_EQ(held, (std::vector<uint16_t>{BTN_LEFT}));
  account.take(mirror, key(BTN_LEFT, 2));
  account.forget(mirror);
  EXPECT_FALSE(account.holdsAny(mirror));
  EXPECT_FALSE(account.holder(BTN_LEFT));
}

// Virtual devices on the fake nodes, each made with the codes given.
struct Devices {
  VirtualDevice make(std::set<uint16_t> keys, std::set<uint16_t> relative) {
    VirtualDeviceSpec spec;
    spec.name = "Corvane test device";
    spec.capabilities.keys = std::move(keys);
    spec.capabilities.relative = std::move(relative);
    return devices.make(spec);
  }
  sim::TemporaryFolder temp;
  FakeEvdevNodes nodes{temp.path()};
  DesktopAccount account;
  VirtualDevices devices{nodes, account};
};

TEST(VirtualDevicesTest, WriteOnlyDeclaredCodesAndWhatTheKernelWouldPassOn) {
  Devices rig;
  auto& [temp, nodes, account, devices] = rig;
  VirtualDevice device = rig.make({BTN_LEFT, KEY_A}, {REL_X});
  ASSERT_TRUE(device.exists());
  const size_t sink = nodes.sinks().size() - 1;
  const std::vector<input_event> records = {key(KEY_A, 0),  // held nowhere: dropped
                                            key(KEY_B, 1),  // not declared
                                            input_event{{0, 0}, EV_SYN, SYN_REPORT, 0},
                                            key(KEY_A, 1), input_event{{0, 0}, EV_REL, REL_X, 3},
                                            input_event{{0, 0}, EV_REL, REL_Y, 4}};
  EXPECT_TRUE(devices.write(device, records));
  std::vector<std::tuple<uint16_t, uint16_t, int32_t>> written;
  for (const auto& r : nodes.drain(sink)) written.emplace_back(r.type, r.code, r.value);
  EXPECT_EQ(written, (std::vector<std::tuple<uint16_t, uint16_t, int32_t>>{
                         {EV_KEY, KEY_A, 1}, {EV_REL, REL_X, 3}, {EV_SYN, SYN_REPORT, 0}}))
      << "an empty report written, an undeclared code, or a release of nothing held";
  EXPECT_TRUE(account.holds(device.fd, KEY_A));
  EXPECT_TRUE(devices.releaseAll(device));
  EXPECT_FALSE(account.holdsAny(device.fd));
  EXPECT_FALSE(nodes.heldKeys(sink).test(KEY_A));
  int destroyed = -1;
  devices.setDestroyedHandler([&](int fd) { destroyed = fd; });
  const int fd = device.fd;
  devices.destroy(device);
  EXPECT_EQ(destroyed, fd);
  EXPECT_FALSE(device.exists());
}

// A paced device is written in whole reports, as many as the desktop's room between two reads
// takes, each batch after the desktop has read; everything in its order. Unpaced, one write.
TEST(VirtualDevicesTest, APacedWriteGoesInWholeReportsAsTheDesktopReads) {
  for (const bool paced : {true, false}) {
    SCOPED_TRACE(paced ? "paced" : "not paced");
    Devices rig;
    auto& [temp, nodes, account, devices] = rig;
    VirtualDevice device = rig.make({}, {REL_X, REL_Y, REL_WHEEL});
    ASSERT_TRUE(device.exists());
    if (paced) ASSERT_TRUE(devices.paceToReads(device));
    // Reports of two, three and four records (nine reports, 27 records, twice).
    std::vector<input_event> records;
    for (int n = 1; n <= 18; ++n) {
      records.push_back(input_event{{0, 0}, EV_REL, REL_X, n});
      if (n % 3 != 1) records.push_back(input_event{{0, 0}, EV_REL, REL_Y, 1});
      if (n % 3 == 0) records.push_back(input_event{{0, 0}, EV_REL, REL_WHEEL, 1});
      records.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
    }
    ASSERT_TRUE(devices.write(device, records));
    const auto writes = nodes.drainWrites(0);
    std::vector<input_event> all;
    for (const auto& write : writes) {
      ASSERT_FALSE(write.empty());
      EXPECT_EQ(write.back().type, EV_SYN) << "a write that cuts a report";
      EXPECT_LE(write.size(), paced ? VirtualDevices::kDesktopRoom : records.size());
      all.insert(all.end(), write.begin(), write.end());
    }
    ASSERT_EQ(all.size(), records.size());
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_TRUE(all[i].type == records[i].type && all[i].code == records[i].code && all[i].value == records[i].value);
    EXPECT_EQ(writes.size(), paced ? 3u : 1u);
    EXPECT_EQ(nodes.desktopReadWaits(), paced ? 2 : 0);
  }
}

}  // namespace desktop_account_tests
}  // namespace corvane::live

#endif
