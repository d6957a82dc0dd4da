#pragma once
// What the behaviour units of the event tap engine ask of the engine itself, and nothing of each
// other: the host and its event system, the collaborators' ports, the hooks an owner installed,
// the diagnostics and click-trace helpers, the taps the engine raises on their behalf, and a
// weak handle for work that may outlive the engine. Plain calls (no virtual call per event).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/diagnostics/MouseClickTrace.h"
#include "app/eventtap/EventTapPorts.h"
#include "app/system/MotionScrollFeedback.h"
#include "core/config/WheelInputDirection.h"
#include "core/input/ButtonSourceObservationQueue.h"
#include "platform/Host.h"

namespace corvane::eventtap {

struct CoordinatorState;

// The hooks an owner installs on the engine (EventTapEngine.h says what each does), read where
// they are used; unset unless installed.
struct EngineHooks {
  const std::function<void(const MouseMapping&, const std::optional<std::string>&)>& mappingDispatcher;
  const std::function<void(int, Point, int)>& originalClickForwarder;
  const std::function<void(const MappingAction&, double, double, int64_t)>& nativeGestureObserver;
  const std::function<bool(const platform::Event&)>& isScrollDirectionInvertedFromDevice;
  const std::function<bool()>& appExposeGestureEnabled;
  const std::function<void(const MotionScrollFeedbackEvent&)>& onMotionScrollFeedback;
  const std::function<void(const std::string&, WheelInputDirection)>& onHorizontalWheelActivity;
};

class UnitContext {
 public:
  UnitContext(platform::Host& host, const EventTapCollaborators& ports, const EngineHooks& hooks,
              CoordinatorState& coordinator);
  ~UnitContext();
  UnitContext(const UnitContext&) = delete;
  UnitContext& operator=(const UnitContext&) = delete;

  platform::Host& host;
  platform::EventSystem& events;
  platform::DispatchQueue& main;
  const EventTapCollaborators& ports;
  const EngineHooks hooks;

  // The wheel-chord and pointer-motion taps, made by the engine (its callbacks); null when the
  // event system refuses one.
  std::function<std::shared_ptr<platform::EventTap>()> createWheelChordTap;
  std::function<std::shared_ptr<platform::EventTap>()> createPointerMotionTap;

  // Whether a capture runs, so that high-frequency records and click traces are worth
  // building; asked before anything is built (no lock, no allocation).
  bool capturesDiagnostics() const { return ports.diagnostics != nullptr && ports.diagnostics->isCapturing(); }
  void recordDiagnostic(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
                        const std::optional<std::string>& deviceID, bool highFrequency,
                        std::optional<DiagnosticEventDetail> detail = std::nullopt);
  void traceStep(const std::optional<MouseClickTrace::Context>& context, MouseClickTraceDetail::Layer layer,
                 MouseClickTraceDetail::Outcome outcome);
  std::optional<MouseClickTrace::Context> currentTraceContext() const;
  // A step of the press being handled; without a capture nothing is looked up.
  void traceCurrentStep(MouseClickTraceDetail::Layer layer, MouseClickTraceDetail::Outcome outcome);
  // Runs `body` with the press's trace context current, so that its records and posted clicks
  // stay linked to the press.
  void runInTraceContext(const std::optional<MouseClickTrace::Context>& context, const std::function<void()>& body);
  MouseClickTrace* clickTrace() const { return clickTrace_; }

  // The uptime of an event's timestamp, never later than when it was received (`receivedAt`;
  // NaN: now).
  double eventTime(const platform::Event& event, double receivedAt) const;
  // Where a release goes when no fresh event can tell the pointer: the last location any event
  // showed, never the origin.
  Point currentPointerLocation() const;

  // Wraps `body` so that it does nothing once the engine is gone (queued work, animator frames).
  template <class F>
  auto weakly(F body) const {
    return [weak = std::weak_ptr<const bool>(alive_), body = std::move(body)](auto&&... args) {
      auto strong = weak.lock();
      if (strong && *strong) body(std::forward<decltype(args)>(args)...);
    };
  }
  // From now on work wrapped by `weakly` does nothing (the engine is going).
  void release() { *alive_ = false; }

 private:
  CoordinatorState& coordinator_;
  MouseClickTrace* clickTrace_ = nullptr;  // the diagnostic store's, when it has one
  ButtonEventClock buttonClock_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane::eventtap
