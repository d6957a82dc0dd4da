#pragma once
// The action port of the trackpad engine over the action executor. Header-only so that the
// engine's library does not link the executor's; the owner that builds both compiles it.

#include "app/actions/ActionExecutor.h"
#include "app/trackpad/TrackpadPorts.h"

namespace corvane {

class TrackpadExecutorActions final : public TrackpadActionPort {
 public:
  explicit TrackpadExecutorActions(ActionExecutor& executor) : executor_(executor) {}
  void perform(const MouseMapping& mapping) override { executor_.perform(mapping, std::nullopt); }
  void stopHeldOutput() override {
    executor_.cancelAllActionSequences();
    executor_.releaseAllMouseHolds();
    executor_.releaseClickLock();
    executor_.stopActionLoop();
  }

 private:
  ActionExecutor& executor_;
};

}  // namespace corvane
