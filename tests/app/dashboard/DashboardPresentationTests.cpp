// The battery indicator's derivations, the device center's sizes and the two coalescing size
// deliveries (panel height, settings content size) on the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/dashboard/DeviceBatteryPresentation.h"
#include "app/dashboard/DeviceCenterLayout.h"
#include "app/dashboard/DeviceDiagnosticLog.h"
#include "app/dashboard/SettingsContentSizeDelivery.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

using Battery = DeviceBatteryState;
using Style = DeviceBatteryIndicatorStyle;
namespace Presentation = DeviceBatteryPresentation;

TEST(DeviceBatteryPresentationTest, ColourAndSymbolByLevelAndCharging) {
  struct Case {
    Battery state;
    DeviceBatteryColor color;
    const char* symbol;
  };
  const Case cases[] = {
      {Battery::available(10, false), DeviceBatteryColor::red, "battery.0percent"},
      {Battery::available(11, false), DeviceBatteryColor::orange, "battery.0percent"},
      {Battery::available(12, false), DeviceBatteryColor::orange, "battery.0percent"},
      {Battery::available(13, false), DeviceBatteryColor::orange, "battery.25percent"},
      {Battery::available(20, false), DeviceBatteryColor::orange, "battery.25percent"},
      {Battery::available(21, false), DeviceBatteryColor::green, "battery.25percent"},
      {Battery::available(38, false), DeviceBatteryColor::green, "battery.50percent"},
      {Battery::available(62, false), DeviceBatteryColor::green, "battery.50percent"},
      {Battery::available(63, false), DeviceBatteryColor::green, "battery.75percent"},
      {Battery::available(87, false), DeviceBatteryColor::green, "battery.75percent"},
      {Battery::available(88, false), DeviceBatteryColor::green, "battery.100percent"},
      {Battery::available(5, true), DeviceBatteryColor::green, "battery.0percent"},
      {Battery::reading(), DeviceBatteryColor::secondaryLabel, "battery.0percent"},
      {Battery::unsupported(), DeviceBatteryColor::secondaryLabel, "battery.0percent"},
      {Battery::readFailed(), DeviceBatteryColor::secondaryLabel, "battery.0percent"},
      {Battery::disconnected(), DeviceBatteryColor::secondaryLabel, "battery.0percent"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Presentation::color(c.state), c.color) << c.state.description();
    EXPECT_EQ(Presentation::symbolName(c.state), c.symbol) << c.state.description();
  }
  EXPECT_TRUE(Presentation::showsChargingBolt(Battery::available(5, true)));
  EXPECT_FALSE(Presentation::showsChargingBolt(Battery::available(5, false)));
  EXPECT_FALSE(Presentation::showsChargingBolt(Battery::reading()));
}

TEST(DeviceBatteryPresentationTest, TextsOfBothStylesAndTheHelp) {
  titles_test::ResourceLocalization english;
  struct Case {
    Battery state;
    const char* compact;
    const char* detail;
    const char* help;
    const char* badge;
  };
  const Case cases[] = {
      {Battery::reading(), "\u2026", "Reading…", "Reading the battery…", "\u2026"},
      {Battery::unsupported(), "\u2014", "Not reported", "This mouse does not report its battery", "\u2014"},
      {Battery::readFailed(), "\u2014", "Could not be read", "The battery could not be read", "\u2014"},
      {Battery::disconnected(), "\u2014", "Disconnected", "No mouse connected", "\u2014"},
      {Battery::available(55, false), "55%", "55%", "Battery 55%", ""},
      {Battery::available(55, true), "55%", "55%", "Battery 55%, charging", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Presentation::text(c.state, Style::compact), c.compact) << c.state.description();
    EXPECT_EQ(Presentation::text(c.state, Style::detail), c.detail) << c.state.description();
    EXPECT_EQ(Presentation::helpText(c.state), c.help) << c.state.description();
    EXPECT_EQ(Presentation::gaugeBadgeText(c.state), c.badge) << c.state.description();
  }
}

TEST(DeviceBatteryPresentationTest, GaugeFill) {
  EXPECT_EQ(Presentation::gaugeFillWidth(Battery::available(0, false)), 0);
  // 1 % of the 68-point inner width is narrower than the 2-point minimum.
  EXPECT_EQ(Presentation::gaugeFillWidth(Battery::available(1, false)), 2);
  EXPECT_EQ(Presentation::gaugeFillWidth(Battery::available(50, true)), 34);
  EXPECT_EQ(Presentation::gaugeFillWidth(Battery::available(100, false)), 68);
  EXPECT_EQ(Presentation::gaugeFillWidth(Battery::available(140, false)), 68);  // clamped
  EXPECT_EQ(Presentation::gaugeFillWidth(Battery::available(-5, false)), 0);
  EXPECT_EQ(Presentation::gaugeFillWidth(Battery::reading()), 0);
}

TEST(DeviceCenterLayoutTest, ContentHeights) {
  struct Case {
    int devices;
    bool selected;
    int conflicts;
    double height;
  };
  const Case cases[] = {
      {0, false, 0, 220},  {1, false, 0, 220},  {4, false, 0, 315}, {6, false, 0, 423}, {9, false, 0, 423},
      {4, true, 0, 349},   {1, true, 0, 349},   {1, true, 1, 413},  {4, true, 2, 413},  {4, true, 3, 437},
      {4, true, 7, 485},   {2, true, 10, 485},  {6, true, 0, 423},  {0, false, 5, 220},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceCenterLayout::deviceCenterContentHeight(c.devices, c.selected, c.conflicts), c.height)
        << c.devices << " devices, selected " << c.selected << ", " << c.conflicts << " conflicts";
  }
}

TEST(DeviceCenterLayoutTest, ListGridAndLabelSizes) {
  EXPECT_EQ(DeviceCenterLayout::minimumListHeight(0), 0);
  EXPECT_EQ(DeviceCenterLayout::minimumListHeight(1), 48);
  EXPECT_EQ(DeviceCenterLayout::minimumListHeight(6), 318);
  EXPECT_EQ(DeviceCenterLayout::minimumListHeight(7), 318);
  EXPECT_FALSE(DeviceCenterLayout::listScrolls(6));
  EXPECT_TRUE(DeviceCenterLayout::listScrolls(7));
  const std::pair<int, double> grids[] = {{0, 0}, {-1, 0}, {1, 16}, {2, 16}, {3, 40}, {8, 88}, {9, 88}, {20, 88}};
  for (const auto& [n, height] : grids) EXPECT_EQ(DeviceCenterLayout::driverConflictGridHeight(n), height) << n;
  EXPECT_FALSE(DeviceCenterLayout::conflictGridScrolls(8));
  EXPECT_TRUE(DeviceCenterLayout::conflictGridScrolls(9));
  EXPECT_EQ(DeviceCenterLayout::detailLabelWidth({20, 40.2}), 65);
  EXPECT_EQ(DeviceCenterLayout::detailLabelWidth({70.1, 40}), 71);
  EXPECT_EQ(DeviceCenterLayout::detailLabelWidth({200}), 132);
  EXPECT_EQ(DeviceCenterLayout::detailLabelWidth({}), 65);
}

TEST(DeviceCenterPanelSizerTest, ReportsWithinOneTurnResizeOnceToTheNewest) {
  sim::SimulatedHost host;
  DeviceCenterPanelSizer sizer(host.dispatch().mainQueue());
  std::vector<std::pair<double, double>> resizes;
  sizer.attach([&](double w, double h) { resizes.emplace_back(w, h); });
  sizer.report(301);
  sizer.report(310.2);
  sizer.report(0);  // ignored
  sizer.report(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(sizer.isScheduled());
  host.runDue();
  ASSERT_EQ(resizes.size(), 1u);
  EXPECT_EQ(resizes[0], std::make_pair(528.0, 311.0));
  // The same size again does not touch the panel.
  sizer.report(311);
  host.runDue();
  EXPECT_EQ(resizes.size(), 1u);
  sizer.report(220);
  host.runDue();
  EXPECT_EQ(resizes.back(), std::make_pair(528.0, 220.0));
  // Closed before the queued block runs: nothing is resized.
  sizer.report(349);
  sizer.detach();
  host.runDue();
  EXPECT_EQ(resizes.size(), 2u);
}

class SettingsContentSizeDeliveryTest : public ::testing::Test {
 protected:
  SettingsContentSizeDelivery::Receiver receiver() {
    return [this](Size size) { delivered.push_back(size); };
  }
  sim::SimulatedHost host;
  std::shared_ptr<SettingsContentSizeDelivery> delivery = SettingsContentSizeDelivery::make(host.dispatch().mainQueue());
  std::vector<Size> delivered;
};

TEST_F(SettingsContentSizeDeliveryTest, ABurstDeliversTheLastSizeOnceAndNotAgain) {
  const size_t idle = host.dispatch().pendingCount();
  delivery->report({300, 200}, receiver());
  delivery->report({300, 210}, receiver());
  delivery->report({300, 220}, receiver());
  EXPECT_EQ(host.dispatch().pendingCount(), idle + 1);  // one block for the burst
  host.runDue();
  EXPECT_EQ(delivered, (std::vector<Size>{{300, 220}}));
  delivery->report({300, 220}, receiver());  // delivered already
  host.runDue();
  EXPECT_EQ(delivered.size(), 1u);
  delivery->report({300, 221}, receiver());
  host.runDue();
  EXPECT_EQ(delivered, (std::vector<Size>{{300, 220}, {300, 221}}));
}

TEST_F(SettingsContentSizeDeliveryTest, UnusableSizesAreIgnoredAndReplaceNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  delivery->report({400, 300}, receiver());
  for (Size bad : {Size{0, 200}, Size{300, 0}, Size{-1, 200}, Size{inf, 200}, Size{300, -inf}, Size{nan, 200},
                   Size{300, nan}})
    delivery->report(bad, receiver());
  host.runDue();
  EXPECT_EQ(delivered, (std::vector<Size>{{400, 300}}));
}

TEST_F(SettingsContentSizeDeliveryTest, TheLastDeliveredSizeReplacesAPendingOne) {
  delivery->report({300, 220}, receiver());
  host.runDue();
  delivery->report({300, 230}, receiver());
  delivery->report({300, 220}, receiver());
  host.runDue();
  EXPECT_EQ(delivered, (std::vector<Size>{{300, 220}, {300, 220}}));
}

TEST_F(SettingsContentSizeDeliveryTest, AReplacedReceiverIsReleasedUncalledAndTheReceiverMayReportAgain) {
  auto first = std::make_shared<int>(0);
  delivery->report({300, 200}, [first](Size) { ++*first; });
  std::weak_ptr<int> released = first;
  first.reset();
  // The receiver of the newest report is the one called; it reports again from inside.
  delivery->report({300, 210}, [this](Size size) {
    delivered.push_back(size);
    delivery->report({300, 400}, receiver());
  });
  EXPECT_TRUE(released.expired());
  host.runDue();
  EXPECT_EQ(delivered, (std::vector<Size>{{300, 210}, {300, 400}}));
}

TEST_F(SettingsContentSizeDeliveryTest, DisappearingForgetsTheLastSizeAndDropsAPendingOne) {
  delivery->report({300, 220}, receiver());
  host.runDue();
  delivery->reset();
  delivery->report({300, 220}, receiver());  // shown again at the same size
  host.runDue();
  EXPECT_EQ(delivered.size(), 2u);
  // A disappear between a report and its queued block: no call at all.
  delivery->report({500, 100}, receiver());
  delivery->reset();
  host.runDue();
  EXPECT_EQ(delivered.size(), 2u);
  // The block still queued at the reset carries what is reported after it, and no second block
  // is queued for that.
  const size_t idle = host.dispatch().pendingCount();
  delivery->report({500, 110}, receiver());
  delivery->reset();
  delivery->report({500, 120}, receiver());
  EXPECT_EQ(host.dispatch().pendingCount(), idle + 1);
  host.runDue();
  EXPECT_EQ(delivered.back(), (Size{500, 120}));
  EXPECT_EQ(delivered.size(), 3u);
  // The object gone with a block still queued: nothing happens.
  delivery->report({600, 100}, receiver());
  delivery.reset();
  host.runDue();
  EXPECT_EQ(delivered.size(), 3u);
}

TEST(DeviceDiagnosticLogTest, TextAndCopy) {
  titles_test::ResourceLocalization english;
  sim::SimulatedHost host;
  EXPECT_EQ(DeviceDiagnosticLog::text({}), "No log entries yet.");
  DeviceDiagnosticLog::copy(host.pasteboard(), {});
  EXPECT_EQ(host.pasteboard().string(), "No log entries yet.");
  DeviceDiagnosticLog::copy(host.pasteboard(), {"one"});
  EXPECT_EQ(host.pasteboard().string(), "one");
  EXPECT_EQ(DeviceDiagnosticLog::text({"a", "b", "c"}), "a\nb\nc");
}

}  // namespace
}  // namespace corvane
