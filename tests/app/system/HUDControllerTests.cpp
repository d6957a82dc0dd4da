#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/system/ScreenZoomHUDController.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

LanguageSource hudEnglish() {
  return {[] { return std::optional<std::string>("en"); }, [] { return std::vector<std::string>{"en"}; },
          [] { return std::string("en_US"); }};
}

struct HUDFixture : ::testing::Test {
  ScopedLocalization localization{hudEnglish(), std::filesystem::path(CORVANE_SOURCE_DIR) / "resources"};
  sim::SimulatedHost host;
  const std::string manualText = localizedString("zoom.hud.manual");
  std::string timedText(int64_t seconds) {
    return formatLocalized(localizedString("zoom.hud.timedFormat"), {seconds});
  }
};

TEST_F(HUDFixture, ZoomHUDScalesPerStep) {
  struct Case {
    int64_t steps;
    double width, height, font, radius, inset;
  };
  for (const Case& c : {Case{0, 470, 54, 14, 14, 18}, Case{-3, 470, 54, 14, 14, 18},
                        Case{1, 470 / 1.1, 54 / 1.1, 14 / 1.1, 14 / 1.1, 18 / 1.1}, Case{10, 235, 27, 7, 7, 9}}) {
    ScreenZoomHUDController hud(host);
    hud.show(ScreenZoomSessionSnapshot{ScreenZoomRestorePolicy::manual, c.steps, std::nullopt});
    const auto m = hud.model().value();
    EXPECT_NEAR(m.frame.width, c.width, 1e-9) << c.steps;
    EXPECT_NEAR(m.frame.height, c.height, 1e-9);
    EXPECT_NEAR(m.fontSize, c.font, 1e-9);
    EXPECT_NEAR(m.cornerRadius, c.radius, 1e-9);
    EXPECT_NEAR(m.horizontalInset, c.inset, 1e-9);
  }
}

TEST_F(HUDFixture, ZoomHUDCountdownAndPlacement) {
  ScreenZoomHUDController hud(host);
  hud.show(std::nullopt);
  EXPECT_FALSE(hud.hasPanel());
  EXPECT_FALSE(hud.model().value().visible);

  hud.show(ScreenZoomSessionSnapshot{ScreenZoomRestorePolicy::manual, 1, std::nullopt});
  auto m = hud.model().value();
  EXPECT_TRUE(m.visible);
  EXPECT_EQ(m.text, manualText);
  EXPECT_NE(manualText, "zoom.hud.manual");
  EXPECT_FALSE(hud.hasCountdown());
  // Centred on the visible frame, 22 points below its top (the menu bar is 24 points).
  EXPECT_NEAR(m.frame.midX(), 756, 1e-9);
  EXPECT_NEAR(m.frame.y, 24 + 22, 1e-9);

  const double now = host.clock().uptime();
  hud.show(ScreenZoomSessionSnapshot{ScreenZoomRestorePolicy::seconds3, 2, now + 2.2});
  EXPECT_TRUE(hud.hasCountdown());
  EXPECT_EQ(hud.model().value().text, timedText(3));
  host.advance(0.25);
  EXPECT_EQ(hud.model().value().text, timedText(2));  // 1.95 s left
  host.advance(1.5);
  EXPECT_EQ(hud.model().value().text, timedText(1));  // 0.45 s left
  host.advance(5);
  EXPECT_EQ(hud.model().value().text, timedText(1));  // passed: still 1, and still shown
  EXPECT_TRUE(hud.model().value().visible);

  hud.show(ScreenZoomSessionSnapshot{ScreenZoomRestorePolicy::manual, 3, std::nullopt});
  EXPECT_FALSE(hud.hasCountdown());
  hud.show(std::nullopt);
  EXPECT_FALSE(hud.model().value().visible);
  EXPECT_FALSE(hud.hasCountdown());
}

TEST_F(HUDFixture, ZoomHUDFollowsThePointersScreen) {
  sim::SimDisplay builtIn;
  sim::SimDisplay external;
  external.id = 2;
  external.bounds = {1512, 0, 1920, 1080};
  external.builtin = false;
  external.menuBarHeight = 0;
  host.displays().setDisplays({builtIn, external});
  host.eventSystem().warpCursor({2000, 500});
  ScreenZoomHUDController hud(host);
  hud.show(ScreenZoomSessionSnapshot{ScreenZoomRestorePolicy::manual, 0, std::nullopt});
  const auto m = hud.model().value();
  EXPECT_NEAR(m.frame.midX(), 1512 + 960, 1e-9);
  EXPECT_NEAR(m.frame.y, 22, 1e-9);
}

}  // namespace
}  // namespace corvane
