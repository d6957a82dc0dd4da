// The overlays as the X server routes the pointer past them: Qt on the xcb platform against a
// virtual X server with openbox (tests/platform/X11TestServer.h), which frames the windows it
// manages; every answer read back through a connection of the test's own.

#include "tests/platform/X11QtDisplay.h"
#include "tests/platform/X11TestServer.h"
#include "tests/support/SkipPolicy.h"
#include "ui/common/OverlayWindow.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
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
x11_test::X11QtDisplay* X11Display::shared = x11_test::X11QtDisplay::install("tests_ui_common_x11");

// A connection of the test's own, for the server's word on windows and the pointer.
class Connection {
 public:
  explicit Connection(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~Connection() { xcb_disconnect(c_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool viewable(xcb_window_t window) {
    auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
    const bool out = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return out;
  }

  // The root's child that holds `window`: the window manager's frame of a managed window, the
  // window itself for one no window manager took.
  std::optional<xcb_window_t> topLevel(xcb_window_t window) {
    for (;;) {
      auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr);
      if (!tree) return std::nullopt;
      const xcb_window_t parent = tree->parent;
      std::free(tree);
      if (parent == root_) return window;
      if (parent == XCB_WINDOW_NONE) return std::nullopt;
      window = parent;
    }
  }

  // The root's child that takes the pointer at (x, y), as the server routes a press there.
  xcb_window_t underPointer(int x, int y) {
    xcb_warp_pointer(c_, XCB_WINDOW_NONE, root_, 0, 0, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
    auto* p = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
    const xcb_window_t out = p ? p->child : XCB_WINDOW_NONE;
    std::free(p);
    return out;
  }

  // The root's children, bottom to top.
  std::vector<xcb_window_t> stacking() {
    std::vector<xcb_window_t> out;
    if (auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr)) {
      const xcb_window_t* children = xcb_query_tree_children(tree);
      out.assign(children, children + xcb_query_tree_children_length(tree));
      std::free(tree);
    }
    return out;
  }

  // Asks for the window on top of its siblings, as a client raising itself does (the window
  // manager carries it out on its frame).
  void raise(xcb_window_t window) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c_);
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

bool waitWithQt(const std::function<bool()>& done) {
  return x11_test::waitFor([&] {
    QCoreApplication::processEvents();
    return done();
  });
}

// An overlay shown over another application's window, 30 pixels beyond it all round (as the
// resize's corner bracket stands): a click-through one leaves the pointer to the window (its
// frame's corner grip, where the resize presses, and its middle), and stays above it when the
// window manager raises it; one that takes clicks takes the pointer there.
TEST(OverlayWindowOnX11, AClickThroughOverlayLeavesThePointerToTheWindowBelow) {
  if (!X11Display::shared->skip().empty()) CORVANE_SKIP_FOR_WANT_OF(X11TestServer::kXvfb, X11Display::shared->skip());
  ASSERT_NE(X11Display::shared->server(), nullptr) << X11Display::shared->failure();
  X11TestServer& server = *X11Display::shared->server();
  std::string failure;
  const auto client = server.startClient({"Another Window", "Below The Overlay"}, failure);
  ASSERT_TRUE(client) << failure;
  // The later window, which lies over the other one's corner (the client places them so).
  const uint32_t window = client->windows.back();
  const auto g = server.geometry(window);
  ASSERT_TRUE(g);
  Connection x(server.display());
  const auto below = x.topLevel(window);
  ASSERT_TRUE(below);
  const int right = g->frameX() + g->frameWidth(), bottom = g->frameY() + g->frameHeight();
  const std::pair<int, int> points[] = {{right - 5, bottom - 5}, {g->x + g->width / 2, g->y + g->height / 2}};
  for (const auto& [x0, y0] : points) ASSERT_EQ(x.underPointer(x0, y0), *below) << "before any overlay";

  for (const bool clickThrough : {true, false}) {
    SCOPED_TRACE(clickThrough ? "click-through" : "taking clicks");
    QWidget overlay;
    configureOverlayWindow(overlay, {OverlayWindowLevel::statusBar, clickThrough});
    showOverlayWindow(overlay, QRect(g->frameX() - 30, g->frameY() - 30, g->frameWidth() + 60, g->frameHeight() + 60));
    const auto id = static_cast<xcb_window_t>(overlay.winId());
    ASSERT_TRUE(waitWithQt([&] { return x.viewable(id); })) << "the overlay is not shown";
    const auto own = x.topLevel(id);
    ASSERT_TRUE(own);
    const xcb_window_t expected = clickThrough ? *below : *own;
    for (const auto& point : points) {
      const auto [px, py] = point;
      EXPECT_TRUE(waitWithQt([&] { return x.underPointer(point.first, point.second) == expected; }))
          << "at (" << px << ", " << py << ") the pointer is over 0x" << std::hex << x.underPointer(px, py)
          << ", the window's frame is 0x" << *below << ", the overlay's 0x" << *own;
    }
    if (clickThrough) {
      // Each window raised in turn; the window manager says it has restacked them in its list.
      for (const uint32_t raised : {client->windows.front(), window}) {
        const uint32_t other = raised == window ? client->windows.front() : window;
        x.raise(raised);
        EXPECT_TRUE(waitWithQt([&] {
          const auto list = server.rootItems("_NET_CLIENT_LIST_STACKING");
          const auto at = [&](uint32_t w) { return std::find(list.begin(), list.end(), w) - list.begin(); };
          return at(other) < at(raised) && at(raised) < static_cast<long>(list.size());
        }));
      }
      const auto s = x.stacking();
      EXPECT_LT(std::find(s.begin(), s.end(), *below), std::find(s.begin(), s.end(), *own))
          << "the raised window covers the overlay";
    }
    overlay.hide();
    ASSERT_TRUE(waitWithQt([&] { return !x.viewable(id); }));
  }
}

}  // namespace
}  // namespace corvane::ui
