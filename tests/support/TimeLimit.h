#pragma once
// The end of a test program that ran past a test's time limit (tests/support/TestProgram.cpp).

#include <string>

namespace corvane::test_support {

// Says which test ran too long, removes what no destructor will, and aborts.
[[noreturn]] void endTestProgram(const std::string& running, long limitSeconds);

}  // namespace corvane::test_support
