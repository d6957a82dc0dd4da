// What every test program sets up before its first test (linked into each one by corvane_tests):
//
// - The font configuration of tests/support/fonts.conf, before anything reads fonts: drawn images
//   are compared with reviewed ones, and the user's own font settings (hinting, subpixel order)
//   must not change a glyph's edge.
// - A time limit per test: a test (or a suite's set-up or tear-down) that runs longer than
//   CORVANE_TEST_LIMIT seconds (kDefaultLimit when unset) ends the program with its name, so a
//   hang says where it is instead of showing as the time-out of the whole program.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/SourceDir.h"
#include "tests/support/TimeLimit.h"

// Linked only into programs that make temporary folders (the simulated host's): a program without
// any has none to remove.
namespace corvane::sim {
[[gnu::weak]] void removeTemporaryFolders();
}

namespace corvane::test_support {

void endTestProgram(const std::string& running, long limitSeconds) {
  std::fprintf(stderr, "\n%s is still running after %ld s (the time limit of one test): ending the test program\n",
               running.c_str(), limitSeconds);
  std::fflush(stderr);
  // No destructor runs from here on: the folders of the servers still running go now (the
  // servers themselves die with the program).
  if (sim::removeTemporaryFolders) sim::removeTemporaryFolders();
  std::abort();
}

namespace {

constexpr long kDefaultLimit = 120;  // seconds; well below the 300 s CTest gives a whole program

long limitSeconds() {
  const char* text = std::getenv("CORVANE_TEST_LIMIT");
  if (!text || !*text) return kDefaultLimit;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end && *end == '\0' && value > 0 ? value : kDefaultLimit;
}

// One thread waits for the deadline of what runs now; every start of a test or a suite's set-up
// or tear-down moves it on, and the end of the program stops the thread.
class TimeLimit final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    thread_ = std::thread([this] { watch(); });
  }
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override {
    arm(std::string(suite.name()) + " (the suite's set-up)");
  }
  void OnTestStart(const ::testing::TestInfo& test) override {
    arm(std::string(test.test_suite_name()) + "." + test.name());
  }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    arm(std::string(test.test_suite_name()) + " (between tests, after " + test.name() + ")");
  }
  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
    arm(std::string(suite.name()) + " (the suite's tear-down)");
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    {
      std::scoped_lock guard(lock_);
      finished_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void arm(std::string running) {
    {
      std::scoped_lock guard(lock_);
      running_ = std::move(running);
      deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(limit_);
      ++generation_;
    }
    changed_.notify_all();
  }

  void watch() {
    std::unique_lock guard(lock_);
    while (!finished_) {
      if (running_.empty()) {
        changed_.wait(guard);
        continue;
      }
      const auto generation = generation_;
      if (changed_.wait_until(guard, deadline_, [&] { return finished_ || generation_ != generation; })) continue;
      endTestProgram(running_, limit_);
    }
  }

  const long limit_ = limitSeconds();
  std::mutex lock_;
  std::condition_variable changed_;
  std::string running_;
  std::chrono::steady_clock::time_point deadline_;
  unsigned long generation_ = 0;
  bool finished_ = false;
  std::thread thread_;
};

// Before main: the font library reads its configuration once, when a test first draws text.
[[maybe_unused]] const bool installed = [] {
  const auto fonts = std::filesystem::path(sourceDir()) / "tests" / "support" / "fonts.conf";
  setenv("FONTCONFIG_FILE", fonts.c_str(), 1);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TimeLimit);
  return true;
}();

}  // namespace
}  // namespace corvane::test_support
