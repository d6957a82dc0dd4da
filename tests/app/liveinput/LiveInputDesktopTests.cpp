// The whole program over the live input, seen from the desktop: an X server whose devices are a
// keyboard (read by the server itself while the program does not hold it), the mouse while the
// program does not hold it, and the program's virtual devices (the mouse's and the keyboard's
// mirrors, the posting device), each write taken in the order the program made it. What the user
// does with a mouse and a keyboard, and which keys and buttons the server has down as a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <sstream>

// The model before the live headers (their Qt `slots` macro).
#include "core/config/ModifierWheelPresets.h"
#include "tests/app/shell/AppModelFixture.h"

#include "platform/sim/TemporaryFolder.h"
#include "tests/app/liveinput/LiveInputHost.h"

namespace corvane::shell_test {
namespace live_input_desktop_test {

using live::evdevRecord;
using live::FakeEvdevNodes;
using liveinput_test::LiveInputHost;
using liveinput_test::openEditorWindow;

bool isButton(uint16_t code) { return code >= BTN_MISC && code < KEY_OK; }
bool isModifier(uint16_t code) {
  return code == KEY_LEFTCTRL || code == KEY_RIGHTCTRL || code == KEY_LEFTSHIFT || code == KEY_RIGHTSHIFT ||
         code == KEY_LEFTALT || code == KEY_RIGHTALT || code == KEY_LEFTMETA || code == KEY_RIGHTMETA;
}
// Pressed and released alone, these open the desktop's overview or launcher, or a menu bar.
bool tapsAlone(uint16_t code) {
  return code == KEY_LEFTALT || code == KEY_RIGHTALT || code == KEY_LEFTMETA || code == KEY_RIGHTMETA;
}

// The server's side. Each of its devices drops what would not change that device's state (the
// kernel a virtual device's, the server's driver a release of a key it never saw pressed), and
// the server keeps one state for all of them: a key goes down at the first device's press and up
// at any device's release; a button goes up only once no device holds it.
class XServer {
 public:
  static constexpr int kKeyboard = -1;
  static constexpr int kMouse = -2;
  struct Edge {
    uint16_t code = 0;
    bool down = false;
    int from = 0;  // the sink of a virtual device, or kKeyboard, kMouse
    std::set<uint16_t> modifiers;  // the modifier keys down at the server as it came
    Point moved;  // how far from the start the pointer stood by then (placed, and moved by every device's motion)
  };

  // The pointer at `pointer` as it starts.
  XServer(FakeEvdevNodes& nodes, Point pointer) : nodes_(nodes), start_(pointer) { nodes_.startJournal(); }

  // What the program wrote since, in the order it wrote it, and where it put the pointer.
  void takeWrites() {
    const auto& journal = nodes_.journal();
    for (; next_ < journal.size(); ++next_) {
      if (journal[next_].starts_with("place ")) {
        std::istringstream at(journal[next_].substr(6));
        Point placed;
        at >> placed.x >> placed.y;
        moved_ = {placed.x - start_.x, placed.y - start_.y};
        continue;
      }
      if (!journal[next_].starts_with("write ")) continue;
      const size_t sink = std::stoul(journal[next_].substr(6));
      auto& pending = pending_[sink];
      if (pending.empty())
        for (auto& written : nodes_.drainWrites(sink)) pending.push_back(std::move(written));
      if (pending.empty()) continue;
      for (const auto& r : pending.front()) take(static_cast<int>(sink), r);
      pending.pop_front();
    }
    // A virtual device removed: the kernel lets go of what it held as it goes.
    for (size_t sink = 0; sink < nodes_.sinks().size(); ++sink) {
      if (!nodes_.sinks()[sink].destroyed || gone_.contains(sink)) continue;
      gone_.insert(sink);
      const auto held = devices_[static_cast<int>(sink)];
      for (auto code : held) take(static_cast<int>(sink), input_event{{0, 0}, EV_KEY, code, 0});
    }
  }
  // Records that reached the server from a device itself.
  void fromDevice(int device, const std::vector<input_event>& records) {
    takeWrites();
    for (const auto& r : records) take(device, r);
  }

  const std::vector<Edge>& edges() const { return edges_; }
  const std::set<uint16_t>& down() const { return down_; }
  // How far the server's pointer stands from where it started.
  Point moved() const { return moved_; }
  // The modifiers down as each scroll record came.
  const std::vector<std::set<uint16_t>>& scrolls() const { return scrolls_; }
  int64_t motionFrom(int sink) const {
    auto it = motion_.find(sink);
    return it == motion_.end() ? 0 : it->second;
  }
  // The edges of one code.
  std::vector<Edge> edgesOf(uint16_t code) const {
    std::vector<Edge> out;
    for (const auto& e : edges_)
      if (e.code == code) out.push_back(e);
    return out;
  }
  // Super or Alt pressed and released with no other key or button between.
  std::vector<uint16_t> loneTaps() const {
    std::vector<uint16_t> out;
    std::map<uint16_t, size_t> pressedAt;
    for (size_t i = 0; i < edges_.size(); ++i) {
      const auto& e = edges_[i];
      if (!tapsAlone(e.code)) continue;
      if (e.down) {
        pressedAt[e.code] = i;
        continue;
      }
      auto it = pressedAt.find(e.code);
      if (it == pressedAt.end()) continue;
      bool between = false;
      for (size_t j = it->second + 1; j < i; ++j) between = between || edges_[j].code != e.code;
      if (!between) out.push_back(e.code);
      pressedAt.erase(it);
    }
    return out;
  }
  std::string describe() const {
    std::ostringstream os;
    for (const auto& e : edges_) {
      os << (e.down ? "+" : "-") << e.code << "@" << e.from << "[";
      for (auto m : e.modifiers) os << m << " ";
      os << "] ";
    }
    return os.str();
  }

 private:
  void take(int from, const input_event& r) {
    if (r.type == EV_REL && (r.code == REL_WHEEL_HI_RES || r.code == REL_HWHEEL_HI_RES)) {
      scrolls_.push_back(modifiersDown());
      return;
    }
    if (r.type == EV_REL && (r.code == REL_X || r.code == REL_Y)) {
      motion_[from] += r.value < 0 ? -r.value : r.value;
      (r.code == REL_X ? moved_.x : moved_.y) += r.value;
    }
    if (r.type != EV_KEY || r.value == 2 || r.code >= KEY_CNT) return;
    auto& device = devices_[from];
    const bool pressed = r.value != 0;
    if (device.contains(r.code) == pressed) return;
    if (pressed) {
      device.insert(r.code);
      if (down_.contains(r.code)) return;
    } else {
      device.erase(r.code);
      if (!down_.contains(r.code)) return;
      if (isButton(r.code))
        for (const auto& [other, held] : devices_)
          if (held.contains(r.code)) return;
    }
    edges_.push_back(Edge{r.code, pressed, from, modifiersDown(), moved_});
    if (pressed) {
      down_.insert(r.code);
    } else {
      down_.erase(r.code);
    }
  }
  std::set<uint16_t> modifiersDown() const {
    std::set<uint16_t> out;
    for (auto code : down_)
      if (isModifier(code)) out.insert(code);
    return out;
  }

  FakeEvdevNodes& nodes_;
  Point start_;
  size_t next_ = 0;
  std::set<size_t> gone_;
  std::map<size_t, std::deque<std::vector<input_event>>> pending_;
  std::map<int, std::set<uint16_t>> devices_;
  std::set<uint16_t> down_;
  std::vector<Edge> edges_;
  std::vector<std::set<uint16_t>> scrolls_;
  std::map<int, int64_t> motion_;
  Point moved_;
};

FakeEvdevNodes::Device evdevMouse() {
  FakeEvdevNodes::Device d{"Example Mouse", BUS_USB, 0x046d, 0xc077, "", {}, true};
  d.capabilities.keys = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};
  d.capabilities.relative = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL, REL_HWHEEL_HI_RES};
  return d;
}

FakeEvdevNodes::Device evdevKeyboard() {
  FakeEvdevNodes::Device keys{"Example Keyboard", BUS_USB, 0x04d9, 0x1503, "", {}};
  for (uint16_t code = KEY_ESC; code <= KEY_RIGHTMETA; ++code) keys.capabilities.keys.insert(code);
  return keys;
}

// A person at the machine: a mouse and a keyboard, an editor's window at (200, 100), 800 × 600 in
// front on one display, the pointer at `pointer`, and the program as a new user starts it (the
// modifier wheel presets) with `buttons` and `combinations` in its global profile.
struct Desk {
  Desk(Point pointer, std::vector<MouseMapping> buttons, std::vector<MouseMapping> combinations) {
    mouse = nodes->plug(evdevMouse());
    keyboard = nodes->plug(evdevKeyboard());
    openEditorWindow(host);
    liveHost = std::make_unique<LiveInputHost>(host, nodes);
    // Where the pointer is, for the program's own events and for those made of the mouse's (a
    // display's answer, which the fake nodes do not give).
    liveHost->eventSystem().warpCursor(pointer);
    liveHost->eventSystem().liveInput()->state().pointer = pointer;
    // The display server's warp.
    liveHost->eventSystem().liveInput()->setPointerPlacer([nodes = nodes](Point at) {
      nodes->placePointer(at.x, at.y);
      return true;
    });
    AppModel::Options options;
    options.collaborators.makeTrackpadEngine = [](ActionExecutor& executor) {
      return std::make_unique<FakeTrackpadEngine>(executor);
    };
    options.collaborators.makeTrackpadPresence = [] { return std::make_unique<FakeTrackpadPresence>(); };
    model = std::make_unique<AppModel>(*liveHost, options);
    host.runDue();
    host.hid().plug(sim::SimHidFixtures::usbMouse());
    host.advance(0.1);
    auto c = model->store().configuration();
    for (auto& p : c.profiles) {
      if (p.applicationBundleID) continue;
      for (auto& m : buttons) p.buttonRules.push_back(ButtonRule{m});
      for (auto& m : combinations) p.combinationRules.push_back(CombinationRule{m});
    }
    model->store().save(c);
    host.advance(0.1);
    server = std::make_unique<XServer>(*nodes, pointer);
  }
  ~Desk() {
    model.reset();
    liveHost.reset();
  }

  // A frame of a device at the host's time, then the time a person takes.
  void send(int device, std::vector<input_event> records, double after = 0.05) {
    const uint64_t now = static_cast<uint64_t>(host.clock().uptime() * 1e6);
    for (auto& r : records) r = evdevRecord(r.type, r.code, r.value, now);
    records.push_back(evdevRecord(EV_SYN, SYN_REPORT, 0, now));
    // What the program does not hold reaches the server from the device itself, at once.
    if (!nodes->isGrabbed(device)) server->fromDevice(device == keyboard ? XServer::kKeyboard : XServer::kMouse, records);
    ASSERT_TRUE(nodes->send(device, records));
    liveHost->eventSystem().pumpInput();
    host.advance(after);
    server->takeWrites();
  }
  void key(uint16_t code, bool down) { send(keyboard, {evdevRecord(EV_KEY, code, down ? 1 : 0)}); }
  void button(uint16_t code, bool down, double after = 0.05) {
    send(mouse, {evdevRecord(EV_KEY, code, down ? 1 : 0)}, after);
  }
  void move(int dx, int dy) { send(mouse, {evdevRecord(EV_REL, REL_X, dx), evdevRecord(EV_REL, REL_Y, dy)}); }
  void wait(double seconds) {
    host.advance(seconds);
    server->takeWrites();
  }
  std::set<uint16_t> postingHolds() const {
    std::set<uint16_t> out;
    const auto held = nodes->heldKeys(0);
    for (uint16_t code = 0; code < KEY_CNT; ++code)
      if (held.test(code)) out.insert(code);
    return out;
  }

  sim::TemporaryFolder temp;
  std::shared_ptr<FakeEvdevNodes> nodes = std::make_shared<FakeEvdevNodes>(temp.path());
  int mouse = -1;
  int keyboard = -1;
  sim::SimulatedHost host;
  std::unique_ptr<LiveInputHost> liveHost;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<XServer> server;
};

MouseMapping mapping(MouseTrigger trigger, MappingAction action) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = std::move(trigger);
  m.action = std::move(action);
  return m;
}

const std::set<uint16_t> kNone{};

// The middle button mapped to the window drag (with no modifier, or with ⌥) or to the resize with
// ⌃, pressed over the editor's window and moved 100 points to the right: the first motion past 3
// points presses the left button at the server, with the trigger's ⌃ let go there; the release of
// the middle button lets the left one go where it was pressed. Nothing stays down at the server,
// and the user's next left click reaches it whole.
TEST(LiveInputDesktop, AWindowDragOrResizeLeavesNothingHeldAndTheNextClickIsWhole) {
  struct Row {
    const char* what;
    MappingAction action;
    ModifierSet trigger;
    std::optional<uint16_t> held;  // on the keyboard through the drag
    Point pointer;
    std::set<uint16_t> modifiersAtThePress;  // down at the server as the left button goes down
  };
  const Row rows[] = {
      {"a window drag", MappingAction::windowDrag(), {}, std::nullopt, {600, 400}, kNone},
      {"a window drag with ⌥", MappingAction::windowDrag(), ModifierSet::option, KEY_LEFTALT, {600, 400}, {KEY_LEFTALT}},
      {"a window resize with ⌃", MappingAction::windowResize(), ModifierSet::control, KEY_LEFTCTRL, {950, 650}, kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Desk desk(row.pointer, {mapping(MouseTrigger(3, row.trigger), row.action)}, {});
    ASSERT_TRUE(desk.nodes->isGrabbed(desk.mouse));
    if (row.held) desk.key(*row.held, true);
    desk.button(BTN_MIDDLE, true);
    for (int i = 0; i < 10; ++i) desk.move(10, 0);
    desk.button(BTN_MIDDLE, false);
    desk.wait(1);
    auto& server = *desk.server;
    const auto left = server.edgesOf(BTN_LEFT);
    ASSERT_EQ(left.size(), 2u) << server.describe();
    EXPECT_TRUE(left[0].down);
    EXPECT_EQ(left[0].modifiers, row.modifiersAtThePress) << server.describe();
    EXPECT_FALSE(left[1].down) << "the left button stays held at the server: " << server.describe();
    EXPECT_EQ(left[0].from, left[1].from) << "pressed and released through different devices";
    EXPECT_TRUE(server.edgesOf(BTN_MIDDLE).empty()) << "the mapped button reached the server";
    if (row.held) {
      EXPECT_EQ(server.down(), (std::set<uint16_t>{*row.held})) << "the user's modifier is not down again";
      desk.key(*row.held, false);
      desk.wait(1);
    }
    EXPECT_EQ(server.down(), kNone) << server.describe();
    EXPECT_EQ(desk.postingHolds(), kNone);
    EXPECT_TRUE(server.loneTaps().empty()) << server.describe();

    desk.button(BTN_LEFT, true);
    desk.button(BTN_LEFT, false);
    desk.wait(1);
    const auto next = server.edgesOf(BTN_LEFT);
    ASSERT_EQ(next.size(), 4u) << "the next left click: " << server.describe();
    EXPECT_TRUE(next[2].down);
    EXPECT_FALSE(next[3].down);
    EXPECT_EQ(server.down(), kNone);
  }
}

// The left press a window drag makes lands on the window's title bar, and a resize's 5 points
// inside the corner nearest the pointer, wherever in the window the drag began: the desktop moves
// or resizes the window as if the user dragged its title bar or its corner. The first small
// motions (the dead zone before the drag begins) never reach the server; the left release comes
// where the last motion left the server's pointer, which is not put anywhere at the release (the
// window would move with the button still down).
TEST(LiveInputDesktop, AWindowDragPressesOnTheTitleBarAndAResizeInsideTheCorner) {
  struct Row {
    const char* what;
    MappingAction action;
    Point pointer;
    Rect pressedWithin;
  };
  const Row rows[] = {
      {"a window drag begun in the middle of the window", MappingAction::windowDrag(), {600, 400}, Rect(200, 100, 800, 20)},
      {"a window resize begun near the bottom right corner", MappingAction::windowResize(), {950, 650},
       Rect(990, 690, 10, 10)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Desk desk(row.pointer, {mapping(MouseTrigger(3, {}), row.action)}, {});
    desk.button(BTN_MIDDLE, true);
    desk.wait(1);  // ready to drag
    for (const int dx : {1, 1, 2}) desk.move(dx, 0);
    for (int i = 0; i < 10; ++i) desk.move(10, 0);
    const auto left = desk.server->edgesOf(BTN_LEFT);
    ASSERT_FALSE(left.empty()) << desk.server->describe();
    const Point pressedAt{row.pointer.x + left[0].moved.x, row.pointer.y + left[0].moved.y};
    EXPECT_TRUE(row.pressedWithin.contains(pressedAt))
        << "the left button went down at (" << pressedAt.x << ", " << pressedAt.y << ")";
    const Point last = desk.server->moved();
    EXPECT_EQ(last.x - left[0].moved.x, 100) << "the pointer moved from the press by the drag's motion";
    desk.button(BTN_MIDDLE, false);
    desk.wait(1);
    const auto released = desk.server->edgesOf(BTN_LEFT);
    ASSERT_EQ(released.size(), 2u) << desk.server->describe();
    EXPECT_EQ(released[1].moved, last) << "the release stands (" << released[1].moved.x - last.x << ", "
                                       << released[1].moved.y - last.y << ") from the last motion";
  }
}

// The program switched off, or quit, in the middle of a window drag or a ⌃ resize: the left
// button the drag pressed at the server is let go there, the Ctrl the user holds is down there
// again, and once the user lets go nothing stays down; a left click after a switch-off reaches the
// server whole.
TEST(LiveInputDesktop, AWindowDragEndsAtTheServerWhenTheProgramIsSwitchedOffOrQuits) {
  struct Row {
    const char* what;
    MappingAction action;
    ModifierSet trigger;
    std::optional<uint16_t> held;
    Point pointer;
    bool quits;
  };
  const Row rows[] = {
      {"a window drag, switched off", MappingAction::windowDrag(), {}, std::nullopt, {600, 400}, false},
      {"a ⌃ resize, switched off", MappingAction::windowResize(), ModifierSet::control, KEY_LEFTCTRL, {950, 650}, false},
      {"a window drag, quit", MappingAction::windowDrag(), {}, std::nullopt, {600, 400}, true},
      {"a ⌃ resize, quit", MappingAction::windowResize(), ModifierSet::control, KEY_LEFTCTRL, {950, 650}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Desk desk(row.pointer, {mapping(MouseTrigger(3, row.trigger), row.action)}, {});
    if (row.held) desk.key(*row.held, true);
    desk.button(BTN_MIDDLE, true);
    for (int i = 0; i < 5; ++i) desk.move(10, 0);
    auto& server = *desk.server;
    ASSERT_TRUE(server.down().contains(BTN_LEFT)) << server.describe();
    if (row.quits) {
      desk.model.reset();
      desk.liveHost.reset();
      server.takeWrites();
      EXPECT_EQ(server.down(), kNone) << "quit with something held: " << server.describe();
      continue;
    }
    desk.model->setEnabled(false);
    desk.wait(1);
    const std::set<uint16_t> users = row.held ? std::set<uint16_t>{*row.held} : kNone;
    EXPECT_EQ(server.down(), users) << "switched off: " << server.describe();
    desk.button(BTN_MIDDLE, false);
    if (row.held) desk.key(*row.held, false);
    desk.wait(1);
    EXPECT_EQ(server.down(), kNone) << server.describe();
    desk.button(BTN_LEFT, true);
    desk.button(BTN_LEFT, false);
    desk.wait(1);
    const auto left = server.edgesOf(BTN_LEFT);
    ASSERT_EQ(left.size(), 4u) << "the next left click: " << server.describe();
    EXPECT_TRUE(left[2].down);
    EXPECT_FALSE(left[3].down);
    EXPECT_EQ(server.down(), kNone);
    EXPECT_TRUE(server.loneTaps().empty()) << server.describe();
  }
}

// A shortcut posted for a trigger reaches the server with exactly its own modifiers, whatever the
// user holds for the trigger: Ctrl held, a chord or a long press mapped to ⌥Z or ⌥L is Alt+Z or
// Alt+L alone; Shift pressed in the middle of a chord mapped to ⌘B is Super+B alone. The
// shortcut's own modifier keys go down and up with no other modifier down (the user's is let go
// before them and pressed again after them). The user's modifier is down again at the server once
// the shortcut is done, Alt and Super are never pressed and released there with nothing between,
// and once the user lets go nothing stays down.
TEST(LiveInputDesktop, AShortcutPostedForATriggerCarriesExactlyItsModifiers) {
  struct Row {
    const char* what;
    MouseMapping mapping;
    bool combination;
    uint16_t held;  // on the keyboard
    bool heldFirst;  // before the first button, else between the two buttons
    std::vector<std::pair<uint16_t, double>> buttons;  // pressed in order, each held for its time
    uint16_t key;
    std::set<uint16_t> modifiers;  // down at the server as the key goes down
  };
  const Row rows[] = {
      {"Ctrl held, a chord mapped to ⌥Z",
       mapping(MouseTrigger(3, ModifierSet::control, 2), MappingAction::keyboardShortcut(ShortcutSpec(6, ModifierSet::option, "⌥Z"))),
       true, KEY_LEFTCTRL, true, {{BTN_MIDDLE, 0.05}, {BTN_RIGHT, 0.05}}, KEY_Z, {KEY_LEFTALT}},
      {"Ctrl held, a long press mapped to ⌥L",
       mapping(MouseTrigger(5, ModifierSet::control, std::nullopt, ButtonPressKind::longPress),
               MappingAction::keyboardShortcut(ShortcutSpec(37, ModifierSet::option, "⌥L"))),
       false, KEY_LEFTCTRL, true, {{BTN_EXTRA, 1.5}}, KEY_L, {KEY_LEFTALT}},
      {"Alt held, a button mapped to B alone",
       mapping(MouseTrigger(5, ModifierSet::option), MappingAction::keyboardShortcut(ShortcutSpec(11, {}, "B"))), false,
       KEY_LEFTALT, true, {{BTN_EXTRA, 0.05}}, KEY_B, kNone},
      {"Super held, a button mapped to B alone",
       mapping(MouseTrigger(5, ModifierSet::command), MappingAction::keyboardShortcut(ShortcutSpec(11, {}, "B"))), false,
       KEY_LEFTMETA, true, {{BTN_EXTRA, 0.05}}, KEY_B, kNone},
      {"Shift pressed during a chord mapped to ⌘B",
       mapping(MouseTrigger(3, {}, 2), MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B"))),
       true, KEY_LEFTSHIFT, false, {{BTN_MIDDLE, 0.05}, {BTN_RIGHT, 0.05}}, KEY_B, {KEY_LEFTMETA}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Desk desk({600, 400}, row.combination ? std::vector<MouseMapping>{} : std::vector<MouseMapping>{row.mapping},
              row.combination ? std::vector<MouseMapping>{row.mapping} : std::vector<MouseMapping>{});
    if (row.heldFirst) desk.key(row.held, true);
    for (size_t i = 0; i < row.buttons.size(); ++i) {
      desk.button(row.buttons[i].first, true, row.buttons[i].second);
      if (!row.heldFirst && i == 0) desk.key(row.held, true);
    }
    for (auto b = row.buttons.rbegin(); b != row.buttons.rend(); ++b) desk.button(b->first, false);
    desk.wait(1);
    auto& server = *desk.server;
    const auto key = server.edgesOf(row.key);
    ASSERT_EQ(key.size(), 2u) << server.describe();
    EXPECT_EQ(key[0].modifiers, row.modifiers) << server.describe();
    for (auto code : row.modifiers)
      for (const auto& edge : server.edgesOf(code))
        EXPECT_TRUE(std::includes(row.modifiers.begin(), row.modifiers.end(), edge.modifiers.begin(), edge.modifiers.end()))
            << code << (edge.down ? " went down" : " went up") << " with another modifier down: " << server.describe();
    EXPECT_EQ(server.down(), (std::set<uint16_t>{row.held})) << "the user's modifier is not down again: " << server.describe();
    for (const auto& [code, time] : row.buttons) EXPECT_TRUE(server.edgesOf(code).empty()) << code << " reached the server";
    desk.key(row.held, false);
    desk.wait(1);
    EXPECT_EQ(server.down(), kNone) << server.describe();
    EXPECT_EQ(desk.postingHolds(), kNone);
    EXPECT_TRUE(server.loneTaps().empty()) << server.describe();
  }
}

// Super held and the wheel turned, with the new user's zoom preset: the wheel's notches reach the
// server as scrolls with Ctrl alone down (Super let go for them, Ctrl pressed once for the
// stream), Super is never pressed and released there with nothing between, and it is down again
// after the stream until the user lets go. Ctrl is let go before Super goes down again (so that
// its release carries no Super), and then tapped to guard Super against the user's release.
TEST(LiveInputDesktop, SuperAndTheWheelZoomWithCtrlAloneAndSuperNeverTapsAlone) {
  Desk desk({600, 400}, {}, {});
  desk.key(KEY_LEFTMETA, true);
  for (int notch = 0; notch < 3; ++notch)
    desk.send(desk.mouse, {evdevRecord(EV_REL, REL_WHEEL, -1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, -120)});
  desk.wait(2);
  auto& server = *desk.server;
  ASSERT_FALSE(server.scrolls().empty()) << "no scroll reached the server";
  for (const auto& modifiers : server.scrolls()) EXPECT_EQ(modifiers, (std::set<uint16_t>{KEY_LEFTCTRL})) << server.describe();
  const auto ctrl = server.edgesOf(KEY_LEFTCTRL);
  ASSERT_EQ(ctrl.size(), 4u) << "Ctrl was not pressed once for the stream and once as the guard: " << server.describe();
  EXPECT_EQ(ctrl[1].modifiers, (std::set<uint16_t>{KEY_LEFTCTRL})) << "the stream's Ctrl went up with Super down";
  EXPECT_EQ(ctrl[2].modifiers, (std::set<uint16_t>{KEY_LEFTMETA})) << "no guard after Super went down again";
  EXPECT_EQ(server.down(), (std::set<uint16_t>{KEY_LEFTMETA})) << server.describe();
  desk.key(KEY_LEFTMETA, false);
  desk.wait(1);
  EXPECT_EQ(server.down(), kNone) << server.describe();
  EXPECT_EQ(desk.postingHolds(), kNone);
  EXPECT_TRUE(server.loneTaps().empty()) << server.describe();
}

// Alt held and the wheel turned, with the new user's precise scrolling on ⌥ (which scrolls without
// Alt): every scroll reaches the server with no modifier down, Alt is never pressed and released
// there with nothing between, and it is down again once the scrolling is done, until the user lets
// go. Also where the stream breaks into several (notches, or the program's frames, further apart
// than a stream's gap, as on a loaded machine) and where the user lets go in the middle of it.
TEST(LiveInputDesktop, AltAndThePreciseWheelScrollWithoutAltAndAltNeverTapsAlone) {
  struct Row {
    const char* what;
    int notches;
    double apart;          // between the notches
    double frameInterval;  // of the program's frames
    bool releasedDuring;   // the user lets go of Alt right after the last notch
  };
  const double gap = live::DesktopModifiers::kScrollStreamGap;
  const Row rows[] = {
      {"three notches at once", 3, 0.05, 1.0 / 60, false},
      {"notches further apart than the gap", 3, gap + 0.2, 1.0 / 60, false},
      {"frames further apart than the gap", 2, 0.05, gap + 0.1, false},
      {"Alt let go in the middle of the stream", 2, 0.05, 1.0 / 60, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Desk desk({600, 400}, {}, {});
    desk.host.dispatch().setDefaultFrameInterval(row.frameInterval);
    desk.key(KEY_LEFTALT, true);
    for (int notch = 0; notch < row.notches; ++notch)
      desk.send(desk.mouse, {evdevRecord(EV_REL, REL_WHEEL, -1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, -120)}, row.apart);
    if (row.releasedDuring) desk.key(KEY_LEFTALT, false);
    desk.wait(3);
    auto& server = *desk.server;
    ASSERT_FALSE(server.scrolls().empty()) << "no scroll reached the server";
    for (const auto& modifiers : server.scrolls()) EXPECT_EQ(modifiers, kNone) << server.describe();
    EXPECT_TRUE(server.loneTaps().empty()) << server.describe();
    if (!row.releasedDuring) {
      EXPECT_EQ(server.down(), (std::set<uint16_t>{KEY_LEFTALT})) << server.describe();
      desk.key(KEY_LEFTALT, false);
      desk.wait(1);
    }
    EXPECT_EQ(server.down(), kNone) << server.describe();
    EXPECT_EQ(desk.postingHolds(), kNone);
    EXPECT_TRUE(server.loneTaps().empty()) << server.describe();
  }
}

// The zoom preset moved to a held mouse button (button 4): while it is held, the wheel's notches
// reach the server as scrolls with Ctrl alone down, Ctrl pressed once for the stream, and the
// button itself never reaches the server.
TEST(LiveInputDesktop, TheZoomOnAHeldButtonPressesCtrlOnceForTheStream) {
  Desk desk({600, 400}, {}, {});
  auto c = desk.model->store().configuration();
  for (auto& p : c.profiles) {
    if (p.applicationBundleID) continue;
    std::vector<MouseMapping> mappings;
    for (const auto& r : p.combinationRules) mappings.push_back(r.mapping);
    p.setCombinationRules(ModifierWheelPresetRules::applying(
        ModifierWheelPresetState::make(ModifierWheelPresetTrigger::heldMouseButton(4), 1.0, false,
                                       VariableWheelSpeedMode::accelerated),
        ModifierWheelPresetKind::zoom, mappings));
  }
  desk.model->store().save(c);
  desk.wait(0.5);
  desk.button(BTN_SIDE, true);
  for (int notch = 0; notch < 3; ++notch)
    desk.send(desk.mouse, {evdevRecord(EV_REL, REL_WHEEL, -1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, -120)});
  desk.wait(1);
  desk.button(BTN_SIDE, false);
  desk.wait(1);
  auto& server = *desk.server;
  ASSERT_FALSE(server.scrolls().empty()) << "no scroll reached the server";
  for (const auto& modifiers : server.scrolls()) EXPECT_EQ(modifiers, (std::set<uint16_t>{KEY_LEFTCTRL})) << server.describe();
  EXPECT_EQ(server.edgesOf(KEY_LEFTCTRL).size(), 2u) << "Ctrl was not pressed once for the stream: " << server.describe();
  EXPECT_TRUE(server.edgesOf(BTN_SIDE).empty()) << server.describe();
  EXPECT_EQ(server.down(), kNone) << server.describe();
  EXPECT_EQ(desk.postingHolds(), kNone);
}

// Ctrl held, a short press of a button whose Ctrl long press is mapped: the press is given back as
// the user's own Ctrl-click, Ctrl left down at the server through it, and Ctrl goes up there with
// the user's release.
TEST(LiveInputDesktop, AShortCtrlClickGivenBackIsACtrlClickAndCtrlGoesUpWithTheUsersRelease) {
  Desk desk({600, 400},
            {mapping(MouseTrigger(5, ModifierSet::control, std::nullopt, ButtonPressKind::longPress),
                     MappingAction::keyboardShortcut(ShortcutSpec(37, ModifierSet::option, "⌥L")))},
            {});
  desk.key(KEY_LEFTCTRL, true);
  desk.button(BTN_EXTRA, true);
  desk.button(BTN_EXTRA, false);
  desk.wait(1);
  auto& server = *desk.server;
  const auto click = server.edgesOf(BTN_EXTRA);
  ASSERT_EQ(click.size(), 2u) << server.describe();
  EXPECT_EQ(click[0].modifiers, (std::set<uint16_t>{KEY_LEFTCTRL}));
  EXPECT_EQ(click[1].modifiers, (std::set<uint16_t>{KEY_LEFTCTRL}));
  EXPECT_EQ(server.edgesOf(KEY_LEFTCTRL).size(), 1u) << "Ctrl changed at the server around the click: " << server.describe();
  EXPECT_TRUE(server.edgesOf(KEY_L).empty());
  desk.key(KEY_LEFTCTRL, false);
  desk.wait(1);
  const auto ctrl = server.edgesOf(KEY_LEFTCTRL);
  ASSERT_EQ(ctrl.size(), 2u) << server.describe();
  EXPECT_FALSE(ctrl[1].down);
  EXPECT_EQ(server.down(), kNone);
  EXPECT_EQ(desk.postingHolds(), kNone);
}

// A button mapped to a left click held with ⌘: the left button goes down at the server with Super
// alone down (the Ctrl the user holds let go for it), the pointer moves as far as the mouse did
// with it down, it goes up with Super still down, then Super goes up; the user's Ctrl is down
// again once the click is done.
TEST(LiveInputDesktop, AHeldClickWithCommandHoldsSuperFromItsPressToItsRelease) {
  for (const std::optional<uint16_t> held : {std::optional<uint16_t>{}, std::optional<uint16_t>{KEY_LEFTCTRL}}) {
    SCOPED_TRACE(held ? "Ctrl held" : "nothing held");
    Desk desk({600, 400},
              {mapping(MouseTrigger(5, held ? ModifierSet::control : ModifierSet()),
                       MappingAction::mouseClick(
                           MouseClickSpec::make(MouseOutputAction::leftClick, MouseClickMethod::hold, ModifierSet::command)))},
              {});
    if (held) desk.key(*held, true);
    desk.button(BTN_EXTRA, true);
    for (int i = 0; i < 6; ++i) desk.move(10, 5);
    desk.button(BTN_EXTRA, false);
    desk.wait(1);
    auto& server = *desk.server;
    const auto left = server.edgesOf(BTN_LEFT);
    ASSERT_EQ(left.size(), 2u) << server.describe();
    EXPECT_EQ(left[0].modifiers, (std::set<uint16_t>{KEY_LEFTMETA})) << server.describe();
    EXPECT_EQ(left[1].modifiers, (std::set<uint16_t>{KEY_LEFTMETA})) << server.describe();
    EXPECT_EQ(server.motionFrom(0), 90) << "the posting device moved the pointer by another amount";
    const std::set<uint16_t> after = held ? std::set<uint16_t>{*held} : kNone;
    EXPECT_EQ(server.down(), after) << server.describe();
    EXPECT_TRUE(server.loneTaps().empty()) << server.describe();
    if (held) desk.key(*held, false);
    desk.wait(1);
    EXPECT_EQ(server.down(), kNone);
    EXPECT_EQ(desk.postingHolds(), kNone);
  }
}

}  // namespace live_input_desktop_test
}  // namespace corvane::shell_test
