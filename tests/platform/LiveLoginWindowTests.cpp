// The login window's requests as this desktop takes them: sleep and the lock at the login
// manager (python-dbusmock's logind on the test's own bus), the end-session requests only through
// a desktop's dialog, and the screen saver and the display's power at a virtual X server.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/live/LiveLoginWindow.h"
#include "platform/live/X11Connection.h"
#include "platform/live/X11Native.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/FakeLogind.h"
#include "tests/platform/FakeSessionService.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/X11TestServer.h"

namespace corvane::live {
namespace {

using fake_logind::FakeLogind;

// Sends the event and waits, within the test's limit, for its delivery on the event loop: none
// when it was delivered, else the error. `beforeReturn`: whether it came before the send returned.
std::optional<std::string> deliver(platform::LoginWindow& window, const std::string& event, double timeout,
                                   bool* beforeReturn = nullptr) {
  std::optional<std::optional<std::string>> result;
  window.sendEvent(event, timeout, [&](std::optional<std::string> error) { result = std::move(error); });
  if (beforeReturn) *beforeReturn = result.has_value();
  QDeadlineTimer limit(std::chrono::seconds(60));
  while (!result && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return result ? *result : std::optional<std::string>("no delivery within the test's limit");
}

class LiveLoginWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveTestApplication();
    logind = std::make_unique<FakeLogind>();
    if (!logind->skip().empty()) CORVANE_SKIP_FOR_WANT_OF(logind->lacking(), logind->skip());
    ASSERT_EQ(logind->error(), "");
  }
  std::unique_ptr<FakeLogind> logind;
};

TEST_F(LiveLoginWindowTest, SleepAndTheLockGoToTheLoginManager) {
  ASSERT_TRUE(logind->addSession("c3", true));
  LiveLoginWindow window(LiveLoginWindow::Options{
      .loginBus = logind->address(),
      .sessionBus = "",
      .sessionPath = [] { return std::optional(FakeLogind::sessionPath("c3").toStdString()); },
  });
  EXPECT_EQ(window.lockSession(), std::nullopt);
  EXPECT_EQ(deliver(window, "slep", 2), std::nullopt);
  EXPECT_EQ(logind->methodCalls(FakeLogind::sessionPath("c3"), QStringLiteral("Lock")),
            std::optional(std::vector<QVariantList>{{}}));
  // Interactive: the login manager may ask for a password where its policy wants one.
  EXPECT_EQ(logind->methodCalls(fake_logind::kManagerPath, QStringLiteral("Suspend")),
            std::optional(std::vector<QVariantList>{{true}}));

  // Without a session named, nothing is locked, and the reason says so.
  LiveLoginWindow unnamed(LiveLoginWindow::Options{.loginBus = logind->address(), .sessionBus = ""});
  EXPECT_EQ(unnamed.lockSession(), std::optional<std::string>("the login manager named no session of this program's"));
}

// Whether a locker reported the lock: the session's LockedHint since the last lock that was
// taken, followed without waiting. A new lock starts unreported until a locker reports it; a
// session locked already counts as reported; without a lock taken there is nothing to tell.
TEST_F(LiveLoginWindowTest, ALockerReportsTheLockThroughTheSessionsLockedHint) {
  ASSERT_TRUE(logind->addSession("c3", true));
  LiveLoginWindow window(LiveLoginWindow::Options{
      .loginBus = logind->address(),
      .sessionBus = "",
      .sessionPath = [] { return std::optional(FakeLogind::sessionPath("c3").toStdString()); },
  });
  auto until = [](const std::function<bool()>& condition) {
    QDeadlineTimer limit(std::chrono::seconds(60));
    while (!condition() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
  };
  EXPECT_EQ(window.lockReported(), std::nullopt);  // nothing asked yet
  ASSERT_EQ(window.lockSession(), std::nullopt);
  EXPECT_EQ(window.lockReported(), std::optional(false));
  // The locker shows and says so; then the user unlocks.
  ASSERT_TRUE(logind->setLockedHint("c3", true)) << logind->error();
  EXPECT_TRUE(until([&] { return window.lockReported() == true; })) << "the locker's report never arrived";
  ASSERT_TRUE(logind->setLockedHint("c3", false)) << logind->error();
  // A new lock starts unreported; a session still locked when asked counts as reported.
  ASSERT_EQ(window.lockSession(), std::nullopt);
  EXPECT_EQ(window.lockReported(), std::optional(false));
  ASSERT_TRUE(logind->setLockedHint("c3", true)) << logind->error();
  ASSERT_EQ(window.lockSession(), std::nullopt);
  EXPECT_TRUE(until([&] { return window.lockReported() == true; })) << "the session's own hint was never read";
  EXPECT_EQ(logind->methodCalls(FakeLogind::sessionPath("c3"), QStringLiteral("Lock"))->size(), 3u);

  LiveLoginWindow noManager(LiveLoginWindow::Options{.sessionBus = ""});
  EXPECT_EQ(noManager.lockSession(), std::optional<std::string>("no login manager to lock the session"));
  EXPECT_EQ(noManager.lockReported(), std::nullopt);
}

// Logging out, restarting and shutting down ask the user first: where no desktop publishes its
// dialog, the request fails and the machine is left alone.
TEST_F(LiveLoginWindowTest, WithoutTheDesktopsDialogNothingEndsRestartsOrPowersOff) {
  LiveLoginWindow window(LiveLoginWindow::Options{.loginBus = logind->address(), .sessionBus = logind->address()});
  for (const char* event : {"logo", "rrst", "rsdn"}) {
    const auto error = deliver(window, event, 2);
    ASSERT_TRUE(error.has_value()) << event;
    EXPECT_NE(error->find("no end-session dialog"), std::string::npos) << *error;
  }
  for (const char* method : {"PowerOff", "Reboot", "TerminateSession", "TerminateUser"})
    EXPECT_EQ(logind->methodCalls(fake_logind::kManagerPath, QString::fromLatin1(method)),
              std::optional(std::vector<QVariantList>{}))
        << method;
  EXPECT_EQ(deliver(window, "abcd", 2), std::optional<std::string>("no request \"abcd\" on this system"));
}

// Logging out, restarting and shutting down reach the desktop's own end-session dialog, which
// asks the user: GNOME's session manager (Logout's mode 0 is the one that asks), Plasma's logout
// prompt, or the older Plasma's session server (confirm 1, the request's type, mode 3: the user
// chooses). Each desktop on a session bus of its own; the login manager is never asked to end,
// restart or power off anything.
TEST_F(LiveLoginWindowTest, EndingTheSessionOpensTheDesktopsOwnDialog) {
  using Calls = std::vector<QVariantList>;
  struct Request {
    const char* event;
    const char* method;
    const char* inSignature;
    QVariantList arguments;
  };
  struct Desktop {
    const char* name;
    const char* path;
    const char* interface;
    std::vector<Request> requests;
  };
  const auto u = [](uint32_t v) { return QVariant::fromValue(v); };
  const std::vector<Desktop> desktops{
      {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
       {{"logo", "Logout", "u", {u(0)}}, {"rrst", "Reboot", "", {}}, {"rsdn", "Shutdown", "", {}}}},
      {"org.kde.LogoutPrompt", "/LogoutPrompt", "org.kde.LogoutPrompt",
       {{"logo", "promptLogout", "", {}}, {"rrst", "promptReboot", "", {}}, {"rsdn", "promptShutDown", "", {}}}},
      {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface",
       {{"logo", "logout", "iii", {1, 0, 3}}, {"rrst", "logout", "iii", {1, 1, 3}},
        {"rsdn", "logout", "iii", {1, 2, 3}}}},
  };
  for (const auto& d : desktops) {
    SCOPED_TRACE(d.name);
    fake_session::SessionBus session;
    ASSERT_EQ(session.error(), "");
    fake_session::FakeSessionService dialog(session.address(), QString::fromLatin1(d.name), QString::fromLatin1(d.path),
                                            QString::fromLatin1(d.interface));
    if (!dialog.skip().empty()) CORVANE_SKIP_FOR_WANT_OF(fake_session::FakeSessionService::kMockPackage, dialog.skip());
    ASSERT_EQ(dialog.error(), "");
    for (const auto& r : d.requests)
      ASSERT_TRUE(dialog.addMethod(QString::fromLatin1(r.method), QString::fromLatin1(r.inSignature), QString()))
          << dialog.error();
    LiveLoginWindow window(LiveLoginWindow::Options{.loginBus = logind->address(), .sessionBus = session.address()});
    std::map<std::string, Calls> expected;  // by method, in order
    for (const auto& r : d.requests) {
      EXPECT_EQ(deliver(window, r.event, 2), std::nullopt) << r.event;
      expected[r.method].push_back(r.arguments);
      EXPECT_EQ(dialog.methodCalls(QString::fromLatin1(r.method)), std::optional(expected[r.method])) << r.event;
    }
  }
  for (const char* method : {"PowerOff", "Reboot", "TerminateSession", "TerminateUser", "Suspend"})
    EXPECT_EQ(logind->methodCalls(fake_logind::kManagerPath, QString::fromLatin1(method)),
              std::optional(std::vector<QVariantList>{}))
        << method;
}

// Plasma's logout prompt is a service the session bus starts on its first call (its name has no
// owner until then): it is asked all the same, never passed over for another desktop's way.
TEST_F(LiveLoginWindowTest, PlasmasLogoutPromptIsStartedByTheBusOnItsFirstCall) {
  QProcess probe;
  probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
  if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    CORVANE_SKIP_FOR_WANT_OF(fake_session::FakeSessionService::kMockPackage,
                             "python3-dbusmock is not installed for /usr/bin/python3");
  sim::TemporaryFolder folder;
  const auto services = folder.path() / "services";
  std::filesystem::create_directories(services);
  const auto prompt = folder.path() / "logout_prompt.py";
  std::ofstream(prompt) << "BUS_NAME = 'org.kde.LogoutPrompt'\nMAIN_OBJ = '/LogoutPrompt'\n"
                           "MAIN_IFACE = 'org.kde.LogoutPrompt'\nSYSTEM_BUS = False\n"
                           "def load(mock, parameters):\n"
                           "    mock.AddMethods(MAIN_IFACE, [(m, '', '', '') for m in "
                           "('promptLogout', 'promptReboot', 'promptShutDown')])\n";
  std::ofstream(services / "org.kde.LogoutPrompt.service")
      << "[D-BUS Service]\nName=org.kde.LogoutPrompt\nExec=/usr/bin/python3 -m dbusmock --session --template "
      << prompt.string() << "\n";
  fake_session::SessionBus session(services);
  ASSERT_EQ(session.error(), "");
  const QString connectionName = QStringLiteral("logout-prompt-reader");
  {
    QDBusConnection reader = QDBusConnection::connectToBus(QString::fromStdString(session.address()), connectionName);
    ASSERT_TRUE(reader.isConnected());
    ASSERT_FALSE(reader.interface()->isServiceRegistered(QStringLiteral("org.kde.LogoutPrompt")).value());
    LiveLoginWindow window(LiveLoginWindow::Options{.loginBus = logind->address(), .sessionBus = session.address()});
    // A first start of the interpreter may take long on a busy machine: the request is not
    // waited for, and its delivery comes through the event loop once the prompt answers.
    bool beforeReturn = true;
    EXPECT_EQ(deliver(window, "rrst", 30, &beforeReturn), std::nullopt);
    EXPECT_FALSE(beforeReturn);
    QDBusMessage calls = QDBusMessage::createMethodCall(QStringLiteral("org.kde.LogoutPrompt"),
                                                        QStringLiteral("/LogoutPrompt"), fake_session::kMock,
                                                        QStringLiteral("GetMethodCalls"));
    calls.setArguments({QStringLiteral("promptReboot")});
    const QDBusMessage reply = reader.call(calls, QDBus::Block, 30000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const auto list = reply.arguments().front().value<QDBusArgument>();
    int count = 0;
    list.beginArray();
    while (!list.atEnd()) {
      quint64 time = 0;
      QVariantList arguments;
      list.beginStructure();
      list >> time >> arguments;
      list.endStructure();
      ++count;
    }
    list.endArray();
    EXPECT_EQ(count, 1);
  }
  QDBusConnection::disconnectFromBus(connectionName);
  for (const char* method : {"PowerOff", "Reboot"})
    EXPECT_EQ(logind->methodCalls(fake_logind::kManagerPath, QString::fromLatin1(method)),
              std::optional(std::vector<QVariantList>{}))
        << method;
}

// MIT-SCREEN-SAVER's QueryInfo (minor opcode 1): the saver's state, 1 while it is on.
std::optional<int> screenSaverState(xcb_connection_t* connection, xcb_window_t root) {
  static xcb_extension_t saver = {"MIT-SCREEN-SAVER", 0};
  const auto* extension = xcb_get_extension_data(connection, &saver);
  if (!extension || !extension->present) return std::nullopt;
  struct {
    uint8_t major = 0, minor = 0;
    uint16_t length = 0;
    uint32_t drawable = 0;
  } request;
  request.drawable = root;
  iovec parts[3] = {};
  parts[2].iov_base = &request;
  parts[2].iov_len = sizeof(request);
  const xcb_protocol_request_t protocol = {1, &saver, 1, 0};
  const unsigned sequence = xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &protocol);
  xcb_generic_error_t* error = nullptr;
  auto* reply = static_cast<uint8_t*>(xcb_wait_for_reply(connection, sequence, &error));
  std::free(error);
  if (!reply) return std::nullopt;
  const int state = reply[1];
  std::free(reply);
  return state;
}

TEST(LiveLoginWindowDisplayTest, TheScreenSaverIsTheXServersAndTheDisplayPowerItsDpms) {
  std::string skip, failure;
  auto server = x11_test::X11TestServer::start(skip, failure, false);
  if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(x11_test::X11TestServer::kXvfb, skip);
  ASSERT_TRUE(server) << failure;
  auto x11 = X11Connection::open(server->display());
  ASSERT_TRUE(x11);
  auto& native = x11->native();
  EXPECT_EQ(screenSaverState(native.connection, native.root), std::optional(0));
  LiveLoginWindow window(LiveLoginWindow::Options{.loginBus = std::nullopt, .sessionBus = "", .x11 = x11});
  EXPECT_EQ(window.startScreenSaver(), std::nullopt);
  EXPECT_EQ(screenSaverState(native.connection, native.root), std::optional(1));
  // The virtual server has no DPMS: the request says so rather than seeming to succeed.
  EXPECT_EQ(window.turnOffDisplay(), std::optional<std::string>("the X display has no DPMS extension"));

  LiveLoginWindow noDisplay;
  EXPECT_EQ(noDisplay.startScreenSaver(), std::optional<std::string>("no X display"));
  EXPECT_EQ(noDisplay.turnOffDisplay(), std::optional<std::string>("no X display"));
  EXPECT_EQ(deliver(noDisplay, "slep", 2), std::optional<std::string>("no login manager to ask for sleep"));
}

// DPMS ForceLevel's exact bytes: the major opcode the server's query answered, minor opcode 6,
// a length of 2 words, the level, two bytes of padding; 16-bit fields in this client's order.
TEST(LiveLoginWindowDpms, ForceLevelIsEightBytesWithTheQueriedOpcode) {
  const bool little = std::endian::native == std::endian::little;
  auto word = [&](uint8_t low) {
    return little ? std::array<uint8_t, 2>{low, 0} : std::array<uint8_t, 2>{0, low};
  };
  struct Case {
    uint8_t major;
    uint16_t level;
  };
  for (const Case& c : {Case{150, LiveLoginWindow::kDpmsOff}, Case{128, 0}, Case{255, 3}}) {
    const auto length = word(2), level = word(static_cast<uint8_t>(c.level));
    EXPECT_EQ(LiveLoginWindow::dpmsForceLevelRequest(c.major, c.level),
              (LiveLoginWindow::DpmsRequest{c.major, 6, length[0], length[1], level[0], level[1], 0, 0}))
        << int(c.major);
  }
  EXPECT_EQ(LiveLoginWindow::kDpmsOff, 3);
}

// Forcing the display off sends Off to the extension's opcode once; a server without DPMS is
// sent nothing, and one that refuses (DPMS switched off) says so.
TEST(LiveLoginWindowDpms, TheDisplayIsForcedOffOrTheReasonSaid) {
  struct Case {
    std::optional<uint8_t> major;
    bool refuses;
    std::optional<std::string> error;
    size_t sent;
  };
  for (const Case& c : {Case{147, false, std::nullopt, 1},
                        Case{147, true, "DPMS is switched off on the X display", 1},
                        Case{std::nullopt, false, "the X display has no DPMS extension", 0}}) {
    std::vector<LiveLoginWindow::DpmsRequest> sent;
    LiveLoginWindow::DpmsServer server{[&] { return c.major; },
                                       [&](const LiveLoginWindow::DpmsRequest& request) {
                                         sent.push_back(request);
                                         return c.refuses;
                                       }};
    EXPECT_EQ(LiveLoginWindow::forceDisplayOff(server), c.error);
    ASSERT_EQ(sent.size(), c.sent);
    if (c.major) EXPECT_EQ(sent[0], LiveLoginWindow::dpmsForceLevelRequest(*c.major, 3));
  }
  EXPECT_EQ(LiveLoginWindow::forceDisplayOff({}), std::optional<std::string>("the X display has no DPMS extension"));
}

}  // namespace
}  // namespace corvane::live

#endif
