// The live desktop on an X display: real windows of a real window manager (openbox on Xvfb),
// reached through the live host's Accessibility, window server and workspace.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QThread>
#include <sys/socket.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <map>
// The XKB header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <atomic>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

#include "platform/live/AtSpiAccessibility.h"
#include "platform/live/AtSpiBus.h"
#include "platform/live/HidrawService.h"
#include "platform/live/LiveHost.h"
#include "platform/live/X11Connection.h"
#include "platform/live/LiveWorkspace.h"
#include "platform/live/X11Desktop.h"
#include "platform/live/X11KeyboardLayout.h"
#include "platform/live/X11Native.h"
#include "platform/live/X11PointerSettings.h"
#include "platform/live/X11PointerSpeeds.h"
#include "platform/live/X11Workspace.h"
#include "tests/support/SourceDir.h"
#include "tests/support/AXErrorNames.h"
#include "tests/support/SourceDir.h"
#include "platform/live/LiveDispatch.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimDisplays.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/FakeBluez.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/X11TestServer.h"
#include "tests/support/SourceDir.h"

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

// One virtual X server for a suite, with a window manager or without.
template <bool kWindowManager>
class SharedX11Server : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = X11TestServer::start(skip_, failure_, kWindowManager).release(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!skip_.empty()) CORVANE_SKIP_FOR_WANT_OF(X11TestServer::kXvfb, skip_);
    ASSERT_NE(server_, nullptr) << failure_;
  }

  static inline X11TestServer* server_ = nullptr;
  static inline std::string skip_;
  static inline std::string failure_;
};

class X11LiveDesktop : public SharedX11Server<true> {
 protected:
  void SetUp() override {
    SharedX11Server::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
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

  X11TestServer::Client open(const std::vector<std::string>& titles, const std::vector<std::string>& options = {}) {
    std::string failure;
    auto client = server_->startClient(titles, failure, options);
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

  sim::TemporaryFolder temp;
  std::unique_ptr<LiveHost> host;
};

// Debian's two Mousepad entries both run /usr/bin/mousepad, neither names a window class, and the
// settings one sorts first: the editor is still the editor, for its class and for its program.
TEST(DesktopEntryMatch, PassesByPriorityPickTheEditorOverItsSettings) {
  const std::filesystem::path folder = std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/platform/fixtures/applications";
  std::vector<DesktopEntryIdentity> debian;
  for (const auto& application : LiveWorkspace::installedApplications({folder}))
    debian.push_back(desktopEntryIdentity(application.path).value());
  ASSERT_EQ(debian.size(), 2u);
  EXPECT_EQ(debian[0], (DesktopEntryIdentity{"org.xfce.mousepad-settings", std::nullopt, "mousepad", true}));
  EXPECT_EQ(debian[1], (DesktopEntryIdentity{"org.xfce.mousepad", std::nullopt, "mousepad", false}));
  const std::vector<DesktopEntryIdentity> table{
      {"tool-helper", std::nullopt, "tool", true},
      {"com.example.Tool", "ToolWindow", "tool", false},
      {"Viewer", std::nullopt, "viewer-bin", true},
      {"net.example.Notes", std::nullopt, "notes", false},
  };
  // The whole id and the id's last part name different entries, the later one by its whole id:
  // only the passes' order tells which is the window's.
  const std::vector<DesktopEntryIdentity> ids{
      {"net.example.Notes", std::nullopt, "notes", false},
      {"notes", std::nullopt, "notes-classic", false},
  };
  struct Case {
    const char* name;
    const std::vector<DesktopEntryIdentity>& entries;
    WindowApplicationIdentity window;
    std::optional<size_t> expected;
  };
  const Case cases[] = {
      {"Mousepad by its class", debian, {"Mousepad", "mousepad", "mousepad"}, 1},
      {"Mousepad by its program alone", debian, {"Unnamed", "unnamed", "mousepad"}, 1},
      {"Mousepad's window of another machine", debian, {"Mousepad", "mousepad", ""}, 1},
      {"StartupWMClass first", table, {"ToolWindow", "tool-helper", "tool"}, 1},
      {"StartupWMClass against the instance", table, {"Other", "ToolWindow", ""}, 1},
      {"the whole id before its last part", ids, {"Notes", "notes", ""}, 1},
      {"an id without dots, by its class", table, {"viewer", "notes", "x"}, 2},
      {"the id's last part", table, {"Notes", "notes", ""}, 3},
      {"the program without arguments first", table, {"X", "x", "tool"}, 1},
      {"the program, with arguments when no other", table, {"X", "x", "viewer-bin"}, 2},
      {"nothing", table, {"Else", "else", "else"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(matchDesktopEntry(c.entries, c.window), c.expected) << c.name;
}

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

// A display whose window manager gives no EWMH hints (here: none runs), and what X clients
// write on the root window themselves.
class X11WithoutWindowManager : public SharedX11Server<false> {
 protected:
  void SetUp() override {
    SharedX11Server::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    c = xcb_connect(server_->display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  }
  void TearDown() override {
    if (c) xcb_disconnect(c);
  }

  xcb_atom_t atom(const char* name) {
    auto reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return a;
  }
  void set(xcb_window_t window, const char* property, xcb_atom_t type, const std::vector<uint32_t>& items) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(property), type, 32, static_cast<uint32_t>(items.size()),
                        items.data());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }

  // Turns Qt's loop until `done` holds, a minute at most (the bus stand-in answers on its thread).
  static bool spin(const std::function<bool()>& done) {
    return x11_test::waitFor(
        [&] {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
          return done();
        },
        std::chrono::seconds(60));
  }

  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  QCoreApplication& application = liveTestApplication();
  sim::RecordingLog log;
  sim::SimDisplays displays;
  LiveDispatch dispatch;
};

TEST_F(X11WithoutWindowManager, SaysOnceThatWindowManagementIsOffAndWhy) {
  X11Desktop desktop(X11Connection::open(server_->display()), dispatch, displays, platform::Logger(log, "test", "Host"));
  const auto lines = log.records("Host");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].message.find("does not support EWMH"), std::string::npos) << lines[0].message;
  for (const char* feature : {"the window list", "moving and resizing windows", "workspaces"})
    EXPECT_NE(lines[0].message.find(feature), std::string::npos) << feature;
  EXPECT_EQ(desktop.missingFeatures().size(), 8u);
  EXPECT_TRUE(desktop.windowsFrontToBack().empty());
}

// Desktop numbers as any client may write them: bounded, never overflowing or listed forever.
TEST_F(X11WithoutWindowManager, ExtremeDesktopValuesAreBounded) {
  const xcb_window_t sticky = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, sticky, root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  set(sticky, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {X11Desktop::kAllDesktops});
  set(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {sticky});
  set(root, "_NET_NUMBER_OF_DESKTOPS", XCB_ATOM_CARDINAL, {40000});
  set(root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {0x7FFFFFFF});
  X11Desktop desktop(X11Connection::open(server_->display()), dispatch, displays, platform::Logger(log, "test", "Host"));
  EXPECT_EQ(desktop.desktopCount(), X11Desktop::kMaxDesktops);
  EXPECT_EQ(desktop.currentDesktop(), 0) << "a current desktop past the last is the first";
  EXPECT_EQ(desktop.activeSpace(), 1u);
  const auto spaces = desktop.copySpacesForWindows(platform::kSpaceMaskAll, {sticky});
  ASSERT_TRUE(spaces.has_value());
  EXPECT_EQ(spaces->size(), static_cast<size_t>(X11Desktop::kMaxDesktops));
  EXPECT_EQ(desktop.copyManagedDisplaySpaces()->front().spaces.size(), static_cast<size_t>(X11Desktop::kMaxDesktops));
  set(root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {0xFFFFFFFF});
  EXPECT_EQ(desktop.activeSpace(), 1u);
  xcb_destroy_window(c, sticky);
  xcb_delete_property(c, root, atom("_NET_CLIENT_LIST"));
}

// The window list's levels: the program's own windows kept above the others (its overlays, such
// as the resize's corner bracket laid over the window being resized) are not at the normal
// level, so that nothing takes one for the window under the pointer; its other windows, and
// another application's window kept above (one the user pinned), are.
TEST_F(X11WithoutWindowManager, TheProgramsOwnWindowsKeptAboveAreNotAtTheNormalLevel) {
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const auto window = [&](const std::string& machine, bool above) {
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(machine.size()), machine.data());
    set(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, {static_cast<uint32_t>(::getpid())});
    if (above) set(w, "_NET_WM_STATE", XCB_ATOM_ATOM, {atom("_NET_WM_STATE_ABOVE")});
    return w;
  };
  const xcb_window_t ownAbove = window(host, true), own = window(host, false),
                     othersAbove = window("another-machine.example.org", true);
  set(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {own, othersAbove, ownAbove});
  X11Desktop desktop(X11Connection::open(server_->display()), dispatch, displays, platform::Logger(log, "test", "Host"));
  std::map<uint32_t, int32_t> layers;
  for (const auto& info : desktop.copyWindowInfo(0, platform::kNullWindowID).value_or(std::vector<platform::WindowInfo>{}))
    layers[info.number] = info.layer;
  EXPECT_EQ(layers, (std::map<uint32_t, int32_t>{{ownAbove, 3}, {own, 0}, {othersAbove, 0}}));
  for (xcb_window_t w : {ownAbove, own, othersAbove}) xcb_destroy_window(c, w);
  xcb_delete_property(c, root, atom("_NET_CLIENT_LIST"));
}

// What a look-up under the pointer asks of one application costs the same few X requests
// however many other applications' windows the desktop holds: reading an application's windows
// reads its own only. The requests are counted on the desktop's own connection by their
// sequence numbers.
TEST_F(X11WithoutWindowManager, AnApplicationsWindowsAreReadWithoutReadingEveryWindow) {
  xcb_connection_t* others = xcb_connect(server_->display().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(others));
  const std::string machine = "another-machine.example.org";
  const auto window = [&](xcb_connection_t* owner) {
    const xcb_window_t w = xcb_generate_id(owner);
    xcb_create_window(owner, XCB_COPY_FROM_PARENT, w, root, 0, 0, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(owner, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(machine.size()), machine.data());
    std::free(xcb_get_input_focus_reply(owner, xcb_get_input_focus(owner), nullptr));
    return w;
  };
  const xcb_window_t own = window(c);
  std::vector<uint32_t> list{own};
  for (int i = 0; i < 24; ++i) list.push_back(window(others));
  set(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, list);

  auto connection = X11Connection::open(server_->display());
  ASSERT_TRUE(connection);
  X11Desktop desktop(connection, dispatch, displays, platform::Logger(log, "test", "Host"));
  xcb_connection_t* wire = connection->native().connection;
  const auto requestsOf = [wire](const std::function<void()>& work) {
    const auto next = [wire] {
      const auto cookie = xcb_get_input_focus(wire);
      xcb_discard_reply(wire, cookie.sequence);
      return cookie.sequence;
    };
    const unsigned before = next();
    work();
    return next() - before - 1;
  };
  const auto ownWindow = desktop.window(own);
  ASSERT_TRUE(ownWindow);
  const auto app = desktop.createApplication(ownWindow->pid);
  platform::AXResult<platform::AXValue> windows{platform::AXError::failure, {}};
  const unsigned oneWindow = requestsOf([&] { (void)desktop.window(own); });
  const unsigned application = requestsOf([&] { windows = desktop.copyAttributeValue(app, platform::kAXWindowsAttribute); });
  ASSERT_EQ(windows.error, platform::AXError::success);
  const auto elements = windows.value.arrayValue();
  ASSERT_TRUE(elements && elements->size() == 1) << "the application's windows are its own";
  EXPECT_EQ(desktop.getWindow(elements->front().elementValue()).value, own);
  EXPECT_LE(application, oneWindow) << "an application's windows took " << application
                                    << " requests where reading its one window takes " << oneWindow;

  // The window list's entry of one window, as the look-up asks for it, is the full list's.
  std::optional<std::vector<platform::WindowInfo>> entry;
  const unsigned listEntry =
      requestsOf([&] { entry = desktop.copyWindowInfo(platform::kWindowListOptionIncludingWindow, own); });
  const auto full = desktop.copyWindowInfo(0, platform::kNullWindowID);
  ASSERT_TRUE(entry && full);
  ASSERT_EQ(entry->size(), 1u);
  const auto same = std::find_if(full->begin(), full->end(), [&](const auto& info) { return info.number == own; });
  ASSERT_NE(same, full->end());
  EXPECT_EQ(entry->front(), *same);
  EXPECT_LE(listEntry, oneWindow + 2) << "one window's entry took " << listEntry << " requests";

  for (uint32_t w : list) xcb_destroy_window(w == own ? c : others, w);
  xcb_disconnect(others);
  xcb_delete_property(c, root, atom("_NET_CLIENT_LIST"));
}

// The accessibility bus of a test's own session: the session bus stands in for it too, so the
// test's own connection can send a toolkit's events.
class AccessibilityBusStandIn final : public QDBusVirtualObject {
 public:
  explicit AccessibilityBusStandIn(std::string address) : address_(std::move(address)) {
    connection_.registerVirtualObject(QStringLiteral("/org/a11y/bus"), this);
    connection_.registerService(QStringLiteral("org.a11y.Bus"));
  }
  ~AccessibilityBusStandIn() override {
    connection_.unregisterObject(QStringLiteral("/org/a11y/bus"));
    QDBusConnection::disconnectFromBus(connection_.name());
  }
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() == QLatin1String("GetAddress"))
      connection.send(message.createReply(QString::fromStdString(address_)));
    else
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(true))));  // IsEnabled
    return true;
  }

 private:
  std::string address_;
  QDBusConnection connection_ =
      QDBusConnection::connectToBus(QString::fromStdString(address_), QStringLiteral("a11y-bus-stand-in"));
};

// The desktop's windows and its accessibility bus, with the stand-in serving that bus's address
// on a private session bus.
struct StandInAccessibility {
  StandInAccessibility(const std::string& sessionAddress, const std::string& display, LiveDispatch& dispatch,
                       sim::SimDisplays& displays, sim::RecordingLog& log)
      : standIn(sessionAddress),
        windows(X11Connection::open(display), dispatch, displays, platform::Logger(log, "test", "Host")),
        bus(AtSpiBus::Options{.sessionBusAddress = sessionAddress}, platform::Logger(log, "test", "Accessibility")) {}
  AccessibilityBusStandIn standIn;
  X11Desktop windows;
  AtSpiBus bus;
};

// A toolkit that focuses and removes elements all the time (a busy page) leaves no growing
// table: an element goes when its object goes, and the rest are bounded.
TEST_F(X11WithoutWindowManager, BusElementsGoWithTheirObjectsAndStayBounded) {
  fake_bluez::PrivateBus session;
  ASSERT_FALSE(session.address().empty()) << session.error();
  StandInAccessibility a11y(session.address(), server_->display(), dispatch, displays, log);
  ASSERT_TRUE(spin([&] { return a11y.bus.isReachable(); })) << "the stand-in accessibility bus was not reached";
  AtSpiAccessibility ax(a11y.windows, a11y.bus);
  int focused = 0, destroyed = 0;
  AXUIElementRef lastFocused;
  auto observer = ax.createObserver(::getpid(), dispatch.mainQueue(),
                                    [&](platform::AXObserver&, const AXUIElementRef& e, const std::string& name) {
                                      if (name == platform::kAXUIElementDestroyedNotification) {
                                        ++destroyed;
                                      } else {
                                        ++focused;
                                        lastFocused = e;
                                      }
                                    });
  ASSERT_TRUE(observer.ok());
  auto application = ax.createApplication(::getpid());
  ASSERT_EQ(observer.value->addNotification(application, "AXFocusedUIElementChanged"), AXError::success);
  ASSERT_EQ(observer.value->addNotification(application, platform::kAXUIElementDestroyedNotification), AXError::success);

  QDBusConnection toolkit = QDBusConnection::connectToBus(QString::fromStdString(session.address()), "toolkit");
  ASSERT_TRUE(toolkit.isConnected());
  const auto path = [](int i) { return QStringLiteral("/org/a11y/atspi/accessible/%1").arg(i); };
  const auto send = [&](const QString& at, const char* member, const QString& detail, const QVariant& data) {
    auto signal = QDBusMessage::createSignal(at, QStringLiteral("org.a11y.atspi.Event.Object"), QString::fromLatin1(member));
    signal << detail << 1 << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariantMap{};
    toolkit.send(signal);
  };
  const auto focus = [&](int i) { send(path(i), "StateChanged", QStringLiteral("focused"), 0); };
  const auto remove = [&](int i) {
    send(QStringLiteral("/org/a11y/atspi/accessible/root"), "ChildrenChanged", QStringLiteral("remove"),
         QVariant::fromValue(QDBusObjectPath(path(i))));
  };

  focus(0);
  ASSERT_TRUE(spin([&] { return focused == 1; })) << "the toolkit's first event never arrived";
  EXPECT_EQ(ax.getPid(lastFocused).value, ::getpid());
  EXPECT_EQ(ax.elementCount(), 1u);
  remove(0);
  ASSERT_TRUE(spin([&] { return destroyed == 1; }));
  EXPECT_EQ(ax.elementCount(), 0u) << "a removed element was kept";
  EXPECT_EQ(ax.getPid(lastFocused).error, AXError::invalidUIElement) << "a removed element still answers";

  // Up to the bound every element is kept; one past it, the table shrinks back under it.
  const int bound = static_cast<int>(AtSpiAccessibility::kMaxElements);
  for (int i = 1; i <= bound; ++i) focus(i);
  ASSERT_TRUE(spin([&] { return focused == 1 + bound; })) << "only " << focused << " focus events arrived";
  EXPECT_EQ(ax.elementCount(), AtSpiAccessibility::kMaxElements) << "elements went before the bound";
  focus(bound + 1);
  ASSERT_TRUE(spin([&] { return focused == 2 + bound; }));
  EXPECT_LT(ax.elementCount(), AtSpiAccessibility::kMaxElements) << "one past the bound was kept";
  const int stream = bound * 2 + 100;
  for (int i = bound + 2; i <= stream; ++i) focus(i);
  ASSERT_TRUE(spin([&] { return focused == 1 + stream; })) << "only " << focused << " focus events arrived";
  EXPECT_LE(ax.elementCount(), AtSpiAccessibility::kMaxElements);
  EXPECT_EQ(ax.getPid(lastFocused).value, ::getpid()) << "the latest element went before older ones";
  for (int i = 1; i <= stream; ++i) remove(stream + i);
  ASSERT_TRUE(spin([&] { return destroyed == 1 + stream; })) << "only " << destroyed << " removals arrived";
  EXPECT_LE(ax.elementCount(), AtSpiAccessibility::kMaxElements) << "removals of unknown elements added some";
  QDBusConnection::disconnectFromBus("toolkit");
}

// A toolkit whose element answers its role, while asking for its parent comes back as a time-out
// (the error a peer gone also leaves). It answers on a thread of its own: the bus calls it
// serves block the test's thread.
class StalledParentToolkit final : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() == QLatin1String("GetRole"))
      connection.send(message.createReply(QVariant::fromValue(29u)));  // a label
    else
      connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                               QStringLiteral("no reply")));
    return true;
  }
};

// An element's window found by walking up its parents: a walk cut short by a parent that did
// not come back says it could not complete, not that the element has no window.
TEST_F(X11WithoutWindowManager, AWindowWalkCutShortCouldNotComplete) {
  fake_bluez::PrivateBus session;
  ASSERT_FALSE(session.address().empty()) << session.error();
  StandInAccessibility a11y(session.address(), server_->display(), dispatch, displays, log);
  ASSERT_TRUE(spin([&] { return a11y.bus.isReachable(); })) << "the stand-in accessibility bus was not reached";
  AtSpiAccessibility ax(a11y.windows, a11y.bus);
  AXUIElementRef focusedElement;
  auto observer = ax.createObserver(::getpid(), dispatch.mainQueue(),
                                    [&](platform::AXObserver&, const AXUIElementRef& e, const std::string&) {
                                      focusedElement = e;
                                    });
  ASSERT_TRUE(observer.ok());
  ASSERT_EQ(observer.value->addNotification(ax.createApplication(::getpid()), "AXFocusedUIElementChanged"),
            AXError::success);

  QThread serving;
  StalledParentToolkit element;
  element.moveToThread(&serving);
  serving.start();
  {
    QDBusConnection toolkit = QDBusConnection::connectToBus(QString::fromStdString(session.address()), "toolkit");
    ASSERT_TRUE(toolkit.isConnected());
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/7");
    ASSERT_TRUE(toolkit.registerVirtualObject(path, &element));
    auto signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                             QStringLiteral("StateChanged"));
    signal << QStringLiteral("focused") << 1 << 0 << QVariant::fromValue(QDBusVariant(0)) << QVariantMap{};
    toolkit.send(signal);
    ASSERT_TRUE(spin([&] { return focusedElement != nullptr; })) << "the toolkit's event never arrived";
    ax.setMessagingTimeout(focusedElement, 5.0f);
    ASSERT_EQ(ax.copyAttributeValue(focusedElement, platform::kAXRoleAttribute).error, AXError::success);
    EXPECT_EQ(ax.copyAttributeValue(focusedElement, platform::kAXWindowAttribute).error, AXError::cannotComplete);
    toolkit.unregisterObject(path);
  }
  QDBusConnection::disconnectFromBus("toolkit");
  serving.quit();
  serving.wait();
}

// The user's layout on the program's own keyboards. Each input master brings a keyboard device
// of its own ("<name> XTEST keyboard"), made, as any new device, with the server's default
// layout: a master named with the program's prefix stands in for its virtual keyboards.
class X11Keyboards : public X11WithoutWindowManager {
 protected:
  void SetUp() override {
    X11WithoutWindowManager::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto extension = xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr);
    ASSERT_TRUE(extension && extension->supported);
    std::free(extension);
  }

  // Runs one of the X keyboard tools on the display; whether it ended well within the limit.
  bool run(std::vector<std::string> arguments) {
    const pid_t tool = x11_test::spawn(arguments, {});
    int status = -1;
    const bool ended = tool > 0 && x11_test::waitFor([&] { return ::waitpid(tool, &status, WNOHANG) == tool; });
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  bool setLayout(const char* layout) { return run({"setxkbmap", "-display", server_->display(), "-layout", layout}); }

  std::string symbols(xcb_xkb_device_spec_t device) {
    auto reply = xcb_xkb_get_names_reply(c, xcb_xkb_get_names(c, device, XCB_XKB_NAME_DETAIL_SYMBOLS), nullptr);
    if (!reply) return {};
    const xcb_atom_t name = *static_cast<const xcb_atom_t*>(xcb_xkb_get_names_value_list(reply));
    std::free(reply);
    auto text = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, name), nullptr);
    std::string out = text ? std::string(xcb_get_atom_name_name(text), static_cast<size_t>(xcb_get_atom_name_name_length(text))) : "";
    std::free(text);
    return out;
  }
  // The first keysym of a key on a device; 0 when it has none.
  uint32_t keysym(xcb_xkb_device_spec_t device, uint8_t keycode) {
    auto reply = xcb_xkb_get_map_reply(
        c, xcb_xkb_get_map(c, device, 0, XCB_XKB_MAP_PART_KEY_SYMS, 0, 0, keycode, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
        nullptr);
    uint32_t sym = 0;
    // Only the key's symbols: its map (8 bytes), then its keysyms.
    if (reply && reply->present == XCB_XKB_MAP_PART_KEY_SYMS && reply->nKeySyms == 1 &&
        32 + reply->length * 4 >= sizeof *reply + 8 + sizeof sym)
      std::memcpy(&sym, reinterpret_cast<const uint8_t*>(reply) + sizeof *reply + 8, sizeof sym);
    std::free(reply);
    return sym;
  }
  std::optional<xcb_input_device_id_t> device(const std::string& name) {
    auto reply = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
    std::optional<xcb_input_device_id_t> found;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply); reply && it.rem; xcb_input_xi_device_info_next(&it))
      if (std::string(xcb_input_xi_device_info_name(it.data), it.data->name_len) == name) found = it.data->deviceid;
    std::free(reply);
    return found;
  }
  void addMaster(const std::string& name) {
    std::vector<uint8_t> change(8 + (name.size() + 3) / 4 * 4, 0);
    const uint16_t fields[] = {XCB_INPUT_HIERARCHY_CHANGE_TYPE_ADD_MASTER, static_cast<uint16_t>(change.size() / 4),
                               static_cast<uint16_t>(name.size())};
    std::memcpy(change.data(), fields, sizeof fields);
    change[6] = 1;  // send core events
    change[7] = 1;  // enabled
    std::memcpy(change.data() + 8, name.data(), name.size());
    xcb_input_xi_change_hierarchy(c, 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(change.data()));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
  void removeMaster(const std::string& name) {
    const auto keyboard = device(name + " keyboard");
    if (!keyboard) return;
    const uint16_t change[] = {XCB_INPUT_HIERARCHY_CHANGE_TYPE_REMOVE_MASTER, 3, *keyboard, 2 /* floating */, 0, 0};
    xcb_input_xi_change_hierarchy(c, 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(change));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
  // A key pressed and released on the core keyboard's own test device, as the XTEST extension
  // types (its FakeInput request, which xcb's headers here leave out).
  void type(uint8_t keycode) {
    static xcb_extension_t xtest{"XTEST", 0};
    for (uint8_t kind : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
      uint8_t request[36] = {};
      request[4] = kind;
      request[5] = keycode;
      iovec parts[3];
      parts[2].iov_base = request;
      parts[2].iov_len = sizeof request;
      xcb_protocol_request_t fakeInput{1, &xtest, 2, 1};
      xcb_send_request(c, 0, parts + 2, &fakeInput);
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
};

TEST_F(X11Keyboards, TheProgramsKeyboardsTakeTheUsersLayout) {
  ASSERT_TRUE(setLayout("de")) << "setxkbmap could not set the user's layout";
  const std::string german = symbols(XCB_XKB_ID_USE_CORE_KBD);
  ASSERT_NE(german.find("de"), std::string::npos) << german;
  addMaster("Other test");
  const auto other = device("Other test XTEST keyboard");
  ASSERT_TRUE(other.has_value());
  ASSERT_NE(symbols(*other), german) << "a new device already gets the user's layout here";

  auto layout = X11KeyboardLayout::start(server_->display(), kVirtualDevicePrefix, platform::Logger(log, "test", "Input"));
  ASSERT_NE(layout, nullptr);
  addMaster("Corvane test");
  const auto ours = device("Corvane test XTEST keyboard");
  ASSERT_TRUE(ours.has_value());
  EXPECT_TRUE(x11_test::waitFor([&] { return symbols(*ours) == german; })) << symbols(*ours);

  // A layout loaded later reaches it too: the server hands one only to the devices of the core
  // keyboard, and this one belongs to its own master.
  ASSERT_TRUE(setLayout("fr"));
  const std::string french = symbols(XCB_XKB_ID_USE_CORE_KBD);
  EXPECT_TRUE(x11_test::waitFor([&] { return symbols(*ours) == french; })) << symbols(*ours);
  EXPECT_NE(symbols(*other), french) << "a device not the program's was changed";
  EXPECT_TRUE(log.records("Input").empty());

  layout.reset();
  removeMaster("Corvane test");
  removeMaster("Other test");
  setLayout("us");
}

// A keymap loaded with xkbcomp names components the server cannot load by name: the keymap
// itself reaches the program's keyboards, when they appear and when it changes; never the
// keymap the core keyboard takes on from the device that typed last.
TEST_F(X11Keyboards, ACustomKeymapReachesTheProgramsKeyboards) {
  constexpr uint8_t kQ = 24;  // the key left of W, AD01
  constexpr uint32_t kLetterQ = 0x71, kSection = 0xA7, kEAcute = 0xE9;
  sim::TemporaryFolder folder;
  const auto loadKeymap = [&](const char* symbol) {
    const auto file = folder.path() / "custom.xkb";
    std::ofstream(file) << "xkb_keymap {\n"
                           "  xkb_keycodes { include \"evdev+aliases(qwerty)\" };\n"
                           "  xkb_types { include \"complete\" };\n"
                           "  xkb_compat { include \"complete\" };\n"
                           "  xkb_symbols \"corvane-test-custom\" {\n"
                           "    include \"pc+us+inet(evdev)\"\n"
                           "    key <AD01> { [ " << symbol << " ] };\n"
                           "  };\n"
                           "  xkb_geometry { include \"pc(pc105)\" };\n"
                           "};\n";
    return run({"xkbcomp", "-w0", file.string(), server_->display()});
  };
  addMaster("Other test");
  const auto other = device("Other test XTEST keyboard");
  ASSERT_TRUE(other.has_value());
  auto layout = X11KeyboardLayout::start(server_->display(), kVirtualDevicePrefix, platform::Logger(log, "test", "Input"));
  ASSERT_NE(layout, nullptr);

  ASSERT_TRUE(loadKeymap("section, degree")) << "xkbcomp could not load the keymap";
  ASSERT_EQ(keysym(XCB_XKB_ID_USE_CORE_KBD, kQ), kSection);
  ASSERT_EQ(symbols(XCB_XKB_ID_USE_CORE_KBD), "corvane-test-custom");
  addMaster("Corvane test");
  const auto ours = device("Corvane test XTEST keyboard");
  ASSERT_TRUE(ours.has_value());
  EXPECT_TRUE(x11_test::waitFor([&] { return keysym(*ours, kQ) == kSection; })) << "a new keyboard kept its default keymap";
  EXPECT_EQ(symbols(*ours), "corvane-test-custom") << "the keymap's names did not come with it";

  // A changed keymap reaches it too (it belongs to a master of its own, which the server leaves
  // alone), and a keyboard that appears after it (which the follower takes in turn, after the
  // keymap's changes).
  ASSERT_TRUE(loadKeymap("eacute, Eacute"));
  EXPECT_TRUE(x11_test::waitFor([&] { return keysym(*ours, kQ) == kEAcute; })) << "a keymap loaded later was not followed";
  addMaster("Corvane second");
  const auto second = device("Corvane second XTEST keyboard");
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(x11_test::waitFor([&] { return keysym(*second, kQ) == kEAcute; }));

  // The core keyboard takes on the default keymap of its test device, which types last; a
  // keyboard of the program's that appears then still gets the user's keymap, and the ones
  // there keep it.
  const auto coreTestDevice = device("Virtual core XTEST keyboard");
  ASSERT_TRUE(coreTestDevice.has_value());
  ASSERT_TRUE(run({"setxkbmap", "-display", server_->display(), "-device", std::to_string(*coreTestDevice), "-layout", "us"}));
  type(kQ);
  ASSERT_TRUE(x11_test::waitFor([&] { return keysym(XCB_XKB_ID_USE_CORE_KBD, kQ) == kLetterQ; }))
      << "the core keyboard did not take on the keymap of the device that typed";
  addMaster("Corvane third");
  const auto third = device("Corvane third XTEST keyboard");
  ASSERT_TRUE(third.has_value());
  EXPECT_TRUE(x11_test::waitFor([&] { return keysym(*third, kQ) == kEAcute; }))
      << "a new keyboard got " << std::hex << keysym(*third, kQ) << ", not the user's keymap";
  for (const auto device : {*ours, *second})
    EXPECT_EQ(keysym(device, kQ), kEAcute) << "the last typed keyboard's keymap spread to the program's keyboards";
  EXPECT_EQ(keysym(*other, kQ), kLetterQ) << "a device not the program's was changed";
  for (const auto& r : log.records("Input")) ADD_FAILURE() << r.message;

  layout.reset();
  removeMaster("Corvane third");
  removeMaster("Corvane second");
  removeMaster("Corvane test");
  removeMaster("Other test");
  setLayout("us");
}

// The requests that copy a keymap come only from replies as whole as their counts say.
TEST_F(X11Keyboards, AKeymapIsCopiedOnlyFromWholeReplies) {
  const auto whole = [](void* reply) {
    std::vector<uint8_t> out;
    if (!reply) return out;
    const auto* bytes = static_cast<const uint8_t*>(reply);
    out.assign(bytes, bytes + 32 + size_t{static_cast<const xcb_generic_reply_t*>(reply)->length} * 4);
    std::free(reply);
    return out;
  };
  const xcb_xkb_device_spec_t core = XCB_XKB_ID_USE_CORE_KBD;
  using x11_keyboard_layout::KeymapReplies;
  const KeymapReplies replies{
      whole(xcb_xkb_get_map_reply(c, xcb_xkb_get_map(c, core, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr)),
      whole(xcb_xkb_get_compat_map_reply(c, xcb_xkb_get_compat_map(c, core, 0xF, 1, 0, 0), nullptr)),
      whole(xcb_xkb_get_indicator_map_reply(c, xcb_xkb_get_indicator_map(c, core, 0xFFFFFFFF), nullptr)),
      whole(xcb_xkb_get_names_reply(c, xcb_xkb_get_names(c, core, 0x3FFF), nullptr))};
  const auto requests = x11_keyboard_layout::keymapRequests(replies, 3);
  ASSERT_TRUE(requests.has_value());
  EXPECT_EQ(requests->size(), 4u);
  for (const auto& request : *requests) EXPECT_EQ(request.size() % 4, 0u) << "a request of whole 4-byte units";
  const std::pair<const char*, std::vector<uint8_t> KeymapReplies::*> parts[] = {
      {"map", &KeymapReplies::map},
      {"compatibility map", &KeymapReplies::compat},
      {"indicator maps", &KeymapReplies::indicators},
      {"names", &KeymapReplies::names}};
  for (const auto& [name, part] : parts) {
    // Cut by a byte or a few (a reader one byte loose takes the missing one from past the end),
    // by a unit, by half and to the header.
    const size_t size = (replies.*part).size();
    for (size_t cut : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size / 2, size - 20}) {
      KeymapReplies shorter = replies;
      // A copy of exactly the shorter size, so that a read past its end leaves the allocation.
      shorter.*part = std::vector<uint8_t>((replies.*part).begin(), (replies.*part).end() - static_cast<ptrdiff_t>(cut));
      EXPECT_EQ(x11_keyboard_layout::keymapRequests(shorter, 3), std::nullopt) << "the " << name << " cut by " << cut;
    }
  }
}

// The mice's natural scrolling from what the server says of its pointers: the first mouse that
// publishes it, a touchpad's never.
TEST(X11PointerSettingsChoice, TheFirstMouseThatPublishesItDecides) {
  using x11_pointer_settings::Pointer;
  struct Case {
    const char* name;
    std::vector<Pointer> pointers;
    std::optional<bool> natural;
  };
  const Pointer mouseOn{"mouse", true, false}, mouseOff{"mouse", false, false}, silent{"evdev mouse", {}, false};
  const Pointer padOn{"touchpad", true, true}, padOff{"touchpad", false, true};
  for (const auto& c : std::vector<Case>{
           {"no pointers", {}, std::nullopt},
           {"none publishes it", {silent}, std::nullopt},
           {"a mouse on", {mouseOn}, true},
           {"a mouse off", {mouseOff}, false},
           {"after a silent one", {silent, mouseOff}, false},
           {"the first of two", {mouseOff, mouseOn}, false},
           {"the first of two, on", {mouseOn, mouseOff}, true},
           {"a touchpad alone", {padOn}, std::nullopt},
           {"a touchpad first", {padOn, mouseOff}, false},
           {"a touchpad off first", {padOff, mouseOn}, true},
       }) {
    EXPECT_EQ(x11_pointer_settings::naturalScrolling(c.pointers), c.natural) << c.name;
  }
}

// An 8-bit property reply's first item, from the reply's own bytes: none for another format, no
// items, or a reply shorter than its length says.
TEST(X11PointerSettingsChoice, APropertyIsReadOnlyFromAWholeReply) {
  const auto reply = [](uint8_t format, uint32_t items, uint32_t length, std::vector<uint8_t> data) {
    std::vector<uint8_t> bytes(32, 0);
    bytes[0] = 1;
    std::memcpy(&bytes[4], &length, 4);
    std::memcpy(&bytes[16], &items, 4);
    bytes[20] = format;
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
  };
  EXPECT_EQ(x11_pointer_settings::firstByte(reply(8, 1, 1, {1, 0, 0, 0})), std::optional<uint8_t>(1));
  EXPECT_EQ(x11_pointer_settings::firstByte(reply(8, 1, 1, {0, 0, 0, 0})), std::optional<uint8_t>(0));
  EXPECT_EQ(x11_pointer_settings::firstByte(reply(8, 0, 0, {})), std::nullopt);
  EXPECT_EQ(x11_pointer_settings::firstByte(reply(32, 1, 1, {1, 0, 0, 0})), std::nullopt);
  EXPECT_EQ(x11_pointer_settings::firstByte(reply(8, 1, 1, {1, 0, 0})), std::nullopt) << "a byte short";
  EXPECT_EQ(x11_pointer_settings::firstByte(reply(8, 1, 0, {})), std::nullopt) << "a length that holds no item";
  EXPECT_EQ(x11_pointer_settings::firstByte(std::vector<uint8_t>(31, 8)), std::nullopt) << "no whole header";
}

// On a real server: its pointers publish no natural scrolling until one has the driver's
// property (set here as the driver sets it), which then decides, and a touchpad's (one with the
// driver's tapping property) does not count.
TEST_F(X11Keyboards, NaturalScrollingIsTheMousePropertyOfTheServer) {
  auto connection = X11Connection::open(server_->display());
  ASSERT_NE(connection, nullptr);
  X11PointerSettings settings(connection);
  EXPECT_EQ(settings.naturalScrolling(), std::nullopt) << "a server whose pointers publish nothing";

  // The server's first pointer device.
  std::optional<xcb_input_device_id_t> pointer;
  auto devices = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
  ASSERT_NE(devices, nullptr);
  for (auto it = xcb_input_xi_query_device_infos_iterator(devices); it.rem && !pointer; xcb_input_xi_device_info_next(&it))
    if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER) pointer = it.data->deviceid;
  std::free(devices);
  ASSERT_TRUE(pointer.has_value());
  const auto setByte = [&](const char* name, uint8_t value) {
    const uint8_t items[4] = {value, 0, 0, 0};  // xcb sends the items padded to whole units
    xcb_input_xi_change_property(c, *pointer, XCB_PROP_MODE_REPLACE, XCB_INPUT_PROPERTY_FORMAT_8_BITS, atom(name),
                                 XCB_ATOM_INTEGER, 1, items);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  };
  const auto remove = [&](const char* name) {
    xcb_input_xi_delete_property(c, *pointer, atom(name));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  };
  setByte("libinput Natural Scrolling Enabled", 1);
  EXPECT_EQ(settings.naturalScrolling(), std::optional(true));
  setByte("libinput Natural Scrolling Enabled", 0);
  EXPECT_EQ(settings.naturalScrolling(), std::optional(false));
  setByte("libinput Tapping Enabled", 1);
  EXPECT_EQ(settings.naturalScrolling(), std::nullopt) << "a touchpad's setting counted";
  remove("libinput Tapping Enabled");
  remove("libinput Natural Scrolling Enabled");
  EXPECT_EQ(settings.naturalScrolling(), std::nullopt);
}

// On a real server: its pointers have no speed of their own until one has the driver's property
// (Xvfb's do not: no device is offered and none is given the property), and then the device is
// offered with the ids of the kernel device its node names, its speed read and written as the
// float the driver keeps.
TEST_F(X11Keyboards, PointerSpeedsAreTheDriverPropertyOfTheServersPointers) {
  auto connection = X11Connection::open(server_->display());
  ASSERT_NE(connection, nullptr);
  sim::TemporaryFolder sysfs;
  X11PointerSpeeds speeds(connection, sysfs.path());

  std::optional<xcb_input_device_id_t> pointer;
  auto devices = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
  ASSERT_NE(devices, nullptr);
  for (auto it = xcb_input_xi_query_device_infos_iterator(devices); it.rem && !pointer; xcb_input_xi_device_info_next(&it))
    if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER) pointer = it.data->deviceid;
  std::free(devices);
  ASSERT_TRUE(pointer.has_value());
  const auto propertyNames = [&] {
    std::vector<xcb_atom_t> names;
    auto reply = xcb_input_xi_list_properties_reply(c, xcb_input_xi_list_properties(c, *pointer), nullptr);
    if (!reply) return names;
    const xcb_atom_t* atoms = xcb_input_xi_list_properties_properties(reply);
    names.assign(atoms, atoms + xcb_input_xi_list_properties_properties_length(reply));
    std::free(reply);
    return names;
  };

  const auto before = propertyNames();
  EXPECT_TRUE(speeds.devices().empty()) << "a server whose pointers keep no speed";
  EXPECT_EQ(speeds.speed(*pointer), std::nullopt);
  EXPECT_FALSE(speeds.setSpeed(*pointer, 0.5f));
  EXPECT_EQ(propertyNames(), before) << "a device was given a property";

  // The driver's properties, as it sets them: the speed and the kernel node it reads.
  const float start = 0.25f;
  xcb_input_xi_change_property(c, *pointer, XCB_PROP_MODE_REPLACE, XCB_INPUT_PROPERTY_FORMAT_32_BITS,
                               atom("libinput Accel Speed"), atom("FLOAT"), 1, &start);
  const std::string node = "/dev/input/event7";
  std::vector<char> padded(node.begin(), node.end());  // xcb sends the items padded to whole units
  padded.resize((node.size() + 3) / 4 * 4);
  xcb_input_xi_change_property(c, *pointer, XCB_PROP_MODE_REPLACE, XCB_INPUT_PROPERTY_FORMAT_8_BITS,
                               atom("Device Node"), XCB_ATOM_STRING, static_cast<uint32_t>(node.size()), padded.data());
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  const auto folder = sysfs.path() / "class" / "input" / "event7" / "device";
  std::filesystem::create_directories(folder / "id");
  const auto write = [](const std::filesystem::path& file, const char* text) { std::ofstream(file) << text << "\n"; };
  write(folder / "id" / "vendor", "1d57");
  write(folder / "id" / "product", "ad17");
  write(folder / "id" / "bustype", "0003");
  write(folder / "phys", "usb-0000:00:14.0-2/input0");
  write(folder / "uniq", "");

  auto listed = speeds.devices();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].device, *pointer);
  EXPECT_EQ(listed[0].vendorID, std::optional<int64_t>(0x1D57));
  EXPECT_EQ(listed[0].productID, std::optional<int64_t>(0xAD17));
  EXPECT_EQ(listed[0].locationID, hidLocationID(0x03, "", "usb-0000:00:14.0-2/input1")) << "the HID device's location";
  EXPECT_TRUE(listed[0].mouse);
  EXPECT_EQ(listed[0].speed, start);

  EXPECT_TRUE(speeds.setSpeed(*pointer, -0.7f));
  float stored = 0;
  auto reply = xcb_input_xi_get_property_reply(
      c, xcb_input_xi_get_property(c, *pointer, 0, atom("libinput Accel Speed"), XCB_ATOM_ANY, 0, 1), nullptr);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->type, atom("FLOAT"));
  ASSERT_EQ(reply->num_items, 1u);
  std::memcpy(&stored, reinterpret_cast<const uint8_t*>(reply) + sizeof *reply, sizeof stored);
  std::free(reply);
  EXPECT_EQ(stored, -0.7f);
  EXPECT_EQ(speeds.speed(*pointer), std::optional<float>(-0.7f));

  // A touchpad (the driver gives only touchpads tapping) is no mouse.
  const uint8_t tap[4] = {1, 0, 0, 0};
  xcb_input_xi_change_property(c, *pointer, XCB_PROP_MODE_REPLACE, XCB_INPUT_PROPERTY_FORMAT_8_BITS,
                               atom("libinput Tapping Enabled"), XCB_ATOM_INTEGER, 1, tap);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  listed = speeds.devices();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0].mouse);

  // The server is the suite's: its pointer goes back as it was.
  for (const char* name : {"libinput Tapping Enabled", "Device Node", "libinput Accel Speed"})
    xcb_input_xi_delete_property(c, *pointer, atom(name));
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  EXPECT_TRUE(speeds.devices().empty());
}

// While the program holds a mouse the pointer moves by its mirror: a speed set on the mouse is
// set on the mirror, and a mirror that comes, or whose mouse another client speeds up, takes
// the mouse's speed. The server's pointers stand for them here (the mouse, and the XTest
// pointer of a master added for the mirror), the kernel's record of each in a sysfs of its own.
TEST_F(X11Keyboards, AMouseSpeedIsItsMirrorsToo) {
  auto connection = X11Connection::open(server_->display());
  ASSERT_NE(connection, nullptr);
  sim::TemporaryFolder sysfs;
  X11PointerSpeeds speeds(connection, sysfs.path());

  const auto slavePointers = [&] {
    std::map<std::string, xcb_input_device_id_t> out;
    auto reply = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply); reply && it.rem; xcb_input_xi_device_info_next(&it))
      if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER)
        out[std::string(xcb_input_xi_device_info_name(it.data), it.data->name_len)] = it.data->deviceid;
    std::free(reply);
    return out;
  };
  const auto sync = [&] { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); };
  const auto before = slavePointers();
  ASSERT_FALSE(before.empty());
  const xcb_input_device_id_t mouse = before.begin()->second;
  // A master named "Mirror Stand-in", whose XTest pointer stands for the mirror.
  const std::string master = "Mirror Stand-in";
  std::vector<uint8_t> add(8 + (master.size() + 3) / 4 * 4, 0);
  const xcb_input_add_master_t head{XCB_INPUT_HIERARCHY_CHANGE_TYPE_ADD_MASTER, static_cast<uint16_t>(add.size() / 4),
                                    static_cast<uint16_t>(master.size()), 1, 1};
  std::memcpy(add.data(), &head, sizeof head);
  std::memcpy(add.data() + 8, master.data(), master.size());
  xcb_input_xi_change_hierarchy(c, 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(add.data()));
  sync();
  const auto after = slavePointers();
  ASSERT_TRUE(after.count(master + " XTEST pointer"));
  const xcb_input_device_id_t mirror = after.at(master + " XTEST pointer");
  std::optional<xcb_input_device_id_t> masterID;
  {
    auto reply = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, mirror), nullptr);
    if (reply && reply->num_infos == 1) masterID = xcb_input_xi_query_device_infos_iterator(reply).data->attachment;
    std::free(reply);
  }
  const auto removeMaster = [&] {
    if (!masterID) return;
    const xcb_input_remove_master_t remove{XCB_INPUT_HIERARCHY_CHANGE_TYPE_REMOVE_MASTER, 3, *masterID,
                                           XCB_INPUT_CHANGE_MODE_FLOAT, 0, 0, 0};
    xcb_input_xi_change_hierarchy(c, 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(&remove));
    sync();
  };

  const auto write = [](const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
  };
  const auto kernelDevice = [&](int number, const std::string& name, const std::string& phys) {
    const auto folder = sysfs.path() / "class" / "input" / ("event" + std::to_string(number)) / "device";
    write(folder / "name", name);
    write(folder / "phys", phys);
    write(folder / "id" / "bustype", "0003");
    write(folder / "id" / "vendor", "1d57");
    write(folder / "id" / "product", "ad17");
  };
  kernelDevice(7, "Kernel Test Mouse", "usb-0000:00:14.0-2/input0");
  kernelDevice(9, "Corvane mirror of Kernel Test Mouse", "corvane-mirror/event7");
  const auto setNode = [&](xcb_input_device_id_t device, const std::string& node) {
    std::vector<char> padded(node.begin(), node.end());
    padded.resize((node.size() + 3) / 4 * 4);
    xcb_input_xi_change_property(c, device, XCB_PROP_MODE_REPLACE, XCB_INPUT_PROPERTY_FORMAT_8_BITS,
                                 atom("Device Node"), XCB_ATOM_STRING, static_cast<uint32_t>(node.size()), padded.data());
  };
  const auto setSpeed = [&](xcb_input_device_id_t device, float speed) {
    xcb_input_xi_change_property(c, device, XCB_PROP_MODE_REPLACE, XCB_INPUT_PROPERTY_FORMAT_32_BITS,
                                 atom("libinput Accel Speed"), atom("FLOAT"), 1, &speed);
    sync();
  };
  const auto speedOf = [&](xcb_input_device_id_t device) -> std::optional<float> {
    auto reply = xcb_input_xi_get_property_reply(
        c, xcb_input_xi_get_property(c, device, 0, atom("libinput Accel Speed"), XCB_ATOM_ANY, 0, 1), nullptr);
    std::optional<float> out;
    if (reply && reply->type == atom("FLOAT") && reply->num_items == 1) {
      float value;
      std::memcpy(&value, reinterpret_cast<const uint8_t*>(reply) + sizeof *reply, sizeof value);
      out = value;
    }
    std::free(reply);
    return out;
  };

  setNode(mouse, "/dev/input/event7");
  setSpeed(mouse, 0.25f);
  // The mirror comes with the driver's default.
  setNode(mirror, "/dev/input/event9");
  setSpeed(mirror, 0.0f);
  const auto listed = speeds.devices();
  ASSERT_EQ(listed.size(), 1u) << "the mirror is the program's own";
  EXPECT_EQ(listed[0].device, mouse);

  // Written and put back on both (nobody follows yet).
  EXPECT_TRUE(speeds.setSpeed(mouse, -0.7f));
  EXPECT_EQ(speedOf(mouse), std::optional<float>(-0.7f));
  EXPECT_EQ(speedOf(mirror), std::optional<float>(-0.7f));
  EXPECT_TRUE(speeds.setSpeed(mouse, 0.25f));
  EXPECT_EQ(speedOf(mirror), std::optional<float>(0.25f));

  // Following: a mirror there at the start, one that comes later, a speed another client sets.
  setSpeed(mirror, 0.0f);
  ASSERT_TRUE(speeds.followMirrors());
  EXPECT_EQ(speedOf(mirror), std::optional<float>(0.25f)) << "at the start";
  xcb_input_xi_delete_property(c, mirror, atom("libinput Accel Speed"));
  setSpeed(mirror, 0.0f);
  EXPECT_TRUE(x11_test::waitFor([&] { return speedOf(mirror) == 0.25f; })) << "the mirror has " << speedOf(mirror).value_or(-9);
  setSpeed(mouse, 0.5f);
  EXPECT_TRUE(x11_test::waitFor([&] { return speedOf(mirror) == 0.5f; })) << "the mirror has " << speedOf(mirror).value_or(-9);

  // The mirror of another mouse alike (at another node) keeps its own.
  kernelDevice(9, "Corvane mirror of Kernel Test Mouse", "corvane-mirror/event8");
  EXPECT_TRUE(speeds.setSpeed(mouse, 0.125f));
  EXPECT_EQ(speedOf(mirror), std::optional<float>(0.5f));

  for (const char* name : {"Device Node", "libinput Accel Speed"}) xcb_input_xi_delete_property(c, mouse, atom(name));
  removeMaster();
  EXPECT_TRUE(speeds.devices().empty());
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
  EXPECT_EQ(ax.copyAttributeValue(w, platform::kAXTitleAttribute).error, AXError::invalidUIElement);
  // The window is gone once the press returns; the window manager drops it from its list in its
  // own time.
  EXPECT_TRUE(x11_test::waitFor([&] {
    const auto managed = server_->clientList();
    return std::find(managed.begin(), managed.end(), client.windows[0]) == managed.end();
  })) << "the window manager still lists the closed window";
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
  X11Desktop desktop(X11Connection::open(server_->display()), host->dispatch(), displays, host->logger("Host"));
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

// A requested frame is the frame the window gets, and zooming in and out brings it back there.
TEST_F(X11LiveDesktop, MovesZoomsAndRestoresToTheFrameAsked) {
  const auto client = open({"Round trip"});
  ASSERT_EQ(client.windows.size(), 1u);
  const uint32_t id = client.windows[0];
  auto w = windowElement(client.pid, id);
  ASSERT_NE(w, nullptr);
  auto& ax = host->accessibility();
  for (const Point origin : {Point{300, 200}, Point{301, 199}}) {
    ASSERT_EQ(ax.setAttributeValue(w, platform::kAXPositionAttribute, origin), AXError::success);
    EXPECT_EQ(xcbFrame(id).origin(), origin);
  }
  ASSERT_EQ(ax.setAttributeValue(w, platform::kAXSizeAttribute, Size{500, 350}), AXError::success);
  const Rect asked{301, 199, 500, 350};
  EXPECT_EQ(xcbFrame(id), asked);
  EXPECT_EQ(frameOf(w), asked);
  auto zoom = attribute(w, platform::kAXZoomButtonAttribute).elementValue();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(ax.performAction(zoom, platform::kAXPressAction), AXError::success);
    ASSERT_TRUE(x11_test::waitFor([&] { return xcbFrame(id) != asked; }, std::chrono::seconds(5))) << "no zoom";
    ASSERT_EQ(ax.performAction(zoom, platform::kAXPressAction), AXError::success);
    EXPECT_TRUE(x11_test::waitFor([&] { return xcbFrame(id) == asked; }, std::chrono::seconds(5)))
        << "restored to " << xcbFrame(id).x << "," << xcbFrame(id).y << " " << xcbFrame(id).width << "×"
        << xcbFrame(id).height;
  }
}

// Bringing a window forward takes the desktop to its workspace; a window that takes no focus
// is raised and that is what the answer says.
TEST_F(X11LiveDesktop, BringingForwardSwitchesToTheWorkspaceAndRaisesWindowsThatTakeNoFocus) {
  const auto away = open({"Away"});
  ASSERT_EQ(away.windows.size(), 1u);
  auto* desktop = host->x11Desktop();
  ASSERT_TRUE(desktop->moveToDesktop(away.windows[0], 2));
  const auto here = open({"Here"});
  ASSERT_EQ(here.windows.size(), 1u);
  auto& ax = host->accessibility();
  auto& workspace = host->workspace();
  EXPECT_TRUE(workspace.activateApplication(away.pid, 0));
  EXPECT_EQ(server_->rootItems("_NET_CURRENT_DESKTOP"), (std::vector<uint32_t>{2}));
  EXPECT_EQ(desktop->activeWindow(), away.windows[0]);
  EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, away.pid);

  ASSERT_TRUE(desktop->switchToDesktop(0));
  const auto clock = open({"Clock"}, {"--no-input"});
  ASSERT_EQ(clock.windows.size(), 1u);
  ASSERT_EQ(ax.performAction(windowElement(here.pid, here.windows[0]), platform::kAXRaiseAction), AXError::success);
  EXPECT_EQ(ax.performAction(windowElement(clock.pid, clock.windows[0]), platform::kAXRaiseAction), AXError::success);
  const auto stacking = server_->rootItems("_NET_CLIENT_LIST_STACKING");
  ASSERT_FALSE(stacking.empty());
  EXPECT_EQ(stacking.back(), clock.windows[0]) << "the window that takes no focus is on top";
  EXPECT_NE(desktop->activeWindow(), clock.windows[0]);
}

// A move or a zoom of a window that goes while the window manager has not acted fails; the
// request itself was made (the window manager is paused, so only the window's end decides).
TEST_F(X11LiveDesktop, AMoveOrAZoomOfAWindowThatCloses) {
  auto& ax = host->accessibility();
  struct Case {
    const char* name;
    std::function<AXError(const AXUIElementRef&)> request;
  };
  const Case cases[] = {
      {"move", [&](const AXUIElementRef& w) { return ax.setAttributeValue(w, platform::kAXPositionAttribute, Point{420, 310}); }},
      {"zoom",
       [&](const AXUIElementRef& w) {
         return ax.performAction(attribute(w, platform::kAXZoomButtonAttribute).elementValue(), platform::kAXPressAction);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto client = open({"Going"});
    ASSERT_EQ(client.windows.size(), 1u);
    auto w = windowElement(client.pid, client.windows[0]);
    ASSERT_NE(w, nullptr);
    // A second connection sees the request reach the root window, and then ends the window.
    xcb_connection_t* watcher = xcb_connect(server_->display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(watcher));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(watcher)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(watcher, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(watcher, xcb_get_input_focus(watcher), nullptr));
    server_->pauseWindowManager();
    std::atomic<bool> ended = false;
    std::thread closer([&] {
      while (xcb_generic_event_t* event = xcb_wait_for_event(watcher)) {
        const bool request = (event->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                             reinterpret_cast<xcb_client_message_event_t*>(event)->window == client.windows[0];
        std::free(event);
        if (!request) continue;
        xcb_destroy_window(watcher, client.windows[0]);
        std::free(xcb_get_input_focus_reply(watcher, xcb_get_input_focus(watcher), nullptr));
        ended = true;
        return;
      }
    });
    const AXError answer = c.request(w);
    server_->resumeWindowManager();
    if (!ended) ::shutdown(xcb_get_file_descriptor(watcher), SHUT_RDWR);  // ends a watch that saw nothing
    closer.join();
    xcb_disconnect(watcher);
    EXPECT_TRUE(ended) << "the request never reached the root window";
    EXPECT_EQ(answer, AXError::invalidUIElement) << test_support::axErrorName(answer);
  }
}

// A window's process number counts only for a window of this machine, and then the X server's
// word on its client comes first: "Quit" never signals a process some window merely names. The
// server tells the process of a local client only: a window that names no machine is local when
// the server knows its client's process.
TEST_F(X11LiveDesktop, AWindowClaimingALocalProcessIsNeverTakenForIt) {
  const pid_t bystander = x11_test::spawn({"sleep", "600"}, {});
  ASSERT_GT(bystander, 0);
  struct Stop {
    pid_t pid;
    ~Stop() { x11_test::stop(pid); }
  } stopLater{bystander};
  const std::string claimed = std::to_string(bystander);
  const auto remote = open({"Remote"}, {"--machine", "elsewhere.example.org", "--pid", claimed});
  const auto spoof = open({"Spoof"}, {"--pid", claimed});
  const auto nameless = open({"Nameless"}, {"--machine", "-"});
  const auto namelessSpoof = open({"Nameless spoof"}, {"--machine", "-", "--pid", claimed});
  const auto otherRemote = open({"Other remote"}, {"--machine", "elsewhere.example.org"});
  auto* desktop = host->x11Desktop();
  auto& workspace = host->workspace();
  auto alive = [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; };

  // This machine's window, naming the machine or not: the process the server knows for its
  // client, never the one it names. Another machine's stands for its X client.
  const struct {
    const char* what;
    const X11TestServer::Client& client;
    bool local;
  } cases[] = {
      {"this machine's, naming another process", spoof, true},
      {"naming no machine", nameless, true},
      {"naming no machine and another process", namelessSpoof, true},
      {"another machine's, naming a local process", remote, false},
      {"another machine's", otherRemote, false},
  };
  std::set<int32_t> foreign;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.client.windows.size(), 1u);
    const auto w = desktop->window(c.client.windows[0]);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->localProcess, c.local);
    if (c.local) {
      EXPECT_EQ(w->pid, c.client.pid);
    } else {
      EXPECT_GE(w->pid, X11Desktop::kForeignClientBase);
      foreign.insert(w->pid);
    }
  }
  EXPECT_EQ(foreign.size(), 2u) << "two clients, two applications";

  const auto running = workspace.runningApplications();
  EXPECT_TRUE(std::none_of(running.begin(), running.end(), [&](const auto& a) { return a.processIdentifier == bystander; }));
  const auto remoteApp = workspace.runningApplication(desktop->window(remote.windows[0])->pid);
  ASSERT_TRUE(remoteApp.has_value()) << "the other machine's application is listed";
  EXPECT_EQ(remoteApp->localizedName, std::optional<std::string>("CorvaneTestClient"));
  EXPECT_EQ(remoteApp->executableURL, std::nullopt);
  EXPECT_EQ(remoteApp->launchDate, std::nullopt);

  // Quitting it asks its window to close; the bystander is never signalled.
  EXPECT_FALSE(workspace.terminateApplication(bystander)) << "no window of this machine is the bystander's";
  EXPECT_TRUE(workspace.terminateApplication(remoteApp->processIdentifier));
  EXPECT_TRUE(x11_test::waitFor([&] { return ::waitpid(remote.pid, nullptr, WNOHANG) == remote.pid; }))
      << "the other machine's window was not asked to close";
  EXPECT_TRUE(workspace.terminateApplication(spoof.pid));
  EXPECT_TRUE(x11_test::waitFor([&] { return ::waitpid(spoof.pid, nullptr, WNOHANG) == spoof.pid; }))
      << "the spoofing client was not the one asked to quit";
  EXPECT_TRUE(alive(bystander)) << "a process some window named was signalled";
}

// A window's application is the desktop entry desktops would pick: its program without extra
// arguments rather than a settings entry that runs it too and sorts first.
TEST_F(X11LiveDesktop, ApplicationsAreNamedAfterTheEntryThatLaunchesThem) {
  sim::TemporaryFolder folder;
  const std::string program = CORVANE_X11_TEST_CLIENT;
  std::ofstream(folder.path() / "app.client-settings.desktop")
      << "[Desktop Entry]\nType=Application\nName=Client Settings\nExec=" << program << " --preferences\n";
  std::ofstream(folder.path() / "app.client.desktop")
      << "[Desktop Entry]\nType=Application\nName=Client\nExec=" << program << " %U\n";
  std::ofstream(folder.path() / "org.example.Viewer.desktop")
      << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\n";
  X11Workspace workspace(std::make_unique<LiveWorkspace>(host->dispatch().mainQueue(), host->simulatedApplications()),
                         *host->x11Desktop(), {folder.path()});
  const auto plain = open({"Plain"}, {"--class", "plain,Plain"});
  const auto viewer = open({"Viewer"}, {"--class", "viewer,Viewer"});
  ASSERT_EQ(plain.windows.size(), 1u);
  ASSERT_EQ(viewer.windows.size(), 1u);
  EXPECT_EQ(workspace.runningApplication(plain.pid)->bundleIdentifier, std::optional<std::string>("app.client"));
  EXPECT_EQ(workspace.runningApplication(viewer.pid)->bundleIdentifier,
            std::optional<std::string>("org.example.Viewer"))
      << "the class names the entry by the last part of its id";
  ASSERT_TRUE(spinUntil([&] { return host->x11Desktop()->activeWindow() == viewer.windows[0]; }));
  EXPECT_EQ(workspace.frontmostApplication()->localizedName, std::optional<std::string>("Viewer"));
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
