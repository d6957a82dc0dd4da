#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/config/ActionSequence.h"
#include "core/config/CursorSnappingAction.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/config/MacroLibrary.h"
#include "core/config/ModifierSet.h"
#include "core/config/MouseClickSpec.h"
#include "core/config/MouseTrigger.h"
#include "core/config/OpenTarget.h"
#include "core/config/PhysicalWheelSettings.h"
#include "core/config/ScrollExperienceSettings.h"
#include "core/config/ScrollSpec.h"
#include "core/config/ShortcutSpec.h"
#include "core/config/SystemControlPayloads.h"
#include "core/config/SystemVolumeAdjustment.h"
#include "core/config/WheelActionTriggerGate.h"
#include "core/config/WheelInputDirection.h"
#include "core/vocabulary/WheelSettingKinds.h"
#include "tests/core/config/TestSupport.h"

namespace corvane {
namespace {

using testing::decodeErrorText;
using testing::decodeText;

// Runtime values, so the compiler cannot fold the expressions under test.
volatile double kNaN = std::numeric_limits<double>::quiet_NaN();
volatile double kInf = std::numeric_limits<double>::infinity();

TEST(ModifierSetTest, SymbolsFollowDisplayOrderAndUnnamedBitsSurvive) {
  ModifierSet added;
  added.insert(ModifierSet::control);
  added.insert(ModifierSet::command);
  EXPECT_EQ(added.symbols(), "\u2318\u2303");
  EXPECT_EQ((ModifierSet{ModifierSet::command, ModifierSet::shift, ModifierSet::option, ModifierSet::control,
                         ModifierSet::function})
                .symbols(),
            "\u2318\u21E7\u2325\u2303fn");
  EXPECT_EQ(ModifierSet{}.symbols(), "");
  auto odd = decodeText<ModifierSet>("37");
  EXPECT_EQ(odd.symbols(), "\u2318\u2325");
  EXPECT_EQ(odd.toJson(), 37);
  EXPECT_EQ(ModifierSet::fromEventFlags(0x100000 | 0x800000), (ModifierSet{ModifierSet::command, ModifierSet::function}));
  EXPECT_FALSE(decodeErrorText<ModifierSet>("256").empty());
}

TEST(ShortcutSpecTest, JsonFormAndSystemDefinedKeys) {
  auto plain = decodeText<ShortcutSpec>(R"({"keyCode":8,"modifiers":1,"display":"⌘C"})");
  EXPECT_FALSE(plain.systemDefinedKey);
  EXPECT_FALSE(plain.toJson().contains("systemDefinedKey"));
  auto mission = decodeText<ShortcutSpec>(R"({"keyCode":0,"modifiers":0,"display":"x","systemDefinedKey":108})");
  EXPECT_EQ(mission.systemDefinedKey, SystemDefinedShortcutKey::missionControl);
  EXPECT_EQ(ShortcutSpec(0, {}, "p", SystemDefinedShortcutKey::playPause).toJson()["systemDefinedKey"], 16);
  for (const char* bad : {R"({"keyCode":0,"modifiers":0,"display":"x","systemDefinedKey":4})",
                          R"({"keyCode":70000,"modifiers":0,"display":"x"})", R"({"keyCode":1,"display":"x"})"}) {
    EXPECT_FALSE(decodeErrorText<ShortcutSpec>(bad).empty()) << bad;
  }
  EXPECT_NE(ShortcutSpec(1, {}, "a"), ShortcutSpec(1, {}, "b"));
  for (auto key : allCases<SystemDefinedShortcutKey>()) {
    const bool volume = key == SystemDefinedShortcutKey::volumeUp || key == SystemDefinedShortcutKey::volumeDown;
    EXPECT_EQ(execution(key).isPostSystemEvent(), !volume);
  }
  EXPECT_EQ(display(SystemDefinedShortcutKey::keyboardBacklightUp), "\u2328\uFE0E\u263C\u2191");
}

TEST(SystemVolumeAdjustmentTest, StepsAndLimits) {
  using D = SystemVolumeAdjustment::Direction;
  auto t = [](float c, D d, float s = SystemVolumeAdjustment::defaultStep) {
    return SystemVolumeAdjustment::targetVolume(c, d, s);
  };
  EXPECT_EQ(t(0.5f, D::increase), 0.5625f);
  EXPECT_EQ(t(0.97f, D::increase), 1.0f);
  EXPECT_EQ(t(1.0f, D::increase), std::nullopt);
  EXPECT_EQ(t(0.03f, D::decrease), 0.0f);
  EXPECT_EQ(t(-0.0f, D::decrease), std::nullopt);
  EXPECT_EQ(t(1.2f, D::decrease), std::nullopt);
  EXPECT_EQ(t(0.5f, D::increase, 0.0f), std::nullopt);
  EXPECT_EQ(t(0.5f, D::increase, static_cast<float>(kInf)), std::nullopt);
  EXPECT_EQ(t(static_cast<float>(kNaN), D::increase), std::nullopt);
}

TEST(ScrollSpecTest, DefaultsClampsAndStrictEnums) {
  auto spec = decodeText<ScrollSpec>(R"({"direction":"auto"})");
  EXPECT_EQ(spec, ScrollSpec{});
  EXPECT_EQ(spec.toJson().size(), 9u);
  struct Case {
    const char* key;
    double in;
    double out;
  };
  for (auto c : {Case{"speed", 35, 20}, Case{"speed", -2, 0}, Case{"sensitivity", -4, -1}, Case{"sensitivity", 0.5, 0.5},
                 Case{"acceleration", 0, 0}, Case{"acceleration", -0.1, 0}}) {
    Json j{{"direction", "up"}, {c.key, c.in}};
    auto s = decodeJson<ScrollSpec>(j);
    EXPECT_EQ(s.toJson()[c.key].get<double>(), c.out) << c.key << " " << c.in;
  }
  EXPECT_FALSE(decodeErrorText<ScrollSpec>(R"({"direction":"up","mode":"Linear"})").empty());
  EXPECT_EQ(decodeText<ScrollSpec>(R"({"direction":"up","mode":null})").mode, ScrollMode::acceleration);
  EXPECT_FALSE(decodeErrorText<ScrollSpec>(R"({"mode":"linear"})").empty());
}

// A value that is no number becomes the field's default, so the document stays savable; an
// infinite one is clamped to the nearer end of its range like any other value beyond it.
TEST(ScrollSpecTest, NoNumberBecomesTheDefaultAndInfinityIsClamped) {
  auto s = ScrollSpec::make(ScrollDirection::up, ScrollMode::acceleration, {}, kNaN, kNaN, ScrollBehavior::verticalOnly,
                            ScrollInputMode::mouse, kNaN, false);
  EXPECT_EQ(s.acceleration, ScrollSpec::defaultAcceleration);
  EXPECT_EQ(s.sensitivity, ScrollSpec::defaultSensitivity);
  EXPECT_EQ(s.speed, ScrollSpec::defaultSpeed);
  EXPECT_NO_THROW(dumpFile(s.toJson()));
  struct Case {
    double in;
    double acceleration;
    double sensitivity;
    double speed;
  };
  for (const Case c : {Case{kInf, 20, 1, 20}, Case{-kInf, 0, -1, 0}}) {
    auto clamped = ScrollSpec::make(ScrollDirection::up, ScrollMode::acceleration, {}, c.in, c.in,
                                    ScrollBehavior::verticalOnly, ScrollInputMode::mouse, c.in, false);
    EXPECT_EQ(clamped.acceleration, c.acceleration) << c.in;
    EXPECT_EQ(clamped.sensitivity, c.sensitivity) << c.in;
    EXPECT_EQ(clamped.speed, c.speed) << c.in;
  }
  auto o = ApplicationScrollOverride::make({}, kNaN, -kInf);
  EXPECT_EQ(o.verticalSpeedMultiplier, 1.0);
  EXPECT_EQ(o.horizontalSpeedMultiplier, 0.5);
}

TEST(WheelInputDirectionTest, ResolveAndThumbWheel) {
  using W = WheelInputDirection;
  using wheel_direction::resolve;
  EXPECT_EQ(resolve(0, 0, std::nullopt), std::nullopt);
  EXPECT_EQ(resolve(3, -3, std::nullopt), W::verticalUp);
  EXPECT_EQ(resolve(-1, 0, std::nullopt), W::verticalDown);
  EXPECT_EQ(resolve(1, 4, std::nullopt), W::horizontalLeft);
  EXPECT_EQ(resolve(0, -2, std::nullopt), W::horizontalRight);
  EXPECT_EQ(resolve(0, 5, W::horizontalRight), W::horizontalRight);
  EXPECT_EQ(resolve(0, 5, W::verticalUp), W::horizontalLeft);
  using wheel_direction::directionForHIDPPThumbWheelRotation;
  // A negative rotation turns the positive direction's way, a positive one the other way; no
  // rotation, or a vertical positive direction, turns nowhere.
  struct Rotation {
    int16_t rotation;
    W positive;
    std::optional<W> direction;
  };
  for (const auto& c : std::vector<Rotation>{
           {-5, W::horizontalRight, W::horizontalRight},   {5, W::horizontalRight, W::horizontalLeft},
           {0, W::horizontalRight, std::nullopt},          {-1, W::horizontalRight, W::horizontalRight},
           {1, W::horizontalRight, W::horizontalLeft},     {INT16_MIN, W::horizontalRight, W::horizontalRight},
           {INT16_MAX, W::horizontalRight, W::horizontalLeft}, {-5, W::horizontalLeft, W::horizontalLeft},
           {5, W::horizontalLeft, W::horizontalRight},     {0, W::horizontalLeft, std::nullopt},
           {-1, W::horizontalLeft, W::horizontalLeft},     {1, W::horizontalLeft, W::horizontalRight},
           {INT16_MIN, W::horizontalLeft, W::horizontalLeft}, {INT16_MAX, W::horizontalLeft, W::horizontalRight},
           {3, W::verticalUp, std::nullopt},               {-3, W::verticalUp, std::nullopt},
           {0, W::verticalUp, std::nullopt},               {3, W::verticalDown, std::nullopt},
           {-3, W::verticalDown, std::nullopt},            {0, W::verticalDown, std::nullopt},
       }) {
    EXPECT_EQ(directionForHIDPPThumbWheelRotation(c.rotation, c.positive), c.direction)
        << c.rotation << " " << rawValue(c.positive);
  }
  auto cal = thumb_wheel_calibration::calibrationForPhysicalLeftRawDirection(W::horizontalRight);
  EXPECT_EQ(cal, ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft);
  EXPECT_EQ(resolvedDirection(*cal, W::horizontalRight), W::horizontalLeft);
  EXPECT_EQ(resolvedDirection(*cal, W::verticalDown), W::verticalDown);
  EXPECT_EQ(oppositeHorizontal(W::verticalDown), W::verticalDown);
  EXPECT_EQ(wheel_direction::directionForControlID(31), W::horizontalLeft);
  EXPECT_EQ(titleKey(W::verticalUp), "wheel.direction.verticalUp");
}

TEST(WheelActionTriggerGateTest, RepeatIntervalAndHorizontalAccumulation) {
  using W = WheelInputDirection;
  {
    WheelActionTriggerGate g;
    std::vector<bool> fired;
    for (double t : {0.0, 0.05, 0.12, 0.20}) fired.push_back(g.shouldFire(W::verticalUp, 1, false, t));
    EXPECT_EQ(fired, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(g.shouldFire(W::verticalDown, 1, false, 0.20));
  }
  {
    // 4 points every 1/64 s: fires on the third, then again once 0.12 s have passed.
    WheelActionTriggerGate g;
    std::vector<int> firedAt;
    for (int i = 0; i < 16; ++i) {
      if (g.shouldFire(W::horizontalLeft, 4, true, i / 64.0)) firedAt.push_back(i);
    }
    ASSERT_GE(firedAt.size(), 2u);
    EXPECT_EQ(firedAt[0], 2);
    EXPECT_EQ(firedAt[1], 2 + 8);  // 8/64 = 0.125 s is the first time at or after 0.12 s
  }
  WheelActionTriggerGate g;
  EXPECT_TRUE(g.shouldFire(W::horizontalLeft, 20, true, 0));
  g.reset();
  EXPECT_FALSE(g.shouldFire(W::horizontalLeft, 6, true, 0.0));
  EXPECT_FALSE(g.shouldFire(W::horizontalLeft, 6, true, 0.25));
  g.reset();
  EXPECT_FALSE(g.shouldFire(W::horizontalLeft, 6, true, 0.0));
  EXPECT_TRUE(g.shouldFire(W::horizontalLeft, 6, true, 0.2));
  g.reset();
  EXPECT_FALSE(g.shouldFire(W::horizontalLeft, 6, true, 0.0));
  EXPECT_FALSE(g.shouldFire(W::horizontalRight, 6, true, 0.01));
  g.reset();
  EXPECT_TRUE(g.shouldFire(W::horizontalLeft, std::numeric_limits<int64_t>::min(), true, 0.0));
}

TEST(SettingKindsTest, RawValuesAndReversal) {
  EXPECT_EQ(decodeText<WheelScrollSpeed>(R"("low")"), WheelScrollSpeed::slow);
  EXPECT_EQ(decodeText<WheelScrollSpeed>(R"("high")"), WheelScrollSpeed::fast);
  EXPECT_FALSE(decodeErrorText<WheelScrollSpeed>(R"("slow")").empty());
  EXPECT_TRUE(verticalIsReversed(WheelReversalMode::verticalOnly));
  EXPECT_FALSE(horizontalIsReversed(WheelReversalMode::verticalOnly));
  EXPECT_FALSE(verticalIsReversed(WheelReversalMode::defaultDirection));
  const auto& visible = modifier_wheel_preset_kind::visiblePresets;
  EXPECT_EQ(std::count(visible.begin(), visible.end(), ModifierWheelPresetKind::speedShift), 0);
  EXPECT_FALSE(decodeErrorText<HeldScrollMode>(R"("other")").empty());
}

TEST(HardwareWheelSettingsTest, DefaultsClampsAndPercent) {
  auto s = decodeText<HardwareWheelSettings>("{}");
  EXPECT_EQ(s, HardwareWheelSettings{});
  EXPECT_EQ(s.toJson().size(), 4u);
  EXPECT_EQ(decodeText<HardwareWheelSettings>(R"({"threshold":0})").threshold, 1);
  EXPECT_EQ(decodeText<HardwareWheelSettings>(R"({"threshold":255})").threshold, 254);
  EXPECT_FALSE(decodeErrorText<HardwareWheelSettings>(R"({"preferredMode":"fast"})").empty());
  auto free = HardwareWheelSettings::make(HardwareWheelModePreference::freeSpin, false, 33, false);
  EXPECT_EQ(free.appliedSmartShiftEnabled(), std::nullopt);
  EXPECT_EQ(free.appliedThreshold(), std::nullopt);
  free.managesAutomaticSwitch = true;
  EXPECT_EQ(free.appliedThreshold(), 33);
  EXPECT_EQ(HardwareWheelSettings{}.switchingPercent(), 29);
  EXPECT_EQ(HardwareWheelSettings::make({}, true, 1, false).switchingPercent(), 0);
  EXPECT_EQ(HardwareWheelSettings::make({}, true, 254, false).switchingPercent(), 100);
  EXPECT_EQ(HardwareWheelSettings::thresholdForSwitchingPercent(29), 20);
  EXPECT_EQ(HardwareWheelSettings::thresholdForSwitchingPercent(50), 29);
  EXPECT_EQ(HardwareWheelSettings::thresholdForSwitchingPercent(100), 50);
  EXPECT_EQ(HardwareWheelSettings::recommendedThreshold(3), 8);
  EXPECT_EQ(HardwareWheelSettings::recommendedThreshold(std::nullopt), 20);
  EXPECT_TRUE(HardwareWheelStatus::ready({}).state());
  EXPECT_NE(HardwareWheelStatus::checking(), HardwareWheelStatus::disconnected());
}

TEST(ScrollExperienceTest, JsonDefaultsAndGain) {
  EXPECT_EQ(decodeText<ScrollExperienceSettings>("{}"), ScrollExperienceSettings{});
  auto o = decodeText<ApplicationScrollOverride>("{}");
  EXPECT_TRUE(o.isEnabled);
  EXPECT_EQ(o.verticalSpeedMultiplier, 1.0);
  EXPECT_FALSE(o.toJson().contains("reversalMode"));
  EXPECT_EQ(decodeText<ApplicationScrollOverride>(R"({"verticalSpeedMultiplier":3})").verticalSpeedMultiplier, 2.0);
  EXPECT_EQ(decodeText<ApplicationScrollOverride>(R"({"horizontalSpeedMultiplier":0.1})").horizontalSpeedMultiplier,
            0.5);
  EXPECT_FALSE(decodeErrorText<ApplicationScrollOverride>(R"({"unifiedSpeed":"fast"})").empty());
  EXPECT_FALSE((ScrollExperienceSettings{WheelSmoothness::regular, true, false}).effectiveTrackpadSimulation());
  EXPECT_TRUE((ScrollExperienceSettings{WheelSmoothness::high, true, false}).effectiveTrackpadSimulation());

  auto spec = [](double sensitivity, double acceleration, ScrollMode mode = ScrollMode::acceleration) {
    ScrollSpec s;
    s.sensitivity = sensitivity;
    s.acceleration = acceleration;
    s.mode = mode;
    return s;
  };
  volatile double interval = 0.0675;
  // (0.12 - 0.0675) / 0.105 is 0.5 only to within rounding.
  EXPECT_DOUBLE_EQ(WheelAccelerationPolicy::gain(spec(0, 10), interval, std::nullopt), 6.0);
  EXPECT_EQ(WheelAccelerationPolicy::gain(spec(5, 0), interval, std::nullopt), 2.0);
  EXPECT_EQ(WheelAccelerationPolicy::gain(spec(-3, 0), interval, std::nullopt), 0.5);
  EXPECT_EQ(WheelAccelerationPolicy::gain(spec(0, 10), 0.0, HardwareWheelMode::freeSpin), 1.0);
  EXPECT_EQ(WheelAccelerationPolicy::gain(spec(1, 20), 0.0, std::nullopt), 20.0);
  EXPECT_EQ(WheelAccelerationPolicy::gain(spec(0, 10, ScrollMode::linear), 0.0, std::nullopt), 1.0);
  EXPECT_TRUE(std::isfinite(WheelAccelerationPolicy::gain(spec(kNaN, kNaN), kNaN, std::nullopt)));
}

TEST(MouseTriggerTest, JsonForm) {
  auto t = decodeText<MouseTrigger>(R"({"sourceButton":4,"modifiers":0})");
  EXPECT_EQ(t, MouseTrigger(4, {}));
  EXPECT_EQ(t.toJson(), parseJson(R"({"sourceButton":4,"modifiers":0,"pressKind":"single"})"));
  for (const char* bad : {R"({"modifiers":0})", R"({"sourceButton":4})",
                          R"({"sourceButton":4,"modifiers":0,"pressKind":"Single"})"}) {
    EXPECT_FALSE(decodeErrorText<MouseTrigger>(bad).empty()) << bad;
  }
  auto triple = parseJson(R"({"sourceButton":3,"modifiers":0,"pressKind":"tripleClick","requiresLongPress":true})");
  EXPECT_EQ(decodeJson<MouseTrigger>(triple).toJson(), triple);
}

TEST(MouseTriggerTest, ConflictsSafetyLabels) {
  using K = ButtonPressKind;
  const ModifierSet none;
  struct Case {
    MouseTrigger a, b;
    bool conflict;
  };
  for (const auto& c : {Case{{3, none, std::nullopt, K::dragAny}, {3, none, std::nullopt, K::dragLeft}, true},
                        Case{{3, none, 2, K::dragAny}, {3, none, 2, K::dragLeft}, false},
                        Case{{3, none, 2, K::dragAny}, {3, none, 2, K::dragAny}, true},
                        Case{{3, none, std::nullopt, K::doubleClick}, {3, none, std::nullopt, K::doubleClick, true}, false},
                        Case{{3, none, std::nullopt, K::dragLeft}, {3, none, std::nullopt, K::dragRight}, false},
                        Case{{3, none}, {3, ModifierSet::shift}, false}}) {
    EXPECT_EQ(c.a.conflicts(c.b), c.conflict) << c.a.label() << " / " << c.b.label();
    EXPECT_EQ(c.b.conflicts(c.a), c.conflict);
  }
  struct Safe {
    MouseTrigger t;
    bool safe;
  };
  for (const auto& s : {Safe{{1, none}, false}, Safe{{1, ModifierSet::command}, true},
                        Safe{{1, ModifierSet::command, std::nullopt, K::doubleClick}, false},
                        Safe{{4, none, 4}, false}, Safe{{4, none, 2}, true}, Safe{{4, none, 2, K::dragUp}, false},
                        Safe{{101, ModifierSet::shift}, true}, Safe{{3, none, std::nullopt, K::tripleClick}, false},
                        Safe{{3, none, std::nullopt, K::single, true}, false}}) {
    EXPECT_EQ(s.t.isSafe(), s.safe) << s.t.label();
  }
  EXPECT_FALSE(MouseTrigger(101, ModifierSet::shift).isDirectButtonRule());
  EXPECT_EQ(MouseTrigger(4, none, 2, K::doubleClick).label(), "B4 \u00B7 Double Click + B2");
  EXPECT_EQ(MouseTrigger(2, none, std::nullopt, K::longPress, true).label(), "B2 \u00B7 Long Press \u00B7 Long Press");
  auto opposite = MouseTrigger(5, ModifierSet::option, 2, K::dragUp, true).oppositeDragTrigger();
  EXPECT_EQ(opposite, MouseTrigger(5, ModifierSet::option, std::nullopt, K::dragDown, true));
  EXPECT_FALSE(MouseTrigger(5, none, std::nullopt, K::dragAny).oppositeDragTrigger());
}

TEST(ClickPayloadTest, NormalisationAndJson) {
  auto folded = decodeText<MouseClickSpec>(R"({"action":"leftDoubleClick"})");
  EXPECT_EQ(folded.action, MouseOutputAction::leftClick);
  EXPECT_EQ(folded.method, MouseClickMethod::doubleClick);
  EXPECT_EQ(folded.toJson(), parseJson(R"({"action":"leftClick","method":"doubleClick","modifiers":0})"));
  EXPECT_EQ(decodeText<MouseClickSpec>(R"({"action":"tripleClick","method":"single"})").method, MouseClickMethod::single);
  EXPECT_EQ(decodeText<MouseClickSpec>(R"({"action":"rightClick","method":"hold"})").method, MouseClickMethod::single);
  EXPECT_FALSE(decodeErrorText<MouseClickSpec>(R"({"action":"button31Click"})").empty());
  EXPECT_EQ(mouseButtonNumber(MouseOutputAction::button30Click), 30);
  EXPECT_EQ(mouseButtonNumber(MouseOutputAction::back), std::nullopt);
  EXPECT_EQ(MouseButtonSemantic::standardNameKey(6), std::nullopt);
  EXPECT_EQ(clickCount(MouseClickMethod::hold), 1);
  EXPECT_TRUE(isPowerManagementAction(SystemControlAction::screenSaver));
  EXPECT_FALSE(requiresSystemConfirmation(SystemControlAction::sleep));
  EXPECT_EQ(duration(ScreenZoomRestorePolicy::manual), std::nullopt);
  EXPECT_EQ(decodeText<SystemControlAction>(R"("fullscreenWindow")"), SystemControlAction::fullscreenWindow);
  EXPECT_FALSE(decodeErrorText<SystemControlAction>(R"("fullScreenWindow")").empty());
}

TEST(ActionSequenceTest, EventAndSpecReading) {
  auto key = decodeText<ActionSequenceKeyEvent>("{}");
  EXPECT_EQ(key.display, "Key 0");
  EXPECT_EQ(decodeText<ActionSequenceKeyEvent>(R"({"modifiers":17})").toJson()["modifiers"], 1);
  auto low = decodeText<ActionSequenceMouseButtonEvent>(R"({"button":0})");
  EXPECT_EQ(low.button, 1);
  EXPECT_EQ(low.nameKey, "button.left");
  auto high = decodeText<ActionSequenceMouseButtonEvent>(R"({"button":40})");
  EXPECT_EQ(high.button, 32);
  EXPECT_TRUE(high.toJson()["nameKey"].is_null());
  auto empty = decodeText<ActionSequenceSpec>("{}");
  EXPECT_EQ(empty, ActionSequenceSpec{});
  auto blank = decodeText<ActionSequenceSpec>(R"({"name":"  \n","repeatCount":250})");
  EXPECT_FALSE(blank.name);
  EXPECT_EQ(blank.repeatCount, 100);
  EXPECT_FALSE(blank.toJson().contains("name"));
  EXPECT_EQ(decodeText<ActionSequenceSpec>(R"({"repeatCount":0})").repeatCount, 1);
  EXPECT_EQ(ActionSequenceSpec::make("\u3000 Copy \n", {}).name, "Copy");
  EXPECT_EQ(decodeErrorText<ActionSequenceStep>(R"({"key":{"_0":{}},"wait":{"seconds":1}})"),
            "Invalid number of keys found, expected one.");
  EXPECT_EQ(decodeErrorText<ActionSequenceStep>(R"({"pause":{"seconds":1}})"),
            "Invalid number of keys found, expected one.");
  auto wait = ActionSequenceStep::wait(0.5);
  EXPECT_EQ(wait.toJson(), parseJson(R"({"wait":{"seconds":0.5}})"));
  EXPECT_EQ(testing::roundTrip(wait), wait);
}

TEST(ActionSequenceTest, RecorderRules) {
  using namespace ActionSequenceInputNormalizer;
  EXPECT_EQ(modifierTransitionIsDown(57, ModifierSet::shift, {}), std::nullopt);
  EXPECT_EQ(modifierTransitionIsDown(60, ModifierSet::shift, {56}), true);
  EXPECT_EQ(modifierTransitionIsDown(56, ModifierSet::shift, {56}), false);
  EXPECT_EQ(modifierTransitionIsDown(56, ModifierSet(), {56}), false);
  EXPECT_FALSE(shouldRecordKeyCode(63));
  EXPECT_EQ(ActionSequenceRecordingPolicy::recordedWaitSeconds(10, 9.5), std::nullopt);
  EXPECT_EQ(ActionSequenceRecordingPolicy::recordedWaitSeconds(10, 10), 0.0);
  EXPECT_EQ(ActionSequenceRecordingPolicy::recordedWaitSeconds(kNaN, 10), std::nullopt);
}

// Where and why decoding fails, or "decoded".
template <class T>
std::string failure(const std::string& text) {
  try {
    decodeText<T>(text);
  } catch (const DecodingError& e) {
    return e.codingPath() + " | " + e.description();
  }
  return "decoded";
}

// Keys are read in the order their record lists them, so a value with two bad keys reports the
// first. Built with g++, a reader that took its keys as the arguments of one call reported the
// last one instead (g++ evaluates such arguments right to left).
TEST(StoredValueReadingTest, TheFirstBadKeyInReadingOrderIsTheOneReported) {
  struct Case {
    std::string (*decode)(const std::string&);
    const char* json;
    const char* failure;
  };
  const Case cases[] = {
      {failure<ScrollSpec>, R"({"speed":"fast"})", R"( | No value associated with key "direction".)"},
      {failure<ScrollSpec>, R"({"direction":"up","mode":"Linear","reverseDirection":1})",
       "mode | Cannot initialize ScrollMode from invalid String value Linear"},
      {failure<HardwareWheelSettings>, R"({"preferredMode":"free","managesAutomaticSwitch":1})",
       "preferredMode | Cannot initialize HardwareWheelModePreference from invalid String value free"},
      {failure<MacroLibraryItem>, R"({"id":"00000000-0000-4000-8000-000000000001","name":1,"sequence":{"repeatCount":"x"}})",
       "name | Expected to decode String but found number instead."},
      {failure<WheelAxisSettings>, R"({"speedMultiplier":"x","isReversed":1})",
       "speedMultiplier | Expected to decode number but found string instead."},
      {failure<ApplicationScrollOverride>, R"({"experience":{"smoothness":"max"},"unifiedSpeed":"x"})",
       "experience.smoothness | Cannot initialize WheelSmoothness from invalid String value max"},
      {failure<ActionSequenceMouseButtonEvent>, R"({"button":"x","nameKey":1})",
       "button | Expected to decode integer but found string instead."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.decode(c.json), c.failure) << c.json;
}

TEST(SmallPayloadTest, CursorSnappingOpenTargetsAndMacros) {
  EXPECT_FALSE(decodeErrorText<CursorSnappingAction>(
                   R"({"target":"dock","clickAfterMove":true,"returnAfterClick":false})")
                   .empty());
  EXPECT_FALSE(decodeErrorText<CursorSnappingAction>(
                   R"({"target":"fullScreenButton","clickAfterMove":true,"returnAfterClick":false,"moveInstantly":true})")
                   .empty());
  OpenTarget app{OpenTarget::Application{"com.example.mail", std::nullopt, "Mail"}};
  EXPECT_FALSE(app.toJson()["application"].contains("path"));
  EXPECT_EQ(testing::roundTrip(app), app);
  EXPECT_EQ(decodeErrorText<OpenTarget>(R"({"file":{"bookmark":"","displayName":"a"},"url":{"_0":"x"}})"),
            "Invalid number of keys found, expected one.");
  OpenTarget a{OpenTarget::File{Data{{1}}, "n"}}, b{OpenTarget::File{Data{{2}}, "n"}};
  EXPECT_NE(a, b);

  auto item = decodeText<MacroLibraryItem>(
      R"({"id":"00000000-0000-4000-8000-000000000001","name":"  Paste\n","sequence":{}})");
  EXPECT_EQ(item.name, "Paste");
  EXPECT_EQ(item.toJson()["groupID"], "00000000-0000-0000-0000-000000000010");
  auto group = decodeText<MacroLibraryGroup>(R"({"id":"00000000-0000-4000-8000-000000000002","name":" W "})");
  EXPECT_EQ(group.name, " W ");
  EXPECT_EQ(MacroLibraryGroup::make(Uuid::fromCounter(3), "   ").name, "");
  EXPECT_TRUE(MacroLibraryGroup::defaultGroup().isDefault());
}

}  // namespace
}  // namespace corvane
