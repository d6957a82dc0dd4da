// Where the engine's lock is free while a mapping runs: a collaborator that asks the engine
// something from another thread during the action gets its answer then, not after the action.
#include <chrono>
#include <future>
#include <optional>

#include "tests/app/eventtap/EventTapFixture.h"
#include "tests/support/WaitLimit.h"

namespace corvane::eventtap_test {

class EventTapLockDiscipline : public EventTapFixture {
 protected:
  void SetUp() override {
    engine->start();
    host.runDue();
  }
};

// A single click of a button that also has a double click waits out the click window; the
// window's timer performs the single mapping with the lock already released.
TEST_F(EventTapLockDiscipline, TheClickWindowsTimerPerformsItsClickWithTheLockReleased) {
  apply({mapping(4, shortcutAction(), ButtonPressKind::single),
         mapping(4, MappingAction::missionControl(MissionControlAction::missionControl), ButtonPressKind::doubleClick)});
  std::optional<std::future<size_t>> asked;
  std::optional<std::future_status> answered;
  actions.duringCall = [&] {
    asked = std::async(std::launch::async, [this] { return engine->resolvedMappings().size(); });
    answered = asked->wait_for(test_support::kWaitLimit);
  };
  EXPECT_EQ(replay({down(0, 4), up(0.05, 4)}), (std::vector<bool>{false, false}));
  EXPECT_TRUE(actions.calls.empty()) << "the click waits for the window to close";
  host.dispatch().advanceTo(start + 0.35);
  host.runDue();
  ASSERT_EQ(actions.calls.size(), 1u);
  EXPECT_TRUE(actions.calls[0].starts_with("perform single keyboardShortcut")) << actions.calls[0];
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(answered, std::future_status::ready) << "the engine's lock was held while the click was performed";
  EXPECT_EQ(asked->get(), 2u);
}

}  // namespace corvane::eventtap_test
