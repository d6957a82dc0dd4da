// The live host's desktop and session services on a real X display (Xvfb with openbox), with a
// sound server and a login manager of the test's own: the alert sound as the display's bell, the
// window manager's show-desktop state, the session's changes told as the workspace's
// notifications, and the start log that names only what has no counterpart here.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>
// The keyboard extension's header names a field `explicit`, a keyword in C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <QCoreApplication>
#include <QEventLoop>

#include "tests/support/FakeEvdevNodes.h"
#include "platform/live/LiveHost.h"
#include "platform/live/X11Desktop.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/FakeLogind.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/TestSoundServer.h"
#include "tests/platform/X11TestServer.h"

namespace corvane::live {
namespace {

using x11_test::X11TestServer;

class LiveServicesX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = X11TestServer::start(skip_, failure_).release(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    liveTestApplication();
    if (!skip_.empty()) CORVANE_SKIP_FOR_WANT_OF(X11TestServer::kXvfb, skip_);
    ASSERT_NE(server_, nullptr) << failure_;
  }
  LiveHost::Options options() const {
    LiveHost::Options o{.paths = temporaryLivePaths(temp), .executable = temp.path() / "corvane"};
    o.x11Display = server_->display();
    o.sessionBus = "";
    return o;
  }

  static X11TestServer* server_;
  static std::string skip_, failure_;
  sim::TemporaryFolder temp;
};

X11TestServer* LiveServicesX11::server_ = nullptr;
std::string LiveServicesX11::skip_;
std::string LiveServicesX11::failure_;

// Another client of the display that hears its bell (the keyboard extension tells of each).
class BellListener {
 public:
  explicit BellListener(const std::string& display) {
    int screen = 0;
    connection_ = xcb_connect(display.c_str(), &screen);
    if (xcb_connection_has_error(connection_)) return;
    auto* use = xcb_xkb_use_extension_reply(
        connection_, xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = use && use->supported;
    std::free(use);
    if (!supported) return;
    xcb_xkb_select_events(connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0,
                          XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, 0, nullptr);
    // A round trip: the selection holds before the test rings.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    firstEvent_ = xcb_get_extension_data(connection_, &xcb_xkb_id)->first_event;
    ready_ = true;
  }
  ~BellListener() { xcb_disconnect(connection_); }
  bool ready() const { return ready_; }

  // Waits (within the limit) until `count` bells were heard in all.
  bool heard(int count) {
    return x11_test::waitFor([&] {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7F) == firstEvent_ &&
            reinterpret_cast<xcb_xkb_bell_notify_event_t*>(event)->xkbType == XCB_XKB_BELL_NOTIFY)
          ++bells_;
        std::free(event);
      }
      return bells_ >= count;
    });
  }
  int bells() const { return bells_; }

 private:
  xcb_connection_t* connection_ = nullptr;
  uint8_t firstEvent_ = 0;
  bool ready_ = false;
  int bells_ = 0;
};

TEST_F(LiveServicesX11, TheAlertSoundIsTheDisplaysBell) {
  BellListener listener(server_->display());
  ASSERT_TRUE(listener.ready());
  LiveHost host(options());
  host.systemSounds().beep();
  EXPECT_TRUE(listener.heard(1));
  host.systemSounds().beep();
  EXPECT_TRUE(listener.heard(2));
  EXPECT_EQ(listener.bells(), 2);
}

TEST_F(LiveServicesX11, ShowDesktopTurnsTheWindowManagersStateOver) {
  LiveHost host(options());
  ASSERT_NE(host.x11Desktop(), nullptr);
  const auto showing = [] { return server_->rootItems("_NET_SHOWING_DESKTOP"); };
  ASSERT_EQ(showing(), std::vector<uint32_t>{0});
  EXPECT_EQ(host.windowServer().toggleShowingDesktop(), platform::SpaceRequest::done);
  EXPECT_EQ(showing(), std::vector<uint32_t>{1});
  EXPECT_EQ(host.windowServer().toggleShowingDesktop(), platform::SpaceRequest::done);
  EXPECT_EQ(showing(), std::vector<uint32_t>{0});
}

// Everything this machine has a counterpart of is real: the input devices and uinput, the X
// display's windows, the sound server, the login manager's session and the bell.
TEST_F(LiveServicesX11, OnX11WithInputAccessOnlyHapticsAndTheRecordersHotKeysAreSimulated) {
  std::string skip, failure;
  auto sound = sound_test::TestSoundServer::start(skip, failure);
  if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(sound_test::TestSoundServer::kPulseAudio, skip);
  ASSERT_TRUE(sound) << failure;
  fake_logind::FakeLogind logind;
  if (!logind.skip().empty()) CORVANE_SKIP_FOR_WANT_OF(logind.lacking(), logind.skip());
  ASSERT_TRUE(logind.addSession("c1", true)) << logind.error();
  ASSERT_TRUE(logind.answerProcessesWith("c1")) << logind.error();
  auto nodes = std::make_shared<FakeEvdevNodes>(temp.path() / "nodes");
  FakeEvdevNodes::Device mouse{"Example Mouse", BUS_USB, 0x046d, 0xc077, "", {}};
  mouse.capabilities.keys = {BTN_LEFT, BTN_RIGHT};
  mouse.capabilities.relative = {REL_X, REL_Y, REL_WHEEL};
  nodes->plug(mouse);

  LiveHost::Options o = options();
  o.input = LiveInput::Options{nodes, nodes->sysfsRoot(), nodes->deviceFolder()};
  o.hidraw.sysfsRoot = nodes->sysfsRoot();
  o.hidraw.rescanInterval = 0;
  o.soundServer = sound->address();
  o.loginBus = logind.address();
  LiveHost host(o);
  EXPECT_EQ(host.simulatedServices(),
            (std::vector<std::string>{"haptic feedback", "the shortcut recorder's symbolic hot keys"}));
  ASSERT_NE(host.soundServer(), nullptr);
  EXPECT_TRUE(host.soundServer()->isConnected());
  EXPECT_TRUE(host.mediaKeys().isAvailable());
  // No Show Desktop key can be read here: revealing the desktop goes to the window manager.
  EXPECT_FALSE(host.symbolicHotKeys().value(36).has_value());

  // The session's switches reach the workspace's observers as the system's notifications, with
  // the console key already telling the new state.
  std::vector<std::pair<platform::WorkspaceNotification, bool>> seen;
  auto observer = host.workspace().addObserver(std::nullopt, [&](const platform::WorkspaceEvent& e) {
    using N = platform::WorkspaceNotification;
    if (e.name != N::sessionDidBecomeActive && e.name != N::sessionDidResignActive && e.name != N::willSleep &&
        e.name != N::didWake)
      return;  // the display's own (activations, desktops)
    const auto d = host.consoleSession().currentSessionDictionary()->asDictionary();
    seen.emplace_back(e.name, d->at(platform::kSessionOnConsoleKey).asBool().value_or(false));
  });
  ASSERT_TRUE(logind.setActive("c1", false));
  ASSERT_TRUE(logind.prepareForSleep(true));
  ASSERT_TRUE(logind.prepareForSleep(false));
  ASSERT_TRUE(logind.setActive("c1", true));
  ASSERT_TRUE(spinEventLoopUntil([&] { return seen.size() >= 4; }));
  using N = platform::WorkspaceNotification;
  EXPECT_EQ(seen, (std::vector<std::pair<N, bool>>{{N::sessionDidResignActive, false},
                                                   {N::willSleep, false},
                                                   {N::didWake, false},
                                                   {N::sessionDidBecomeActive, true}}));
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
