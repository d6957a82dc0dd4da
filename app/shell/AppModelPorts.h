#pragma once
// The collaborators of the application model that live in other areas and are reached through
// narrow interfaces: the trackpad input engine, the trackpad presence watcher and the window
// sessions of the event tap engine. Each lists exactly the calls the model makes; the owner
// passes factories, and without one the model runs without that collaborator.

#include <functional>
#include <memory>

#include "core/config/CorvaneConfiguration.h"
#include "core/trackpad/TrackpadFeaturePolicy.h"

namespace corvane {

class ActionExecutor;
class DiagnosticStore;
class EventTapWindowPort;
class MacroRecorder;
class OwnApplication;
class TrackpadFeedbackPanel;
class TrackpadPlacementPreviews;

// The trackpad input engine as the model drives it.
class TrackpadEnginePort {
 public:
  virtual ~TrackpadEnginePort() = default;
  virtual void update(const CorvaneConfiguration& configuration) = 0;
  // Whether the model wants the engine to run; `startMonitoring` starts it only while set.
  virtual void setDesired(bool desired) = 0;
  virtual void startMonitoring() = 0;
  // Whether the engine's monitoring runs (it may be wanted and still not run: no trackpad
  // mapping, an inactive session, input that cannot be used).
  virtual bool isMonitoring() const = 0;
  virtual void tearDown() = 0;
  virtual void removeObservers() = 0;
  virtual void attachDiagnostics(DiagnosticStore& diagnostics) = 0;
  // The engine's activity test: asked before it starts or runs a gesture.
  virtual void setActivityTest(std::function<bool()> isActive) = 0;
  // Installed by the model: told when the multitouch input cannot be used (or can again).
  virtual void setOnUnavailable(std::function<void(bool)> onUnavailable) = 0;
  // Installed by the model: told whenever monitoring starts or stops, for whatever reason.
  virtual void setOnMonitoringChange(std::function<void(bool)> /*onChange*/) {}
  // Installed by the model: whether the macro recorder captures input (the engine then leaves
  // input alone); the engine's `isMacroCaptureActive`.
  virtual void setMacroCaptureTest(std::function<bool()> /*isCapturing*/) {}
};

// Watches for trackpad hardware appearing and disappearing.
class TrackpadPresencePort {
 public:
  virtual ~TrackpadPresencePort() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  // Probes again at once; a changed presence reaches the change callback.
  virtual void refresh() = 0;
  virtual void setOnChange(std::function<void(TrackpadHardwarePresence)> onChange) = 0;
};

namespace windowports {
class WindowPanelPresenter;
}
class WindowResizeFeedback;

struct AppModelCollaborators {
  // Builds the trackpad engine over the model's second action executor.
  std::function<std::unique_ptr<TrackpadEnginePort>(ActionExecutor& executor)> makeTrackpadEngine;
  std::function<std::unique_ptr<TrackpadPresencePort>()> makeTrackpadPresence;
  // The window resize, drag and panel sessions the event tap engine consults.
  std::function<std::unique_ptr<EventTapWindowPort>(ActionExecutor& executor)> makeWindowSessions;
  // What the model's own window management draws with (ui/ implements them; they outlive the
  // model): the radial and grid panels with their previews, and the resize corner bracket.
  // None: sessions and resizes run without drawing.
  windowports::WindowPanelPresenter* windowPanelPresenter = nullptr;
  WindowResizeFeedback* windowResizeFeedback = nullptr;
  // Writes an absolute DPI; the completion says whether it took. Without one the model writes
  // through the HID monitor's session of the device (direct, or its receiver slot), and a
  // device without a session fails and says so.
  std::function<void(const std::string& deviceID, int64_t dpi, std::function<void(bool)> completion)>
      writeHardwareDPI;
  // The program's own windows as context actions reach them (ui/ implements it; it outlives the
  // model). None: context actions act on other applications only.
  OwnApplication* ownApplication = nullptr;
  // The trackpad gesture badge's window and the placement outlines (ui/ implements them; the
  // previews outlive the model). None: the trackpad engine's feedback is not drawn.
  std::function<std::unique_ptr<TrackpadFeedbackPanel>()> makeTrackpadFeedbackPanel;
  TrackpadPlacementPreviews* trackpadPlacementPreviews = nullptr;
  // The program's macro recorder (ui/ makes it over its windows; it outlives the model). The
  // event tap and trackpad engines leave input alone while it captures, and the device's
  // special buttons go to it first. None: nothing is recorded.
  MacroRecorder* macroRecorder = nullptr;
};

}  // namespace corvane
