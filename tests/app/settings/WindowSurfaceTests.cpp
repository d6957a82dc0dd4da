// The shared window surfaces' decisions.
#include "app/settings/WindowSurfaces.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane::settings {
namespace {

TEST(WindowSurfaces, EachAppearanceTreatsTheWindowItsWay) {
  EXPECT_EQ(windowSurfaceTreatment(true), (WindowSurfaceTreatment{true, false, SettingsColour{0, 0, 0, 0}}));
  EXPECT_EQ(windowSurfaceTreatment(false), (WindowSurfaceTreatment{false, true, SettingsColour{255, 255, 255, 1}}));
  // A flag decides over the window's own appearance; without one the window does.
  struct Row {
    std::optional<bool> requested;
    bool window;
    bool dark;
  };
  for (const Row& row : {Row{std::nullopt, true, true}, Row{std::nullopt, false, false}, Row{false, true, false},
                         Row{true, false, true}}) {
    EXPECT_EQ(windowSurfaceIsDark(row.requested, row.window), row.dark);
  }
  EXPECT_EQ(underWindowMaterialColour().opacity, 1.0);
}

TEST(WindowSurfaces, SelectionSurfaceIsTheLabelFaintlyInARoundedRect) {
  SettingsSystemColours system;
  system.label = {10, 20, 30, 0.85};
  const auto palette = SettingsPalette::make(false, system);
  EXPECT_EQ(settingsSelectionSurface(palette, false), std::nullopt);
  const auto surface = settingsSelectionSurface(palette, true);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->fill, (SettingsColour{10, 20, 30, 0.85 * 0.08}));
  EXPECT_EQ(surface->cornerRadius, 6);
}

}  // namespace
}  // namespace corvane::settings
