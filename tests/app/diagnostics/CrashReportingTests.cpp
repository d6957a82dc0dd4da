#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/diagnostics/CrashHandler.h"
#include "app/diagnostics/CrashReportingController.h"
#include "core/diagnostics/UpdateChannel.h"
#include "tests/app/diagnostics/DiagnosticsTestSupport.h"
#include "tests/support/WaitLimit.h"

namespace corvane {
namespace {

using diagnostics_test::readText;
using diagnostics_test::writeText;
namespace fs = std::filesystem;

const std::string kConsentKey(CrashReportingPreference::storageKey);

// A real fault at address 0x10, unseen by the sanitizers.
__attribute__((no_sanitize("address", "undefined"), noinline)) void crashReportingTestFault() {
  volatile int* nowhere = reinterpret_cast<volatile int*>(uintptr_t{0x10});
  *nowhere = 1;
}

class CrashReportingTest : public ::testing::Test {
 protected:
  sim::SimulatedHost host;
  fs::path crashes = host.paths().applicationSupport / "Corvane" / "Crashes";

  void TearDown() override { CrashHandler::uninstall(); }

  CrashReportingController make(std::string endpoint = "https://crash.corvane.app/api/1/store") {
    return CrashReportingController(host, {std::move(endpoint), {"2.1", "57", false}, crashes});
  }

  fs::path leaveRecord(const std::string& name = "crash-100-1700000000.json") {
    writeText(crashes / name,
              R"({"schema":1,"signal":11,"signalName":"SIGSEGV","code":1,"address":"0x10","release":"corvane@2.1+57",)"
              R"("pid":100,"time":1700000000,"imageBase":"0x5000","frames":["0x5010","0x5020"]})");
    return crashes / name;
  }
};

// The first start writes the consent as given; a build without a crash-report address sends
// nothing whatever the consent.
TEST_F(CrashReportingTest, AbsentConsentIsWrittenAsGivenAndAnUnconfiguredBuildSendsNothing) {
  const fs::path record = leaveRecord();
  {
    auto unconfigured = make("");
    unconfigured.startFromStoredPreference();
    host.runDue();
    EXPECT_EQ(host.defaults().standard().boolean(kConsentKey), true);
    EXPECT_FALSE(unconfigured.isRunning().value());
    EXPECT_FALSE(CrashHandler::isInstalled());
    EXPECT_TRUE(host.crashReportUploader().requests().empty());
  }
  host.defaults().standard().remove(kConsentKey);
  auto controller = make();
  controller.startFromStoredPreference();
  host.runDue();
  EXPECT_EQ(host.defaults().standard().boolean(kConsentKey), true);
  EXPECT_TRUE(controller.isRunning().value());
  EXPECT_EQ(host.crashReportUploader().requests().size(), 1u);
  EXPECT_FALSE(fs::exists(record));
}

// A withdrawn consent stays withdrawn at the next start.
TEST_F(CrashReportingTest, StoredRefusalIsKeptAtStart) {
  host.defaults().standard().set(kConsentKey, false);
  const fs::path record = leaveRecord();
  auto controller = make();
  controller.startFromStoredPreference();
  host.runDue();
  EXPECT_EQ(host.defaults().standard().boolean(kConsentKey), false);
  EXPECT_FALSE(controller.isRunning().value());
  EXPECT_TRUE(host.crashReportUploader().requests().empty());
  EXPECT_TRUE(fs::exists(record));
}

TEST_F(CrashReportingTest, GivenConsentSendsTheScrubbedRecordAndRemembersItsIdentifier) {
  const fs::path record = leaveRecord();
  host.defaults().standard().set(kConsentKey, true);
  auto controller = make(" https://crash.corvane.app/api/1/store\n");
  controller.startFromStoredPreference();
  EXPECT_TRUE(controller.isRunning().value());
  EXPECT_TRUE(CrashHandler::isInstalled());
  const auto requests = host.crashReportUploader().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].endpoint, "https://crash.corvane.app/api/1/store");
  const Json body = parseJson(requests[0].body);
  EXPECT_EQ(body["release"], "corvane@2.1+57");
  EXPECT_EQ(body["exception"]["values"][0]["type"], "SIGSEGV");
  EXPECT_EQ(body["exception"]["values"][0]["stacktrace"]["frames"].size(), 2u);
  EXPECT_EQ(body["contexts"].size(), 2u);
  const std::string id = body["event_id"];
  EXPECT_EQ(host.defaults().standard().string(std::string(CrashReportingController::kLastEventIDKey)), id);
  host.runDue();
  EXPECT_EQ(controller.lastEventID().value(), id);
  EXPECT_FALSE(fs::exists(record));  // delivered
  // A restart reads the identifier back.
  auto again = make();
  EXPECT_EQ(again.lastEventID().value(), id);
}

TEST_F(CrashReportingTest, UndeliveredRecordWaitsForTheNextStart) {
  const fs::path record = leaveRecord();
  host.crashReportUploader().setResult({false, 503, "unavailable"});
  auto controller = make();
  controller.setEnabled(true);
  host.runDue();
  EXPECT_EQ(host.crashReportUploader().requests().size(), 1u);
  EXPECT_TRUE(fs::exists(record));
}

TEST_F(CrashReportingTest, WithdrawnConsentStopsAndDeletesWaitingRecords) {
  auto controller = make();
  controller.setEnabled(true);
  ASSERT_TRUE(controller.isRunning().value());
  const fs::path record = leaveRecord();
  controller.setEnabled(false);
  EXPECT_FALSE(controller.isRunning().value());
  EXPECT_FALSE(CrashHandler::isInstalled());
  EXPECT_EQ(host.defaults().standard().boolean(kConsentKey), false);
  EXPECT_FALSE(fs::exists(record));
  EXPECT_TRUE(host.crashReportUploader().requests().empty());
}

TEST_F(CrashReportingTest, EndpointMustBeHttpsAfterTrimming) {
  struct Case {
    const char* stored;
    std::optional<std::string> endpoint;
  };
  const Case cases[] = {
      {"https://crash.corvane.app/x", "https://crash.corvane.app/x"},
      {"  https://crash.corvane.app/x \n", "https://crash.corvane.app/x"},
      {"HTTPS://crash.corvane.app", "HTTPS://crash.corvane.app"},
      {"http://crash.corvane.app/x", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"https://", std::nullopt},
      {"https://crash.corvane.app/a b", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CrashReportingController::validatedEndpoint(c.stored), c.endpoint) << c.stored;
  auto blank = make("   ");
  EXPECT_FALSE(blank.isConfigured());
  blank.setEnabled(true);
  EXPECT_EQ(host.defaults().standard().boolean(kConsentKey), true);
  EXPECT_FALSE(blank.isRunning().value());
  EXPECT_FALSE(CrashHandler::isInstalled());
}

// The published state says what really runs.
TEST_F(CrashReportingTest, HandlerThatCannotStartLeavesTheClientStopped) {
  writeText(crashes.parent_path() / "blocked", "a file where the folder should go");
  CrashReportingController controller(host, {"https://crash.corvane.app/x", {}, crashes.parent_path() / "blocked" / "Crashes"});
  controller.setEnabled(true);
  EXPECT_FALSE(controller.isRunning().value());
  EXPECT_FALSE(CrashHandler::isInstalled());
  EXPECT_EQ(host.defaults().standard().boolean(kConsentKey), true);
}

TEST_F(CrashReportingTest, ScrubLeavesNoPersonalData) {
  Json report = Json::parse(R"({
    "event_id": "abc", "user": {"id": "alice"}, "server_name": "alices-laptop", "message": "hi",
    "tags": {"a": 1}, "extra": {"b": 2}, "breadcrumbs": [1], "contexts": {"app": {"name": "x"}},
    "debug_meta": {"images": [{"code_file": "/home/alice/bin/corvane"}]},
    "threads": {"values": [{"name": "worker", "stacktrace": {"frames": [{"filename": "/home/alice/src/a.cpp",
        "package": "/usr/lib/libc.so.6", "vars": {"x": 1}, "context_line": "secret", "function": "main"}]}}]},
    "exception": {"values": [{"type": "SIGSEGV", "value": "failed at /home/alice/notes.txt for alice@example.com",
        "stacktrace": {"frames": [{"filename": "b.cpp", "pre_context": ["x"]}]}}]}
  })");
  CrashReportingController::scrub(report);
  const std::string text = report.dump();
  EXPECT_EQ(text.find("alice"), std::string::npos) << text;
  EXPECT_EQ(text.find("secret"), std::string::npos);
  EXPECT_EQ(report["contexts"].size(), 2u);
  EXPECT_EQ(report["debug_meta"]["images"][0]["code_file"], "corvane");
  const Json& frame = report["threads"]["values"][0]["stacktrace"]["frames"][0];
  EXPECT_EQ(frame["package"], "libc.so.6");
  EXPECT_EQ(frame["function"], "main");
  EXPECT_FALSE(frame.contains("filename"));
  EXPECT_EQ(report["exception"]["values"][0]["type"], "SIGSEGV");
}

// A child installs the handler and crashes; the record it leaves is read back.
TEST_F(CrashReportingTest, CrashingChildLeavesARecord) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The handler hands the signal on to the disposition it found (the sanitizer's, in this
    // build): make that the default, so the child ends by the signal.
    ::signal(SIGSEGV, SIG_DFL);
    if (!CrashHandler::install(crashes, "corvane@2.1+57")) ::_exit(3);
    crashReportingTestFault();
    ::_exit(4);
  }
  // A child that hangs in the handler instead of ending is killed at the wait limit.
  int status = 0;
  pid_t ended = 0;
  for (const auto end = std::chrono::steady_clock::now() + test_support::kWaitLimit;
       (ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_EQ(ended, child) << "the crashing child did not end";
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  const auto records = CrashHandler::pendingRecords(crashes);
  ASSERT_EQ(records.size(), 1u);
  const std::string name = records[0].filename().string();
  EXPECT_EQ(name.rfind("crash-" + std::to_string(child) + "-", 0), 0u) << name;
  const Json record = parseJson(readText(records[0]));
  EXPECT_EQ(record["signal"], SIGSEGV);
  EXPECT_EQ(record["signalName"], "SIGSEGV");
  EXPECT_EQ(record["address"], "0x10");
  EXPECT_EQ(record["release"], "corvane@2.1+57");
  EXPECT_EQ(record["pid"], child);
  EXPECT_GE(record["frames"].size(), 2u);
  EXPECT_EQ(fs::status(crashes).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace corvane
