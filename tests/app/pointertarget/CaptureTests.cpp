#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <set>

#include "app/pointertarget/TrackpadTargetCapture.h"
#include "platform/sim/ForwardingHost.h"
#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/pointertarget/SimSpecs.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

struct CaptureFixture : ::testing::Test {
  sim::SimulatedHost host;
  PointerTargetAX ax{host};

  void load(const char* name) {
    test::loadDesktop(host.desktop(), name);
  }
  std::optional<TrackpadTarget> capture(Point p, bool anywhere = false) {
    TrackpadCaptureRequest q;
    q.point = p;
    q.acceptsAnywhere = anywhere;
    return captureTrackpadTarget(ax, q);
  }
  std::string nameOf(const platform::AXUIElementRef& e) { return host.desktop().nameOf(e); }
};

struct Expected {
  const char* what;
  Point point;
  bool anywhere;
  std::optional<TrackpadRegion> region;  // none: no target
  int32_t pid = 0;
  const char* window = "";
  const char* tab = "";
};

TEST_F(CaptureFixture, PointsOverEditorAndBrowser) {
  load("desktop-editor.json");
  load("desktop-browser.json");
  const std::vector<Expected> table{
      {"bare title bar", {400, 110}, false, TrackpadRegion::titlebar, 501, "editorMain"},
      {"title text", {500, 112}, false, TrackpadRegion::titlebar, 501, "editorMain"},
      {"close button", {115, 114}, false, std::nullopt},
      {"first tab", {150, 140}, false, TrackpadRegion::tab, 501, "editorMain", "editor.tab1"},
      {"tab with window-wide capture", {150, 140}, true, TrackpadRegion::anywhere, 501, "editorMain"},
      {"text area", {400, 400}, false, std::nullopt},
      {"text area, window-wide", {400, 400}, true, TrackpadRegion::anywhere, 501, "editorMain"},
      {"browser title bar", {1200, 95}, false, TrackpadRegion::titlebar, 502, "browserMain"},
      {"browser back button", {1020, 125}, false, std::nullopt},
      {"browser toolbar beside its controls", {1450, 125}, false, TrackpadRegion::titlebar, 502, "browserMain"},
      {"browser address field", {1200, 125}, false, std::nullopt},
      {"browser web area", {1200, 300}, false, std::nullopt},
      {"browser web area, window-wide", {1200, 300}, true, TrackpadRegion::anywhere, 502, "browserMain"},
      {"desktop", {50, 850}, true, std::nullopt},
  };
  for (const auto& e : table) {
    auto t = capture(e.point, e.anywhere);
    ASSERT_EQ(t.has_value(), e.region.has_value()) << e.what;
    if (!t) continue;
    EXPECT_EQ(t->region, *e.region) << e.what;
    EXPECT_EQ(t->pid, e.pid) << e.what;
    ASSERT_TRUE(t->window) << e.what;
    EXPECT_EQ(nameOf(t->window->id.element), e.window) << e.what;
    EXPECT_EQ(t->tab ? nameOf(t->tab) : std::string(), e.tab) << e.what;
    EXPECT_EQ(t->point, e.point) << e.what;
    EXPECT_FALSE(t->ownWindow) << e.what;
    EXPECT_FALSE(t->feedbackFollowsPointer) << e.what;
  }
}

TEST_F(CaptureFixture, TabTargetCarriesTheTabFrameAndNoResizeAnswer) {
  load("desktop-editor.json");
  auto t = capture({300, 140});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->region, TrackpadRegion::tab);
  EXPECT_EQ(nameOf(t->tab), "editor.tab2");
  EXPECT_EQ(t->feedbackFrame, host.desktop().frameOf("editor.tab2"));
  EXPECT_EQ(t->windowCanResize, std::nullopt);
  EXPECT_EQ(t->windowFrame, (Rect{100, 100, 800, 600}));
}

TEST_F(CaptureFixture, TitleBarTargetKnowsWhetherTheWindowResizes) {
  load("desktop-immovable.json");
  load("desktop-editor.json");
  auto t = capture({400, 110});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->windowCanResize, true);
  auto kiosk = capture({700, 510});
  ASSERT_TRUE(kiosk);
  EXPECT_EQ(kiosk->windowCanResize, false);
  EXPECT_FALSE(t->windowWasFullScreen);
  EXPECT_FALSE(t->fullscreenExitOnly);
}

TEST_F(CaptureFixture, DockItemOfARunningApplication) {
  load("desktop-system.json");
  load("desktop-editor.json");
  host.workspace().install("com.example.editor", "/Applications/Editor.app");
  const auto item = *host.desktop().frameOf("dock.editor");
  auto t = capture(item.center());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->region, TrackpadRegion::dock);
  EXPECT_EQ(t->pid, 501);
  EXPECT_EQ(t->bundleID, "com.example.editor");
  EXPECT_EQ(t->feedbackFrame, item);
  ASSERT_TRUE(t->window);
  EXPECT_EQ(nameOf(t->window->id.element), "editorMain");
  EXPECT_EQ(t->windowFrame, (Rect{100, 100, 800, 600}));
}

TEST_F(CaptureFixture, DockItemOfAnApplicationThatIsNotRunning) {
  load("desktop-system.json");
  auto t = capture(host.desktop().frameOf("dock.finder")->center());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->region, TrackpadRegion::dock);
  EXPECT_EQ(t->pid, 0);
  EXPECT_FALSE(t->window);
  EXPECT_FALSE(t->windowFrame);
  EXPECT_FALSE(t->bundleID);  // nothing installed there
  EXPECT_EQ(t->applicationURL, "file:///System/Library/CoreServices/Finder.app/");

  // The item still names the application installed at its location, running or not.
  host.workspace().install("com.example.finder", "/System/Library/CoreServices/Finder.app");
  t = capture(host.desktop().frameOf("dock.finder")->center());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->bundleID, "com.example.finder");
  EXPECT_EQ(t->pid, 0);
  EXPECT_FALSE(t->launchDate);
  EXPECT_FALSE(t->window);
}

TEST_F(CaptureFixture, SheetsAndTheProgramsOwnWindowsGiveNothingOverControls) {
  load("desktop-sheet.json");
  const auto save = *host.desktop().frameOf("writer.save");
  EXPECT_FALSE(capture(save.center()));
  auto anywhere = capture(save.center(), true);
  ASSERT_TRUE(anywhere);
  EXPECT_EQ(anywhere->region, TrackpadRegion::anywhere);
  // The program's own window is never captured through Accessibility.
  platform::OwnWindowRecord own{0, "Settings", {20, 40, 300, 200}, {100, 100}, std::nullopt, true, true, false};
  host.desktop().publishOwnWindows(host.workspace().currentApplication().processIdentifier, {own});
  EXPECT_FALSE(capture({100, 50}, true));
}

TEST_F(CaptureFixture, SlowApplicationEndsAtTheDeadline) {
  load("desktop-slow.json");
  const double start = host.clock().uptime();
  EXPECT_FALSE(capture({200, 700}, true));
  EXPECT_LE(host.clock().uptime() - start, 0.45 + 0.1);
}

// Passes every request on, counting what each element is asked and how often the running
// applications are listed.
class CountingHost final : public sim::ForwardingHost {
 public:
  explicit CountingHost(sim::SimulatedHost& inner)
      : ForwardingHost(inner), ax_(inner, asked, afterAnswer), workspace_(inner, lists) {}
  platform::Accessibility& accessibility() override { return ax_; }
  platform::Workspace& workspace() override { return workspace_; }

  std::map<std::string, int> asked;  // "element attribute" → times
  int lists = 0;
  std::function<void(const std::string&)> afterAnswer;  // runs once each answer is in, with "element attribute"

 private:
  class Ax final : public platform::Accessibility {
   public:
    Ax(sim::SimulatedHost& host, std::map<std::string, int>& asked,
       std::function<void(const std::string&)>& afterAnswer)
        : host_(host), asked_(asked), afterAnswer_(afterAnswer) {}
    platform::AXUIElementRef createSystemWide() override { return inner().createSystemWide(); }
    platform::AXUIElementRef createApplication(int32_t pid) override { return inner().createApplication(pid); }
    platform::AXResult<std::vector<std::string>> copyAttributeNames(const platform::AXUIElementRef& e) override {
      return inner().copyAttributeNames(e);
    }
    platform::AXResult<platform::AXValue> copyAttributeValue(const platform::AXUIElementRef& e,
                                                             std::string_view a) override {
      count(e, a);
      auto answer = inner().copyAttributeValue(e, a);
      if (afterAnswer_) afterAnswer_(host_.desktop().nameOf(e) + " " + std::string(a));
      return answer;
    }
    platform::AXResult<bool> isAttributeSettable(const platform::AXUIElementRef& e, std::string_view a) override {
      count(e, std::string(a) + " settable");
      return inner().isAttributeSettable(e, a);
    }
    platform::AXError setAttributeValue(const platform::AXUIElementRef& e, std::string_view a,
                                        const platform::AXValue& v) override {
      return inner().setAttributeValue(e, a, v);
    }
    platform::AXResult<std::vector<std::string>> copyActionNames(const platform::AXUIElementRef& e) override {
      count(e, "actions");
      return inner().copyActionNames(e);
    }
    platform::AXError performAction(const platform::AXUIElementRef& e, std::string_view a) override {
      return inner().performAction(e, a);
    }
    platform::AXResult<platform::AXUIElementRef> copyElementAtPosition(const platform::AXUIElementRef& e, float x,
                                                                       float y) override {
      return inner().copyElementAtPosition(e, x, y);
    }
    platform::AXError setMessagingTimeout(const platform::AXUIElementRef& e, float seconds) override {
      return inner().setMessagingTimeout(e, seconds);
    }
    platform::AXResult<int32_t> getPid(const platform::AXUIElementRef& e) override {
      count(e, "pid");
      return inner().getPid(e);
    }
    platform::AXResult<uint32_t> getWindow(const platform::AXUIElementRef& e) override { return inner().getWindow(e); }
    platform::AXResult<std::shared_ptr<platform::AXObserver>> createObserver(
        int32_t pid, platform::DispatchQueue& queue, platform::AXObserverCallback callback) override {
      return inner().createObserver(pid, queue, std::move(callback));
    }

   private:
    platform::Accessibility& inner() { return host_.accessibility(); }
    void count(const platform::AXUIElementRef& e, std::string_view what) {
      ++asked_[host_.desktop().nameOf(e) + " " + std::string(what)];
    }
    sim::SimulatedHost& host_;
    std::map<std::string, int>& asked_;
    std::function<void(const std::string&)>& afterAnswer_;
  };
  class Apps final : public platform::Workspace {
   public:
    Apps(sim::SimulatedHost& host, int& lists) : inner_(host.workspace()), lists_(lists) {}
    std::vector<platform::RunningApplication> runningApplications() const override {
      ++lists_;
      return inner_.runningApplications();
    }
    std::optional<platform::RunningApplication> frontmostApplication() const override {
      return inner_.frontmostApplication();
    }
    platform::RunningApplication currentApplication() const override { return inner_.currentApplication(); }
    bool activateApplication(int32_t pid, unsigned options) override { return inner_.activateApplication(pid, options); }
    bool terminateApplication(int32_t pid) override { return inner_.terminateApplication(pid); }
    std::optional<std::filesystem::path> urlForApplication(const std::string& id) const override {
      return inner_.urlForApplication(id);
    }
    std::vector<platform::InstalledApplication> installedApplications() const override {
      return inner_.installedApplications();
    }
    std::optional<platform::InstalledApplication> applicationInCategory(const std::string& c) const override {
      return inner_.applicationInCategory(c);
    }
    std::optional<platform::Image> iconForFile(const std::filesystem::path& path) const override {
      return inner_.iconForFile(path);
    }
    bool openURL(const std::string& url) override { return inner_.openURL(url); }
    void openApplication(const std::filesystem::path& url, const platform::OpenConfiguration& configuration,
                         OpenCompletion completion) override {
      inner_.openApplication(url, configuration, std::move(completion));
    }
    bool activateFileViewerSelecting(const std::vector<std::filesystem::path>& paths) override {
      return inner_.activateFileViewerSelecting(paths);
    }
    bool accessibilityDisplayShouldReduceMotion() const override {
      return inner_.accessibilityDisplayShouldReduceMotion();
    }
    Subscription addObserver(std::optional<platform::WorkspaceNotification> name, Observer observer) override {
      return inner_.addObserver(name, std::move(observer));
    }

   private:
    platform::Workspace& inner_;
    int& lists_;
  };
  Ax ax_;
  Apps workspace_;
};

// Every message to another application costs a round trip (on a busy machine, many
// milliseconds), and one capture has 0.45 s for all of them: it asks an element each thing
// once, and lists the running applications once.
TEST_F(CaptureFixture, OneCaptureAsksEachThingOnce) {
  load("desktop-editor.json");
  load("desktop-browser.json");
  CountingHost counting(host);
  const PointerTargetAX reader(counting);
  const std::vector<Expected> table{
      {"text area, window-wide", {400, 400}, true, TrackpadRegion::anywhere, 501, "editorMain"},
      {"bare title bar", {400, 110}, false, TrackpadRegion::titlebar, 501, "editorMain"},
      {"first tab", {150, 140}, false, TrackpadRegion::tab, 501, "editorMain", "editor.tab1"},
      {"browser web area, window-wide", {1200, 300}, true, TrackpadRegion::anywhere, 502, "browserMain"},
  };
  for (const auto& e : table) {
    counting.asked.clear();
    counting.lists = 0;
    TrackpadCaptureRequest q;
    q.point = e.point;
    q.acceptsAnywhere = e.anywhere;
    auto t = captureTrackpadTarget(reader, q);
    ASSERT_TRUE(t) << e.what;
    EXPECT_EQ(t->region, *e.region) << e.what;
    EXPECT_EQ(nameOf(t->window->id.element), e.window) << e.what;
    // Where a window is goes on being asked: it is checked against a fresh window list.
    std::set<std::string> twice;
    for (const auto& [what, times] : counting.asked)
      if (times > 1 && !what.ends_with(" AXPosition") && !what.ends_with(" AXSize") && !what.ends_with(" AXFrame"))
        twice.insert(what + " x" + std::to_string(times));
    EXPECT_EQ(twice, std::set<std::string>{}) << e.what;
    EXPECT_LE(counting.lists, 1) << e.what;
  }
}

// A window moved while the capture runs is compared, where it is now, with where the window
// list now has it (a window of a custom workspace role is checked against the list).
TEST_F(CaptureFixture, AWindowMovedDuringTheCaptureIsStillStandard) {
  auto area = test::simWindow("area", {300, 300, 500, 400}, "Area");
  area.role = "AXLayoutArea";
  area.subrole = "AXFloatingWindow";
  host.desktop().addApplication(test::simApplication(860, "com.example.workspace", "Workspace", {area}));
  CountingHost counting(host);
  const PointerTargetAX reader(counting);
  auto window = host.desktop().element("area");
  ASSERT_TRUE(window);
  bool moved = false;
  counting.afterAnswer = [&](const std::string& what) {
    if (moved || what != "area AXModal") return;  // once the window has first been judged
    moved = true;
    ASSERT_EQ(host.desktop().setAttributeValue(window, platform::kAXPositionAttribute, platform::AXValue(Point{310, 305})),
              platform::AXError::success);
  };
  TrackpadCaptureRequest q;
  q.point = {550, 450};
  q.acceptsAnywhere = true;
  auto t = captureTrackpadTarget(reader, q);
  ASSERT_TRUE(moved) << "the window was never judged";
  ASSERT_TRUE(t);
  EXPECT_EQ(t->region, TrackpadRegion::anywhere);
  EXPECT_EQ(nameOf(t->window->id.element), "area");
}

// A read that timed out is asked again later in the same capture, not answered from memory.
TEST_F(CaptureFixture, ATimeOutIsAskedAgainWithinTheCapture) {
  load("desktop-editor.json");
  CountingHost counting(host);
  const PointerTargetAX reader(counting);
  host.desktop().failNext("editorMain", platform::kAXSubroleAttribute, platform::AXError::cannotComplete);
  TrackpadCaptureRequest q;
  q.point = {400, 400};
  q.acceptsAnywhere = true;
  auto t = captureTrackpadTarget(reader, q);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->region, TrackpadRegion::anywhere);
  EXPECT_EQ(nameOf(t->window->id.element), "editorMain");
  EXPECT_GE(counting.asked["editorMain AXSubrole"], 2);
}

TEST_F(CaptureFixture, StaleCaptureGivesNothing) {
  load("desktop-editor.json");
  TrackpadCaptureRequest q;
  q.point = {400, 110};
  q.isCurrent = [] { return false; };
  EXPECT_FALSE(captureTrackpadTarget(ax, q));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

struct PreflightCaptureFixture : CaptureFixture {
  TrackpadTitlebarPreflight preflight{[this] { return host.clock().uptime(); }};
  PreflightCaptureFixture() { load("desktop-editor.json"); }
  TrackpadCaptureRequest request(Point p) {
    TrackpadCaptureRequest q;
    q.point = p;
    q.pid = 501;
    q.preflight = &preflight;
    return q;
  }
  TrackpadTitlebarPreflight::Location locationAt(Point p) {
    return {p, 501, std::nullopt, *host.desktop().windowNumber("editorMain"), {100, 100, 800, 600},
            {100, 100, 800, 600}, host.desktop().element("editorMain")};
  }
};

TEST_F(PreflightCaptureFixture, TitleBarProbeQualifiesOnlyTheWindowsOwnTitleBar) {
  auto q = request({400, 110});
  q.titlebarProbe = true;
  auto t = captureTrackpadTarget(ax, q);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->region, TrackpadRegion::titlebar);
  q.point = {400, 165};  // 65 below the window-list window's top
  EXPECT_FALSE(captureTrackpadTarget(ax, q));
  q.point = {150, 140};  // a tab is no title bar for the probe
  EXPECT_FALSE(captureTrackpadTarget(ax, q));
  q.point = {400, 110};
  q.pid = 502;  // another application is frontmost
  EXPECT_FALSE(captureTrackpadTarget(ax, q));
}

TEST_F(PreflightCaptureFixture, MatchingRecordSkipsTheTabSearch) {
  const Point p{400, 110};
  // The window's children cannot be read in time: the tab search is inconclusive.
  host.desktop().failNext("editorMain", "AXChildren", platform::AXError::cannotComplete, 100);
  EXPECT_FALSE(captureTrackpadTarget(ax, request(p)));
  preflight.store(locationAt(p), preflight.generation());
  auto t = captureTrackpadTarget(ax, request(p));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->region, TrackpadRegion::titlebar);
  // Once the pointer moved on, the record answers no more.
  preflight.invalidate();
  EXPECT_FALSE(captureTrackpadTarget(ax, request(p)));
}

TEST_F(PreflightCaptureFixture, ProvisionalTitleBarTarget) {
  std::vector<TrackpadTarget> provisional;
  auto q = request({400, 110});
  q.onTitlebarCandidate = [&](const TrackpadTarget& t) { provisional.push_back(t); };
  EXPECT_TRUE(captureTrackpadTarget(ax, q));
  ASSERT_EQ(provisional.size(), 1u);
  EXPECT_EQ(provisional[0].region, TrackpadRegion::titlebar);
  EXPECT_FALSE(provisional[0].window);
  EXPECT_EQ(provisional[0].windowFrame, (Rect{100, 100, 800, 600}));
  q.point = {170, 110};  // within 10 points of the window buttons
  captureTrackpadTarget(ax, q);
  EXPECT_EQ(provisional.size(), 1u);
}

TEST_F(CaptureFixture, WindowListEntryAtPoint) {
  load("desktop-editor.json");
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(windowListEntryAtPoint(ax, {inf, 10}));
  EXPECT_FALSE(windowListEntryAtPoint(ax, {50, 850}));  // the desktop
  auto entry = windowListEntryAtPoint(ax, {400, 300});
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->pid, 501);
  EXPECT_EQ(entry->windowNumber, *host.desktop().windowNumber("editorMain"));
  EXPECT_EQ(entry->frame, (Rect{100, 100, 800, 600}));
  EXPECT_FALSE(windowListEntryAtPoint(ax, {900, 300}));  // the maximum edge is outside
}

}  // namespace
}  // namespace corvane


namespace corvane {
namespace {

TEST_F(CaptureFixture, DeepElementChainStillFindsItsWindow) {
  sim::SimElementSpec leaf;
  leaf.name = "deep.leaf";
  leaf.role = "AXStaticText";
  leaf.frame = Rect{100, 300, 50, 20};
  sim::SimElementSpec chain = leaf;
  for (int i = 0; i < 40; ++i) {
    sim::SimElementSpec group;
    group.role = "AXGroup";
    group.frame = Rect{0, 0, 600, 400};
    group.children = {chain};
    chain = group;
  }
  auto window = test::simWindow("deepWin", {200, 200, 600, 400});
  window.children = {chain};
  host.desktop().addApplication(test::simApplication(850, "com.example.deep", "Deep", {window}));
  auto t = capture({320, 510}, true);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->region, TrackpadRegion::anywhere);
  EXPECT_EQ(nameOf(t->window->id.element), "deepWin");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(CaptureFixture, CustomWorkspaceWindowByItsCaption) {
  auto area = test::simWindow("area", {300, 300, 500, 400}, "Area");
  area.role = "AXLayoutArea";
  area.subrole = "AXFloatingWindow";
  host.desktop().addApplication(test::simApplication(860, "com.example.workspace", "Workspace", {area}));
  auto caption = capture({550, 312});
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->region, TrackpadRegion::titlebar);
  EXPECT_EQ(nameOf(caption->window->id.element), "area");
  EXPECT_FALSE(capture({550, 450}));         // its body is no title bar
  EXPECT_FALSE(capture({315, 312}));         // its close button
  auto anywhere = capture({550, 450}, true);  // but a window-wide target
  ASSERT_TRUE(anywhere);
  EXPECT_EQ(anywhere->region, TrackpadRegion::anywhere);
}

}  // namespace
}  // namespace corvane
