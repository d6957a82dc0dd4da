// The console session from a login manager (python-dbusmock's logind on the test's own bus): the
// program's session, its activity and the changes of it, sleep and wake, and no login manager.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QTimer>

#include "platform/live/LogindSession.h"
#include "platform/sim/RecordingLog.h"
#include "tests/platform/FakeLogind.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace {

using fake_logind::FakeLogind;

bool onConsole(const LogindSession& session) {
  auto dictionary = session.currentSessionDictionary();
  if (!dictionary || !dictionary->asDictionary()) return false;
  auto entries = *dictionary->asDictionary();
  auto it = entries.find(platform::kSessionOnConsoleKey);
  return it != entries.end() && it->second.asBool().value_or(false);
}

class LogindSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveTestApplication();
    logind = std::make_unique<FakeLogind>();
    if (!logind->skip().empty()) CORVANE_SKIP_FOR_WANT_OF(logind->lacking(), logind->skip());
    ASSERT_EQ(logind->error(), "");
  }
  std::unique_ptr<LogindSession> open() {
    return std::make_unique<LogindSession>(logind->address(), platform::Logger(log, "test", "Session"));
  }

  sim::RecordingLog log;
  std::unique_ptr<FakeLogind> logind;
};

TEST_F(LogindSessionTest, TheProcessesSessionAndItsActivityAreFollowed) {
  ASSERT_TRUE(logind->addSession("other", true));
  ASSERT_TRUE(logind->addSession("c7", false));
  ASSERT_TRUE(logind->answerProcessesWith("c7"));
  auto session = open();
  ASSERT_TRUE(session->isAvailable());
  EXPECT_EQ(session->sessionPath(), FakeLogind::sessionPath("c7").toStdString());
  EXPECT_FALSE(onConsole(*session));

  std::vector<bool> told;
  session->onActiveChanged = [&](bool active) { told.push_back(active); };
  ASSERT_TRUE(logind->setActive("c7", true));
  ASSERT_TRUE(spinEventLoopUntil([&] { return !told.empty(); }));
  EXPECT_TRUE(onConsole(*session));
  // Another session's switch is not this one's.
  ASSERT_TRUE(logind->setActive("other", false));
  ASSERT_TRUE(logind->setActive("c7", false));
  ASSERT_TRUE(spinEventLoopUntil([&] { return told.size() == 2; }));
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_FALSE(onConsole(*session));
}

// Started outside every session (GetSessionByPID names none): the user's graphical session.
TEST_F(LogindSessionTest, OutsideASessionTheUsersGraphicalSessionCounts) {
  ASSERT_TRUE(logind->addSession("tty2", true));
  ASSERT_TRUE(logind->addSession("c2", false));
  ASSERT_TRUE(logind->setUserDisplay("c2")) << logind->error();
  auto session = open();
  ASSERT_TRUE(session->isAvailable());
  EXPECT_EQ(session->sessionPath(), FakeLogind::sessionPath("c2").toStdString());
  EXPECT_FALSE(onConsole(*session));
}

TEST_F(LogindSessionTest, SleepAndWakeAreTold) {
  ASSERT_TRUE(logind->addSession("c1", true));
  ASSERT_TRUE(logind->answerProcessesWith("c1"));
  auto session = open();
  std::vector<bool> told;
  session->onSleep = [&](bool sleeping) { told.push_back(sleeping); };
  ASSERT_TRUE(logind->prepareForSleep(true));
  ASSERT_TRUE(logind->prepareForSleep(false));
  ASSERT_TRUE(spinEventLoopUntil([&] { return told.size() == 2; }));
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

// The system bus restarts (and the login manager with it), then the manager alone: each time
// the session is found again, what changed while they were away is told (the user came back to
// the session, the machine woke), and later changes are heard again. Each outage is logged.
TEST_F(LogindSessionTest, AManagerThatComesBackIsFollowedAgain) {
  ASSERT_TRUE(logind->addSession("c7", false));
  ASSERT_TRUE(logind->answerProcessesWith("c7"));
  auto session = open();
  ASSERT_TRUE(session->isAvailable());
  std::vector<bool> active, sleeping;
  session->onActiveChanged = [&](bool value) { active.push_back(value); };
  session->onSleep = [&](bool value) { sleeping.push_back(value); };
  ASSERT_TRUE(logind->prepareForSleep(true));
  ASSERT_TRUE(spinEventLoopUntil([&] { return sleeping.size() == 1; }));
  const auto lines = [&](const char* text) {
    int n = 0;
    for (const auto& record : log.records("Session")) n += record.message.find(text) != std::string::npos;
    return n;
  };

  // Nothing is read while the test sets the new bus up: the event loop does not turn.
  ASSERT_TRUE(logind->restartBus()) << logind->error();
  ASSERT_TRUE(logind->addSession("c7", true));
  ASSERT_TRUE(logind->answerProcessesWith("c7"));
  ASSERT_TRUE(spinEventLoopUntil([&] { return active.size() == 1 && sleeping.size() == 2; }))
      << "the session was not followed again after the bus came back";
  EXPECT_EQ(active, (std::vector<bool>{true}));
  EXPECT_EQ(sleeping, (std::vector<bool>{true, false})) << "the wake while the bus was away was not told";
  EXPECT_TRUE(onConsole(*session));
  EXPECT_EQ(lines("went away"), 1);
  ASSERT_TRUE(logind->setActive("c7", false));
  ASSERT_TRUE(spinEventLoopUntil([&] { return active.size() == 2; })) << "a change after the return was not heard";
  EXPECT_FALSE(onConsole(*session));

  ASSERT_TRUE(logind->restartManager()) << logind->error();
  ASSERT_TRUE(logind->addSession("c7", true));
  ASSERT_TRUE(logind->answerProcessesWith("c7"));
  ASSERT_TRUE(spinEventLoopUntil([&] { return active.size() == 3; }))
      << "the session was not followed again after the manager came back";
  ASSERT_TRUE(logind->prepareForSleep(true));
  ASSERT_TRUE(spinEventLoopUntil([&] { return sleeping.size() == 3; })) << "sleep after the manager's return was missed";
  EXPECT_EQ(active, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(sleeping, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(lines("followed again through"), 2);
}

// A login manager that comes back and lists the session only a while after it took its name
// (the program looks as soon as the name is back, and finds nothing): the session is looked for
// again until it is found, so that its activity is followed as before (the user switched away
// and back meanwhile). The machine woke while the manager was away: the wake is told once, also
// when the manager says it again once it is back.
TEST_F(LogindSessionTest, ASessionListedLateAfterTheManagersReturnIsFollowedAndTheWakeToldOnce) {
  ASSERT_TRUE(logind->addSession("c7", false));
  ASSERT_TRUE(logind->answerProcessesWith("c7"));
  auto session = open();
  ASSERT_TRUE(session->isAvailable());
  std::vector<std::string> told;
  session->onActiveChanged = [&](bool value) { told.push_back(value ? "active" : "inactive"); };
  session->onSleep = [&](bool value) { told.push_back(value ? "sleep" : "wake"); };
  ASSERT_TRUE(logind->prepareForSleep(true));
  ASSERT_TRUE(spinEventLoopUntil([&] { return told.size() == 1; }));
  const auto lines = [&](const char* text) {
    int n = 0;
    for (const auto& record : log.records("Session")) n += record.message.find(text) != std::string::npos;
    return n;
  };

  ASSERT_TRUE(logind->restartManager()) << logind->error();
  ASSERT_TRUE(spinEventLoopUntil([&] { return lines("names no session of this program yet") == 1; }))
      << "the program did not look for the session as the manager came back";
  EXPECT_FALSE(session->isAvailable());
  ASSERT_TRUE(logind->addSession("c7", true));
  ASSERT_TRUE(logind->answerProcessesWith("c7"));
  ASSERT_TRUE(spinEventLoopUntil([&] { return session->isAvailable(); }))
      << "the session listed late was never looked for again";
  EXPECT_TRUE(onConsole(*session));
  // The manager tells the wake itself too; the change after it is heard after it.
  ASSERT_TRUE(logind->prepareForSleep(false));
  ASSERT_TRUE(logind->setActive("c7", false));
  ASSERT_TRUE(spinEventLoopUntil([&] { return !told.empty() && told.back() == "inactive"; }));
  EXPECT_EQ(told, (std::vector<std::string>{"sleep", "active", "wake", "inactive"}));
  EXPECT_EQ(lines("names no session of this program yet"), 1) << "each look was logged";
  EXPECT_EQ(lines("followed again through"), 1);
}

// A login manager that takes its name back and then does not answer (here one of the test's
// own, which keeps every call it gets): the program's lookup waits for it on the event loop,
// not in a call, so the loop goes on with other work (the test's own stand-in among it, which
// could not take the call while the loop waited in one); the calls' time-out is long, so that
// only a lookup that does not wait sees them come before they time out. Once answered (with an error) the session
// is looked for again later.
TEST_F(LogindSessionTest, AManagerThatDoesNotAnswerAfterItsReturnHoldsUpNothing) {
  ASSERT_TRUE(logind->addSession("c7", true));
  ASSERT_TRUE(logind->answerProcessesWith("c7"));
  auto session = std::make_unique<LogindSession>(logind->address(), platform::Logger(log, "test", "Session"), 60.0);
  ASSERT_TRUE(session->isAvailable());

  class Silent : public QDBusVirtualObject {
   public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
      if (answering) {
        connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("not now")));
      } else {
        kept.push_back(message);
      }
      return true;
    }
    bool answering = false;
    std::vector<QDBusMessage> kept;
  } silent;
  logind->stopManager();
  ASSERT_TRUE(spinEventLoopUntil([&] { return !session->isAvailable(); }));
  const auto lookedAgain = [&] {
    for (const auto& record : log.records("Session"))
      if (record.message.find("names no session of this program yet") != std::string::npos) return true;
    return false;
  };
  QDBusConnection own = QDBusConnection::connectToBus(QString::fromStdString(logind->address()),
                                                      QStringLiteral("silent-login-manager"));
  ASSERT_TRUE(own.isConnected());
  ASSERT_TRUE(own.registerVirtualObject(fake_logind::kManagerPath, &silent, QDBusConnection::SubPath));
  ASSERT_TRUE(own.registerService(fake_logind::kService));
  ASSERT_TRUE(spinEventLoopUntil([&] { return !silent.kept.empty(); }))
      << "the stand-in never got the lookup while the program waited for it";
  EXPECT_EQ(silent.kept.front().member(), QStringLiteral("GetSessionByPID"));
  EXPECT_FALSE(lookedAgain()) << "the lookup ended (in time-outs) before the stand-in could take its call";
  bool otherWork = false;
  QTimer::singleShot(0, [&] { otherWork = true; });
  ASSERT_TRUE(spinEventLoopUntil([&] { return otherWork; }));
  EXPECT_FALSE(session->isAvailable());

  silent.answering = true;
  for (const auto& message : silent.kept)
    own.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("not now")));
  ASSERT_TRUE(spinEventLoopUntil(lookedAgain)) << "the failed lookup was not followed by another";
  own.unregisterService(fake_logind::kService);
  own.unregisterObject(fake_logind::kManagerPath, QDBusConnection::UnregisterTree);
  QDBusConnection::disconnectFromBus(QStringLiteral("silent-login-manager"));
}

// No login manager, or none that names a session: on the console, as without switching of users.
TEST_F(LogindSessionTest, WithoutASessionTheProgramCountsAsAtTheConsole) {
  auto nameless = open();  // the manager knows no session of this user
  EXPECT_FALSE(nameless->isAvailable());
  EXPECT_TRUE(onConsole(*nameless));
  LogindSession none(std::nullopt, platform::Logger(log, "test", "Session"));
  EXPECT_FALSE(none.isAvailable());
  EXPECT_TRUE(onConsole(none));
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
