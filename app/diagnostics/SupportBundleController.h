#pragma once
// The support bundle (one zip with the summary, device and session summaries, the retained
// events, the last raw HID probe and wheel-tilt evidence, the last crash report's identifier,
// the privacy notice and a SHA-256 manifest), saving a copy, feedback mail, and the support
// summary text. Main thread: the snapshot waits for the diagnostic store's I/O queue.
//
// Every build works in a private folder made with mkdtemp (mode 0700) in the temporary folder
// and writes the zip into another private folder, so nothing is created or removed through a
// name another local user could have planted.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/diagnostics/DiagnosticStore.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/diagnostics/DiagnosticSummaries.h"
#include "core/foundation/Json.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

enum class SupportFeedbackCategory { general, crash, update };

template <>
struct EnumTraits<SupportFeedbackCategory> {
  static constexpr std::string_view typeName = "SupportFeedbackCategory";
  static constexpr std::array table{
      std::pair{SupportFeedbackCategory::general, std::string_view("general")},
      std::pair{SupportFeedbackCategory::crash, std::string_view("crash")},
      std::pair{SupportFeedbackCategory::update, std::string_view("update")},
  };
};

// "support.category." followed by the raw value.
std::string localizationKey(SupportFeedbackCategory category);

struct SupportBundleOutcome {
  enum class Kind { saved, mailOpened };
  Kind kind = Kind::mailOpened;
  // The copy that was saved and shown (`saved` only).
  std::optional<std::filesystem::path> savedLocation;
};

// The content of "crash.json".
struct DiagnosticCrashSummary {
  int64_t schema = 1;
  std::optional<std::string> lastEventID;
  Json toJson() const;
};

// What the support summary and the bundle read of the application model, its permission
// manager, HID monitor and configuration store.
class SupportModel {
 public:
  enum class PermissionStatus { granted, deniedOrNotGranted, needsRestart, unknown };
  enum class EngineStatus { stopped, running, permissionRequired, failed };

  virtual ~SupportModel() = default;
  // Brings the HID monitor and the event tap engine up to date with the devices.
  virtual void reapplyDeviceConfiguration() = 0;
  // Identifiers of the model's connected devices, in list order.
  virtual std::vector<std::string> connectedDeviceIDs() const = 0;
  virtual DeviceBatteryState batteryState(const std::string& deviceID) const = 0;
  virtual std::map<std::string, HardwareWheelStatus> hardwareWheelStatuses() const = 0;
  virtual std::string buildRevision() const = 0;
  virtual PermissionStatus accessibilityStatus() const = 0;
  virtual PermissionStatus inputMonitoringStatus() const = 0;
  virtual EngineStatus engineStatus() const = 0;
  virtual bool hidMonitorIsOpen() const = 0;
  virtual size_t savedDeviceCount() const = 0;
  virtual size_t monitorDeviceCount() const = 0;
};

// A step of the bundle that failed; the text names it.
class SupportBundleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kDefaultSupportAddress = "support@corvane.app";

struct SupportBundleContext {
  platform::Host& host;
  DiagnosticStore& store;
  SupportModel& model;
  // The crash-reporting controller's last report identifier.
  std::optional<std::string> lastCrashEventID;
  std::string supportAddress = std::string(kDefaultSupportAddress);
};

namespace SupportBundleController {

// ----- summary -----
void refreshDiagnosticCapabilities(SupportModel& model, DiagnosticStore& store);
std::string summaryText(const SupportModel& model, bool isReproducing, const DiagnosticStoredSnapshot& snapshot,
                        const DiagnosticAppInfo& app);
std::string deviceLine(const DiagnosticDeviceSummary& device);
std::string observedButtonText(const DiagnosticObservedButton& button);
// The system the program runs on, named as the kernel names itself: "<name>: <release>"
// ("Linux: 6.1.0-18-amd64").
std::string operatingSystemDescription();
// The processor architecture this program was built for, as the support files name it.
const char* processorArchitecture();

// ----- bundle -----
// "Corvane-Diagnostics-<yyyyMMdd-HHmmss in local time>-<identifier>.zip".
std::string archiveName(const std::string& diagnosticID, Date now);
// Lower-case hexadecimal SHA-256.
std::string sha256Hex(std::string_view bytes);
// Every file of the folder but "manifest.json" (hidden files skipped), by name. Throws.
std::vector<DiagnosticExportFile> manifestFiles(const std::filesystem::path& bundleFolder);
// Builds the zip and answers its location. Throws SupportBundleError (the event files could not
// be read, a file could not be written, the archive could not be made).
std::filesystem::path buildBundle(const SupportBundleContext& context);
// Copies the zip to the place the user chose, replacing a file there.
std::filesystem::path exportBundle(const std::filesystem::path& zip, const std::filesystem::path& destination);
// Builds a bundle and opens a new mail with it attached (the mail client started detached, the
// answer given at once); when no mail client can be started the bundle goes to Downloads, is
// shown, and the support address goes on the pasteboard.
SupportBundleOutcome sendFeedback(SupportFeedbackCategory category, const SupportBundleContext& context);
std::filesystem::path copyToDownloads(const std::filesystem::path& zip, const SupportBundleContext& context);

}  // namespace SupportBundleController

}  // namespace corvane
