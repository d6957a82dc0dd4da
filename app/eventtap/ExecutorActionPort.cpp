#include "app/eventtap/ExecutorActionPort.h"

#include "platform/Host.h"

namespace corvane {

ExecutorActionPort::~ExecutorActionPort() = default;

void ExecutorActionPort::perform(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID) {
  executor_.perform(mapping, sourceDeviceID);
}

ExecutorActionPort::WindowCapture ExecutorActionPort::beginWindowSwitchCapture(Point at) {
  // Only queues the capture on the executor's context-action queue; nothing comes back here.
  return executor_.beginWindowSwitchCapture(at);
}

void ExecutorActionPort::performCapturingWindow(const MouseMapping& mapping,
                                                const std::optional<std::string>& sourceDeviceID,
                                                const WindowCapture& capture) {
  executor_.perform(mapping, sourceDeviceID, capture);
}

void ExecutorActionPort::beginMouseHold(const MouseClickSpec& spec, const Uuid& holdID) {
  executor_.beginMouseHold(spec, holdID, executor_.host().eventSystem().cursorPosition());
}

void ExecutorActionPort::releaseMouseHold(const Uuid& holdID) { executor_.releaseMouseHold(holdID); }

void ExecutorActionPort::dragMouseHold(const Uuid& holdID, Point location, Point motion) {
  executor_.dragMouseHold(holdID, location, motion);
}

void ExecutorActionPort::releaseAllMouseHolds() { executor_.releaseAllMouseHolds(); }

void ExecutorActionPort::endHeldActionSequence(const Uuid& mappingID) { executor_.endHeldActionSequence(mappingID); }

bool ExecutorActionPort::cancelAllActionSequences() { return executor_.cancelAllActionSequences(); }

bool ExecutorActionPort::stopActionLoop() { return executor_.stopActionLoop(); }

void ExecutorActionPort::releaseClickLock() { executor_.releaseClickLock(); }

void ExecutorActionPort::postDeferredClick(int button, Point location, ModifierSet held) {
  executor_.postDeferredClick(button, location, held);
}

void ExecutorActionPort::postMouseClickOnMain(int button, int clickCount, Point location, ModifierSet held) {
  executor_.postMouseClickOnMain(button, clickCount, location, held);
}

void ExecutorActionPort::postMouseButtonDown(int button, Point location, ModifierSet held) {
  executor_.postMouseButtonDown(button, location, held);
}

void ExecutorActionPort::repostPointerEvent(const platform::Event& event) {
  executor_.post(event, platform::EventTapLocation::hid);
}

void ExecutorActionPort::beginCanvasPan(CanvasPanStrategy strategy, Point location) {
  executor_.beginCanvasPan(strategy, location);
}

void ExecutorActionPort::dragCanvasPan(CanvasPanStrategy strategy, Point location, Point motion) {
  executor_.dragCanvasPan(strategy, location, motion);
}

void ExecutorActionPort::endCanvasPan(CanvasPanStrategy strategy, Point location) {
  executor_.endCanvasPan(strategy, location);
}

void ExecutorActionPort::postConfiguredScroll(int64_t verticalPixels, int64_t horizontalPixels, int64_t phase,
                                              int64_t momentumPhase) {
  executor_.postConfiguredScroll(verticalPixels, horizontalPixels, phase, momentumPhase, std::nullopt,
                                 kConfiguredScrollPhaseFlagMode);
}

void ExecutorActionPort::postZoomGesture(const MappingAction& action, int64_t phase, double amount) {
  executor_.postZoomGesture(action, phase, amount, /*allowsActivation=*/true);
}

void ExecutorActionPort::stepApplicationSwitcher(const MappingAction& action, int64_t phase) {
  executor_.stepApplicationSwitcher(action, phase);
}

void ExecutorActionPort::invalidateWindowSwitchResults() { executor_.invalidateWindowSwitchResults(); }

void ExecutorActionPort::setMouseHoldEndedObserver(std::function<void(const Uuid& holdID)> observer) {
  executor_.onMouseHoldEnded = std::move(observer);
}

void ExecutorActionPort::attachClickTrace(std::weak_ptr<MouseClickTrace> trace) {
  executor_.mouseClickTrace = std::move(trace);
}

WheelScrollAnimator& ExecutorActionPort::wheelScrollAnimator() {
  if (!wheelScrollAnimator_) wheelScrollAnimator_ = std::make_unique<WheelScrollAnimator>(executor_);
  return *wheelScrollAnimator_;
}

bool ExecutorActionPort::enqueueScroll(const platform::Event& event, const ScrollExperienceSettings& experience,
                                       const WheelScrollOutputOptions& options, double time) {
  return wheelScrollAnimator().addInput(event, experience, options, time);
}

void ExecutorActionPort::cancelScrollAnimation() { wheelScrollAnimator().cancel(); }

void ExecutorActionPort::resetScrollAnimation() { wheelScrollAnimator().reset(); }

void ExecutorActionPort::postDockSwipe(int64_t phase, int kind, double progress, double velocity) {
  executor_.postDockSwipe(phase, kind, progress, velocity);
}

void ExecutorActionPort::postDockSwipeDelta(int64_t phase, double progress, double velocity) {
  executor_.postDockSwipeDelta(phase, progress, velocity);
}

bool ExecutorActionPort::repostScrollEvent(const platform::Event& event) {
  executor_.repostScrollEvent(event);
  return true;
}

void ExecutorActionPort::performZoomStep(const MappingAction& action, double amount) {
  executor_.performZoomStep(action, amount);
}

void ExecutorActionPort::postPanScroll(int64_t verticalPixels, int64_t horizontalPixels, int64_t phase,
                                       int64_t momentumPhase, std::optional<Point> origin,
                                       std::optional<bool> invertedFromDevice) {
  executor_.postConfiguredScroll(verticalPixels, horizontalPixels, phase, momentumPhase, origin,
                                 panPhaseFlagMode(invertedFromDevice));
}

}  // namespace corvane
