// The whole program on the live host with a sound server of the test's own (PulseAudio), fake
// input devices whose posting device is recorded, and a virtual X display: volume and microphone
// go to the desktop as its own keys where a key can be posted, else to the sound server with the
// program's heads-up window showing the real device and level; revealing the desktop turns the
// window manager's show-desktop state over.
#ifdef CORVANE_HAS_LIVE

// The model's headers come before Qt's, whose "slots" keyword macro would eat a field name.
#include "app/actions/ActionExecutor.h"
#include "app/shell/AppModel.h"
#include "tests/support/FakeEvdevNodes.h"
#include "platform/live/LiveHost.h"
#include "platform/live/MainQueueTurning.h"
#include "platform/sim/ForwardingHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/TestSoundServer.h"
#include "tests/platform/X11TestServer.h"
#include "tests/platform/LiveHostOnX11.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

namespace corvane::shell_test {
namespace live_services_test {

using live::FakeEvdevNodes;

// The live host without an update feed (none in a test); every other service is the live host's.
class ServicesProgramHost final : public sim::ForwardingHost {
 public:
  explicit ServicesProgramHost(live::LiveHost& live) : sim::ForwardingHost(live) {}
  platform::Updater& updater() override { return platform::Host::updater(); }
};

struct Key {
  uint16_t code;
  int32_t value;
  bool operator==(const Key&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Key& k) { return os << "{" << k.code << "," << k.value << "}"; }

class LiveServicesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    live::liveTestApplication();
    std::string skip, failure;
    sound = sound_test::TestSoundServer::start(skip, failure);
    if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(sound_test::TestSoundServer::kPulseAudio, skip);
    ASSERT_TRUE(sound) << failure;
    ASSERT_TRUE(sound->pactl({"set-sink-volume", "speakers", "50%"}));
  }
  void TearDown() override {
    model.reset();
    programHost.reset();
    liveHost.reset();
  }

  // The program on the live host; with `postingDevice` its input is a fake mouse whose posting
  // device the test reads, else it has no input at all (nothing can be posted).
  void startProgram(bool postingDevice, std::optional<std::string> x11Display = std::nullopt) {
    live::LiveHost::Options options{.paths = live::temporaryLivePaths(temp), .executable = temp.path() / "corvane"};
    options.x11Display = x11Display.value_or("");
    options.sessionBus = "";
    options.soundServer = sound->address();
    if (postingDevice) {
      FakeEvdevNodes::Device mouse{"Example Mouse", BUS_USB, 0x046d, 0xc077, "", {}};
      mouse.capabilities.keys = {BTN_LEFT, BTN_RIGHT};
      mouse.capabilities.relative = {REL_X, REL_Y, REL_WHEEL};
      nodes->plug(mouse);
      options.input = live::LiveInput::Options{nodes, nodes->sysfsRoot(), nodes->deviceFolder()};
      options.hidraw.sysfsRoot = nodes->sysfsRoot();
      options.hidraw.rescanInterval = 0;
    }
    liveHost = std::make_unique<live::LiveHost>(std::move(options));
    programHost = std::make_unique<ServicesProgramHost>(*liveHost);
    model = std::make_unique<AppModel>(*programHost, AppModel::Options{});
  }
  void run(const MappingAction& action) {
    model->executor().execute(action, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  }
  // The keys the posting device wrote, without the frames' ends.
  std::vector<Key> postedKeys() {
    std::vector<Key> keys;
    for (const auto& r : nodes->drain(0))
      if (r.type == EV_KEY) keys.push_back({r.code, r.value});
    return keys;
  }

  sim::TemporaryFolder temp;
  std::shared_ptr<FakeEvdevNodes> nodes = std::make_shared<FakeEvdevNodes>(temp.path() / "nodes");
  std::unique_ptr<sound_test::TestSoundServer> sound;
  std::unique_ptr<live::LiveHost> liveHost;
  std::unique_ptr<ServicesProgramHost> programHost;
  std::unique_ptr<AppModel> model;
};

TEST_F(LiveServicesProgram, VolumeAndMicrophoneReachTheDesktopAsItsOwnKeys) {
  startProgram(/*postingDevice=*/true);
  ASSERT_TRUE(liveHost->mediaKeys().isAvailable());
  postedKeys();
  run(MappingAction::system(SystemAction::volumeUp));
  run(MappingAction::musicControl(MusicControlAction::volumeDown));
  run(MappingAction::musicControl(MusicControlAction::microphoneMute));
  // Posting is written out on the main queue's turn, not inside the call.
  std::vector<Key> keys;
  ASSERT_TRUE(live::runMainQueueUntil(
      [&] {
        for (const auto& k : postedKeys()) keys.push_back(k);
        return keys.size() >= 6;
      },
      10));
  EXPECT_EQ(keys, (std::vector<Key>{{KEY_VOLUMEUP, 1},
                                            {KEY_VOLUMEUP, 0},
                                            {KEY_VOLUMEDOWN, 1},
                                            {KEY_VOLUMEDOWN, 0},
                                            {KEY_MICMUTE, 1},
                                            {KEY_MICMUTE, 0}}));
  // The desktop steps and shows it: the program changes nothing and shows nothing itself.
  EXPECT_EQ(sound->volume("sink", "speakers"), 32768);
  EXPECT_EQ(sound->muted("source", "microphone"), false);
  EXPECT_FALSE(model->executor().volumeHUD().value().has_value());
  // Mute has no fallback of its own: the system-defined key, which the posting device carries too.
  run(MappingAction::system(SystemAction::mute));
  std::vector<Key> mute;
  ASSERT_TRUE(live::runMainQueueUntil(
      [&] {
        for (const auto& k : postedKeys()) mute.push_back(k);
        return mute.size() >= 2;
      },
      10));
  EXPECT_EQ(mute, (std::vector<Key>{{KEY_MUTE, 1}, {KEY_MUTE, 0}}));
  // The kernel drops keys a device does not declare: the posting device declares each.
  const auto& declared = nodes->sinks().at(0).spec.capabilities.keys;
  for (uint16_t code : {KEY_VOLUMEUP, KEY_VOLUMEDOWN, KEY_MUTE, KEY_MICMUTE}) EXPECT_TRUE(declared.contains(code)) << code;
}

TEST_F(LiveServicesProgram, WithoutAPostingDeviceTheSoundServerChangesAndTheHudShowsIt) {
  startProgram(/*postingDevice=*/false);
  ASSERT_FALSE(liveHost->mediaKeys().isAvailable());
  run(MappingAction::system(SystemAction::volumeUp));
  EXPECT_EQ(sound->volume("sink", "speakers"), 36864);  // 0.5625 of 100 %
  const auto hud = model->executor().volumeHUD().value();
  ASSERT_TRUE(hud.has_value());
  EXPECT_EQ(hud->deviceName, "Test Speakers");
  EXPECT_EQ(hud->percentText, "56%");

  run(MappingAction::musicControl(MusicControlAction::microphoneMute));
  EXPECT_EQ(sound->muted("source", "microphone"), true);
  run(MappingAction::musicControl(MusicControlAction::microphoneMute));
  EXPECT_EQ(sound->muted("source", "microphone"), false);
}

using LiveServicesOnX11 = test_support::LiveHostOnX11Test;

TEST_F(LiveServicesOnX11, RevealingTheDesktopTurnsTheWindowManagersShowDesktopStateOver) {
  auto options = liveHostOptions();
  options.sessionBus = "";
  live::LiveHost live(std::move(options));
  ServicesProgramHost host(live);
  AppModel model(host, AppModel::Options{});
  const auto reveal = [&] {
    model.executor().execute(MappingAction::systemControl(SystemControlAction::revealDesktop), std::nullopt, 0,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  };
  ASSERT_EQ(server->rootItems("_NET_SHOWING_DESKTOP"), std::vector<uint32_t>{0});
  reveal();
  EXPECT_EQ(server->rootItems("_NET_SHOWING_DESKTOP"), std::vector<uint32_t>{1});
  reveal();
  EXPECT_EQ(server->rootItems("_NET_SHOWING_DESKTOP"), std::vector<uint32_t>{0});
}

}  // namespace live_services_test
}  // namespace corvane::shell_test

#endif  // CORVANE_HAS_LIVE
