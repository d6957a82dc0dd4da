#include <gtest/gtest.h>

#include "core/config/MappingAction.h"
#include "tests/core/config/TestSupport.h"

namespace corvane {
namespace {

using A = MappingAction;
using testing::decodeErrorText;
using testing::decodeText;

constexpr const char* kKeyCount = "Invalid number of keys found, expected one.";

ShortcutSpec shortcut(const char* display) { return ShortcutSpec(8, ModifierSet::command, display); }

TEST(MappingActionTest, CaseKeysAndPayloadObjects) {
  EXPECT_EQ(decodeText<A>(R"({"scroll":{"_0":"up"},"comment":1})"), A::scroll(ScrollDirection::up));
  EXPECT_EQ(decodeText<A>(R"({"noAction":{}})"), A::noAction());
  for (const char* bad : {"{}", R"({"comment":{}})", R"({"noAction":{},"canvasPan":{}})"}) {
    EXPECT_EQ(decodeErrorText<A>(bad), kKeyCount) << bad;
  }
  for (const char* bad : {R"({"noAction":true})", R"({"noAction":null})", R"({"openURL":{}})", R"([])"}) {
    EXPECT_FALSE(decodeErrorText<A>(bad).empty()) << bad;
  }
  auto app = A::openApplication("com.example.mail", std::nullopt);
  EXPECT_EQ(app.toJson(), parseJson(R"({"openApplication":{"bundleIdentifier":"com.example.mail"}})"));
  EXPECT_EQ(decodeText<A>(R"({"openApplication":{"bundleIdentifier":"com.example.mail","path":null}})"), app);
  EXPECT_EQ(A::windowDrag().toJson(), parseJson(R"({"windowDrag":{}})"));
}

TEST(MappingActionTest, Titles) {
  auto steps = std::vector<ActionSequenceStep>{ActionSequenceStep::key(shortcut("⌘C")), ActionSequenceStep::wait(0.5),
                                               ActionSequenceStep::key(shortcut("⌘V"))};
  EXPECT_EQ(A::repeatedActionSequence(ActionSequenceSpec::make(std::nullopt, steps, 3)).title(),
            "⌘C \u2192 0.5s \u2192 ⌘V \u00D7 3");
  EXPECT_EQ(A::repeatedActionSequence(
                ActionSequenceSpec::make(std::nullopt, steps, 3, ActionSequenceExecutionMode::toggle))
                .title(),
            "⌘C \u2192 0.5s \u2192 ⌘V \u21BB\u21B9");
  EXPECT_EQ(A::repeatedActionSequence(ActionSequenceSpec::make(std::nullopt, {}, 3)).title(), " \u00D7 3");
  EXPECT_EQ(A::actionSequence({ActionSequenceStep::wait(1.0),
                               ActionSequenceStep::mouseButtonEvent(
                                   ActionSequenceMouseButtonEvent::make(4, true, {}))})
                .title(),
            "1.0s \u2192 \u2193 Mouse 4");
  EXPECT_EQ(A::openApplication("x", "/Applications/Mail.app").title(), "Mail");
  EXPECT_EQ(A::openApplication("x", std::nullopt).title(), "Application");
  EXPECT_EQ(A::actionLoop(ActionLoopSpec({A::mouse(MouseOutputAction::leftClick), A::zoom(ZoomAction::smartZoom),
                                          A::system(SystemAction::mute)}))
                .title(),
            "actionLoop.3");
  EXPECT_EQ(A::windowDrag().title(), "windowDrag.title");
  EXPECT_EQ(A::zoom(ZoomAction::pinchZoomIn).title(), "pinchZoomIn");
  EXPECT_EQ(A::configuredScroll(ScrollSpec::withDirection(ScrollDirection::left)).title(), "scroll.left");
  EXPECT_EQ(A::windowTiling(WindowLayout::leftHalf).title(), "windowLayout.leftHalf");
  EXPECT_EQ(A::windowArrangement(WindowArrangement::quarters).title(), "windowArrangement.quarters");
}

TEST(MappingActionTest, RetiredActionsAndPredicates) {
  EXPECT_EQ(A::canvasPan().removingRetiredActions(), A::noAction());
  EXPECT_EQ(A::systemControl(SystemControlAction::lockScreen).removingRetiredActions(),
            A::systemControl(SystemControlAction::lockScreen));
  ActionLoopSpec raw;
  // Built through JSON, the only way a retired action can sit in a loop.
  raw = decodeText<ActionLoopSpec>(R"([{"systemControl":{"_0":"stageManager"}},{"mouse":{"_0":"leftClick"}}])");
  ASSERT_EQ(raw.actions().size(), 2u);
  EXPECT_EQ(A::actionLoop(raw).removingRetiredActions(),
            A::actionLoop(ActionLoopSpec({A::mouse(MouseOutputAction::leftClick)})));
  EXPECT_FALSE(A::deviceControl(DeviceControlAction::switchWheelMode).containsDPIAdjustment());
  EXPECT_TRUE(A::actionLoop(ActionLoopSpec({A::mouse(MouseOutputAction::leftClick),
                                            A::deviceControl(DeviceControlAction::decreaseDPI)}))
                  .containsDPIAdjustment() == false);  // device control is no loop entry
  EXPECT_TRUE(A::zoom(ZoomAction::screenZoomIn).containsScreenZoomIn());
  EXPECT_TRUE(A::actionLoop(ActionLoopSpec({A::systemControl(SystemControlAction::keyboardBacklightDown)}))
                  .containsDisplayBrightnessAdjustment());
  EXPECT_EQ(clickActionForMouseButton(0), std::nullopt);
  EXPECT_EQ(clickActionForMouseButton(31), std::nullopt);
  EXPECT_EQ(clickActionForMouseButton(4), MouseOutputAction::button4Click);
  EXPECT_EQ(clickActionForMouseButton(30), MouseOutputAction::button30Click);
}

TEST(ActionLoopTest, AdmissionAndCycling) {
  auto spec = decodeText<ActionLoopSpec>(
      R"([{"keyboardShortcut":{"_0":{"keyCode":8,"modifiers":1,"display":"c"}}},{"canvasPan":{}},
          {"scroll":{"_0":"auto"}},{"scroll":{"_0":"up"}},{"noAction":{}}])");
  EXPECT_EQ(spec.actions(), (std::vector<A>{A::keyboardShortcut(ShortcutSpec(8, ModifierSet::command, "c")),
                                            A::scroll(ScrollDirection::up)}));
  EXPECT_EQ(spec.toJson().size(), 2u);
  ActionLoopSpec set;
  set.setActions({A::actionLoop(ActionLoopSpec({A::mouse(MouseOutputAction::leftClick)})),
                  A::mouse(MouseOutputAction::leftClick)});
  EXPECT_EQ(set.actions(), (std::vector<A>{A::mouse(MouseOutputAction::leftClick)}));

  const A a = A::mouse(MouseOutputAction::leftClick), b = A::mouse(MouseOutputAction::rightClick),
          c = A::mouse(MouseOutputAction::middleClick), d = A::mouse(MouseOutputAction::back);
  ActionLoopSpec abc({a, b, c});
  ActionLoopState state;
  const Uuid one = Uuid::fromCounter(1), two = Uuid::fromCounter(2);
  std::vector<A> got;
  for (int i = 0; i < 4; ++i) got.push_back(*state.nextAction(abc, one));
  EXPECT_EQ(got, (std::vector<A>{a, b, c, a}));
  ActionLoopState alternating;
  got.clear();
  for (int i = 0; i < 3; ++i) {
    got.push_back(*alternating.nextAction(abc, one));
    got.push_back(*alternating.nextAction(abc, two));
  }
  EXPECT_EQ(got, (std::vector<A>{a, a, b, b, c, c}));

  ActionLoopCursor cursor;
  cursor.nextAction(abc);
  cursor.nextAction(abc);
  EXPECT_EQ(cursor.nextAction(ActionLoopSpec({a, b, d})), a);  // edited loop restarts
  ActionLoopCursor far{{a, b, c}, 7};
  EXPECT_EQ(far.nextAction(abc), c);
  EXPECT_EQ(far.nextIndex, 0);
  ActionLoopCursor empty{{a}, 3};
  EXPECT_EQ(empty.nextAction(ActionLoopSpec{}), std::nullopt);
  EXPECT_EQ(empty, ActionLoopCursor{});
}

std::string nestedLoops(int depth) {
  std::string text = R"({"noAction":{}})";
  for (int i = 0; i < depth; ++i) text = R"({"actionLoop":{"_0":[)" + text + "]}}";
  return text;
}

TEST(ActionLoopTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
  // Nested loops are dropped after decoding, so a document that real use produces never nests;
  // a crafted one could nest deep enough to overflow the stack.
  EXPECT_EQ(decodeText<A>(nestedLoops(ActionLoopSpec::kMaxDecodingDepth)), A::actionLoop(ActionLoopSpec{}));
  const std::string error = decodeErrorText<A>(nestedLoops(ActionLoopSpec::kMaxDecodingDepth + 1));
  EXPECT_NE(error.find("nested"), std::string::npos) << error;
  EXPECT_FALSE(decodeErrorText<A>(nestedLoops(1000)).empty());
  // The depth count is released after a failure.
  EXPECT_NO_THROW(decodeText<A>(nestedLoops(3)));
}

}  // namespace
}  // namespace corvane
