#pragma once
// The trackpad input engine as the application model runs it: the engine over its own action
// executor, with every port wired to the real collaborators — the pointer-target runtime's
// capture and target executor (one of its own, over its own window engine, sharing the own
// windows, the snap registry and the Space mover with the executors'), the window management
// runtime's panel controller and result display, the Dock window switcher, the multitouch
// bridge, the diagnostic store and the gesture feedback (drawn by ui/ when it passes a panel).

#include <functional>
#include <memory>

#include "app/shell/AppModelPorts.h"

namespace corvane {

namespace platform {
class Host;
}
class ActionExecutor;
class AppModelPointerTargets;
class DiagnosticStore;
class TrackpadFeedbackPanel;
class TrackpadPlacementPreviews;
class WindowManagementRuntime;

struct AppModelTrackpadEngineParts {
  platform::Host& host;
  ActionExecutor& executor;
  AppModelPointerTargets& pointerTargets;
  WindowManagementRuntime& windows;
  DiagnosticStore& diagnostics;
  // The badge's window; none: a badge that is never drawn.
  std::function<std::unique_ptr<TrackpadFeedbackPanel>()> makeFeedbackPanel;
  TrackpadPlacementPreviews* previews = nullptr;
  // Whether a macro recording captures input now; none: never.
  std::function<bool()> isMacroCaptureActive;
};

std::unique_ptr<TrackpadEnginePort> makeAppModelTrackpadEngine(AppModelTrackpadEngineParts parts);

}  // namespace corvane
