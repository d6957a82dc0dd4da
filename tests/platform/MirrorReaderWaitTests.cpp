// The wait for the desktop to open a mouse's new mirror, driven over fake nodes: a reader that
// stays ends it, one that looks and closes does not, and where nobody opens the mirror it ends
// after its bound.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include "platform/live/InputDeviceSet.h"
#include "platform/live/InputMirrors.h"
#include "platform/live/MirrorReaderWait.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimDispatch.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/FakeEvdevNodes.h"

namespace corvane::live {
namespace mirror_reader_wait_tests {

// A device set whose news go to the wait, a mouse in it with a new mirror, and the owner's queue.
struct Rig final : InputDeviceSet::Listener {
  sim::TemporaryFolder temp;
  FakeEvdevNodes nodes{temp.path()};
  sim::RecordingLog log;
  InputLog inputLog{platform::Logger(log, "test", "Input")};
  DesktopAccount account;
  VirtualDevices virtualDevices{nodes, account};
  InputMirrors mirrors{virtualDevices, inputLog};
  InputDeviceSet devices{nodes, {nodes.sysfsRoot(), nodes.deviceFolder()}, inputLog, *this};
  sim::SimDispatch dispatch;
  std::vector<int> arrived;  // the devices whose grab was told to go on
  MirrorReaderWait wait{devices, mirrors,
                        {[this] { return &dispatch.mainQueue(); }, [this](InputDevice& d) { arrived.push_back(d.info.number); }}};
  int number = -1;
  size_t sink = 0;

  Rig() {
    nodes.setMirrorReadersWatched(true);
    FakeEvdevNodes::Device mouse{"Example Mouse", BUS_USB, 0x046d, 0xc077, "", {}};
    mouse.capabilities.keys = {BTN_LEFT, BTN_RIGHT};
    mouse.capabilities.relative = {REL_X, REL_Y};
    number = nodes.plug(mouse);
    devices.start();
    devices.scan();
  }
  ~Rig() override { devices.stop(); }
  InputDevice& device() { return *devices.find(number); }
  // Makes the mouse's mirror and waits for its reader, as the grab does.
  bool awaitNewMirror() {
    if (!mirrors.make(device())) return false;
    const int made = nodes.liveSink("Corvane mirror of Example Mouse");
    if (made < 0) return false;
    sink = static_cast<size_t>(made);
    device().grab.awaitingMirrorReader = wait.await(device());
    return device().grab.awaitingMirrorReader;
  }
  void pump() {
    devices.readAll();
    dispatch.runDue();
  }

  // --- InputDeviceSet::Listener ---
  void deviceOpened(InputDevice&) override {}
  void deviceGoing(InputDevice& d, bool) override {
    wait.forget(d);
    mirrors.destroy(d);
  }
  void deviceGone(const InputDevice&) override {}
  void recordsQueued() override {
    while (auto chunk = devices.reader().next())
      if (chunk->gone) devices.remove(chunk->number);
  }
  void watchedNodeOpened(int watch) override { wait.nodeOpened(watch); }
  void watchedNodeClosed(int watch) override { wait.nodeClosed(watch); }
};

// X's input driver opens a device to look at it, closes it and opens it for good a moment later:
// only the reader that stays ends the wait, once, and the mirror is watched no more.
TEST(MirrorReaderWaitTest, AReaderThatStaysEndsTheWaitOneThatLooksAndClosesDoesNot) {
  Rig rig;
  ASSERT_TRUE(rig.awaitNewMirror());
  rig.nodes.openVirtualNode(rig.sink);
  rig.pump();
  rig.nodes.closeVirtualNode(rig.sink);
  rig.pump();
  rig.dispatch.advance(MirrorReaderWait::kSettle + 0.1);
  EXPECT_TRUE(rig.arrived.empty()) << "ended as the reader that looked at the mirror closed it";
  rig.nodes.openVirtualNode(rig.sink);
  rig.pump();
  EXPECT_TRUE(rig.arrived.empty()) << "ended before the reader stayed";
  rig.dispatch.advance(MirrorReaderWait::kSettle + 0.1);
  EXPECT_EQ(rig.arrived, (std::vector<int>{rig.number}));
  EXPECT_FALSE(rig.device().grab.awaitingMirrorReader);
  EXPECT_LT(rig.device().grab.mirrorWatch, 0) << "the mirror is still watched";
  // Neither the bound nor another reader ends it again.
  rig.nodes.closeVirtualNode(rig.sink);
  rig.nodes.openVirtualNode(rig.sink);
  rig.pump();
  rig.dispatch.advance(MirrorReaderWait::kWait + 0.1);
  EXPECT_EQ(rig.arrived.size(), 1u);
}

// A desktop that never opens the mirror (none runs) does not keep the mouse from the program.
TEST(MirrorReaderWaitTest, WhereNobodyOpensTheMirrorTheWaitEndsAfterItsBound) {
  Rig rig;
  ASSERT_TRUE(rig.awaitNewMirror());
  rig.dispatch.advance(MirrorReaderWait::kWait - 0.1);
  EXPECT_TRUE(rig.arrived.empty());
  rig.dispatch.advance(0.2);
  EXPECT_EQ(rig.arrived, (std::vector<int>{rig.number}));
}

// A mouse unplugged while it waits ends nothing; a mirror whose node cannot be watched is not
// waited for (the grab goes on at once).
TEST(MirrorReaderWaitTest, AMouseGoneEndsNothingAndAnUnwatchedMirrorIsNotWaitedFor) {
  {
    Rig rig;
    ASSERT_TRUE(rig.awaitNewMirror());
    rig.nodes.unplug(rig.number);
    rig.pump();
    ASSERT_EQ(rig.devices.find(rig.number), nullptr);
    rig.dispatch.advance(MirrorReaderWait::kWait + 0.1);
    EXPECT_TRUE(rig.arrived.empty());
  }
  Rig rig;
  rig.nodes.setMirrorReadersWatched(false);
  EXPECT_FALSE(rig.awaitNewMirror());
  EXPECT_LT(rig.device().grab.mirrorWatch, 0);
}

}  // namespace mirror_reader_wait_tests
}  // namespace corvane::live

#endif
