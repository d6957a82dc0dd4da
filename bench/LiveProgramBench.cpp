// The live program per event: the program's own LiveHost and its objects as the program builds
// them (ui/main's ProgramAssembly: the application model with every collaborator the interface
// gives it), over fake evdev and hidraw nodes: a mouse, its hidraw node and a keyboard (read all
// along, grabbed while a mapped press holds its button). The document holds 500 mappings in 50
// application profiles plus the global one, and the 25th application is frontmost, put there
// through the live host's workspace: without a display server through its simulated list of
// applications, under the benchmark's own X server (CORVANE_BENCH_DISPLAY=xvfb) by a window of
// that application, which the window manager activates.
//
// BM_LiveProgram…: from the records as read to the moment the records are written, into a sink
// that counts them (no system call), with the main-queue turns the event causes on the way (a
// mapped shortcut's execution and the delivery of its four key events to the posting device).
// One untimed turn of the event loop comes between events, as every event arrives in the
// program (the loop's own work then takes the caches in between). A mapped press counts its
// whole turn, the keyboards' grab after its write included; an event that writes nothing (a
// release, a smooth notch) ends when its turn does.
// BM_LiveProgram…BackToBack: the same, with events fed one after another and no turn between
// them (a warm-cache best case), each ending at its write.
// BM_LiveProgram…WithLoop: the whole loop: the fake node becomes readable, the Qt event loop's
// notifier wakes, the live input reads and translates, and what passes or is posted is written
// with write(2) into a memfd (uinput is a file too); it ends with that write (a mapped press with
// its turn; an event that writes nothing once the loop has read the node dry). `xFloor` is the
// median of its events' spans over the system-call floor, the median of 5,000 of
// BM_SystemCallFloor's passes as this process measures them: the wait, read and write that any
// loop of this kind makes, bare.
// Under Xvfb every name ends in "UnderXvfb", and the Qt platform is the X server's.
// `allocs` is the heap allocations per event on the timed path.
#ifdef CORVANE_BENCH_HAS_PROGRAM
#include <benchmark/benchmark.h>

// --- the program's objects (before Qt's headers: Qt's `slots` macro)
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "ui/main/ProgramAssembly.h"
// ---

#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchDocuments.h"
#include "tests/support/FakeEvdevNodes.h"
#include "platform/live/LiveHost.h"
#include "platform/live/MainQueueTurning.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/TemporaryFolder.h"

namespace corvane::live_program_bench {

namespace fs = std::filesystem;
using live::evdevRecord;
using live::FakeEvdevNodes;

constexpr const char* kFrontmost = "com.example.app25";

bool underXvfb() {
  const char* display = std::getenv("CORVANE_BENCH_DISPLAY");
  return display && std::string(display) == "xvfb";
}

// ---- the display server: none, or the benchmark's own Xvfb with a window manager ----------

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// A window of the frontmost application in a process of its own (the workspace names an
// application by the process behind a window), mapped and asked to be active.
pid_t openApplicationWindow(const std::string& display) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setenv("DISPLAY", display.c_str(), 1);
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) ::_exit(2);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;
  auto intern = [c](const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
  };
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  const std::string wmClass = std::string(kFrontmost) + '\0' + kFrontmost + '\0';
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(wmClass.size()), wmClass.data());
  const uint32_t pidValue = static_cast<uint32_t>(::getpid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pidValue);
  xcb_map_window(c, window);
  xcb_flush(c);
  ::usleep(300000);
  // Asked of the window manager, as a pager would.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = intern("_NET_ACTIVE_WINDOW");
  message.data.data32[0] = 2;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) std::free(event);
  ::_exit(0);
}

// What the whole run shares: the Qt application on its platform, and the X server when asked.
struct Stage {
  bool xvfb = underXvfb();
  std::string display;
  std::vector<pid_t> children;
  QApplication* application = nullptr;

  Stage() {
    if (xvfb) {
      int ready[2];
      if (::pipe(ready) != 0) std::abort();
      const pid_t server = ::fork();
      if (server == 0) {
        ::close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1920x1080x24",
                 static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ::close(ready[1]);
      children.push_back(server);
      // The server writes the number and its newline apart, and fails when the newline finds the
      // pipe closed: read up to the newline.
      char number[16] = {};
      size_t n = 0;
      while (n < sizeof number - 1 && std::memchr(number, '\n', n) == nullptr) {
        const ssize_t got = ::read(ready[0], number + n, sizeof number - 1 - n);
        if (got <= 0) break;
        n += static_cast<size_t>(got);
      }
      ::close(ready[0]);
      if (std::memchr(number, '\n', n) == nullptr) {
        std::fprintf(stderr, "live program benchmarks: Xvfb did not start\n");
        std::abort();
      }
      char name[24];
      std::snprintf(name, sizeof name, ":%d", std::atoi(number));
      display = name;
      children.push_back(spawn({"openbox"}, {{"DISPLAY", display}}));
      ::usleep(500000);
      children.push_back(openApplicationWindow(display));
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    static int argc = 1;
    static char name[] = "corvane_bench";
    static char* argv[] = {name, nullptr};
    // Kept for the whole run, like the program's.
    application = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Each waited for (within 2 s), so that a run started right after this one finds the X
    // server gone, its display and socket free.
    std::atexit([] {
      const auto& children = instance().children;
      for (pid_t child : children) ::kill(child, SIGTERM);
      for (pid_t child : children) {
        for (int waited = 0; ::waitpid(child, nullptr, WNOHANG) == 0; ++waited) {
          if (waited == 200) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            break;
          }
          ::usleep(10000);
        }
      }
    });
  }

  static Stage& instance() {
    static Stage* stage = new Stage();
    return *stage;
  }
};

// ---- the devices ----------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// The fake nodes, with what the program writes to its virtual devices counted (the sink) or
// written with write(2) into a memfd per device (the loop figures).
class BenchNodes final : public live::EvdevNodes {
 public:
  explicit BenchNodes(std::shared_ptr<FakeEvdevNodes> nodes) : nodes_(std::move(nodes)) {}
  bool intoMemfd = false;
  int64_t writes = 0;
  int64_t keyRecords = 0;     // EV_KEY records written to the posting device
  int64_t mirrorFrames = 0;   // writes to the mouse's mirror
  int64_t postedFrames = 0;   // writes to the posting device
  Clock::time_point lastWrite;  // when the latest write to the posting device or the mouse's mirror was made
  fs::path mouseNode;
  std::vector<int> mouseFds;  // the program's ends of the mouse's node

  int open(const fs::path& node) override {
    const int fd = nodes_->open(node);
    if (fd >= 0 && node == mouseNode) mouseFds.push_back(fd);
    return fd;
  }
  void close(int fd) override {
    std::erase(mouseFds, fd);
    nodes_->close(fd);
  }
  std::optional<live::EvdevCapabilities> capabilities(int fd) override { return nodes_->capabilities(fd); }
  bool grab(int fd, bool on) override { return nodes_->grab(fd, on); }
  // The clock the fake nodes stamp their records on, so that the grab tells the records read
  // after it from those before it as on the kernel's nodes.
  bool stampsMonotonic(int fd) const override { return nodes_->stampsMonotonic(fd); }
  int64_t clockMicroseconds(int fd) const override { return nodes_->clockMicroseconds(fd); }
  std::optional<std::set<uint16_t>> pressedKeys(int fd) override { return nodes_->pressedKeys(fd); }
  int createVirtualDevice(const live::VirtualDeviceSpec& spec) override {
    const int fd = ::memfd_create(spec.name.c_str(), MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (spec.name == "Corvane mirror of Bench Mouse") {
      mirrorFd_ = fd;
    } else if (spec.name == "Corvane virtual input") {
      postingFd_ = fd;
    }
    return fd;
  }
  void destroyVirtualDevice(int fd) override { ::close(fd); }
  bool writeRecords(int fd, const input_event* records, size_t count) override {
    ++writes;
    if (fd == postingFd_) {
      ++postedFrames;
      for (size_t i = 0; i < count; ++i) keyRecords += records[i].type == EV_KEY;
    } else if (fd == mirrorFd_) {
      ++mirrorFrames;
    }
    bool wrote = true;
    if (intoMemfd) {
      // At the start of the file each time, so that it never grows.
      const auto bytes = static_cast<ssize_t>(count * sizeof(input_event));
      wrote = ::pwrite(fd, records, static_cast<size_t>(bytes), 0) == bytes;
    }
    // The end of an event's way: what it writes is written (the work that follows is not).
    if (fd == postingFd_ || fd == mirrorFd_) lastWrite = Clock::now();
    return wrote;
  }
  bool mayReadInputDevices(const fs::path& folder) const override { return nodes_->mayReadInputDevices(folder); }
  bool mayCreateVirtualDevices() const override { return nodes_->mayCreateVirtualDevices(); }
  bool mayRead(const fs::path& node) const override { return nodes_->mayRead(node); }

  // Whether the program has read everything the node holds.
  bool nodeDrained() const {
    for (int fd : mouseFds) {
      int waiting = 0;
      if (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0) return false;
    }
    return true;
  }

 private:
  std::shared_ptr<FakeEvdevNodes> nodes_;
  int mirrorFd_ = -1;
  int postingFd_ = -1;
};

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// ---- the program ----------------------------------------------------------------------------

struct Program {
  sim::TemporaryFolder temp;
  std::shared_ptr<FakeEvdevNodes> fake = [this] {
    fs::create_directories(temp.path() / "nodes");
    return std::make_shared<FakeEvdevNodes>(temp.path() / "nodes");
  }();
  std::shared_ptr<BenchNodes> nodes = std::make_shared<BenchNodes>(fake);
  std::vector<int> hidrawEnds;
  int mouse = 0;
  int keyboard = 0;
  std::unique_ptr<live::LiveHost> host;
  std::unique_ptr<ui::ProgramAssembly> program;
  bool smooth = true;

  Program() {
    Stage& stage = Stage::instance();
    FakeEvdevNodes::Device device{"Bench Mouse", BUS_USB, 0x046d, 0xc077, "", {}};
    device.capabilities.keys = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};
    device.capabilities.relative = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES};
    mouse = fake->plug(device);
    nodes->mouseNode = fake->deviceFolder() / "input" / ("event" + std::to_string(mouse));
    // A desktop's keyboard: read all along, and grabbed while a mapped press holds its button.
    FakeEvdevNodes::Device keyboardDevice{"Bench Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}};
    for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) keyboardDevice.capabilities.keys.insert(code);
    keyboard = fake->plug(keyboardDevice);
    // The same mouse's hidraw node, as the kernel lists it.
    const fs::path sysfs = fake->sysfsRoot();
    const fs::path hid = sysfs / "devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/0003:046D:C077.0001";
    writeFile(hid / "uevent", "HID_ID=0003:0000046D:0000C077\nHID_NAME=Bench Mouse\nHID_PHYS=usb-0000:00:14.0-3/input0\n"
                              "HID_UNIQ=\n");
    const auto descriptor = sim::SimHidFixtures::mouseDescriptor();
    writeFile(hid / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    fs::create_directories(sysfs / "class/hidraw/hidraw0");
    fs::create_symlink(hid, sysfs / "class/hidraw/hidraw0/device");

    live::LiveHost::Options options;
    options.paths = platform::Paths{.home = temp.path(),
                                    .applicationSupport = temp.path() / "data",
                                    .configuration = temp.path() / "config",
                                    .downloads = temp.path(),
                                    .temporary = temp.path()};
    options.executable = temp.path() / "corvane";
    options.hidraw.sysfsRoot = sysfs;
    options.hidraw.deviceFolder = fake->deviceFolder();
    options.hidraw.rescanInterval = 0;
    options.hidraw.openNode = [this](const fs::path&) {
      int pair[2];
      if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
      hidrawEnds.push_back(pair[1]);
      return pair[0];
    };
    options.input = live::LiveInput::Options{nodes, sysfs, fake->deviceFolder()};
    options.x11Display = stage.xvfb ? stage.display : std::string();
    options.sessionBus = std::string();
    host = std::make_unique<live::LiveHost>(std::move(options));
    program = std::make_unique<ui::ProgramAssembly>(*host, ui::ProgramAssembly::Build{"0.0", "0", ""});
    settle(0.3);
    model().store().save(bench::fiftyApplicationsDocument(true));
    if (!stage.xvfb) {
      // The workspace's own list of applications, as no display server lists any here.
      auto& applications = host->simulatedApplications();
      platform::RunningApplication app;
      app.processIdentifier = 725;
      app.bundleIdentifier = kFrontmost;
      app.localizedName = "App 25";
      applications.launch(app);
      applications.activate(725);
    }
    settle(0.5);
    model().store().waitForWrites();
  }

  AppModel& model() { return program->model(); }

  // Runs the event loop for a while: what the start and a change of document leave to do.
  static void settle(double seconds) {
    live::runMainQueueUntil([] { return false; }, seconds);
  }

  void useDocument(bool smoothScrolling) {
    if (smooth == smoothScrolling) return;
    smooth = smoothScrolling;
    model().store().save(bench::fiftyApplicationsDocument(smoothScrolling));
    settle(0.3);
    model().store().waitForWrites();
  }

  // Records as read from the node.
  void read(const std::vector<input_event>& records) {
    host->eventSystem().handleRecords(mouse, records.data(), records.size());
  }

  // The one program of the run (building one takes longer than a benchmark's run): kept, like
  // the program's own objects, until the process ends.
  static Program& instance() {
    static Program* program = new Program();
    return *program;
  }
};

std::vector<input_event> withSyn(std::vector<input_event> records) {
  records.push_back(evdevRecord(EV_SYN, SYN_REPORT, 0));
  return records;
}

// The middle button (users call it 3): ⌘B in the frontmost application's profile.
const std::vector<input_event>& pressFrame() {
  static const auto frame = withSyn({evdevRecord(EV_KEY, BTN_MIDDLE, 1)});
  return frame;
}
const std::vector<input_event>& releaseFrame() {
  static const auto frame = withSyn({evdevRecord(EV_KEY, BTN_MIDDLE, 0)});
  return frame;
}
const std::vector<input_event>& notchFrame() {
  static const auto frame = withSyn({evdevRecord(EV_REL, REL_WHEEL, 1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, 120)});
  return frame;
}
const std::vector<input_event>& motionFrame() {
  static const auto frame = withSyn({evdevRecord(EV_REL, REL_X, 2), evdevRecord(EV_REL, REL_Y, -1)});
  return frame;
}
const std::vector<input_event>& leftDown() {
  static const auto frame = withSyn({evdevRecord(EV_KEY, BTN_LEFT, 1)});
  return frame;
}
const std::vector<input_event>& leftUp() {
  static const auto frame = withSyn({evdevRecord(EV_KEY, BTN_LEFT, 0)});
  return frame;
}

// What an event that writes nothing has written once it is read.
struct Nothing {
  bool operator()() const { return true; }
};

// How events come: read one after another, read after a turn of the loop each, or through the
// loop itself.
enum class Feed { backToBack, afterTurn, loop };

// One event's way as timed: its span and the heap allocations the program made in it.
struct Span {
  double seconds = 0;
  uint64_t allocations = 0;
};

// One event's way: the records read (or, through the loop, written to the node and read when
// the loop wakes) until what it writes is written. `written` answers whether that has happened.
class Way {
 public:
  Way(Program& program, Feed feed) : program_(program), feed_(feed), loop_(feed == Feed::loop) {
    program.nodes->intoMemfd = loop_;
    // A wait that nothing ends still returns now and then, so a stall ends the benchmark.
    if (loop_) watchdog_.start(100);
  }
  ~Way() { program_.nodes->intoMemfd = false; }

  // The event has written what it writes; one that writes nothing has been read (a question to
  // the node, asked only then).
  template <typename Written>
  bool done(Written written) const {
    if constexpr (std::is_same_v<Written, Nothing>) {
      return program_.nodes->nodeDrained();
    } else {
      return written();
    }
  }

  // Whether some event's way never ended (within 2 s).
  bool stalled() const { return stalled_; }

  // When the event's way ended: the write that made it written, or now for one that writes
  // nothing (or never wrote).
  template <typename Written>
  Clock::time_point end(Written written) const {
    if constexpr (!std::is_same_v<Written, Nothing>) {
      if (written()) return program_.nodes->lastWrite;
    }
    return Clock::now();
  }

  // `wholeTurn`: the span ends with the event's turn, not at its write (a mapped press, whose
  // turn goes on to grab the keyboards), except back to back, which ends at the write.
  template <typename Written>
  Span run(const std::vector<input_event>& records, Written written, bool wholeTurn = false) {
    const uint64_t allocationsBefore = bench::allocationCount();
    if (!loop_) {
      // What the loop does between two events (its poll, its timers, what came meanwhile), untimed.
      if (feed_ == Feed::afterTurn) QCoreApplication::processEvents(QEventLoop::AllEvents);
      // Read as a turn of the loop reads (what it queues on the main queue runs at its end),
      // then any wake-ups it still caused, delivered without waiting for the node or anything
      // else, until what it writes is written.
      const auto start = Clock::now();
      program_.read(records);
      for (int turns = 0; !written() && turns < 100; ++turns) QCoreApplication::sendPostedEvents();
      const auto finished = wholeTurn && feed_ == Feed::afterTurn ? Clock::now() : end(written);
      return {std::chrono::duration<double>(finished - start).count(), bench::allocationCount() - allocationsBefore};
    }
    // The test's own node, not the program: what sending allocates (its key state) is left out.
    program_.fake->send(program_.mouse, records);
    const uint64_t sentAllocations = bench::allocationCount() - allocationsBefore;
    const auto start = Clock::now();
    // The node is readable now: the loop's notifier wakes, the input is read, and the loop turns
    // on (the main queue's wake-ups) until what the event writes is written.
    const auto limit = start + std::chrono::seconds(2);
    do {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } while (!done(written) && !(stalled_ = Clock::now() > limit));
    const auto finished = wholeTurn ? Clock::now() : end(written);
    return {std::chrono::duration<double>(finished - start).count(),
            bench::allocationCount() - allocationsBefore - sentAllocations};
  }

  bool throughLoop() const { return loop_; }

 private:
  Program& program_;
  Feed feed_;
  bool loop_;
  bool stalled_ = false;
  QTimer watchdog_;
};

double systemCallFloorSeconds();

// The timed spans of a benchmark's iterations, one each, and the allocations in them.
struct Spans {
  std::vector<double> seconds;
  uint64_t allocations = 0;
  // Room for the run's iterations (up to a million), so that keeping a span seldom allocates.
  void reserveFor(const benchmark::State& state) {
    seconds.reserve(static_cast<size_t>(std::min<benchmark::IterationCount>(state.max_iterations, 1 << 20)));
  }
  void add(const Span& span) {
    seconds.push_back(span.seconds);
    allocations += span.allocations;
  }
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void report(benchmark::State& state, const Way& way, const Spans& spans) {
  if (way.stalled()) state.SkipWithError("an event's way through the loop did not end within 2 s");
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(spans.allocations) / iterations);
  if (way.throughLoop()) {
    // A median over a median: the floor is the median of its passes, so the loop's figure is too
    // (a mean would carry the loop's rare long waits that the floor's median leaves out).
    const double floor = systemCallFloorSeconds();
    if (floor > 0) state.counters["xFloor"] = benchmark::Counter(median(spans.seconds) / floor);
  }
}

// A mapped press and its release, timed apart: each iteration is a whole click, and only its
// measured half counts.
void clickHalf(benchmark::State& state, Feed feed, bool timePress) {
  Program& program = Program::instance();
  program.useDocument(true);
  BenchNodes& nodes = *program.nodes;
  Way way(program, feed);
  Spans spans;
  spans.reserveFor(state);
  int64_t posted = 0;
  const int64_t mirrorBefore = nodes.mirrorFrames;
  for (auto _ : state) {
    const int64_t keys = nodes.keyRecords;
    const auto pressed = [&] { return nodes.keyRecords >= keys + 4; };
    const Nothing nothing;
    Span span;
    if (timePress) {
      span = way.run(pressFrame(), pressed, /*wholeTurn=*/true);
      way.run(releaseFrame(), nothing);
    } else {
      way.run(pressFrame(), pressed);
      span = way.run(releaseFrame(), nothing);
    }
    posted += nodes.keyRecords - keys;
    state.SetIterationTime(span.seconds);
    spans.add(span);
  }
  // ⌘B: Command down, B down, B up, Command up, and neither edge of the button on the mirror.
  if (posted != 4 * state.iterations()) state.SkipWithError("the mapping did not post its shortcut once per click");
  if (nodes.mirrorFrames != mirrorBefore) state.SkipWithError("a mapped edge reached the mirror");
  report(state, way, spans);
}

// Notches in one direction, as a turning wheel sends them: with smooth scrolling each joins the
// running animation (whose frames are posted later, off this path); without, each is scrolled
// at once.
void wheelNotch(benchmark::State& state, Feed feed, bool smooth) {
  Program& program = Program::instance();
  program.useDocument(smooth);
  BenchNodes& nodes = *program.nodes;
  Way way(program, feed);
  Spans spans;
  spans.reserveFor(state);
  const int64_t before = nodes.writes;
  for (auto _ : state) {
    const int64_t writes = nodes.writes;
    const auto written = [&] { return nodes.writes > writes; };
    const Span span = smooth ? way.run(notchFrame(), Nothing()) : way.run(notchFrame(), written);
    state.SetIterationTime(span.seconds);
    spans.add(span);
  }
  if (!smooth && nodes.writes - before < state.iterations()) state.SkipWithError("a plain notch wrote nothing");
  report(state, way, spans);
}

// Pointer motion with nothing claiming it, and the same with the left button held (a drag the
// program leaves alone): each frame passes to the mouse's mirror as read.
void motion(benchmark::State& state, Feed feed, bool drag) {
  Program& program = Program::instance();
  program.useDocument(true);
  BenchNodes& nodes = *program.nodes;
  Way way(program, feed);
  if (drag) way.run(leftDown(), Nothing());
  Spans spans;
  spans.reserveFor(state);
  const int64_t before = nodes.mirrorFrames;
  for (auto _ : state) {
    const int64_t frames = nodes.mirrorFrames;
    const auto written = [&] { return nodes.mirrorFrames > frames; };
    const Span span = way.run(motionFrame(), written);
    state.SetIterationTime(span.seconds);
    spans.add(span);
  }
  if (nodes.mirrorFrames - before != state.iterations()) state.SkipWithError("motion did not pass once per frame");
  if (drag) way.run(leftUp(), Nothing());
  report(state, way, spans);
}

// What both floors wire: a socket pair standing for the node (a record sent on one end makes
// the other readable) and a memfd standing for uinput.
class FloorWire {
 public:
  FloorWire() {
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair_) != 0) pair_[0] = pair_[1] = -1;
    sink_ = ::memfd_create("floor", MFD_CLOEXEC);
  }
  ~FloorWire() {
    for (int fd : {pair_[0], pair_[1], sink_})
      if (fd >= 0) ::close(fd);
  }
  FloorWire(const FloorWire&) = delete;
  FloorWire& operator=(const FloorWire&) = delete;

  bool ok() const { return pair_[0] >= 0 && sink_ >= 0; }
  int readable() const { return pair_[1]; }
  void send() const {
    static const input_event record = evdevRecord(EV_REL, REL_X, 1);
    (void)::send(pair_[0], &record, sizeof record, 0);
  }
  // What is readable read and written into the memfd.
  bool pass() const {
    input_event records[8];
    const ssize_t n = ::read(pair_[1], records, sizeof records);
    return n > 0 && ::pwrite(sink_, records, static_cast<size_t>(n), 0) == n;
  }

 private:
  int pair_[2] = {-1, -1};
  int sink_ = -1;
};

// The floor under every …WithLoop figure on this machine: the same event loop woken by a
// record on a socket (as the fake node sends it), the record read and 24 bytes written into a
// memfd (the end, as for the program's events), with nothing of the program in between: what a
// loop of this design costs before the program does anything (its system calls and the loop's
// own dispatch).
void loopFloor(benchmark::State& state) {
  Program::instance();  // the program's application and event loop, with its other notifiers
  const FloorWire wire;
  if (!wire.ok()) {
    state.SkipWithError("no socket pair or memfd");
    return;
  }
  int64_t handled = 0;
  QSocketNotifier notifier(wire.readable(), QSocketNotifier::Read);
  Clock::time_point written;
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    if (wire.pass()) {
      written = Clock::now();  // its end, as the program's events end at their write
      ++handled;
    }
  });
  bool stalled = false;
  for (auto _ : state) {
    const int64_t before = handled;
    wire.send();
    const auto start = Clock::now();
    const auto limit = start + std::chrono::seconds(2);
    do {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } while (handled == before && !(stalled = Clock::now() > limit));
    state.SetIterationTime(std::chrono::duration<double>((stalled ? Clock::now() : written) - start).count());
    if (stalled) break;
  }
  if (stalled) state.SkipWithError("the loop did not wake within 2 s");
}

// Under that floor: the same three system calls (a wait for the socket to be readable, the read
// and the write into a memfd) with no event loop at all: what the machine's system calls alone
// cost, which no design of the loop goes below. One pass, timed; negative when it failed.
double systemCallPass(const FloorWire& wire) {
  wire.send();
  const auto start = Clock::now();
  pollfd readable{wire.readable(), POLLIN, 0};
  if (::poll(&readable, 1, 2000) != 1 || !wire.pass()) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void systemCallFloor(benchmark::State& state) {
  const FloorWire wire;
  if (!wire.ok()) {
    state.SkipWithError("no socket pair or memfd");
    return;
  }
  for (auto _ : state) {
    const double seconds = systemCallPass(wire);
    if (seconds < 0) {
      state.SkipWithError("the record was not read and written");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

// The floor as the loop figures' yardstick: the median of a few thousand passes, measured once
// per process (0 when the wire cannot be made).
double systemCallFloorSeconds() {
  static const double floor = [] {
    const FloorWire wire;
    if (!wire.ok()) return 0.0;
    std::vector<double> passes;
    for (int i = 0; i < 5000; ++i) {
      const double seconds = systemCallPass(wire);
      if (seconds < 0) return 0.0;
      passes.push_back(seconds);
    }
    std::nth_element(passes.begin(), passes.begin() + passes.size() / 2, passes.end());
    return passes[passes.size() / 2];
  }();
  return floor;
}

struct Case {
  const char* name;
  void (*run)(benchmark::State&, Feed feed);
};

const Case kCases[] = {
    {"Press", [](benchmark::State& s, Feed feed) { clickHalf(s, feed, true); }},
    {"Release", [](benchmark::State& s, Feed feed) { clickHalf(s, feed, false); }},
    {"WheelNotchSmooth", [](benchmark::State& s, Feed feed) { wheelNotch(s, feed, true); }},
    {"WheelNotchPlain", [](benchmark::State& s, Feed feed) { wheelNotch(s, feed, false); }},
    {"Motion", [](benchmark::State& s, Feed feed) { motion(s, feed, false); }},
    {"Drag", [](benchmark::State& s, Feed feed) { motion(s, feed, true); }},
};

// BM_LiveProgram<case>[BackToBack|WithLoop], with "UnderXvfb" at the end under the benchmark's
// X server.
const bool kRegistered = [] {
  const std::string display = underXvfb() ? "UnderXvfb" : "";
  benchmark::RegisterBenchmark((std::string("BM_LoopFloor") + display).c_str(), loopFloor)->UseManualTime();
  benchmark::RegisterBenchmark((std::string("BM_SystemCallFloor") + display).c_str(), systemCallFloor)->UseManualTime();
  const std::pair<Feed, const char*> feeds[] = {
      {Feed::afterTurn, ""}, {Feed::backToBack, "BackToBack"}, {Feed::loop, "WithLoop"}};
  for (const Case& c : kCases) {
    for (const auto& [feed, suffix] : feeds) {
      const std::string name = std::string("BM_LiveProgram") + c.name + suffix + display;
      benchmark::RegisterBenchmark(name.c_str(), [run = c.run, feed = feed](benchmark::State& state) { run(state, feed); })
          ->UseManualTime();
    }
  }
  return true;
}();

}  // namespace corvane::live_program_bench
#endif
