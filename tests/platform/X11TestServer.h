#pragma once
// A virtual X server (Xvfb) with a real EWMH window manager (openbox) on a free display, for the
// live desktop tests, and real client windows from the tests' tiny client program. Every wait
// has a limit; a test skips only when Xvfb itself cannot start (kXvfb; see tests/support/SkipPolicy.h).

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/TemporaryFolder.h"
#include "tests/support/DieWithTestProgram.h"
#include "tests/support/SkipPolicy.h"

extern char** environ;

namespace corvane::x11_test {

inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Starts a program with extra environment entries; its standard output goes to `outputFd`
// when one is given, else nowhere. 0 when it cannot start. The program dies with the thread that
// started it (tests/support/DieWithTestProgram.h).
inline pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   int outputFd = -1, const std::string& errorFile = "/dev/null") {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    bool replaced = false;
    for (const auto& extra : environment)
      if (entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1)) replaced = true;
    if (!replaced) envStrings.push_back(entry);
  }
  for (const auto& extra : environment) envStrings.push_back(extra);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The child tells a failed exec through this pipe (its errno); a successful one closes it.
  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) return 0;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here: the parent has other threads.
    test_support::dieWithTestProgram(parent);
    int error = 0;
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = outputFd >= 0 ? outputFd : ::open("/dev/null", O_WRONLY);
    const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
      error = errno;
    } else {
      ::execvpe(argv[0], argv.data(), envp.data());
      error = errno;
    }
    (void)!::write(status[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(status[1]);
  int error = 0;
  ssize_t got;
  do {
    got = ::read(status[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(status[0]);
  if (pid < 0) return 0;
  if (got > 0) {
    ::waitpid(pid, nullptr, 0);
    return 0;
  }
  return pid;
}

// Ends a child: SIGTERM, then SIGKILL after a bounded wait.
inline void stop(pid_t pid) {
  if (pid <= 0) return;
  const auto ended = [pid] {
    const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
    return r == pid || r < 0;  // reaped now, or already by the test
  };
  if (ended()) return;
  ::kill(pid, SIGTERM);
  if (!waitFor(ended, std::chrono::seconds(3))) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

// Reads a line from `fd` within the limit; none on time-out or end.
inline std::optional<std::string> readLine(int fd, std::string& buffer, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (auto newline = buffer.find('\n'); newline != std::string::npos) {
      std::string line = buffer.substr(0, newline);
      buffer.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[256];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

class X11TestServer {
 public:
  // What a test skips for want of when the server cannot start.
  static constexpr const char* kXvfb = "Xvfb";
  // The work area the window manager keeps free of margins.
  static constexpr int kWidth = 1280, kHeight = 800, kMarginTop = 30, kMarginBottom = 20;
  static constexpr int kDesktops = 4;

  struct Client {
    pid_t pid = 0;
    std::vector<uint32_t> windows;
  };

  // Starts the server and the window manager (none when `windowManager` is false). On failure
  // `skip` (Xvfb cannot start) or `failure` (anything after) says why. With `framebuffer` the
  // server keeps its screen in a file as well, which `screen` reads.
  static std::unique_ptr<X11TestServer> start(std::string& skip, std::string& failure, bool windowManager = true,
                                              bool framebuffer = false) {
    // Where the window manager keeps quitting at once on its display (seen when many test
    // programs start and stop servers at the same time), a new server on another display is
    // tried before giving up.
    for (int attempt = 0;; ++attempt) {
      failure.clear();
      auto server = startOnce(skip, failure, windowManager, framebuffer);
      if (server || !skip.empty() || attempt == 2) return server;
    }
  }

  ~X11TestServer() {
    for (pid_t pid : clients_) stop(pid);
    resumeWindowManager();
    stop(openbox_);
    stop(xvfb_);
  }

 private:
  static std::unique_ptr<X11TestServer> startOnce(std::string& skip, std::string& failure, bool windowManager,
                                                   bool framebuffer) {
    auto server = std::unique_ptr<X11TestServer>(new X11TestServer());
    int fds[2];
    if (::pipe(fds) != 0) {
      failure = "no pipe for the display number";
      return nullptr;
    }
    const std::string fdText = std::to_string(fds[1]);
    // The write end stays open in the child: -displayfd writes the display number to it.
    ::fcntl(fds[1], F_SETFD, 0);
    // -noreset: a server without a window manager would otherwise start over (and refuse
    // clients meanwhile) each time its last client leaves.
    std::vector<std::string> arguments{"Xvfb", "-displayfd", fdText, "-screen", "0",
                                       std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
                                       "-nolisten", "tcp", "-noreset"};
    if (framebuffer) {
      arguments.insert(arguments.end(), {"-fbdir", server->folder_.path().string()});
      server->framebuffer_ = server->folder_.path() / "Xvfb_screen0";
    }
    server->xvfb_ = spawn(arguments, {});
    ::close(fds[1]);
    std::string buffer;
    auto number = server->xvfb_ ? readLine(fds[0], buffer, std::chrono::seconds(10)) : std::nullopt;
    ::close(fds[0]);
    if (!number || number->empty()) {
      skip = "Xvfb could not start a virtual X server here";
      return nullptr;
    }
    server->display_ = ":" + *number;
    if (!windowManager) return server;
    const auto config = server->folder_.path() / "rc.xml";
    if (!writeConfiguration(config)) {
      failure = "the window manager's configuration could not be written";
      return nullptr;
    }
    // A window manager that quits at once (seen on a loaded machine) is started again, a few
    // times, after a short pause.
    bool exited = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250 * attempt));
      server->openbox_ = spawn({"openbox", "--sm-disable", "--config-file", config.string()},
                               {"DISPLAY=" + server->display_, "HOME=" + server->folder_.path().string(),
                                "XDG_CONFIG_HOME=" + server->folder_.path().string()},
                               -1, (server->folder_.path() / "openbox.log").string());
      if (!server->openbox_) {
        failure = "openbox could not be started";
        return nullptr;
      }
      // A loaded machine can take a while to start the window manager: a longer limit here.
      exited = false;
      if (waitFor(
              [&] {
                if (::waitpid(server->openbox_, nullptr, WNOHANG) == server->openbox_) exited = true;
                return exited || server->windowManagerReady();
              },
              std::chrono::seconds(30)) &&
          !exited)
        return server;
      if (exited) server->openbox_ = 0;
    }
    std::ifstream log(server->folder_.path() / "openbox.log");
    const std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    const bool serverGone = ::waitpid(server->xvfb_, nullptr, WNOHANG) == server->xvfb_;
    if (serverGone) server->xvfb_ = 0;
    failure = "openbox did not manage the display " + server->display_ + " within 30 s" +
              (exited ? " (it exited)" : " (it still runs)") + (serverGone ? ", Xvfb exited" : "") +
              "; it said: " + said;
    return nullptr;
  }

 public:
  const std::string& display() const { return display_; }

  // Stops and resumes the window manager, which then acts on no request.
  void pauseWindowManager() const {
    if (openbox_ > 0) ::kill(openbox_, SIGSTOP);
  }
  void resumeWindowManager() const {
    if (openbox_ > 0) ::kill(openbox_, SIGCONT);
  }

  // Opens one window per title in a new client; waits until the window manager manages them.
  // `options` go to the client as they are (its --class, --machine, --pid, --no-input).
  std::optional<Client> startClient(const std::vector<std::string>& titles, std::string& failure,
                                    const std::vector<std::string>& options = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    std::vector<std::string> arguments{CORVANE_X11_TEST_CLIENT};
    for (const auto& t : titles) {
      arguments.push_back("--title");
      arguments.push_back(t);
    }
    arguments.insert(arguments.end(), options.begin(), options.end());
    Client client;
    client.pid = spawn(arguments, {"DISPLAY=" + display_}, fds[1]);
    ::close(fds[1]);
    std::string buffer;
    auto ids = client.pid ? readLine(fds[0], buffer, std::chrono::seconds(10)) : std::nullopt;
    auto ready = ids ? readLine(fds[0], buffer, std::chrono::seconds(10)) : std::nullopt;
    ::close(fds[0]);
    if (client.pid) clients_.push_back(client.pid);
    if (!ready || *ready != "ready") {
      failure = "the test client did not open its windows";
      return std::nullopt;
    }
    std::istringstream in(*ids);
    for (std::string id; in >> id;) client.windows.push_back(static_cast<uint32_t>(std::stoul(id, nullptr, 16)));
    if (!waitFor([&] {
          const auto managed = clientList();
          for (uint32_t w : client.windows)
            if (std::find(managed.begin(), managed.end(), w) == managed.end()) return false;
          return true;
        })) {
      failure = "the window manager did not manage the test windows";
      return std::nullopt;
    }
    return client;
  }

  // Reads the root window's 32-bit property items through a connection of its own.
  std::vector<uint32_t> rootItems(const char* property) const { return items(0, property); }
  std::vector<uint32_t> items(uint32_t window, const char* property) const {
    std::vector<uint32_t> out;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display_.c_str(), &screenNumber);
    if (xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      return out;
    }
    const xcb_window_t target = window ? window : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto atomReply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(property)), property), nullptr);
    if (atomReply) {
      auto reply = xcb_get_property_reply(
          c, xcb_get_property(c, 0, target, atomReply->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
      if (reply && reply->format == 32) {
        const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        out.assign(d, d + xcb_get_property_value_length(reply) / 4);
      }
      std::free(reply);
      std::free(atomReply);
    }
    xcb_disconnect(c);
    return out;
  }
  std::vector<uint32_t> clientList() const { return rootItems("_NET_CLIENT_LIST"); }

  // The screen's pixels (0xRRGGBB, row by row) in a rectangle, as a person sees them: the
  // server's framebuffer, where the pointer is drawn too (a screenshot of the root window leaves
  // the pointer out). Empty unless started with `framebuffer`, or when the rectangle leaves it.
  std::vector<uint32_t> screen(int x, int y, int width, int height) const {
    if (!framebuffer_ || x < 0 || y < 0 || width <= 0 || height <= 0) return {};
    std::ifstream in(*framebuffer_, std::ios::binary);
    // An XWD image: its header's fields are big-endian 32-bit words.
    uint32_t header[25] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    for (uint32_t& word : header) word = __builtin_bswap32(word);
    const uint32_t headerSize = header[0], imageWidth = header[4], imageHeight = header[5],
                   bitsPerPixel = header[11], bytesPerLine = header[12], colours = header[19];
    // Pixels of 32 bits in this machine's byte order (header[7]: 0 is least significant first).
    if (bitsPerPixel != 32 || (header[7] == 0) != (std::endian::native == std::endian::little) || x + width > static_cast<int>(imageWidth) || y + height > static_cast<int>(imageHeight))
      return {};
    std::vector<uint32_t> out;
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int line = y; line < y + height; ++line) {
      // The pixels follow the header and a colour map of 12 bytes an entry.
      in.seekg(static_cast<std::streamoff>(headerSize + colours * 12 + static_cast<uint64_t>(line) * bytesPerLine +
                                           static_cast<uint64_t>(x) * 4));
      if (!in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size() * 4))) return {};
      for (uint32_t pixel : row) out.push_back(pixel & 0xFFFFFF);
    }
    return out;
  }

  // A window's client area in root coordinates and its frame extents, read through xcb.
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    int frameX() const { return x - left; }
    int frameY() const { return y - top; }
    int frameWidth() const { return width + left + right; }
    int frameHeight() const { return height + top + bottom; }
  };
  std::optional<Geometry> geometry(uint32_t window) const {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display_.c_str(), &screenNumber);
    std::optional<Geometry> out;
    if (!xcb_connection_has_error(c)) {
      const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
      auto g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
      auto t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
      if (g && t) out = Geometry{t->dst_x, t->dst_y, g->width, g->height};
      std::free(g);
      std::free(t);
    }
    xcb_disconnect(c);
    if (out) {
      if (auto e = items(window, "_NET_FRAME_EXTENTS"); e.size() >= 4) {
        out->left = static_cast<int>(e[0]);
        out->right = static_cast<int>(e[1]);
        out->top = static_cast<int>(e[2]);
        out->bottom = static_cast<int>(e[3]);
      }
    }
    return out;
  }

 private:
  X11TestServer() = default;

  static bool writeConfiguration(const std::filesystem::path& path) {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
           "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
           "  <placement><policy>Smart</policy></placement>\n"
           "  <desktops><number>"
        << kDesktops
        << "</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>\n"
           "  <margins><top>"
        << kMarginTop << "</top><bottom>" << kMarginBottom
        << "</bottom><left>0</left><right>0</right></margins>\n"
           "</openbox_config>\n";
    return static_cast<bool>(out);
  }

  bool windowManagerReady() const {
    const auto check = rootItems("_NET_SUPPORTING_WM_CHECK");
    return !check.empty() && !rootItems("_NET_WORKAREA").empty() && !rootItems("_NET_NUMBER_OF_DESKTOPS").empty();
  }

  sim::TemporaryFolder folder_;
  pid_t xvfb_ = 0;
  pid_t openbox_ = 0;
  std::string display_;
  std::optional<std::filesystem::path> framebuffer_;
  std::vector<pid_t> clients_;
};

}  // namespace corvane::x11_test
