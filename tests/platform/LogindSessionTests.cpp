// The console session from a login manager (python-dbusmock's logind on the test's own bus): the
// program's session, its activity and the changes of it, sleep and wake, and no login manager.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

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
