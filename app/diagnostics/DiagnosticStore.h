#pragma once
// The one local diagnostic log of the process: daily event files, the sessions file and the
// installation's diagnostic identifier, kept within the retention limits; the anonymised device
// states; the problem-reproduction capture with its raw HID probe snapshot and wheel-tilt
// evidence; and the snapshot of all of it that the support bundle reads.
//
// Record and device operations may be called from any thread; all file work runs on the
// store's serial ".diagnostics.io" queue; published values change on the main queue. Callers
// never see a failure: the first failed file operation makes the store unavailable for the rest
// of the process (`isAvailable` turns false) and later events are dropped.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/controls/RawHIDProbe.h"
#include "core/controls/WheelTiltEvidence.h"
#include "core/diagnostics/DiagnosticEvent.h"
#include "core/diagnostics/DiagnosticSummaries.h"
#include "core/foundation/Published.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

class MouseClickTrace;

// What the diagnostics know of the running program.
struct DiagnosticAppInfo {
  std::string version = "0";
  std::string buildNumber = "0";
  // The sandbox build keeps its data in "Corvane Sandbox".
  bool isSandbox = false;
};

// Everything the store knows, read at once.
struct DiagnosticStoredSnapshot {
  std::string diagnosticID;
  std::vector<DiagnosticDeviceSummary> devices;
  std::vector<DiagnosticSessionSummary> sessions;
  // The stored event lines, cleaned of other applications' names, one JSON object per line.
  std::string events;
  std::optional<RawHIDProbeSnapshot> rawHIDProbe;
  std::optional<WheelTiltEvidenceSnapshot> wheelTiltEvidence;
  std::optional<DiagnosticEvent> latestCriticalEvent;
  // Set when the event files could not be listed or read: `events` is then empty for that
  // reason, not because nothing was recorded.
  std::optional<std::string> eventsFailure;
};

class DiagnosticStore final {
 public:
  struct Options {
    // The "Diagnostics" folder; by default inside the application's data folder.
    std::optional<std::filesystem::path> rootFolder;
    DiagnosticAppInfo app;
  };

  // Prepares the folder synchronously (on the I/O queue) and queues "SESSION_STARTED".
  DiagnosticStore(platform::Host& host, Options options);
  explicit DiagnosticStore(platform::Host& host);
  // Waits a bounded time for the queued file work (see drain()).
  ~DiagnosticStore();
  DiagnosticStore(const DiagnosticStore&) = delete;
  DiagnosticStore& operator=(const DiagnosticStore&) = delete;

  // ----- published state (main queue) -----
  Published<std::string>& diagnosticID();
  Published<bool>& isReproducing();
  Published<std::optional<Date>>& reproductionDeadline();
  Published<bool>& isAvailable();
  Published<std::optional<DiagnosticEvent>>& latestCriticalEvent();

  // ----- event log -----
  // Accepts or drops the call; an accepted call becomes one appended event line. Any thread.
  void record(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
              const std::optional<std::string>& deviceID, const std::optional<std::string>& traceID,
              bool highFrequency, std::optional<DiagnosticEventDetail> detail);
  // Stops a capture, stamps the end of the run, queues "SESSION_ENDED" and the sessions write.
  // Main thread. Does not wait: the shutdown routine calls drain() after it.
  void endSession();
  // Waits until the file work queued so far has run, at most `timeoutSeconds`; false when the
  // time ran out. Not on the I/O queue.
  bool drain(double timeoutSeconds);
  // Forgets all diagnostic data and starts a new identifier and run. Main thread.
  void clearAll();

  // ----- device states (any thread) -----
  void deviceConnected(const std::string& deviceID, std::optional<int64_t> vendorID, std::optional<int64_t> productID,
                       const std::string& transport, const std::set<int64_t>& reportedButtons,
                       bool reportsVerticalWheel, bool reportsHorizontalWheel);
  void deviceDisconnected(const std::string& deviceID);
  void observeButton(const std::string& deviceID, int64_t button, DiagnosticObservationSource source,
                     DiagnosticInputSource inputSource, DiagnosticInputPhase phase);
  void observeWheelDirection(const std::string& deviceID, DiagnosticWheelDirection direction);
  void setBatteryCapability(DiagnosticBatteryCapability capability, const std::string& deviceID);
  void setHardwareWheelCapability(DiagnosticHardwareWheelCapability capability, const std::string& deviceID);

  // ----- reproduction capture (main thread) -----
  void startReproduction(bool traceClicks);
  void stopReproduction(bool timedOut);
  // The running capture's trace identifier; any thread.
  std::optional<std::string> reproductionTraceID() const;
  // Whether a capture runs and the store takes its records: the test the event path makes
  // before it builds a high-frequency record. Any thread; no lock.
  bool isCapturing() const;
  // The click tracer, created on first use.
  MouseClickTrace& mouseClickTrace();
  // The same tracer as the weak reference the executor and the click-through hold; it expires
  // with the store.
  std::weak_ptr<MouseClickTrace> mouseClickTraceReference();

  // ----- raw HID probe and wheel-tilt evidence -----
  void beginRawHIDProbe();
  void updateRawHIDProbeInventory(std::vector<RawHIDProbeEndpointInventory> endpoints);
  void appendRawHIDProbeRecord(const RawHIDProbeRecord& record);
  void finishRawHIDProbe();
  void setWheelTiltEvidence(WheelTiltEvidenceSnapshot snapshot);

  // Everything at once, behind the file work already queued. Not on the I/O queue.
  DiagnosticStoredSnapshot snapshot();

  const std::filesystem::path& rootFolder() const;
  const DiagnosticAppInfo& appInfo() const;

  // "Bluetooth", "USB", "Wireless receiver" or "Other" for a reported transport text.
  static std::string transportClass(std::string_view transport);
  // "CV-" and three groups of four upper-case hexadecimal digits, nothing else.
  static bool isValidDiagnosticID(std::string_view text);
  // The default "Diagnostics" folder under a data folder.
  static std::filesystem::path defaultRootFolder(const std::filesystem::path& applicationSupport, bool isSandbox);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace corvane
