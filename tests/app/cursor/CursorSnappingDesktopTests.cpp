// Cursor snapping over the simulated desktop, through the back-end the program uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "app/cursor/AccessibilityCursorSnappingAXPort.h"
#include "app/cursor/CursorSnappingController.h"
#include "app/cursor/CursorSnappingMotion.h"
#include "app/cursor/LiveCursorSnappingAccessibility.h"
#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/cursor/CountingAccessibility.h"
#include "tests/support/SourceDir.h"

using namespace corvane;

namespace cursor_snapping_desktop_tests {

using Profile = CursorSnappingSettings::Profile;

constexpr int32_t kWriter = 503;  // desktop-sheet.json
constexpr int32_t kSlow = 506;    // desktop-slow.json
const Point kStart{100, 100};

Point centreOf(const Rect& r) { return Point{r.x + r.width / 2, r.y + r.height / 2}; }

class CursorSnappingDesktopTest : public ::testing::Test {
 protected:
  void load(const char* fixture) {
    sim::loadDesktopFixtureFile(
        host.desktop(), std::filesystem::path(test_support::sourceDir()) / "tests/platform/fixtures" / fixture);
  }
  // The writer's window without its sheet; `present` puts one back.
  void writerWithoutSheet() {
    load("desktop-sheet.json");
    host.workspace().activate(kWriter);
    host.desktop().performAction(host.desktop().element("writer.sheet"), "AXCancel");
    host.advance(0.01);
    ASSERT_FALSE(isAlive("writer.sheet"));
  }
  bool isAlive(const char* name) {
    auto ref = host.desktop().element(name);
    return ref && host.desktop().copyAttributeValue(ref, "AXRole").error != platform::AXError::invalidUIElement;
  }
  // The sheet again, under names of its own ("again.*").
  void present(bool withDefaultButton) {
    sim::SimElementSpec sheet;
    sheet.name = "again.sheet";
    sheet.role = "AXSheet";
    sheet.frame = Rect{150, 28, 400, 160};
    sheet.actions = {"AXCancel"};
    sim::SimElementSpec cancel{.name = "again.cancel", .role = "AXButton", .title = "Cancel"};
    cancel.frame = Rect{360, 148, 80, 24};
    sim::SimElementSpec save{.name = "again.save", .role = "AXButton", .title = "Save"};
    save.frame = Rect{450, 148, 80, 24};
    sheet.children = {cancel, save};
    if (withDefaultButton) sheet.elementAttributes["AXDefaultButton"] = "again.save";
    host.desktop().addSheet(*host.desktop().windowNumber("writerMain"), sheet);
  }
  void activate(int32_t pid, Profile profile) {
    controller.activate(pid, profile, true);
    host.advance(0.01);
    ASSERT_TRUE(controller.isWatching());
    host.advance(1);  // the pass of the setup
  }
  Point pointer() { return host.eventSystem().cursorPosition(); }
  size_t warps() { return host.eventSystem().cursorWarps().size(); }

  sim::SimulatedHost host;
  LiveCursorSnappingAccessibility accessibility{host};
  CursorSnappingMotion motion{host.eventSystem(), host.dispatch()};
  CursorSnappingController controller{accessibility,
                                      motion,
                                      CursorSnappingController::Environment::of(host),
                                      [] { return true; },
                                      host.dispatch().mainQueue(),
                                      host.clock()};
};

TEST_F(CursorSnappingDesktopTest, ASheetWithADefaultButtonIsSnappedToAndThePointerReturns) {
  writerWithoutSheet();
  host.eventSystem().warpCursor(kStart);
  activate(kWriter, Profile{"defaultButton", true, true});
  ASSERT_EQ(pointer(), kStart);

  present(/*withDefaultButton=*/true);
  host.advance(0.5);
  const Point button = centreOf(*host.desktop().frameOf("again.save"));
  EXPECT_EQ(button, (Point{690, 310}));
  EXPECT_EQ(pointer(), button);
  EXPECT_TRUE(controller.hasSession());

  // Closed by its Cancel button: the pointer goes back.
  host.desktop().performAction(host.desktop().element("again.cancel"), "AXPress");
  host.advance(0.5);
  EXPECT_FALSE(isAlive("again.sheet"));
  EXPECT_EQ(pointer(), kStart);
  EXPECT_FALSE(controller.hasSession());
}

TEST_F(CursorSnappingDesktopTest, ASheetWithoutADefaultButtonMovesNothing) {
  writerWithoutSheet();
  host.eventSystem().warpCursor(kStart);
  activate(kWriter, Profile{"defaultButton", true, true});
  const size_t before = warps();
  present(/*withDefaultButton=*/false);
  host.advance(2);
  EXPECT_FALSE(controller.isPassPending());
  EXPECT_EQ(pointer(), kStart);
  EXPECT_EQ(warps(), before);
  EXPECT_FALSE(controller.hasSession());
}

TEST_F(CursorSnappingDesktopTest, ASlowApplicationCostsEachLookAtMostItsBudget) {
  load("desktop-slow.json");
  host.workspace().activate(kSlow);
  // One look straight on the back-end: every read gives up at the per-element time-out, so the
  // look ends at its budget instead of waiting out the application's 2 s.
  const double start = host.clock().uptime();
  auto snapshot = accessibility.look(kSlow, "defaultButton", std::nullopt, std::make_shared<CursorSnappingAXCancellation>());
  const double took = host.clock().uptime() - start;
  EXPECT_GT(took, 0);
  EXPECT_LE(took, LiveCursorSnappingAccessibility::kLookBudget + LiveCursorSnappingAccessibility::kReadTimeout + 1e-9);
  EXPECT_FALSE(snapshot.presentationComplete);
  EXPECT_FALSE(snapshot.target.has_value());

  // Through the controller: the looks run off the main queue, which keeps its pace.
  host.eventSystem().warpCursor(kStart);
  activate(kSlow, Profile{"defaultButton", true, false});
  std::vector<double> ticks;
  auto timer = host.dispatch().scheduleTimer(0.01, true, [&] { ticks.push_back(host.clock().uptime()); });
  const double from = host.clock().uptime();
  sim::SimElementSpec sheet{.name = "slow.sheet", .role = "AXSheet"};
  host.desktop().addSheet(*host.desktop().windowNumber("slowMain"), sheet);
  host.advance(3);
  timer->invalidate();
  EXPECT_FALSE(controller.isPassPending());
  EXPECT_EQ(pointer(), kStart);
  ASSERT_FALSE(ticks.empty());
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], from + 0.01 * static_cast<double>(i + 1), 1e-9);
}

TEST(AccessibilityCursorSnappingAXPortTest, ReadsCarryTheTimeOutSetOnTheirElement) {
  sim::SimulatedHost host;
  sim::loadDesktopFixtureFile(host.desktop(),
                              std::filesystem::path(test_support::sourceDir()) / "tests/platform/fixtures/desktop-slow.json");
  AccessibilityCursorSnappingAXPort port(host.desktop(), host.dispatch().mainQueue());
  const CursorAXElement app = port.applicationElement(kSlow);
  CursorSnappingAXPort::Value value;
  // Without a time-out of its own the read waits out the 2 s latency and answers.
  double start = host.clock().uptime();
  ASSERT_EQ(port.copyAttribute(app, "AXFocusedWindow", value), CursorSnappingAXPort::Error::success);
  EXPECT_NEAR(host.clock().uptime() - start, 2.0, 1e-9);
  ASSERT_TRUE(std::holds_alternative<CursorAXElement>(value.value));
  const auto window = std::get<CursorAXElement>(value.value);
  EXPECT_EQ(port.applicationElement(kSlow), app);  // the same element, the same value

  // The time-out set on the window bounds its reads only.
  port.setMessagingTimeout(window, 0.04);
  start = host.clock().uptime();
  EXPECT_EQ(port.copyAttribute(window, "AXTitle", value), CursorSnappingAXPort::Error::cannotComplete);
  EXPECT_NEAR(host.clock().uptime() - start, 0.04, 1e-6);
  ASSERT_EQ(port.copyAttribute(app, "AXWindows", value), CursorSnappingAXPort::Error::success);
  auto* windows = std::get_if<std::vector<CursorAXElement>>(&value.value);
  ASSERT_TRUE(windows);
  EXPECT_EQ(*windows, std::vector<CursorAXElement>{window});

  host.desktop().setLatency(kSlow, 0);
  ASSERT_EQ(port.copyAttribute(window, "AXTitle", value), CursorSnappingAXPort::Error::success);
  EXPECT_EQ(std::get<std::string>(value.value), "Busy");
  EXPECT_EQ(port.copyAttribute(window, "AXNoSuchThing", value), CursorSnappingAXPort::Error::noValue);
  host.permissions().setProcessTrusted(false);
  EXPECT_EQ(port.copyAttribute(window, "AXTitle", value), CursorSnappingAXPort::Error::apiDisabled);
  EXPECT_EQ(port.copyAttribute(CursorAXElement{987654}, "AXTitle", value), CursorSnappingAXPort::Error::noValue);
}

// Single looks at an application built on the desktop.
class CursorSnappingLookTest : public ::testing::Test {
 protected:
  static constexpr int32_t kApp = 77;

  sim::SimWindowSpec window(const std::string& name) {
    sim::SimWindowSpec w;
    w.name = name;
    w.frame = Rect{100, 100, 400, 300};
    return w;
  }
  void build(std::vector<sim::SimWindowSpec> windows) {
    sim::SimApplicationSpec app;
    app.pid = kApp;
    app.bundleIdentifier = "com.example.looked-at";
    app.windows = std::move(windows);
    host.desktop().addApplication(app);
    host.workspace().activate(kApp);
  }
  CursorAXElement element(const std::string& name) { return port->element(host.desktop().element(name)); }
  CursorSnappingSnapshot look(const std::string& destination, std::optional<CursorAXElement> previous = std::nullopt) {
    return accessibility.look(kApp, destination, previous, std::make_shared<CursorSnappingAXCancellation>());
  }

  sim::SimulatedHost host;
  cursor_test::CountingAccessibility counting{host.desktop()};
  std::shared_ptr<AccessibilityCursorSnappingAXPort> port =
      std::make_shared<AccessibilityCursorSnappingAXPort>(counting, host.dispatch().mainQueue());
  LiveCursorSnappingAccessibility accessibility{port, host.dispatch().mainQueue(),
                                                host.dispatch().makeSerialQueue("test.cursor-snapping.ax"),
                                                host.clock()};
};

TEST_F(CursorSnappingLookTest, PreviousSurfaceAndCompleteness) {
  std::vector<sim::SimWindowSpec> windows{window("main")};
  for (int i = 1; i < 12; ++i) windows.push_back(window("other" + std::to_string(i)));
  auto gone = window("gone");
  gone.listedInWindows = false;  // never among the presented windows
  windows.push_back(gone);
  build(windows);
  const CursorAXElement main = element("main");
  const CursorAXElement goneElement = element("gone");

  // Twelve listed windows and the focused one: thirteen candidates, so the look is incomplete.
  auto snapshot = look("defaultButton", goneElement);
  EXPECT_FALSE(snapshot.presentationComplete);
  EXPECT_FALSE(snapshot.previousSurfacePresented.has_value());

  for (int i = 1; i < 12; ++i) host.desktop().closeWindow(*host.desktop().windowNumber("other" + std::to_string(i)));
  snapshot = look("defaultButton", goneElement);
  EXPECT_TRUE(snapshot.presentationComplete);
  EXPECT_EQ(snapshot.previousSurfacePresented, false);
  EXPECT_EQ(look("defaultButton", main).previousSurfacePresented, true);
  host.desktop().setAttributeValue(host.desktop().element("gone"), "AXMinimized", true);
  EXPECT_EQ(look("defaultButton", goneElement).previousSurfaceMinimized, true);
  EXPECT_FALSE(look("defaultButton").previousSurfacePresented.has_value());

  // Accessibility turned off: nothing found, and the look says it is incomplete.
  host.permissions().setProcessTrusted(false);
  snapshot = look("defaultButton", main);
  EXPECT_TRUE(snapshot.surfaces.empty());
  EXPECT_FALSE(snapshot.presentationComplete);
  EXPECT_FALSE(snapshot.previousSurfacePresented.has_value());
}

TEST_F(CursorSnappingLookTest, ALookStopsAtItsReadBudget) {
  auto main = window("main");
  for (int i = 0; i < 40; ++i) {
    sim::SimElementSpec group{.name = "group" + std::to_string(i), .role = "AXGroup"};
    for (int j = 0; j < 40; ++j) group.children.push_back(sim::SimElementSpec{.role = "AXGroup"});
    main.children.push_back(group);
  }
  build({main});
  const int before = counting.reads();
  auto snapshot = look("cancelButton");
  EXPECT_FALSE(snapshot.presentationComplete);
  EXPECT_GT(counting.reads() - before, 0);
  EXPECT_LE(counting.reads() - before, LiveCursorSnappingAccessibility::kMaxReads);
}

}  // namespace cursor_snapping_desktop_tests
