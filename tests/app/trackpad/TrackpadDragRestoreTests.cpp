#include <gtest/gtest.h>

#include <map>

#include "app/trackpad/TrackpadDragRestoreController.h"
#include "tests/app/trackpad/TrackpadEngineFakes.h"

namespace corvane::trackpad_test {
namespace {

using platform::EventType;
using trackpadport::SnapEntry;

class FakeRegistry final : public TrackpadSnapRegistryPort {
 public:
  std::vector<SnapEntry> matchSnapped(Point p) override {
    std::vector<SnapEntry> out;
    for (const auto& e : entries) {
      const bool sameSize = std::fabs(e.original.width - e.snapped.width) < 2 &&
                            std::fabs(e.original.height - e.snapped.height) < 2;
      if (!sameSize && e.snapped.contains(p) && p.y >= e.snapped.maxY() - std::min(e.snapped.height, 96.0)) {
        out.push_back(e);
      }
    }
    return out;
  }
  void remove(const WindowTarget& target) override {
    std::erase_if(entries, [&](const SnapEntry& e) { return e.target == target; });
  }
  std::vector<SnapEntry> entries;
};

struct DragFixture {
  sim::SimulatedHost host;
  FakeCapture capture{host.dispatch()};
  FakeRegistry registry;
  std::map<int64_t, Rect> frames;  // bottom-left, by window number
  bool canResize = true;
  std::optional<TrackpadDragRestoreController> controller;
  CorvaneConfiguration configuration = trackpadConfiguration({});
  WindowTarget window;
  bool current = true;
  trackpadport::IsCurrent isCurrent = [this] { return current; };

  DragFixture() {
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    host.displays().setDisplays({display});
    window.pid = 4343;
    window.nativeWindowNumber = 310;
    frames[310] = Rect(0, 24, 720, 876);
    registry.entries.push_back({window, Rect(100, 100, 600, 400), Rect(0, 24, 720, 876), "com.example.editor"});
    trackpadport::WindowEnvironment env;
    env.isUsable = [](const WindowTarget&) { return true; };
    env.canMove = [](const WindowTarget&) { return true; };
    env.canResize = [this](const WindowTarget&) { return canResize; };
    env.isFullScreen = [](const WindowTarget&) { return false; };
    env.frame = [this](const WindowTarget& w) -> std::optional<Rect> { return frames.at(*w.nativeWindowNumber); };
    env.setFrame = [this](const WindowTarget& w, const Rect& r) {
      frames[*w.nativeWindowNumber] = r;
      return true;
    };
    controller.emplace(host, registry, env, &capture);
    TrackpadTarget t;
    t.region = TrackpadRegion::titlebar;
    t.pid = 4343;
    t.bundleID = "com.example.editor";
    t.window = window;
    t.windowFrame = Rect(0, 0, 720, 876);
    capture.target = t;
  }
  // Press at 25 % of the width, 10 points below the top edge (top-left space).
  void press() {
    controller->begin(configuration, {180, 10}, isCurrent);
    host.advance(0);
  }
  void move(double dx) {
    controller->updatePointer({180 + dx, 10}, isCurrent);
    host.advance(0);
  }
};

TEST(TrackpadDragRestore, RestoresThePreLayoutSizeUnderThePointerOnce) {
  DragFixture f;
  f.press();
  ASSERT_TRUE(f.controller->hasDrag());
  f.move(3.9);
  EXPECT_EQ(f.frames[310], Rect(0, 24, 720, 876));
  f.move(4);
  // 25 % along, 10 points below the new top: (184 − 150, 890 + 10 − 400).
  EXPECT_EQ(f.frames[310], Rect(34, 500, 600, 400));
  EXPECT_TRUE(f.registry.entries.empty());
  // Further movement submits nothing more; a new press finds no entry.
  f.frames[310] = Rect(0, 24, 720, 876);
  f.move(40);
  EXPECT_EQ(f.frames[310], Rect(0, 24, 720, 876));
  f.controller->end();
  f.press();
  EXPECT_FALSE(f.controller->hasDrag());
}

// The match of the window under the press runs on the controller's own queue, labelled with the
// application's reverse-DNS prefix.
TEST(TrackpadDragRestore, WorksOnItsOwnQueue) {
  DragFixture f;
  f.capture.fails = true;
  f.press();
  const auto failures = f.host.dispatch().failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].queue, "app.corvane.drag-restore");
}

TEST(TrackpadDragRestore, LeavesWindowsAloneThatDoNotQualify) {
  struct Case {
    const char* name;
    std::function<void(DragFixture&)> setUp;
    bool keepsDrag;
  };
  const std::vector<Case> cases{
      {"ignored application", [](DragFixture& f) { f.configuration.ignoredTrackpadApplications = {"com.example.editor"}; },
       false},
      {"restore on drag off",
       [](DragFixture& f) {
         TrackpadGestureOptions o;
         o.restoreOnDrag = false;
         f.configuration.profiles[0].trackpadGestureOptions = o;
       },
       false},
      {"not a title bar", [](DragFixture& f) { f.capture.target->region = TrackpadRegion::tab; }, false},
      {"another window", [](DragFixture& f) { f.capture.target->window->nativeWindowNumber = 311; }, false},
      {"resized since the layout", [](DragFixture& f) { f.frames[310] = Rect(0, 24, 700, 876); }, true},
      {"engine moved on", [](DragFixture& f) { f.current = false; }, false},
      {"cannot resize", [](DragFixture& f) { f.canResize = false; }, true},
  };
  for (const auto& c : cases) {
    DragFixture f;
    c.setUp(f);
    const Rect before = f.frames[310];
    f.press();
    f.move(10);
    EXPECT_EQ(f.frames[310], before) << c.name;
    EXPECT_EQ(f.registry.entries.size(), 1u) << c.name;
    EXPECT_EQ(f.controller->hasDrag(), c.keepsDrag) << c.name;
  }
}

TEST(TrackpadDragRestore, ReleaseBeforeTheMatchDropsTheLateResult) {
  DragFixture f;
  f.controller->begin(f.configuration, {180, 10}, f.isCurrent);
  f.controller->end();
  f.host.advance(0);
  f.controller->updatePointer({200, 10}, f.isCurrent);
  f.host.advance(0);
  EXPECT_EQ(f.frames[310], Rect(0, 24, 720, 876));
  EXPECT_EQ(f.capture.captures, 0);
}

TEST(TrackpadDragRestore, TheEngineTapFeedsTheController) {
  EngineFixture f;
  DragFixture d;  // its own host; only its registry and window frames are used here
  f.engine.reset();  // the fixture's engine taps the host too: one engine at a time
  TrackpadDragRestoreController controller(f.host, d.registry,
                                           trackpadport::WindowEnvironment{
                                               [](const WindowTarget&) { return true; },
                                               [](const WindowTarget&) { return true; },
                                               [&d](const WindowTarget&) -> std::optional<Rect> { return d.frames[310]; },
                                               [](const WindowTarget&) { return true; },
                                               [](const WindowTarget&) { return false; },
                                               [&d](const WindowTarget&, const Rect& r) {
                                                 d.frames[310] = r;
                                                 return true;
                                               }},
                                           &f.capture);
  f.capture.target->window = d.window;
  f.rebuild(&controller, nullptr, nullptr);
  f.start(trackpadConfiguration({}));
  auto mouse = [&](EventType type, Point p) {
    platform::Event e(type);
    e.setLocation(p);
    EXPECT_TRUE(f.engine->intercept(type, e));
    f.host.advance(0);
  };
  mouse(EventType::leftMouseDown, {180, 10});
  EXPECT_TRUE(controller.hasDrag());
  mouse(EventType::leftMouseDragged, {190, 10});
  EXPECT_EQ(d.frames[310], Rect(40, 500, 600, 400));
  mouse(EventType::leftMouseUp, {190, 10});
  EXPECT_FALSE(controller.hasDrag());
}

}  // namespace
}  // namespace corvane::trackpad_test
