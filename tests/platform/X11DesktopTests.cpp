// The live desktop on an X display: real windows of a real window manager (openbox on Xvfb),
// reached through the live host's Accessibility, window server and workspace.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include "platform/live/LiveHost.h"
#include "platform/live/X11Connection.h"
#include "platform/live/X11Desktop.h"
#include "tests/support/AXErrorNames.h"
#include "platform/sim/SimDisplays.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/X11TestServer.h"

namespace corvane::live {
namespace X11DesktopTests {

using platform::AXError;
using platform::AXUIElementRef;
using x11_test::X11TestServer;

// Runs the Qt event loop (the main queue) until `done` holds or the wait limit passes.
bool spinUntil(const std::function<bool()>& done) {
  return x11_test::waitFor([&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
  });
}

class X11LiveDesktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = X11TestServer::start(skip_, failure_).release(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (!skip_.empty()) CORVANE_SKIP_FOR_WANT_OF(X11TestServer::kXvfb, skip_);
    ASSERT_NE(server_, nullptr) << failure_;
    liveTestApplication();
    host = std::make_unique<LiveHost>(LiveHost::Options{
        .paths = temporaryLivePaths(temp), .executable = temp.path() / "corvane", .x11Display = server_->display()});
    ASSERT_NE(host->x11Desktop(), nullptr) << "the live host did not take the X display";
  }

  void TearDown() override {
    if (host && host->x11Desktop()) {
      // The server is shared by the suite: every test leaves it on the first desktop, windowless.
      host->x11Desktop()->switchToDesktop(0);
      for (uint32_t w : host->x11Desktop()->clientsFrontToBack()) host->x11Desktop()->close(w);
    }
    host.reset();
  }

  X11TestServer::Client open(const std::vector<std::string>& titles) {
    std::string failure;
    auto client = server_->startClient(titles, failure);
    if (!client) ADD_FAILURE() << failure;
    return client.value_or(X11TestServer::Client{});
  }

  platform::AXValue attribute(const AXUIElementRef& e, const char* name) {
    auto r = host->accessibility().copyAttributeValue(e, name);
    EXPECT_TRUE(r.ok()) << name << ": " << test_support::axErrorName(r.error);
    return r.value;
  }

  AXUIElementRef windowElement(int32_t pid, uint32_t window) {
    auto& ax = host->accessibility();
    auto windows = ax.copyAttributeValue(ax.createApplication(pid), platform::kAXWindowsAttribute);
    if (!windows.ok()) return nullptr;
    const auto elements = windows.value.elementsValue().value_or(std::vector<AXUIElementRef>{});
    for (const auto& w : elements)
      if (ax.getWindow(w).value == window) return w;
    return nullptr;
  }

  Rect frameOf(const AXUIElementRef& e) {
    return {attribute(e, platform::kAXPositionAttribute).pointValue().value_or(Point{}),
            attribute(e, platform::kAXSizeAttribute).sizeValue().value_or(Size{})};
  }

  Rect xcbFrame(uint32_t window) {
    auto g = server_->geometry(window);
    if (!g) return {};
    return {static_cast<double>(g->frameX()), static_cast<double>(g->frameY()), static_cast<double>(g->frameWidth()),
            static_cast<double>(g->frameHeight())};
  }

  Rect workArea() {
    auto a = server_->rootItems("_NET_WORKAREA");
    if (a.size() < 4) return {};
    return {static_cast<double>(a[0]), static_cast<double>(a[1]), static_cast<double>(a[2]), static_cast<double>(a[3])};
  }

  static inline X11TestServer* server_ = nullptr;
  static inline std::string skip_;
  static inline std::string failure_;
  sim::TemporaryFolder temp;
  std::unique_ptr<LiveHost> host;
};

TEST(X11Session, IsTheDesktopOnlyWithADisplayAndNoWaylandCompositor) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    bool expected;
  };
  const Case cases[] = {
      {"no display", {}, false},
      {"empty display", {{"DISPLAY", ""}}, false},
      {"X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, true},
      {"display only", {{"DISPLAY", ":1"}}, true},
      {"Wayland compositor in front", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false},
      {"Wayland session type", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, false},
  };
  for (const auto& c : cases) {
    auto environment = [&](const char* key) -> std::optional<std::string> {
      auto it = c.environment.find(key);
      return it == c.environment.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    EXPECT_EQ(X11Connection::sessionIsX11(environment), c.expected) << c.name;
  }
}

TEST(X11Session, ADisplayThatDoesNotAnswerLeavesTheSimulatedDesktop) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  EXPECT_EQ(X11Connection::open(":4095"), nullptr);
  LiveHost host(LiveHost::Options{
      .paths = temporaryLivePaths(temp), .executable = temp.path() / "corvane", .x11Display = ":4095"});
  EXPECT_EQ(host.x11Desktop(), nullptr);
  EXPECT_TRUE(host.windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenOnly, 0)->empty());
}

TEST_F(X11LiveDesktop, ListsWindowsFrontToBackWithTheirApplications) {
  const auto client = open({"Alpha", "Beta"});
  ASSERT_EQ(client.windows.size(), 2u);
  const uint32_t alpha = client.windows[0], beta = client.windows[1];
  ASSERT_TRUE(spinUntil([&] { return host->x11Desktop()->activeWindow() == beta; })) << "the newest window is not active";

  auto list = host->windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenOnly, 0);
  ASSERT_TRUE(list.has_value());
  std::vector<uint32_t> order;
  for (const auto& info : *list) {
    if (info.ownerPID != client.pid) continue;
    order.push_back(info.number);
    EXPECT_TRUE(info.isOnScreen);
    EXPECT_EQ(info.ownerName, "CorvaneTestClient");
    EXPECT_EQ(info.bounds, xcbFrame(info.number)) << "the outer frame, decorations included";
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{beta, alpha}));
  EXPECT_EQ(list->front().name, std::optional<std::string>("Beta"));

  auto& workspace = host->workspace();
  auto front = workspace.frontmostApplication();
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(front->processIdentifier, client.pid);
  EXPECT_EQ(front->localizedName, std::optional<std::string>("CorvaneTestClient"));
  EXPECT_EQ(front->executableURL->filename(), std::filesystem::path(CORVANE_X11_TEST_CLIENT).filename());
  ASSERT_TRUE(front->launchDate.has_value());
  EXPECT_EQ(workspace.runningApplication(client.pid)->launchDate, front->launchDate) << "the same process, the same date";
  EXPECT_EQ(workspace.runningApplications().front().processIdentifier, workspace.currentApplication().processIdentifier);

  auto& ax = host->accessibility();
  auto app = ax.createApplication(client.pid);
  auto windows = attribute(app, platform::kAXWindowsAttribute).elementsValue();
  ASSERT_EQ(windows->size(), 2u);
  EXPECT_EQ(ax.getWindow(windows->front()).value, beta);
  EXPECT_TRUE(platform::sameElement(attribute(app, platform::kAXFocusedWindowAttribute).elementValue(), windows->front()));
  EXPECT_EQ(attribute(app, platform::kAXFrontmostAttribute).boolValue(), true);
  const auto& w = windows->front();
  EXPECT_EQ(attribute(w, platform::kAXTitleAttribute).stringValue(), "Beta");
  EXPECT_EQ(attribute(w, platform::kAXMinimizedAttribute).boolValue(), false);
  EXPECT_EQ(attribute(w, platform::kAXFullScreenAttribute).boolValue(), false);
  EXPECT_EQ(attribute(w, platform::kAXMainAttribute).boolValue(), true);
  EXPECT_EQ(attribute(windows->back(), platform::kAXMainAttribute).boolValue(), false);
  EXPECT_EQ(frameOf(w), xcbFrame(beta));
  // The buttons lie in the title-bar strip: the top frame extent.
  const auto g = server_->geometry(beta);
  ASSERT_TRUE(g.has_value());
  ASSERT_GT(g->top, 0) << "openbox decorates its windows";
  for (const char* button : {platform::kAXCloseButtonAttribute, platform::kAXMinimizeButtonAttribute,
                             platform::kAXZoomButtonAttribute}) {
    const Rect b = frameOf(attribute(w, button).elementValue());
    EXPECT_GE(b.y, g->frameY()) << button;
    EXPECT_LE(b.maxY(), g->frameY() + g->top) << button;
    EXPECT_TRUE(xcbFrame(beta).contains(b.center())) << button;
  }
}

TEST_F(X11LiveDesktop, MovesAndResizesWithReadBack) {
  const auto client = open({"Mover"});
  ASSERT_EQ(client.windows.size(), 1u);
  auto w = windowElement(client.pid, client.windows[0]);
  ASSERT_NE(w, nullptr);
  auto& ax = host->accessibility();
  EXPECT_EQ(ax.setAttributeValue(w, platform::kAXPositionAttribute, Point{200, 150}), AXError::success);
  EXPECT_EQ(frameOf(w).origin(), (Point{200, 150}));
  EXPECT_EQ(xcbFrame(client.windows[0]).origin(), (Point{200, 150}));
  EXPECT_EQ(ax.setAttributeValue(w, platform::kAXSizeAttribute, Size{500, 400}), AXError::success);
  EXPECT_EQ(frameOf(w), (Rect{200, 150, 500, 400}));
  EXPECT_EQ(xcbFrame(client.windows[0]), (Rect{200, 150, 500, 400}));
}

TEST_F(X11LiveDesktop, MinimisesRestoresMaximisesAndFillsTheScreen) {
  const auto client = open({"States"});
  ASSERT_EQ(client.windows.size(), 1u);
  const uint32_t id = client.windows[0];
  auto w = windowElement(client.pid, id);
  ASSERT_NE(w, nullptr);
  auto& ax = host->accessibility();
  auto onScreen = [&] {
    auto list = host->windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenOnly, 0);
    return std::any_of(list->begin(), list->end(), [&](const auto& i) { return i.number == id; });
  };
  const Rect before = frameOf(w);

  EXPECT_EQ(ax.setAttributeValue(w, platform::kAXMinimizedAttribute, true), AXError::success);
  EXPECT_EQ(attribute(w, platform::kAXMinimizedAttribute).boolValue(), true);
  EXPECT_FALSE(onScreen());
  EXPECT_EQ(ax.setAttributeValue(w, platform::kAXMinimizedAttribute, false), AXError::success);
  EXPECT_EQ(attribute(w, platform::kAXMinimizedAttribute).boolValue(), false);
  EXPECT_TRUE(onScreen());
  EXPECT_EQ(host->x11Desktop()->activeWindow(), id);

  auto zoom = attribute(w, platform::kAXZoomButtonAttribute).elementValue();
  EXPECT_EQ(ax.performAction(zoom, platform::kAXPressAction), AXError::success);
  // Openbox lays a maximised window's thin border and handle just past the work area; it
  // answers the zoom in its own time.
  const Rect area = workArea();
  const auto fills = [&area](const Rect& f) {
    return f.minX() <= area.minX() && f.minY() <= area.minY() && f.maxX() >= area.maxX() && f.maxY() >= area.maxY();
  };
  EXPECT_TRUE(x11_test::waitFor([&] { return fills(frameOf(w)); }, std::chrono::seconds(5)))
      << "the zoom never filled the work area";
  const Rect maximized = frameOf(w);
  for (const auto& [side, outside] : {std::pair{"left", area.minX() - maximized.minX()},
                                      std::pair{"top", area.minY() - maximized.minY()},
                                      std::pair{"right", maximized.maxX() - area.maxX()},
                                      std::pair{"bottom", maximized.maxY() - area.maxY()}}) {
    EXPECT_GE(outside, 0) << side << ": the maximised frame covers the work area";
    EXPECT_LE(outside, 8) << side << ": the maximised frame fills no more than the work area and a border";
  }
  EXPECT_EQ(ax.performAction(zoom, platform::kAXPressAction), AXError::success);
  EXPECT_TRUE(x11_test::waitFor([&] { return frameOf(w) == before; }, std::chrono::seconds(5)));
  EXPECT_EQ(frameOf(w), before);

  EXPECT_EQ(ax.setAttributeValue(w, platform::kAXFullScreenAttribute, true), AXError::success);
  EXPECT_EQ(attribute(w, platform::kAXFullScreenAttribute).boolValue(), true);
  EXPECT_EQ(frameOf(w), (Rect{0, 0, X11TestServer::kWidth, X11TestServer::kHeight}));
  EXPECT_EQ(ax.setAttributeValue(w, platform::kAXFullScreenAttribute, false), AXError::success);
  EXPECT_EQ(frameOf(w), before);
}

TEST_F(X11LiveDesktop, TheCloseButtonClosesTheWindow) {
  const auto client = open({"Closing"});
  ASSERT_EQ(client.windows.size(), 1u);
  auto w = windowElement(client.pid, client.windows[0]);
  ASSERT_NE(w, nullptr);
  auto& ax = host->accessibility();
  auto close = attribute(w, platform::kAXCloseButtonAttribute).elementValue();
  EXPECT_EQ(attribute(close, platform::kAXSubroleAttribute).stringValue(), "AXCloseButton");
  EXPECT_EQ(ax.performAction(close, platform::kAXPressAction), AXError::success);
  const auto managed = server_->clientList();
  EXPECT_EQ(std::find(managed.begin(), managed.end(), client.windows[0]), managed.end());
  EXPECT_EQ(ax.copyAttributeValue(w, platform::kAXTitleAttribute).error, AXError::invalidUIElement);
  EXPECT_TRUE(x11_test::waitFor([&] { return ::waitpid(client.pid, nullptr, WNOHANG) == client.pid; }))
      << "the client did not quit after its last window closed";
}

TEST_F(X11LiveDesktop, HitTestsFindTheFrontWindowAndItsButtons) {
  const auto client = open({"Back", "Front"});
  ASSERT_EQ(client.windows.size(), 2u);
  auto& ax = host->accessibility();
  auto back = windowElement(client.pid, client.windows[0]);
  auto front = windowElement(client.pid, client.windows[1]);
  ASSERT_TRUE(back && front);
  ASSERT_EQ(ax.setAttributeValue(back, platform::kAXPositionAttribute, Point{100, 100}), AXError::success);
  ASSERT_EQ(ax.setAttributeValue(front, platform::kAXPositionAttribute, Point{300, 200}), AXError::success);
  ASSERT_EQ(ax.performAction(front, platform::kAXRaiseAction), AXError::success);
  auto system = ax.createSystemWide();
  auto at = [&](double x, double y) { return ax.copyElementAtPosition(system, static_cast<float>(x), static_cast<float>(y)); };

  // Where both overlap, the front one.
  auto overlap = at(350, 260);
  ASSERT_TRUE(overlap.ok());
  EXPECT_EQ(ax.getWindow(overlap.value).value, client.windows[1]);
  auto behind = at(120, 150);
  ASSERT_TRUE(behind.ok());
  EXPECT_EQ(ax.getWindow(behind.value).value, client.windows[0]);
  const Rect close = frameOf(attribute(front, platform::kAXCloseButtonAttribute).elementValue());
  auto button = at(close.center().x, close.center().y);
  ASSERT_TRUE(button.ok());
  EXPECT_EQ(attribute(button.value, platform::kAXSubroleAttribute).stringValue(), "AXCloseButton");
  EXPECT_EQ(at(X11TestServer::kWidth - 5, X11TestServer::kHeight - 5).error, AXError::noValue);
  // Through the application element: only its windows.
  EXPECT_EQ(ax.getWindow(ax.copyElementAtPosition(ax.createApplication(client.pid), 350, 260).value).value,
            client.windows[1]);
}

TEST_F(X11LiveDesktop, WorkspacesAreTheSpacesOfTheDisplay) {
  const auto client = open({"Traveller"});
  ASSERT_EQ(client.windows.size(), 1u);
  const uint32_t id = client.windows[0];
  auto& server = host->windowServer();
  auto spaces = server.copyManagedDisplaySpaces();
  ASSERT_TRUE(spaces.has_value());
  ASSERT_EQ(spaces->size(), 1u);
  EXPECT_EQ(spaces->front().spaces.size(), static_cast<size_t>(X11TestServer::kDesktops));
  EXPECT_EQ(spaces->front().currentSpace, 1u);
  EXPECT_EQ(spaces->front().displayIdentifier,
            host->displays().displayUUID(host->displays().mainDisplayID())->uuidString());
  EXPECT_EQ(server.copySpacesForWindows(platform::kSpaceMaskAll, {id}), (std::vector<platform::SpaceID>{1}));

  int spaceChanges = 0;
  auto subscription = host->workspace().addObserver(platform::WorkspaceNotification::activeSpaceDidChange,
                                                    [&](const platform::WorkspaceEvent&) { ++spaceChanges; });
  auto* desktop = host->x11Desktop();
  EXPECT_TRUE(desktop->moveToDesktop(id, 1));
  EXPECT_EQ(server.copySpacesForWindows(platform::kSpaceMaskAll, {id}), (std::vector<platform::SpaceID>{2}));
  EXPECT_EQ(server.copySpacesForWindows(platform::kSpaceMaskCurrent, {id}), (std::vector<platform::SpaceID>{}));
  auto list = server.copyWindowInfo(platform::kWindowListOptionOnScreenOnly, 0);
  EXPECT_TRUE(std::none_of(list->begin(), list->end(), [&](const auto& i) { return i.number == id; }));

  EXPECT_TRUE(desktop->switchToDesktop(1));
  EXPECT_EQ(server.activeSpace(), 2u);
  EXPECT_EQ(server.copySpacesForWindows(platform::kSpaceMaskCurrent, {id}), (std::vector<platform::SpaceID>{2}));
  EXPECT_TRUE(spinUntil([&] { return spaceChanges == 1; })) << "no active-Space notification on the main queue";

  EXPECT_FALSE(desktop->switchToDesktop(X11TestServer::kDesktops)) << "no desktop past the last";
  EXPECT_TRUE(desktop->moveToDesktop(id, 0));
  EXPECT_EQ(server.copySpacesForWindows(platform::kSpaceMaskAll, {id}), (std::vector<platform::SpaceID>{1}));
  EXPECT_FALSE(desktop->moveToDesktop(id, -1)) << "no desktop before the first";
}

// The window server's direct Space requests act on the window manager's desktops, checked
// through xcb; ids that name no desktop and windows that are gone are refused.
TEST_F(X11LiveDesktop, SpaceRequestsMoveWindowsAndSwitchDesktops) {
  const auto client = open({"Mover"});
  ASSERT_EQ(client.windows.size(), 1u);
  const uint32_t id = client.windows[0];
  auto& server = host->windowServer();
  EXPECT_EQ(server.moveWindowToSpace(id, 3), platform::SpaceRequest::done);
  EXPECT_EQ(server_->items(id, "_NET_WM_DESKTOP"), (std::vector<uint32_t>{2}));
  EXPECT_EQ(server_->rootItems("_NET_CURRENT_DESKTOP"), (std::vector<uint32_t>{0})) << "a move does not switch";
  EXPECT_EQ(server.switchToSpace(3), platform::SpaceRequest::done);
  EXPECT_EQ(server_->rootItems("_NET_CURRENT_DESKTOP"), (std::vector<uint32_t>{2}));
  EXPECT_EQ(server.activeSpace(), 3u);
  EXPECT_EQ(server.copySpacesForWindows(platform::kSpaceMaskCurrent, {id}), (std::vector<platform::SpaceID>{3}));

  for (platform::SpaceID none : {platform::SpaceID{0}, platform::SpaceID{X11TestServer::kDesktops + 1}}) {
    EXPECT_EQ(server.moveWindowToSpace(id, none), platform::SpaceRequest::failed) << none;
    EXPECT_EQ(server.switchToSpace(none), platform::SpaceRequest::failed) << none;
  }
  EXPECT_EQ(server.moveWindowToSpace(0x7FFFFF, 1), platform::SpaceRequest::failed) << "no such window";
  EXPECT_EQ(server_->items(id, "_NET_WM_DESKTOP"), (std::vector<uint32_t>{2}));
  EXPECT_EQ(server_->rootItems("_NET_CURRENT_DESKTOP"), (std::vector<uint32_t>{2}));
}

// The desktops are shared by every monitor: each display lists the same Spaces, with the same
// current one.
TEST_F(X11LiveDesktop, EveryDisplayListsTheSharedDesktops) {
  sim::SimDisplays displays;
  sim::SimDisplay second;
  second.id = 2;
  second.bounds = {1512, 0, 1280, 800};
  second.builtin = false;
  displays.addDisplay(second);
  X11Desktop desktop(X11Connection::open(server_->display()), host->dispatch(), displays);
  ASSERT_TRUE(desktop.switchToDesktop(1));
  const auto spaces = desktop.copyManagedDisplaySpaces();
  ASSERT_TRUE(spaces.has_value());
  ASSERT_EQ(spaces->size(), 2u);
  std::vector<platform::ManagedSpace> all;
  for (int i = 1; i <= X11TestServer::kDesktops; ++i)
    all.push_back({static_cast<platform::SpaceID>(i), platform::kSpaceTypeDesktop});
  for (size_t i = 0; i < spaces->size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*spaces)[i].display, i + 1);
    EXPECT_EQ((*spaces)[i].currentSpace, 2u);
    EXPECT_EQ((*spaces)[i].spaces, all);
  }
}

TEST_F(X11LiveDesktop, ChangesReachObserversOnTheirQueues) {
  std::vector<platform::WorkspaceNotification> seen;
  auto subscription = host->workspace().addObserver(std::nullopt, [&](const platform::WorkspaceEvent& e) {
    EXPECT_TRUE(host->dispatch().mainQueue().isCurrent());
    seen.push_back(e.name);
  });
  const auto client = open({"Watched"});
  ASSERT_EQ(client.windows.size(), 1u);
  auto has = [&](platform::WorkspaceNotification n) { return std::find(seen.begin(), seen.end(), n) != seen.end(); };
  EXPECT_TRUE(spinUntil([&] { return has(platform::WorkspaceNotification::didLaunchApplication); }));
  EXPECT_TRUE(spinUntil([&] { return has(platform::WorkspaceNotification::didActivateApplication); }));

  auto& ax = host->accessibility();
  std::vector<std::pair<uint32_t, std::string>> notes;
  auto observer = ax.createObserver(client.pid, host->dispatch().mainQueue(),
                                    [&](platform::AXObserver&, const AXUIElementRef& e, const std::string& name) {
                                      notes.emplace_back(ax.getWindow(e).value, name);
                                    });
  ASSERT_TRUE(observer.ok());
  auto app = ax.createApplication(client.pid);
  for (const char* n : {platform::kAXWindowMovedNotification, platform::kAXWindowResizedNotification,
                        platform::kAXWindowMiniaturizedNotification})
    ASSERT_EQ(observer.value->addNotification(app, n), AXError::success);
  EXPECT_EQ(observer.value->addNotification(app, platform::kAXWindowMovedNotification),
            AXError::notificationAlreadyRegistered);
  auto w = windowElement(client.pid, client.windows[0]);
  ASSERT_NE(w, nullptr);
  ax.setAttributeValue(w, platform::kAXPositionAttribute, Point{321, 123});
  ax.setAttributeValue(w, platform::kAXSizeAttribute, Size{420, 320});
  ax.setAttributeValue(w, platform::kAXMinimizedAttribute, true);
  auto noted = [&](const char* name) {
    return std::find(notes.begin(), notes.end(), std::pair{client.windows[0], std::string(name)}) != notes.end();
  };
  EXPECT_TRUE(spinUntil([&] { return noted(platform::kAXWindowMovedNotification); }));
  EXPECT_TRUE(spinUntil([&] { return noted(platform::kAXWindowResizedNotification); }));
  EXPECT_TRUE(spinUntil([&] { return noted(platform::kAXWindowMiniaturizedNotification); }));

  ::kill(client.pid, SIGTERM);
  EXPECT_TRUE(spinUntil([&] { return has(platform::WorkspaceNotification::didTerminateApplication); }));
}

}  // namespace X11DesktopTests
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
