#pragma once
// The servers the targets of the live back-end's peers talk to: a virtual X server (Xvfb) and a
// private D-Bus daemon, each started once per process on first use and ended with it (also when
// the process dies: the kernel signals them). Where one cannot start, a target's inputs do
// nothing, unless CORVANE_TEST_MAY_LACK is set (CI) and does not name it: then the replay fails,
// as the tests do (tests/support/SkipPolicy.h).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace corvane::fuzz {

// Starts `arguments` with its standard output on a pipe and returns the first line it prints
// within ten seconds; none when it cannot start or says nothing. The child ends with this process
// (or with the thread that started it, which is the fuzzer's main thread).
inline std::optional<std::string> startAndReadLine(std::vector<std::string> arguments) {
  // "{out}": the descriptor of the standard output, where Xvfb writes its display number.
  for (auto& a : arguments)
    if (a == "{out}") a = "1";
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // Only calls that are safe after a fork of a threaded process, up to the exec.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    ::dup2(out[1], 1);
    const int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 2);
    ::close(out[0]);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[256];
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    line.append(chunk, static_cast<size_t>(n));
  }
  ::close(out[0]);
  if (line.find('\n') == std::string::npos) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return std::nullopt;
  }
  line.resize(line.find('\n'));
  return line;
}

// Whether a run may go on without `what` (see above); prints why once either way.
inline bool mayGoOnWithout(std::string_view what, std::string_view why) {
  const char* listed = std::getenv("CORVANE_TEST_MAY_LACK");
  bool allowed = listed == nullptr;
  for (std::string_view rest = listed ? listed : ""; !allowed && !rest.empty();) {
    const size_t comma = rest.find(',');
    allowed = rest.substr(0, comma) == what;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  std::fprintf(stderr, "%.*s%s\n", static_cast<int>(why.size()), why.data(),
               allowed ? ": this target's inputs do nothing here" : "");
  return allowed;
}

// ":N" of a virtual X server of this process; none when Xvfb cannot start here.
inline const std::optional<std::string>& virtualDisplay() {
  static const std::optional<std::string> display = []() -> std::optional<std::string> {
    auto number = startAndReadLine({"Xvfb", "-displayfd", "{out}", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    if (number && !number->empty()) return ":" + *number;
    if (!mayGoOnWithout("Xvfb", "Xvfb could not start a virtual X server")) std::abort();
    return std::nullopt;
  }();
  return display;
}

// The address of a private D-Bus daemon of this process (a session bus where anyone may own any
// name); none when dbus-daemon cannot start here.
inline const std::optional<std::string>& privateBus() {
  static const std::optional<std::string> address = []() -> std::optional<std::string> {
    const auto config = processFolder() / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:tmpdir="
                          << processFolder().string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    auto line = startAndReadLine({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nopidfile",
                                  "--print-address=1"});
    if (line && !line->empty()) return line;
    if (!mayGoOnWithout("dbus-daemon", "dbus-daemon could not start a private bus")) std::abort();
    return std::nullopt;
  }();
  return address;
}

}  // namespace corvane::fuzz
