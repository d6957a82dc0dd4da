// The servers and peers the tests start die with the test program: one that crashes, or is
// killed at its time limit, leaves nothing running with init as its parent.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/FakeBluez.h"
#include "tests/platform/X11TestServer.h"

namespace corvane::x11_test {
namespace {

// Gone, or a zombie that only waits for init to reap it.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

// Runs `start` in a child standing in for a test program, which then crashes (SIGKILL); the pid
// `start` reports is what the child left behind, or -1 when it started nothing.
pid_t startedByACrashingProgram(const std::function<pid_t()>& start) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t program = ::fork();
  if (program == 0) {
    ::close(fds[0]);
    const pid_t server = start();
    (void)!::write(fds[1], &server, sizeof server);
    ::raise(SIGKILL);
  }
  ::close(fds[1]);
  pid_t server = -1;
  std::string buffer;
  pollfd p{fds[0], POLLIN, 0};
  if (program > 0 && ::poll(&p, 1, 10'000) > 0 && ::read(fds[0], &server, sizeof server) != sizeof server) server = -1;
  ::close(fds[0]);
  if (program > 0) ::waitpid(program, nullptr, 0);
  return server > 0 ? server : -1;
}

TEST(TestServers, EndWithTheTestProgramThatStartedThem) {
  struct Case {
    const char* name;
    std::function<pid_t()> start;
  };
  const std::vector<Case> cases = {
      // Xvfb, openbox, the sound server, the accessibility bus and the test's clients start so.
      {"spawned", [] { return spawn({"sleep", "600"}, {}); }},
      // The private D-Bus daemons of the Bluetooth and login manager stand-ins.
      {"private bus",
       [] {
         auto* bus = new live::fake_bluez::PrivateBus();  // never ended: the program crashes
         return bus->address().empty() ? pid_t{0} : bus->pid();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t server = startedByACrashingProgram(c.start);
    ASSERT_GT(server, 0) << "nothing started";
    const bool gone = waitFor([server] { return ended(server); });
    if (!gone) ::kill(server, SIGKILL);
    EXPECT_TRUE(gone) << "still running after the program that started it crashed";
  }
}

}  // namespace
}  // namespace corvane::x11_test

#endif
