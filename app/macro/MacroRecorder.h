#pragma once
// Records what the user types and clicks in one of the program's windows as the steps of a key
// and click sequence: key and modifier presses and releases, mouse-button presses and releases,
// and the waits between them.
//
// Input comes from a listen-only keyboard tap at the HID point (keys and modifier changes), the
// application's local event monitor (mouse buttons; keys too when no tap could be made) and the
// device's special buttons, which the application model hands over before the event tap engine
// sees them. A capture runs only while the program is active and the recording window is key;
// it ends after 30 s without recorded input and at the 1000th recorded input.
//
// Every entry point runs on the main queue. `isCapturing` may be read from any thread: the event
// tap and trackpad engines ask it to leave input alone while a capture runs. Callbacks are never
// called with the lock held.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/config/ActionSequence.h"
#include "core/foundation/Geometry.h"
#include "core/foundation/Published.h"
#include "core/foundation/Uuid.h"
#include "platform/Dispatch.h"
#include "platform/EventSystem.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

enum class MacroRecordingStopReason { manuallyStopped, windowLostFocus, inactivityTimeout, inputLimitReached };

// The program's windows as far as recording needs them; the interface layer implements it.
class MacroRecordingEnvironment {
 public:
  virtual ~MacroRecordingEnvironment() = default;
  virtual bool isApplicationActive() const = 0;
  // The window-system number of the program's key window; none when no window is key.
  virtual std::optional<uint64_t> keyWindowNumber() const = 0;
  // `lost` runs on the main queue when the program resigns active, or the window resigns key
  // or is about to close, until the subscription ends.
  [[nodiscard]] virtual Subscription observeFocusLoss(uint64_t windowNumber, std::function<void()> lost) = 0;
  // Whether a system-wide keyboard tap can see the user's keys here; without one, keys come
  // from the application's local monitor.
  virtual bool offersKeyboardTap() const { return true; }
};

// A control whose clicks are never recorded (the recording control itself), in the
// coordinates of its window (top-left origin).
struct MacroRecordingExclusionArea {
  uint64_t windowNumber = 0;
  Rect bounds;
  bool operator==(const MacroRecordingExclusionArea&) const = default;
};

class MacroRecorder final {
 public:
  using StepsRecorded = std::function<void(const std::vector<ActionSequenceStep>&)>;
  using Stopped = std::function<void(const std::vector<ActionSequenceStep>&, MacroRecordingStopReason)>;

  static constexpr double presentationDelay = 0.05;  // seconds between batches of new steps
  static constexpr platform::EventMask keyboardTapMask = 0x1C00;
  static constexpr platform::EventMask mouseMonitorMask = 0x600001E;
  static constexpr platform::EventMask mouseAndKeyMonitorMask = 0x6001C1E;

  MacroRecorder(platform::Clock& clock, platform::DispatchQueue& mainQueue, platform::EventSystem& events,
                MacroRecordingEnvironment& environment);
  explicit MacroRecorder(platform::Host& host, MacroRecordingEnvironment& environment);
  ~MacroRecorder();
  MacroRecorder(const MacroRecorder&) = delete;
  MacroRecorder& operator=(const MacroRecorder&) = delete;

  // Begins a new recording in the window; an earlier recording ends first without callbacks.
  // `mouseButtonNameKeys` name the buttons the editor knows (display-name keys by button).
  void start(uint64_t windowNumber, std::map<int64_t, std::string> mouseButtonNameKeys, StepsRecorded onStepsRecorded,
             Stopped onStopped);
  // Suspends the capture and keeps the recording; steps not yet handed over go out at once.
  void pauseCapture();
  // False (and nothing changes) without a paused recording, or when the program is not active
  // or the recording window is not key.
  bool resumeCapture();
  // Ends the recording and returns all its steps. With `notify`, the pending steps and then the
  // end are reported through the callbacks. Both callbacks are dropped either way.
  std::vector<ActionSequenceStep> stop(MacroRecordingStopReason reason, bool notify);

  bool isCapturing() const;
  // The window a recording would start in: the program's key window while it is active.
  std::optional<uint64_t> keyWindowNumber() const;
  // Whether a recording exists (capturing or paused).
  bool hasRecording() const;
  // A press or release of a device button that the HID monitor saw. True: the recorder took it
  // and the caller handles it no further (a button outside 1 to 32 is taken but not recorded).
  bool recordHIDMouseButton(int64_t button, bool isDown, const std::optional<std::string>& specialNameKey);

  // Set and cleared by the recording control's view; read by the local monitor.
  void setRecordingControlExclusion(std::optional<MacroRecordingExclusionArea> area);
  std::optional<MacroRecordingExclusionArea> recordingControlExclusion() const;

  // Key texts: the name of a key that has one ("⌘", "F5", the "key.return" text, …).
  static std::optional<std::string> keyDisplayName(uint16_t keyCode);
  // The name, else the "key.unknownFormat" text of the code.
  static std::string keyDisplayText(uint16_t keyCode);
  // The name, else the characters the key types without modifiers in upper case, else the code.
  static std::string keyDisplayText(const platform::LocalEvent& event);

 private:
  struct Session {
    Uuid id;
    bool isCaptureActive = true;
    std::vector<ActionSequenceStep> steps;
    std::vector<ActionSequenceStep> pendingPresentationSteps;
    int inputEventCount = 0;
    std::optional<double> lastEventTime;
    std::set<uint16_t> pressedModifierKeyCodes;
    std::map<int64_t, std::string> mouseButtonNameKeys;
  };

  bool isRecordingWindowKey(uint64_t windowNumber) const;
  bool installKeyboardTap();
  void installLocalMonitor(bool keyboardTapInstalled);
  std::optional<platform::LocalEvent> handleLocalEvent(const platform::LocalEvent& event);
  bool shouldCaptureLocalEvent(const platform::LocalEvent& event) const;
  bool isExcludedControlEvent(const platform::LocalEvent& event) const;
  void recordLocalEvent(const platform::LocalEvent& event);
  void handleKeyboardTapEvent(platform::EventType type, const platform::Event& event);
  void appendRecordedStep(ActionSequenceStep step);
  std::optional<bool> modifierTransition(uint16_t keyCode, ModifierSet modifiers);
  std::optional<std::string> mouseButtonNameKey(int64_t button) const;
  void schedulePresentation();
  void scheduleInactivityTimeout();
  void removeCaptureSources(std::unique_ptr<platform::LocalEventMonitor> monitor,
                            std::shared_ptr<platform::EventTap> tap);

  platform::Clock& clock_;
  platform::DispatchQueue& mainQueue_;
  platform::EventSystem& events_;
  MacroRecordingEnvironment& environment_;
  // Delayed work and event callbacks hold this weakly and do nothing once the recorder is gone.
  std::shared_ptr<MacroRecorder*> self_;

  mutable std::mutex lock;
  std::optional<Session> session;
  // Whether the session captures, as `session` says, changed with it under `lock`: read on the
  // input path for every event, without the lock.
  std::atomic<bool> capturing_{false};
  std::unique_ptr<platform::LocalEventMonitor> localMonitor;
  std::shared_ptr<platform::EventTap> keyboardTap;
  Subscription lifecycleObserver;
  std::shared_ptr<platform::WorkItem> inactivityWorkItem;
  std::shared_ptr<platform::WorkItem> presentationWorkItem;
  std::optional<uint64_t> recordingWindow;
  std::optional<MacroRecordingExclusionArea> recordingControlExclusion_;
  StepsRecorded onStepsRecorded;
  Stopped onStopped;
};

}  // namespace corvane
