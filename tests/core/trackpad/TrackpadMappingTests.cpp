#include <gtest/gtest.h>

#include "core/config/TrackpadMapping.h"

namespace corvane {
namespace {

using G = TrackpadGesture;
using R = TrackpadRegion;
using S = SystemControlAction;

TrackpadTrigger trig(G g, R r, ModifierSet m = {}) { return TrackpadTrigger{g, r, m}; }

TrackpadMapping mapping(TrackpadTrigger t, MappingAction a, bool enabled = true) {
  return TrackpadMapping(Uuid::fromCounter(1), t, std::move(a), enabled);
}

TEST(TrackpadGestureVocabulary, KeysAndEditorChoices) {
  EXPECT_EQ(titleKey(G::continuePinchIn), "trackpad.gesture.continuePinchIn");
  EXPECT_EQ(titleKey(R::dock), "trackpad.region.dock");
  EXPECT_EQ(trackpadSelectableGestures().size(), 17u);
  auto withHold = trackpadGestureEditorChoices(G::holdSwipeUp);
  EXPECT_EQ(withHold.size(), 18u);
  EXPECT_EQ(withHold.back(), G::holdSwipeUp);
  EXPECT_EQ(trackpadGestureEditorChoices(G::swipeLeft), trackpadSelectableGestures());
  EXPECT_THROW(decodeJson<TrackpadGesture>(Json("swipeSideways")), DecodingError);
}

TEST(TrackpadTrigger, SafetyAndConflicts) {
  EXPECT_FALSE(trig(G::swipeUp, R::anywhere).isSafe());
  EXPECT_TRUE(trig(G::swipeUp, R::anywhere, ModifierSet::command).isSafe());
  EXPECT_TRUE(trig(G::swipeUp, R::titlebar).isSafe());
  EXPECT_FALSE(trig(G::swipeUp, R::titlebar, ModifierSet(32)).isSafe());

  const auto cmd = ModifierSet::command;
  const auto anywhere = trig(G::pinchIn, R::anywhere, cmd);
  EXPECT_TRUE(anywhere.conflicts(trig(G::pinchIn, R::tab, cmd)));
  EXPECT_TRUE(trig(G::pinchIn, R::titlebar, cmd).conflicts(anywhere));
  EXPECT_FALSE(anywhere.conflicts(trig(G::pinchIn, R::dock, cmd)));
  EXPECT_FALSE(anywhere.conflicts(trig(G::pinchIn, R::tab)));
  EXPECT_FALSE(anywhere.conflicts(trig(G::pinchOut, R::anywhere, cmd)));
}

TEST(TrackpadMapping, ConflictsDependOnEnabledOnlyForOverlaps) {
  const auto cmd = ModifierSet::command;
  auto a = mapping(trig(G::pinchIn, R::tab, cmd), MappingAction::noAction());
  auto b = mapping(trig(G::pinchIn, R::tab, cmd), MappingAction::noAction(), false);
  EXPECT_TRUE(a.conflicts(b));
  auto c = mapping(trig(G::pinchIn, R::anywhere, cmd), MappingAction::noAction());
  EXPECT_TRUE(a.conflicts(c));
  c.isEnabled = false;
  EXPECT_FALSE(a.conflicts(c));
}

TEST(TrackpadMapping, SupportedActions) {
  struct Case {
    const char* name;
    MappingAction action;
    bool supported;
  };
  const auto loopOf = [](std::vector<MappingAction> v) { return MappingAction::actionLoop(ActionLoopSpec(std::move(v))); };
  const auto click = [](MouseClickMethod m) {
    MouseClickSpec spec;
    spec.method = m;
    return MappingAction::mouseClick(spec);
  };
  ActionSequenceSpec held;
  held.executionMode = ActionSequenceExecutionMode::whileHeld;
  ActionSequenceSpec counted;
  ScrollSpec autoScroll;
  autoScroll.direction = ScrollDirection::autoDirection;
  ScrollSpec upScroll;
  upScroll.direction = ScrollDirection::up;
  const std::vector<Case> cases{
      {"noAction", MappingAction::noAction(), true},
      {"system control", MappingAction::systemControl(S::closeTab), true},
      {"tiling", MappingAction::windowTiling(WindowLayout::leftHalf), true},
      {"repeated while held", MappingAction::repeatedActionSequence(held), false},
      {"repeated count", MappingAction::repeatedActionSequence(counted), true},
      {"click hold", click(MouseClickMethod::hold), false},
      {"double click", click(MouseClickMethod::doubleClick), true},
      {"scroll auto", MappingAction::scroll(ScrollDirection::autoDirection), false},
      {"scroll up", MappingAction::scroll(ScrollDirection::up), true},
      {"configured scroll auto", MappingAction::configuredScroll(autoScroll), false},
      {"configured scroll up", MappingAction::configuredScroll(upScroll), true},
      {"canvas pan", MappingAction::canvasPan(), false},
      {"window management", MappingAction::windowManagement(), false},
      {"window drag", MappingAction::windowDrag(), false},
      {"window resize", MappingAction::windowResize(), false},
      {"empty loop", loopOf({}), true},
      // A loop stores only entries that are themselves supported (a drag never enters one).
      {"loop of controls", loopOf({MappingAction::systemControl(S::closeTab), MappingAction::windowDrag()}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackpadMapping::supports(c.action), c.supported) << c.name;
}

TEST(TrackpadMapping, JsonForm) {
  auto m = mapping(trig(G::swipeLeft, R::titlebar, ModifierSet::shift), MappingAction::noAction());
  Json j = m.toJson();
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"action", "id", "isEnabled", "trigger"}));
  EXPECT_EQ(j["trigger"], Json::parse(R"({"gesture":"swipeLeft","region":"titlebar","modifiers":2})"));

  m.screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds5;
  m.displayBrightnessTarget = DisplayBrightnessTarget::allDisplays;
  m.windowTransitionDuration = 0.25;
  EXPECT_EQ(decodeJson<TrackpadMapping>(m.toJson()), m);

  Json noEnabled = m.toJson();
  noEnabled.erase("isEnabled");
  EXPECT_THROW(decodeJson<TrackpadMapping>(noEnabled), DecodingError);
  Json noDuration = m.toJson();
  noDuration.erase("windowTransitionDuration");
  EXPECT_EQ(decodeJson<TrackpadMapping>(noDuration).windowTransitionDuration, std::nullopt);
  Json badRegion = m.toJson();
  badRegion["trigger"]["region"] = "menu";
  EXPECT_THROW(decodeJson<TrackpadMapping>(badRegion), DecodingError);
  Json badPolicy = m.toJson();
  badPolicy["screenZoomRestorePolicy"] = "never";
  EXPECT_THROW(decodeJson<TrackpadMapping>(badPolicy), DecodingError);
}

TEST(TrackpadMapping, OutputView) {
  auto m = mapping(trig(G::pinchIn, R::tab, ModifierSet::command), MappingAction::systemControl(S::closeTab), false);
  m.windowTransitionDuration = 0.125;
  MouseMapping out = m.output();
  EXPECT_EQ(out.id, m.id);
  EXPECT_EQ(out.trigger, MouseTrigger(2, ModifierSet()));
  EXPECT_EQ(out.action, m.action);
  EXPECT_FALSE(out.isEnabled);
  EXPECT_EQ(out.windowTransitionDuration, 0.125);
  EXPECT_EQ(out.dpiAdjustmentStep, std::nullopt);

  out.id = Uuid::fromCounter(9);
  out.isEnabled = true;
  out.action = MappingAction::windowTiling(WindowLayout::center);
  out.displayBrightnessTarget = DisplayBrightnessTarget::allDisplays;
  out.windowTransitionDuration = std::nullopt;
  auto edited = m;
  edited.setOutput(out);
  EXPECT_EQ(edited.id, m.id);
  EXPECT_EQ(edited.trigger, m.trigger);
  EXPECT_FALSE(edited.isEnabled);
  EXPECT_EQ(edited.action, out.action);
  EXPECT_EQ(edited.displayBrightnessTarget, DisplayBrightnessTarget::allDisplays);
  EXPECT_EQ(edited.windowTransitionDuration, std::nullopt);
}

TEST(TrackpadMapping, WindowPresets) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto plain = TrackpadMapping::windowPresets(ModifierSet());
  ASSERT_EQ(plain.size(), 26u);
  EXPECT_EQ(plain.front().trigger, trig(G::swipeLeft, R::titlebar));
  EXPECT_EQ(plain.front().action, MappingAction::windowTiling(WindowLayout::leftHalf));
  EXPECT_EQ(plain.back().trigger, trig(G::swipeRight, R::dock));
  EXPECT_EQ(plain[16].trigger, trig(G::pinchIn, R::tab));
  EXPECT_NE(plain[0].id, plain[1].id);
  for (const auto& m : plain) EXPECT_TRUE(m.isEnabled && m.isSafe());

  auto global = TrackpadMapping::windowPresets(ModifierSet::function);
  ASSERT_EQ(global.size(), 42u);
  EXPECT_EQ(global[16].trigger, trig(G::swipeLeft, R::anywhere, ModifierSet::function));
  EXPECT_EQ(global[31].trigger, trig(G::holdSwipeRight, R::anywhere, ModifierSet::function));
  EXPECT_EQ(global[31].action, MappingAction::systemControl(S::moveWindowRightSpace));
}

TEST(TrackpadNativeEventPolicy, Reserves) {
  const std::set<G> swipes{G::swipeLeft};
  const std::set<G> pinch{G::pinchIn};
  const std::set<G> tap{G::doubleTap};
  EXPECT_TRUE(TrackpadNativeEventPolicy::reserves(22, true, {G::holdSwipeDown}, 0));
  EXPECT_FALSE(TrackpadNativeEventPolicy::reserves(22, true, pinch, 0));
  EXPECT_FALSE(TrackpadNativeEventPolicy::reserves(22, false, swipes, 0));
  EXPECT_TRUE(TrackpadNativeEventPolicy::reserves(29, false, tap, 22));
  EXPECT_TRUE(TrackpadNativeEventPolicy::reserves(29, false, swipes, 16));
  EXPECT_FALSE(TrackpadNativeEventPolicy::reserves(29, false, {G::swipeUp}, 16));
  EXPECT_TRUE(TrackpadNativeEventPolicy::reserves(29, false, pinch, 8));
  EXPECT_FALSE(TrackpadNativeEventPolicy::reserves(29, false, pinch, 9));
  EXPECT_TRUE(TrackpadNativeEventPolicy::reserves(28, false, {G::pinchOut}, 8));
  EXPECT_FALSE(TrackpadNativeEventPolicy::reserves(28, false, tap, 22));
  EXPECT_FALSE(TrackpadNativeEventPolicy::reserves(30, false, pinch, 8));
}

TEST(TrackpadMapping, ContextActions) {
  int count = 0;
  for (S a : allCases<S>()) count += isTrackpadContextAction(a) ? 1 : 0;
  EXPECT_EQ(count, 11);
  EXPECT_TRUE(isTrackpadContextAction(S::activateApplication));
  EXPECT_TRUE(isTrackpadContextAction(S::moveWindowRightSpace));
  EXPECT_FALSE(isTrackpadContextAction(S::centerWindow));
  EXPECT_EQ(contextSymbol(S::hideApplication), "minus.circle");
  EXPECT_EQ(contextSymbol(S::closeTab), "xmark.circle");
  EXPECT_EQ(contextSymbol(S::lockScreen), "rectangle");
}

}  // namespace
}  // namespace corvane
