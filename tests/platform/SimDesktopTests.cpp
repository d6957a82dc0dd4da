// The simulated desktop: Accessibility reads, writes, actions and hit tests with every failure
// kind, latency against messaging time-outs on the manual clock, observers, and the window
// server following the program's synthetic input (title-bar drags, corner drags, Control+Arrow
// Space moves).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/SourceDir.h"
#include "tests/support/AXErrorNames.h"

namespace corvane::sim {
namespace SimDesktopTests {

using platform::AXError;
using platform::AXUIElementRef;
using platform::AXValue;
using platform::EventTapLocation;
using platform::EventType;

class SimDesktopTest : public ::testing::Test {
 protected:
  std::unique_ptr<SimulatedHost> host_ = std::make_unique<SimulatedHost>();
  SimulatedHost& host() { return *host_; }
  SimDesktop& desktop() { return host_->desktop(); }
  platform::Accessibility& ax() { return host_->accessibility(); }
  // A new machine for the next case of a table.
  void fresh(std::initializer_list<const char*> fixtures) {
    host_ = std::make_unique<SimulatedHost>();
    load(fixtures);
  }

  void load(std::initializer_list<const char*> fixtures) {
    for (const char* name : fixtures)
      loadDesktopFixtureFile(desktop(), std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/platform/fixtures" / name);
  }
  AXUIElementRef el(const std::string& name) {
    auto ref = desktop().element(name);
    EXPECT_TRUE(ref) << name;
    return ref;
  }
  // A readable form of a value, naming elements by their fixture names.
  std::string describe(const AXValue& v) {
    if (v.isEmpty()) return "none";
    if (auto b = v.boolValue()) return *b ? "true" : "false";
    if (auto e = v.elementValue()) return "element " + desktop().nameOf(e);
    if (auto u = v.urlValue()) return "url " + *u;
    if (auto s = v.stringValue()) return "'" + *s + "'";
    if (auto i = v.integerValue()) return std::to_string(*i);
    if (auto p = v.pointValue()) return "point " + std::to_string(int(p->x)) + "," + std::to_string(int(p->y));
    if (auto s = v.sizeValue()) return "size " + std::to_string(int(s->width)) + "x" + std::to_string(int(s->height));
    if (auto r = v.rectValue())
      return "rect " + std::to_string(int(r->x)) + "," + std::to_string(int(r->y)) + "," + std::to_string(int(r->width)) +
             "x" + std::to_string(int(r->height));
    if (auto a = v.arrayValue()) {
      std::string out = "[";
      for (const auto& e : *a) out += (out.size() > 1 ? ", " : "") + describe(e);
      return out + "]";
    }
    return "?";
  }
  std::string read(const std::string& element, const char* attribute) {
    auto r = ax().copyAttributeValue(el(element), attribute);
    return r.ok() ? describe(r.value) : std::string("error ") + test_support::axErrorName(r.error);
  }
  // Posts a mouse event as the program would and lets it reach the window server.
  void postMouse(EventType type, Point p) {
    auto e = host().eventSystem().createMouseEvent(nullptr, type, p, 0);
    ASSERT_TRUE(e);
    host().eventSystem().post(EventTapLocation::hid, *e);
    host().runDue();
  }
  void postKey(uint16_t key, platform::EventFlags flags) {
    for (bool down : {true, false}) {
      auto e = host().eventSystem().createKeyboardEvent(nullptr, key, down);
      ASSERT_TRUE(e);
      e->setFlags(flags);
      host().eventSystem().post(EventTapLocation::hid, *e);
    }
    host().runDue();
  }
  void drag(Point from, Point to) {
    postMouse(EventType::leftMouseDown, from);
    postMouse(EventType::leftMouseDragged, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    postMouse(EventType::leftMouseDragged, to);
    postMouse(EventType::leftMouseUp, to);
  }
  Rect frame(const std::string& window) { return desktop().window(window).value().frame; }
};

// ------------------------------------------------------------------------------------------------

TEST_F(SimDesktopTest, AttributeReadsFollowTheFixture) {
  load({"desktop-editor.json", "desktop-browser.json", "desktop-sheet.json", "desktop-system.json"});
  struct Case {
    const char* element;
    const char* attribute;
    std::string expected;
  };
  const Case cases[] = {
      {"editorMain", "AXRole", "'AXWindow'"},
      {"editorMain", "AXSubrole", "'AXStandardWindow'"},
      {"editorMain", "AXTitle", "'main.cpp'"},
      {"editorMain", "AXPosition", "point 100,100"},
      {"editorMain", "AXSize", "size 800x600"},
      {"editorMain", "AXFrame", "rect 100,100,800x600"},
      {"editorMain", "AXMinimized", "false"},
      {"editorMain", "AXFullScreen", "false"},
      {"editorMain", "AXMain", "true"},
      {"editorSecond", "AXMain", "false"},
      {"editorMain", "AXCloseButton", "element editorMain.close"},
      {"editorMain", "AXFullScreenButton", "element editorMain.zoom"},
      {"editorMain.close", "AXEnabled", "true"},
      {"editorMain.close", "AXSubrole", "'AXCloseButton'"},
      {"editorMain.close", "AXWindow", "element editorMain"},
      {"editor.tab2", "AXSubrole", "'AXTabButton'"},
      {"editor.tab2", "AXPosition", "point 260,128"},
      {"editor.tab2", "AXParent", "element editor.tabs"},
      {"editor.tabs", "AXChildren", "[element editor.tab1, element editor.tab2]"},
      {"com.example.editor", "AXWindows", "[element editorMain, element editorSecond]"},
      {"com.example.editor", "AXFocusedWindow", "element editorMain"},
      {"com.example.editor", "AXFrontmost", "false"},
      {"editor.newWindow", "AXMenuItemCmdChar", "'N'"},
      {"editor.newWindow", "AXMenuItemCmdModifiers", "0"},
      {"browser.web", "AXURL", "url https://example.com/"},
      {"browser.web", "AXDOMClassList", "['page', 'article']"},
      {"browser.back", "AXDescription", "'Back'"},
      {"writer.sheet", "AXDefaultButton", "element writer.save"},
      {"writer.sheet", "AXCancelButton", "element writer.cancel"},
      {"writerMain", "AXSheets", "[element writer.sheet]"},
      {"dock.finder", "AXSubrole", "'AXApplicationDockItem'"},
      {"dock.finder", "AXURL", "url file:///System/Library/CoreServices/Finder.app/"},
      {"clock", "AXIdentifier", "'com.apple.menuextra.clock'"},
      {"com.apple.dock", "AXWindows", "[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.element, c.attribute), c.expected) << c.element << " " << c.attribute;
}

TEST_F(SimDesktopTest, EveryFailureKindOfReads) {
  load({"desktop-editor.json", "desktop-system.json"});
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* element;
    const char* attribute;
    AXError expected;
  };
  const Case cases[] = {
      {"not trusted", [&] { host().permissions().setProcessTrusted(false); }, "editorMain", "AXTitle", AXError::apiDisabled},
      {"unsupported", [] {}, "editor.tab1", "AXNoSuchAttribute", AXError::attributeUnsupported},
      {"no focused window", [] {}, "com.apple.notificationcenterui", "AXFocusedWindow", AXError::noValue},
      {"closed window", [&] { desktop().closeWindow(*desktop().windowNumber("editorSecond")); }, "editorSecond", "AXTitle",
       AXError::invalidUIElement},
      {"child of a closed window", [&] { desktop().closeWindow(*desktop().windowNumber("editorSecond")); }, "editor.tab3",
       "AXRole", AXError::invalidUIElement},
      {"quit application", [&] { desktop().quitApplication(501); }, "editor.tab1", "AXRole", AXError::invalidUIElement},
      {"forced", [&] { desktop().failNext("editorMain", "AXTitle", AXError::cannotComplete); }, "editorMain", "AXTitle",
       AXError::cannotComplete},
  };
  for (const auto& c : cases) {
    fresh({"desktop-editor.json", "desktop-system.json"});
    c.arrange();
    auto ref = el(c.element);
    EXPECT_EQ(ax().copyAttributeValue(ref, c.attribute).error, c.expected) << c.what;
  }
}

TEST_F(SimDesktopTest, AForcedFailureLastsForItsCountThenTheReadSucceeds) {
  load({"desktop-editor.json"});
  desktop().failNext("editorMain", "AXPosition", AXError::cannotComplete, 1);
  auto ref = el("editorMain");
  EXPECT_EQ(ax().copyAttributeValue(ref, "AXPosition").error, AXError::cannotComplete);
  EXPECT_EQ(describe(ax().copyAttributeValue(ref, "AXPosition").value), "point 100,100");
  desktop().failNext("editorMain", "*", AXError::failure, 2);
  EXPECT_EQ(ax().copyAttributeValue(ref, "AXTitle").error, AXError::failure);
  EXPECT_EQ(ax().performAction(ref, "AXRaise"), AXError::failure);
  EXPECT_EQ(ax().performAction(ref, "AXRaise"), AXError::success);
}

TEST_F(SimDesktopTest, WritesMoveAndResizeClampedOrFailByKind) {
  load({"desktop-editor.json", "desktop-immovable.json"});
  struct Case {
    const char* what;
    const char* element;
    const char* attribute;
    AXValue value;
    AXError expected;
    std::string frameAfter;
  };
  const Case cases[] = {
      {"move", "editorMain", "AXPosition", Point{150, 130}, AXError::success, "rect 150,130,800x600"},
      {"move above the menu bar stops under it", "editorMain", "AXPosition", Point{150, -40}, AXError::success,
       "rect 150,24,800x600"},
      {"resize", "editorMain", "AXSize", Size{500, 400}, AXError::success, "rect 100,100,500x400"},
      {"resize below the minimum", "editorMain", "AXSize", Size{50, 50}, AXError::success, "rect 100,100,400x300"},
      {"wrong kind", "editorMain", "AXPosition", Size{1, 1}, AXError::illegalArgument, "rect 100,100,800x600"},
      {"not settable", "editorMain", "AXRole", "AXButton", AXError::failure, "rect 100,100,800x600"},
      {"unsupported", "editorMain", "AXBogus", true, AXError::attributeUnsupported, "rect 100,100,800x600"},
      {"refusing window answers success and stays", "kioskMain", "AXPosition", Point{0, 300}, AXError::success,
       "rect 600,500,400x300"},
  };
  for (const auto& c : cases) {
    fresh({"desktop-editor.json", "desktop-immovable.json"});
    EXPECT_EQ(ax().setAttributeValue(el(c.element), c.attribute, c.value), c.expected) << c.what;
    const std::string window = std::string(c.element);
    EXPECT_EQ(read(window, "AXFrame"), c.frameAfter) << c.what;
  }
  // Forced, slow and gone: the window stays where it was.
  desktop().failNext("editorMain", "AXPosition", AXError::cannotComplete);
  EXPECT_EQ(ax().setAttributeValue(el("editorMain"), "AXPosition", Point{1, 30}), AXError::cannotComplete);
  desktop().setLatency(501, 0.5);
  auto impatient = el("editorMain");
  ax().setMessagingTimeout(impatient, 0.1f);
  EXPECT_EQ(ax().setAttributeValue(impatient, "AXPosition", Point{1, 30}), AXError::cannotComplete);
  EXPECT_EQ(read("editorMain", "AXPosition"), "point 100,100");
  auto second = el("editorSecond");
  desktop().closeWindow(*desktop().windowNumber("editorSecond"));
  EXPECT_EQ(ax().setAttributeValue(second, "AXPosition", Point{1, 30}), AXError::invalidUIElement);
  host().permissions().setProcessTrusted(false);
  EXPECT_EQ(ax().setAttributeValue(el("editorMain"), "AXPosition", Point{1, 1}), AXError::apiDisabled);
  EXPECT_EQ(ax().isAttributeSettable(el("kioskMain"), "AXPosition").error, AXError::apiDisabled);
  host().permissions().setProcessTrusted(true);
  EXPECT_FALSE(ax().isAttributeSettable(el("kioskMain"), "AXPosition").value);
  EXPECT_TRUE(ax().isAttributeSettable(el("editorMain"), "AXSize").value);
}

TEST_F(SimDesktopTest, ActionsPressButtonsAndChangeWindows) {
  load({"desktop-editor.json", "desktop-sheet.json", "desktop-system.json", "desktop-refuses-activation.json"});
  auto names = ax().copyActionNames(el("editorMain.close"));
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(names.value, std::vector<std::string>{"AXPress"});

  EXPECT_EQ(ax().performAction(el("editorMain.minimize"), "AXPress"), AXError::success);
  EXPECT_TRUE(desktop().window("editorMain")->minimized);
  EXPECT_EQ(read("com.example.editor", "AXFocusedWindow"), "element editorSecond");

  EXPECT_EQ(ax().performAction(el("editorSecond.close"), "AXPress"), AXError::success);
  EXPECT_TRUE(desktop().window("editorSecond")->closed);

  EXPECT_EQ(ax().performAction(el("writer.save"), "AXPress"), AXError::success);
  EXPECT_EQ(read("writerMain", "AXSheets"), "[]");
  EXPECT_EQ(ax().performAction(el("writerMain.title"), "AXPress"), AXError::actionUnsupported);

  // The clock opens and closes Notification Center.
  EXPECT_FALSE(desktop().window("notificationCenter")->visible);
  EXPECT_EQ(ax().performAction(el("clock"), "AXPress"), AXError::success);
  EXPECT_TRUE(desktop().window("notificationCenter")->visible);
  EXPECT_EQ(read("nc.clearAll", "AXTitle"), "'Clear All'");

  // Activation: a refusing application stays in the background.
  EXPECT_EQ(ax().setAttributeValue(el("com.example.writer"), "AXFrontmost", true), AXError::success);
  EXPECT_EQ(desktop().frontmostApplication(), 503);
  EXPECT_EQ(host().workspace().frontmostApplication()->processIdentifier, 503);
  EXPECT_EQ(ax().setAttributeValue(el("com.example.stubborn"), "AXFrontmost", true), AXError::success);
  EXPECT_EQ(desktop().frontmostApplication(), 503);
  EXPECT_EQ(read("com.example.stubborn", "AXFrontmost"), "false");
  // Switching applications in the workspace moves the desktop's frontmost application too.
  host().workspace().activate(501);
  EXPECT_EQ(read("com.example.editor", "AXFrontmost"), "true");
  EXPECT_EQ(read("systemWide", "AXFocusedApplication"), "element com.example.editor");
}

TEST_F(SimDesktopTest, HitTestsFindTheDeepestElementUnderThePoint) {
  load({"desktop-editor.json", "desktop-browser.json", "desktop-system.json"});
  ASSERT_EQ(ax().setAttributeValue(el("com.example.editor"), "AXFrontmost", true), AXError::success);
  struct Case {
    const char* what;
    Point point;
    std::string expected;
  };
  const Case cases[] = {
      {"close button centre", {115, 114}, "editorMain.close"},
      {"zoom button centre", {155, 114}, "editorMain.zoom"},
      {"title strip", {300, 110}, "editorMain"},
      {"title text", {500, 114}, "editorMain.title"},
      {"tab", {300, 140}, "editor.tab2"},
      {"text area", {400, 400}, "editor.text"},
      {"toolbar between its controls", {1200, 113}, "browser.toolbar"},
      {"toolbar button", {1022, 128}, "browser.back"},
      {"web area", {1300, 400}, "browser.web"},
      {"link inside the web area", {1025, 285}, "browser.link"},
      {"Dock item", {496, 947}, "dock.finder"},
      {"menu-bar extra", {1400, 10}, "clock"},
      {"menu-bar item of the frontmost application", {50, 10}, "(unnamed)"},
      {"empty desktop", {50, 800}, "error noValue"},
  };
  auto systemWide = ax().createSystemWide();
  for (const auto& c : cases) {
    auto r = ax().copyElementAtPosition(systemWide, float(c.point.x), float(c.point.y));
    std::string got = r.ok() ? desktop().nameOf(r.value) : std::string("error ") + test_support::axErrorName(r.error);
    if (r.ok() && got.empty()) got = "(unnamed)";
    EXPECT_EQ(got, c.expected) << c.what;
  }
  // Through an application element only that application's windows count.
  auto browser = ax().createApplication(502);
  EXPECT_EQ(ax().copyElementAtPosition(browser, 400, 400).error, AXError::noValue);
  EXPECT_EQ(desktop().nameOf(ax().copyElementAtPosition(browser, 1300, 400).value), "browser.web");
  EXPECT_EQ(read("editor.tab2", "AXRole"), "'AXRadioButton'");
  desktop().failNext("com.example.browser", "hitTest", AXError::notImplemented);
  EXPECT_EQ(ax().copyElementAtPosition(browser, 1300, 400).error, AXError::notImplemented);
  host().permissions().setProcessTrusted(false);
  EXPECT_EQ(ax().copyElementAtPosition(systemWide, 400, 400).error, AXError::apiDisabled);
}

TEST_F(SimDesktopTest, LatencyMovesTheClockAndATimeOutBelowItCannotComplete) {
  load({"desktop-slow.json"});
  struct Case {
    const char* what;
    float referenceTimeout;  // 0: none
    float systemTimeout;     // 0: none
    bool notResponding;
    AXError expected;
    double elapsed;
  };
  const Case cases[] = {
      {"default time-out waits out the latency", 0, 0, false, AXError::success, 2.0},
      {"the reference's time-out below the latency", 1.0f, 0, false, AXError::cannotComplete, 1.0},
      {"the reference's time-out above the latency", 3.0f, 0, false, AXError::success, 2.0},
      {"system-wide time-out applies to references without one", 0, 0.5f, false, AXError::cannotComplete, 0.5},
      {"the reference's own wins over the system-wide one", 3.0f, 0.5f, false, AXError::success, 2.0},
      {"not responding: the default 6 s", 0, 0, true, AXError::cannotComplete, 6.0},
  };
  for (const auto& c : cases) {
    fresh({"desktop-slow.json"});
    if (c.systemTimeout > 0) ax().setMessagingTimeout(ax().createSystemWide(), c.systemTimeout);
    desktop().setNotResponding(506, c.notResponding);
    auto ref = el("slowMain");
    if (c.referenceTimeout > 0) ax().setMessagingTimeout(ref, c.referenceTimeout);
    const double start = host().clock().uptime();
    EXPECT_EQ(ax().copyAttributeValue(ref, "AXTitle").error, c.expected) << c.what;
    EXPECT_DOUBLE_EQ(host().clock().uptime() - start, c.elapsed) << c.what;
  }
  // A fresh reference to the same element has no time-out of its own.
  fresh({"desktop-slow.json"});
  auto a = el("slowMain");
  ax().setMessagingTimeout(a, 0.04f);
  auto b = el("slowMain");
  EXPECT_TRUE(platform::sameElement(a, b));
  EXPECT_EQ(ax().copyAttributeValue(a, "AXTitle").error, AXError::cannotComplete);
  EXPECT_EQ(ax().copyAttributeValue(b, "AXTitle").error, AXError::success);
  EXPECT_EQ(ax().setMessagingTimeout(a, -1), AXError::illegalArgument);
}

TEST_F(SimDesktopTest, OtherQueuesRunWhileARequestWaits) {
  load({"desktop-slow.json"});
  auto queue = host().dispatch().makeSerialQueue("app.corvane.test");
  double ranAt = 0;
  queue->asyncAfter(1.5, [&] { ranAt = host().clock().uptime(); });
  const double start = host().clock().uptime();
  ASSERT_TRUE(ax().copyAttributeValue(el("slowMain"), "AXTitle").ok());
  EXPECT_DOUBLE_EQ(ranAt - start, 1.5);
}

TEST_F(SimDesktopTest, ObserversHearMovesClosesAndSheets) {
  load({"desktop-editor.json", "desktop-sheet.json"});
  std::vector<std::string> heard;
  auto make = [&](int32_t pid) {
    auto r = ax().createObserver(pid, host().dispatch().mainQueue(),
                               [&](platform::AXObserver&, const AXUIElementRef& element, const std::string& name) {
                                 heard.push_back(name + " " + desktop().nameOf(element));
                               });
    EXPECT_TRUE(r.ok());
    return r.value;
  };
  auto editor = make(501);
  auto writer = make(503);
  ASSERT_EQ(editor->addNotification(el("editorMain"), "AXWindowMoved"), AXError::success);
  ASSERT_EQ(editor->addNotification(el("editorSecond"), "AXUIElementDestroyed"), AXError::success);
  ASSERT_EQ(writer->addNotification(el("com.example.writer"), "AXSheetCreated"), AXError::success);
  ASSERT_EQ(writer->addNotification(el("com.example.writer"), "AXUIElementDestroyed"), AXError::success);
  ASSERT_EQ(writer->addNotification(el("writerMain"), "AXLayoutChanged"), AXError::success);
  EXPECT_EQ(editor->addNotification(el("editorMain"), "AXWindowMoved"), AXError::notificationAlreadyRegistered);
  EXPECT_EQ(editor->addNotification(el("editorMain"), "AXNoSuchNotification"), AXError::notificationUnsupported);
  EXPECT_EQ(editor->addNotification(el("writerMain"), "AXWindowMoved"), AXError::illegalArgument);

  ax().setAttributeValue(el("editorMain"), "AXPosition", Point{120, 100});
  ax().setAttributeValue(el("editorMain"), "AXSize", Size{700, 600});  // not registered: unheard
  desktop().closeWindow(*desktop().windowNumber("editorSecond"));
  SimElementSpec sheet;
  sheet.name = "writer.print";
  sheet.frame = Rect{150, 28, 400, 160};
  desktop().addSheet(*desktop().windowNumber("writerMain"), sheet);
  ax().performAction(el("writer.cancel"), "AXPress");
  desktop().postNotification("writerMain", "AXLayoutChanged");
  EXPECT_TRUE(heard.empty()) << "delivered from the observer's queue, not inside the change";
  host().runDue();
  EXPECT_EQ(heard, (std::vector<std::string>{"AXWindowMoved editorMain", "AXUIElementDestroyed editorSecond",
                                             "AXSheetCreated writer.print", "AXUIElementDestroyed writer.sheet",
                                             "AXLayoutChanged writerMain"}));

  heard.clear();
  ASSERT_EQ(editor->removeNotification(el("editorMain"), "AXWindowMoved"), AXError::success);
  ax().setAttributeValue(el("editorMain"), "AXPosition", Point{140, 100});
  editor.reset();
  writer.reset();
  desktop().addSheet(*desktop().windowNumber("writerMain"), SimElementSpec{});
  host().runDue();
  EXPECT_TRUE(heard.empty());
}

// ------------------------------------------------------------------------------------------------
// The window server follows the program's synthetic input.

TEST_F(SimDesktopTest, ATitleBarDragMovesTheWindowByTheDragsDelta) {
  struct Case {
    const char* what;
    const char* window;
    Point from;
    Point to;
    std::string expected;
  };
  const Case cases[] = {
      {"title strip", "editorMain", {300, 110}, {420, 160}, "rect 220,150,800x600"},
      {"upwards stops under the menu bar", "editorMain", {300, 110}, {300, 10}, "rect 100,24,800x600"},
      {"content area does not move", "editorMain", {400, 400}, {500, 500}, "rect 100,100,800x600"},
      {"a window that refuses to move", "kioskMain", {800, 510}, {700, 610}, "rect 600,500,400x300"},
  };
  for (const auto& c : cases) {
    fresh({"desktop-editor.json", "desktop-immovable.json"});
    drag(c.from, c.to);
    EXPECT_EQ(read(c.window, "AXFrame"), c.expected) << c.what;
  }
}

TEST_F(SimDesktopTest, AClickRaisesTheWindowAndActivatesItsApplication) {
  load({"desktop-editor.json", "desktop-refuses-activation.json"});
  postMouse(EventType::leftMouseDown, {850, 650});
  postMouse(EventType::leftMouseUp, {850, 650});
  EXPECT_EQ(desktop().frontmostApplication(), 501);
  EXPECT_EQ(host().workspace().frontmostApplication()->processIdentifier, 501);
  // An application that refuses to become active stays in the background, its window comes forward.
  postMouse(EventType::leftMouseDown, {950, 150});
  postMouse(EventType::leftMouseUp, {950, 150});
  EXPECT_EQ(read("com.example.stubborn", "AXFrontmost"), "false");
  EXPECT_EQ(desktop().frontmostApplication(), 501);
  EXPECT_EQ(desktop().windowOrder().front(), *desktop().windowNumber("stubbornMain"));
  // editorSecond lies wholly under editorMain: raised, a click on its close button closes it.
  ASSERT_EQ(ax().performAction(el("editorSecond"), "AXRaise"), AXError::success);
  EXPECT_EQ(read("com.example.editor", "AXMainWindow"), "element editorSecond");
  postMouse(EventType::leftMouseDown, {315, 214});
  postMouse(EventType::leftMouseUp, {315, 214});
  EXPECT_TRUE(desktop().window("editorSecond")->closed);
}

TEST_F(SimDesktopTest, ACornerDragResizesNoSmallerThanTheMinimum) {
  struct Case {
    const char* what;
    Point from;
    Point to;
    std::string expected;
  };
  const Case cases[] = {
      {"bottom-right grows", {898, 698}, {948, 748}, "rect 100,100,850x650"},
      {"bottom-right below the minimum", {898, 698}, {198, 198}, "rect 100,100,400x300"},
      {"top-left keeps the bottom-right corner", {102, 102}, {202, 152}, "rect 200,150,700x550"},
      {"top-left below the minimum", {102, 102}, {850, 690}, "rect 500,400,400x300"},
  };
  for (const auto& c : cases) {
    fresh({"desktop-editor.json"});
    drag(c.from, c.to);
    EXPECT_EQ(read("editorMain", "AXFrame"), c.expected) << c.what;
  }
}

TEST_F(SimDesktopTest, ControlArrowDuringATitleBarDragMovesTheWindowToTheNextSpace) {
  load({"desktop-editor.json"});
  const auto spaces = desktop().desktops(1);
  ASSERT_EQ(spaces.size(), 3u);
  const auto number = *desktop().windowNumber("editorMain");
  int spaceChanges = 0;
  auto token = host().workspace().addObserver(platform::WorkspaceNotification::activeSpaceDidChange,
                                           [&](const platform::WorkspaceEvent&) { ++spaceChanges; });
  auto spacesOf = [&] { return host().windowServer().copySpacesForWindows(platform::kSpaceMaskAll, {number}).value(); };
  EXPECT_EQ(spacesOf(), std::vector<platform::SpaceID>{spaces[0]});

  postMouse(EventType::leftMouseDown, {300, 110});
  postKey(124, platform::EventFlag::control);
  EXPECT_EQ(spacesOf(), std::vector<platform::SpaceID>{spaces[1]});
  EXPECT_EQ(desktop().currentSpace(1), spaces[1]);
  postKey(124, platform::EventFlag::control);
  EXPECT_EQ(spacesOf(), std::vector<platform::SpaceID>{spaces[2]});
  // The last Space: nothing moves.
  postKey(124, platform::EventFlag::control);
  EXPECT_EQ(spacesOf(), std::vector<platform::SpaceID>{spaces[2]});
  EXPECT_EQ(desktop().currentSpace(1), spaces[2]);
  EXPECT_EQ(spaceChanges, 2);
  // Without Control the arrow is just a key.
  postKey(123, 0);
  EXPECT_EQ(spacesOf(), std::vector<platform::SpaceID>{spaces[2]});
  postMouse(EventType::leftMouseUp, {300, 110});

  // Without a drag Control+Arrow switches the Space and leaves the window.
  postKey(123, platform::EventFlag::control);
  EXPECT_EQ(desktop().currentSpace(1), spaces[1]);
  EXPECT_EQ(spacesOf(), std::vector<platform::SpaceID>{spaces[2]});
  EXPECT_FALSE(host().windowServer().copyWindowInfo(platform::kWindowListOptionIncludingWindow, number)->front().isOnScreen);
  postKey(123, platform::EventFlag::control);
  postKey(123, platform::EventFlag::control);  // the first Space: nothing
  EXPECT_EQ(desktop().currentSpace(1), spaces[0]);
  EXPECT_EQ(spaceChanges, 4);
}

TEST_F(SimDesktopTest, WindowListIsFrontToBackWithLayersAndVisibility) {
  load({"desktop-editor.json", "desktop-system.json"});
  auto list = host().windowServer().copyWindowInfo(
      platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements, platform::kNullWindowID);
  ASSERT_TRUE(list);
  std::vector<std::string> seen;
  for (const auto& w : *list) seen.push_back(w.ownerName + "/" + w.name.value_or("") + "/" + std::to_string(w.layer));
  EXPECT_EQ(seen, (std::vector<std::string>{"Dock//20", "Editor/main.cpp/0", "Editor/notes.md/0"}));
  EXPECT_EQ(list->at(1).bounds, Rect(100, 100, 800, 600));
  EXPECT_EQ(list->at(1).ownerPID, 501);

  ax().performAction(el("clock"), "AXPress");
  list = host().windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenOnly, platform::kNullWindowID);
  EXPECT_EQ(list->front().name, "Notification Center");
  const auto second = *desktop().windowNumber("editorSecond");
  auto above = host().windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenAboveWindow, second);
  EXPECT_EQ(above->size(), 3u);
  desktop().setWindowListFails(true);
  EXPECT_FALSE(host().windowServer().copyWindowInfo(0, 0));
}

TEST_F(SimDesktopTest, FullScreenWindowsHaveTheirOwnSpace) {
  load({"desktop-editor.json", "desktop-fullscreen.json"});
  auto spaces = host().windowServer().copyManagedDisplaySpaces();
  ASSERT_TRUE(spaces && spaces->size() == 1);
  const auto& display = spaces->front();
  ASSERT_EQ(display.spaces.size(), 4u);
  EXPECT_EQ(display.spaces.back().type, platform::kSpaceTypeFullScreen);
  EXPECT_EQ(display.currentSpace, display.spaces.front().id);
  EXPECT_EQ(read("playerMain", "AXFullScreen"), "true");
  EXPECT_EQ(read("playerMain", "AXFrame"), "rect 0,0,1512x982");

  // Leaving full screen gives the window its frame back and removes the Space.
  ASSERT_EQ(ax().setAttributeValue(el("playerMain"), "AXFullScreen", false), AXError::success);
  EXPECT_EQ(read("playerMain", "AXFrame"), "rect 300,300,640x400");
  EXPECT_EQ(host().windowServer().copyManagedDisplaySpaces()->front().spaces.size(), 3u);
  // Entering it switches to the new Space.
  ASSERT_EQ(ax().performAction(el("editorMain.zoom"), "AXPress"), AXError::success);
  const auto after = host().windowServer().copyManagedDisplaySpaces()->front();
  EXPECT_EQ(after.currentSpace, after.spaces.back().id);
  EXPECT_TRUE(desktop().window("editorMain")->fullScreen);
}

TEST_F(SimDesktopTest, OwnWindowsArePublishedLikeAnyApplicationsWindows) {
  platform::OwnWindowRecord settings;
  settings.number = 9001;
  settings.title = "Corvane Settings";
  settings.frame = {200, 200, 600, 400};
  settings.minimumSize = {400, 300};
  host().windowServer().publishOwnWindows(kSimulatedProcessIdentifier, {settings});
  auto list = host().windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenOnly, platform::kNullWindowID);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().ownerName, "Corvane");
  auto window = desktop().windowElement(9001);
  EXPECT_EQ(describe(ax().copyAttributeValue(window, "AXTitle").value), "'Corvane Settings'");
  EXPECT_EQ(ax().getWindow(window).value, 9001u);
  EXPECT_EQ(ax().getPid(window).value, kSimulatedProcessIdentifier);
  host().windowServer().publishOwnWindows(kSimulatedProcessIdentifier, {});
  EXPECT_EQ(ax().copyAttributeValue(window, "AXTitle").error, AXError::invalidUIElement);
}

TEST_F(SimDesktopTest, MalformedFixturesAreRejectedWithThePathAndAddNothing) {
  const char* bad = R"({"applications": [{"pid": 1, "bundleIdentifier": "a", "windows": [{"frame": [1, 2, 3]}]}]})";
  try {
    loadDesktopFixture(desktop(), parseJson(bad));
    FAIL() << "expected a decoding error";
  } catch (const DecodingError& e) {
    EXPECT_NE(e.codingPath().find("frame"), std::string::npos) << e.codingPath();
  }
  EXPECT_TRUE(host().windowServer().copyWindowInfo(0, 0)->empty());
  EXPECT_TRUE(host().workspace().runningApplications().size() == 1);
  // Of two bad keys the first is reported, whatever the compiler's order of a call's arguments.
  try {
    loadDesktopFixture(desktop(), parseJson(R"({"displays": [{"id": "main", "desktops": "two"}]})"));
    FAIL() << "expected a decoding error";
  } catch (const DecodingError& e) {
    EXPECT_EQ(e.codingPath(), "displays.Index 0.id");
  }
}

}  // namespace SimDesktopTests
}  // namespace corvane::sim
