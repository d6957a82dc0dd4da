#include "ActionsTestSupport.h"
#include "app/actions/BackgroundWindowClickThrough.h"

namespace corvane::ActionsTest {
namespace {

using Target = BackgroundWindowClickThrough::Target;

class ClickThroughTest : public Fixture {
 protected:
  ClickThroughTest()
      : clickThrough(BackgroundWindowClickThrough::hostEnvironment(
            host, [](Point p) { return p.x < 500 ? std::optional<Target>(Target{900, 7, nullptr}) : std::nullopt; },
            [this](const Target&) {
              ++activations;
              return activationWorks;
            },
            [this](const Target&) { return activations >= readyAfterActivations; })) {}

  platform::Event mouse(EventType type, Point p) {
    return *host.eventSystem().createMouseEvent(nullptr, type, p, 0);
  }

  int activations = 0;
  bool activationWorks = true;
  int readyAfterActivations = 2;
  BackgroundWindowClickThrough clickThrough;
};

TEST_F(ClickThroughTest, AHeldBackClickIsDeliveredWholeOnceTheWindowIsFocused) {
  EXPECT_TRUE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {100, 100})));
  EXPECT_TRUE(clickThrough.handleMouseEvent(EventType::leftMouseDragged, mouse(EventType::leftMouseDragged, {105, 100})));
  EXPECT_TRUE(clickThrough.handleMouseEvent(EventType::leftMouseUp, mouse(EventType::leftMouseUp, {110, 100})));
  EXPECT_FALSE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {100, 100}))) << "one at a time";
  host.advance(0.015);
  EXPECT_TRUE(postedEvents().empty()) << "not focused yet: activated again";
  host.advance(0.015);
  std::vector<EventType> types;
  for (const auto& e : postedEvents()) types.push_back(e.type());
  EXPECT_EQ(types, (std::vector<EventType>{EventType::leftMouseDown, EventType::leftMouseDragged, EventType::leftMouseUp}));
  EXPECT_TRUE(allMarked());
  EXPECT_FALSE(clickThrough.hasPendingClick());
  EXPECT_FALSE(clickThrough.handleMouseEvent(EventType::leftMouseUp, mouse(EventType::leftMouseUp, {110, 100})));
}

TEST_F(ClickThroughTest, ClicksPassWhenThereIsNoTargetOrActivationFails) {
  EXPECT_FALSE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {600, 100})));
  EXPECT_FALSE(clickThrough.handleMouseDown(3, mouse(EventType::otherMouseDown, {100, 100})));
  activationWorks = false;
  EXPECT_FALSE(clickThrough.handleMouseDown(2, mouse(EventType::rightMouseDown, {100, 100})));
  EXPECT_FALSE(clickThrough.hasPendingClick());
}

TEST_F(ClickThroughTest, ATargetThatNeverFocusesIsAbandonedAndItsEventsSwallowed) {
  readyAfterActivations = 1000;
  EXPECT_TRUE(clickThrough.handleMouseDown(2, mouse(EventType::rightMouseDown, {100, 100})));
  host.advance(1);
  EXPECT_EQ(activations, 1 + 8);
  EXPECT_TRUE(clickThrough.handleMouseEvent(EventType::rightMouseUp, mouse(EventType::rightMouseUp, {100, 100})));
  EXPECT_FALSE(clickThrough.hasPendingClick());
  EXPECT_TRUE(postedEvents().empty());
}

TEST_F(ClickThroughTest, CancellingAfterTheDownReleasesTheButton) {
  readyAfterActivations = 1;
  EXPECT_TRUE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {100, 100})));
  host.advance(0.015);
  clickThrough.handleMouseEvent(EventType::leftMouseDragged, mouse(EventType::leftMouseDragged, {120, 130}));
  clickThrough.cancelPendingClick();
  host.advance(0.1);
  const auto events = postedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type(), EventType::leftMouseUp);
  EXPECT_EQ(events[1].location(), (Point{120, 130}));
}

}  // namespace
}  // namespace corvane::ActionsTest

#include "platform/sim/SimDesktopFixture.h"
#include "tests/support/SourceDir.h"

namespace corvane::ActionsTest {
namespace {

// The live look-ups on the simulated desktop: an editor in front, a browser behind it.
class ClickThroughOnTheDesktopTest : public Fixture {
 protected:
  ClickThroughOnTheDesktopTest() {
    const std::string fixtures = CORVANE_SOURCE_DIR + "/tests/platform/fixtures/";
    sim::loadDesktopFixtureFile(host.desktop(), fixtures + "desktop-browser.json");
    sim::loadDesktopFixtureFile(host.desktop(), fixtures + "desktop-editor.json");
    host.workspace().activate(501);
  }
  std::optional<Target> find(Point p) { return BackgroundWindowClickThrough::findBackgroundClickTarget(host, p); }
  platform::Event mouse(EventType type, Point p) {
    return *host.eventSystem().createMouseEvent(nullptr, type, p, 0);
  }
};

TEST_F(ClickThroughOnTheDesktopTest, OnlyAnInactiveApplicationsWindowIsATarget) {
  const auto browser = find({1200, 300});
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->processIdentifier, 502);
  ASSERT_TRUE(browser->window);
  EXPECT_EQ(host.accessibility().getWindow(browser->window).value, browser->windowID);

  struct Case {
    std::string what;
    Point point;
  };
  for (const auto& c : std::vector<Case>{{"the active application's focused window", {500, 400}},
                                         {"a menu-bar item", {50, 10}},
                                         {"the desktop", {1700, 900}}})
    EXPECT_FALSE(find(c.point)) << c.what;

  host.permissions().setProcessTrusted(false);
  EXPECT_FALSE(find({1200, 300})) << "without Accessibility trust";
}

TEST_F(ClickThroughOnTheDesktopTest, TheWindowListDecidesWhoseWindowIsInFront) {
  using Listed = BackgroundWindowClickThrough::ListedWindow;
  auto window = [](platform::WindowID n, int32_t pid, Rect r, int32_t layer = 0, double alpha = 1) {
    platform::WindowInfo w;
    w.number = n;
    w.ownerPID = pid;
    w.bounds = r;
    w.layer = layer;
    w.alpha = alpha;
    return w;
  };
  const std::vector<platform::WindowInfo> list = {window(1, 600, {0, 0, 100, 100}, 0, 0),  // invisible
                                                  window(2, 700, {0, 0, 50, 50}),
                                                  window(3, 800, {0, 0, 200, 200})};
  EXPECT_EQ(BackgroundWindowClickThrough::windowListClickTarget(list, {80, 80}, 1, 800),
            std::optional<Listed>(Listed{800, 3, {0, 0, 200, 200}}));
  EXPECT_FALSE(BackgroundWindowClickThrough::windowListClickTarget(list, {10, 10}, 1, 800)) << "700 is in front";
  EXPECT_FALSE(BackgroundWindowClickThrough::windowListClickTarget(list, {80, 80}, 800, 800)) << "our own";
  auto withMenu = list;
  withMenu.push_back(window(9, 900, {500, 500, 100, 100}, BackgroundWindowClickThrough::kPopUpMenuWindowLevel));
  EXPECT_FALSE(BackgroundWindowClickThrough::windowListClickTarget(withMenu, {80, 80}, 1, 800)) << "a menu is open";
}

TEST_F(ClickThroughOnTheDesktopTest, AClickOnTheBrowserBehindBringsItForwardAndThenArrives) {
  BackgroundWindowClickThrough clickThrough(BackgroundWindowClickThrough::liveEnvironment(host));
  ASSERT_TRUE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {1200, 300})));
  ASSERT_TRUE(clickThrough.handleMouseEvent(EventType::leftMouseUp, mouse(EventType::leftMouseUp, {1200, 300})));
  EXPECT_EQ(host.workspace().frontmostApplication()->processIdentifier, 502) << "activated at the press";
  host.advance(0.1);
  std::vector<EventType> types;
  for (const auto& e : postedEvents()) types.push_back(e.type());
  EXPECT_EQ(types, (std::vector<EventType>{EventType::leftMouseDown, EventType::leftMouseUp}));
  EXPECT_TRUE(allMarked());
  EXPECT_FALSE(clickThrough.hasPendingClick());
}

}  // namespace
}  // namespace corvane::ActionsTest
