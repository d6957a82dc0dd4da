#include "app/diagnostics/CrashReportingController.h"

#include <sys/utsname.h>

#include "app/diagnostics/CrashHandler.h"
#include "app/store/FileOperations.h"
#include "core/diagnostics/SupportBundleManifest.h"
#include "core/diagnostics/UpdateChannel.h"
#include "core/foundation/Text.h"
#include "core/foundation/Url.h"
#include "core/foundation/Uuid.h"
#include "platform/Host.h"

namespace corvane {
namespace fs = std::filesystem;

namespace crash_reporting {

std::string lastComponent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void scrubFrame(Json& frame) {
  if (!frame.is_object()) return;
  frame.erase("filename");
  frame.erase("abs_path");
  if (auto it = frame.find("package"); it != frame.end() && it->is_string()) {
    *it = lastComponent(it->get<std::string>());
  }
  frame.erase("vars");
  frame.erase("context_line");
  frame.erase("pre_context");
  frame.erase("post_context");
}

void scrubStacktrace(Json& owner) {
  if (!owner.is_object()) return;
  auto trace = owner.find("stacktrace");
  if (trace == owner.end() || !trace->is_object()) return;
  auto frames = trace->find("frames");
  if (frames == trace->end() || !frames->is_array()) return;
  for (auto& frame : *frames) scrubFrame(frame);
}

// The list inside {"values": [...]} or the list itself.
Json* valuesOf(Json& report, const char* key) {
  auto it = report.find(key);
  if (it == report.end()) return nullptr;
  if (it->is_array()) return &*it;
  if (it->is_object()) {
    auto values = it->find("values");
    if (values != it->end() && values->is_array()) return &*values;
  }
  return nullptr;
}

std::string systemRelease() {
  struct utsname name {};
  return ::uname(&name) == 0 ? std::string(name.release) : std::string("unknown");
}

}  // namespace crash_reporting

CrashReportingController::CrashReportingController(platform::Host& host, CrashReportingConfiguration configuration)
    : host_(host), configuration_(std::move(configuration)), endpoint_(validatedEndpoint(configuration_.endpoint)) {
  lastEventID_.set(host_.defaults().standard().string(std::string(kLastEventIDKey)));
}

CrashReportingController::~CrashReportingController() { *alive_ = false; }

std::optional<std::string> CrashReportingController::validatedEndpoint(std::string_view stored) {
  const std::string trimmed = text::trimmed(stored);
  if (trimmed.empty()) return std::nullopt;
  for (char c : trimmed) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
  }
  const auto url = Url::parse(trimmed);
  if (!url || text::lowercased(url->scheme) != "https" || !url->host || url->host->empty()) return std::nullopt;
  return trimmed;
}

void CrashReportingController::startFromStoredPreference() {
  auto& defaults = host_.defaults().standard();
  const std::string key(CrashReportingPreference::storageKey);
  if (!defaults.contains(key)) defaults.set(key, platform::DefaultsValue(true));
  if (defaults.boolean(key).value_or(false)) setEnabled(true);
}

void CrashReportingController::setEnabled(bool enabled) {
  host_.defaults().standard().set(std::string(CrashReportingPreference::storageKey), enabled);
  if (enabled) {
    if (isRunning_.value() || !endpoint_) return;
    const std::string release = "corvane@" + configuration_.app.version + "+" + configuration_.app.buildNumber;
    isRunning_.set(CrashHandler::install(configuration_.crashFolder, release));
    if (isRunning_.value()) sendPendingReports();
    return;
  }
  if (isRunning_.value()) CrashHandler::uninstall();
  isRunning_.set(false);
  deletePendingReports();
}

Json CrashReportingController::reportFromRecord(const Json& record, const std::string& eventID) const {
  Json report = Json::object();
  report["event_id"] = eventID;
  report["level"] = "fatal";
  report["platform"] = "native";
  report["release"] = "corvane@" + configuration_.app.version + "+" + configuration_.app.buildNumber;
  report["dist"] = configuration_.app.buildNumber;
  report["environment"] = configuration_.app.isSandbox ? "sandbox" : "production";
  if (auto t = record.find("time"); t != record.end() && t->is_number_integer()) {
    report["timestamp"] = t->get<int64_t>();
  }
  Json frames = Json::array();
  if (auto list = record.find("frames"); list != record.end() && list->is_array()) {
    // Innermost last, as crash-report frames are listed.
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      if (it->is_string()) frames.push_back(Json{{"instruction_addr", *it}});
    }
  }
  Json exception = Json::object();
  exception["type"] = record.value("signalName", std::string("UNKNOWN"));
  exception["value"] = "Fatal signal " + std::to_string(record.value("signal", 0)) + " at address " +
                       record.value("address", std::string("0x0"));
  exception["mechanism"] = Json{{"type", "signalhandler"}, {"handled", false}};
  exception["stacktrace"] = Json{{"frames", frames}};
  report["exception"] = Json{{"values", Json::array({exception})}};
  if (auto base = record.find("imageBase"); base != record.end() && base->is_string()) {
    report["debug_meta"] = Json{{"images", Json::array({Json{{"type", "elf"}, {"image_addr", *base},
                                                               {"code_file", "corvane"}}})}};
  }
  return report;
}

void CrashReportingController::scrub(Json& report) {
  using namespace crash_reporting;
  if (!report.is_object()) return;
  for (const char* key : {"user", "request", "breadcrumbs", "extra", "tags", "modules", "server_name", "transaction",
                          "message", "logentry"}) {
    report.erase(key);
  }
  report["contexts"] = Json{{"os", {{"name", "Linux"}, {"version", systemRelease()}}},
                            {"device", {{"arch", "x86_64"}}}};
  if (auto meta = report.find("debug_meta"); meta != report.end() && meta->is_object()) {
    if (auto images = meta->find("images"); images != meta->end() && images->is_array()) {
      for (auto& image : *images) {
        if (!image.is_object()) continue;
        if (auto file = image.find("code_file"); file != image.end() && file->is_string()) {
          *file = lastComponent(file->get<std::string>());
        }
      }
    }
  }
  if (Json* threads = valuesOf(report, "threads")) {
    for (auto& thread : *threads) {
      if (!thread.is_object()) continue;
      thread.erase("name");
      scrubStacktrace(thread);
    }
  }
  scrubStacktrace(report);
  if (Json* exceptions = valuesOf(report, "exception")) {
    for (auto& exception : *exceptions) {
      if (!exception.is_object()) continue;
      if (auto value = exception.find("value"); value != exception.end() && value->is_string()) {
        *value = SupportBundleRedactor::redact(value->get<std::string>());
      }
      scrubStacktrace(exception);
    }
  }
}

Json CrashReportingController::beforeSend(Json report) {
  scrub(report);
  const std::string eventID = report.value("event_id", std::string());
  host_.defaults().standard().set(std::string(kLastEventIDKey), eventID);
  std::weak_ptr<bool> alive = alive_;
  host_.dispatch().mainQueue().async([this, alive, eventID] {
    auto living = alive.lock();
    if (living && *living) lastEventID_.set(eventID);
  });
  return report;
}

void CrashReportingController::sendPendingReports() {
  if (!endpoint_) return;
  for (const fs::path& path : CrashHandler::pendingRecords(configuration_.crashFolder)) {
    Json record;
    try {
      record = parseJson(store_files::readFile(path));
    } catch (const std::exception&) {
      std::error_code ignored;
      fs::remove(path, ignored);  // a record cut short by the crash itself: nothing to send
      continue;
    }
    std::string eventID = Uuid::random().uuidString();
    std::erase(eventID, '-');
    const Json report = beforeSend(reportFromRecord(record, text::lowercased(eventID)));
    std::weak_ptr<bool> alive = alive_;
    host_.crashReportUploader().upload(
        platform::CrashReportUpload{*endpoint_, "application/json", dumpLine(report)},
        [alive, path](platform::CrashReportUploadResult result) {
          // Sent: gone. Not sent: kept for the next start, unless consent was withdrawn meanwhile.
          if (result.delivered) {
            std::error_code ignored;
            fs::remove(path, ignored);
          }
        });
  }
}

void CrashReportingController::deletePendingReports() {
  for (const fs::path& path : CrashHandler::pendingRecords(configuration_.crashFolder)) {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
}

}  // namespace corvane
