// The settings windows as the window manager sees them: Qt on the xcb platform against a virtual
// X server with openbox (tests/platform/X11TestServer.h), every property read back through a
// connection of the test's own. The main window comes back minimised or from another desktop;
// the general settings window has no frame of the window manager's and is centred on it.

// The model's headers come before Qt's, whose "slots" keyword macro would eat a field name.
#include "app/shell/AppModel.h"
#include "platform/live/LiveHost.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/X11QtDisplay.h"
#include "tests/platform/X11TestServer.h"
#include "tests/support/SkipPolicy.h"
#include "app/settings/WindowSurfaces.h"
#include "ui/common/Appearance.h"
#include "ui/controls/WindowSurfaces.h"
#include "ui/settings/SettingsRootView.h"
#include "ui/shell/SettingsWindowHost.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QPainter>
#include <QWindow>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace corvane::ui {
namespace {

using x11_test::X11TestServer;

// The display and the program's one Qt application on it, for every test; a machine without
// Xvfb skips them all.
struct X11Display {
  static x11_test::X11QtDisplay* shared;
};
x11_test::X11QtDisplay* X11Display::shared = x11_test::X11QtDisplay::install("tests_ui_settings_x11");

// Client messages to the root window, as a pager or the window manager's own buttons send them;
// a window of 0 stands for the root itself.
void sendToRoot(const std::string& display, uint32_t window, const char* type, std::vector<uint32_t> data) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(type)), type), nullptr);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window ? window : root;
  event.type = atom ? atom->atom : XCB_ATOM_NONE;
  for (size_t i = 0; i < data.size() && i < 5; ++i) event.data.data32[i] = data[i];
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  // A round trip: the server carries out the request before this connection closes (it drops
  // what a closing client left unread).
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  std::free(atom);
  xcb_disconnect(c);
}

constexpr uint32_t kNormalState = 1, kIconicState = 3;

class SettingsWindowOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Display::shared->skip().empty())
      CORVANE_SKIP_FOR_WANT_OF(X11TestServer::kXvfb, X11Display::shared->skip());
    ASSERT_NE(X11Display::shared->server(), nullptr) << X11Display::shared->failure();
  }
  X11TestServer& server() { return *X11Display::shared->server(); }

  std::vector<uint32_t> wmState(uint32_t window) { return server().items(window, "WM_STATE"); }
  std::optional<uint32_t> activeWindow() {
    const auto active = server().rootItems("_NET_ACTIVE_WINDOW");
    return active.empty() ? std::nullopt : std::optional<uint32_t>(active[0]);
  }
  std::vector<uint32_t> currentDesktop() { return server().rootItems("_NET_CURRENT_DESKTOP"); }
  // Shown, focused and on the desktop the user is on.
  bool inFront(uint32_t window) {
    const auto state = wmState(window);
    const auto desktop = server().items(window, "_NET_WM_DESKTOP");
    return !state.empty() && state[0] == kNormalState && activeWindow() == window && desktop == currentDesktop();
  }
  bool managed(uint32_t window) {
    const auto list = server().clientList();
    return std::find(list.begin(), list.end(), window) != list.end();
  }
};

// Minimised with the window manager's iconify (its title-bar button), or left on another
// desktop, the settings window comes back in front of the user when it is asked for again (a
// second start, the status item and its menu all ask the controller to show it).
TEST_F(SettingsWindowOnX11, AMinimisedWindowOrOneOnAnotherDesktopComesBack) {
  sim::TemporaryFolder temp;
  live::LiveHost host(live::LiveHost::Options{.paths = live::temporaryLivePaths(temp),
                                              .executable = temp.path() / "corvane",
                                              .x11Display = server().display()});
  SettingsWindowController controller(host, std::make_unique<PlaceholderSettingsContent>());
  controller.showSettingsWindow();
  const auto window = static_cast<uint32_t>(controller.window()->winId());
  // In front, and Qt has seen it so (it asks for the focus it was given before it was mapped once
  // it sees the map: a minimise before that would be undone).
  ASSERT_TRUE(live::spinEventLoopUntil([&] {
    return managed(window) && inFront(window) && controller.window()->windowHandle()->isExposed() &&
           controller.window()->isActiveWindow();
  })) << "the window never came up in front";

  sendToRoot(server().display(), window, "WM_CHANGE_STATE", {kIconicState});
  ASSERT_TRUE(live::spinEventLoopUntil([&] {
    const auto state = wmState(window);
    return !state.empty() && state[0] == kIconicState && controller.window()->isMinimized();
  })) << "the window manager did not minimise the window";
  controller.showSettingsWindow();
  EXPECT_TRUE(live::spinEventLoopUntil([&] { return inFront(window); }))
      << "the minimised window stayed minimised (WM_STATE " << (wmState(window).empty() ? 0 : wmState(window)[0])
      << ")";
  EXPECT_FALSE(controller.window()->isMinimized());

  // The user went to the third desktop; the window stayed on the first.
  sendToRoot(server().display(), 0, "_NET_CURRENT_DESKTOP", {2, XCB_CURRENT_TIME});
  ASSERT_TRUE(live::spinEventLoopUntil([&] { return currentDesktop() == std::vector<uint32_t>{2}; }));
  ASSERT_FALSE(inFront(window));
  controller.showSettingsWindow();
  EXPECT_TRUE(live::spinEventLoopUntil([&] { return inFront(window); }))
      << "the window on another desktop did not come to the user (current desktop "
      << (currentDesktop().empty() ? -1 : int(currentDesktop()[0])) << ")";
}

// "All Settings…" opens a window without the window manager's frame (the page draws its own
// title row and window buttons), centred on the main settings window's frame.
TEST_F(SettingsWindowOnX11, TheGeneralSettingsHaveNoFrameAndAreCentredOnTheMainWindow) {
  sim::SimulatedHost host;
  sim::TemporaryFolder folder;
  AppModel::Options options;
  options.configurationFile = folder.path() / "config.v1.json";
  AppModel model(host, std::move(options));
  auto owned = std::make_unique<MainSettingsContent>(host, model, [] {});
  MainSettingsContent* content = owned.get();
  SettingsWindowController controller(host, std::move(owned));
  controller.showSettingsWindow();
  QWidget* main = controller.window();
  const auto mainId = static_cast<uint32_t>(main->winId());
  // Framed by the window manager, and Qt knows the frame (as when a person clicks in it).
  ASSERT_TRUE(live::spinEventLoopUntil([&] {
    host.runDue();
    const auto g = server().geometry(mainId);
    return managed(mainId) && g && g->top > 0 && main->frameGeometry() != main->geometry();
  })) << "the main window was never framed";

  content->showGeneralSettings();
  QWidget* general = content->generalSettingsWindow();
  ASSERT_NE(general, nullptr);
  const auto generalId = static_cast<uint32_t>(general->winId());
  const auto m = server().geometry(mainId);
  ASSERT_TRUE(m.has_value());
  const int x = m->frameX() + (m->frameWidth() - general->width()) / 2;
  const int y = m->frameY() + (m->frameHeight() - general->height()) / 2;
  // Mapped, and placed where it asked (the window manager places a window in its own time).
  std::optional<X11TestServer::Geometry> g;
  EXPECT_TRUE(live::spinEventLoopUntil([&] {
    g = server().geometry(generalId);
    const auto state = wmState(generalId);
    return managed(generalId) && g && !state.empty() && state[0] == kNormalState && g->x == x && g->y == y;
  })) << "the general settings window is at " << (g ? g->x : -1) << "," << (g ? g->y : -1)
      << ", not centred on the main window's frame at " << x << "," << y;
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(server().items(generalId, "_NET_FRAME_EXTENTS"), (std::vector<uint32_t>{0, 0, 0, 0}))
      << "the window manager framed the window";
  EXPECT_EQ(g->frameWidth(), general->width());
  EXPECT_EQ(g->frameHeight(), general->height());
  general->hide();
  main->hide();
}

// The colour the screen shows at a point of the root window (what a person sees), read with
// the root's own image, not the window's.
std::optional<QColor> screenColourAt(const std::string& display, int x, int y) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto* image = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1, ~0u),
      nullptr);
  std::optional<QColor> colour;
  if (image && xcb_get_image_data_length(image) >= 4) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image), 4);
    colour = QColor((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
  }
  std::free(image);
  xcb_disconnect(c);
  return colour;
}

// A window under the panel, as the settings window stands under its sheets and panels.
class PlainWindow final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 160, 40)); }
};

// A panel whose whole content is the system window surface (the device centre, the sheets)
// reaches the screen in its appearance's colour, over another window and with no compositing
// manager running: opaque white in the light appearance, the under-window material in the dark
// one, never the black of a translucent window that nothing blends.
TEST_F(SettingsWindowOnX11, APanelOfTheSystemSurfaceShowsItsColourOnTheScreen) {
  PlainWindow below;
  below.setGeometry(40, 40, 500, 360);
  below.show();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    QWidget panel(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    panel.setPalette(standardPalette(dark));
    auto* surface = new SystemWindowSurfaceView(&panel);
    pinSubviewToEdges(surface, &panel);
    panel.setGeometry(120, 120, 260, 160);
    panel.show();
    const QColor expected = dark ? [] {
      const auto m = settings::underWindowMaterialColour();
      return QColor(m.red, m.green, m.blue);
    }()
                                 : QColor(Qt::white);
    std::optional<QColor> seen;
    EXPECT_TRUE(live::spinEventLoopUntil([&] {
      if (!panel.windowHandle() || !panel.windowHandle()->isExposed()) return false;
      const QPoint centre = panel.mapToGlobal(panel.rect().center());
      seen = screenColourAt(server().display(), centre.x(), centre.y());
      return seen == expected;
    })) << "the screen shows " << (seen ? seen->name().toStdString() : "nothing") << " where the panel stands, not "
        << expected.name().toStdString();
    panel.hide();
  }
  below.hide();
}

}  // namespace
}  // namespace corvane::ui
