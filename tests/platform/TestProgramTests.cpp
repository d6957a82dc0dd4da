// What a test program leaves behind when it ends early.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sim/TemporaryFolder.h"
#include "tests/support/TimeLimit.h"

namespace corvane {
namespace {

// A test that runs past its limit ends the program with no destructor run: the folder of a
// server it started (a display's, a bus's) goes anyway.
TEST(TestProgramDeathTest, AProgramEndedByItsTimeLimitLeavesNoTemporaryFolder) {
  // Forked, not run again: the folder the child makes must be the one this test looks at.
  GTEST_FLAG_SET(death_test_style, "fast");
  // Made by hand, not as a temporary folder of the program's, which the child would remove too.
  std::string parent = (std::filesystem::temp_directory_path() / "corvane-time-limit-XXXXXX").string();
  ASSERT_NE(::mkdtemp(parent.data()), nullptr);
  EXPECT_DEATH(
      {
        ::setenv("TMPDIR", parent.c_str(), 1);
        sim::TemporaryFolder server;
        std::ofstream(server.path() / "socket") << "in use";
        test_support::endTestProgram("Suite.Hangs", 7);
      },
      "Suite.Hangs is still running after 7 s");
  EXPECT_TRUE(std::filesystem::is_empty(parent)) << "a folder was left in " << parent;
  std::filesystem::remove_all(parent);
}

}  // namespace
}  // namespace corvane
