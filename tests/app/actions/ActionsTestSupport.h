#pragma once
// Shared fixture of the action tests: a simulated host, an executor, and a compact view of
// what the executor posted.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/actions/ActionExecutor.h"
#include "core/input/CursorMotionEngine.h"
#include "platform/DesktopKeys.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::ActionsTest {

using platform::EventFlags;
using platform::EventType;

// One posted event as the tables compare it.
struct Out {
  EventType type;
  int64_t code = 0;  // key code for keys; system button number for mouse events; data1 for type 14
  EventFlags flags = 0;
  int64_t clickState = 0;  // mouse events only
  bool operator==(const Out&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Out& o) {
  return os << "{type " << platform::rawValue(o.type) << ", code " << o.code << ", flags 0x" << std::hex << o.flags
            << std::dec << ", click " << o.clickState << "}";
}

inline Out outOf(const platform::Event& e) {
  Out o{e.type()};
  const auto t = e.type();
  if (t == EventType::keyDown || t == EventType::keyUp || t == EventType::flagsChanged) {
    o.code = e.integerField(platform::EventField::keyboardEventKeycode);
  } else if (t == EventType::systemDefined) {
    o.code = e.systemDefined().data1;
  } else if (platform::isMouseEventType(t)) {
    o.code = e.integerField(platform::EventField::mouseEventButtonNumber);
    o.clickState = e.integerField(platform::EventField::mouseEventClickState);
  }
  o.flags = e.flags() & 0x9E0000;  // the modifier bits
  return o;
}

class Fixture : public ::testing::Test {
 protected:
  Fixture() : executor(std::make_unique<ActionExecutor>(host)) {}

  std::vector<platform::Event> postedEvents() const {
    std::vector<platform::Event> out;
    for (const auto& p : host.eventSystem().posted()) out.push_back(p.event);
    return out;
  }
  std::vector<Out> outs() const {
    std::vector<Out> out;
    for (const auto& e : postedEvents()) out.push_back(outOf(e));
    return out;
  }
  void clear() { host.eventSystem().clearRecords(); }
  bool allMarked() const {
    for (const auto& e : postedEvents())
      if (e.integerField(platform::EventField::eventSourceUserData) != CursorEventSource::syntheticMarker) return false;
    return true;
  }

  mutable sim::SimulatedHost host;
  std::unique_ptr<ActionExecutor> executor;
};

constexpr EventFlags kCmd = 0x100000, kShift = 0x20000, kOpt = 0x80000, kCtrl = 0x40000, kFn = 0x800000;
constexpr auto kDown = EventType::keyDown;
constexpr auto kUp = EventType::keyUp;

}  // namespace corvane::ActionsTest
