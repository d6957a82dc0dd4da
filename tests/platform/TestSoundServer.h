#pragma once
// A sound server of the test's own: PulseAudio in a private runtime folder, with no bus, no
// configuration of the user's and nothing started on its behalf, serving one null output
// "Test Speakers" (sink "speakers", the default output) and one null input "Test Microphone"
// (source "microphone", the default input). `pactl` reads and changes it, as the desktop's sound
// settings would. Every wait has a limit; a test skips only when pulseaudio cannot start here.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/X11TestServer.h"

namespace corvane::sound_test {

class TestSoundServer {
 public:
  // What a test skips for want of when the server cannot start.
  static constexpr const char* kPulseAudio = "pulseaudio";
  static std::unique_ptr<TestSoundServer> start(std::string& skip, std::string& failure) {
    auto server = std::unique_ptr<TestSoundServer>(new TestSoundServer());
    if (!server->launch()) {
      // Not there at all (the package is missing): nothing to test against.
      if (server->pid_ == 0) {
        skip = "pulseaudio could not be started here";
      } else {
        failure = "pulseaudio did not answer within the limit: " + server->log();
      }
      return nullptr;
    }
    return server;
  }
  ~TestSoundServer() { stop(); }
  TestSoundServer(const TestSoundServer&) = delete;
  TestSoundServer& operator=(const TestSoundServer&) = delete;

  const std::string& address() const { return address_; }

  // The server goes away; `restart` brings it back at the same address, its devices as new.
  void stop() {
    x11_test::stop(pid_);
    pid_ = 0;
  }
  bool restart() {
    stop();
    return launch();
  }

  // Runs pactl against the server: its standard output, none when it failed or hung.
  std::optional<std::string> pactl(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{"pactl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = x11_test::spawn(command, environment(), fds[1]);
    ::close(fds[1]);
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid != 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fds[0], POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char chunk[512];
      const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
      if (n <= 0) break;
      out.append(chunk, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (pid == 0) return std::nullopt;
    int status = 0;
    const bool ended = x11_test::waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
      x11_test::stop(pid);
      return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
  }

  // The first channel's raw volume (65536 is 100 %) of a sink or source, as the server holds it.
  std::optional<long> volume(const std::string& kind, const std::string& name) const {
    auto out = pactl({"get-" + kind + "-volume", name});
    std::smatch match;
    if (!out || !std::regex_search(*out, match, std::regex(R"(:\s*(\d+)\s*/)"))) return std::nullopt;
    return std::stol(match[1]);
  }
  // Every channel's raw volume.
  std::vector<long> channelVolumes(const std::string& kind, const std::string& name) const {
    std::vector<long> out;
    auto text = pactl({"get-" + kind + "-volume", name});
    if (!text) return out;
    const std::string firstLine = text->substr(0, text->find('\n'));
    const std::regex channel(R"(:\s*(\d+)\s*/)");
    for (auto it = std::sregex_iterator(firstLine.begin(), firstLine.end(), channel); it != std::sregex_iterator(); ++it)
      out.push_back(std::stol((*it)[1]));
    return out;
  }
  std::optional<bool> muted(const std::string& kind, const std::string& name) const {
    auto out = pactl({"get-" + kind + "-mute", name});
    if (!out) return std::nullopt;
    if (out->find("yes") != std::string::npos) return true;
    if (out->find("no") != std::string::npos) return false;
    return std::nullopt;
  }

 private:
  TestSoundServer() : address_("unix:" + (folder_.path() / "native").string()) {}

  std::vector<std::string> environment() const {
    const std::string home = folder_.path().string();
    // No bus: the server would otherwise look for one (and may start one under a display).
    const std::string noBus = "unix:path=" + (folder_.path() / "no-bus").string();
    return {"HOME=" + home, "XDG_RUNTIME_DIR=" + home, "XDG_CONFIG_HOME=" + home, "PULSE_SERVER=" + address_,
            "DBUS_SESSION_BUS_ADDRESS=" + noBus, "DBUS_SYSTEM_BUS_ADDRESS=" + noBus, "DISPLAY="};
  }

  bool launch() {
    const std::string socket = (folder_.path() / "native").string();
    pid_ = x11_test::spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                            "--disable-shm=yes", "--high-priority=no", "--realtime=no", "--log-target=stderr",
                            "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                            "module-null-sink sink_name=speakers sink_properties='device.description=\"Test Speakers\"'",
                            "-L",
                            "module-null-source source_name=microphone description='Test Microphone'"},
                           environment(), -1, (folder_.path() / "pulseaudio.log").string());
    if (pid_ == 0) return false;
    return x11_test::waitFor([&] {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;  // it ran, and quit
        return true;
      }
      return pactl({"info"}).has_value();
    }) && pid_ > 0;
  }

  std::string log() const {
    std::ifstream file(folder_.path() / "pulseaudio.log");
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  sim::TemporaryFolder folder_;
  std::string address_;
  pid_t pid_ = 0;
};

}  // namespace corvane::sound_test
