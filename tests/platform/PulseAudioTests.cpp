// The audio devices of a real sound server (PulseAudio, started by the test in its own folder):
// what the program reads, what it writes, what it hears of changes made elsewhere, and a server
// that goes and comes back.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include "platform/live/PulseAudioSystem.h"
#include "platform/sim/RecordingLog.h"
#include "tests/platform/TestSoundServer.h"

namespace corvane::live {
namespace {

using platform::AudioPropertyAddress;
using platform::AudioScope;
using platform::AudioSelector;
using sound_test::TestSoundServer;

const AudioPropertyAddress kOutputVolume{AudioSelector::volumeScalar, AudioScope::output, 0};
const AudioPropertyAddress kOutputMute{AudioSelector::mute, AudioScope::output, 0};
const AudioPropertyAddress kInputVolume{AudioSelector::volumeScalar, AudioScope::input, 0};
const AudioPropertyAddress kInputMute{AudioSelector::mute, AudioScope::input, 0};

class PulseAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string skip, failure;
    server = TestSoundServer::start(skip, failure);
    if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(TestSoundServer::kPulseAudio, skip);
    ASSERT_TRUE(server) << failure;
  }
  std::unique_ptr<PulseAudioSystem> connect(double reconnectSeconds = 5.0) {
    return std::make_unique<PulseAudioSystem>(
        PulseAudioSystem::Options{.server = server->address(), .reconnectSeconds = reconnectSeconds},
        platform::Logger(log, "test", "Audio"));
  }
  static bool eventually(const std::function<bool()>& done) { return x11_test::waitFor(done); }

  sim::RecordingLog log;
  std::unique_ptr<TestSoundServer> server;
};

TEST_F(PulseAudioTest, TheDefaultDevicesAreTheServersWithTheirNamesVolumesAndMute) {
  ASSERT_TRUE(server->pactl({"set-sink-volume", "speakers", "50%"}));
  ASSERT_TRUE(server->pactl({"set-source-mute", "microphone", "1"}));
  auto audio = connect();
  ASSERT_TRUE(audio->isConnected());
  const auto output = audio->defaultOutputDevice();
  const auto input = audio->defaultInputDevice();
  ASSERT_TRUE(output && *output != 0);
  ASSERT_TRUE(input && *input != 0);
  EXPECT_NE(*output, *input);
  EXPECT_EQ(audio->deviceName(*output), "Test Speakers");
  EXPECT_EQ(audio->deviceName(*input), "Test Microphone");
  EXPECT_EQ(audio->readVolume(*output, kOutputVolume), 0.5f);
  EXPECT_EQ(audio->readMute(*output, kOutputMute), 0u);
  EXPECT_EQ(audio->readMute(*input, kInputMute), 1u);
  EXPECT_EQ(audio->inputStreamChannelCounts(*input), std::vector<uint32_t>{2});
  EXPECT_EQ(audio->inputStreamChannelCounts(*output), std::vector<uint32_t>{});
  // One volume and one mute, on the main element of the device's own direction.
  EXPECT_TRUE(audio->hasProperty(*output, kOutputVolume));
  EXPECT_EQ(audio->isPropertySettable(*output, kOutputVolume), true);
  EXPECT_FALSE(audio->hasProperty(*output, kInputVolume));
  EXPECT_FALSE(audio->hasProperty(*output, {AudioSelector::volumeScalar, AudioScope::output, 1}));
  EXPECT_FALSE(audio->hasProperty(*input, kOutputMute));
  EXPECT_FALSE(audio->readVolume(*output, kInputVolume).has_value());
  EXPECT_FALSE(audio->deviceName(9999).has_value());
}

// A volume raised past the server's 100 % reads as full, so that a step down still works.
TEST_F(PulseAudioTest, WritesReachTheServerAndKeepTheBalance) {
  auto audio = connect();
  const auto output = *audio->defaultOutputDevice();
  const auto input = *audio->defaultInputDevice();
  EXPECT_TRUE(audio->writeVolume(output, kOutputVolume, 0.5625f));
  EXPECT_EQ(server->volume("sink", "speakers"), 36864);
  EXPECT_EQ(audio->readVolume(output, kOutputVolume), 0.5625f);

  ASSERT_TRUE(server->pactl({"set-sink-volume", "speakers", "40%", "80%"}));
  ASSERT_TRUE(eventually([&] { return std::abs(audio->readVolume(output, kOutputVolume).value_or(0) - 0.8f) < 1e-4f; }));
  EXPECT_TRUE(audio->writeVolume(output, kOutputVolume, 0.4f));
  const auto channels = server->channelVolumes("sink", "speakers");
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_NEAR(channels[0], 0.2 * 65536, 2);
  EXPECT_NEAR(channels[1], 0.4 * 65536, 2);

  ASSERT_TRUE(server->pactl({"set-sink-volume", "speakers", "150%"}));
  ASSERT_TRUE(eventually([&] { return audio->readVolume(output, kOutputVolume) == 1.0f; }));

  EXPECT_TRUE(audio->writeMute(input, kInputMute, 1));
  // Read at once, before the server's own word of the change: the copy says what was written.
  EXPECT_EQ(audio->readMute(input, kInputMute), 1u);
  EXPECT_EQ(server->muted("source", "microphone"), true);
  EXPECT_TRUE(audio->writeMute(output, kOutputMute, 1));
  EXPECT_EQ(server->muted("sink", "speakers"), true);
  EXPECT_TRUE(audio->writeMute(input, kInputMute, 0));
  EXPECT_EQ(server->muted("source", "microphone"), false);
  // Not this device's direction: nothing is written.
  EXPECT_FALSE(audio->writeVolume(input, kOutputVolume, 0.1f));
  EXPECT_NE(server->volume("source", "microphone"), 6554);
}

TEST_F(PulseAudioTest, ChangesMadeElsewhereAreFollowed) {
  auto audio = connect();
  const auto speakers = *audio->defaultOutputDevice();
  ASSERT_TRUE(server->pactl({"set-sink-volume", "speakers", "25%"}));
  ASSERT_TRUE(server->pactl({"set-sink-mute", "speakers", "1"}));
  EXPECT_TRUE(eventually([&] {
    return audio->readVolume(speakers, kOutputVolume) == 0.25f && audio->readMute(speakers, kOutputMute) == 1u;
  }));

  // A new output the user picks becomes the default; removed, it names nothing any more.
  ASSERT_TRUE(server->pactl({"load-module", "module-null-sink", "sink_name=headset",
                             "sink_properties=device.description=Headset"}));
  ASSERT_TRUE(server->pactl({"set-default-sink", "headset"}));
  ASSERT_TRUE(eventually([&] {
    auto d = audio->defaultOutputDevice();
    return d && *d != speakers && audio->deviceName(*d) == "Headset";
  }));
  const auto headset = *audio->defaultOutputDevice();
  ASSERT_TRUE(server->pactl({"unload-module", "module-null-sink"}));
  EXPECT_TRUE(eventually([&] { return !audio->deviceName(headset).has_value(); }));
  EXPECT_FALSE(audio->writeVolume(headset, kOutputVolume, 0.5f));
  EXPECT_FALSE(audio->readVolume(speakers, kOutputVolume).has_value());  // unloaded with the rest

  // A monitor of an output is no microphone.
  ASSERT_TRUE(server->pactl({"load-module", "module-null-sink", "sink_name=other"}));
  ASSERT_TRUE(server->pactl({"set-default-source", "other.monitor"}));
  EXPECT_TRUE(eventually([&] { return audio->defaultInputDevice() == platform::AudioDeviceID{0}; }));
}

TEST_F(PulseAudioTest, AServerThatGoesFailsEveryReadUntilItIsBack) {
  auto audio = connect(/*reconnectSeconds=*/0.1);
  ASSERT_TRUE(audio->isConnected());
  const auto outputBefore = *audio->defaultOutputDevice();
  const auto inputBefore = *audio->defaultInputDevice();
  server->stop();
  ASSERT_TRUE(eventually([&] { return !audio->defaultOutputDevice().has_value(); }));
  EXPECT_FALSE(audio->writeVolume(1, kOutputVolume, 0.5f));
  ASSERT_TRUE(server->restart());
  ASSERT_TRUE(eventually([&] { return audio->isConnected(); }));
  const auto output = audio->defaultOutputDevice();
  ASSERT_TRUE(output && *output != 0);
  EXPECT_EQ(audio->deviceName(*output), "Test Speakers");
  EXPECT_TRUE(audio->writeVolume(*output, kOutputVolume, 0.75f));
  EXPECT_EQ(server->volume("sink", "speakers"), 49152);
  // The server numbers its devices anew: ids held from before name nothing, whatever index the
  // server gives which device now.
  for (const auto before : {outputBefore, inputBefore}) {
    EXPECT_FALSE(audio->deviceName(before).has_value()) << "id " << before << " names a device after the restart";
    EXPECT_NE(*output, before);
    EXPECT_NE(audio->defaultInputDevice(), std::optional(before));
  }
  EXPECT_FALSE(audio->writeMute(inputBefore, kInputMute, 1));
}

TEST(PulseAudioUnreachableTest, NoServerAtTheAddressAnswersNothingAndSaysSo) {
  sim::TemporaryFolder temp;
  sim::RecordingLog log;
  PulseAudioSystem audio({.server = "unix:" + (temp.path() / "nothing").string()},
                         platform::Logger(log, "test", "Audio"));
  EXPECT_FALSE(audio.isConnected());
  EXPECT_FALSE(audio.defaultOutputDevice().has_value());
  EXPECT_FALSE(audio.defaultInputDevice().has_value());
  EXPECT_FALSE(audio.writeVolume(1, kOutputVolume, 0.5f));
  ASSERT_EQ(log.records("Audio").size(), 1u);
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
