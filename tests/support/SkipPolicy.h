#pragma once
// When a test may skip for want of something on the machine: a server it starts (Xvfb,
// dbus-daemon), a package (at-spi2-core), a build feature (allocation counting).
//
// On a developer's machine it may. CI says what its machine truly lacks in CORVANE_TEST_MAY_LACK
// (a comma-separated list of those names; "none" for nothing), and there a skip for anything
// else fails the test with its reason: a server that should have started and did not is a
// failure, not a green run with fewer tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace corvane::test_support {

inline bool machineMayLack(std::string_view what) {
  const char* listed = std::getenv("CORVANE_TEST_MAY_LACK");
  if (listed == nullptr) return true;
  std::string_view rest(listed);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item == what) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace corvane::test_support

// Skips the test for want of `what` where the machine may lack it, else fails it; either way the
// test ends here. Use it in a test's body or its fixture's SetUp.
#define CORVANE_SKIP_FOR_WANT_OF(what, reason)                                                                  \
  do {                                                                                                          \
    if (::corvane::test_support::machineMayLack(what)) {                                                        \
      GTEST_SKIP() << (reason);                                                                                 \
    } else {                                                                                                    \
      FAIL() << (reason) << " (this machine should have " << (what)                                            \
             << ": CORVANE_TEST_MAY_LACK=" << std::getenv("CORVANE_TEST_MAY_LACK") << " does not list it)";    \
    }                                                                                                           \
  } while (false)
