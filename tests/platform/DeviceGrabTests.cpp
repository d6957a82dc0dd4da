// The grab of a device driven directly over a fake node: the witness tells what reached the
// desktop as the grab was taken, and a record's stamp against the grab's and the ungrab's times
// tells whose it is.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "platform/live/DeviceGrab.h"
#include "platform/live/InputMirrors.h"
#include "platform/live/TouchpadMirror.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/FakeEvdevNodes.h"

namespace corvane::live {
namespace device_grab_tests {

// An owner that wants the grab and has read everything.
struct Owner final : DeviceGrab::Owner {
  bool mayGrab(const InputDevice&) const override { return true; }
  bool wantsGrab(const InputDevice&) const override { return true; }
  bool readsPromptly() const override { return true; }
  bool reading() const override { return false; }
  bool readPending(InputDevice&, bool* readAny) override {
    if (readAny) *readAny = false;
    return true;
  }
  void handleMadeUpFrame(InputDevice&) override {}
  bool awaitMirrorReader(InputDevice&) override { return false; }  // grabs at once
  void removeMirror(InputDevice&) override {}
  bool retryGrabAfter(InputDevice&, double) override { return false; }
};

struct Rig {
  sim::TemporaryFolder temp;
  FakeEvdevNodes nodes{temp.path()};
  sim::RecordingLog log;
  InputLog inputLog{platform::Logger(log, "test", "Input")};
  DesktopAccount account;
  VirtualDevices devices{nodes, account};
  InputMirrors mirrors{devices, inputLog};
  TouchpadMirror touchMirrors{mirrors};
  EvdevInputState state;
  Owner owner;
  DeviceGrab grabs{nodes, inputLog, mirrors, touchMirrors, state, owner};
  InputDevice device;
  int number = -1;
  Rig() {
    FakeEvdevNodes::Device mouse{"Example Mouse", BUS_USB, 1, 2, "", {}};
    mouse.capabilities.keys = {BTN_LEFT};
    mouse.capabilities.relative = {REL_X};
    number = nodes.plug(mouse);
    device.info.number = number;
    device.info.roles = EvdevRole::pointer;
    device.node = nodes.deviceFolder() / "input" / ("event" + std::to_string(number));
    device.fd = nodes.open(device.node);
  }
  ~Rig() {
    grabs.closeWitnesses(device);
    nodes.close(device.fd);
  }
};

TEST(DeviceGrabTest, APressThatReachedTheDesktopAsTheGrabWasTakenLetsItGoAgain) {
  Rig rig;
  rig.nodes.setClock(1000);
  // The press comes between the owner's last read and the grab: the desktop has it. The kernel
  // is still handing it out as the grab's ioctl returns: the owner's reader has it, the second
  // one once the witness waits for the delivery.
  rig.nodes.setHandedOutInTurns(true);
  rig.nodes.whileGrabbing = [&](int) {
    rig.nodes.send(rig.number, {evdevRecord(EV_KEY, BTN_LEFT, 1, 1000), evdevRecord(EV_SYN, SYN_REPORT, 0, 1000)});
  };
  DeviceGrab::Witness witness(rig.nodes, rig.device.node);
  EXPECT_EQ(rig.grabs.takeGrab(rig.device, witness), DeviceGrab::Taken::desktopHolds);
  EXPECT_EQ(rig.device.grab.desktopHeld, (std::vector<uint16_t>{BTN_LEFT}));
  EXPECT_TRUE(DeviceGrab::desktopHolds(rig.device));
  EXPECT_FALSE(rig.log.contains("is grabbed")) << "said grabbed where it goes again at once";
  rig.grabs.release(rig.device);
  // Nothing in the way: grabbed, said once for the device.
  rig.nodes.whileGrabbing = nullptr;
  rig.device.grab.desktopHeld.clear();
  for (int again = 0; again < 2; ++again) {
    DeviceGrab::Witness quiet(rig.nodes, rig.device.node);
    EXPECT_EQ(rig.grabs.takeGrab(rig.device, quiet), DeviceGrab::Taken::grabbed);
    EXPECT_TRUE(rig.nodes.isGrabbed(rig.number));
    rig.grabs.release(rig.device);
    EXPECT_FALSE(rig.nodes.isGrabbed(rig.number));
  }
  size_t said = 0;
  for (const auto& r : rig.log.records()) said += r.message.find("is grabbed") != std::string::npos;
  EXPECT_EQ(said, 1u);
}

// The owner's last read before the grab is slow: more comes than the grab's witness's buffer
// holds, and the kernel throws away the witness's oldest records. Where all it threw away was
// read by the owner too, the witness still tells what the desktop alone had (nothing): grabbed.
// Where the drop came after the owner's last read, a press may be lost with it: let go again.
TEST(DeviceGrabTest, AGrabsWitnessThatOverflowedTellsWhetherItLostWhatTheOwnerDidNotRead) {
  for (const bool readPastTheDrop : {true, false}) {
    SCOPED_TRACE(readPastTheDrop ? "the drop read past" : "the drop after the last read");
    Rig rig;
    rig.nodes.setClock(1000);
    rig.nodes.setBufferRecords(64);
    DeviceGrab::Witness witness(rig.nodes, rig.device.node);
    std::vector<input_event> read(256);
    std::optional<input_event> lastRead;
    for (uint64_t n = 1; n <= 40; ++n) {
      const uint64_t at = 1000 + n * 8000;
      const std::vector<input_event> report{evdevRecord(EV_REL, REL_X, 1, at), evdevRecord(EV_SYN, SYN_REPORT, 0, at)};
      ASSERT_TRUE(rig.nodes.send(rig.number, report));
      ASSERT_EQ(::read(rig.device.fd, read.data(), read.size() * sizeof(input_event)),
                static_cast<ssize_t>(2 * sizeof(input_event)));
      if (readPastTheDrop || n <= 10) lastRead = report[1];
    }
    ASSERT_GT(rig.nodes.droppedRecords(), 0u) << "the witness's buffer did not overflow";
    rig.grabs.noteRead(rig.device, &*lastRead, 1);
    rig.nodes.setClock(1000 + 41 * 8000);
    EXPECT_EQ(rig.grabs.takeGrab(rig.device, witness),
              readPastTheDrop ? DeviceGrab::Taken::grabbed : DeviceGrab::Taken::desktopHolds);
  }
}

// Once the grab went, a record on its way to the node's readers reaches the owner's reader
// before the let-go witness: the witness is read once the kernel has handed the record out, and
// tells that the desktop had it too (it is not mirrored).
TEST(DeviceGrabTest, TheLetGoWitnessIsReadOnceWhatWasOnItsWayIsHandedOut) {
  Rig rig;
  rig.nodes.setClock(1000);
  DeviceGrab::Witness none(rig.nodes, std::filesystem::path());
  ASSERT_EQ(rig.grabs.takeGrab(rig.device, none), DeviceGrab::Taken::grabbed);
  rig.nodes.setClock(2000);
  rig.grabs.release(rig.device);
  ASSERT_GE(rig.device.grab.ungrabWitnessFd, 0);
  rig.nodes.setHandedOutInTurns(true);
  ASSERT_TRUE(rig.nodes.send(rig.number, {evdevRecord(EV_REL, REL_X, 5, 2100), evdevRecord(EV_SYN, SYN_REPORT, 0, 2100)}));
  input_event read[4]{};
  const ssize_t n = ::read(rig.device.fd, read, sizeof read);
  ASSERT_EQ(n, static_cast<ssize_t>(2 * sizeof(input_event)));
  rig.grabs.noteRead(rig.device, read, 2);
  EXPECT_TRUE(rig.grabs.reachedDesktop(rig.device, read[1])) << "mirrored what the desktop had from the mouse";
  EXPECT_LT(rig.device.grab.ungrabWitnessFd, 0) << "the witness stayed open after it told";
}

// The owner falls behind after the grab went again, with the desktop holding a press from the
// grab: more comes than the let-go witness's buffer holds before it is asked, and the kernel
// throws away its oldest records, the desktop's first among them. The witness no longer knows
// where the desktop's records begin: the stamps tell, so the release and the motion after the
// ungrab are the desktop's (not mirrored again) and the press it held is seen to end.
TEST(DeviceGrabTest, ALetGoWitnessThatLostItsFirstRecordsLeavesItToTheStamps) {
  Rig rig;
  rig.nodes.setClock(1000);
  rig.nodes.whileGrabbing = [&](int) {
    rig.nodes.send(rig.number, {evdevRecord(EV_KEY, BTN_LEFT, 1, 1000), evdevRecord(EV_SYN, SYN_REPORT, 0, 1000)});
  };
  DeviceGrab::Witness witness(rig.nodes, rig.device.node);
  ASSERT_EQ(rig.grabs.takeGrab(rig.device, witness), DeviceGrab::Taken::desktopHolds);
  rig.nodes.whileGrabbing = nullptr;
  rig.nodes.setClock(2000);
  rig.grabs.release(rig.device);
  ASSERT_GE(rig.device.grab.ungrabWitnessFd, 0);
  std::vector<input_event> read(256);
  // The press, read as the desktop's; the owner's reader keeps up (as the node's own reader
  // thread does), the witness is not asked meanwhile.
  ASSERT_EQ(::read(rig.device.fd, read.data(), read.size() * sizeof(input_event)),
            static_cast<ssize_t>(2 * sizeof(input_event)));
  rig.nodes.setBufferRecords(64);
  const std::vector<input_event> release{evdevRecord(EV_KEY, BTN_LEFT, 0, 2100), evdevRecord(EV_SYN, SYN_REPORT, 0, 2100)};
  ASSERT_TRUE(rig.nodes.send(rig.number, release));
  std::vector<input_event> owners(release);
  for (uint64_t n = 1; n <= 40; ++n) {
    const uint64_t at = 2100 + n * 8000;
    ASSERT_TRUE(rig.nodes.send(rig.number, {evdevRecord(EV_REL, REL_X, 1, at), evdevRecord(EV_SYN, SYN_REPORT, 0, at)}));
    const ssize_t got = ::read(rig.device.fd, read.data(), read.size() * sizeof(input_event));
    ASSERT_EQ(got, static_cast<ssize_t>(2 * sizeof(input_event)));
  }
  (void)::read(rig.device.fd, read.data(), read.size() * sizeof(input_event));  // the last motion
  ASSERT_GT(rig.nodes.droppedRecords(), 0u) << "the witness's buffer did not overflow";
  rig.grabs.noteRead(rig.device, release.data(), release.size());
  EXPECT_TRUE(rig.grabs.reachedDesktop(rig.device, release[0])) << "mirrored a release the desktop had from the mouse";
  EXPECT_TRUE(rig.grabs.reachedDesktop(rig.device, evdevRecord(EV_SYN, SYN_REPORT, 0, 2100 + 8000)));
  rig.grabs.followDesktopHolds(rig.device, release, release[1]);
  EXPECT_FALSE(DeviceGrab::desktopHolds(rig.device)) << "the press the desktop saw end still keeps the grab off";
}

TEST(DeviceGrabTest, ARecordsStampTellsWhetherTheDesktopHadIt) {
  Rig rig;
  rig.nodes.setClock(2000);
  DeviceGrab::Witness none(rig.nodes, std::filesystem::path());  // as for a keyboard: the stamps tell
  ASSERT_EQ(rig.grabs.takeGrab(rig.device, none), DeviceGrab::Taken::grabbed);
  auto at = [](uint64_t microseconds) { return evdevRecord(EV_SYN, SYN_REPORT, 0, microseconds); };
  EXPECT_TRUE(rig.grabs.reachedDesktop(rig.device, at(1999))) << "stamped before the grab";
  EXPECT_TRUE(rig.grabs.reachedDesktop(rig.device, at(2000))) << "stamped within the grab's ioctl: either way";
  EXPECT_FALSE(rig.grabs.reachedDesktop(rig.device, at(2001)));
  rig.nodes.setClock(3000);
  rig.grabs.closeWitnesses(rig.device);
  rig.device.info.roles = EvdevRole::keyboard;  // no let-go witness: the stamps tell
  rig.grabs.release(rig.device);
  EXPECT_FALSE(rig.grabs.reachedDesktop(rig.device, at(2500))) << "stamped while the grab held, read after it went";
  EXPECT_TRUE(rig.grabs.reachedDesktop(rig.device, at(3000)));
}

}  // namespace device_grab_tests
}  // namespace corvane::live

#endif
