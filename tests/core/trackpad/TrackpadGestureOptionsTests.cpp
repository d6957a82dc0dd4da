#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/config/TrackpadGestureOptions.h"

namespace corvane {
namespace {

using M = TrackpadExtensionModifier;
using Options = TrackpadGestureOptions;

Options read(const char* text) { return decodeJson<Options>(Json::parse(text)); }

TEST(TrackpadOptionEnums, ScalesKeysAndModifiers) {
  EXPECT_EQ(distanceScale(TrackpadSensitivity::steady), 1.25);
  EXPECT_EQ(distanceScale(TrackpadSensitivity::sensitive), 0.8);
  EXPECT_EQ(scale(TrackpadFeedbackSize::large), 1.25);
  EXPECT_EQ(titleKey(TrackpadSensitivity::steady), "trackpad.sensitivity.steady");
  EXPECT_EQ(titleKey(TrackpadFeedbackSize::small), "trackpad.feedbackSize.small");
  EXPECT_EQ(titleKey(M::off), "trackpad.options.off");
  EXPECT_EQ(titleKey(M::option), "wheel.modifier.option");
  EXPECT_EQ(modifiers(M::function).rawValue, 16);
  EXPECT_EQ(modifiers(M::shift).rawValue, 2);
  EXPECT_TRUE(modifiers(M::off).isEmpty());
}

TEST(TrackpadGestureOptions, EmptyObjectReadsDefaultsButNotLiveLayouts) {
  Options expected;
  expected.liveWindowLayouts = false;
  EXPECT_EQ(read("{}"), expected);
  EXPECT_TRUE(Options().liveWindowLayouts);
  EXPECT_TRUE(Options().isValid());
}

TEST(TrackpadGestureOptions, DependentAndLenientKeys) {
  using A = TrackpadLayoutActivation;
  EXPECT_EQ(read(R"({"threeFingerLayout": false})").layoutActivation, A::off);
  EXPECT_EQ(read(R"({"threeFingerLayout": false, "layoutActivation": "fourFinger"})").layoutActivation,
            A::fourFinger);
  EXPECT_EQ(read(R"({"layoutActivation": "five"})").layoutActivation, A::off);
  EXPECT_EQ(read(R"({"layoutActivation": null, "threeFingerLayout": false})").layoutActivation, A::off);
  EXPECT_EQ(read(R"({"layoutPanelStyle": "list"})").layoutPanelStyle, WindowLayoutPanelStyle::radial);
  EXPECT_EQ(read(R"({"layoutPanelStyle": "grid"})").layoutPanelStyle, WindowLayoutPanelStyle::grid);
  EXPECT_EQ(read(R"({"windowWide": "control"})").moveBetweenSpaces, M::off);
  EXPECT_EQ(read(R"({"advancedLayouts": "option"})").moveBetweenSpaces, M::control);
  EXPECT_EQ(read(R"({"windowWide": "control", "moveBetweenSpaces": "option"})").moveBetweenSpaces, M::option);
  auto quiet = read(R"({"hapticFeedback": false})");
  EXPECT_FALSE(quiet.hapticFeedback);
  EXPECT_FALSE(quiet.radialHapticFeedback);
  auto apart = read(R"({"hapticFeedback": false, "radialHapticFeedback": true})");
  EXPECT_TRUE(apart.radialHapticFeedback);
}

TEST(TrackpadGestureOptions, StrictKeysFail) {
  for (const char* bad : {R"({"sensitivity": "fast"})", R"({"windowWide": "hyper"})", R"({"feedbackSize": "huge"})",
                          R"({"restoreOnDrag": 1})", R"({"windowGap": "3"})", R"({"layoutActivation": 3})",
                          R"({"layoutPanelStyle": true})", R"({"threeFingerLayout": "yes"})", "[]"}) {
    EXPECT_THROW(read(bad), DecodingError) << bad;
  }
}

TEST(TrackpadGestureOptions, NumbersAreClamped) {
  struct Case {
    const char* json;
    double Options::* field;
    double expected;
  };
  const std::vector<Case> cases{
      {R"({"windowGap": 30})", &Options::windowGap, 24},
      {R"({"windowGap": -5})", &Options::windowGap, 0},
      {R"({"cancelTimeout": 0.5})", &Options::cancelTimeout, 1},
      {R"({"cancelTimeout": 45})", &Options::cancelTimeout, 30},
      {R"({"layoutTransitionDuration": 0.5})", &Options::layoutTransitionDuration, 0.3},
      {R"({"radialDiameter": 100})", &Options::radialDiameter, 180},
      {R"({"radialDiameter": 400})", &Options::radialDiameter, 360},
      {R"({"gridWidth": 500})", &Options::gridWidth, 360},
      {R"({"previewBorderWidth": 12})", &Options::previewBorderWidth, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.json).*c.field, c.expected) << c.json;
  // Non-finite values cannot come from JSON text, but a document built in memory can hold them.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Json built = Json::object();
  built["radialDiameter"] = inf;
  built["gridWidth"] = nan;
  built["windowGap"] = inf;
  built["previewBorderWidth"] = nan;
  built["cancelTimeout"] = nan;
  built["layoutTransitionDuration"] = inf;
  auto o = decodeJson<Options>(built);
  EXPECT_EQ(o.radialDiameter, 258);
  EXPECT_EQ(o.gridWidth, 218);
  EXPECT_EQ(o.windowGap, 24);
  EXPECT_EQ(o.previewBorderWidth, 0);
  EXPECT_EQ(o.cancelTimeout, 1);
  EXPECT_EQ(o.layoutTransitionDuration, 0);
}

TEST(TrackpadGestureOptions, BadPanelConfigurationsAreSwallowed) {
  for (const char* text : {R"({"radialWheel": {"slots": []}, "grid": 5, "gridWidth": 200})",
                           R"({"radialWheel": "wheel", "grid": {"slots": [1]}, "gridWidth": 200})"}) {
    auto o = read(text);
    EXPECT_EQ(o.radialWheel, std::nullopt);
    EXPECT_EQ(o.grid, std::nullopt);
    EXPECT_EQ(o.gridWidth, 200);
  }
}

TEST(TrackpadGestureOptions, WritingAndReadingBack) {
  Options o;
  o.layoutActivation = TrackpadLayoutActivation::fourFinger;
  o.windowGap = 8;
  o.sensitivity = TrackpadSensitivity::steady;
  o.moveBetweenSpaces = M::off;
  Json j = o.toJson();
  EXPECT_EQ(j["layoutActivation"], "fourFinger");
  EXPECT_EQ(j["threeFingerLayout"], true);
  EXPECT_FALSE(j.contains("radialWheel"));
  EXPECT_FALSE(j.contains("grid"));
  EXPECT_EQ(j.size(), 25u);
  EXPECT_EQ(decodeJson<Options>(j), o);
  EXPECT_FALSE(o.threeFingerLayout());
  o.setThreeFingerLayout(false);
  EXPECT_EQ(o.toJson()["threeFingerLayout"], false);
  // Numbers are written as they are.
  o.windowGap = 99;
  EXPECT_EQ(o.toJson()["windowGap"], 99);
}

TEST(TrackpadGestureOptions, Validity) {
  Options collide;
  collide.windowWide = M::command;
  collide.moveBetweenDisplays = M::option;
  collide.moveBetweenSpaces = M::command;
  EXPECT_FALSE(collide.isValid());
  Options allOff;
  allOff.windowWide = allOff.moveBetweenDisplays = allOff.advancedLayouts = allOff.moveBetweenSpaces = M::off;
  EXPECT_TRUE(allOff.isValid());
  auto with = [](auto change) {
    Options o;
    change(o);
    return o.isValid();
  };
  EXPECT_FALSE(with([](Options& o) { o.cancelTimeout = 0.9; }));
  EXPECT_FALSE(with([](Options& o) { o.layoutTransitionDuration = 0.31; }));
  EXPECT_TRUE(with([](Options& o) { o.windowGap = 24; }));
  EXPECT_TRUE(with([](Options& o) { o.windowGap = -0.0; }));
  EXPECT_FALSE(with([](Options& o) { o.windowGap = std::nan(""); }));
  EXPECT_TRUE(with([](Options& o) { o.radialDiameter = 180; }));
  EXPECT_FALSE(with([](Options& o) { o.gridWidth = 179; }));
  EXPECT_FALSE(with([](Options& o) { o.previewBorderWidth = 10.5; }));
  EXPECT_FALSE(with([](Options& o) { o.radialWheel = RadialWheelConfiguration{}; }));
}

}  // namespace
}  // namespace corvane
