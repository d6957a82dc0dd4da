#include <gtest/gtest.h>

#include "core/windows/DisplayBrightnessRouter.h"

namespace corvane {
namespace {

using Plan = DisplayBrightnessRoutingPlan;
using T = DisplayBrightnessTarget;

TEST(DisplayBrightnessRouter, Plans) {
  using DisplayBrightnessRouter::plan;
  const std::vector<DisplayBrightnessDisplay> none;
  EXPECT_EQ(plan(T::allDisplays, std::nullopt, none), (Plan{false, {}}));
  EXPECT_EQ(plan(std::nullopt, std::nullopt, none), (Plan{true, {}}));
  const std::vector<DisplayBrightnessDisplay> mixed{{5, false}, {1, true}, {7, false}, {5, false}};
  EXPECT_EQ(plan(std::nullopt, 7, mixed), (Plan{true, {}}));
  EXPECT_EQ(plan(T::allDisplays, std::nullopt, mixed), (Plan{true, {5, 7}}));
  EXPECT_EQ(plan(T::externalDisplays, std::nullopt, mixed), (Plan{false, {5, 7}}));
  EXPECT_EQ(plan(T::displayUnderPointer, 7, mixed), (Plan{false, {7}}));
  EXPECT_EQ(plan(T::displayUnderPointer, 1, mixed), (Plan{true, {}}));
  EXPECT_EQ(plan(T::displayUnderPointer, 9, mixed), (Plan{false, {}}));
  EXPECT_EQ(plan(T::displayUnderPointer, std::nullopt, mixed), (Plan{false, {}}));
  const std::vector<DisplayBrightnessDisplay> builtInOnly{{1, true}};
  EXPECT_EQ(plan(T::externalDisplays, std::nullopt, builtInOnly), (Plan{false, {}}));
  EXPECT_EQ(plan(T::allDisplays, std::nullopt, builtInOnly), (Plan{true, {}}));
}

}  // namespace
}  // namespace corvane
