#include "app/diagnostics/DiagnosticStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "app/diagnostics/DiagnosticEventLines.h"
#include "app/diagnostics/MouseClickTrace.h"
#include "app/store/FileOperations.h"
#include "core/foundation/Text.h"
#include "core/foundation/Uuid.h"
#include "platform/Host.h"
#include "core/foundation/ReverseDNSPrefix.h"

namespace corvane {
namespace fs = std::filesystem;

namespace diagnostic_store {

constexpr double kRetentionSeconds = static_cast<double>(DiagnosticsRetentionPolicy::retentionDays) * 86400.0;
constexpr int64_t kMaximumBytes = DiagnosticsRetentionPolicy::maximumStoredByteCount;
constexpr double kThrottleInterval = 0.03;
// How long the shutdown waits for queued file work.
constexpr double kShutdownDrainSeconds = 2.0;

struct EventFile {
  fs::path path;
  Date modified;
  int64_t size = 0;
};

Date modificationDate(const fs::path& path) {
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  if (ec) return Date{-std::numeric_limits<double>::max()};
  const auto system = std::chrono::file_clock::to_sys(written);
  return Date::fromUnix(std::chrono::duration<double>(system.time_since_epoch()).count());
}

// The ".ndjson" files of the folder, oldest first; none when the folder cannot be read.
std::optional<std::vector<EventFile>> listEventFiles(const fs::path& folder) {
  std::vector<EventFile> files;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return files;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.' || path.extension() != ".ndjson") continue;
    std::error_code sizeError;
    const auto size = fs::file_size(path, sizeError);
    files.push_back(EventFile{path, modificationDate(path), sizeError ? 0 : static_cast<int64_t>(size)});
  }
  if (ec) return std::nullopt;
  std::stable_sort(files.begin(), files.end(),
                   [](const EventFile& a, const EventFile& b) { return a.modified < b.modified; });
  return files;
}

// Appends one line. A file whose last append was cut off (no final line feed) gets the line
// feed first, so that the broken line stays alone and the new line is read whole.
void appendToFile(const fs::path& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + path.string());
  struct stat info {};
  std::string bytes;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    char last = '\n';
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader >= 0) {
      if (::pread(reader, &last, 1, info.st_size - 1) != 1) last = '\n';
      ::close(reader);
    }
    if (last != '\n') bytes.push_back('\n');
  }
  bytes += line;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = errno;
      ::close(fd);
      throw std::system_error(error, std::generic_category(), "write " + path.string());
    }
    written += static_cast<size_t>(n);
  }
  ::close(fd);  // a failure to close is ignored
}

std::vector<DiagnosticSessionSummary> decodeSessions(const std::string& text) {
  const Json json = parseJson(text);
  return decodeJson<std::vector<DiagnosticSessionSummary>>(json);
}

std::string encodeSessions(const std::vector<DiagnosticSessionSummary>& sessions) {
  Json array = Json::array();
  for (const auto& s : sessions) array.push_back(s.toJson());
  return dumpFile(array);
}

bool isDiscreteDetail(const std::optional<DiagnosticEventDetail>& detail) {
  return detail && detail->mouseClickTrace.has_value();
}

}  // namespace diagnostic_store

// ---------------------------------------------------------------------------------------------

struct DiagnosticStore::Impl final : MouseClickTraceStore, std::enable_shared_from_this<Impl> {
  struct DeviceState {
    std::string reference;
    uint32_t number = 0;  // n of the reference "Dn"; the throttle's key uses it
    std::optional<int64_t> vendorID;
    std::optional<int64_t> productID;
    std::string transport;
    std::set<int64_t> reportedButtons;
    bool reportsVerticalWheel = false;
    bool reportsHorizontalWheel = false;
    std::map<int64_t, std::set<DiagnosticObservationSource>> observedButtons;
    std::set<DiagnosticWheelDirection> observedWheelDirections;
    DiagnosticBatteryCapability batteryCapability = DiagnosticBatteryCapability::reading;
    DiagnosticHardwareWheelCapability hardwareWheelCapability = DiagnosticHardwareWheelCapability::checking;
  };

  Impl(platform::Host& h, Options options, std::string identifier)
      : host(h),
        app(std::move(options.app)),
        rootURL(options.rootFolder ? *options.rootFolder
                                   : defaultRootFolder(h.paths().applicationSupport, app.isSandbox)),
        eventsURL(rootURL / "events"),
        sessionsURL(rootURL / "sessions.json"),
        diagnosticIDURL(rootURL / "diagnostic-id.txt"),
        diagnosticID(identifier),
        session(Uuid::random().uuidString(), h.clock().now(), std::nullopt, app.version, app.buildNumber),
        diagnosticIDValue(std::move(identifier)) {
    ioQueue = h.dispatch().makeSerialQueue(reverseDNSPrefix(h.applicationIdentifier()) + ".diagnostics.io");
  }

  platform::Host& host;
  const DiagnosticAppInfo app;
  std::shared_ptr<platform::DispatchQueue> ioQueue;
  const fs::path rootURL;
  const fs::path eventsURL;
  const fs::path sessionsURL;
  const fs::path diagnosticIDURL;

  Published<std::string> diagnosticID;
  Published<bool> isReproducing{false};
  Published<std::optional<Date>> reproductionDeadline{std::nullopt};
  Published<bool> isAvailable{true};
  Published<std::optional<DiagnosticEvent>> latestCriticalEvent{std::nullopt};

  mutable std::mutex stateLock;
  DiagnosticSessionSummary session;
  std::map<std::string, DeviceState> devicesByID;
  // The entry the last observed button went to: every press looks its device up, almost always
  // the same one. Entries are only ever removed all at once, which forgets it.
  const std::string* lastObservedID = nullptr;
  DeviceState* lastObservedDevice = nullptr;
  std::optional<RawHIDProbeSnapshot> rawHIDProbe;
  std::optional<WheelTiltEvidenceSnapshot> wheelTiltEvidence;
  std::string diagnosticIDValue;
  bool reproductionActive = false;
  std::optional<std::string> reproductionTraceID;
  bool unavailable = false;
  // reproductionActive && !unavailable, readable without the lock: high-frequency records are
  // dropped on this test before anything is copied or built.
  std::atomic<bool> capturing{false};
  // The last capture time of throttled records, by stage, code and device number (0 for an
  // unknown device).
  std::map<uint64_t, double> lastHighFrequencyCaptureAt;

  static uint64_t throttleKey(DiagnosticStage stage, DiagnosticCode code, uint32_t deviceNumber) {
    return (static_cast<uint64_t>(stage) << 48) | (static_cast<uint64_t>(code) << 32) | deviceNumber;
  }
  void updateCapturingLocked() { capturing.store(reproductionActive && !unavailable, std::memory_order_release); }

  // Main thread only.
  std::shared_ptr<platform::WorkItem> reproductionStopWorkItem;
  // I/O queue only.
  int64_t storedEventBytes = 0;

  std::once_flag tracerOnce;
  std::unique_ptr<MouseClickTrace> tracer;

  // ----- helpers -----

  Date now() const { return host.clock().now(); }

  // Runs at once on the main thread, else queued there (holding the store weakly).
  void onMain(std::function<void(Impl&)> work) {
    if (host.dispatch().isMainThread()) {
      work(*this);
      return;
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    host.dispatch().mainQueue().async([weak, work = std::move(work)] {
      if (auto self = weak.lock()) work(*self);
    });
  }

  void queueIO(std::function<void(Impl&)> work) {
    auto self = shared_from_this();
    ioQueue->async([self, work = std::move(work)] { work(*self); });
  }

  DiagnosticEvent makeEvent(DiagnosticCode code, DiagnosticSeverity severity, DiagnosticStage stage,
                            std::optional<std::string> deviceRef, std::optional<std::string> traceID,
                            DiagnosticCaptureMode mode, const std::string& sessionID,
                            std::optional<DiagnosticEventDetail> detail = std::nullopt) const {
    return DiagnosticEvent(now(), sessionID, std::move(traceID), severity, stage, code, std::move(deviceRef), mode,
                           std::move(detail));
  }

  // An event the store makes itself: dropped only when unavailable.
  void queueOwnEvent(DiagnosticCode code, DiagnosticSeverity severity, DiagnosticStage stage,
                     std::optional<std::string> deviceRef = std::nullopt,
                     std::optional<std::string> traceID = std::nullopt,
                     std::optional<DiagnosticCaptureMode> forcedMode = std::nullopt) {
    bool capturing = false;
    bool isUnavailable = false;
    std::string sessionID;
    {
      std::scoped_lock guard(stateLock);
      capturing = reproductionActive;
      isUnavailable = unavailable;
      sessionID = session.sessionID;
    }
    if (isUnavailable) return;
    const DiagnosticCaptureMode mode =
        forcedMode.value_or(capturing ? DiagnosticCaptureMode::reproduce : DiagnosticCaptureMode::normal);
    queueAppend(makeEvent(code, severity, stage, std::move(deviceRef), std::move(traceID), mode, sessionID));
  }

  void queueAppend(DiagnosticEvent event) {
    queueIO([event = std::move(event)](Impl& self) { self.append(event); });
  }

  // ----- file steps (I/O queue) -----

  void append(const DiagnosticEvent& event) {
    try {
      storedEventBytes += appendEventLine(event);
      if (storedEventBytes > diagnostic_store::kMaximumBytes) enforceRetention(now());
    } catch (const std::exception&) {
      markUnavailable();
    }
  }

  int64_t appendEventLine(const DiagnosticEvent& event) {
    const fs::path file = eventsURL / ("events-" + event.timestamp().utcDay() + ".ndjson");
    const std::string line = event.line() + "\n";
    std::error_code ec;
    if (fs::exists(file, ec)) {
      diagnostic_store::appendToFile(file, line);
    } else {
      store_files::writeFileAtomically(file, line);
    }
    return static_cast<int64_t>(line.size());
  }

  void enforceRetention(Date date) {
    const Date cutoff = date.addingSeconds(-diagnostic_store::kRetentionSeconds);
    auto files = diagnostic_store::listEventFiles(eventsURL);
    if (!files) throw std::runtime_error("cannot list the event files");
    for (const auto& f : *files) {
      if (f.modified < cutoff) {
        std::error_code ignored;
        fs::remove(f.path, ignored);
      }
    }
    files = diagnostic_store::listEventFiles(eventsURL);
    if (!files) throw std::runtime_error("cannot list the event files");
    int64_t total = 0;
    for (const auto& f : *files) total += f.size;
    for (const auto& f : *files) {
      if (total <= diagnostic_store::kMaximumBytes) break;
      std::error_code ignored;
      fs::remove(f.path, ignored);
      total -= f.size;
    }
    storedEventBytes = total;
    std::error_code ec;
    if (fs::exists(sessionsURL, ec)) {
      try {
        writeSessions(currentSession());
      } catch (const std::exception&) {
        // the sessions write inside retention is allowed to fail
      }
    }
  }

  DiagnosticSessionSummary currentSession() const {
    std::scoped_lock guard(stateLock);
    return session;
  }

  void writeSessions(const DiagnosticSessionSummary& summary) {
    std::vector<DiagnosticSessionSummary> sessions;
    std::error_code ec;
    if (fs::exists(sessionsURL, ec)) sessions = diagnostic_store::decodeSessions(store_files::readFile(sessionsURL));
    auto same = std::find_if(sessions.begin(), sessions.end(),
                             [&](const DiagnosticSessionSummary& s) { return s.sessionID == summary.sessionID; });
    if (same != sessions.end()) {
      *same = summary;
    } else {
      sessions.push_back(summary);
    }
    const Date cutoff = now().addingSeconds(-diagnostic_store::kRetentionSeconds);
    std::erase_if(sessions, [&](const DiagnosticSessionSummary& s) { return s.endedAt.value_or(s.startedAt) < cutoff; });
    store_files::writeFileAtomically(sessionsURL, diagnostic_store::encodeSessions(sessions));
  }

  void markUnavailable() {
    {
      std::scoped_lock guard(stateLock);
      unavailable = true;
      reproductionActive = false;
      updateCapturingLocked();
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    host.dispatch().mainQueue().async([weak] {
      if (auto self = weak.lock()) {
        self->isAvailable.set(false);
        self->isReproducing.set(false);
        self->reproductionDeadline.set(std::nullopt);
      }
    });
  }

  void setup() {
    std::error_code ec;
    fs::create_directories(rootURL, ec);
    if (!ec) fs::create_directories(eventsURL, ec);
    if (ec || !fs::is_directory(eventsURL)) {
      markUnavailable();
      return;
    }
    std::optional<std::string> stored;
    try {
      stored = text::trimmed(store_files::readFile(diagnosticIDURL));
    } catch (const std::exception&) {
    }
    // Only a well-formed identifier is taken: its text becomes part of file names.
    if (stored && isValidDiagnosticID(*stored)) {
      {
        std::scoped_lock guard(stateLock);
        diagnosticIDValue = *stored;
      }
      diagnosticID.set(*stored);
    } else {
      try {
        store_files::writeFileAtomically(diagnosticIDURL, diagnosticIDValueLocked());
      } catch (const std::exception&) {
        markUnavailable();
        return;
      }
    }
    try {
      enforceRetention(now());
      writeSessions(currentSession());
    } catch (const std::exception&) {
      markUnavailable();
    }
  }

  std::string diagnosticIDValueLocked() const {
    std::scoped_lock guard(stateLock);
    return diagnosticIDValue;
  }

  // ----- MouseClickTraceStore -----

  bool isRecordingClicks() const override { return capturing.load(std::memory_order_acquire); }
  std::optional<std::string> currentTraceID() const override {
    std::scoped_lock guard(stateLock);
    return reproductionTraceID;
  }
  void recordTrace(DiagnosticStage stage, const std::optional<std::string>& traceID,
                   DiagnosticEventDetail detail) override {
    record(stage, DiagnosticCode::mouseClickTrace, DiagnosticSeverity::info, std::nullopt, traceID, true,
           std::move(detail));
  }

  MouseClickTrace& mouseClickTrace() {
    std::call_once(tracerOnce, [this] {
      tracer = std::make_unique<MouseClickTrace>(host, std::weak_ptr<MouseClickTraceStore>(shared_from_this()));
    });
    return *tracer;
  }

  // ----- record -----

  void record(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
              const std::optional<std::string>& deviceID, const std::optional<std::string>& traceID,
              bool highFrequency, std::optional<DiagnosticEventDetail> detail) {
    // High-frequency records are taken only while a capture runs: decided before anything is
    // copied or built.
    if (highFrequency && !capturing.load(std::memory_order_acquire)) return;
    bool active = false;
    bool isUnavailable = false;
    std::string sessionID;
    std::optional<std::string> deviceRef;
    {
      std::scoped_lock guard(stateLock);
      active = reproductionActive;
      isUnavailable = unavailable;
      uint32_t deviceNumber = 0;
      if (deviceID) {
        if (auto it = devicesByID.find(*deviceID); it != devicesByID.end()) {
          deviceRef = it->second.reference;
          deviceNumber = it->second.number;
        }
      }
      if (highFrequency && active && !diagnostic_store::isDiscreteDetail(detail)) {
        const bool scroll = detail && detail->inputPhase == DiagnosticInputPhase::scroll;
        const bool routing = code == DiagnosticCode::routingMatched || code == DiagnosticCode::routingNoMatch ||
                             code == DiagnosticCode::routingPassThrough || code == DiagnosticCode::chordMatched;
        if (scroll || routing) {
          const uint64_t key = throttleKey(stage, code, deviceNumber);
          const double uptime = host.clock().uptime();
          auto last = lastHighFrequencyCaptureAt.find(key);
          if (last != lastHighFrequencyCaptureAt.end() && uptime - last->second < diagnostic_store::kThrottleInterval) {
            return;
          }
          lastHighFrequencyCaptureAt[key] = uptime;
        }
      }
      if (isUnavailable || (highFrequency && !active)) return;
      sessionID = session.sessionID;
    }
    DiagnosticCaptureMode mode = DiagnosticCaptureMode::normal;
    if (highFrequency) {
      mode = DiagnosticCaptureMode::reproduce;
    } else if (active || code == DiagnosticCode::captureStopped || code == DiagnosticCode::captureTimedOut) {
      mode = DiagnosticCaptureMode::reproduce;
    }
    DiagnosticEvent event = makeEvent(code, severity, stage, std::move(deviceRef), traceID, mode, sessionID,
                                      std::move(detail));
    if (severity == DiagnosticSeverity::warning || severity == DiagnosticSeverity::error) {
      std::weak_ptr<Impl> weak = weak_from_this();
      host.dispatch().mainQueue().async([weak, event] {
        if (auto self = weak.lock()) self->latestCriticalEvent.set(event);
      });
    }
    queueAppend(std::move(event));
  }

  // ----- capture -----

  void publishCapture(bool reproducing, std::optional<Date> deadline) {
    onMain([reproducing, deadline](Impl& self) {
      self.isReproducing.set(reproducing);
      self.reproductionDeadline.set(deadline);
    });
  }

  void startReproduction(bool traceClicks) {
    {
      std::scoped_lock guard(stateLock);
      if (reproductionActive || unavailable) return;
      reproductionActive = true;
      reproductionTraceID = Uuid::random().uuidString();
      lastHighFrequencyCaptureAt.clear();
      updateCapturingLocked();
    }
    const double duration = DiagnosticsRetentionPolicy::reproductionMaximumDuration;
    publishCapture(true, now().addingSeconds(duration));
    queueOwnEvent(DiagnosticCode::captureStarted, DiagnosticSeverity::notice, DiagnosticStage::diagnostics,
                  std::nullopt, std::nullopt, DiagnosticCaptureMode::reproduce);
    if (traceClicks) mouseClickTrace().startObservers();
    std::weak_ptr<Impl> weak = weak_from_this();
    auto item = std::make_shared<platform::WorkItem>([weak] {
      if (auto self = weak.lock()) self->stopReproduction(true);
    });
    if (reproductionStopWorkItem) reproductionStopWorkItem->cancel();
    reproductionStopWorkItem = item;
    host.dispatch().mainQueue().asyncAfter(duration, item);
  }

  void stopReproduction(bool timedOut) {
    mouseClickTrace().stopObservers();
    std::optional<std::string> traceID;
    {
      std::scoped_lock guard(stateLock);
      if (!reproductionActive) return;
      traceID = reproductionTraceID;
      reproductionActive = false;
      reproductionTraceID.reset();
      updateCapturingLocked();
    }
    if (reproductionStopWorkItem) reproductionStopWorkItem->cancel();
    reproductionStopWorkItem.reset();
    publishCapture(false, std::nullopt);
    queueOwnEvent(timedOut ? DiagnosticCode::captureTimedOut : DiagnosticCode::captureStopped,
                  DiagnosticSeverity::notice, DiagnosticStage::diagnostics, std::nullopt, traceID,
                  DiagnosticCaptureMode::reproduce);
  }

  // ----- device summaries (stateLock held) -----

  std::vector<DiagnosticDeviceSummary> deviceSummariesLocked() const {
    std::vector<DiagnosticDeviceSummary> out;
    for (const auto& [id, state] : devicesByID) {
      DiagnosticDeviceSummary s;
      s.deviceRef = state.reference;
      s.vendorID = state.vendorID;
      s.productID = state.productID;
      s.transport = state.transport;
      s.reportedButtons.assign(state.reportedButtons.begin(), state.reportedButtons.end());
      for (const auto& [button, sources] : state.observedButtons) {
        s.observedButtons.push_back(DiagnosticObservedButton{button, sources});
      }
      s.reportsVerticalWheel = state.reportsVerticalWheel;
      s.reportsHorizontalWheel = state.reportsHorizontalWheel;
      for (const auto& d : state.observedWheelDirections) s.observedWheelDirections.push_back(d);
      std::sort(s.observedWheelDirections.begin(), s.observedWheelDirections.end(),
                [](DiagnosticWheelDirection a, DiagnosticWheelDirection b) { return rawValue(a) < rawValue(b); });
      s.batteryCapability = state.batteryCapability;
      s.hardwareWheelCapability = state.hardwareWheelCapability;
      out.push_back(std::move(s));
    }
    std::sort(out.begin(), out.end(),
              [](const DiagnosticDeviceSummary& a, const DiagnosticDeviceSummary& b) { return a.deviceRef < b.deviceRef; });
    return out;
  }

  DiagnosticStoredSnapshot snapshot() {
    DiagnosticStoredSnapshot out;
    {
      std::scoped_lock guard(stateLock);
      out.diagnosticID = diagnosticIDValue;
      out.devices = deviceSummariesLocked();
      out.rawHIDProbe = rawHIDProbe;
      out.wheelTiltEvidence = wheelTiltEvidence;
    }
    std::optional<DiagnosticEvent> latest = latestCriticalEvent.value();
    std::string raw;
    ioQueue->sync([&] {
      try {
        enforceRetention(now());
      } catch (const std::exception&) {
      }
      std::error_code ec;
      if (fs::exists(sessionsURL, ec)) {
        try {
          out.sessions = diagnostic_store::decodeSessions(store_files::readFile(sessionsURL));
        } catch (const std::exception&) {
          out.sessions.clear();
        }
      }
      auto files = diagnostic_store::listEventFiles(eventsURL);
      if (!files) {
        out.eventsFailure = "The diagnostic event files could not be listed.";
        return;
      }
      for (const auto& f : *files) {
        try {
          raw += store_files::readFile(f.path);
          if (!raw.empty() && raw.back() != '\n') raw.push_back('\n');
        } catch (const std::exception&) {
          raw.clear();
          out.eventsFailure = "The diagnostic event file " + f.path.filename().string() + " could not be read.";
          return;
        }
      }
    });
    const DiagnosticEventLines lines = DiagnosticEventLines::read(raw);
    for (const auto& line : lines.lines) {
      const DiagnosticEvent& e = line.event;
      std::optional<DiagnosticEventDetail> detail = e.detail();
      if (detail) {
        detail->showDesktopBeforePID.reset();
        detail->showDesktopBeforeAppName.reset();
        detail->showDesktopAfterPID.reset();
        detail->showDesktopAfterAppName.reset();
      }
      try {
        const DiagnosticEvent cleaned(e.timestamp(), e.sessionID(), e.traceID(), e.severity(), e.stage(), e.code(),
                                      e.deviceRef(), e.captureMode(), std::move(detail));
        out.events += cleaned.line();
        out.events.push_back('\n');
      } catch (const std::exception&) {
      }
    }
    if (!latest) {
      for (const auto& line : lines.lines) {
        if (line.event.severity() == DiagnosticSeverity::warning || line.event.severity() == DiagnosticSeverity::error) {
          latest = line.event;
        }
      }
    }
    out.latestCriticalEvent = std::move(latest);
    return out;
  }
};

// ---------------------------------------------------------------------------------------------

DiagnosticStore::DiagnosticStore(platform::Host& host) : DiagnosticStore(host, Options{}) {}

DiagnosticStore::DiagnosticStore(platform::Host& host, Options options) {
  impl_ = std::make_shared<Impl>(host, std::move(options), DiagnosticIdentifier::make());
  impl_->ioQueue->sync([impl = impl_.get()] { impl->setup(); });
  impl_->queueOwnEvent(DiagnosticCode::sessionStarted, DiagnosticSeverity::info, DiagnosticStage::diagnostics);
}

DiagnosticStore::~DiagnosticStore() {
  if (impl_->tracer) impl_->tracer->stopObservers();
  drain(diagnostic_store::kShutdownDrainSeconds);
}

Published<std::string>& DiagnosticStore::diagnosticID() { return impl_->diagnosticID; }
Published<bool>& DiagnosticStore::isReproducing() { return impl_->isReproducing; }
Published<std::optional<Date>>& DiagnosticStore::reproductionDeadline() { return impl_->reproductionDeadline; }
Published<bool>& DiagnosticStore::isAvailable() { return impl_->isAvailable; }
Published<std::optional<DiagnosticEvent>>& DiagnosticStore::latestCriticalEvent() {
  return impl_->latestCriticalEvent;
}

void DiagnosticStore::record(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
                             const std::optional<std::string>& deviceID, const std::optional<std::string>& traceID,
                             bool highFrequency, std::optional<DiagnosticEventDetail> detail) {
  impl_->record(stage, code, severity, deviceID, traceID, highFrequency, std::move(detail));
}

void DiagnosticStore::endSession() {
  impl_->stopReproduction(false);
  DiagnosticSessionSummary summary = [&] {
    std::scoped_lock guard(impl_->stateLock);
    impl_->session.endedAt = impl_->now();
    return impl_->session;
  }();
  impl_->queueOwnEvent(DiagnosticCode::sessionEnded, DiagnosticSeverity::info, DiagnosticStage::diagnostics);
  impl_->queueIO([summary](Impl& self) {
    try {
      self.writeSessions(summary);
    } catch (const std::exception&) {
      self.markUnavailable();
    }
  });
}

bool DiagnosticStore::drain(double timeoutSeconds) {
  if (impl_->ioQueue->isCurrent()) return false;
  auto done = impl_->host.dispatch().makeSemaphore(0);
  impl_->ioQueue->async([done] { done->signal(); });
  try {
    return done->wait(timeoutSeconds);
  } catch (const std::exception&) {
    return false;  // a wait the back-end can tell would never end
  }
}

void DiagnosticStore::clearAll() {
  impl_->stopReproduction(false);
  DiagnosticSessionSummary summary = [&] {
    std::scoped_lock guard(impl_->stateLock);
    impl_->devicesByID.clear();
    impl_->lastObservedID = nullptr;
    impl_->lastObservedDevice = nullptr;
    impl_->rawHIDProbe.reset();
    impl_->wheelTiltEvidence.reset();
    impl_->diagnosticIDValue = DiagnosticIdentifier::make();
    impl_->session = DiagnosticSessionSummary(Uuid::random().uuidString(), impl_->now(), std::nullopt,
                                              impl_->app.version, impl_->app.buildNumber);
    return impl_->session;
  }();
  const std::string identifier = impl_->diagnosticIDValueLocked();
  impl_->diagnosticID.set(identifier);
  impl_->latestCriticalEvent.set(std::nullopt);
  impl_->queueIO([summary, identifier](Impl& self) {
    std::error_code ignored;
    fs::remove_all(self.eventsURL, ignored);
    std::error_code ec;
    fs::create_directories(self.eventsURL, ec);
    if (ec) {
      self.markUnavailable();
      return;
    }
    self.storedEventBytes = 0;
    fs::remove(self.sessionsURL, ignored);
    try {
      store_files::writeFileAtomically(self.diagnosticIDURL, identifier);
      self.writeSessions(summary);
    } catch (const std::exception&) {
      self.markUnavailable();
    }
  });
  impl_->queueOwnEvent(DiagnosticCode::sessionStarted, DiagnosticSeverity::info, DiagnosticStage::diagnostics);
}

// ----- devices -----

void DiagnosticStore::deviceConnected(const std::string& deviceID, std::optional<int64_t> vendorID,
                                      std::optional<int64_t> productID, const std::string& transport,
                                      const std::set<int64_t>& reportedButtons, bool reportsVerticalWheel,
                                      bool reportsHorizontalWheel) {
  {
    std::scoped_lock guard(impl_->stateLock);
    auto it = impl_->devicesByID.find(deviceID);
    if (it != impl_->devicesByID.end()) {
      it->second.reportedButtons.insert(reportedButtons.begin(), reportedButtons.end());
      it->second.reportsVerticalWheel = it->second.reportsVerticalWheel || reportsVerticalWheel;
      it->second.reportsHorizontalWheel = it->second.reportsHorizontalWheel || reportsHorizontalWheel;
    } else {
      Impl::DeviceState state;
      state.number = static_cast<uint32_t>(impl_->devicesByID.size() + 1);
      state.reference = "D" + std::to_string(state.number);
      state.vendorID = vendorID;
      state.productID = productID;
      state.transport = transportClass(transport);
      state.reportedButtons = reportedButtons;
      state.reportsVerticalWheel = reportsVerticalWheel;
      state.reportsHorizontalWheel = reportsHorizontalWheel;
      impl_->devicesByID.emplace(deviceID, std::move(state));
    }
  }
  std::optional<std::string> reference;
  {
    std::scoped_lock guard(impl_->stateLock);
    if (auto it = impl_->devicesByID.find(deviceID); it != impl_->devicesByID.end()) reference = it->second.reference;
  }
  impl_->queueOwnEvent(DiagnosticCode::deviceConnected, DiagnosticSeverity::notice, DiagnosticStage::device, reference);
}

void DiagnosticStore::deviceDisconnected(const std::string& deviceID) {
  std::optional<std::string> reference;
  {
    std::scoped_lock guard(impl_->stateLock);
    if (auto it = impl_->devicesByID.find(deviceID); it != impl_->devicesByID.end()) reference = it->second.reference;
  }
  impl_->queueOwnEvent(DiagnosticCode::deviceDisconnected, DiagnosticSeverity::notice, DiagnosticStage::device,
                       reference);
}

void DiagnosticStore::observeButton(const std::string& deviceID, int64_t button, DiagnosticObservationSource source,
                                    DiagnosticInputSource inputSource, DiagnosticInputPhase phase) {
  bool capturing = false;
  std::optional<std::string> traceID;
  {
    std::scoped_lock guard(impl_->stateLock);
    Impl::DeviceState* device = nullptr;
    if (impl_->lastObservedID != nullptr && *impl_->lastObservedID == deviceID) {
      device = impl_->lastObservedDevice;
    } else if (auto it = impl_->devicesByID.find(deviceID); it != impl_->devicesByID.end()) {
      impl_->lastObservedID = &it->first;
      impl_->lastObservedDevice = device = &it->second;
    }
    if (device != nullptr) device->observedButtons[button].insert(source);
    capturing = impl_->reproductionActive;
    if (capturing) traceID = impl_->reproductionTraceID;
  }
  if (!capturing) return;
  DiagnosticEventDetail detail;
  detail.inputSource = inputSource;
  detail.inputPhase = phase;
  detail.button = button;
  record(source == DiagnosticObservationSource::eventTap ? DiagnosticStage::eventTap : DiagnosticStage::hid,
         DiagnosticCode::hidInputObserved, DiagnosticSeverity::info, deviceID, traceID, true, detail);
}

void DiagnosticStore::observeWheelDirection(const std::string& deviceID, DiagnosticWheelDirection direction) {
  std::scoped_lock guard(impl_->stateLock);
  if (auto it = impl_->devicesByID.find(deviceID); it != impl_->devicesByID.end()) {
    it->second.observedWheelDirections.insert(direction);
  }
}

void DiagnosticStore::setBatteryCapability(DiagnosticBatteryCapability capability, const std::string& deviceID) {
  std::scoped_lock guard(impl_->stateLock);
  if (auto it = impl_->devicesByID.find(deviceID); it != impl_->devicesByID.end()) {
    it->second.batteryCapability = capability;
  }
}

void DiagnosticStore::setHardwareWheelCapability(DiagnosticHardwareWheelCapability capability,
                                                 const std::string& deviceID) {
  std::scoped_lock guard(impl_->stateLock);
  if (auto it = impl_->devicesByID.find(deviceID); it != impl_->devicesByID.end()) {
    it->second.hardwareWheelCapability = capability;
  }
}

// ----- capture -----

void DiagnosticStore::startReproduction(bool traceClicks) { impl_->startReproduction(traceClicks); }
void DiagnosticStore::stopReproduction(bool timedOut) { impl_->stopReproduction(timedOut); }
std::optional<std::string> DiagnosticStore::reproductionTraceID() const { return impl_->currentTraceID(); }
bool DiagnosticStore::isCapturing() const { return impl_->capturing.load(std::memory_order_acquire); }
MouseClickTrace& DiagnosticStore::mouseClickTrace() { return impl_->mouseClickTrace(); }

std::weak_ptr<MouseClickTrace> DiagnosticStore::mouseClickTraceReference() {
  return std::shared_ptr<MouseClickTrace>(impl_, &impl_->mouseClickTrace());
}

void DiagnosticStore::beginRawHIDProbe() {
  {
    std::scoped_lock guard(impl_->stateLock);
    if (!impl_->reproductionActive || impl_->unavailable) return;
    impl_->rawHIDProbe = RawHIDProbeSnapshot(Uuid::random(), impl_->now(), {}, {}, 0);
  }
  record(DiagnosticStage::hid, DiagnosticCode::rawHIDProbeStarted, DiagnosticSeverity::notice, std::nullopt,
         std::nullopt, true, std::nullopt);
}

void DiagnosticStore::updateRawHIDProbeInventory(std::vector<RawHIDProbeEndpointInventory> endpoints) {
  std::sort(endpoints.begin(), endpoints.end(),
            [](const RawHIDProbeEndpointInventory& a, const RawHIDProbeEndpointInventory& b) {
              return a.endpointID < b.endpointID;
            });
  std::scoped_lock guard(impl_->stateLock);
  if (!impl_->reproductionActive || !impl_->rawHIDProbe) return;
  impl_->rawHIDProbe->endpoints = std::move(endpoints);
}

void DiagnosticStore::appendRawHIDProbeRecord(const RawHIDProbeRecord& record) {
  std::scoped_lock guard(impl_->stateLock);
  if (!impl_->rawHIDProbe || impl_->rawHIDProbe->endedAt) return;
  impl_->rawHIDProbe->append(record);
}

void DiagnosticStore::finishRawHIDProbe() {
  {
    std::scoped_lock guard(impl_->stateLock);
    if (!impl_->rawHIDProbe || impl_->rawHIDProbe->endedAt) return;
    impl_->rawHIDProbe->endedAt = impl_->now();
  }
  impl_->queueOwnEvent(DiagnosticCode::rawHIDProbeStopped, DiagnosticSeverity::notice, DiagnosticStage::hid);
}

void DiagnosticStore::setWheelTiltEvidence(WheelTiltEvidenceSnapshot snapshot) {
  std::scoped_lock guard(impl_->stateLock);
  impl_->wheelTiltEvidence = std::move(snapshot);
}

DiagnosticStoredSnapshot DiagnosticStore::snapshot() { return impl_->snapshot(); }

const fs::path& DiagnosticStore::rootFolder() const { return impl_->rootURL; }
const DiagnosticAppInfo& DiagnosticStore::appInfo() const { return impl_->app; }

std::string DiagnosticStore::transportClass(std::string_view transport) {
  std::string lower(transport);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.find("bluetooth") != std::string::npos) return "Bluetooth";
  if (lower.find("usb") != std::string::npos) return "USB";
  if (lower.find("wireless") != std::string::npos || lower.find("receiver") != std::string::npos) {
    return "Wireless receiver";
  }
  return "Other";
}

bool DiagnosticStore::isValidDiagnosticID(std::string_view text) {
  if (text.size() != 17 || text.substr(0, 3) != "CV-") return false;
  for (size_t i = 3; i < text.size(); ++i) {
    const char c = text[i];
    if ((i - 3) % 5 == 4) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

fs::path DiagnosticStore::defaultRootFolder(const fs::path& applicationSupport, bool isSandbox) {
  return applicationSupport / (isSandbox ? "Corvane Sandbox" : "Corvane") / "Diagnostics";
}

}  // namespace corvane
