#pragma once
// The live event system's input over fake device nodes, as tests drive it: no event loop (the
// test pumps the input itself) and record times read as the clock's uptime.

#include <memory>
#include <optional>

#include "platform/live/LiveEventSystem.h"
#include "tests/support/FakeEvdevNodes.h"

namespace corvane::live {

inline LiveEventSystem::Input fakeNodesInput(const std::shared_ptr<FakeEvdevNodes>& nodes, platform::Logger logger,
                                             std::optional<bool> displayGivesPointer = std::nullopt) {
  return LiveEventSystem::Input{.devices = {nodes, nodes->sysfsRoot(), nodes->deviceFolder()},
                                .logger = std::move(logger),
                                .watchWithEventLoop = false,
                                .tickOffsetNanoseconds = 0,
                                .displayGivesPointer = displayGivesPointer};
}

}  // namespace corvane::live
