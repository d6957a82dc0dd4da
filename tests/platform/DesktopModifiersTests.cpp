// The modifier rules over the posting device, driven directly: the desktop's modifiers are
// brought to each posted event's own, and the user's come back after it.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <set>

#include "platform/live/DesktopModifiers.h"
#include "tests/platform/PostingDeviceRig.h"

namespace corvane::live {
namespace desktop_modifiers_tests {

using Edge = KeyEdge;

struct Rig : PostingDeviceRig {
  std::set<uint16_t> keyboard;  // what the user's keyboard holds
  DesktopModifiers modifiers{posting, account, DesktopModifiers::Ports{[this] {
                               uint8_t held = 0;
                               for (size_t k = 0; k < std::size(DesktopModifiers::kModifierKeys); ++k)
                                 if (keyboard.count(DesktopModifiers::kModifierKeys[k])) held |= 1u << k;
                               return held;
                             }}};

  Rig() { beforeWrite = [this] { modifiers.endOfTurn(); }; }
  ~Rig() { beforeWrite = nullptr; }  // the posting device lets go as it goes, after these
  // The user presses or lets go of a key on the keyboard, which reaches the desktop itself.
  void user(uint16_t code, bool down) {
    if (down) {
      keyboard.insert(code);
    } else {
      keyboard.erase(code);
    }
    account.reachedDesktop(input_event{{0, 0}, EV_KEY, code, down ? 1 : 0});
    modifiers.keyboardsChanged();
    dispatch.runDue();
  }
};

// The posted event's flags decide the desktop's modifiers for as long as its kind holds them, and
// the user's are theirs again after.
TEST(DesktopModifiersTest, EachPostedEventCarriesItsOwnModifiersAndTheUsersComeBack) {
  struct Row {
    const char* what;
    std::vector<uint16_t> held;  // by the user, pressed in this order
    enum { key, scroll, click } kind;
    platform::EventFlags flags;
    std::vector<Edge> before;  // what the posting device writes before the event
    std::vector<Edge> after;   // and once the event's time is over
  };
  using F = platform::EventFlags;
  const F ctrl = platform::EventFlag::control, option = platform::EventFlag::option;
  const Row rows[] = {
      // Shift and Ctrl need no guard; a modifier only a keyboard holds is let go by a press and a
      // release here. The user's Ctrl is let go before the shortcut's Alt is pressed and pressed
      // again after Alt is let go, so that neither of Alt's key events carries it.
      {"Ctrl held, a key with ⌥", {KEY_LEFTCTRL}, Row::key, option,
       {{KEY_LEFTCTRL, 1}, {KEY_LEFTCTRL, 0}, {KEY_LEFTALT, 1}}, {{KEY_LEFTALT, 0}, {KEY_LEFTCTRL, 1}}},
      {"Shift and Ctrl held, a key with ⌘", {KEY_LEFTSHIFT, KEY_LEFTCTRL}, Row::key, platform::EventFlag::command,
       {{KEY_LEFTCTRL, 1}, {KEY_LEFTCTRL, 0}, {KEY_LEFTSHIFT, 1}, {KEY_LEFTSHIFT, 0}, {KEY_LEFTMETA, 1}},
       {{KEY_LEFTMETA, 0}, {KEY_LEFTSHIFT, 1}, {KEY_LEFTCTRL, 1}}},
      // Super let go alone would be a lone tap: Ctrl goes around its release, and a tap of it
      // after Super is pressed again for the keyboard.
      {"Super held, a plain scroll", {KEY_LEFTMETA}, Row::scroll, 0,
       {{KEY_LEFTCTRL, 1}, {KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0}, {KEY_LEFTCTRL, 0}},
       {{KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 1}, {KEY_LEFTCTRL, 0}}},
      // With Ctrl held at the desktop a Ctrl tap would let the user's go: Shift guards.
      {"Ctrl then Alt held, a scroll with Ctrl", {KEY_LEFTCTRL, KEY_LEFTALT}, Row::scroll, ctrl,
       {{KEY_LEFTSHIFT, 1}, {KEY_LEFTALT, 1}, {KEY_LEFTALT, 0}, {KEY_LEFTSHIFT, 0}},
       {{KEY_LEFTALT, 1}, {KEY_LEFTSHIFT, 1}, {KEY_LEFTSHIFT, 0}}},
      // Super's press is the last edge: the event's own modifier is pressed first, so that Super's
      // release is not alone. After it Ctrl goes first (its release carries no Super) and a tap of
      // it guards Super pressed again.
      {"Super held, a click with Ctrl", {KEY_LEFTMETA}, Row::click, ctrl,
       {{KEY_LEFTCTRL, 1}, {KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0}},
       {{KEY_LEFTCTRL, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 1}, {KEY_LEFTCTRL, 0}}},
      // Super's press is not the last edge (Ctrl came after it): Super is let go first, unguarded.
      {"Super then Ctrl held, a key with ⌥", {KEY_LEFTMETA, KEY_LEFTCTRL}, Row::key, option,
       {{KEY_LEFTCTRL, 1}, {KEY_LEFTCTRL, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0}, {KEY_LEFTALT, 1}},
       {{KEY_LEFTALT, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 1}}},
      {"nothing held, a scroll with Ctrl", {}, Row::scroll, ctrl, {{KEY_LEFTCTRL, 1}}, {{KEY_LEFTCTRL, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Rig rig;
    for (auto code : row.held) rig.user(code, true);
    rig.written();
    // The event, with its own records (a key's press and release, a click's, a scroll's motion),
    // and the end of its time: the turn's, the click's release, the stream's gap.
    std::vector<Edge> own;
    switch (row.kind) {
      case Row::key:
        rig.modifiers.beforeKey(row.flags);
        rig.posting.queueKey(KEY_Z, true);
        rig.posting.queueKey(KEY_Z, false);
        own = {{KEY_Z, 1}, {KEY_Z, 0}};
        rig.posting.writeSoon();
        break;
      case Row::scroll:
        rig.modifiers.beforeScroll(row.flags);
        rig.posting.queueReport({input_event{{0, 0}, EV_REL, REL_WHEEL_HI_RES, 12}});
        rig.posting.writeSoon();
        rig.dispatch.runDue();
        rig.modifiers.beforeScroll(row.flags);  // the stream's next frame changes nothing
        rig.dispatch.runDue();
        rig.dispatch.advance(DesktopModifiers::kScrollStreamGap + 0.1);
        break;
      case Row::click:
        rig.modifiers.beforeButtonDown(BTN_LEFT, row.flags);
        rig.posting.queueKey(BTN_LEFT, true);
        rig.modifiers.beforeButtonUp(BTN_LEFT, row.flags);
        rig.posting.queueKey(BTN_LEFT, false);
        rig.modifiers.afterButtonUp(BTN_LEFT);
        own = {{BTN_LEFT, 1}, {BTN_LEFT, 0}};
        rig.posting.writeSoon();
        break;
    }
    rig.dispatch.runDue();
    std::vector<Edge> expected = row.before;
    expected.insert(expected.end(), own.begin(), own.end());
    expected.insert(expected.end(), row.after.begin(), row.after.end());
    EXPECT_EQ(rig.written(), expected);
    // The user lets go: what the posting device pressed for the keyboard goes with it.
    for (auto code : row.held) rig.user(code, false);
    EXPECT_TRUE(rig.nodes.heldKeys(rig.sink).none());
  }
}

// A posted modifier key's press and release are the posted keys' own: one the user holds is not
// pressed again, nor let go under the user's finger by the posted release; a Super the posted
// keys press and release is theirs to tap (a shortcut may be Super alone), unguarded.
TEST(DesktopModifiersTest, APostedModifierKeyChangesOnlyWhatThePostedKeysHold) {
  {
    Rig rig;
    rig.user(KEY_LEFTMETA, true);
    rig.written();
    rig.modifiers.postedModifierKey(KEY_LEFTMETA, true, platform::EventFlag::command);
    rig.modifiers.beforeKey(platform::EventFlag::command);
    rig.modifiers.postedModifierKey(KEY_LEFTMETA, false, 0);
    rig.posting.writeSoon();
    rig.dispatch.runDue();
    EXPECT_TRUE(rig.written().empty()) << "the user's ⌘ pressed again or let go";
  }
  {
    Rig rig;
    rig.modifiers.postedModifierKey(KEY_LEFTMETA, true, platform::EventFlag::command);
    rig.modifiers.postedModifierKey(KEY_LEFTMETA, false, 0);
    rig.posting.writeSoon();
    rig.dispatch.runDue();
    EXPECT_EQ(rig.written(), (std::vector<Edge>{{KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0}}));
  }
  {
    // At the stop what the posting device holds is let go, guarded (a posted ⌥ hold with nothing
    // after it), and nothing is pressed again for a keyboard until the next post.
    Rig rig;
    rig.modifiers.postedModifierKey(KEY_LEFTALT, true, platform::EventFlag::option);
    rig.posting.flush();
    EXPECT_EQ(rig.written(), (std::vector<Edge>{{KEY_LEFTALT, 1}}));
    rig.modifiers.letGoAll();
    rig.posting.flush();
    EXPECT_EQ(rig.written(), (std::vector<Edge>{{KEY_LEFTCTRL, 1}, {KEY_LEFTALT, 0}, {KEY_LEFTCTRL, 0}}));
    rig.user(KEY_LEFTMETA, true);
    rig.posting.flush();
    EXPECT_TRUE(rig.written().empty());
  }
}

}  // namespace desktop_modifiers_tests
}  // namespace corvane::live

#endif
