#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "app/pointertarget/PointerTargetAX.h"
#include "app/pointertarget/TrackpadTargetCapture.h"
#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/pointertarget/SimSpecs.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

using platform::AXUIElementRef;
using TabKind = TrackpadTabSearchResultKind;

struct ProbeFixture : ::testing::Test {
  sim::SimulatedHost host;
  PointerTargetAX ax{host};
  void load(const char* name) {
    test::loadDesktop(host.desktop(), name);
  }
  double later() { return host.clock().uptime() + 10; }
};

TEST_F(ProbeFixture, FrameFallsBackToPositionAndSize) {
  auto w = test::simWindow("flat", {100, 100, 400, 300});
  w.children.push_back({.name = "flat.line", .role = "AXSplitter", .frame = Rect{10, 20, 0, 0}});
  host.desktop().addApplication(test::simApplication(800, "com.example.flat", "Flat", {w}));
  EXPECT_EQ(ax.frame(host.desktop().element("flat.line")), (Rect{110, 120, 0, 0}));
  EXPECT_EQ(ax.frame(host.desktop().element("flat")), (Rect{100, 100, 400, 300}));
}

TEST(PointerTargetAX, ApplicationPathOfALocation) {
  EXPECT_EQ(PointerTargetAX::applicationPath("file:///Applications/Visual%20Studio%20Code.app/"),
            "/Applications/Visual Studio Code.app");
  EXPECT_EQ(PointerTargetAX::applicationPath("file://localhost/Applications/Editor.app"), "/Applications/Editor.app");
  EXPECT_EQ(PointerTargetAX::applicationPath("/Applications/Editor.app"), "/Applications/Editor.app");
  for (const char* refused : {"https://example.com/App.app", "Applications/Editor.app", "file://server/share/A.app",
                              "file:///Applications/Bad%2.app", "file:///Applications/Nul%00.app", ""})
    EXPECT_EQ(PointerTargetAX::applicationPath(refused), std::nullopt) << refused;
}

TEST_F(ProbeFixture, WindowListEntryAndPosition) {
  platform::WindowInfo entry;
  entry.number = 7;
  entry.ownerPID = 501;
  EXPECT_TRUE(PointerTargetAX::windowListEntryMatches(entry, 501, 7));
  EXPECT_FALSE(PointerTargetAX::windowListEntryMatches(entry, 502, 7));
  entry.layer = 3;
  EXPECT_FALSE(PointerTargetAX::windowListEntryMatches(entry, 501, 7));
  entry.layer = 0;
  entry.alpha = 0;
  EXPECT_FALSE(PointerTargetAX::windowListEntryMatches(entry, 501, 7));

  load("desktop-editor.json");
  auto window = ax.makeWindowTarget(host.desktop().element("editorMain"), 501);
  // Bottom-left (100, 50, 400, 300) on a main display 982 points high: top-left y 982 - 350.
  EXPECT_TRUE(ax.setWindowPosition(window, {100, 50, 400, 300}));
  EXPECT_EQ(host.desktop().window("editorMain")->frame.origin(), (Point{100, 632}));
}

TEST_F(ProbeFixture, GuardedHitTestAfterTheDeadline) {
  load("desktop-editor.json");
  AXUIElementRef slot = host.desktop().element("editorMain");
  auto root = host.accessibility().createApplication(501);
  EXPECT_EQ(ax.elementAtPosition({}, slot, root, host.clock().uptime(), 400, 110), platform::AXError::cannotComplete);
  EXPECT_EQ(host.desktop().nameOf(slot), "editorMain");  // untouched
  EXPECT_EQ(ax.elementAtPosition({}, slot, root, later(), 400, 400), platform::AXError::success);
  EXPECT_EQ(host.desktop().nameOf(slot), "editor.text");
}

TEST_F(ProbeFixture, HitTestNotImplementedFallsBackToTheWindowList) {
  load("desktop-editor.json");
  TrackpadCaptureRequest q;
  q.point = {400, 110};
  host.desktop().failNext("com.example.editor", "hitTest", platform::AXError::notImplemented);
  auto target = captureTrackpadTarget(ax, q);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->region, TrackpadRegion::titlebar);
  EXPECT_EQ(host.desktop().nameOf(target->window->id.element), "editorMain");
  EXPECT_EQ(target->windowCanResize, true);
  // On the close button, or in the content, there is no bare title bar.
  for (Point p : {Point{115, 114}, Point{400, 140}, Point{400, 180}}) {
    q.point = p;
    host.desktop().failNext("com.example.editor", "hitTest", platform::AXError::notImplemented);
    EXPECT_FALSE(captureTrackpadTarget(ax, q)) << p.x << "," << p.y;
  }
  // A title-bar probe never falls back.
  q.point = {400, 110};
  q.titlebarProbe = true;
  q.pid = 501;
  host.desktop().failNext("com.example.editor", "hitTest", platform::AXError::notImplemented);
  EXPECT_FALSE(captureTrackpadTarget(ax, q));
}

TEST_F(ProbeFixture, TitlebarTargetRefusals) {
  load("desktop-editor.json");
  auto app = host.accessibility().createApplication(501);
  const auto number = *host.desktop().windowNumber("editorMain");
  TrackpadPointerOwner::Candidate candidate{501, {100, 100, 800, 600}, 1, number};
  EXPECT_TRUE(ax.titlebarTarget(candidate, app, {400, 110}, later()));
  EXPECT_FALSE(ax.titlebarTarget(candidate, app, {400, 180}, later()));  // 80 below the top
  candidate.windowNumber.reset();
  EXPECT_FALSE(ax.titlebarTarget(candidate, app, {400, 110}, later()));

  auto many = test::simApplication(810, "com.example.many", "Many");
  for (int i = 0; i < 33; ++i) many.windows.push_back(test::simWindow("m" + std::to_string(i), {50.0 + i, 50, 300, 200}));
  host.desktop().addApplication(many);
  TrackpadPointerOwner::Candidate crowded{810, {50, 50, 300, 200}, 1, *host.desktop().windowNumber("m0")};
  EXPECT_FALSE(ax.titlebarTarget(crowded, host.accessibility().createApplication(810), {200, 60}, later()));

  auto modal = test::simWindow("modalWin", {300, 300, 400, 300});
  modal.modal = true;
  host.desktop().addApplication(test::simApplication(811, "com.example.modal", "Modal", {modal}));
  TrackpadPointerOwner::Candidate m{811, {300, 300, 400, 300}, 1, *host.desktop().windowNumber("modalWin")};
  EXPECT_FALSE(ax.titlebarTarget(m, host.accessibility().createApplication(811), {450, 310}, later()));
}

struct FullScreenFixture : ProbeFixture {
  // The strip is an application child outside "AXWindows", so the document stays the main window
  // when the strip is raised in front of it.
  void build(Rect stripFrame, bool listed = true) {
    auto main = test::simWindow("doc", {300, 300, 640, 400}, "Movie");
    auto strip = test::simWindow("strip", stripFrame, "");
    strip.subrole = "AXUnknown";
    strip.standardButtons = false;
    strip.space = -1;
    strip.listedInWindows = listed;
    host.desktop().addApplication(test::simApplication(820, "com.example.player", "Player", {main, strip}));
    host.accessibility().setAttributeValue(host.desktop().element("doc"), "AXFullScreen", platform::AXValue(true));
    host.advance(0.1);
  }
};

TEST_F(FullScreenFixture, OverlayWithinTwoPointsStandsForTheWindowBehind) {
  build({1, 1, 1511, 981});
  auto strip = host.desktop().element("strip");
  auto found = ax.fullScreenWindowBehindOverlay(strip, 820, std::nullopt, false, {700, 30}, later());
  ASSERT_TRUE(found);
  EXPECT_EQ(host.desktop().nameOf(found->first.id.element), "doc");
  EXPECT_EQ(found->second, (Rect{0, 0, 1512, 982}));
  EXPECT_FALSE(ax.fullScreenWindowBehindOverlay(strip, 820, std::nullopt, false, {700, 100}, later()));
  EXPECT_TRUE(ax.fullScreenWindowBehindOverlay(strip, 820, std::nullopt, true, {700, 100}, later()));
}

TEST_F(FullScreenFixture, OverlayOffsetByThreePointsDoesNotRedirect) {
  build({3, 0, 1512, 982});
  EXPECT_FALSE(ax.fullScreenWindowBehindOverlay(host.desktop().element("strip"), 820, std::nullopt, false, {700, 30},
                                                later()));
}

TEST_F(FullScreenFixture, LinkedToolbarWindowOfAFullScreenDocument) {
  build({0, 0, 1512, 52});
  auto doc = host.desktop().element("doc");
  auto strip = host.desktop().element("strip");
  NativeWindowUnderPointer native{820, *host.desktop().windowNumber("strip"), {0, 0, 1512, 52}, std::nullopt,
                                  std::nullopt};
  TargetFrameCache cache;
  std::optional<Rect> band;
  EXPECT_TRUE(ax.isPointerWindow(doc, 820, cache, native, strip, band, later(), {700, 20}));
  EXPECT_EQ(band, (Rect{0, 0, 1512, 52}));
  EXPECT_EQ(cache.find(doc), (Rect{0, 0, 1512, 982}));
  // In a list, a window is never linked through the native window.
  EXPECT_TRUE(ax.pointerWindows({doc}, 820, cache, native, later(), {700, 20}).empty());
  // Another process never passes, and a passed deadline stops the test.
  EXPECT_FALSE(ax.isPointerWindow(doc, 821, cache, std::nullopt, nullptr, band, later(), {700, 500}));
  EXPECT_FALSE(ax.isPointerWindow(doc, 820, cache, std::nullopt, nullptr, band, host.clock().uptime(), {700, 500}));
  EXPECT_TRUE(ax.isPointerWindow(doc, 820, cache, std::nullopt, nullptr, band, later(), {700, 500}));
}

TEST_F(FullScreenFixture, CaptureOverTheStripGivesAFullScreenTarget) {
  build({0, 0, 1512, 982}, false);
  host.accessibility().performAction(host.desktop().element("strip"), "AXRaise");
  TrackpadCaptureRequest q;
  q.point = {700, 30};
  auto target = captureTrackpadTarget(ax, q);
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->windowWasFullScreen);
  EXPECT_TRUE(target->fullscreenExitOnly);
  EXPECT_EQ(host.desktop().nameOf(target->window->id.element), "doc");
}

// A tree of elements answering the five probes of the tab search.
struct FakeTree {
  struct Node {
    std::optional<std::string> role = {};
    std::optional<std::string> subrole = {};
    std::optional<Rect> frame = {};
    bool hidden = false;
    std::vector<uint64_t> children = {};
    bool childrenFail = false;
  };
  std::map<uint64_t, Node> nodes;
  int reads = 0;
  AXUIElementRef ref(uint64_t id) { return std::make_shared<platform::AXUIElement>(id, this); }
  uint64_t add(uint64_t parent, Node n) {
    const uint64_t id = nodes.size() + 1;
    nodes[id] = std::move(n);
    if (parent) nodes[parent].children.push_back(id);
    return id;
  }
  TrackpadTabSearchProbes probes() {
    return {[this](const AXUIElementRef& e) { ++reads; return nodes[e->element()].role; },
            [this](const AXUIElementRef& e) { ++reads; return nodes[e->element()].subrole; },
            [this](const AXUIElementRef& e) { ++reads; return nodes[e->element()].frame; },
            [this](const AXUIElementRef& e) { ++reads; return nodes[e->element()].hidden; },
            [this](const AXUIElementRef& e, float) -> std::optional<std::vector<AXUIElementRef>> {
              ++reads;
              const auto& n = nodes[e->element()];
              if (n.childrenFail) return std::nullopt;
              std::vector<AXUIElementRef> out;
              for (auto c : n.children) out.push_back(ref(c));
              return out;
            }};
  }
};

struct TabSearchFixture : ProbeFixture {
  FakeTree tree;
  uint64_t root = tree.add(0, {"AXWindow", "AXStandardWindow", Rect{0, 0, 800, 600}});
  TrackpadTabSearchResult find(Point p, double deadline = 0, std::function<void()> onSlow = {}) {
    TrackpadTabSearchRequest q{tree.ref(root), std::nullopt, later(), true, std::move(onSlow), p,
                               deadline == 0 ? later() : deadline, {}};
    return ax.findTab(q, tree.probes());
  }
};

TEST_F(TabSearchFixture, FindsTheTabUnderThePoint) {
  auto group = tree.add(root, {"AXTabGroup", std::nullopt, Rect{0, 30, 800, 30}});
  tree.add(group, {"AXRadioButton", std::nullopt, Rect{0, 30, 100, 30}});
  auto second = tree.add(group, {"AXRadioButton", std::nullopt, Rect{100, 30, 100, 30}});
  auto r = find({150, 40});
  EXPECT_EQ(r.kind, TabKind::found);
  EXPECT_EQ(r.tab->element(), second);
  EXPECT_EQ(find({500, 300}).kind, TabKind::none);
}

TEST_F(TabSearchFixture, RadioButtonOutsideATabGroupAndHiddenTabs) {
  auto group = tree.add(root, {"AXGroup", std::nullopt, Rect{0, 30, 800, 30}});
  tree.add(group, {"AXRadioButton", std::nullopt, Rect{0, 30, 100, 30}});
  tree.add(root, {"AXButton", std::string("AXTabButton"), Rect{200, 30, 100, 30}, true});
  EXPECT_EQ(find({50, 40}).kind, TabKind::none);
  EXPECT_EQ(find({250, 40}).kind, TabKind::none);
}

TEST_F(TabSearchFixture, InconclusiveCases) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(find({nan, 10}).kind, TabKind::inconclusive);
  EXPECT_EQ(tree.reads, 0);
  tree.add(root, {"AXTab", std::nullopt, std::nullopt});  // a tab without a frame
  EXPECT_EQ(find({50, 40}).kind, TabKind::inconclusive);
  EXPECT_EQ(find({50, 40}, host.clock().uptime()).kind, TabKind::inconclusive);  // deadline already passed
  tree.nodes[root].role.reset();
  EXPECT_EQ(find({50, 40}).kind, TabKind::inconclusive);
}

TEST_F(TabSearchFixture, DepthLimitsExpansionNotVisiting) {
  uint64_t parent = root;
  for (int depth = 1; depth <= 11; ++depth) parent = tree.add(parent, {"AXGroup", std::nullopt, Rect{0, 0, 800, 600}});
  auto tab = tree.add(parent, {"AXTab", std::nullopt, Rect{0, 0, 100, 30}});  // depth 12
  EXPECT_EQ(find({50, 10}).tab->element(), tab);
  tree.nodes[tab] = {"AXGroup", std::nullopt, Rect{0, 0, 100, 30}};
  tree.add(tab, {"AXStaticText", std::nullopt, Rect{0, 0, 10, 10}});
  EXPECT_EQ(find({50, 10}).kind, TabKind::inconclusive);
}

TEST_F(TabSearchFixture, WideRootIsFilteredByFrame) {
  for (int i = 0; i < 200; ++i) tree.add(root, {"AXGroup", std::nullopt, Rect{4.0 * i, 0, 4, 20}});
  auto unknown = tree.add(root, {"AXGroup", std::nullopt, std::nullopt});
  auto tab = tree.add(unknown, {"AXTab", std::nullopt, Rect{0, 100, 50, 20}});
  auto r = find({10, 110});
  EXPECT_EQ(r.kind, TabKind::found);
  EXPECT_EQ(r.tab->element(), tab);
}

TEST_F(TabSearchFixture, SlowEmptyRootIsReportedOnce) {
  tree.add(root, {"AXGroup", std::nullopt, Rect{500, 500, 10, 10}});
  int fired = 0;
  TrackpadTabSearchRequest q{tree.ref(root), std::nullopt, later(), true, [&] { ++fired; }, {10, 10}, later(), {}};
  auto probes = tree.probes();
  auto slowChildren = probes.children;
  // Every children read takes 0.05 s.
  probes.children = [&](const AXUIElementRef& e, float t) {
    host.clock().setUptime(host.clock().uptime() + 0.05);
    return slowChildren(e, t);
  };
  EXPECT_EQ(ax.findTab(q, probes).kind, TabKind::none);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace corvane
