// Another application's inside, through the accessibility bus: a Qt application with
// accessibility on, on a virtual X server with a real window manager and a private session bus
// (which starts the accessibility bus on demand), reached through the live host and the real
// engines: the application-actions menu scan, cursor snapping's look, hit tests, focus.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <deque>
#include <filesystem>

#include "app/appactions/ApplicationMenuShortcutScanner.h"
#include "app/cursor/LiveCursorSnappingAccessibility.h"
#include "core/trackpad/TrackpadTargetRules.h"
#include "platform/live/AtSpiBus.h"
#include "platform/live/LiveHost.h"
#include "platform/live/X11Desktop.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/X11TestServer.h"
#include "tests/support/AXErrorNames.h"

namespace corvane::live {
namespace AtSpiDesktopTests {

using platform::AXError;
using platform::AXUIElementRef;
using x11_test::X11TestServer;

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return x11_test::waitFor(
      [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
      },
      limit);
}

class AtSpiDesktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = X11TestServer::start(skip_, failure_).release();
    lacking_ = X11TestServer::kXvfb;
    if (!server_) return;
    // A private session bus; the accessibility bus is started by it on the first request.
    int fds[2];
    if (::pipe(fds) != 0) {
      failure_ = "no pipe for the session bus address";
      return;
    }
    const std::vector<std::string> environment{"DISPLAY=" + server_->display(), "GSETTINGS_BACKEND=memory",
                                               "NO_AT_BRIDGE=1"};
    bus_ = x11_test::spawn({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, environment, fds[1]);
    ::close(fds[1]);
    std::string buffer;
    auto address = bus_ ? x11_test::readLine(fds[0], buffer, std::chrono::seconds(10)) : std::nullopt;
    ::close(fds[0]);
    if (!address || address->empty()) {
      skip_ = "dbus-daemon could not start a private session bus here";
      lacking_ = "dbus-daemon";
      return;
    }
    address_ = *address;
    if (!std::filesystem::exists("/usr/libexec/at-spi-bus-launcher")) {
      skip_ = "at-spi2-core is not installed: the session bus cannot start an accessibility bus";
      lacking_ = "at-spi2-core";
      return;
    }
    if (::pipe(fds) != 0) {
      failure_ = "no pipe for the test application";
      return;
    }
    app_ = x11_test::spawn({CORVANE_ATSPI_TEST_APPLICATION},
                           {"DISPLAY=" + server_->display(), "DBUS_SESSION_BUS_ADDRESS=" + address_,
                            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "QT_QPA_PLATFORM=xcb", "GSETTINGS_BACKEND=memory",
                            "ASAN_OPTIONS=detect_leaks=0"},
                           fds[1]);
    ::close(fds[1]);
    buffer.clear();
    auto ready = app_ ? x11_test::readLine(fds[0], buffer, std::chrono::seconds(30)) : std::nullopt;
    ::close(fds[0]);
    if (!ready || *ready != "ready") failure_ = "the test application did not show its windows within 30 s";
  }

  static void TearDownTestSuite() {
    x11_test::stop(app_);
    x11_test::stop(bus_);
    delete server_;
    server_ = nullptr;
    app_ = bus_ = 0;
  }

  void SetUp() override {
    if (!skip_.empty()) CORVANE_SKIP_FOR_WANT_OF(lacking_, skip_);
    ASSERT_NE(server_, nullptr) << failure_;
    ASSERT_TRUE(failure_.empty()) << failure_;
    liveTestApplication();
    host = std::make_unique<LiveHost>(LiveHost::Options{.paths = temporaryLivePaths(temp),
                                                        .executable = temp.path() / "corvane",
                                                        .x11Display = server_->display(),
                                                        .sessionBus = address_});
    ASSERT_NE(host->accessibilityBus(), nullptr) << "the live host did not take the session bus";
    ASSERT_TRUE(spinUntil([&] { return host->accessibilityBus()->isReachable(); }))
        << "the private session's accessibility bus did not answer";
    // The application publishes its tree shortly after its windows show.
    auto application = ax().createApplication(app_);
    ax().setMessagingTimeout(application, 1.0f);
    ASSERT_TRUE(spinUntil([&] { return ax().copyAttributeValue(application, platform::kAXMenuBarAttribute).ok(); },
                          std::chrono::seconds(20)))
        << "the test application's menu bar never appeared on the accessibility bus";
  }

  void TearDown() override { host.reset(); }

  platform::Accessibility& ax() { return host->accessibility(); }

  std::optional<X11Window> windowTitled(const std::string& title) {
    for (const auto& w : host->x11Desktop()->windowsFrontToBack())
      if (w.title == title && w.pid == app_) return w;
    return std::nullopt;
  }

  std::optional<std::string> text(const AXUIElementRef& e, const char* attribute) {
    auto r = ax().copyAttributeValue(e, attribute);
    return r.ok() ? r.value.stringValue() : std::nullopt;
  }

  // Breadth-first through the children for the first element `match` accepts.
  AXUIElementRef find(const AXUIElementRef& root, const std::function<bool(const AXUIElementRef&)>& match) {
    std::deque<std::pair<AXUIElementRef, int>> queue{{root, 0}};
    for (int visited = 0; !queue.empty() && visited < 300; ++visited) {
      auto [e, depth] = queue.front();
      queue.pop_front();
      if (depth > 0 && match(e)) return e;
      if (depth >= 8) continue;
      auto kids = ax().copyAttributeValue(e, platform::kAXChildrenAttribute);
      if (!kids.ok()) continue;
      for (auto& kid : kids.value.elementsValue().value_or(std::vector<AXUIElementRef>{})) queue.emplace_back(kid, depth + 1);
    }
    return nullptr;
  }

  static inline X11TestServer* server_ = nullptr;
  static inline std::string skip_, failure_, address_;
  static inline const char* lacking_ = "";  // what skip_ is for want of
  static inline pid_t bus_ = 0, app_ = 0;
  sim::TemporaryFolder temp;
  std::unique_ptr<LiveHost> host;
};

TEST_F(AtSpiDesktop, MenuScanListsTheApplicationsShortcutsWithTheirMenus) {
  ApplicationMenuShortcutScanner scanner(*host, {}, {});
  std::optional<ApplicationMenuShortcutScanner::Result> result;
  scanner.scan(app_, [&](const ApplicationMenuShortcutScanner::Result& r) { result = r; });
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); })) << "the menu scan never reported";
  const auto* items = std::get_if<std::vector<ResolvedAppMenuShortcut>>(&*result);
  ASSERT_NE(items, nullptr) << "the scan failed: "
                            << static_cast<int>(std::get<ApplicationMenuShortcutScanner::Failure>(*result));
  struct Expected {
    std::string title;
    std::vector<std::string> path;
    uint16_t keyCode;
    ModifierSet modifiers;
  };
  // Control stays control: the shortcut the program posts is the one the application knows.
  const Expected expected[] = {
      {"New Document", {"File"}, 45, ModifierSet::control},
      {"Save Copy", {"File"}, 1, ModifierSet::control | ModifierSet::shift},
      {"Reload Page", {"View"}, 96, ModifierSet{}},
      {"Actual Size", {"View", "Zoom"}, 29, ModifierSet::control},
  };
  for (const auto& e : expected) {
    auto it = std::find_if(items->begin(), items->end(), [&](const auto& i) { return i.title == e.title; });
    ASSERT_NE(it, items->end()) << e.title << " is missing from the scan";
    EXPECT_EQ(it->menuPath, e.path) << e.title;
    EXPECT_EQ(it->shortcut.keyCode, e.keyCode) << e.title;
    EXPECT_EQ(it->shortcut.modifiers, e.modifiers) << e.title;
  }
  EXPECT_EQ(items->size(), std::size(expected)) << "only items with a shortcut are listed";
}

TEST_F(AtSpiDesktop, CursorSnappingFindsTheDialogsDefaultButton) {
  auto dialog = windowTitled("Save changes?");
  ASSERT_TRUE(dialog) << "the dialog's window is not managed";
  ASSERT_TRUE(host->x11Desktop()->activate(dialog->id)) << "the dialog could not be made active";
  // The "Save" button sits at (210, 90), 100 × 30, in the dialog's client area.
  const Point centre{dialog->client.x + 260, dialog->client.y + 105};
  LiveCursorSnappingAccessibility snapping(*host);
  std::optional<CursorSnappingTarget> target;
  // A look is budgeted; on a loaded machine one may run out before the end, and the engine
  // looks again.
  for (int attempt = 0; attempt < 40 && !target; ++attempt)
    target = snapping.look(app_, "defaultButton", std::nullopt, nullptr).target;
  ASSERT_TRUE(target) << "no look found the default button";
  EXPECT_TRUE(target->surface.isDialog);
  EXPECT_NEAR(target->position.x, centre.x, 1.0);
  EXPECT_NEAR(target->position.y, centre.y, 1.0);
}

TEST_F(AtSpiDesktop, HitTestsFindTheTitleBarAButtonAndATab) {
  auto dialog = windowTitled("Save changes?");
  ASSERT_TRUE(dialog);
  // Out of the main window's way, so that its tabs can be hit.
  ASSERT_TRUE(host->x11Desktop()->setFrame(dialog->id, Point{760, 420}, std::nullopt));
  dialog = windowTitled("Save changes?");
  auto systemWide = ax().createSystemWide();
  ax().setMessagingTimeout(systemWide, 1.0f);

  // The title-bar strip belongs to the window manager: the window itself.
  auto title = ax().copyElementAtPosition(systemWide, static_cast<float>(dialog->frame.x + 20),
                                          static_cast<float>(dialog->frame.y + dialog->extentTop / 2));
  ASSERT_TRUE(title.ok()) << test_support::axErrorName(title.error);
  EXPECT_EQ(ax().getWindow(title.value).value, dialog->id);
  EXPECT_EQ(text(title.value, platform::kAXRoleAttribute), "AXWindow");

  // The application hears of its window's move in its own time.
  platform::AXResult<AXUIElementRef> save;
  spinUntil([&] {
    save = ax().copyElementAtPosition(systemWide, static_cast<float>(dialog->client.x + 260),
                                      static_cast<float>(dialog->client.y + 105));
    return save.ok() && text(save.value, platform::kAXTitleAttribute) == "Save";
  });
  ASSERT_TRUE(save.ok()) << test_support::axErrorName(save.error);
  EXPECT_EQ(text(save.value, platform::kAXRoleAttribute), "AXButton");
  EXPECT_EQ(text(save.value, platform::kAXTitleAttribute), "Save");
  EXPECT_EQ(ax().getPid(save.value).value, app_);
  auto window = ax().copyAttributeValue(save.value, platform::kAXWindowAttribute);
  ASSERT_TRUE(window.ok()) << test_support::axErrorName(window.error);
  EXPECT_EQ(ax().getWindow(window.value.elementValue()).value, dialog->id);

  auto main = windowTitled("Corvane accessibility test");
  ASSERT_TRUE(main);
  auto mainElement = ax().copyElementAtPosition(systemWide, static_cast<float>(main->frame.x + 20),
                                                static_cast<float>(main->frame.y + main->extentTop / 2));
  ASSERT_TRUE(mainElement.ok());
  auto tab = find(mainElement.value, [&](const AXUIElementRef& e) { return text(e, platform::kAXTitleAttribute) == "Advanced"; });
  ASSERT_TRUE(tab) << "the Advanced tab is not among the main window's elements";
  auto parentRole = ax().copyAttributeValue(tab, platform::kAXParentAttribute);
  ASSERT_TRUE(parentRole.ok());
  EXPECT_TRUE(TrackpadTargetRules::isTabElement(text(tab, platform::kAXRoleAttribute).value_or(""),
                                                text(tab, platform::kAXSubroleAttribute),
                                                text(parentRole.value.elementValue(), platform::kAXRoleAttribute)));
  auto frame = ax().copyAttributeValue(tab, platform::kAXFrameAttribute);
  ASSERT_TRUE(frame.ok() && frame.value.rectValue());
  const Rect r = *frame.value.rectValue();
  auto hit = ax().copyElementAtPosition(systemWide, static_cast<float>(r.midX()), static_cast<float>(r.midY()));
  ASSERT_TRUE(hit.ok());
  EXPECT_TRUE(platform::sameElement(hit.value, tab)) << "the tab's centre hits " << text(hit.value, "AXRole").value_or("?");
}

TEST_F(AtSpiDesktop, FocusChangesReachObserversAndTheFocusedElement) {
  auto main = windowTitled("Corvane accessibility test");
  ASSERT_TRUE(main);
  std::vector<std::string> received;
  auto observer = ax().createObserver(app_, host->dispatch().mainQueue(),
                                      [&](platform::AXObserver&, const AXUIElementRef&, const std::string& name) {
                                        received.push_back(name);
                                      });
  ASSERT_TRUE(observer.ok()) << test_support::axErrorName(observer.error);
  auto application = ax().createApplication(app_);
  ASSERT_EQ(observer.value->addNotification(application, "AXFocusedUIElementChanged"), AXError::success);
  ASSERT_TRUE(host->x11Desktop()->activate(main->id));
  // The main window's focus goes to its text field when it becomes active.
  ASSERT_TRUE(spinUntil([&] {
    return std::find(received.begin(), received.end(), "AXFocusedUIElementChanged") != received.end();
  })) << "no focus change reached the observer";
  ax().setMessagingTimeout(application, 1.0f);
  auto focused = ax().copyAttributeValue(application, platform::kAXFocusedUIElementAttribute);
  ASSERT_TRUE(focused.ok()) << test_support::axErrorName(focused.error);
  EXPECT_EQ(text(focused.value.elementValue(), platform::kAXTitleAttribute), "Name field");
  EXPECT_EQ(text(focused.value.elementValue(), platform::kAXRoleAttribute), "AXTextField");
}

// The permission side: whether assistive technology is on, turning it on, and one line saying
// what the user can do while it is off.
TEST_F(AtSpiDesktop, AssistiveTechnologyIsReportedAndTurnedOn) {
  sim::RecordingLog log;
  AtSpiBus bus(AtSpiBus::Options{.sessionBusAddress = address_}, platform::Logger(log, "test", "Accessibility"));
  ASSERT_TRUE(spinUntil([&] { return bus.isReachable(); })) << "the accessibility bus did not answer";
  const auto before = bus.isEnabled(1.0);
  ASSERT_TRUE(before.has_value()) << "the bus launcher did not say whether assistive technology is on";
  if (!*before) {
    ASSERT_TRUE(spinUntil([&] { return log.contains("Assistive technology is off"); }))
        << "nothing said what the user can do";
  }
  EXPECT_TRUE(bus.enable());
  EXPECT_EQ(bus.isEnabled(1.0), std::optional<bool>(true));
  size_t lines = 0;
  for (const auto& r : log.records())
    if (r.message.find("Assistive technology is off") != std::string::npos) ++lines;
  EXPECT_LE(lines, 1u) << "the line is said once";
}

}  // namespace AtSpiDesktopTests
}  // namespace corvane::live

#endif
