// What every test program gets from tests/support: a test that hangs is named before the program
// ends, and a skip for want of something the machine should have (CI says what it may lack)
// fails. The hang is checked in a copy of this program started for it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/SkipPolicy.h"

extern char** environ;

namespace corvane::test_support {
namespace {

constexpr const char* kHangVariable = "CORVANE_TEST_PROGRAM_HANG";

// A test that never ends, made only in the copy of the program the next test starts.
class HangingTest : public ::testing::Test {
  void TestBody() override {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
};
[[maybe_unused]] const bool hangingTestMade = [] {
  if (std::getenv(kHangVariable) != nullptr) {
    ::testing::RegisterTest("TestProgramTimeLimit", "HangsWhenAsked", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new HangingTest; });
  }
  return true;
}();

TEST(TestProgramTimeLimit, AHangingTestIsNamedBeforeTheProgramEnds) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  environment.push_back(std::string(kHangVariable) + "=1");
  environment.push_back("CORVANE_TEST_LIMIT=1");
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=TestProgramTimeLimit.HangsWhenAsked";
  char* argv[] = {self.data(), filter.data(), nullptr};
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ASSERT_EQ(spawned, 0);
  // The copy ends on its own within its limit of one second; ten are plenty on a loaded machine.
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[512];
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    output.append(chunk, static_cast<size_t>(n));
  }
  ::close(out[0]);
  // Its output ends as it does; it is gone a moment later.
  int status = 0;
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    ended = ::waitpid(child, &status, WNOHANG) == child;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  EXPECT_TRUE(ended) << "the hanging copy did not end within ten seconds";
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a hang must fail the program";
  EXPECT_NE(output.find("TestProgramTimeLimit.HangsWhenAsked is still running after 1 s"), std::string::npos) << output;
}

// The policy's list: unset allows every skip; set, only what it names ("none" names nothing).
TEST(TestProgramSkipPolicy, OnlyWhatTheMachineMayLackMaySkip) {
  const char* before = std::getenv("CORVANE_TEST_MAY_LACK");
  const std::string saved = before ? before : "";
  struct Case {
    const char* listed;  // null: unset
    const char* what;
    bool mayLack;
  };
  for (const Case& c : std::vector<Case>{{nullptr, "Xvfb", true},
                                         {"none", "Xvfb", false},
                                         {"Xvfb", "Xvfb", true},
                                         {"dbus-daemon, Xvfb", "Xvfb", true},
                                         {"dbus-daemon,at-spi2-core", "Xvfb", false},
                                         {"Xvfb2", "Xvfb", false},
                                         {"", "Xvfb", false}}) {
    if (c.listed) {
      setenv("CORVANE_TEST_MAY_LACK", c.listed, 1);
    } else {
      unsetenv("CORVANE_TEST_MAY_LACK");
    }
    EXPECT_EQ(machineMayLack(c.what), c.mayLack) << (c.listed ? c.listed : "(unset)");
  }
  setenv("CORVANE_TEST_MAY_LACK", "none", 1);
  EXPECT_FATAL_FAILURE(CORVANE_SKIP_FOR_WANT_OF("Xvfb", "Xvfb could not start"),
                       "this machine should have Xvfb");
  if (before) {
    setenv("CORVANE_TEST_MAY_LACK", saved.c_str(), 1);
  } else {
    unsetenv("CORVANE_TEST_MAY_LACK");
  }
}

}  // namespace
}  // namespace corvane::test_support
