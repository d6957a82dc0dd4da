#pragma once
// The engine's action port over the real action executor: each call goes to the executor's
// public method of the same purpose.
//
// Where the executor asks for more than the engine knows:
// - `perform` gives no window capture: the executor captures at the pointer when the action runs;
//   `beginWindowSwitchCapture` and `performCapturingWindow` pass the press's capture through.
// - `beginMouseHold` passes the pointer now (the executor presses at the pointer anyway).
// - `postConfiguredScroll` (the engine's motion scroll) posts at the pointer, in phase-flag
//   mode 2: the phase flag is raised for phased frames and left alone for unphased ones.
// - `postPanScroll` sets the flag to the pan's inverted-from-device answer when it has one
//   (mode 1 inverted, mode 0 not) and falls back to mode 2 otherwise.
// - `postZoomGesture` always allows activation: a directional drag's pinch zoom may bring its
//   target application forward at the gesture's start.
// - The smooth-scroll animator (`WheelScrollAnimator`) is created here on first use and kept;
//   it posts through the same executor.

#include <memory>

#include "app/actions/ActionExecutor.h"
#include "app/actions/WheelScrollAnimator.h"
#include "app/eventtap/EventTapPorts.h"

namespace corvane {

class ExecutorActionPort final : public EventTapActionPort {
 public:
  static constexpr int kConfiguredScrollPhaseFlagMode = 2;
  // The executor's phase-flag mode for a pan frame.
  static int panPhaseFlagMode(std::optional<bool> invertedFromDevice) {
    return invertedFromDevice ? (*invertedFromDevice ? 1 : 0) : kConfiguredScrollPhaseFlagMode;
  }

  explicit ExecutorActionPort(ActionExecutor& executor) : executor_(executor) {}
  ~ExecutorActionPort() override;

  void perform(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID) override;
  WindowCapture beginWindowSwitchCapture(Point at) override;
  void performCapturingWindow(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID,
                              const WindowCapture& capture) override;
  void beginMouseHold(const MouseClickSpec& spec, const Uuid& holdID) override;
  void releaseMouseHold(const Uuid& holdID) override;
  void dragMouseHold(const Uuid& holdID, Point location, Point motion) override;
  void releaseAllMouseHolds() override;
  void endHeldActionSequence(const Uuid& mappingID) override;
  bool cancelAllActionSequences() override;
  bool stopActionLoop() override;
  void releaseClickLock() override;
  void postDeferredClick(int button, Point location, ModifierSet held) override;
  void postMouseClickOnMain(int button, int clickCount, Point location, ModifierSet held) override;
  void postMouseButtonDown(int button, Point location, ModifierSet held) override;
  void repostPointerEvent(const platform::Event& event) override;
  void beginCanvasPan(CanvasPanStrategy strategy, Point location) override;
  void dragCanvasPan(CanvasPanStrategy strategy, Point location, Point motion) override;
  void endCanvasPan(CanvasPanStrategy strategy, Point location) override;
  void postConfiguredScroll(int64_t verticalPixels, int64_t horizontalPixels, int64_t phase,
                            int64_t momentumPhase) override;
  void postZoomGesture(const MappingAction& action, int64_t phase, double amount) override;
  void stepApplicationSwitcher(const MappingAction& action, int64_t phase) override;
  void invalidateWindowSwitchResults() override;
  // Installs the executor's `onMouseHoldEnded` (the engine hops it to its main queue).
  void setMouseHoldEndedObserver(std::function<void(const Uuid& holdID)> observer) override;
  // Sets the executor's click tracer.
  void attachClickTrace(std::weak_ptr<MouseClickTrace> trace) override;
  bool enqueueScroll(const platform::Event& event, const ScrollExperienceSettings& experience,
                     const WheelScrollOutputOptions& options, double time) override;
  void cancelScrollAnimation() override;
  void resetScrollAnimation() override;
  void postDockSwipe(int64_t phase, int kind, double progress, double velocity) override;
  void postDockSwipeDelta(int64_t phase, double progress, double velocity) override;
  void performZoomStep(const MappingAction& action, double amount) override;
  bool repostScrollEvent(const platform::Event& event) override;
  void postPanScroll(int64_t verticalPixels, int64_t horizontalPixels, int64_t phase, int64_t momentumPhase,
                     std::optional<Point> origin, std::optional<bool> invertedFromDevice) override;

  // The animator, created on first use.
  WheelScrollAnimator& wheelScrollAnimator();

 private:
  ActionExecutor& executor_;
  std::unique_ptr<WheelScrollAnimator> wheelScrollAnimator_;
};

}  // namespace corvane
