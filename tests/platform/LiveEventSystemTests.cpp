// The live local event monitor: Qt input events of the program's windows, seen once at the
// window, translated to the program's event types and key codes, and consumed when a handler
// says so.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeEvdevNodes.h"
#include "tests/support/FakeNodesInput.h"
#include "platform/live/LiveDispatch.h"
#include "platform/live/LiveEventSystem.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimDispatch.h"
#include "platform/sim/TemporaryFolder.h"
#include "platform/live/X11Connection.h"
#include "platform/live/X11Native.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/X11TestServer.h"
#include "tests/support/WaitLimit.h"

namespace corvane::live {
namespace {

using platform::EventField;
using platform::EventType;

struct LiveEventSystemCountingWindow : QWindow {
  int keyPresses = 0;
  void keyPressEvent(QKeyEvent*) override { ++keyPresses; }
};

TEST(LiveLocalMonitorTest, TranslatesAndConsumesEventsOfTheProgramsWindows) {
  liveTestApplication();
  sim::SimDispatch dispatch;
  LiveEventSystem system(dispatch.clock(), dispatch.mainQueue());
  LiveEventSystemCountingWindow window;
  std::vector<platform::LocalEvent> seen;
  auto monitor = system.addLocalMonitor(
      platform::eventMaskBit(EventType::keyDown) | platform::eventMaskBit(EventType::flagsChanged) |
          platform::eventMaskBit(EventType::rightMouseDown),
      [&](const platform::LocalEvent& e) -> std::optional<platform::LocalEvent> {
        seen.push_back(e);
        if (e.event.integerField(EventField::keyboardEventKeycode) == 53) return std::nullopt;
        return e;
      });
  ASSERT_NE(monitor, nullptr);

  QKeyEvent rightShift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 54 + 8, 0, 0);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, 30 + 8, 0, 0, "A", true);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 1 + 8, 0, 0);
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(105, 206), Qt::RightButton, Qt::RightButton,
                    Qt::MetaModifier);
  QCoreApplication::sendEvent(&window, &rightShift);
  QCoreApplication::sendEvent(&window, &letter);
  QCoreApplication::sendEvent(&window, &escape);
  QCoreApplication::sendEvent(&window, &right);

  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].event.type(), EventType::flagsChanged);
  EXPECT_EQ(seen[0].event.integerField(EventField::keyboardEventKeycode), 60);
  EXPECT_EQ(seen[0].event.flags(), platform::EventFlag::shift);
  EXPECT_EQ(seen[1].event.type(), EventType::keyDown);
  EXPECT_EQ(seen[1].event.integerField(EventField::keyboardEventKeycode), 0);
  EXPECT_EQ(seen[1].characters, "A");
  EXPECT_TRUE(seen[1].isARepeat);
  EXPECT_EQ(seen[1].event.integerField(EventField::keyboardEventAutorepeat), 1);
  EXPECT_EQ(seen[3].event.type(), EventType::rightMouseDown);
  EXPECT_EQ(seen[3].event.integerField(EventField::mouseEventButtonNumber), 1);
  EXPECT_EQ(seen[3].event.location(), (Point{105, 206}));
  EXPECT_EQ(seen[3].locationInWindow, (Point{5, 6}));
  EXPECT_EQ(seen[3].event.flags(), platform::EventFlag::command);
  EXPECT_EQ(seen[3].windowNumber, static_cast<uint64_t>(window.winId()));
  EXPECT_EQ(window.keyPresses, 2);  // Escape was consumed

  monitor.reset();
  QCoreApplication::sendEvent(&window, &escape);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(window.keyPresses, 3);
}

// A fake mouse and keyboard, and a log for the input that reads them.
struct FakeMouseAndKeyboard {
  sim::TemporaryFolder temp;
  std::shared_ptr<FakeEvdevNodes> nodes = std::make_shared<FakeEvdevNodes>(temp.path());
  int mouse = nodes->plug([] {
    FakeEvdevNodes::Device d{"Example Mouse", BUS_USB, 0x046d, 0xc077, "", {}};
    d.capabilities.keys = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE};
    d.capabilities.relative = {REL_X, REL_Y, REL_WHEEL};
    return d;
  }());
  int keyboard = nodes->plug([] {
    FakeEvdevNodes::Device d{"Example Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}};
    for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) d.capabilities.keys.insert(code);
    return d;
  }());
  sim::RecordingLog log;
};

// A live event system reading them, on a display that gives the pointer's position.
struct LivePointerRig : FakeMouseAndKeyboard {
  sim::SimDispatch dispatch;
  std::unique_ptr<LiveEventSystem> events;

  // Starts with the display's pointer where `at` puts it.
  explicit LivePointerRig(QPoint at) {
    QCursor::setPos(at);
    events = std::make_unique<LiveEventSystem>(
        dispatch.clock(), dispatch.mainQueue(),
        fakeNodesInput(nodes, platform::Logger(log, "test", "Input"), true));
  }
  void move(int32_t dx, int32_t dy) {
    const std::vector<input_event> motion{evdevRecord(EV_REL, REL_X, dx), evdevRecord(EV_REL, REL_Y, dy),
                                          evdevRecord(EV_SYN, SYN_REPORT, 0)};
    events->liveInput()->handleRecords(mouse, motion.data(), motion.size());
  }
};

// A live event system over the fake devices on the live main queue, its input read by the Qt
// event loop (`loopReads`) or pumped by the test.
struct LiveLoopRig : FakeMouseAndKeyboard {
  LiveDispatch dispatch;
  std::unique_ptr<LiveEventSystem> events;

  LiveLoopRig(bool loopReads, bool displayGivesPointer) {
    auto input = fakeNodesInput(nodes, platform::Logger(log, "test", "Input"), displayGivesPointer);
    input.watchWithEventLoop = loopReads;
    events = std::make_unique<LiveEventSystem>(dispatch.clock(), dispatch.mainQueue(), input);
  }
  // Turns the event loop until `done`, within the wait limit.
  static bool loopUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + test_support::kWaitLimit;
    while (!done() && std::chrono::steady_clock::now() < limit)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
};

// Read by the event loop: a mouse's motion is read when its node is ready, a mouse plugged
// later is read as soon as its node appears, and one unplugged is let go from inside its own
// read while the other goes on being read.
TEST(LiveLoopInputTest, TheLoopReadsEachNodeWhenReadyAndLetsGoOfOneUnplugged) {
  liveTestApplication();
  LiveLoopRig rig(true, false);
  LiveEventSystem& events = *rig.events;
  const auto loopUntil = LiveLoopRig::loopUntil;
  const auto move = [&](int device, int32_t dx) {
    ASSERT_TRUE(rig.nodes->send(device, {evdevRecord(EV_REL, REL_X, dx), evdevRecord(EV_SYN, SYN_REPORT, 0)}));
  };
  const auto pointerX = [&] { return events.cursorPosition().x; };
  const double start = pointerX();
  // Records waiting when the loop starts are read when it does; then each as it comes.
  move(rig.mouse, 4);
  ASSERT_TRUE(loopUntil([&] { return pointerX() == start + 4; })) << "what waited was not read";
  move(rig.mouse, 6);
  ASSERT_TRUE(loopUntil([&] { return pointerX() == start + 10; })) << "the loop did not read the mouse";

  const int second = rig.nodes->plug([] {
    FakeEvdevNodes::Device d{"Travel Mouse", BUS_USB, 0x046d, 0xc52b, "", {}};
    d.capabilities.keys = {BTN_LEFT, BTN_RIGHT};
    d.capabilities.relative = {REL_X, REL_Y};
    return d;
  }());
  ASSERT_TRUE(loopUntil([&] { return rig.nodes->openCount(second) == 1; })) << "the plugged mouse was not opened";
  move(second, 5);
  ASSERT_TRUE(loopUntil([&] { return pointerX() == start + 15; })) << "the loop did not read the plugged mouse";

  rig.nodes->unplug(rig.mouse);
  ASSERT_TRUE(loopUntil([&] { return events.liveInput()->devices().size() == 2; }))
      << "the unplugged mouse was not let go";
  move(second, 7);
  EXPECT_TRUE(loopUntil([&] { return pointerX() == start + 22; })) << "the other mouse is no longer read";
  EXPECT_EQ(rig.nodes->openCount(rig.mouse), 0);
}

// Devices that became readable in one wake-up of the loop are read in the order their records
// came, as the kernel stamped them: a modifier pressed on the keyboard just before a click on the
// mouse is seen first, so the click is the modified one, whichever node is read first (the
// mouse's node was opened first, and the loop's own read goes by number).
TEST(LiveLoopInputTest, RecordsOfSeveralDevicesAreReadInTheOrderTheyCame) {
  liveTestApplication();
  LiveLoopRig rig(true, true);
  LiveEventSystem& events = *rig.events;
  std::vector<EventType> seen;
  auto tap = events.tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                              platform::EventTapOptions::listenOnly, platform::kEventMaskForAllEvents,
                              [&](platform::EventTapProxy, EventType type, platform::Event&) {
                                seen.push_back(type);
                                return platform::TapResult::pass();
                              });
  ASSERT_TRUE(tap);
  QCoreApplication::processEvents();  // the loop reads from now on
  ASSERT_TRUE(rig.nodes->send(rig.keyboard, {evdevRecord(EV_KEY, KEY_LEFTMETA, 1, 1000), evdevRecord(EV_SYN, SYN_REPORT, 0, 1000)}));
  ASSERT_TRUE(rig.nodes->send(rig.mouse, {evdevRecord(EV_KEY, BTN_LEFT, 1, 2000), evdevRecord(EV_SYN, SYN_REPORT, 0, 2000)}));
  LiveLoopRig::loopUntil([&] { return seen.size() >= 2; });
  EXPECT_EQ(seen, (std::vector<EventType>{EventType::flagsChanged, EventType::leftMouseDown}));
}

// A press a tap swallows holds its button, so the keyboards are grabbed (what holds it may
// swallow a key), but only once the turn has written what the tap posted: the posted key waits
// for no read and grab of each keyboard. The release lets them go.
TEST(LiveLoopInputTest, APostedKeyIsWrittenBeforeTheKeyboardsAreGrabbedForAHeldPress) {
  liveTestApplication();
  LiveLoopRig rig(false, true);
  LiveEventSystem& events = *rig.events;
  auto tap = events.tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                              platform::EventTapOptions::defaultTap, platform::kEventMaskForAllEvents,
                              [&](platform::EventTapProxy, EventType type, platform::Event&) {
                                if (type != EventType::otherMouseDown && type != EventType::otherMouseUp)
                                  return platform::TapResult::pass();
                                if (type == EventType::otherMouseDown)
                                  events.post(platform::EventTapLocation::hid, *events.createKeyboardEvent(nullptr, 11, true));
                                return platform::TapResult::swallow();
                              });
  ASSERT_TRUE(tap);
  const auto side = [&](int32_t value) {
    ASSERT_TRUE(rig.nodes->send(rig.mouse, {evdevRecord(EV_KEY, BTN_SIDE, value), evdevRecord(EV_SYN, SYN_REPORT, 0)}));
    events.pumpInput();
  };
  events.pumpInput();
  ASSERT_TRUE(rig.nodes->isGrabbed(rig.mouse));
  ASSERT_FALSE(rig.nodes->isGrabbed(rig.keyboard));
  rig.nodes->startJournal();
  side(1);
  ASSERT_TRUE(rig.nodes->isGrabbed(rig.keyboard)) << "the held press did not take the keyboards";
  const auto& journal = rig.nodes->journal();
  const auto at = [&](const std::string& step) { return std::find(journal.begin(), journal.end(), step) - journal.begin(); };
  const int posting = rig.nodes->liveSink("Corvane virtual input");
  ASSERT_LT(at("write " + std::to_string(posting)), static_cast<long>(journal.size()))
      << "the posted key was not written: " << ::testing::PrintToString(journal);
  EXPECT_LT(at("write " + std::to_string(posting)), at("grab " + std::to_string(rig.keyboard)))
      << ::testing::PrintToString(journal);
  side(0);
  EXPECT_FALSE(rig.nodes->isGrabbed(rig.keyboard));
}

// Events the program makes take the pointer where the live input follows it from the mice: no
// event waits for the display server. The display's position only corrects the followed one,
// at most every 50 ms.
TEST(LivePointerTest, EventsTheProgramMakesTakeThePointerFollowedFromTheMice) {
  liveTestApplication();
  LivePointerRig rig(QPoint(500, 400));
  LiveEventSystem& events = *rig.events;
  events.pumpInput();
  rig.move(10, 5);
  // The display server's pointer went elsewhere (its own acceleration); it is not asked.
  QCursor::setPos(20, 30);
  const Point followed{510, 405};
  EXPECT_EQ(events.cursorPosition(), followed);
  const auto wheel = events.createScrollWheelEvent(nullptr, platform::ScrollEventUnit::line, 1, 1, 0, 0);
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->location(), followed);
  const auto plain = events.createEvent(nullptr);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->location(), followed);
  events.pumpInput();
  EXPECT_EQ(events.cursorPosition(), followed) << "corrected sooner than 50 ms after the last correction";
  // Later, reading input takes the display's position again.
  rig.dispatch.advance(0.06);
  events.pumpInput();
  EXPECT_EQ(events.cursorPosition(), (Point{20, 30}));
  // A warp moves the followed pointer with the display's.
  EXPECT_TRUE(events.warpCursor({70, 80}));
  EXPECT_EQ(events.cursorPosition(), (Point{70, 80}));
  EXPECT_EQ(QCursor::pos(), QPoint(70, 80));
}

// The modifier state comes from the keyboards the live input reads, not from the display server
// (a round trip on X for every press that asks).
TEST(LivePointerTest, TheModifierStateIsTheKeyboards) {
  liveTestApplication();
  LivePointerRig rig(QPoint(0, 0));
  LiveEventSystem& events = *rig.events;
  const auto key = [&](uint16_t code, int32_t value) {
    const std::vector<input_event> records{evdevRecord(EV_KEY, code, value), evdevRecord(EV_SYN, SYN_REPORT, 0)};
    events.liveInput()->handleRecords(rig.keyboard, records.data(), records.size());
  };
  key(KEY_LEFTSHIFT, 1);
  key(KEY_RIGHTMETA, 1);
  for (auto state : {platform::EventSourceStateID::combinedSessionState, platform::EventSourceStateID::hidSystemState})
    EXPECT_EQ(events.flagsState(state), platform::EventFlag::shift | platform::EventFlag::command);
  key(KEY_RIGHTMETA, 0);
  EXPECT_EQ(events.flagsState(platform::EventSourceStateID::hidSystemState), platform::EventFlag::shift);
}

// An X display of the test's own and another client of it, through which the test sets the
// display up and reads it back. With `framebuffer` the display has no window manager and keeps
// its screen where the test reads it (X11TestServer::screen).
class OtherClientOnXTest : public ::testing::Test {
 protected:
  explicit OtherClientOnXTest(bool framebuffer) : framebuffer_(framebuffer) {}
  void SetUp() override {
    liveTestApplication();
    std::string skip;
    std::string failure;
    server = x11_test::X11TestServer::start(skip, failure, /*windowManager=*/!framebuffer_, framebuffer_);
    if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(x11_test::X11TestServer::kXvfb, skip);
    ASSERT_TRUE(server) << failure;
    client = xcb_connect(server->display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(client));
    screen = xcb_setup_roots_iterator(xcb_get_setup(client)).data;
  }
  void TearDown() override {
    if (client) xcb_disconnect(client);
  }

  std::unique_ptr<x11_test::X11TestServer> server;
  xcb_connection_t* client = nullptr;
  const xcb_screen_t* screen = nullptr;

 private:
  bool framebuffer_;
};

// The program's connection to a display of the test's own, whose pointer the other client has
// put at (300, 200).
class LivePointerOnXTest : public OtherClientOnXTest {
 protected:
  LivePointerOnXTest() : OtherClientOnXTest(/*framebuffer=*/false) {}
  void SetUp() override {
    OtherClientOnXTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    display = X11Connection::open(server->display());
    ASSERT_TRUE(display);
    xcb_warp_pointer(client, XCB_NONE, screen->root, 0, 0, 0, 0, 300, 200);
    std::free(xcb_get_input_focus_reply(client, xcb_get_input_focus(client), nullptr));
  }

  std::shared_ptr<X11Connection> display;
};

// A display whose screen the test reads, its root window in one colour with the arrow pointer
// of the other client's (a server's own root pointer is not drawn).
class LiveCursorOnXTest : public OtherClientOnXTest {
 protected:
  static constexpr uint32_t kRootColour = 0x336699;

  LiveCursorOnXTest() : OtherClientOnXTest(/*framebuffer=*/true) {}
  void SetUp() override {
    OtherClientOnXTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const xcb_font_t font = xcb_generate_id(client);
    xcb_open_font(client, font, 6, "cursor");
    arrow = xcb_generate_id(client);
    constexpr uint16_t kLeftPointer = 68;  // the cursor font's arrow, its mask the glyph after it
    xcb_create_glyph_cursor(client, arrow, font, font, kLeftPointer, kLeftPointer + 1, 0, 0, 0, 0xFFFF, 0xFFFF,
                            0xFFFF);
    const uint32_t rootValues[] = {kRootColour, arrow};
    xcb_change_window_attributes(client, screen->root, XCB_CW_BACK_PIXEL | XCB_CW_CURSOR, rootValues);
    xcb_clear_area(client, 0, screen->root, 0, 0, 0, 0);
  }

  xcb_cursor_t arrow = XCB_NONE;
};

// On an X display the correction is asked without waiting: the answer is taken on a later read
// of input, with the motion followed since the question added to it.
TEST_F(LivePointerOnXTest, TheXDisplaysAnswerCorrectsThePointerWithoutWaiting) {
  LivePointerRig rig(QPoint(0, 0));
  LiveEventSystem& events = *rig.events;
  events.correctPointerFrom(display);
  events.pumpInput();  // asks
  EXPECT_EQ(events.cursorPosition(), (Point{0, 0})) << "the answer was waited for";
  rig.move(10, 5);
  EXPECT_TRUE(x11_test::waitFor([&] {
    events.pumpInput();
    return events.cursorPosition() != Point{10, 5};
  })) << "the display never answered";
  EXPECT_EQ(events.cursorPosition(), (Point{310, 205}));

  // Within the 50 ms after a correction, reading input and making events, keys above all, send
  // the X server nothing: the requests on the connection are counted by their sequence numbers.
  xcb_connection_t* c = display->native().connection;
  const auto nextSequence = [c] {
    const auto cookie = xcb_get_input_focus(c);
    xcb_discard_reply(c, cookie.sequence);
    return cookie.sequence;
  };
  const unsigned before = nextSequence();
  for (int i = 0; i < 20; ++i) {
    rig.move(1, 0);
    events.pumpInput();
    ASSERT_TRUE(events.createKeyboardEvent(nullptr, 11, i % 2 == 0));
    ASSERT_TRUE(events.createScrollWheelEvent(nullptr, platform::ScrollEventUnit::line, 1, 1, 0, 0));
    (void)events.flagsState(platform::EventSourceStateID::hidSystemState);
  }
  EXPECT_EQ(nextSequence() - before, 1u) << "requests went to the X server on the input path";
}

// A press the program posts elsewhere than the pointer happens at its location on an X display:
// the display's pointer is put there exactly before the press is written, and while the press is
// held the display's answers keep the pointer followed from the mice the user's (the display's
// less how far the press put it); the release puts the display's pointer at its own location and
// the followed pointer goes on from there. (The fake mouse's motion never reaches the display.)
TEST_F(LivePointerOnXTest, APressPostedElsewhereHappensAtItsLocationOnTheXDisplay) {
  const auto atDisplay = [&] {
    auto* reply = xcb_query_pointer_reply(client, xcb_query_pointer(client, screen->root), nullptr);
    const Point at = reply ? Point{double(reply->root_x), double(reply->root_y)} : Point{-1, -1};
    std::free(reply);
    return at;
  };

  LivePointerRig rig(QPoint(0, 0));
  LiveEventSystem& events = *rig.events;
  events.correctPointerFrom(display);
  // The display's answer taken: the pointer followed is the display's.
  const auto corrected = [&](Point wanted) {
    return x11_test::waitFor([&] {
      rig.dispatch.advance(0.1);
      events.pumpInput();
      return events.cursorPosition() == wanted;
    });
  };
  ASSERT_TRUE(corrected({300, 200})) << "at " << events.cursorPosition().x << ", " << events.cursorPosition().y;

  const auto post = [&](platform::EventType type, Point at) {
    auto event = events.createMouseEvent(nullptr, type, at, 0);
    ASSERT_TRUE(event);
    ASSERT_TRUE(events.liveInput()->post(*event));
    events.liveInput()->flushPosted();
  };
  post(platform::EventType::leftMouseDown, {500, 100});
  EXPECT_EQ(atDisplay(), (Point{500, 100})) << "the press was not made where its event is";
  EXPECT_EQ(events.cursorPosition(), (Point{300, 200})) << "the user's pointer was moved";
  // The fake mouse's motion does not reach the display: the display's answer brings the pointer
  // followed back to where the user's stands there, (300, 200), not to the press's (500, 100).
  rig.move(10, 0);
  EXPECT_TRUE(corrected({300, 200})) << "at " << events.cursorPosition().x << ", " << events.cursorPosition().y;

  // The user's motion was written with the press held: its release is let go where the display's
  // pointer stands, not put at its event's point (that would drag what the press took there).
  post(platform::EventType::leftMouseUp, {520, 110});
  EXPECT_EQ(atDisplay(), (Point{500, 100})) << "the release moved the pointer with the button down";
  rig.move(5, 5);
  EXPECT_TRUE(corrected({500, 100})) << "at " << events.cursorPosition().x << ", " << events.cursorPosition().y;
  // With no press held, a press and its release posted elsewhere are both made where their events are.
  post(platform::EventType::leftMouseDown, {520, 110});
  post(platform::EventType::leftMouseUp, {540, 120});
  EXPECT_EQ(atDisplay(), (Point{540, 120})) << "the release was not made where its event is";
}

// On an X display hiding the pointer hides it over every window, not only the program's own: the
// screen as a person sees it (the server's framebuffer, where the pointer is drawn) shows no
// pointer over the root window nor over another client's window while the hides outnumber the
// shows, and shows it again once they are balanced or the event system goes.
TEST_F(LiveCursorOnXTest, HidingThePointerHidesItOverEveryWindowOfTheDisplay) {
  const auto roundTrip = [](xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  };
  // A window of the other client's in another colour, with the arrow pointer too.
  constexpr uint32_t kWindowColour = 0x00AA00;
  const xcb_window_t window = xcb_generate_id(client);
  const uint32_t windowValues[] = {kWindowColour, arrow};
  xcb_create_window(client, XCB_COPY_FROM_PARENT, window, screen->root, 600, 200, 300, 200, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_CURSOR,
                    windowValues);
  xcb_map_window(client, window);
  roundTrip(client);

  struct Spot {
    const char* where;
    int16_t x, y;
    uint32_t background;
  };
  const Spot spots[] = {{"the root window", 200, 150, kRootColour}, {"another client's window", 700, 280, kWindowColour}};
  // The pointer's pixels with the pointer at a spot: those of the square below and right of it
  // (the arrow's tip is its hot spot) that are not the background.
  const auto pointerPixels = [&](const Spot& spot) {
    xcb_warp_pointer(client, XCB_NONE, screen->root, 0, 0, 0, 0, spot.x, spot.y);
    roundTrip(client);
    const auto pixels = server->screen(spot.x, spot.y, 16, 16);
    EXPECT_EQ(pixels.size(), 256u) << "the framebuffer could not be read";
    return std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != spot.background; });
  };
  const auto shownEverywhere = [&] {
    return std::all_of(std::begin(spots), std::end(spots), [&](const Spot& s) { return pointerPixels(s) > 0; });
  };
  const auto hiddenEverywhere = [&] {
    return std::all_of(std::begin(spots), std::end(spots), [&](const Spot& s) { return pointerPixels(s) == 0; });
  };

  sim::SimDispatch dispatch;
  auto events = std::make_unique<LiveEventSystem>(dispatch.clock(), dispatch.mainQueue());
  auto display = X11Connection::open(server->display());
  ASSERT_TRUE(display);
  events->hideCursorThrough(display);
  ASSERT_TRUE(x11_test::waitFor(shownEverywhere)) << "the pointer is not drawn on the screen";

  events->hideCursor();
  events->hideCursor();
  for (const Spot& spot : spots)
    EXPECT_TRUE(x11_test::waitFor([&] { return pointerPixels(spot) == 0; })) << "the pointer shows over " << spot.where;
  // One show of two hides: still hidden once the server has taken it (the server draws a pointer
  // before it answers a later request).
  events->showCursor();
  roundTrip(display->native().connection);
  EXPECT_TRUE(hiddenEverywhere()) << "a show balanced two hides";
  events->showCursor();
  EXPECT_TRUE(x11_test::waitFor(shownEverywhere)) << "the pointer stayed hidden after the last show";
  events->showCursor();  // none outstanding: nothing to undo, and the next hide still hides
  events->hideCursor();
  EXPECT_TRUE(x11_test::waitFor(hiddenEverywhere)) << "a show too many kept the next hide from hiding";
  events.reset();
  EXPECT_TRUE(x11_test::waitFor(shownEverywhere)) << "the event system went and left the pointer hidden";
}

// Turns the event loop until the live main queue has run what it was handed so far, within the
// wait limit; whether it did.
bool runMainQueue(LiveDispatch& dispatch) {
  bool ran = false;
  dispatch.mainQueue().async([&] { ran = true; });
  return spinEventLoopUntil([&] { return ran; });
}

// Balanced hides and shows from the main thread and a worker at once (the trackpad's space
// mover hides from its queue while the gesture feedback does from the main thread), then every
// hide and show handed to the main queue run. The level they leave must be zero.
void hideAndShowFromTwoThreads(LiveEventSystem& events, LiveDispatch& dispatch) {
  constexpr int kPairs = 50000;
  std::thread worker([&] {
    for (int i = 0; i < kPairs; ++i) {
      events.hideCursor();
      events.showCursor();
    }
  });
  for (int i = 0; i < kPairs; ++i) {
    events.hideCursor();
    events.showCursor();
  }
  worker.join();
  ASSERT_TRUE(runMainQueue(dispatch)) << "the main queue did not run what the worker queued";
}

// The level is one, kept on the main thread: after balanced pairs from two threads the pointer
// shows, the next hide hides it and the show that balances it shows it again. Where the
// pointer is hidden over the program's windows only, Qt's override cursor is set and restored
// on the main thread alone.
TEST(LiveCursorTest, HidesAndShowsFromTwoThreadsLeaveTheLevelBalanced) {
  liveTestApplication();
  LiveDispatch dispatch;
  LiveEventSystem events(dispatch.clock(), dispatch.mainQueue());
  hideAndShowFromTwoThreads(events, dispatch);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer stays hidden over the program's windows";
  events.hideCursor();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "a hide after balanced pairs did nothing";
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  events.showCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A hide or show asked from another thread changes nothing on that thread: the level and Qt's
// override cursor change when the main queue runs what it was handed, in the order asked.
TEST(LiveCursorTest, AHideOrShowAskedFromAnotherThreadIsDoneOnTheMainQueue) {
  liveTestApplication();
  LiveDispatch dispatch;
  LiveEventSystem events(dispatch.clock(), dispatch.mainQueue());
  std::thread([&] { events.hideCursor(); }).join();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "hidden on the thread that asked";
  ASSERT_TRUE(runMainQueue(dispatch));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the hide handed to the main queue did nothing";
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  std::thread([&] { events.showCursor(); }).join();
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "shown on the thread that asked";
  ASSERT_TRUE(runMainQueue(dispatch));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the show handed to the main queue did nothing";
}

// The trackpad's space mover puts the pointer back from its queue between a hide and a show:
// the warp, as they are, is done on the main queue, in order with them, not on the thread
// that asked (where it reached the display's pointer through Qt).
TEST(LiveCursorTest, AWarpAskedFromAnotherThreadIsDoneOnTheMainQueueInOrderWithTheHides) {
  liveTestApplication();
  LiveDispatch dispatch;
  LiveEventSystem events(dispatch.clock(), dispatch.mainQueue());
  QCursor::setPos(5, 6);
  ASSERT_EQ(QCursor::pos(), QPoint(5, 6));
  std::thread([&] {
    events.hideCursor();
    EXPECT_TRUE(events.warpCursor({70, 80}));
  }).join();
  EXPECT_EQ(QCursor::pos(), QPoint(5, 6)) << "warped on the thread that asked";
  ASSERT_TRUE(runMainQueue(dispatch));
  EXPECT_EQ(QCursor::pos(), QPoint(70, 80)) << "the warp handed to the main queue did nothing";
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  std::thread([&] {
    EXPECT_TRUE(events.warpCursor({30, 40}));
    events.showCursor();
  }).join();
  ASSERT_TRUE(runMainQueue(dispatch));
  EXPECT_EQ(QCursor::pos(), QPoint(30, 40));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LiveCursorOnXTest, HidesAndShowsFromTwoThreadsLeaveThePointerOfTheDisplayShown) {
  xcb_warp_pointer(client, XCB_NONE, screen->root, 0, 0, 0, 0, 200, 150);
  std::free(xcb_get_input_focus_reply(client, xcb_get_input_focus(client), nullptr));
  const auto pointerPixels = [&] {
    std::free(xcb_get_input_focus_reply(client, xcb_get_input_focus(client), nullptr));
    const auto pixels = server->screen(200, 150, 16, 16);
    EXPECT_EQ(pixels.size(), 256u) << "the framebuffer could not be read";
    return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != kRootColour; });
  };

  LiveDispatch dispatch;
  LiveEventSystem events(dispatch.clock(), dispatch.mainQueue());
  auto display = X11Connection::open(server->display());
  ASSERT_TRUE(display);
  events.hideCursorThrough(display);
  ASSERT_TRUE(x11_test::waitFor([&] { return pointerPixels() > 0; })) << "the pointer is not drawn on the screen";
  hideAndShowFromTwoThreads(events, dispatch);
  std::free(xcb_get_input_focus_reply(display->native().connection,
                                      xcb_get_input_focus(display->native().connection), nullptr));
  EXPECT_GT(pointerPixels(), 0) << "the pointer stayed hidden after balanced pairs";
  events.hideCursor();
  EXPECT_TRUE(x11_test::waitFor([&] { return pointerPixels() == 0; })) << "a hide after balanced pairs did nothing";
  events.showCursor();
  EXPECT_TRUE(x11_test::waitFor([&] { return pointerPixels() > 0; })) << "the show that balanced it left it hidden";
}

}  // namespace
}  // namespace corvane::live

#endif
