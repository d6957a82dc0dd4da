#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/config/ModifierWheelPresets.h"
#include "core/input/WheelModifierRouting.h"

namespace corvane {
namespace {

using A = MappingAction;
using T = ModifierWheelPresetTrigger;
using Kind = ModifierWheelPresetKind;

ModifierWheelPresetState presetState(T trigger, double speed = 1.0, bool reversed = false) {
  return ModifierWheelPresetState::make(trigger, speed, reversed, VariableWheelSpeedMode::accelerated);
}

const ScrollSpec& spec(const MouseMapping& m) { return m.action.getIf<A::ConfiguredScroll>()->value; }

TEST(ModifierWheelPresetsTest, HorizontalOnShiftRoundTrip) {
  ScopedUuidSource ids(ScopedUuidSource::sequential(1));
  const auto shift = T::modifier(ModifierSet::shift);
  auto list = ModifierWheelPresetRules::applying(presetState(shift), Kind::horizontal, {});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].trigger, MouseTrigger(101, ModifierSet::shift));
  EXPECT_EQ(spec(list[0]).direction, ScrollDirection::left);
  EXPECT_EQ(spec(list[1]).direction, ScrollDirection::right);
  EXPECT_EQ(spec(list[0]).sensitivity, 0.0);
  EXPECT_FALSE(list[0].wheelModifierPreset);
  EXPECT_EQ(ModifierWheelPresetRules::state(Kind::horizontal, list), presetState(shift));
  auto bindings = ModifierWheelPresetRules::runtimeBindings(list);
  ASSERT_EQ(bindings.size(), 1u);
  EXPECT_EQ(bindings[0].kind, Kind::horizontal);
  EXPECT_FALSE(bindings[0].isModern);
  EXPECT_EQ(ModifierWheelPresetRules::triggers(Kind::horizontal, list).size(), 2u);
  // Disabling removes the pair.
  EXPECT_TRUE(ModifierWheelPresetRules::applying(ModifierWheelPresetState{}, Kind::horizontal, list).empty());
}

TEST(ModifierWheelPresetsTest, ModernZoomSpeedsAndTags) {
  ScopedUuidSource ids(ScopedUuidSource::sequential(1));
  const auto option = T::modifier(ModifierSet::option);
  auto zoom = ModifierWheelPresetRules::makeMappings(Kind::zoom, option, presetState(option, 1.0, true), true);
  EXPECT_EQ(spec(zoom[0]).direction, ScrollDirection::down);
  EXPECT_EQ(spec(zoom[0]).modifiers, ModifierSet::command);
  EXPECT_EQ(zoom[0].wheelModifierPreset, Kind::zoom);
  EXPECT_TRUE(ModifierWheelPresetRules::state(Kind::zoom, zoom).isReversed);
  auto routed = WheelModifierRouting::resolve(ModifierWheelPresetRules::runtimeBindings(zoom), ModifierSet::option,
                                              std::nullopt, std::nullopt);
  ASSERT_TRUE(routed);
  // Stored with Command, posted with Control: applications here zoom on Control and the wheel.
  EXPECT_EQ(routed->outputModifiers(), ModifierSet::control);
  EXPECT_TRUE(routed->usesZoomDistance());

  struct Speed {
    double in;
    double sensitivity;
    double readBack;
    VariableWheelSpeedMode mode;
  };
  for (auto s : {Speed{0.4, -1, 0.5, VariableWheelSpeedMode::precise},
                 Speed{1.5, std::log2(1.5), 1.5, VariableWheelSpeedMode::accelerated},
                 Speed{3, 1, 2, VariableWheelSpeedMode::accelerated}}) {
    ModifierWheelPresetState st{option, s.in, false, VariableWheelSpeedMode::accelerated};  // unclamped on purpose
    auto made = ModifierWheelPresetRules::makeMappings(Kind::horizontal, option, st, false);
    EXPECT_DOUBLE_EQ(spec(made[0]).sensitivity, s.sensitivity) << s.in;
    auto back = ModifierWheelPresetRules::state(Kind::horizontal, made);
    EXPECT_DOUBLE_EQ(back.speedMultiplier, s.readBack) << s.in;
    EXPECT_EQ(back.speedMode, s.mode) << s.in;
  }
  auto quick = ModifierWheelPresetRules::makeMappings(Kind::quick, ModifierSet::option, presetState(option));
  EXPECT_EQ(quick[0].wheelModifierPreset, Kind::quick);
  EXPECT_EQ(presetState(option, 5).speedMultiplier, 2.0);
  EXPECT_EQ(presetState(option, 0.1).speedMultiplier, 0.5);
  volatile double nan = std::nan("");
  EXPECT_EQ(presetState(option, nan).speedMultiplier, 1.0);
}

TEST(ModifierWheelPresetsTest, BlockedTriggers) {
  ScopedUuidSource ids(ScopedUuidSource::sequential(1));
  const auto shift = T::modifier(ModifierSet::shift);
  MouseMapping disabled;
  disabled.id = Uuid::fromCounter(900);
  disabled.trigger = MouseTrigger(101, ModifierSet::shift);
  disabled.action = A::configuredScroll(ScrollSpec::withDirection(ScrollDirection::left));
  disabled.isEnabled = false;
  for (Kind k : allCases<Kind>()) EXPECT_FALSE(ModifierWheelPresetRules::canUse(ModifierSet::shift, k, {disabled}));
  EXPECT_EQ(ModifierWheelPresetRules::applying(presetState(shift), Kind::horizontal, {disabled}).size(), 1u);
  MouseMapping dbl = disabled;
  dbl.trigger.pressKind = ButtonPressKind::doubleClick;
  EXPECT_TRUE(ModifierWheelPresetRules::canUse(ModifierSet::shift, Kind::horizontal, {dbl}));
  auto held = ModifierWheelPresetRules::makeMappings(Kind::precise, T::heldMouseButton(4),
                                                     presetState(T::heldMouseButton(4)), false);
  EXPECT_EQ(held[0].trigger, MouseTrigger(4, {}, 101));
  EXPECT_EQ(held[1].trigger, MouseTrigger(4, {}, 102));
  EXPECT_TRUE(ModifierWheelPresetRules::makeMappings(Kind::quick, T::disabled(), {}, false).empty());

  PhysicalWheelSettings reversed;
  reversed.vertical.isReversed = true;
  EXPECT_EQ(WheelActionDisplayPolicy::effectiveScrollAction(WheelInputDirection::verticalUp, std::nullopt, reversed),
            A::scroll(ScrollDirection::down));
  EXPECT_EQ(WheelActionDisplayPolicy::effectiveScrollAction(WheelInputDirection::verticalUp,
                                                            A::keyboardShortcut(ShortcutSpec(1, {}, "k")), reversed),
            std::nullopt);
}

WheelModifierBinding binding(Kind kind, T trigger, std::set<Uuid> ids = {}, bool modern = false) {
  return WheelModifierBinding{kind, ModifierWheelPresetState::make(trigger, 1, false, {}), std::move(ids), modern};
}

TEST(WheelModifierRoutingTest, ResolutionTable) {
  const Uuid m1 = Uuid::fromCounter(1), m2 = Uuid::fromCounter(2);
  const auto horizontalShift = binding(Kind::horizontal, T::modifier(ModifierSet::shift));
  const auto quickOption = binding(Kind::quick, T::modifier(ModifierSet::option));
  const auto preciseOption = binding(Kind::precise, T::modifier(ModifierSet::option));
  const auto zoomShift = binding(Kind::zoom, T::modifier(ModifierSet::shift));
  const auto noMod = binding(Kind::quick, T::noModifier(), {m1});
  const auto held = binding(Kind::horizontal, T::heldMouseButton(4), {m2});
  struct Case {
    const char* name;
    std::vector<WheelModifierBinding> bindings;
    ModifierSet held;
    std::optional<Uuid> exact, heldID;
    std::optional<Kind> effect, input;
    bool resolves;
  };
  const std::vector<Case> cases{
      {"shift", {horizontalShift, quickOption}, ModifierSet::shift, {}, {}, Kind::horizontal, {}, true},
      {"shift+option", {horizontalShift, quickOption}, ModifierSet{ModifierSet::shift, ModifierSet::option}, {}, {},
       Kind::horizontal, Kind::quick, true},
      {"option", {horizontalShift, quickOption}, ModifierSet::option, {}, {}, {}, Kind::quick, true},
      {"extra modifier", {horizontalShift, quickOption}, ModifierSet{ModifierSet::shift, ModifierSet::command}, {}, {},
       {}, {}, false},
      {"two effects", {horizontalShift, zoomShift}, ModifierSet::shift, {}, {}, {}, {}, false},
      {"quick then precise", {quickOption, preciseOption}, ModifierSet::option, {}, {}, {}, Kind::precise, true},
      {"precise then quick", {preciseOption, quickOption}, ModifierSet::option, {}, {}, {}, Kind::precise, true},
      {"no modifier needs exact id", {noMod}, ModifierSet(), {}, {}, {}, {}, false},
      {"no modifier with exact id", {noMod}, ModifierSet(), m1, {}, {}, Kind::quick, true},
      {"no modifier with a modifier held", {noMod}, ModifierSet::shift, m1, {}, {}, {}, false},
      {"exact id carried by nobody", {horizontalShift, noMod}, ModifierSet::shift, m2, {}, {}, {}, false},
      {"held button", {held}, ModifierSet(), {}, m2, Kind::horizontal, {}, true},
  };
  for (const auto& c : cases) {
    auto r = WheelModifierRouting::resolve(c.bindings, c.held, c.exact, c.heldID);
    ASSERT_EQ(r.has_value(), c.resolves) << c.name;
    if (!r) continue;
    EXPECT_EQ(r->effect ? std::optional(r->effect->kind) : std::nullopt, c.effect) << c.name;
    EXPECT_EQ(r->input ? std::optional(r->input->kind) : std::nullopt, c.input) << c.name;
  }
  auto legacyZoom = WheelModifierResolution{zoomShift, std::nullopt};
  EXPECT_EQ(legacyZoom.outputModifiers(), ModifierSet::control);
  EXPECT_FALSE(legacyZoom.usesZoomDistance());
  EXPECT_EQ(WheelModifierResolution{}.inputMode(), WheelScrollInputMode::normal);
}

// A held modifier's wheel passes through only when neither a direct mapping nor a chord mapping
// takes it; without a modifier nothing passes through, whatever is mapped.
TEST(ModifierWheelRoutingPolicy, PassesThroughAHeldModifierThatNothingMaps) {
  struct Case {
    ModifierSet modifiers;
    bool direct;
    bool chord;
    bool passes;
  };
  const ModifierSet none;
  const ModifierSet two = ModifierSet::shift | ModifierSet::command;
  for (const auto& c : std::vector<Case>{
           {none, false, false, false},
           {none, true, false, false},
           {none, false, true, false},
           {none, true, true, false},
           {ModifierSet::shift, false, false, true},
           {ModifierSet::shift, true, false, false},
           {ModifierSet::shift, false, true, false},
           {ModifierSet::shift, true, true, false},
           {two, false, false, true},
           {two, true, false, false},
           {two, false, true, false},
           {two, true, true, false},
       }) {
    EXPECT_EQ(ModifierWheelRoutingPolicy::shouldPassThrough(c.modifiers, c.direct, c.chord), c.passes)
        << int(c.modifiers.rawValue) << " direct " << c.direct << " chord " << c.chord;
  }
}

}  // namespace
}  // namespace corvane
