#include <gtest/gtest.h>

#include "core/input/ChordStateMachine.h"

namespace corvane {
namespace {

using Out = ChordStateMachine::Output;
const std::optional<std::string> kNone;
const std::optional<std::string> kChordApp = std::string("A");
const std::optional<std::string> kB = std::string("B");

auto never = [](int, ModifierSet) { return false; };
auto always = [](int, ModifierSet) { return true; };
auto anyChord = [](int, int, ModifierSet) { return true; };
auto noChord = [](int, int, ModifierSet) { return false; };

TEST(ChordStateMachine, LoneButtonsFireSingleOnPressOrRelease) {
  ChordStateMachine m;
  EXPECT_EQ(m.buttonDown(3, ModifierSet::shift, kChordApp, never, anyChord), Out::fireSingle(3, ModifierSet::shift));
  EXPECT_FALSE(m.pending());
  EXPECT_EQ(m.buttonDown(4, ModifierSet::command, kChordApp, always, anyChord), Out::holdLeader());
  // The release carries the press's modifiers, whatever is held now.
  EXPECT_EQ(m.buttonUp(4, kChordApp), Out::fireSingle(4, ModifierSet::command));
  EXPECT_FALSE(m.pending());
  EXPECT_EQ(m.buttonUp(4, kChordApp), Out::passThrough());
}

TEST(ChordStateMachine, ButtonChordTakesTheLeadersModifiersAndFiresOnce) {
  ChordStateMachine m;
  ModifierSet seenModifiers;
  auto hasChord = [&](int leader, int second, ModifierSet mods) {
    seenModifiers = mods;
    return leader == 4 && (second == 2 || second == 3);
  };
  ASSERT_EQ(m.buttonDown(4, ModifierSet::command, kChordApp, always, hasChord), Out::holdLeader());
  EXPECT_EQ(m.buttonDown(2, ModifierSet::shift, kChordApp, always, hasChord), Out::fireChord(4, 2, ModifierSet::command));
  EXPECT_EQ(seenModifiers, ModifierSet::command);
  EXPECT_EQ(m.buttonDown(2, {}, kChordApp, always, hasChord), Out::suppress());
  EXPECT_EQ(m.buttonDown(3, {}, kChordApp, always, hasChord), Out::suppress());
  EXPECT_EQ(m.buttonDown(5, {}, kChordApp, always, hasChord), Out::passThrough());  // no chord 4+5
  EXPECT_EQ(m.buttonUp(2, kChordApp), Out::passThrough());
  EXPECT_EQ(m.buttonUp(4, kChordApp), Out::suppress());
  EXPECT_FALSE(m.pending());
}

TEST(ChordStateMachine, DevicesMustMatchExactly) {
  ChordStateMachine m;
  ASSERT_EQ(m.buttonDown(4, {}, kNone, always, anyChord), Out::holdLeader());
  EXPECT_EQ(m.buttonDown(2, {}, kChordApp, always, anyChord), Out::passThrough());
  EXPECT_EQ(m.buttonUp(4, kChordApp), Out::passThrough());  // an attributed release keeps an unattributed leader
  ASSERT_TRUE(m.pending());
  EXPECT_TRUE(m.attributePendingLeader(4, "A"));
  EXPECT_FALSE(m.attributePendingLeader(4, "B"));  // already attributed
  EXPECT_EQ(m.buttonDown(2, {}, kChordApp, always, anyChord), Out::fireChord(4, 2, {}));
  EXPECT_EQ(m.buttonUp(4, kB), Out::passThrough());
  EXPECT_EQ(m.buttonUp(4, kNone), Out::passThrough());
  EXPECT_EQ(m.buttonUp(4, kChordApp), Out::suppress());

  ChordStateMachine claimed;
  ASSERT_TRUE(claimed.claimGesture(4, {}, kNone));
  EXPECT_FALSE(claimed.attributePendingLeader(4, "A"));  // an interaction blocks attribution
}

TEST(ChordStateMachine, WheelNotchesFireWhileHeldAndNeedTheLeadersModifiers) {
  ChordStateMachine m;
  ASSERT_EQ(m.buttonDown(4, ModifierSet::option, kChordApp, always, anyChord), Out::holdLeader());
  EXPECT_EQ(m.transientControl(101, {}, kChordApp, false, anyChord), Out::passThrough());
  EXPECT_FALSE(m.matchesTransientControl(101, {}, kChordApp, anyChord));
  EXPECT_TRUE(m.matchesTransientControl(101, ModifierSet::option, kChordApp, anyChord));
  EXPECT_EQ(m.transientControl(101, ModifierSet::option, kB, false, anyChord), Out::passThrough());
  EXPECT_EQ(m.transientControl(101, ModifierSet::option, kChordApp, false, noChord), Out::passThrough());
  EXPECT_EQ(m.transientControl(101, ModifierSet::option, kChordApp, false, anyChord), Out::fireChord(4, 101, ModifierSet::option));
  EXPECT_EQ(m.transientControl(101, ModifierSet::option, kChordApp, false, anyChord), Out::fireChord(4, 101, ModifierSet::option));
  EXPECT_EQ(m.pending()->interaction, ChordStateMachine::Interaction::wheel);
  EXPECT_EQ(m.buttonDown(2, {}, kChordApp, always, anyChord), Out::suppress());
  EXPECT_EQ(m.buttonUp(4, kChordApp), Out::suppress());

  // After a button chord, notches are blocked.
  ASSERT_EQ(m.buttonDown(4, {}, kChordApp, always, anyChord), Out::holdLeader());
  ASSERT_EQ(m.buttonDown(2, {}, kChordApp, always, anyChord), Out::fireChord(4, 2, {}));
  EXPECT_EQ(m.transientControl(102, {}, kChordApp, true, anyChord), Out::suppress());
  EXPECT_TRUE(m.matchesTransientControl(102, {}, kChordApp, anyChord));  // ignores the interaction
  EXPECT_EQ(m.transientControl(102, {}, kNone, true, anyChord), Out::passThrough());
}

TEST(ChordStateMachine, GestureClaims) {
  ChordStateMachine m;
  EXPECT_TRUE(m.claimGesture(4, ModifierSet::shift, kChordApp));
  EXPECT_EQ(m.transientControl(101, ModifierSet::shift, kChordApp, false, anyChord), Out::suppress());
  EXPECT_EQ(m.pending()->interaction, ChordStateMachine::Interaction::gesture);
  EXPECT_EQ(m.transientControl(101, ModifierSet::shift, kChordApp, true, anyChord), Out::fireChord(4, 101, ModifierSet::shift));
  EXPECT_EQ(m.pending()->interaction, ChordStateMachine::Interaction::wheel);
  EXPECT_EQ(m.buttonUp(4, kChordApp), Out::suppress());

  ASSERT_EQ(m.buttonDown(4, ModifierSet::command, kChordApp, always, anyChord), Out::holdLeader());
  EXPECT_FALSE(m.claimGesture(5, {}, kChordApp));
  EXPECT_FALSE(m.claimGesture(4, {}, kB));
  EXPECT_TRUE(m.claimGesture(4, ModifierSet::option, kChordApp));  // the claim's modifiers replace the leader's
  EXPECT_EQ(m.pending()->modifiers, ModifierSet::option);
  EXPECT_TRUE(m.pending()->consumedByChord);
  EXPECT_FALSE(m.claimGesture(4, ModifierSet::option, kChordApp));  // already interacted
  EXPECT_FALSE(m.cancelPendingLeader(5));
  EXPECT_TRUE(m.cancelPendingLeader(4));
  EXPECT_FALSE(m.pending());
}

TEST(ConsumedButtonReleaseState, KeysMatchTheDeviceExactly) {
  ConsumedButtonReleaseState s;
  s.consume(3, kNone);
  EXPECT_FALSE(s.consumeRelease(3, kChordApp));
  EXPECT_TRUE(s.consumeRelease(3, kNone));
  EXPECT_FALSE(s.consumeRelease(3, kNone));

  s.consume(3, kNone);
  s.attributeRelease(3, "A");
  EXPECT_EQ(s.buttons(), (std::set<ConsumedButtonReleaseState::Key>{{3, kChordApp}}));
  s.attributeRelease(3, "B");  // nothing unattributed left: no change
  EXPECT_EQ(s.buttons().size(), 1u);
  s.consume(3, kNone);
  s.attributeRelease(3, "A");  // no second copy
  EXPECT_EQ(s.buttons().size(), 1u);

  s.consume(std::set<int>{4, 2}, kB);
  EXPECT_TRUE(s.consumeRelease(2, kB));
  EXPECT_TRUE(s.consumeRelease(4, kB));
  s.reset();
  EXPECT_TRUE(s.buttons().empty());
}

// Released keys are kept for later presses: a key made from a released one names the new
// press's device, never the old one's.
TEST(ConsumedButtonReleaseState, AKeyMadeAfterAReleaseNamesTheNewDevice) {
  using Key = ConsumedButtonReleaseState::Key;
  struct Case {
    std::optional<std::string> first;
    std::optional<std::string> second;
  };
  const Case cases[] = {{kChordApp, kB}, {kChordApp, kNone}, {kNone, kB}, {kB, kB},
                        {std::string(40, 'x'), std::string("short")}};
  for (const auto& c : cases) {
    ConsumedButtonReleaseState s;
    s.consume(3, c.first);
    ASSERT_TRUE(s.consumeRelease(3, c.first));
    s.consume(5, c.second);
    EXPECT_EQ(s.buttons(), (std::set<Key>{{5, c.second}})) << c.first.value_or("none") << " then " << c.second.value_or("none");
    if (c.first != c.second) {
      EXPECT_FALSE(s.consumeRelease(5, c.first));
    }
    EXPECT_TRUE(s.consumeRelease(5, c.second));
    EXPECT_TRUE(s.buttons().empty());
  }
  // A copy holds the same keys, and both go on alone.
  ConsumedButtonReleaseState a;
  a.consume(std::set<int>{2, 4}, kB);
  ASSERT_TRUE(a.consumeRelease(2, kB));
  ConsumedButtonReleaseState b = a;
  b.consume(2, kChordApp);
  EXPECT_EQ(a.buttons(), (std::set<Key>{{4, kB}}));
  EXPECT_EQ(b.buttons(), (std::set<Key>{{2, kChordApp}, {4, kB}}));
}

}  // namespace
}  // namespace corvane
