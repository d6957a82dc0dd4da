// The function key as a press's modifier: held when the press's own flags say so or when the HID
// system's state has its bit, and no other bit of that state, nor the session's state, stands
// in for it.
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

class EventTapFunctionKey : public EventTapFixture {};

TEST_F(EventTapFunctionKey, APressRunsAFunctionMappingOnlyWithTheFunctionBitHeld) {
  using platform::EventSourceStateID;
  namespace Flag = platform::EventFlag;
  const platform::EventFlags everyOtherBit = ~platform::EventFlags{0} & ~Flag::secondaryFn;
  struct Case {
    const char* name;
    platform::EventFlags hidState;
    platform::EventFlags sessionState;
    platform::EventFlags pressFlags;
    bool runs;
  };
  const std::vector<Case> cases = {
      {"the HID system holds the function key", Flag::secondaryFn, 0, 0, true},
      {"the press's own flags hold it", 0, 0, Flag::secondaryFn, true},
      {"every other bit of the HID system", everyOtherBit, 0, 0, false},
      {"the session's state alone", 0, Flag::secondaryFn, 0, false},
      {"nothing held", 0, 0, 0, false},
  };
  apply({mapping(4, shortcutAction(), ButtonPressKind::single, std::nullopt, ModifierSet::function)});
  engine->start();
  host.runDue();
  double at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actions.calls.clear();
    host.eventSystem().setFlagsState(EventSourceStateID::hidSystemState, c.hidState);
    host.eventSystem().setFlagsState(EventSourceStateID::combinedSessionState, c.sessionState);
    host.dispatch().advanceTo(start + at);
    Event press = makeEvent(down(at, 4));
    press.setFlags(c.pressFlags);
    host.eventSystem().injectHardwareEvent(press);
    host.runDue();
    host.dispatch().advanceTo(start + at + 0.05);
    Event release = makeEvent(up(at + 0.05, 4));
    release.setFlags(c.pressFlags);
    host.eventSystem().injectHardwareEvent(release);
    host.runDue();
    host.advance(1);
    at = host.clock().uptime() - start + 1;
    const bool ran = std::any_of(actions.calls.begin(), actions.calls.end(),
                                 [](const std::string& call) { return call.starts_with("perform single keyboardShortcut"); });
    EXPECT_EQ(ran, c.runs);
  }
}

}  // namespace corvane::eventtap_test
