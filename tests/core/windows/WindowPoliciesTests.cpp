#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/windows/WindowPolicies.h"
#include "tests/core/windows/TestPrinting.h"

namespace corvane {
namespace {

TEST(CustomWorkspaceWindowPolicy, RoleAndAcceptance) {
  using namespace CustomWorkspaceWindowPolicy;
  EXPECT_TRUE(matchesRole("AXLayoutArea", "AXFloatingWindow"));
  EXPECT_FALSE(matchesRole("AXLayoutArea", std::nullopt));
  EXPECT_FALSE(matchesRole("AXWindow", "AXFloatingWindow"));
  EXPECT_TRUE(accepts("AXLayoutArea", "AXFloatingWindow", true, true, false, false, true, true));
  EXPECT_FALSE(accepts("AXLayoutArea", "AXFloatingWindow", true, true, false, std::nullopt, true, true));
  EXPECT_FALSE(accepts("AXLayoutArea", "AXFloatingWindow", true, true, std::nullopt, false, true, true));
  EXPECT_FALSE(accepts("AXLayoutArea", "AXFloatingWindow", true, true, true, false, true, true));
  EXPECT_FALSE(accepts("AXLayoutArea", "AXFloatingWindow", false, true, false, false, true, true));
  EXPECT_FALSE(accepts("AXLayoutArea", "AXFloatingWindow", true, true, false, false, true, false));
}

TEST(GuestWindowLayoutPolicy, CanPrepare) {
  using GuestWindowLayoutPolicy::canPrepare;
  EXPECT_TRUE(canPrepare("com.parallels.winapp.notepad", true, false, true, true));
  EXPECT_FALSE(canPrepare("com.parallels.winapp.notepad", std::nullopt, false, true, true));
  EXPECT_FALSE(canPrepare("com.parallels.winapp.notepad", true, true, true, true));
  EXPECT_FALSE(canPrepare("com.parallels.desktop", true, false, true, true));
  EXPECT_FALSE(canPrepare(std::nullopt, true, false, true, true));
  EXPECT_FALSE(canPrepare("com.parallels.winapp.x", true, false, true, false));
}

// Every combination of the facts: only a guest application's maximized window, not full screen,
// resizable and with a zoom button, is prepared.
TEST(GuestWindowLayoutPolicy, CanPrepareEveryCombination) {
  using GuestWindowLayoutPolicy::canPrepare;
  const std::vector<std::optional<std::string>> bundles{
      std::nullopt, "com.parallels.winapp.notepad", "com.parallels.winapp.", "com.parallels.winapp",
      "com.parallels.desktop", "org.example.com.parallels.winapp.x", ""};
  // The guest applications among them.
  const std::set<std::string> guests{"com.parallels.winapp.notepad", "com.parallels.winapp."};
  int prepared = 0;
  for (const auto& bundle : bundles) {
    for (const std::optional<bool> maximized : {std::optional<bool>(), std::optional(false), std::optional(true)}) {
      for (const bool fullscreen : {false, true}) {
        for (const bool resizable : {false, true}) {
          for (const bool zoom : {false, true}) {
            const bool expected = bundle && guests.contains(*bundle) && maximized == std::optional(true) &&
                                  !fullscreen && resizable && zoom;
            EXPECT_EQ(canPrepare(bundle, maximized, fullscreen, resizable, zoom), expected)
                << bundle.value_or("(none)") << " maximized " << (maximized ? int(*maximized) : -1) << " fullscreen "
                << fullscreen << " resizable " << resizable << " zoom " << zoom;
            prepared += expected;
          }
        }
      }
    }
  }
  EXPECT_EQ(prepared, 2);  // one window of each guest bundle
}

// A scripted guest window on a manual clock: the state flips `delay` seconds after a press,
// and movability follows `moveDelay` seconds later.
struct GuestWindow {
  double clock = 0;
  std::optional<bool> maximized = true;
  bool movable = false;
  int presses = 0;
  double settleAt = -1;
  double moveDelay = 0;
  bool allowed = true;
  std::optional<double> readAbsentFrom;

  bool run(bool value) {
    auto update = [&] {
      if (settleAt >= 0 && clock >= settleAt) {
        maximized = !*maximized;
        settleAt = -1;
      }
    };
    return GuestWindowLayoutPolicy::setMaximized(
        value,
        [&]() -> std::optional<bool> {
          update();
          if (readAbsentFrom && clock >= *readAbsentFrom) return std::nullopt;
          return maximized;
        },
        [&] {
          update();
          return maximized == false && clock >= moveDelay;
        },
        [] { return true; },
        [&] {
          ++presses;
          settleAt = clock + 0.05;
        },
        [&] { return allowed; }, [&] { return clock; }, [&](double seconds) { clock += seconds; });
  }
};

TEST(GuestWindowLayoutPolicy, SetMaximized) {
  // Already restored and movable: true at once, no press.
  GuestWindow settled;
  settled.maximized = false;
  EXPECT_TRUE(settled.run(false));
  EXPECT_EQ(settled.presses, 0);
  EXPECT_EQ(settled.clock, 0);

  // Reads false but cannot move yet: polled until it can.
  GuestWindow lagging;
  lagging.maximized = false;
  lagging.moveDelay = 0.25;
  EXPECT_TRUE(lagging.run(false));
  EXPECT_EQ(lagging.presses, 0);
  EXPECT_GE(lagging.clock, 0.25);

  // Never movable: gives up after 0.8 s.
  GuestWindow stuck;
  stuck.maximized = false;
  stuck.moveDelay = 100;
  EXPECT_FALSE(stuck.run(false));
  EXPECT_LE(stuck.clock, 0.81);

  // Maximized: one press, then settles.
  GuestWindow guest;
  EXPECT_TRUE(guest.run(false));
  EXPECT_EQ(guest.presses, 1);

  // The state becomes unreadable while polling: keeps polling until the deadline.
  GuestWindow unreadable;
  unreadable.readAbsentFrom = 0.01;
  EXPECT_FALSE(unreadable.run(false));
  EXPECT_EQ(unreadable.presses, 1);
  EXPECT_GE(unreadable.clock, 0.79);

  GuestWindow refused;
  refused.allowed = false;
  EXPECT_FALSE(refused.run(false));
  EXPECT_EQ(refused.presses, 0);
}

TEST(NativeWindowCaptionPolicy, NeedsFallback) {
  using NativeWindowCaptionPolicy::needsFallback;
  EXPECT_FALSE(needsFallback(false, true, false, false));
  EXPECT_TRUE(needsFallback(true, true, false, false));
  EXPECT_TRUE(needsFallback(false, false, false, false));
  EXPECT_FALSE(needsFallback(false, false, false, true));
  EXPECT_FALSE(needsFallback(false, false, true, false));
}

TEST(NativeWindowCaptionPolicy, CaptionBand) {
  using NativeWindowCaptionPolicy::frame;
  const Rect window(0, 0, 800, 600);
  const std::vector<double> heights{28, 38, 52};
  EXPECT_EQ(frame(window, Rect(20, 7, 14, 14), heights), Rect(0, 0, 800, 28));
  EXPECT_FALSE(frame(window, Rect(20, 7, 30, 14), heights));
  EXPECT_FALSE(frame(window, Rect(50, 7, 14, 14), heights));
  EXPECT_FALSE(frame(window, std::nullopt, heights));
  EXPECT_FALSE(frame(window, Rect(790, 7, 14, 14), heights));  // not wholly inside
  // A tie in distance goes to the smaller height; a closer one wins regardless of order.
  const std::vector<double> tie{30, 26};
  EXPECT_EQ(frame(window, Rect(20, 7, 14, 14), tie)->height, 26);
  const std::vector<double> closer{32, 29};
  EXPECT_EQ(frame(window, Rect(20, 7, 14, 14), closer)->height, 29);
  // The button's bottom edge must lie within the band.
  const std::vector<double> shallow{12};
  EXPECT_FALSE(frame(Rect(0, 0, 800, 600), Rect(10, 0, 14, 14), shallow));
}

}  // namespace
}  // namespace corvane
