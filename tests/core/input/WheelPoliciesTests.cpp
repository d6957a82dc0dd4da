#include <gtest/gtest.h>

#include <cmath>

#include "core/input/WheelMomentumPlanner.h"
#include "core/input/WheelSourcePolicies.h"

namespace corvane {
namespace {

using D = WheelInputDirection;

TEST(WheelInputSourcePolicy, DiscreteTicksAndObservations) {
  EXPECT_TRUE(WheelInputSourcePolicy::isDiscreteWheel(false, 0, 0, 0, 1, 0));
  EXPECT_FALSE(WheelInputSourcePolicy::isDiscreteWheel(false, 0, 0, 0, 1, 1));
  EXPECT_FALSE(WheelInputSourcePolicy::isDiscreteWheel(true, 0, 0, 0, 1, 0));
  EXPECT_FALSE(WheelInputSourcePolicy::isDiscreteWheel(false, 1, 0, 0, 1, 0));
  EXPECT_FALSE(WheelInputSourcePolicy::isDiscreteWheel(false, 0, 2, 0, 1, 0));
  EXPECT_FALSE(WheelInputSourcePolicy::isDiscreteWheel(false, 0, 0, 7, 1, 0));

  EXPECT_TRUE(WheelInputSourcePolicy::matchesObservation(D::verticalUp, D::verticalDown, 0.16, false));
  EXPECT_FALSE(WheelInputSourcePolicy::matchesObservation(D::verticalUp, D::verticalUp, 0.17, false));
  EXPECT_FALSE(WheelInputSourcePolicy::matchesObservation(D::verticalUp, D::verticalUp, -0.01, false));
  EXPECT_FALSE(WheelInputSourcePolicy::matchesObservation(D::verticalUp, D::horizontalLeft, 0.01, false));
  EXPECT_FALSE(WheelInputSourcePolicy::matchesObservation(D::verticalUp, D::verticalUp, 0.01, true));
}

TEST(WheelInputSourcePolicy, Fallbacks) {
  const std::vector<std::string> one{"A"}, two{"A", "B"}, none;
  EXPECT_EQ(WheelInputSourcePolicy::fallbackVerticalDeviceID(false, one), "A");
  EXPECT_EQ(WheelInputSourcePolicy::fallbackVerticalDeviceID(false, two), std::nullopt);
  EXPECT_EQ(WheelInputSourcePolicy::fallbackVerticalDeviceID(true, one), std::nullopt);

  auto horizontal = [](D d, const std::vector<std::string>& h, std::optional<std::string> preferred,
                       const std::vector<std::string>& connected) {
    return WheelInputSourcePolicy::fallbackHorizontalDeviceID(d, false, h, preferred, connected);
  };
  EXPECT_EQ(horizontal(D::horizontalLeft, none, std::nullopt, two), std::nullopt);
  EXPECT_EQ(horizontal(D::horizontalLeft, none, std::nullopt, one), "A");
  EXPECT_EQ(horizontal(D::horizontalLeft, {"C"}, std::nullopt, two), "C");
  EXPECT_EQ(horizontal(D::horizontalLeft, {"C"}, "B", two), "B");
  EXPECT_EQ(horizontal(D::horizontalLeft, {"B", "C"}, "B", two), std::nullopt);  // listed: count rule decides
  EXPECT_EQ(horizontal(D::horizontalLeft, {"C"}, "Z", two), "C");
  EXPECT_EQ(horizontal(D::verticalUp, {"C"}, std::nullopt, two), std::nullopt);
  EXPECT_EQ(WheelInputSourcePolicy::fallbackHorizontalDeviceID(D::horizontalRight, true, {"C"}, std::nullopt, two),
            std::nullopt);
}

TEST(WheelPolicies, SettingsSourceDirectionAndRewrite) {
  EXPECT_EQ(WheelPhysicalSettingsSourcePolicy::deviceID(D::verticalUp, "E", std::string("H")), "E");
  EXPECT_EQ(WheelPhysicalSettingsSourcePolicy::deviceID(D::horizontalLeft, "E", std::string("H")), "H");
  EXPECT_EQ(WheelPhysicalSettingsSourcePolicy::deviceID(D::horizontalRight, "E", std::nullopt), "E");

  EXPECT_EQ(WheelPhysicalDirectionPolicy::direction(D::verticalUp, true), D::verticalDown);
  EXPECT_EQ(WheelPhysicalDirectionPolicy::direction(D::verticalDown, true), D::verticalUp);
  EXPECT_EQ(WheelPhysicalDirectionPolicy::direction(D::horizontalLeft, true), D::horizontalLeft);
  EXPECT_EQ(WheelPhysicalDirectionPolicy::direction(D::verticalUp, false), D::verticalUp);

  using S = ScrollDirection;
  EXPECT_FALSE(WheelScrollRemapPolicy::shouldRewrite(D::verticalUp, S::up, 1.0005, {}, false));
  EXPECT_TRUE(WheelScrollRemapPolicy::shouldRewrite(D::verticalUp, S::up, 1.002, {}, false));
  EXPECT_TRUE(WheelScrollRemapPolicy::shouldRewrite(D::verticalUp, S::up, 1, ModifierSet::shift, false));
  EXPECT_FALSE(WheelScrollRemapPolicy::shouldRewrite(D::verticalUp, S::autoDirection, 3, ModifierSet::shift, true));
  EXPECT_TRUE(WheelScrollRemapPolicy::shouldRewrite(D::verticalUp, S::up, 1, {}, true));
  EXPECT_TRUE(WheelScrollRemapPolicy::shouldRewrite(D::horizontalLeft, S::right, 1, {}, false));
  EXPECT_FALSE(WheelScrollRemapPolicy::shouldRewrite(D::horizontalRight, S::right, 1, {}, false));
}

TEST(WheelMomentumPlanner, VelocityAndGlide) {
  WheelMomentumPlanner p;
  double t = 1.0;
  p.recordInput({10, 0}, t);
  p.recordInput({10, 0}, t + 1.0 / 60);
  EXPECT_NEAR(p.velocity().vertical, 330, 1e-9);
  p.recordInput({10, 0}, t + 2.0 / 60);
  EXPECT_NEAR(p.velocity().vertical, 478.5, 1e-9);
  p.recordInput({-10, 0}, t + 3.0 / 60);  // opposite direction replaces
  EXPECT_NEAR(p.velocity().vertical, -600, 1e-9);
  p.recordInput({10, 0}, t + 3.0 / 60 + 0.2);
  EXPECT_EQ(p.velocity().vertical, 0);
  EXPECT_FALSE(p.begin(2.0));

  WheelMomentumPlanner glide;
  glide.recordInput({5, 0}, 1.0);
  glide.recordInput({5, 0}, 1.0 + 1.0 / 60);  // 0.55 * 300
  ASSERT_TRUE(glide.begin(2.0));
  double v0 = glide.velocity().vertical;
  auto out = glide.sample(2.0 + 1.0 / 60);
  EXPECT_NEAR(out.vertical, v0 * (1 - std::exp(-10.0 / 60)) / 10, 1e-12);
  auto capped = glide.sample(2.0 + 1.0 / 60 + 0.2);  // treated as 0.05 s
  EXPECT_NEAR(capped.vertical, glide.velocity().vertical / std::exp(-0.5) * (1 - std::exp(-0.5)) / 10, 1e-9);
  EXPECT_EQ(glide.sample(2.0), WheelScrollAnimationVector{});
  for (double t = 3.0; glide.isActive() && t < 10.0; t += 0.05) glide.sample(t);
  EXPECT_FALSE(glide.isActive());
  EXPECT_LT(glide.velocity().vertical, 12);
}

TEST(WheelInputAvailability, HorizontalNeedsCapabilityOrAnObservation) {
  using WheelInputAvailability::isAvailable;
  EXPECT_TRUE(isAvailable(D::verticalDown, false, false, std::nullopt, std::nullopt, ""));
  EXPECT_TRUE(isAvailable(D::horizontalLeft, true, std::nullopt, std::nullopt, std::nullopt, "A"));
  EXPECT_TRUE(isAvailable(D::horizontalLeft, std::nullopt, true, std::nullopt, std::nullopt, "A"));
  EXPECT_TRUE(isAvailable(D::horizontalRight, std::nullopt, std::nullopt, D::horizontalLeft, std::string("A"), "A"));
  EXPECT_FALSE(isAvailable(D::horizontalRight, std::nullopt, std::nullopt, D::horizontalLeft, std::string("B"), "A"));
  EXPECT_FALSE(isAvailable(D::horizontalRight, std::nullopt, std::nullopt, D::horizontalLeft, std::string(""), ""));
  EXPECT_FALSE(isAvailable(D::horizontalRight, false, false, D::verticalUp, std::string("A"), "A"));
}

}  // namespace
}  // namespace corvane
