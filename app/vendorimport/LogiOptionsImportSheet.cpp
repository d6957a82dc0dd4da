#include "app/vendorimport/LogiOptionsImportSheet.h"

#include <algorithm>
#include <system_error>

#include "app/store/ConfigStore.h"
#include "core/foundation/ReverseDNSPrefix.h"
#include "core/foundation/Localization.h"
#include "core/vendorimport/LogiOptionsSources.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Host.h"

namespace corvane {

LogiOptionsImportSheet::LogiOptionsImportSheet(platform::Host& host, ConfigStore& store, std::string localSourceURL,
                                               Environment environment)
    : host_(host), store_(store), localSourceURL_(std::move(localSourceURL)), environment_(std::move(environment)) {
  if (!environment_.read) {
    // The host's clock bounds a database read by its deadline.
    platform::Clock* clock = &host_.clock();
    environment_.read = [clock](const std::string& url) {
      LogiOptionsSourceEnvironment source;
      source.uptime = [clock] { return clock->uptime(); };
      return readLogiOptionsReport(url, source);
    };
  }
  readQueue_ = host_.dispatch().makeSerialQueue(reverseDNSPrefix(host_.applicationIdentifier()) + ".logi-import-read");
}

LogiOptionsImportSheet::~LogiOptionsImportSheet() { *alive_ = false; }

std::string LogiOptionsImportSheet::defaultSourceURL(const platform::Host& host) {
  return LogiOptionsSources::fileURL(LogiOptionsSources::defaultSourcePath(host.paths().home.string()));
}

void LogiOptionsImportSheet::changed() {
  if (onChange_) onChange_();
}

std::string LogiOptionsImportSheet::readErrorKey(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const LogiOptionsReadException& e) {
    if (e.error() == LogiOptionsReadError::noSource) return "logi.import.noSource";
  } catch (const LogiOptionsImportException& e) {
    if (e.error() == LogiOptionsImportError::unsupportedVersion) return "logi.import.unsupportedVersion";
    if (e.error() == LogiOptionsImportError::tooLarge) return "logi.import.tooLarge";
  } catch (...) {
  }
  return "logi.import.invalidFile";
}

void LogiOptionsImportSheet::load(const std::string& url) {
  const uint64_t id = ++loadID_;
  loading_ = true;
  errorKey_.reset();
  changed();
  std::weak_ptr<bool> alive = alive_;
  platform::DispatchQueue& main = host_.dispatch().mainQueue();
  auto read = environment_.read;
  readQueue_->async([this, alive, id, url, read, &main] {
    std::optional<LogiOptionsImportReport> result;
    std::exception_ptr error;
    try {
      result = read(url);
    } catch (...) {
      error = std::current_exception();
    }
    main.async([this, alive, id, url, result = std::move(result), error]() mutable {
      // The sheet may be gone, or a newer read (or the sheet's leaving) has replaced this one.
      if (alive.expired() || !*alive.lock()) return;
      finishRead(id, std::move(result), url, error);
    });
  });
}

void LogiOptionsImportSheet::finishRead(uint64_t id, std::optional<LogiOptionsImportReport> result, std::string url,
                                        std::exception_ptr error) {
  if (id != loadID_) return;
  loading_ = false;
  if (!result) {
    report_.reset();
    errorKey_ = readErrorKey(error);
    changed();
    return;
  }
  report_ = std::move(result);
  selectedDevice_ = report_->profiles.empty() ? std::string() : report_->profiles.front().deviceID;
  selectedProfiles_.clear();
  for (const auto& profile : report_->profiles) {
    if (profile.isEnabled && (profile.isGlobal || profile.applicationBundleID)) selectedProfiles_.insert(profile.id);
  }
  const auto path = LogiOptionsSources::filePath(url);
  sourceName_ = std::filesystem::path(path ? *path : url).filename().string();
  replacing_ = false;
  changed();
}

void LogiOptionsImportSheet::cancelLoad() {
  ++loadID_;
  if (loading_) {
    loading_ = false;
    changed();
  }
}

void LogiOptionsImportSheet::fileChosen(const std::optional<std::string>& url) {
  if (url && !url->empty()) load(*url);
}

void LogiOptionsImportSheet::setSelectedDevice(std::string deviceID) {
  selectedDevice_ = std::move(deviceID);
  changed();
}

void LogiOptionsImportSheet::setProfileSelected(const std::string& profileID, bool selected) {
  if (selected) {
    selectedProfiles_.insert(profileID);
  } else {
    selectedProfiles_.erase(profileID);
  }
  changed();
}

void LogiOptionsImportSheet::setReplacing(bool replacing) {
  replacing_ = replacing;
  changed();
}

std::vector<LogiOptionsImportSheet::DeviceChoice> LogiOptionsImportSheet::deviceChoices() const {
  std::vector<DeviceChoice> choices;
  if (!report_) return choices;
  for (const auto& profile : report_->profiles) {
    const bool known = std::any_of(choices.begin(), choices.end(),
                                   [&](const DeviceChoice& c) { return c.id == profile.deviceID; });
    if (!known) choices.push_back({profile.deviceID, profile.deviceName});
  }
  return choices;
}

std::vector<LogiOptionsImportedProfile> LogiOptionsImportSheet::deviceProfiles() const {
  std::vector<LogiOptionsImportedProfile> profiles;
  if (!report_) return profiles;
  for (const auto& profile : report_->profiles) {
    if (profile.deviceID == selectedDevice_) profiles.push_back(profile);
  }
  // UTF-8 byte order is code-point order: capitals before lower case, never the user's locale.
  std::stable_sort(profiles.begin(), profiles.end(), [](const auto& a, const auto& b) {
    if (a.isGlobal != b.isGlobal) return a.isGlobal;
    return a.applicationName.value_or("") < b.applicationName.value_or("");
  });
  return profiles;
}

std::vector<LogiOptionsImportIssue> LogiOptionsImportSheet::visibleIssues() const {
  std::vector<LogiOptionsImportIssue> issues;
  if (!report_) return issues;
  const auto profiles = deviceProfiles();
  for (const auto& issue : report_->issues) {
    const bool shown = !issue.profileID || std::any_of(profiles.begin(), profiles.end(), [&](const auto& p) {
                         return p.id == *issue.profileID;
                       });
    if (shown) issues.push_back(issue);
  }
  return issues;
}

std::optional<LogiOptionsImportPlan> LogiOptionsImportSheet::currentPlan() const {
  if (!report_) return std::nullopt;
  return LogiOptionsImportMerge::plan(*report_, selectedDevice_, selectedProfiles_, store_.configuration(), replacing_,
                                      [](const MappingAction&) { return true; });
}

std::string LogiOptionsImportSheet::summaryText() const {
  const auto plan = currentPlan();
  if (!plan) return {};
  const auto issues = static_cast<int64_t>(visibleIssues().size());
  return formatLocalized(localizedString("logi.import.summary"),
                         {plan->importedCount(), plan->retainedCount(), plan->unsupportedCount() + issues});
}

bool LogiOptionsImportSheet::hasListContent() const {
  return report_ && (!report_->profiles.empty() || !report_->issues.empty());
}

bool LogiOptionsImportSheet::showsNoData() const { return report_ && !hasListContent() && !loading_ && !errorKey_; }

bool LogiOptionsImportSheet::isApplyEnabled() const {
  if (loading_) return false;
  const auto plan = currentPlan();
  return plan && plan->importedCount() > 0;
}

std::filesystem::path LogiOptionsImportSheet::backupsFolderPath() const {
  return store_.fileURL().parent_path() / "Backups";
}

void LogiOptionsImportSheet::apply() {
  if (!report_) return;
  const auto plan = currentPlan();
  if (!plan || plan->importedCount() < 1) return;
  try {
    store_.applyLogiOptionsImport(*plan);
  } catch (const LogiOptionsReadException& e) {
    errorKey_ = e.error() == LogiOptionsReadError::stale ? "logi.import.stale" : "logi.import.failed";
    changed();
    return;
  } catch (...) {
    errorKey_ = "logi.import.failed";
    changed();
    return;
  }
  if (environment_.onImported) environment_.onImported(plan->importedCount());
  if (environment_.dismiss) environment_.dismiss();
}

void LogiOptionsImportSheet::openBackupsFolder() {
  bool opened = false;
  try {
    const auto folder = store_.backupsFolder();
    opened = host_.workspace().openURL(LogiOptionsSources::fileURL(folder.string()));
  } catch (...) {
    opened = false;
  }
  if (!opened) {
    errorKey_ = "logi.import.openBackupsFailed";
    changed();
  }
}

void LogiOptionsImportSheet::cancel() {
  cancelLoad();
  if (environment_.dismiss) environment_.dismiss();
}

}  // namespace corvane
