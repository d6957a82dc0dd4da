// The whole program on a real X display (Xvfb with openbox): the live host's desktop, workspace
// and displays, the application model and its engines; only the input comes from a simulated
// event stream on the live main queue. Chords move the focused window of another process to the
// left half of the window manager's work area and to the next desktop, and switch desktops.
#ifdef CORVANE_HAS_LIVE

// The model's headers come before Qt's, whose "slots" keyword macro would eat a field name.
#include "app/pointertarget/TrackpadSpaceMover.h"
#include "app/pointertarget/TrackpadTargetCapture.h"
#include "app/pointertarget/TrackpadTargetExecutor.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "platform/live/LiveHost.h"
#include "platform/live/X11Desktop.h"
#include "platform/sim/ForwardingHost.h"
#include "platform/sim/SimEventSystem.h"
#include "platform/sim/SimHidFixtures.h"
#include "tests/platform/X11TestServer.h"
#include "tests/platform/LiveHostOnX11.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <fstream>

namespace corvane::shell_test {
namespace x11_program_test {

using platform::Event;
using platform::EventField;
using platform::EventType;

// The live host with a simulated event stream on its real main queue, so that the test can
// press buttons; everything else is the live host's.
class X11ProgramHost final : public sim::ForwardingHost {
 public:
  explicit X11ProgramHost(live::LiveHost& live)
      : sim::ForwardingHost(live), events_(live.clock(), live.dispatch().mainQueue()) {}
  sim::EventSystem& eventSystem() override { return events_; }
  // No update feed in a test.
  platform::Updater& updater() override { return platform::Host::updater(); }

 private:
  sim::EventSystem events_;
};

// A Logitech USB mouse in a fake sysfs tree for the live HID service, so that presses have a
// device; its HID++ session starts and, with no answer on the node, runs on until the model goes.
struct FakeMouse {
  explicit FakeMouse(const std::filesystem::path& root) : sysfs(root / "sys") {
    const std::string usb = "pci0000:00/0000:00:14.0/usb1/1-3";
    write(sysfs / "devices" / usb / "idVendor", "046d\n");
    write(sysfs / "devices" / usb / "product", "G502 HERO Gaming Mouse\n");
    const auto folder = sysfs / "devices" / usb / "1-3:1.0/0003:046D:C08B.0001";
    write(folder / "uevent", "HID_ID=0003:0000046D:0000C08B\nHID_NAME=Logitech G502 HERO Gaming Mouse\n"
                             "HID_PHYS=usb-0000:00:14.0-3/input0\n");
    const auto descriptor = sim::SimHidFixtures::mouseDescriptor();
    write(folder / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    std::filesystem::create_directories(sysfs / "class" / "hidraw" / "hidraw0");
    std::filesystem::create_symlink(folder, sysfs / "class" / "hidraw" / "hidraw0" / "device");
  }
  ~FakeMouse() {
    for (int fd : testEnds) ::close(fd);
  }
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  live::HidrawService::Options options(const std::filesystem::path& root) {
    live::HidrawService::Options o;
    o.sysfsRoot = sysfs;
    o.deviceFolder = root / "dev";
    o.rescanInterval = 0;
    o.openNode = [this](const std::filesystem::path&) {
      int pair[2];
      if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
      testEnds.push_back(pair[1]);
      return pair[0];
    };
    return o;
  }
  std::filesystem::path sysfs;
  std::vector<int> testEnds;
};

// A test on an X display of its own, whose live host has the fake mouse as its HID device.
class AppModelOnX11 : public test_support::LiveHostOnX11Test {
 protected:
  live::LiveHost::Options optionsWith(FakeMouse& mouse) const {
    auto options = liveHostOptions();
    options.hidraw = mouse.options(temp.path());
    return options;
  }
};

bool spinUntil(const std::function<bool()>& done) {
  return x11_test::waitFor([&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
  });
}

// Adds chords to the global profile and waits until the engine runs with them: `false` with a
// test failure when it does not.
bool bindChords(AppModel& model, X11ProgramHost& host,
                const std::vector<std::pair<MouseTrigger, MappingAction>>& chords) {
  auto configuration = model.store().configuration();
  Profile* global = nullptr;
  for (auto& p : configuration.profiles)
    if (!p.applicationBundleID) global = &p;
  if (!global) {
    configuration.profiles.push_back(Profile::make(Uuid::random(), std::nullopt, std::nullopt, true, {}));
    global = &configuration.profiles.back();
  }
  for (const auto& [trigger, action] : chords) {
    MouseMapping chord;
    chord.id = Uuid::random();
    chord.trigger = trigger;
    chord.action = action;
    global->buttonRules.push_back(ButtonRule{chord});
  }
  model.store().save(configuration);
  if (!spinUntil([&] { return !model.connectedDevices.value().empty(); })) {
    ADD_FAILURE() << "the mouse was not seen";
    return false;
  }
  if (!spinUntil([&] { return model.engineStatus.value().kind == EventTapEngine::StatusKind::running; })) {
    ADD_FAILURE() << "the event tap engine did not start";
    return false;
  }
  // The model hands the saved configuration to the engine on the main queue.
  const double applied = host.clock().uptime() + 0.5;
  spinUntil([&] { return host.clock().uptime() >= applied; });
  return true;
}

// Holds `button`, clicks the right button, releases, with the pointer at `at`.
void pressChord(X11ProgramHost& host, int button, Point at) {
  host.eventSystem().warpCursor(at);
  auto press = [&](EventType type, int number) {
    Event e(type);
    e.setLocation(at);
    e.setIntegerField(EventField::mouseEventButtonNumber, number - 1);
    const auto r = host.eventSystem().injectHardwareEvent(e);
    EXPECT_FALSE(r.has_value()) << "the chord's press of button " << number << " reached the applications";
    spinUntil([] { return true; });
  };
  press(EventType::otherMouseDown, button);
  press(EventType::rightMouseDown, 2);
  press(EventType::rightMouseUp, 2);
  press(EventType::otherMouseUp, button);
}

}  // namespace x11_program_test

using namespace x11_program_test;

TEST_F(AppModelOnX11, AChordBoundToTheLeftHalfLayoutMovesTheFocusedRealWindow) {
  FakeMouse mouse(temp.path());
  live::LiveHost live(optionsWith(mouse));
  ASSERT_NE(live.x11Desktop(), nullptr);
  std::string failure;
  auto client = server->startClient({"Editor"}, failure);
  ASSERT_TRUE(client.has_value()) << failure;
  const uint32_t window = client->windows.at(0);
  ASSERT_TRUE(spinUntil([&] { return live.x11Desktop()->activeWindow() == window; })) << "the window never got focus";
  // Somewhere else first, so that the layout has to move it.
  ASSERT_TRUE(live.x11Desktop()->setFrame(window, Point{500, 200}, Size{420, 320}));

  X11ProgramHost host(live);
  auto model = std::make_unique<AppModel>(host, AppModel::Options{});
  ASSERT_TRUE(bindChords(*model, host,
                         {{MouseTrigger(3, {}, 2, ButtonPressKind::single),
                           MappingAction::systemControl(SystemControlAction::leftHalfWindow)}}));
  pressChord(host, 3, {100, 100});

  const auto area = server->rootItems("_NET_WORKAREA");
  ASSERT_GE(area.size(), 4u);
  const int x = static_cast<int>(area[0]), y = static_cast<int>(area[1]);
  const int width = static_cast<int>(area[2]), height = static_cast<int>(area[3]);
  ASSERT_LT(height, x11_test::X11TestServer::kHeight) << "the window manager's margins shape the work area";
  std::optional<x11_test::X11TestServer::Geometry> g;
  EXPECT_TRUE(spinUntil([&] {
    g = server->geometry(window);
    return g && g->frameX() == x && g->frameY() == y && g->frameWidth() == width / 2 && g->frameHeight() == height;
  })) << "the window's frame, read through xcb, is " << (g ? g->frameX() : -1) << "," << (g ? g->frameY() : -1) << " "
      << (g ? g->frameWidth() : -1) << "×" << (g ? g->frameHeight() : -1) << "; the work area's left half is " << x
      << "," << y << " " << width / 2 << "×" << height;
  model.reset();
}

// The window manager moves windows between desktops and switches them on request, whatever keys
// it binds: a chord moves another process's window to the next desktop and follows it there,
// the last desktop is a boundary, and a chord switches to the desktop on the left.
TEST_F(AppModelOnX11, ChordsMoveTheRealWindowToTheNextDesktopAndSwitchDesktops) {
  FakeMouse mouse(temp.path());
  live::LiveHost live(optionsWith(mouse));
  auto* desktop = live.x11Desktop();
  ASSERT_NE(desktop, nullptr);
  std::string failure;
  auto client = server->startClient({"Notes"}, failure);
  ASSERT_TRUE(client.has_value()) << failure;
  const uint32_t window = client->windows.at(0);
  ASSERT_TRUE(spinUntil([&] { return desktop->activeWindow() == window; })) << "the window never got focus";
  ASSERT_TRUE(desktop->setFrame(window, Point{300, 200}, Size{480, 360}));
  const Point inside{500, 350};
  const auto desktopOf = [&] { return server->items(window, "_NET_WM_DESKTOP"); };
  const auto currentDesktop = [&] { return server->rootItems("_NET_CURRENT_DESKTOP"); };
  ASSERT_EQ(desktopOf(), (std::vector<uint32_t>{0}));

  X11ProgramHost host(live);
  auto model = std::make_unique<AppModel>(host, AppModel::Options{});
  ASSERT_TRUE(bindChords(
      *model, host,
      {{MouseTrigger(3, {}, 2, ButtonPressKind::single),
        MappingAction::systemControl(SystemControlAction::moveWindowRightSpace)},
       {MouseTrigger(4, {}, 2, ButtonPressKind::single), MappingAction::missionControl(MissionControlAction::moveLeftSpace)}}));

  pressChord(host, 3, inside);
  EXPECT_TRUE(spinUntil([&] { return desktopOf() == std::vector<uint32_t>{1}; }))
      << "the window's desktop, read through xcb, is " << (desktopOf().empty() ? -1 : int(desktopOf()[0]));
  EXPECT_TRUE(spinUntil([&] { return currentDesktop() == std::vector<uint32_t>{1}; }))
      << "the current desktop did not follow the window";

  // On the last desktop there is no next one: the move reports the boundary and leaves it there.
  const uint32_t last = x11_test::X11TestServer::kDesktops - 1;
  ASSERT_TRUE(desktop->moveToDesktop(window, static_cast<int>(last)));
  ASSERT_TRUE(desktop->switchToDesktop(static_cast<int>(last)));
  {
    PointerTargetAX ax(host);
    TrackpadCaptureRequest request;
    request.point = inside;
    request.pid = client->pid;
    request.acceptsAnywhere = true;
    auto target = captureTrackpadTarget(ax, request);
    ASSERT_TRUE(target.has_value()) << "no target under the pointer";
    TrackpadSpaceMover mover(host);
    EXPECT_EQ(TrackpadTargetExecutor::liveMoveSpace(host, mover)(*target, 1, {}), WindowActionOutcome::spaceBoundary);
    EXPECT_EQ(desktopOf(), (std::vector<uint32_t>{last}));
  }

  pressChord(host, 4, inside);
  EXPECT_TRUE(spinUntil([&] { return currentDesktop() == std::vector<uint32_t>{last - 1}; }))
      << "the current desktop, read through xcb, is " << (currentDesktop().empty() ? -1 : int(currentDesktop()[0]));
  EXPECT_EQ(desktopOf(), (std::vector<uint32_t>{last})) << "a switch moves no window";
  model.reset();
}

}  // namespace corvane::shell_test

#endif  // CORVANE_HAS_LIVE
