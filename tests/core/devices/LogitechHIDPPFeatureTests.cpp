// The feature classes: the bytes each call asks with, and which reply each one reads how.
#include <gtest/gtest.h>

#include "core/devices/LogitechHIDPPFeatures.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;
using Call = LogitechHIDPPCall;
using Battery = LogitechBatteryFeature;
using Mode = HardwareWheelMode;

TEST(LogitechHIDPPFeatures, CallsAskWithTheseFunctionAndParameterBytes) {
  const LogitechSmartShiftFeature enhanced(5, true, 12);
  const LogitechSmartShiftFeature original(6, false, 12);
  const DPICapability listed({400, 800, 1600});
  struct Case {
    const char* name;
    Call call;
    Call expected;
  };
  for (const auto& c : std::vector<Case>{
           {"root lookup of the controls", LogitechRootFeature::getFeature(0x1B04), {0, {0x1B, 0x04}}},
           {"root lookup of the wireless status", LogitechRootFeature::getFeature(0x1D4B), {0, {0x1D, 0x4B}}},
           {"name length", LogitechDeviceNameFeature::getLength(), {0, {}}},
           {"name chunk", LogitechDeviceNameFeature::getName(14), {1, {14}}},
           {"unified battery capabilities", Battery::getCapabilities(), {0, {}}},
           {"unified battery status", Battery::readState(Battery::Kind::unified1004), {1, {}}},
           {"battery level status", Battery::readState(Battery::Kind::legacy1000), {0, {}}},
           {"battery voltage", Battery::readState(Battery::Kind::voltage1001), {0, {}}},
           {"DPI list page 2", LogitechAdjustableDPIFeature::getDPIList(2), {1, {0x00, 0x00, 0x02}}},
           {"current DPI", LogitechAdjustableDPIFeature::getDPI(), {2, {}}},
           {"set a listed DPI", *LogitechAdjustableDPIFeature::setDPI(listed, 1600), {3, {0x00, 0x06, 0x40}}},
           {"enhanced SmartShift capabilities", LogitechSmartShiftFeature::getCapabilities(true), {0, {}}},
           {"enhanced SmartShift status", enhanced.getStatus(), {1, {}}},
           {"enhanced SmartShift write", enhanced.setStatus(Mode::ratchet, true, 30), {2, {2, 30, 0}}},
           {"original SmartShift capabilities", LogitechSmartShiftFeature::getCapabilities(false), {0, {}}},
           {"original SmartShift status", original.getStatus(), {0, {}}},
           {"original SmartShift write", original.setStatus(Mode::freeSpin, std::nullopt, std::nullopt), {1, {1, 0, 0}}},
           {"thumb wheel info", LogitechThumbWheelFeature::getInfo(), {0, {}}},
           {"thumb wheel status", LogitechThumbWheelFeature::getStatus(), {1, {}}},
           {"thumb wheel diverted", LogitechThumbWheelFeature::setReporting({true, false}), {2, {1, 0, 0}}},
           {"control count", LogitechReprogrammableControlsFeature::getCount(), {0, {}}},
           {"control row 3", LogitechReprogrammableControlsFeature::getControlInfo(3), {1, {3}}},
           {"control reporting", LogitechReprogrammableControlsFeature::getReporting(0x00C3), {2, {0x00, 0xC3}}},
           {"divert", LogitechReprogrammableControlsFeature::setDiverted(0x00C3, true), {3, {0x00, 0xC3, 0x03, 0, 0}}},
           {"give back", LogitechReprogrammableControlsFeature::setDiverted(0x00C4, false), {3, {0x00, 0xC4, 0x02, 0, 0}}},
       }) {
    EXPECT_EQ(c.call, c.expected) << c.name;
  }
  // A value the device does not list is never written, not even rounded to a neighbour.
  EXPECT_EQ(LogitechAdjustableDPIFeature::setDPI(listed, 1700), std::nullopt);
}

TEST(LogitechHIDPPFeatures, RepliesAreReadByTheirFeature) {
  EXPECT_EQ(LogitechRootFeature::featureIndex(Bytes{0x08, 0x00, 0x00}), 8);
  EXPECT_EQ(LogitechRootFeature::featureIndex(Bytes{0x00}), 0);  // absent, as the device says
  EXPECT_EQ(LogitechRootFeature::featureIndex(Bytes{}), std::nullopt);
  EXPECT_EQ(LogitechDeviceNameFeature::length(Bytes{14}), 14);
  EXPECT_EQ(LogitechDeviceNameFeature::length(Bytes{0}), std::nullopt);
  EXPECT_EQ(LogitechReprogrammableControlsFeature::count(Bytes{5}), 5);
  EXPECT_EQ(LogitechReprogrammableControlsFeature::count(Bytes{}), std::nullopt);
  EXPECT_TRUE(LogitechReprogrammableControlsFeature::isDiverted(0x0203));
  EXPECT_FALSE(LogitechReprogrammableControlsFeature::isDiverted(0x0202));

  // The battery binding decodes a status and later notifications with its own feature's decoder.
  const Bytes caps{0x0F, 0x02};
  struct BatteryCase {
    const char* name;
    Battery feature;
    Bytes payload;
    std::optional<DeviceBatteryState> expected;
  };
  for (const auto& c : std::vector<BatteryCase>{
           {"unified", Battery(Battery::Kind::unified1004, 3, caps), {55, 0x04, 1, 0}, DeviceBatteryState::available(55, true)},
           {"unified without percentage", Battery(Battery::Kind::unified1004, 3, {0x0F, 0x00}), {55, 0x04, 1, 0}, std::nullopt},
           {"level status full", Battery(Battery::Kind::legacy1000, 3), {20, 0, 3}, DeviceBatteryState::available(100, false)},
           {"voltage", Battery(Battery::Kind::voltage1001, 3), {0x0F, 0x3C}, DeviceBatteryState::available(57, false)},
           {"voltage too low", Battery(Battery::Kind::voltage1001, 3), {0x0B, 0xB7}, std::nullopt},
       }) {
    EXPECT_EQ(c.feature.decode(c.payload), c.expected) << c.name;
  }
  EXPECT_TRUE(Battery::reportsPercentage(caps));
  EXPECT_FALSE(Battery::reportsPercentage(Bytes{0x0F, 0x00}));
  EXPECT_FALSE(Battery::reportsPercentage(Bytes{0x0F}));
  EXPECT_EQ(Battery(Battery::Kind::voltage1001, 3).featureID(), 0x1001);

  // The default threshold sits in byte 1 of the enhanced form's capabilities, byte 2 of the original's.
  EXPECT_EQ(LogitechSmartShiftFeature::defaultThreshold(true, Bytes{0x01, 12}), 12);
  EXPECT_EQ(LogitechSmartShiftFeature::defaultThreshold(true, Bytes{0x01, 0}), std::nullopt);
  EXPECT_EQ(LogitechSmartShiftFeature::defaultThreshold(false, Bytes{0x02, 12, 20}), 20);
  EXPECT_EQ(LogitechSmartShiftFeature::defaultThreshold(false, Bytes{0x02, 12}), std::nullopt);
  EXPECT_EQ(LogitechSmartShiftFeature(5, true, 20).status(Bytes{2, 255}), (HardwareWheelState{Mode::ratchet, false, 20, 20}));

  const Bytes info{0x00, 0x12, 0x00, 0x08, 0x01, 0x00};
  EXPECT_EQ(LogitechThumbWheelFeature::positiveDirection(info), WheelInputDirection::horizontalRight);
  EXPECT_EQ(LogitechThumbWheelFeature::resolutions(info), (std::pair<uint16_t, uint16_t>{0x12, 0x08}));
  EXPECT_EQ(LogitechThumbWheelFeature::resolutions(Bytes{0x00, 0x12, 0x00, 0x08, 0x01}), std::nullopt);
  EXPECT_EQ(LogitechThumbWheelFeature::rotation(Bytes{0xFF, 0xFB, 0x00}), -5);
  EXPECT_EQ(LogitechThumbWheelFeature::rotation(Bytes{0x05}), std::nullopt);
  EXPECT_EQ(LogitechThumbWheelFeature::direction(Bytes{0xFF, 0xFB}, WheelInputDirection::horizontalRight),
            WheelInputDirection::horizontalRight);
}

TEST(LogitechHIDPPFeatures, DPIListPagesEndAtTwoZeroBytes) {
  using Progress = LogitechAdjustableDPIFeature::ListReader::Progress;
  struct Case {
    const char* name;
    std::vector<Bytes> pages;
    std::vector<Progress> progress;
    std::vector<int64_t> values;
  };
  for (const auto& c : std::vector<Case>{
           {"one page", {{0x00, 0x03, 0x20, 0x06, 0x40, 0x00, 0x00}}, {Progress::complete}, {800, 1600}},
           {"two pages, each without its first byte",
            {{0x00, 0x01, 0x90, 0x03, 0x20}, {0x01, 0x06, 0x40, 0x00, 0x00}},
            {Progress::more, Progress::complete},
            {400, 800, 1600}},
           {"the end split over two pages", {{0x00, 0x03, 0x20, 0x00}, {0x01, 0x00}}, {Progress::more, Progress::complete}, {800}},
           {"a one-byte page", {{0x00, 0x03, 0x20}, {0x01}}, {Progress::more, Progress::malformed}, {}},
       }) {
    LogitechAdjustableDPIFeature::ListReader reader;
    std::vector<Progress> progress;
    for (const auto& page : c.pages) progress.push_back(reader.append(page));
    EXPECT_EQ(progress, c.progress) << c.name;
    if (progress.back() == Progress::complete) {
      EXPECT_EQ(reader.values(), c.values) << c.name;
    }
  }
  const auto state = LogitechAdjustableDPIFeature::state({800, 1600}, Bytes{0x00, 0x06, 0x40, 0x03, 0x20});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->currentDPI, 1600);
  EXPECT_EQ(state->defaultDPI, 800);
  EXPECT_EQ(LogitechAdjustableDPIFeature::state({}, Bytes{0x00, 0x06, 0x40, 0x03, 0x20}), std::nullopt);
  EXPECT_EQ(LogitechAdjustableDPIFeature::state({800}, Bytes{0x00, 0x00, 0x00}), std::nullopt);
}

TEST(LogitechHIDPPFeatures, AWheelWriteIsConfirmedByWhatIsReadBack) {
  const LogitechSmartShiftFeature feature(5, true, 12);
  const auto write = feature.setStatus(Mode::ratchet, true, 30);
  struct Case {
    const char* name;
    HardwareWheelState read;
    std::optional<Mode> mode;
    std::optional<bool> enabled;
    bool confirmed;
  };
  for (const auto& c : std::vector<Case>{
           {"as written", {Mode::ratchet, true, 30, 12}, Mode::ratchet, true, true},
           {"other mode", {Mode::freeSpin, true, 30, 12}, Mode::ratchet, true, false},
           {"SmartShift left off", {Mode::ratchet, false, 12, 12}, Mode::ratchet, true, false},
           {"other threshold", {Mode::ratchet, true, 31, 12}, Mode::ratchet, true, false},
           {"mode only", {Mode::ratchet, false, 12, 12}, Mode::ratchet, std::nullopt, true},
       }) {
    EXPECT_EQ(LogitechSmartShiftFeature::confirms(c.read, write, c.mode, c.enabled), c.confirmed) << c.name;
  }
}

TEST(LogitechHIDPPFeatures, BatteryFeaturesAreSearchedInOneOrder) {
  EXPECT_EQ(Battery::preferenceOrder,
            (std::array<Battery::Kind, 3>{Battery::Kind::unified1004, Battery::Kind::legacy1000, Battery::Kind::voltage1001}));
  using L = Battery::Lookup;
  using S = Battery::Step;
  struct Case {
    Battery::Kind kind;
    L lookup;
    S step;
  };
  for (const auto& c : std::vector<Case>{
           {Battery::Kind::unified1004, L::found, S::read},
           {Battery::Kind::unified1004, L::absent, S::tryNext},
           {Battery::Kind::unified1004, L::timedOut, S::tryNext},
           {Battery::Kind::unified1004, L::unavailable, S::stop},
           {Battery::Kind::legacy1000, L::absent, S::tryNext},
           {Battery::Kind::legacy1000, L::timedOut, S::stop},
           {Battery::Kind::legacy1000, L::unavailable, S::stop},
           {Battery::Kind::voltage1001, L::found, S::read},
           {Battery::Kind::voltage1001, L::timedOut, S::stop},
       }) {
    EXPECT_EQ(Battery::afterLookup(c.kind, c.lookup), c.step)
        << Battery::featureID(c.kind) << " lookup " << static_cast<int>(c.lookup);
  }
}

}  // namespace
}  // namespace corvane
