// Thumb wheel and SmartShift of the direct session.
#include <gtest/gtest.h>

#include <limits>

#include "tests/app/hidpp/HIDPPTestSupport.h"

using namespace corvane;
using hidpp_test::DirectRig;

namespace {

constexpr uint8_t kSmartShiftIndex = 6;  // 0x2111
constexpr uint8_t kThumbWheelIndex = 7;  // 0x2150

// The parameters of the SmartShift writes (function 2 of 0x2111) the peer received.
std::vector<std::vector<uint8_t>> smartShiftWrites(DirectRig& rig) {
  std::vector<std::vector<uint8_t>> writes;
  for (const auto& r : rig.peer.requests()) {
    if (r.size() >= 7 && r[2] == kSmartShiftIndex && r[3] == 0x28) writes.push_back({r[4], r[5], r[6]});
  }
  return writes;
}

// The reads of the thumb wheel's reporting (function 1 of 0x2150), whatever their software id
// (it changes after a request goes unanswered).
size_t thumbWheelReads(DirectRig& rig) {
  size_t n = 0;
  for (const auto& r : rig.peer.requests()) n += r.size() >= 4 && r[2] == kThumbWheelIndex && (r[3] >> 4) == 1;
  return n;
}

}  // namespace

TEST(HIDPPDirectWheel, StatusToggleAndSettings) {
  DirectRig rig;
  std::vector<HardwareWheelStatus> statuses;
  rig.session->onHardwareWheelStatus = [&](const HardwareWheelStatus& s) { statuses.push_back(s); };
  rig.session->start();
  rig.host.advance(5);
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_TRUE(statuses[0].is<HardwareWheelStatus::Checking>());
  ASSERT_TRUE(statuses[1].state());
  EXPECT_EQ(statuses[1].state()->mode, HardwareWheelMode::ratchet);

  rig.session->toggleHardwareWheelMode();
  rig.host.advance(2);
  EXPECT_EQ(rig.peer.state().wheelMode, 1);  // free spin
  rig.session->toggleHardwareWheelMode();
  rig.host.advance(2);
  EXPECT_EQ(rig.peer.state().wheelMode, 2);
  EXPECT_EQ(smartShiftWrites(rig), (std::vector<std::vector<uint8_t>>{{1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(statuses.back().state()->mode, HardwareWheelMode::ratchet);

  struct Case {
    HardwareWheelSettings settings;
    std::optional<std::vector<uint8_t>> written;
  };
  const std::vector<Case> cases = {
      {HardwareWheelSettings::make(HardwareWheelModePreference::freeSpin, true, 30, false), {{1, 0, 0}}},
      {HardwareWheelSettings::make(HardwareWheelModePreference::freeSpin, true, 30, true), {{1, 30, 0}}},
      {HardwareWheelSettings::make(HardwareWheelModePreference::ratchet, false, 30, true), {{2, 255, 0}}},
      {HardwareWheelSettings::make(HardwareWheelModePreference::unchanged, true, 30, true), std::nullopt},
  };
  for (const auto& c : cases) {
    const size_t before = smartShiftWrites(rig).size();
    std::optional<bool> result;
    rig.session->applyHardwareWheelSettings(c.settings, [&](bool ok) { result = ok; });
    rig.host.advance(2);
    EXPECT_EQ(result, true);
    const auto writes = smartShiftWrites(rig);
    if (c.written) {
      ASSERT_EQ(writes.size(), before + 1);
      EXPECT_EQ(writes.back(), *c.written);
    } else {
      EXPECT_EQ(writes.size(), before);
    }
  }
}

// What of SmartShift goes with the mode is the settings' own answer (appliedSmartShiftEnabled,
// appliedThreshold): free spin without the automatic switch sends the mode alone (threshold byte
// 0, keep), every other preference SmartShift as set (255 off, else the threshold).
TEST(HIDPPDirectWheel, AWheelWriteSendsWhatTheSettingsApply) {
  DirectRig rig;
  rig.session->start();
  rig.host.advance(5);
  using P = HardwareWheelModePreference;
  struct Case {
    P preference;
    bool smartShift;
    bool manages;
    std::vector<uint8_t> written;
  };
  const std::vector<Case> cases = {
      {P::ratchet, true, false, {2, 40, 0}},  {P::ratchet, false, false, {2, 255, 0}},
      {P::ratchet, true, true, {2, 40, 0}},   {P::ratchet, false, true, {2, 255, 0}},
      {P::freeSpin, true, false, {1, 0, 0}},  {P::freeSpin, false, false, {1, 0, 0}},
      {P::freeSpin, true, true, {1, 40, 0}},  {P::freeSpin, false, true, {1, 255, 0}},
  };
  for (const auto& c : cases) {
    const auto settings = HardwareWheelSettings::make(c.preference, c.smartShift, 40, c.manages);
    const size_t before = smartShiftWrites(rig).size();
    rig.session->applyHardwareWheelSettings(settings, [](bool) {});
    rig.host.advance(2);
    const auto writes = smartShiftWrites(rig);
    ASSERT_EQ(writes.size(), before + 1) << static_cast<int>(c.preference) << c.smartShift << c.manages;
    EXPECT_EQ(writes.back(), c.written) << static_cast<int>(c.preference) << c.smartShift << c.manages;
    // One rule: SmartShift is written exactly when the settings apply it.
    EXPECT_EQ(writes.back()[1] != 0, settings.appliedSmartShiftEnabled().has_value());
    EXPECT_EQ(writes.back()[1] != 0, settings.appliedThreshold().has_value());
  }
}

TEST(HIDPPDirectWheel, UnsupportedAndFailingWheel) {
  auto bare = sim::SimHidppDeviceState::mouse();
  bare.features = {sim::HidppFeature::root, sim::HidppFeature::featureSet};
  DirectRig rig(bare);
  std::vector<HardwareWheelStatus> statuses;
  rig.session->onHardwareWheelStatus = [&](const HardwareWheelStatus& s) { statuses.push_back(s); };
  rig.session->start();
  rig.host.advance(5);
  EXPECT_TRUE(statuses.back().is<HardwareWheelStatus::Unsupported>());

  DirectRig failing;
  std::vector<HardwareWheelStatus> failed;
  failing.session->onHardwareWheelStatus = [&](const HardwareWheelStatus& s) { failed.push_back(s); };
  failing.peer.inject(sim::SimHidppFault::missing().on(kSmartShiftIndex).times(1000));
  failing.session->start();
  failing.host.advance(20);
  EXPECT_TRUE(failed.back().is<HardwareWheelStatus::RequestTimedOut>());
}

// Each diverted rotation becomes the direction that the thumb-wheel rule gives for its signed
// amount and the device's positive direction, whichever way the device reports.
TEST(HIDPPDirectWheel, ThumbWheelRotationsTakeTheDirectionOfTheirSign) {
  for (bool positiveRight : {true, false}) {
    SCOPED_TRACE(positiveRight ? "positive right" : "positive left");
    auto state = sim::SimHidppDeviceState::mouse();
    state.thumbWheelDiverted = true;
    state.thumbWheelPositiveRight = positiveRight;
    DirectRig rig(state);
    std::vector<WheelInputDirection> steps;
    rig.session->onThumbWheelInput = [&](WheelInputDirection d) { steps.push_back(d); };
    rig.session->start();
    rig.host.advance(5);
    const WheelInputDirection positive =
        positiveRight ? WheelInputDirection::horizontalRight : WheelInputDirection::horizontalLeft;
    const std::vector<int16_t> rotations = {-8, 8, 0, -1, 1, std::numeric_limits<int16_t>::min(),
                                            std::numeric_limits<int16_t>::max()};
    std::vector<WheelInputDirection> expected;
    double delay = 0;
    for (int16_t rotation : rotations) {
      rig.peer.sendThumbWheelRotation(rotation, delay += 0.01);
      if (auto d = wheel_direction::directionForHIDPPThumbWheelRotation(rotation, positive)) expected.push_back(*d);
    }
    rig.host.advance(1);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(steps.size(), rotations.size() - 1) << "a rotation of 0 has no direction";
  }
}

// The thumb wheel's lookup timed out while the controls were configured in one attempt (a busy
// host): it is looked up again, so the wheel is still found, given its native reporting and its
// rotations read. Every lookup timing out ends after the retries.
TEST(HIDPPDirectWheel, AThumbWheelLookupThatTimedOutIsTriedAgain) {
  for (const int unanswered : {2, 4, 1000}) {
    SCOPED_TRACE(unanswered);
    auto state = sim::SimHidppDeviceState::mouse();
    state.thumbWheelDiverted = true;
    DirectRig rig(state);
    std::vector<WheelInputDirection> steps;
    rig.session->onThumbWheelInput = [&](WheelInputDirection d) { steps.push_back(d); };
    // The first root lookups go unanswered: the wireless status's, then the thumb wheel's
    // (with 4, also the controls' and the thumb wheel's first retry).
    rig.peer.inject(sim::SimHidppFault::missing().on(0, 0).times(unanswered));
    rig.session->setThumbWheelReporting(true, false);
    rig.session->start();
    rig.host.advance(30);
    if (unanswered == 1000) {
      size_t lookups = 0;
      for (const auto& r : rig.peer.requests()) lookups += r.size() >= 6 && r[2] == 0 && r[4] == 0x21 && r[5] == 0x50;
      EXPECT_LE(lookups, 8u) << "the wheel is not looked up for ever";
      continue;
    }
    EXPECT_FALSE(rig.peer.state().thumbWheelDiverted);
    rig.peer.sendThumbWheelRotation(8);
    rig.host.advance(1);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_TRUE(rig.host.log().contains("Detected Logitech thumb wheel feature index=7"));
  }
}

// The detection line names the feature index, and the two resolutions when the information
// request answered; nothing else.
TEST(HIDPPDirectWheel, TheThumbWheelDetectionLine) {
  struct Case {
    bool infoAnswered;
    const char* line;
  };
  const Case cases[] = {
      {true, "Detected Logitech thumb wheel feature index=7 nativeResolution=18 divertedResolution=120"},
      {false, "Detected Logitech thumb wheel feature index=7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DirectRig rig;
    if (!c.infoAnswered) rig.peer.inject(sim::SimHidppFault::missing().on(7, 0).times(1000));
    rig.session->start();
    rig.host.advance(10);
    size_t detections = 0;
    for (const auto& r : rig.host.log().records("LogitechHIDPP")) {
      if (r.message.starts_with("Detected Logitech thumb wheel")) {
        ++detections;
        EXPECT_EQ(r.message, c.line);
        EXPECT_EQ(r.level, platform::LogLevel::info);
      }
    }
    EXPECT_EQ(detections, 1u);
  }
}

TEST(HIDPPDirectWheel, ThumbWheelRotationAndNativeReporting) {
  auto state = sim::SimHidppDeviceState::mouse();
  state.thumbWheelDiverted = true;
  DirectRig rig(state);
  std::vector<WheelInputDirection> steps, activity;
  rig.session->onThumbWheelInput = [&](WheelInputDirection d) { steps.push_back(d); };
  rig.session->onThumbWheelActivity = [&](WheelInputDirection d) { activity.push_back(d); };
  rig.session->start();
  rig.session->setThumbWheelReporting(true, true);
  rig.host.advance(5);
  EXPECT_FALSE(rig.peer.state().thumbWheelDiverted);  // native while required

  rig.peer.sendThumbWheelRotation(-8);
  rig.peer.sendThumbWheelRotation(8, 0.4);
  rig.peer.sendThumbWheelRotation(0, 0.5);
  const size_t readsBefore = thumbWheelReads(rig);
  rig.host.advance(0.6);
  // The device reports positive rotation to the right: negative rotation is that direction.
  EXPECT_EQ(steps, (std::vector<WheelInputDirection>{WheelInputDirection::horizontalRight,
                                                     WheelInputDirection::horizontalLeft}));
  EXPECT_TRUE(activity.empty());
  // Diverted rotations re-assert native reporting at most once a second.
  EXPECT_EQ(thumbWheelReads(rig), readsBefore + 1);
  rig.session->setInterfaceFeedbackEnabled(true);
  rig.peer.sendThumbWheelRotation(-8, 0.5);  // 1.1 s after the first
  rig.host.advance(1);
  EXPECT_EQ(thumbWheelReads(rig), readsBefore + 2);
  EXPECT_EQ(activity.size(), 1u);

  rig.session->stop();
  rig.host.advance(2);
  EXPECT_TRUE(rig.peer.state().thumbWheelDiverted);  // the original reporting is back
}

// A request of the thumb wheel's reporting that got no answer (a reply lost on a busy host) is
// tried again, as the wheel's lookup is, so one lost reply does not leave the wheel diverted for
// the session's life. A device that never answers is asked a bounded number of times, and the
// log says the reporting was given up.
TEST(HIDPPDirectWheel, AThumbWheelReportingRequestThatTimedOutIsTriedAgain) {
  struct Case {
    const char* name;
    uint8_t function;  // 1 reads the reporting, 2 writes it
    int unanswered;
    bool nativeAtEnd;
  };
  const Case cases[] = {
      {"the read's reply lost once", 1, 1, true},
      {"the write's reply lost once", 2, 1, true},
      {"the read never answered", 1, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = sim::SimHidppDeviceState::mouse();
    state.thumbWheelDiverted = true;
    DirectRig rig(state);
    rig.peer.inject(sim::SimHidppFault::missing().on(kThumbWheelIndex, c.function).times(c.unanswered));
    rig.session->setThumbWheelReporting(true, false);
    rig.session->start();
    rig.host.advance(30);
    EXPECT_EQ(rig.peer.state().thumbWheelDiverted, !c.nativeAtEnd);
    const size_t reads = thumbWheelReads(rig);
    const auto& log = rig.host.log();
    if (c.nativeAtEnd) {
      EXPECT_TRUE(log.contains("Thumb wheel native reporting required=1 verified=1"));
      EXPECT_FALSE(log.contains("Thumb wheel native reporting given up"));
      continue;
    }
    // Three attempts, the first and its two retries, each a read that got no answer.
    EXPECT_EQ(reads, 3u);
    EXPECT_TRUE(log.contains("Retrying thumb wheel native reporting attempt=2"));
    EXPECT_TRUE(log.contains("Retrying thumb wheel native reporting attempt=3"));
    EXPECT_FALSE(log.contains("Retrying thumb wheel native reporting attempt=4"));
    EXPECT_TRUE(log.contains("Thumb wheel native reporting given up after 3 attempts without an answer"));
    rig.host.advance(60);
    EXPECT_EQ(thumbWheelReads(rig), reads) << "no further attempt";
  }
}

// A takeover whose write landed but whose answer came too late (the request timed out) holds the
// wheel all the same: when the wish ends, the wheel's own diversion is given back.
TEST(HIDPPDirectWheel, ATakeOverWhoseAnswerCameTooLateIsStillGivenBack) {
  auto state = sim::SimHidppDeviceState::mouse();
  state.thumbWheelDiverted = true;
  DirectRig rig(state);
  rig.peer.inject(sim::SimHidppFault::late(3).on(kThumbWheelIndex, 2));
  rig.session->setThumbWheelReporting(true, true);
  rig.session->start();
  rig.host.advance(10);
  ASSERT_FALSE(rig.peer.state().thumbWheelDiverted);
  ASSERT_TRUE(rig.host.log().contains("Retrying thumb wheel native reporting attempt=2"));
  rig.session->setThumbWheelReporting(false, true);
  rig.host.advance(5);
  EXPECT_TRUE(rig.peer.state().thumbWheelDiverted);
}

// The stop gives the wheel its own diversion back; when that write gets no answer there is no
// later to try again in, and the log says the reporting was given up, not that it is retried.
TEST(HIDPPDirectWheel, AGivingBackThatTimesOutAtTheStopIsGivenUp) {
  auto state = sim::SimHidppDeviceState::mouse();
  state.thumbWheelDiverted = true;
  DirectRig rig(state);
  rig.session->setThumbWheelReporting(true, true);
  rig.session->start();
  rig.host.advance(5);
  ASSERT_FALSE(rig.peer.state().thumbWheelDiverted);
  rig.peer.inject(sim::SimHidppFault::missing().on(kThumbWheelIndex, 2).times(1000));
  auto session = std::exchange(rig.session, nullptr);
  session->stop();
  rig.host.advance(10);
  const auto& log = rig.host.log();
  EXPECT_FALSE(log.contains("Retrying thumb wheel native reporting"));
  EXPECT_TRUE(log.contains("Thumb wheel native reporting given up after 1 attempts without an answer"));
}
