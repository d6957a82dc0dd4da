#pragma once
// The time limit of every wait in tests that run real threads or a real event loop. A passing
// test never reaches it, because each wait ends on its event; the limit only turns a hang into a
// failure that says what did not happen. Generous: a sanitized build on a loaded two-core
// machine is slow.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace corvane::test_support {

inline constexpr std::chrono::seconds kWaitLimit{10};
inline constexpr double kWaitLimitSeconds = 10.0;

// Guards, for as long as it exists, a blocking call that takes no time limit: a join, a sync
// onto a queue, or a wait whose being untimed is what the test is about. A call that has hung
// cannot be abandoned and the test cannot go on past it, so when the limit runs out the program
// ends, saying which test and what did not happen.
class Watchdog {
 public:
  explicit Watchdog(std::string whatDidNotHappen, std::chrono::seconds limit = kWaitLimit)
      : thread_([what = std::move(whatDidNotHappen), limit](std::stop_token stop) {
          std::mutex mutex;
          std::condition_variable_any dismissed;
          std::unique_lock lock(mutex);
          if (dismissed.wait_for(lock, stop, limit, [&] { return stop.stop_requested(); })) return;
          const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
          std::fprintf(stderr, "%s.%s: %s within %lld s; ending the test program\n",
                       test ? test->test_suite_name() : "?", test ? test->name() : "?", what.c_str(),
                       static_cast<long long>(limit.count()));
          std::fflush(stderr);
          std::abort();
        }) {}

 private:
  std::jthread thread_;  // its destructor dismisses the guard
};

}  // namespace corvane::test_support
