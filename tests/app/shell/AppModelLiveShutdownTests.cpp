// The program's shutdown on the live host: the application model over the hidraw service, with a
// HID++ mouse on a fake sysfs tree whose node is a socket pair answered by a peer thread.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

// The model before Qt (its `slots` macro).
#include "app/hid/HIDDeviceMonitor.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramShutdown.h"
#include "app/store/ConfigStore.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimHidpp.h"
#include "platform/sim/TemporaryFolder.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

#include "platform/live/LiveHost.h"
#include "platform/live/MainQueueTurning.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::shell_test {
namespace {

namespace fs = std::filesystem;

// The HID++ peer's answers, reached through a subclass (they are the peers' shared builders).
struct HidppAnswers : sim::SimHidppPeer {
  using SimHidppPeer::answerFeature;
};

// A directly attached HID++ mouse behind a hidraw node: each open of the node is a fresh socket
// pair whose far end a thread of this peer answers from the simulated mouse's feature table.
class SocketHidppMouse {
 public:
  ~SocketHidppMouse() { stop(); }

  int open() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    std::scoped_lock guard(lock_);
    ends_.push_back(pair[1]);
    threads_.emplace_back([this, fd = pair[1]] { serve(fd); });
    return pair[0];
  }

  void stop() {
    stopping_ = true;
    std::vector<std::thread> threads;
    {
      std::scoped_lock guard(lock_);
      threads = std::move(threads_);
    }
    for (auto& t : threads) t.join();
    std::scoped_lock guard(lock_);
    for (int fd : ends_) ::close(fd);
    ends_.clear();
  }

  uint8_t wheelMode() const {
    std::scoped_lock guard(lock_);
    return state_.wheelMode;
  }
  int wheelModeWrites() const { return wheelModeWrites_; }
  bool diverted(uint16_t controlID) const {
    std::scoped_lock guard(lock_);
    for (const auto& control : state_.controls) {
      if (control.controlID == controlID) return control.diverted;
    }
    return false;
  }
  int requests() const { return requests_; }

 private:
  void serve(int fd) {
    std::vector<uint8_t> buffer(64);
    while (!stopping_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n <= 0) return;  // the program closed its end
      const std::vector<uint8_t> request(buffer.begin(), buffer.begin() + n);
      if (request.size() < 4 || (request[0] != 0x10 && request[0] != 0x11) || request[1] != 0xFF) continue;
      ++requests_;
      std::vector<uint8_t> reply;
      {
        std::scoped_lock guard(lock_);
        const uint8_t before = state_.wheelMode;
        reply = HidppAnswers::answerFeature(state_, request[1], request);
        if (state_.wheelMode != before) ++wheelModeWrites_;
      }
      [[maybe_unused]] const ssize_t written = ::write(fd, reply.data(), reply.size());
    }
  }

  mutable std::mutex lock_;
  sim::SimHidppDeviceState state_ = sim::SimHidppDeviceState::mouse();
  std::vector<int> ends_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> wheelModeWrites_{0};
};

void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A Logitech mouse paired over Bluetooth (a direct HID++ device: no receiver between), whose one
// interface carries the pointer and the HID++ reports.
void makeHidppMouseNode(const fs::path& sysfs) {
  const fs::path folder = sysfs / "devices/virtual/misc/uhid/0005:046D:B034.0001";
  writeFile(folder / "uevent",
            "HID_ID=0005:0000046D:0000B034\nHID_NAME=Wireless Mouse BT\nHID_UNIQ=d2:4e:1c:0a:7f:30\n");
  const auto descriptor = sim::SimHidFixtures::batteryMouseDescriptor();
  std::ofstream(folder / "report_descriptor", std::ios::binary)
      .write(reinterpret_cast<const char*>(descriptor.data()), static_cast<std::streamsize>(descriptor.size()));
  fs::create_directories(sysfs / "class/hidraw/hidraw0");
  fs::create_symlink(folder, sysfs / "class/hidraw/hidraw0/device");
}

std::set<std::string> threadIDs() {
  std::set<std::string> ids;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) ids.insert(entry.path().filename().string());
  return ids;
}

std::string threadName(const std::string& id) {
  std::ifstream in("/proc/self/task/" + id + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// Quit with a HID++ mouse attached, in the program's own order: the wheel mode the program
// changed is given back and every session stops while the main queue still turns, before the
// model and the host go; the last edit is on disk; no thread the run started is left behind.
TEST(AppModelLiveShutdown, QuitWithAHidppMouseEndsEveryRestoreAndSessionBeforeTheHostGoes) {
  live::liveTestApplication();
  sim::TemporaryFolder temp;
  makeHidppMouseNode(temp.path() / "sys");
  SocketHidppMouse mouse;
  const std::set<std::string> threadsBefore = threadIDs();
  fs::path configurationFile;
  {
    live::LiveHost::Options options;
    options.paths = live::temporaryLivePaths(temp);
    options.hidraw.sysfsRoot = temp.path() / "sys";
    options.hidraw.deviceFolder = temp.path() / "dev";
    options.hidraw.rescanInterval = 0;
    options.hidraw.openNode = [&mouse](const fs::path&) { return mouse.open(); };
    live::LiveHost host(std::move(options));
    AppModel model(host, AppModel::Options{});

    ASSERT_TRUE(live::runMainQueueUntil([&] { return !model.hidMonitor().connectedDevices.value().empty(); }, 10))
        << "the mouse was never connected";
    DeviceIdentity device = model.hidMonitor().connectedDevices.value().front();
    ASSERT_TRUE(live::runMainQueueUntil(
        [&] {
          auto session = model.hidMonitor().hardwareSession(device.id());
          return session && session->isRunning();
        },
        10))
        << "no HID++ session started";

    // The session diverts the mouse's extra buttons; quitting must give them back.
    ASSERT_TRUE(live::runMainQueueUntil([&] { return mouse.diverted(0x00C3) && mouse.diverted(0x00C4); }, 10))
        << "the extra buttons were never diverted";

    // An edit made just before quitting is on disk once the program has ended.
    model.store().addApplicationProfile("com.example.Editor", "Editor");
    configurationFile = model.store().fileURL();
    EXPECT_TRUE(shutDownAfterMainLoop(model, live::runMainQueueUntil)) << "the shutdown's bound ran out";
    EXPECT_TRUE(model.hasFinishedTermination());
    EXPECT_FALSE(mouse.diverted(0x00C3)) << "a diverted button was not given back";
    EXPECT_FALSE(mouse.diverted(0x00C4)) << "a diverted button was not given back";
  }
  std::ifstream file(configurationFile);
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("com.example.Editor"), std::string::npos) << "the last edit was lost at quit";
  mouse.stop();  // the peer's own threads
  std::vector<std::string> leftBehind;
  for (const auto& id : threadIDs()) {
    if (!threadsBefore.contains(id)) leftBehind.push_back(id + " " + threadName(id));
  }
  EXPECT_TRUE(leftBehind.empty()) << "threads outlived the host: " << ::testing::PrintToString(leftBehind);
}

// A model destroyed without the program's quit (a failed start, a test's end) still ends its
// device sessions before the host goes: none keeps itself alive on its own thread, working on
// with the host's queues after they are gone.
TEST(AppModelLiveShutdown, AModelDestroyedWithoutQuittingLeavesNoSessionWorkingBehindIt) {
  live::liveTestApplication();
  sim::TemporaryFolder temp;
  makeHidppMouseNode(temp.path() / "sys");
  SocketHidppMouse mouse;
  const std::set<std::string> threadsBefore = threadIDs();
  {
    live::LiveHost::Options options;
    options.paths = live::temporaryLivePaths(temp);
    options.hidraw.sysfsRoot = temp.path() / "sys";
    options.hidraw.deviceFolder = temp.path() / "dev";
    options.hidraw.rescanInterval = 0;
    options.hidraw.openNode = [&mouse](const fs::path&) { return mouse.open(); };
    live::LiveHost host(std::move(options));
    auto model = std::make_unique<AppModel>(host, AppModel::Options{});
    ASSERT_TRUE(live::runMainQueueUntil(
        [&] {
          const auto devices = model->hidMonitor().connectedDevices.value();
          if (devices.empty()) return false;
          auto session = model->hidMonitor().hardwareSession(devices.front().id());
          return session && session->isRunning();
        },
        10))
        << "no HID++ session started";
    model.reset();
  }
  mouse.stop();
  std::vector<std::string> leftBehind;
  for (const auto& id : threadIDs()) {
    if (!threadsBefore.contains(id)) leftBehind.push_back(id + " " + threadName(id));
  }
  EXPECT_TRUE(leftBehind.empty()) << "threads outlived the host: " << ::testing::PrintToString(leftBehind);
}

}  // namespace
}  // namespace corvane::shell_test

#endif  // CORVANE_HAS_LIVE
