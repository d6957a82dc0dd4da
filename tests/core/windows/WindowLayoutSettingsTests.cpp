#include <gtest/gtest.h>

#include <unordered_set>

#include "core/vocabulary/WindowRadialGeometry.h"
#include "core/windows/WindowLayoutSettings.h"

namespace corvane {
namespace {

TEST(WindowLayoutSettings, CopiesAndWritesBackOnlyItsTwelveFields) {
  TrackpadGestureOptions options;
  options.cancelTimeout = 12;
  options.layoutActivation = TrackpadLayoutActivation::fourFinger;
  options.radialEntranceAnimation = false;
  options.windowGap = 6;
  const WindowLayoutSettings settings(options);
  EXPECT_EQ(settings.panelStyle, WindowLayoutPanelStyle::radial);
  EXPECT_EQ(settings.radialDiameter, 258);
  EXPECT_EQ(settings.gridWidth, 218);
  EXPECT_TRUE(settings.liveLayouts);
  EXPECT_EQ(settings.transitionDuration, 0.18);
  EXPECT_EQ(settings.windowGap, 6);
  EXPECT_FALSE(settings.grid);
  EXPECT_EQ(settings.applying(options), options);

  WindowLayoutSettings edited = settings;
  edited.panelStyle = WindowLayoutPanelStyle::grid;
  edited.gridWidth = 300;
  edited.liveLayouts = false;
  edited.radialWheel = RadialWheelConfiguration{defaultRadialWheelSlots(),
                                                RadialWheelConfiguration::defaultSecondarySlots()};
  const TrackpadGestureOptions written = edited.applying(options);
  EXPECT_EQ(written.layoutPanelStyle, WindowLayoutPanelStyle::grid);
  EXPECT_EQ(written.gridWidth, 300);
  EXPECT_FALSE(written.liveWindowLayouts);
  EXPECT_TRUE(written.radialWheel);
  EXPECT_EQ(written.layoutActivation, TrackpadLayoutActivation::fourFinger);
  EXPECT_EQ(written.cancelTimeout, 12);
  EXPECT_FALSE(written.radialEntranceAnimation);
  EXPECT_EQ(WindowLayoutSettings(written), edited);
  EXPECT_NE(edited, settings);
  std::unordered_set<WindowLayoutSettings> set{settings, edited, settings};
  EXPECT_EQ(set.size(), 2u);
}

TEST(WindowLayoutSettings, SpacingOfTheOptions) {
  TrackpadGestureOptions options;
  options.windowGap = 30;
  options.includeScreenEdges = true;
  EXPECT_EQ(layoutSpacing(options), (WindowLayoutSpacing{24, true}));
  options.windowGap = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(layoutSpacing(options).gap, 0);
}

// The stored window-layout keys as the options reader gives them to these settings.
TEST(WindowLayoutSettings, ReadFromStoredOptions) {
  const WindowLayoutSettings absent(decodeJson<TrackpadGestureOptions>(Json::object()));
  EXPECT_FALSE(absent.liveLayouts);  // a new options value has them on
  EXPECT_EQ(absent.panelStyle, WindowLayoutPanelStyle::radial);
  EXPECT_TRUE(absent.showsAllDisplays);
  const auto clamped = WindowLayoutSettings(decodeJson<TrackpadGestureOptions>(parseJson(
      R"({"radialDiameter":500,"gridWidth":100,"windowGap":-4,"layoutTransitionDuration":1,"layoutPanelStyle":"list"})")));
  EXPECT_EQ(clamped.radialDiameter, 360);
  EXPECT_EQ(clamped.gridWidth, 180);
  EXPECT_EQ(clamped.windowGap, 0);
  EXPECT_EQ(clamped.transitionDuration, 0.3);
  EXPECT_EQ(clamped.panelStyle, WindowLayoutPanelStyle::radial);

  EXPECT_EQ(decodeJson<TrackpadGestureOptions>(parseJson(R"({"layoutActivation":"twoFinger"})")).layoutActivation,
            TrackpadLayoutActivation::off);
  EXPECT_EQ(decodeJson<TrackpadGestureOptions>(parseJson(R"({"threeFingerLayout":false})")).layoutActivation,
            TrackpadLayoutActivation::off);
  EXPECT_EQ(decodeJson<TrackpadGestureOptions>(Json::object()).layoutActivation, TrackpadLayoutActivation::threeFinger);

  // A configuration that does not decode, or is not valid, is dropped; the other keys are read.
  const auto broken = WindowLayoutSettings(
      decodeJson<TrackpadGestureOptions>(parseJson(R"({"radialWheel":3,"gridWidth":300,"grid":{"slots":[]}})")));
  EXPECT_FALSE(broken.radialWheel);
  EXPECT_FALSE(broken.grid);
  EXPECT_EQ(broken.gridWidth, 300);
}

}  // namespace
}  // namespace corvane
