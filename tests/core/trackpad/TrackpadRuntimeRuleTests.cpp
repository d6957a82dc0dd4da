#include <gtest/gtest.h>

#include <unordered_set>

#include "core/trackpad/TrackpadRuntimeRule.h"

namespace corvane {
namespace {

using G = TrackpadGesture;
using R = TrackpadRegion;
using S = SystemControlAction;
using A = TrackpadRuntimeAction;
using Rule = TrackpadRuntimeRule;

const ModifierSet none;
const ModifierSet fn = ModifierSet::function;
const ModifierSet cmd = ModifierSet::command;
const ModifierSet ctrl = ModifierSet::control;

TrackpadMapping ruleMapping(G g, R r, MappingAction a, ModifierSet m = {}, bool enabled = true) {
  return TrackpadMapping(Uuid::random(), TrackpadTrigger{g, r, m}, std::move(a), enabled);
}

CorvaneConfiguration ruleConfig(std::vector<TrackpadMapping> mappings, std::optional<TrackpadGestureOptions> options = {},
                            std::set<std::string> ignored = {}) {
  Profile p;
  p.trackpadMappings = std::move(mappings);
  p.trackpadGestureOptions = std::move(options);
  CorvaneConfiguration c;
  c.profiles = {p};
  c.ignoredTrackpadApplications = std::move(ignored);
  return c;
}

std::vector<Rule> rules(const CorvaneConfiguration& c, R region, ModifierSet m, bool includeExplicit = true) {
  return resolvedTrackpadRuntimeRules(c, std::string("com.example.app"), region, m, includeExplicit);
}

std::vector<G> gestures(const std::vector<Rule>& rs) {
  std::vector<G> out;
  for (const auto& r : rs) out.push_back(r.trigger.gesture);
  return out;
}

Rule rule(G g, A action, R region = R::titlebar, ModifierSet m = {}) { return Rule{{g, region, m}, std::move(action)}; }

TEST(TrackpadRuntimeRule, MatchingFallsBackForContinuedGestures) {
  const auto up = rule(G::swipeUp, A::moveDisplay(TrackpadDirection::up));
  const auto continued = rule(G::continueSwipeUp, A::moveDisplay(TrackpadDirection::down));
  const auto pinch = rule(G::pinchIn, A::arrangeThree(TrackpadTripleLayout::rows));
  EXPECT_EQ(Rule::matching(G::continueSwipeUp, {up}), up);
  EXPECT_EQ(Rule::matching(G::continueSwipeUp, {up, continued}), continued);
  EXPECT_EQ(Rule::matching(G::continuePinchIn, {up, pinch}), pinch);
  EXPECT_EQ(Rule::matching(G::pinchOut, {up, pinch}), std::nullopt);
}

TEST(TrackpadRuntimeRule, ActionMembers) {
  const auto activate = A::mapping(ruleMapping(G::hold, R::dock, MappingAction::systemControl(S::activateApplication)));
  EXPECT_TRUE(activate.isActivateApplication());
  EXPECT_FALSE(activate.isNoAction());
  EXPECT_TRUE(A::mapping(ruleMapping(G::hold, R::dock, MappingAction::noAction())).isNoAction());
  EXPECT_FALSE(A::moveDisplay(TrackpadDirection::up).isNoAction());
  EXPECT_EQ(A::mapping(ruleMapping(G::swipeUp, R::titlebar, MappingAction::windowTiling(WindowLayout::maximize))).liveWindowCommand(),
            WindowPanelCommand::fill());
  EXPECT_EQ(A::mapping(ruleMapping(G::swipeUp, R::titlebar, MappingAction::systemControl(S::centerWindow))).liveWindowCommand(),
            WindowPanelCommand::layout(WindowLayout::center));
  EXPECT_EQ(A::mapping(ruleMapping(G::swipeUp, R::titlebar, MappingAction::systemControl(S::fullscreenWindow))).liveWindowCommand(),
            std::nullopt);
  EXPECT_EQ(A::arrangeThree(TrackpadTripleLayout::columns).liveWindowCommand(),
            WindowPanelCommand::arrangeThree(TrackpadTripleLayout::columns));
  EXPECT_TRUE(A::snap(TrackpadSnapLayout::nearMaximize()).supportsLiveLayout());
  EXPECT_FALSE(A::moveDisplay(TrackpadDirection::left).supportsLiveLayout());
  std::unordered_set<Rule> set{rule(G::hold, activate), rule(G::hold, activate), rule(G::hold, activate, R::dock)};
  EXPECT_EQ(set.size(), 2u);
}

TEST(TrackpadRuntimeRule, ExplicitRulesPreferActiveAndRegion) {
  const auto left = MappingAction::windowTiling(WindowLayout::leftHalf);
  const auto close = MappingAction::systemControl(S::closeWindow);
  auto c = ruleConfig({ruleMapping(G::swipeLeft, R::anywhere, close, cmd), ruleMapping(G::swipeLeft, R::titlebar, left, cmd),
                   ruleMapping(G::pinchIn, R::titlebar, close, cmd, false), ruleMapping(G::pinchIn, R::anywhere, left, cmd)});
  auto rs = rules(c, R::titlebar, cmd);
  // Command is the displays modifier of the default options: the explicit rules come first,
  // then the moveDisplay rules whose gestures they do not take.
  EXPECT_EQ(gestures(rs), (std::vector<G>{G::swipeLeft, G::pinchIn, G::swipeRight, G::swipeUp, G::swipeDown,
                                          G::continueSwipeUp, G::continueSwipeDown}));
  EXPECT_EQ(rs[0].trigger, (TrackpadTrigger{G::swipeLeft, R::titlebar, cmd}));
  EXPECT_EQ(rs[0].action.getIf<A::Mapping>()->value.action, left);  // the title-bar mapping wins
  EXPECT_EQ(rs[1].action.getIf<A::Mapping>()->value.action, left);  // enabled anywhere beats disabled titlebar
  EXPECT_EQ(rs[1].action.getIf<A::Mapping>()->value.trigger.region, R::anywhere);  // keeps its stored trigger
  EXPECT_EQ(rs[1].trigger.region, R::titlebar);
}

TEST(TrackpadRuntimeRule, DisplaysModifierOnTitlebarWithDisabledMapping) {
  auto c = ruleConfig({ruleMapping(G::swipeLeft, R::titlebar, MappingAction::windowTiling(WindowLayout::leftHalf), cmd, false)});
  auto rs = rules(c, R::titlebar, cmd);
  EXPECT_EQ(gestures(rs), (std::vector<G>{G::swipeLeft, G::swipeRight, G::swipeUp, G::swipeDown, G::continueSwipeUp,
                                          G::continueSwipeDown}));
  EXPECT_TRUE(rs[0].action.isNoAction());
  EXPECT_EQ(rs[1].action, A::moveDisplay(TrackpadDirection::right));
  EXPECT_EQ(rs[5].action, A::moveDisplay(TrackpadDirection::down));
  for (const auto& r : rs) EXPECT_EQ(r.trigger.modifiers, cmd);
}

TEST(TrackpadRuntimeRule, ExtensionModifierTable) {
  const auto empty = ruleConfig({});
  struct Case {
    const char* name;
    R region;
    ModifierSet held;
    size_t count;
  };
  const std::vector<Case> cases{
      {"function+command on a body: displays", R::anywhere, fn | cmd, 6},
      {"command on a body: explicit only", R::anywhere, cmd, 0},
      {"command+shift on a title bar: both held", R::titlebar, cmd | ModifierSet::shift, 0},
      {"shift on a title bar: snap rules", R::titlebar, ModifierSet::shift, 15},
      {"control+option on a title bar", R::titlebar, ctrl | ModifierSet::option, 0},
      {"control on a title bar: Spaces", R::titlebar, ctrl, 2},
      {"function+control on a body: Spaces", R::anywhere, fn | ctrl, 2},
      {"command+option on a title bar", R::titlebar, cmd | ModifierSet::option, 0},
      {"tab with command", R::tab, cmd, 0},
      {"dock with shift", R::dock, ModifierSet::shift, 0},
      {"nothing held on a title bar", R::titlebar, none, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(rules(empty, c.region, c.held).size(), c.count) << c.name;
  auto displays = rules(empty, R::anywhere, fn | cmd);
  for (const auto& r : displays) EXPECT_EQ(r.trigger, (TrackpadTrigger{r.trigger.gesture, R::anywhere, fn | cmd}));
  auto snaps = rules(empty, R::titlebar, ModifierSet::shift);
  EXPECT_EQ(snaps.back(), rule(G::hold, A::snap({TrackpadSnapLayout::Axis::horizontal, TrackpadSnapLayout::Span::middleThird,
                                                 TrackpadSnapLayout::Band::full}),
                               R::titlebar, ModifierSet::shift));
}

TEST(TrackpadRuntimeRule, SpacesRulesYieldToExplicitOnes) {
  auto spaces = rules(ruleConfig({}), R::titlebar, ctrl);
  ASSERT_EQ(spaces.size(), 2u);
  EXPECT_EQ(spaces[0].action.getIf<A::Mapping>()->value.action, MappingAction::systemControl(S::moveWindowLeftSpace));
  EXPECT_EQ(spaces[0].action.getIf<A::Mapping>()->value.trigger, (TrackpadTrigger{G::swipeLeft, R::titlebar, ctrl}));
  auto c = ruleConfig({ruleMapping(G::swipeLeft, R::titlebar, MappingAction::noAction(), ctrl)});
  auto rs = rules(c, R::titlebar, ctrl);
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_TRUE(rs[0].action.isNoAction());
  EXPECT_EQ(rs[1].trigger.gesture, G::swipeRight);
}

TEST(TrackpadRuntimeRule, WindowWideReusesTitlebarMappings) {
  const auto left = MappingAction::windowTiling(WindowLayout::leftHalf);
  auto c = ruleConfig({ruleMapping(G::swipeLeft, R::titlebar, left), ruleMapping(G::swipeRight, R::titlebar, left, none, false),
                   ruleMapping(G::pinchIn, R::anywhere, MappingAction::systemControl(S::closeWindow))});
  auto body = rules(c, R::anywhere, fn);
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(body[0].trigger, (TrackpadTrigger{G::swipeLeft, R::anywhere, fn}));
  EXPECT_EQ(body[0].action.getIf<A::Mapping>()->value.trigger.region, R::titlebar);
  // Without the window-wide modifier the body only gets explicit rules: the unqualified
  // anywhere mapping is unsafe and yields a no-action rule.
  auto plain = rules(c, R::anywhere, none);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_TRUE(plain[0].action.isNoAction());
  EXPECT_TRUE(rules(c, R::titlebar, none, false).empty());
}

TEST(TrackpadRuntimeRule, IgnoredAndInvalidOptions) {
  auto ignored = ruleConfig({ruleMapping(G::swipeLeft, R::titlebar, MappingAction::noAction())}, std::nullopt, {"com.example.app"});
  EXPECT_TRUE(rules(ignored, R::titlebar, ModifierSet::shift).empty());
  TrackpadGestureOptions colliding;
  colliding.moveBetweenDisplays = TrackpadExtensionModifier::function;  // same as windowWide
  auto invalid = ruleConfig({ruleMapping(G::swipeLeft, R::anywhere, MappingAction::noAction(), cmd)}, colliding);
  EXPECT_EQ(rules(invalid, R::anywhere, fn).size(), 0u);
  EXPECT_EQ(rules(invalid, R::anywhere, cmd).size(), 1u);
  // Capture then depends on an active anywhere mapping with exactly those modifiers.
  EXPECT_FALSE(permitsWindowWideTrackpadCapture(invalid, fn));
  EXPECT_FALSE(permitsWindowWideTrackpadCapture(invalid, cmd));  // its action is noAction
  auto acting = ruleConfig({ruleMapping(G::swipeLeft, R::anywhere, MappingAction::systemControl(S::closeWindow), cmd)}, colliding);
  EXPECT_TRUE(permitsWindowWideTrackpadCapture(acting, cmd));
  EXPECT_FALSE(permitsWindowWideTrackpadCapture(acting, cmd | ModifierSet::shift));
}

TEST(TrackpadRuntimeRule, WindowWideCapture) {
  EXPECT_TRUE(permitsWindowWideTrackpadCapture(ruleConfig({}), fn | ModifierSet::shift));
  EXPECT_FALSE(permitsWindowWideTrackpadCapture(ruleConfig({}), none));
  EXPECT_FALSE(permitsWindowWideTrackpadCapture(ruleConfig({}), cmd));
  auto disabled = ruleConfig({});
  disabled.profiles[0].isEnabled = false;
  EXPECT_FALSE(permitsWindowWideTrackpadCapture(disabled, fn));
  EXPECT_FALSE(permitsWindowWideTrackpadCapture(CorvaneConfiguration(), fn));
}

TEST(TrackpadRuntimeRule, AvailableForWindow) {
  const auto layout = A::mapping(ruleMapping(G::swipeLeft, R::titlebar, MappingAction::windowTiling(WindowLayout::leftHalf)));
  const auto control = A::mapping(ruleMapping(G::swipeDown, R::titlebar, MappingAction::systemControl(S::minimizeWindow)));
  EXPECT_EQ(rule(G::swipeLeft, layout).availableForWindow(true, false), std::nullopt);
  EXPECT_TRUE(rule(G::swipeLeft, layout, R::tab).availableForWindow(true, false).has_value());
  EXPECT_TRUE(rule(G::swipeLeft, layout).availableForWindow(false, false).has_value());
  EXPECT_TRUE(rule(G::swipeDown, control).availableForWindow(true, false).has_value());
  EXPECT_EQ(rule(G::swipeUp, A::snap(TrackpadSnapLayout::nearMaximize()), R::anywhere).availableForWindow(true, false),
            std::nullopt);
  EXPECT_EQ(rule(G::swipeUp, A::moveDisplay(TrackpadDirection::up)).availableForWindow(true, false), std::nullopt);
  EXPECT_TRUE(rule(G::pinchOut, layout).availableForWindow(true, false).has_value());
  EXPECT_EQ(rule(G::swipeDown, control, R::dock).availableForWindow(false, true), std::nullopt);
  EXPECT_TRUE(rule(G::continuePinchIn, layout).availableForWindow(false, true).has_value());
}

}  // namespace
}  // namespace corvane
