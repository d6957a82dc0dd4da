#include "ActionsTestSupport.h"

namespace corvane::ActionsTest {
namespace {

class SwitchingTest : public Fixture {
 protected:
  const std::vector<Out> releases{{kUp, 55, 0}, {kUp, 56, 0}, {kUp, 58, 0}, {kUp, 59, 0}};
  static std::vector<Out> concat(std::vector<Out> a, const std::vector<Out>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// This desktop's application switcher is Alt+Tab.
TEST_F(SwitchingTest, SwitcherActionsAreDebouncedAndReleaseTheModifiersAfterwards) {
  const std::vector<Out> commandTab{{kDown, 58, kOpt}, {kDown, 48, kOpt}, {kUp, 48, kOpt}, {kUp, 58, 0}};
  executor->performApplicationSwitcherAction(ApplicationSwitcherAction::nextApplication);
  EXPECT_EQ(outs(), commandTab);
  host.advance(0.08);
  EXPECT_EQ(outs(), concat(commandTab, releases));
  clear();
  host.advance(0.12);  // 0.2 s after the first
  executor->performApplicationSwitcherAction(ApplicationSwitcherAction::nextApplication);
  EXPECT_EQ(outs(), releases);
  clear();
  host.advance(0.2);  // 0.4 s after the first
  executor->performApplicationSwitcherAction(ApplicationSwitcherAction::previousApplication);
  EXPECT_EQ(outs().size(), 6u);
  EXPECT_EQ(outs()[2], (Out{kDown, 48, kOpt | kShift}));
}

TEST_F(SwitchingTest, SteppedSwitcherHoldsAltAcrossSteps) {
  const auto next = MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication);
  for (int64_t phase : {1, 2, 2, 4}) executor->stepApplicationSwitcher(next, phase);
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 58, kOpt}, {kDown, 48, kOpt}, {kUp, 48, kOpt}, {kDown, 48, kOpt},
                                      {kUp, 48, kOpt}, {kDown, 48, kOpt}, {kUp, 48, kOpt}, {kUp, 58, 0}}));
  clear();
  const auto previous = MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication);
  executor->stepApplicationSwitcher(previous, 1);
  executor->stepApplicationSwitcher(previous, 8);
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 58, kOpt}, {kDown, 48, kOpt | kShift}, {kUp, 48, kOpt | kShift},
                                      {kDown, 53, kOpt}, {kUp, 53, kOpt}, {kUp, 58, 0}}));
}

TEST_F(SwitchingTest, SpaceSwitchesHoldControlOnTheWorkerAndAreDebounced) {
  const auto right = MappingAction::missionControl(MissionControlAction::moveRightSpace);
  executor->execute(right, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  executor->execute(MappingAction::system(SystemAction::spaceLeft), std::nullopt, 0, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt);  // within 0.32 s: refused
  EXPECT_TRUE(outs().empty()) << "the worker posts";
  host.advance(1);
  EXPECT_EQ(outs(), (std::vector<Out>{{EventType::flagsChanged, 59, kCtrl},
                                      {kDown, 124, kCtrl | kFn},
                                      {kUp, 124, kCtrl | kFn},
                                      {EventType::flagsChanged, 59, 0}}));
  const auto posted = host.eventSystem().posted();
  EXPECT_NEAR(posted.back().event.timestamp() - posted.front().event.timestamp(), 0.12e9, 1e3);

  clear();
  host.eventSystem().setFlagsState(platform::EventSourceStateID::hidSystemState, kCtrl);
  executor->execute(MappingAction::missionControl(MissionControlAction::switchDesktop2), std::nullopt, 0,
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  host.advance(1);
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 19, kCtrl}, {kUp, 19, kCtrl}})) << "Control already held";
}

}  // namespace
}  // namespace corvane::ActionsTest
