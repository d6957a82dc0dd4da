#include "app/diagnostics/SupportBundleController.h"

#include <openssl/evp.h>
#include <stdlib.h>
#include <sys/utsname.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>

#include "app/store/FileOperations.h"
#include "core/foundation/Localization.h"
#include "platform/Host.h"

namespace corvane {
namespace fs = std::filesystem;

std::string localizationKey(SupportFeedbackCategory category) {
  return "support.category." + std::string(rawValue(category));
}

Json DiagnosticCrashSummary::toJson() const {
  Json o = Json::object();
  o["schema"] = schema;
  if (lastEventID) o["lastEventID"] = *lastEventID;
  return o;
}

namespace support_bundle {

constexpr const char* kBundleFolderName = "Corvane Diagnostics";

const char* statusWord(SupportModel::PermissionStatus status) {
  switch (status) {
    case SupportModel::PermissionStatus::granted:
    case SupportModel::PermissionStatus::needsRestart:
      return "true";
    case SupportModel::PermissionStatus::deniedOrNotGranted:
    case SupportModel::PermissionStatus::unknown:
      return "false";
  }
  return "false";
}

const char* engineWord(SupportModel::EngineStatus status) {
  switch (status) {
    case SupportModel::EngineStatus::stopped:
      return "stopped";
    case SupportModel::EngineStatus::running:
      return "running";
    case SupportModel::EngineStatus::permissionRequired:
      return "permission-required";
    case SupportModel::EngineStatus::failed:
      return "failed";
  }
  return "failed";
}

std::string hexID(const std::optional<int64_t>& id) {
  if (!id) return "unknown";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%04llX", static_cast<unsigned long long>(*id));
  return buffer;
}

const char* architecture() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "arm64";
#else
  return "unknown";
#endif
}

// A folder only this user can enter, created fresh under `parent`.
fs::path makePrivateFolder(const fs::path& parent, const std::string& prefix) {
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw SupportBundleError("The folder for the support bundle could not be created: " +
                             std::generic_category().message(errno) + ".");
  }
  return fs::path(pattern);
}

void removeQuietly(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

void writeBundleFile(const fs::path& folder, const std::string& name, std::string_view bytes) {
  try {
    store_files::writeFileAtomically(folder / name, bytes);
  } catch (const std::exception& e) {
    throw SupportBundleError("\"" + name + "\" could not be written: " + e.what());
  }
}

std::string jsonArray(const auto& values) {
  Json array = Json::array();
  for (const auto& v : values) array.push_back(v.toJson());
  return dumpFile(array);
}

// Packs every file of the bundle folder under the folder's own name.
void writeZip(const fs::path& bundleFolder, const fs::path& archive) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (zip == nullptr) {
    zip_error_t details;
    zip_error_init_with_code(&details, error);
    const std::string text = zip_error_strerror(&details);
    zip_error_fini(&details);
    throw SupportBundleError("The support archive could not be created: " + text);
  }
  auto fail = [&](const std::string& what) {
    const std::string text = zip_strerror(zip);
    zip_discard(zip);
    throw SupportBundleError(what + ": " + text);
  };
  const std::string root = kBundleFolderName;
  if (zip_dir_add(zip, root.c_str(), ZIP_FL_ENC_UTF_8) < 0) fail("The archive folder could not be added");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(bundleFolder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  // libzip reads the sources when the archive is closed: the contents live until then.
  std::vector<std::unique_ptr<std::string>> contents;
  for (const auto& file : files) {
    contents.push_back(std::make_unique<std::string>(store_files::readFile(file)));
    const std::string& bytes = *contents.back();
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (source == nullptr) fail("The archive entry could not be prepared");
    const std::string name = root + "/" + file.filename().string();
    if (zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      fail("\"" + file.filename().string() + "\" could not be added to the archive");
    }
  }
  if (zip_close(zip) < 0) fail("The support archive could not be written");
}

}  // namespace support_bundle

namespace SupportBundleController {

// ----- summary -----

void refreshDiagnosticCapabilities(SupportModel& model, DiagnosticStore& store) {
  model.reapplyDeviceConfiguration();
  const auto wheels = model.hardwareWheelStatuses();
  for (const std::string& id : model.connectedDeviceIDs()) {
    // Both device model outcomes list their cases in the order of the capabilities.
    const auto battery = model.batteryState(id);
    store.setBatteryCapability(allCases<DiagnosticBatteryCapability>()[battery.value.index()], id);
    auto wheel = wheels.find(id);
    const auto capability = wheel == wheels.end()
                                ? DiagnosticHardwareWheelCapability::disconnected
                                : allCases<DiagnosticHardwareWheelCapability>()[wheel->second.value.index()];
    store.setHardwareWheelCapability(capability, id);
  }
}

std::string observedButtonText(const DiagnosticObservedButton& button) {
  std::vector<std::string> names;
  for (auto source : button.sources) names.emplace_back(rawValue(source));
  std::sort(names.begin(), names.end());
  std::string out = std::to_string(button.button) + "[";
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + names[i];
  return out + "]";
}

std::string deviceLine(const DiagnosticDeviceSummary& device) {
  std::string reported;
  for (size_t i = 0; i < device.reportedButtons.size(); ++i) {
    reported += (i ? ", " : "") + std::to_string(device.reportedButtons[i]);
  }
  std::string observed;
  for (size_t i = 0; i < device.observedButtons.size(); ++i) {
    observed += (i ? ", " : "") + observedButtonText(device.observedButtons[i]);
  }
  return device.deviceRef + ": VID=" + support_bundle::hexID(device.vendorID) +
         " PID=" + support_bundle::hexID(device.productID) + " transport=" + device.transport +
         " reported_buttons=[" + reported + "] observed_buttons=[" + observed + "] vertical_wheel=" +
         (device.reportsVerticalWheel ? "true" : "false") +
         " horizontal_wheel=" + (device.reportsHorizontalWheel ? "true" : "false") +
         " battery=" + std::string(rawValue(device.batteryCapability)) +
         " hardware_wheel=" + std::string(rawValue(device.hardwareWheelCapability));
}

const char* processorArchitecture() { return support_bundle::architecture(); }

std::string operatingSystemDescription() {
  struct utsname name {};
  if (::uname(&name) != 0) return "unknown";
  return std::string(name.sysname) + ": " + name.release;
}

std::string summaryText(const SupportModel& model, bool isReproducing, const DiagnosticStoredSnapshot& snapshot,
                        const DiagnosticAppInfo& app) {
  std::vector<std::string> lines;
  lines.push_back("Corvane Diagnostics " + snapshot.diagnosticID);
  lines.push_back("Build revision: " + model.buildRevision());
  lines.push_back("App: " + app.version + " (" + app.buildNumber + "); " + operatingSystemDescription() +
                  "; arch: " + support_bundle::architecture());
  lines.push_back(std::string("Permissions: accessibility=") + support_bundle::statusWord(model.accessibilityStatus()) +
                  " input_monitoring=" + support_bundle::statusWord(model.inputMonitoringStatus()));
  lines.push_back(std::string("Engine: ") + support_bundle::engineWord(model.engineStatus()) +
                  "; HID monitor: " + (model.hidMonitorIsOpen() ? "open" : "closed"));
  lines.push_back("Device lists: saved=" + std::to_string(model.savedDeviceCount()) +
                  " model=" + std::to_string(model.connectedDeviceIDs().size()) +
                  " monitor=" + std::to_string(model.monitorDeviceCount()) + "; HID open is not device readiness");
  lines.push_back(std::string("Capture: ") + (isReproducing ? "reproducing" : "normal") +
                  "; retained sessions: " + std::to_string(snapshot.sessions.size()));
  lines.push_back("Devices:");
  if (snapshot.devices.empty()) {
    lines.push_back("(none)");
  } else {
    std::string devices;
    for (size_t i = 0; i < snapshot.devices.size(); ++i) devices += (i ? "\n" : "") + deviceLine(snapshot.devices[i]);
    lines.push_back(devices);
  }
  lines.push_back("Latest critical event: " +
                  (snapshot.latestCriticalEvent ? std::string(rawValue(snapshot.latestCriticalEvent->code())) : "none"));
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

// ----- bundle -----

std::string archiveName(const std::string& diagnosticID, Date now) {
  const std::time_t seconds = static_cast<std::time_t>(std::floor(now.unixSeconds()));
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return "Corvane-Diagnostics-" + std::string(stamp) + "-" + diagnosticID + ".zip";
}

std::string sha256Hex(std::string_view bytes) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
    throw SupportBundleError("The SHA-256 digest could not be computed.");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kDigits[digest[i] >> 4]);
    out.push_back(kDigits[digest[i] & 0x0F]);
  }
  return out;
}

std::vector<DiagnosticExportFile> manifestFiles(const fs::path& bundleFolder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(bundleFolder)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.front() == '.' || name == "manifest.json") continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  std::vector<DiagnosticExportFile> out;
  for (const auto& file : files) {
    const std::string bytes = store_files::readFile(file);
    out.push_back(DiagnosticExportFile{file.filename().string(), static_cast<int64_t>(bytes.size()), sha256Hex(bytes)});
  }
  return out;
}

fs::path buildBundle(const SupportBundleContext& context) {
  refreshDiagnosticCapabilities(context.model, context.store);
  const DiagnosticStoredSnapshot snapshot = context.store.snapshot();
  // A bundle without the events it should hold would look complete to the supporter.
  if (snapshot.eventsFailure) throw SupportBundleError(*snapshot.eventsFailure);

  const fs::path temporary = context.host.paths().temporary;
  const fs::path working = support_bundle::makePrivateFolder(temporary, "Corvane-Diagnostics-");
  std::optional<fs::path> archiveFolder;
  try {
    const fs::path bundle = working / support_bundle::kBundleFolderName;
    fs::create_directory(bundle);
    const std::string summary = summaryText(context.model, context.store.isReproducing().value(), snapshot,
                                            context.store.appInfo());
    support_bundle::writeBundleFile(bundle, "summary.txt", summary);
    support_bundle::writeBundleFile(bundle, "devices.json", support_bundle::jsonArray(snapshot.devices));
    support_bundle::writeBundleFile(bundle, "sessions.json", support_bundle::jsonArray(snapshot.sessions));
    support_bundle::writeBundleFile(bundle, "events.ndjson", snapshot.events);
    support_bundle::writeBundleFile(bundle, "raw-hid-probe.json",
                                    dumpFile(snapshot.rawHIDProbe ? snapshot.rawHIDProbe->toJson() : Json(nullptr)));
    support_bundle::writeBundleFile(
        bundle, "wheel-tilt-evidence.json",
        dumpFile(snapshot.wheelTiltEvidence ? snapshot.wheelTiltEvidence->toJson() : Json(nullptr)));
    support_bundle::writeBundleFile(bundle, "crash.json",
                                    dumpFile(DiagnosticCrashSummary{1, context.lastCrashEventID}.toJson()));
    support_bundle::writeBundleFile(bundle, "privacy.txt", localizedString("diagnostics.privacy.message"));
    const DiagnosticExportManifest manifest(snapshot.diagnosticID, context.host.clock().now(),
                                            DiagnosticsRetentionPolicy::retentionDays,
                                            DiagnosticsRetentionPolicy::maximumStoredByteCount, manifestFiles(bundle));
    support_bundle::writeBundleFile(bundle, "manifest.json", dumpFile(manifest.toJson()));

    archiveFolder = support_bundle::makePrivateFolder(temporary, "Corvane-Support-");
    const fs::path archive = *archiveFolder / archiveName(snapshot.diagnosticID, context.host.clock().now());
    support_bundle::writeZip(bundle, archive);
    support_bundle::removeQuietly(working);
    return archive;
  } catch (const SupportBundleError&) {
    support_bundle::removeQuietly(working);
    if (archiveFolder) support_bundle::removeQuietly(*archiveFolder);
    throw;
  } catch (const std::exception& e) {
    support_bundle::removeQuietly(working);
    if (archiveFolder) support_bundle::removeQuietly(*archiveFolder);
    throw SupportBundleError(std::string("The support bundle could not be built: ") + e.what());
  }
}

fs::path exportBundle(const fs::path& zip, const fs::path& destination) {
  std::error_code ec;
  fs::remove(destination, ec);
  fs::copy_file(zip, destination, ec);
  if (ec) throw SupportBundleError("The support bundle could not be saved: " + ec.message() + ".");
  return destination;
}

fs::path copyToDownloads(const fs::path& zip, const SupportBundleContext& context) {
  const auto& paths = context.host.paths();
  const fs::path folder = paths.downloads.empty() ? paths.home : paths.downloads;
  fs::path destination = folder / zip.filename();
  if (store_files::exists(destination)) {
    const auto seconds = static_cast<long long>(std::floor(context.host.clock().now().unixSeconds()));
    destination = folder / ("Corvane-Support-" + std::to_string(seconds) + ".zip");
  }
  // Never replaces a file: a name that is taken fails.
  if (!store_files::copyFileIfAbsent(zip, destination)) {
    throw SupportBundleError("\"" + destination.filename().string() + "\" already exists in " + folder.string() + ".");
  }
  return destination;
}

SupportBundleOutcome sendFeedback(SupportFeedbackCategory category, const SupportBundleContext& context) {
  const fs::path zip = buildBundle(context);
  const DiagnosticAppInfo& app = context.store.appInfo();
  const std::string subject = "[Corvane " + app.version + " (" + app.buildNumber + ")] " +
                              localizedString(localizationKey(category));
  const std::string body = localizedString("support.email.body");
  platform::ProcessRequest request;
  request.executable = "xdg-email";
  request.arguments = {"--utf8", "--subject", subject, "--body", body, "--attach", zip.string(),
                       context.supportAddress};
  // Started detached: a mail client that stays in the foreground must not hold the caller (the
  // main thread) until it quits.
  if (context.host.childProcesses().launch(request).launched) {
    return SupportBundleOutcome{SupportBundleOutcome::Kind::mailOpened, std::nullopt};
  }
  context.host.pasteboard().clearContents();
  context.host.pasteboard().setString(context.supportAddress);
  const fs::path copy = copyToDownloads(zip, context);
  context.host.workspace().activateFileViewerSelecting({copy});
  return SupportBundleOutcome{SupportBundleOutcome::Kind::saved, copy};
}

}  // namespace SupportBundleController
}  // namespace corvane
