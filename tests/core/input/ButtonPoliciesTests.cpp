#include <gtest/gtest.h>

#include <cmath>

#include "core/input/ButtonPolicies.h"

namespace corvane {
namespace {

TEST(ButtonClickWindow, BoundsAndRemaining) {
  auto w = ButtonClickWindow::make(10, 0.5);
  EXPECT_TRUE(w.accepts(10.5));
  EXPECT_TRUE(w.accepts(10));
  EXPECT_FALSE(w.accepts(10.5000001));
  EXPECT_FALSE(w.accepts(9.99));
  EXPECT_FALSE(w.accepts(NAN));
  EXPECT_NEAR(w.remaining(10.2), 0.3, 1e-12);
  EXPECT_EQ(w.remaining(11), 0);
  EXPECT_EQ(w.remaining(INFINITY), 0);
  EXPECT_EQ(ButtonClickWindow::make(10, -1).interval, 0);
  EXPECT_EQ(ButtonClickWindow::make(10, NAN).interval, 0);
  EXPECT_EQ(ButtonClickWindow::make(10, INFINITY).interval, 0);
  EXPECT_FALSE(ButtonClickWindow::make(NAN, 1).accepts(1));
}

TEST(ButtonDefaultMappingPolicy, DefaultsAndOwnership) {
  using P = std::map<int64_t, std::string>;
  EXPECT_EQ(ButtonDefaultMappingPolicy::action(2, P{{2, "button.smartShift"}}), MappingAction::noAction());
  EXPECT_EQ(ButtonDefaultMappingPolicy::action(4, P{{4, "button.gesture"}}), MappingAction::noAction());
  EXPECT_EQ(ButtonDefaultMappingPolicy::action(2, P{{2, "button.other"}}), MappingAction::mouse(MouseOutputAction::rightClick));
  EXPECT_EQ(ButtonDefaultMappingPolicy::action(6, {}), MappingAction::noAction());
  EXPECT_EQ(ButtonDefaultMappingPolicy::action(31, {}), MappingAction::scroll(ScrollDirection::left));
  EXPECT_EQ(ButtonDefaultMappingPolicy::action(5, {}), MappingAction::systemControl(SystemControlAction::forward));

  auto left = MappingAction::mouse(MouseOutputAction::leftClick);
  MouseClickSpec plain{MouseOutputAction::leftClick, MouseClickMethod::single, {}, std::nullopt};
  EXPECT_TRUE(ButtonDefaultMappingPolicy::isDefault(MappingAction::mouseClick(plain), left));
  EXPECT_TRUE(ButtonDefaultMappingPolicy::isDefault(left, left));
  auto twice = plain;
  twice.method = MouseClickMethod::doubleClick;
  auto shifted = plain;
  shifted.modifiers = ModifierSet::shift;
  auto keyed = plain;
  keyed.characterKey = PhysicalKeySpec{0, "a"};
  for (const auto& s : {twice, shifted, keyed}) {
    EXPECT_FALSE(ButtonDefaultMappingPolicy::isDefault(MappingAction::mouseClick(s), left));
  }
  EXPECT_FALSE(ButtonDefaultMappingPolicy::isDefault(MappingAction::mouseClick(plain),
                                                     MappingAction::mouse(MouseOutputAction::rightClick)));
  EXPECT_FALSE(ButtonDefaultMappingPolicy::isDefault(MappingAction::mouseClick(plain), MappingAction::noAction()));

  EXPECT_TRUE(ButtonDefaultMappingPolicy::owns(MouseTrigger(4, {}, 101, ButtonPressKind::doubleClick), 4));
  EXPECT_TRUE(ButtonDefaultMappingPolicy::owns(MouseTrigger(4, {}, std::nullopt, ButtonPressKind::dragAny, true), 4));
  EXPECT_FALSE(ButtonDefaultMappingPolicy::owns(MouseTrigger(4, {}, 2), 4));
  EXPECT_FALSE(ButtonDefaultMappingPolicy::owns(MouseTrigger(4, ModifierSet::command), 4));
  EXPECT_FALSE(ButtonDefaultMappingPolicy::owns(MouseTrigger(5, {}), 4));
}

RegisteredPhysicalControl control(PhysicalControlRegistrationSource source, std::string value,
                                  std::vector<int64_t> aliases = {}, PhysicalControlKind kind = PhysicalControlKind::button,
                                  std::optional<int64_t> usage = std::nullopt) {
  RegisteredPhysicalControl c;
  LogicalDeviceID device("dev");
  c.address = PhysicalControlAddress{device, PhysicalControlID::deviceBound(device, PhysicalControlNamespace::hid, value)};
  c.control.id = c.address.controlID;
  c.control.kind = kind;
  c.control.descriptor.usage = usage;
  for (auto a : aliases) c.control.legacyAliases.push_back({a});
  c.source = source;
  return c;
}

TEST(ButtonControlPresentation, ExtendedControls) {
  using S = PhysicalControlRegistrationSource;
  DeviceIdentity device;
  device.transport = "USB";
  device.buttonUsages = {1, 2, 3, 4, 5};
  auto canonical = control(S::canonicalHID, "c");
  auto aliasVisible = control(S::standardHID, "visible", {3});
  auto aliasHidden = control(S::standardHID, "extra", {9});
  auto mapped = control(S::standardHID, "mapped", {3});
  auto learned = control(S::verifiedRawLearning, "learned");
  auto tilt = control(S::vendorAdapter, "tilt", {}, PhysicalControlKind::tilt);
  auto vendorButton = control(S::vendorAdapter, "vb");
  auto shown = ButtonControlPresentation::extendedControls(
      {canonical, aliasVisible, aliasHidden, mapped, learned, tilt, vendorButton}, device, {mapped.address});
  std::vector<std::string> values;
  for (const auto& c : shown) values.push_back(c.control.id.value);
  EXPECT_EQ(values, (std::vector<std::string>{"extra", "mapped", "learned", "tilt"}));
}

TEST(ApplicationRotationSteps, StepsEveryEightDegrees) {
  ApplicationRotationSteps r;
  EXPECT_EQ(r.consume(5, 1.0), std::nullopt);
  EXPECT_EQ(r.consume(5, 1.2), 1);
  EXPECT_EQ(r.pending, 2);

  ApplicationRotationSteps big;
  EXPECT_EQ(big.consume(30, 1.0), 1);
  EXPECT_EQ(big.pending, 0);

  ApplicationRotationSteps reverse;
  EXPECT_EQ(reverse.consume(9, 1.0), 1);
  EXPECT_EQ(reverse.consume(-3, 2.0), std::nullopt);
  EXPECT_EQ(reverse.pending, -3);

  ApplicationRotationSteps fast;
  EXPECT_EQ(fast.consume(8, 1.0), 1);
  EXPECT_EQ(fast.consume(8, 1.05), std::nullopt);
  EXPECT_EQ(fast.consume(-8, 0.5), -1);  // a clock that went back does not block
  EXPECT_EQ(fast.consume(NAN, 3.0), std::nullopt);
  EXPECT_EQ(fast.consume(0, 3.0), std::nullopt);
}

TEST(ApplicationPolicies, EntryPointsAndWindowSwitching) {
  EXPECT_FALSE(ApplicationEntryPointVisibility::permits(false, false));
  EXPECT_TRUE(ApplicationEntryPointVisibility::permits(true, false));
  EXPECT_FALSE(ApplicationEntryPointVisibility::canHideDockIcon(false));
  EXPECT_TRUE(ApplicationEntryPointVisibility::canHideMenuBar(true));
  EXPECT_TRUE(allows(ApplicationWindowSwitchScope::dockOnly, TrackpadRegion::dock, false));
  EXPECT_FALSE(allows(ApplicationWindowSwitchScope::dockOnly, TrackpadRegion::anywhere, true));
  EXPECT_TRUE(allows(ApplicationWindowSwitchScope::mouse, TrackpadRegion::titlebar, true));
  EXPECT_FALSE(allows(ApplicationWindowSwitchScope::mouse, TrackpadRegion::titlebar, false));
}

}  // namespace
}  // namespace corvane
