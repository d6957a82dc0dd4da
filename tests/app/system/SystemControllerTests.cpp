#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>

#include "app/system/ExternalDisplayBrightnessController.h"
#include "app/system/MediaKeyPoster.h"
#include "app/system/MicrophoneMuteController.h"
#include "core/input/CursorMotionEngine.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace {

using platform::AudioPropertyAddress;
using platform::AudioScope;
using platform::AudioSelector;

AudioPropertyAddress micMute(uint32_t element) { return {AudioSelector::mute, AudioScope::input, element}; }
AudioPropertyAddress micVolume(uint32_t element) { return {AudioSelector::volumeScalar, AudioScope::input, element}; }

struct MediaKeyHIDSystem final : NBHIDSystemService {
  uint32_t openResult = 0;
  uint32_t postResult = 0;
  int posts = 0;
  uint32_t open() override { return openResult; }
  uint32_t postSystemDefined(platform::EventFlags, const platform::SystemDefinedData&) override {
    ++posts;
    return postResult;
  }
  uint32_t close() override { return 0; }
};

TEST(MediaKeyPoster, PostsThroughTheHIDSystemOrAsSystemDefinedEvents) {
  struct Case {
    const char* name;
    bool hasService;
    uint32_t openResult, postResult;
    bool creationFails;
    MediaKeyPoster::Route route;
    size_t postedEvents;
  };
  for (const Case& c : {Case{"service", true, 0, 0, false, MediaKeyPoster::Route::hidSystem, 0},
                        Case{"no service", false, 0, 0, false, MediaKeyPoster::Route::systemDefinedEvents, 2},
                        Case{"open fails", true, 0xE00002C1, 0, false, MediaKeyPoster::Route::systemDefinedEvents, 2},
                        Case{"post fails", true, 0, 0xE00002BC, false, MediaKeyPoster::Route::systemDefinedEvents, 2},
                        Case{"nothing works", false, 0, 0, true, MediaKeyPoster::Route::failed, 0}}) {
    sim::SimulatedHost host;
    MediaKeyHIDSystem hid;
    hid.openResult = c.openResult;
    hid.postResult = c.postResult;
    host.eventSystem().setEventCreationFails(c.creationFails);
    MediaKeyPoster poster(host, c.hasService ? &hid : nullptr);
    EXPECT_EQ(poster.post(16, platform::EventFlag::shift), c.route) << c.name;
    const auto posted = host.eventSystem().posted();
    ASSERT_EQ(posted.size(), c.postedEvents) << c.name;
    if (c.postedEvents == 2) {
      EXPECT_EQ(posted[0].event.type(), platform::EventType::systemDefined);
      EXPECT_EQ(posted[0].event.systemDefined(), (platform::SystemDefinedData{8, 0x100A00, -1, 0}));
      EXPECT_EQ(posted[1].event.systemDefined(), (platform::SystemDefinedData{8, 0x100B00, -1, 0}));
      EXPECT_EQ(posted[0].event.flags() & platform::EventFlag::shift, platform::EventFlag::shift);
      EXPECT_EQ(posted[0].event.integerField(platform::EventField::eventSourceUserData),
                CursorEventSource::syntheticMarker);
    }
  }
}

struct MicFixture : ::testing::Test {
  sim::SimulatedHost host;
  sim::SimAudio& audio = host.audio();

  // A microphone without a mute control: main element and two channels with volumes.
  void installVolumeOnlyMic(platform::AudioDeviceID id, double main, double ch1, double ch2) {
    sim::SimAudioDevice d;
    d.id = id;
    d.name = "USB Microphone";
    d.inputChannels = std::vector<uint32_t>{2};
    d.properties[micVolume(0)] = {main};
    d.properties[micVolume(1)] = {ch1};
    d.properties[micVolume(2)] = {ch2};
    audio.setDevice(d);
    audio.setDefaultInputDevice(id);
  }
};

TEST_F(MicFixture, MuteControlToggles) {
  MicrophoneMuteController mic(host);
  // The built-in microphone has a mute control, unmuted.
  EXPECT_EQ(mic.toggle(), false);
  EXPECT_EQ(audio.value(3, micMute(0)), 1.0);
  EXPECT_EQ(mic.toggle(), true);
  EXPECT_EQ(audio.value(3, micMute(0)), 0.0);

  // Values 0 and 1 on two elements count as muted; both are unmuted.
  sim::SimAudioDevice d;
  d.id = 9;
  d.name = "Two";
  d.inputChannels = std::vector<uint32_t>{1};
  d.properties[micMute(0)] = {0};
  d.properties[micMute(1)] = {1};
  audio.setDevice(d);
  audio.setDefaultInputDevice(9);
  EXPECT_EQ(mic.toggle(), true);
  EXPECT_EQ(audio.value(9, micMute(0)), 0.0);
  EXPECT_EQ(audio.value(9, micMute(1)), 0.0);
}

TEST_F(MicFixture, VolumesAreZeroedAndRestored) {
  installVolumeOnlyMic(5, 0.5, 0.7, 0);
  MicrophoneMuteController mic(host);
  EXPECT_EQ(mic.toggle(), false);
  EXPECT_EQ(audio.value(5, micVolume(0)), 0.0);
  EXPECT_EQ(audio.value(5, micVolume(1)), 0.0);
  ASSERT_EQ(mic.savedInputVolumes().at(5),
            (std::vector<MicrophoneMuteController::VolumeBackup>{{0, 0.5f}, {1, 0.7f}}));
  EXPECT_EQ(mic.toggle(), true);
  EXPECT_FLOAT_EQ(*audio.value(5, micVolume(0)), 0.5f);
  EXPECT_FLOAT_EQ(*audio.value(5, micVolume(1)), 0.7f);
  EXPECT_TRUE(mic.savedInputVolumes().empty());
}

TEST_F(MicFixture, FailuresLeaveNothingChanged) {
  MicrophoneMuteController mic(host);
  audio.setDefaultInputDevice(std::nullopt);
  EXPECT_EQ(mic.toggle(), std::nullopt);
  EXPECT_TRUE(host.log().contains("Default input device is unavailable"));

  installVolumeOnlyMic(5, 0, 0, 0);
  EXPECT_EQ(mic.toggle(), std::nullopt);
  EXPECT_TRUE(host.log().contains("Default input has no writable mute or positive input-volume control"));
  EXPECT_TRUE(audio.writes().empty());

  // A mute control that cannot be read: the volumes are zeroed instead.
  installVolumeOnlyMic(6, 0.4, 0, 0);
  sim::SimAudioDevice d = *audio.device(6);
  d.properties[micMute(0)] = {0, true, /*readFails=*/true};
  audio.setDevice(d);
  EXPECT_EQ(mic.toggle(), false);
  EXPECT_TRUE(host.log().contains("Input mute control could not be read"));
  EXPECT_EQ(audio.value(6, micVolume(0)), 0.0);
}

// Backups of a microphone that was unplugged used to stay for ever: every later toggle tried
// to restore them, failed and answered nothing, so the new microphone could never be muted.
TEST_F(MicFixture, BackupsOfARemovedDeviceAreDropped) {
  installVolumeOnlyMic(5, 0.5, 0.7, 0);
  MicrophoneMuteController mic(host);
  EXPECT_EQ(mic.toggle(), false);
  audio.removeDevice(5);
  installVolumeOnlyMic(7, 0.8, 0, 0);  // the replacement becomes the default input
  EXPECT_EQ(mic.toggle(), false);
  EXPECT_EQ(audio.value(7, micVolume(0)), 0.0);
  EXPECT_FALSE(mic.savedInputVolumes().contains(5));
  EXPECT_EQ(mic.toggle(), true);
  EXPECT_FLOAT_EQ(*audio.value(7, micVolume(0)), 0.8f);

  // A device that is still there but refuses the write keeps its backups.
  EXPECT_EQ(mic.toggle(), false);
  sim::SimAudioDevice d = *audio.device(7);
  d.properties[micVolume(0)].writeFails = true;
  audio.setDevice(d);
  EXPECT_EQ(mic.toggle(), std::nullopt);
  EXPECT_EQ(mic.savedInputVolumes().at(7).size(), 1u);
}

TEST(ExternalDisplayBrightness, RoutesPerDisplay) {
  sim::SimulatedHost host;
  sim::SimDisplay builtIn;
  sim::SimDisplay external;
  external.id = 2;
  external.bounds = {1512, 0, 1920, 1080};
  external.builtin = false;
  external.name = "Studio";
  host.displays().setDisplays({builtIn, external});
  ExternalDisplayBrightnessController controller(host);
  using T = DisplayBrightnessTarget;
  struct Case {
    std::optional<T> target;
    Point pointer;
    bool builtInKey;
    std::vector<uint32_t> externals;
  };
  for (const Case& c : {Case{std::nullopt, {2000, 100}, true, {}}, Case{T::displayUnderPointer, {2000, 100}, false, {2}},
                        Case{T::displayUnderPointer, {100, 100}, true, {}},
                        Case{T::displayUnderPointer, {1512, 10}, false, {2}},  // the shared edge
                        Case{T::displayUnderPointer, {-50, -50}, false, {}}, Case{T::allDisplays, {0, 0}, true, {2}},
                        Case{T::externalDisplays, {0, 0}, false, {2}}}) {
    EXPECT_EQ(controller.planTarget(c.target, c.pointer), (DisplayBrightnessRoutingPlan{c.builtInKey, c.externals}))
        << c.pointer.x;
  }
  host.displays().setDisplays({builtIn});
  EXPECT_EQ(controller.planTarget(T::externalDisplays, {0, 0}), DisplayBrightnessRoutingPlan{});
  host.displays().setDisplayListFails(true);
  EXPECT_EQ(controller.planTarget(T::allDisplays, {0, 0}), DisplayBrightnessRoutingPlan{});
  controller.logExternalUnavailable();
  EXPECT_TRUE(host.log().contains("External DDC brightness is unavailable on this architecture"));
}

// The record a control path for an external display would keep: the display's service and its
// 16-bit current and maximum levels, in that order.
TEST(ExternalDisplayBrightness, KeepsTheServiceAndSixteenBitLevelsPerDisplay) {
  using State = ExternalDisplayBrightnessController::BrightnessState;
  static_assert(std::is_same_v<decltype(State::current), uint16_t>);
  static_assert(std::is_same_v<decltype(State::maximum), uint16_t>);
  const auto service = std::make_shared<int>(7);
  const State state{service, 40, 65535};
  EXPECT_EQ(state.service, service);
  EXPECT_EQ(state.current, 40);
  EXPECT_EQ(state.maximum, 65535);
  EXPECT_NE(state, (State{std::make_shared<int>(7), 40, 65535})) << "another display's service";
  EXPECT_EQ(State{}, (State{nullptr, 0, 0}));
}

}  // namespace
}  // namespace corvane
