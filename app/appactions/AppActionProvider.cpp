#include "app/appactions/AppActionProvider.h"

#include <algorithm>
#include <cctype>

#include "app/store/FileOperations.h"
#include "core/appactions/AppActionCurationRules.h"
#include "core/appactions/AppActionProjection.h"
#include "core/foundation/Text.h"
#include "platform/Host.h"

namespace corvane {

namespace AppActionProviderDetail {

constexpr const char* kProductFolder = "Corvane";
constexpr const char* kSandboxProductFolder = "Corvane Sandbox";

std::filesystem::path defaultLibraryURL(platform::Host& host) {
  const bool sandbox = host.applicationIdentifier() == "app.corvane.Corvane.sandbox";
  return host.paths().applicationSupport / (sandbox ? kSandboxProductFolder : kProductFolder) /
         std::string(DiscoveredAppActionsFile::fileName);
}

bool sameBundle(std::string_view a, const std::vector<std::string>& list) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& b) { return bundleIdentifiersEqual(a, b); });
}

std::string lowercased(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace AppActionProviderDetail

AppActionProvider::AppActionProvider(platform::Host& host, AppActionProviderOptions options)
    : host_(host),
      officialCatalog_(AppActionCatalog::official(options.officialCatalogText, options.locale)),
      store_(options.libraryURL ? *options.libraryURL : AppActionProviderDetail::defaultLibraryURL(host)) {
  const auto outcome = store_.load();
  if (outcome.status == DiscoveredAppActionsLoadOutcome::Status::loaded &&
      outcome.library.schemaVersion == DiscoveredAppActionsLibrary::currentSchemaVersion)
    discoveredLibrary_.applications = outcome.library.applications;
  keepAsideBeforeSave_ = outcome.keepAsideBeforeSave();
  bundleInfo_ = std::move(options.bundleInfo);
  ownWindows_ = std::move(options.ownWindows);
  scanner_ = std::make_unique<ApplicationMenuShortcutScanner>(host, std::move(options.menus),
                                                              ApplicationMenuShortcutScanner::Limits{});
  if (keepAsideBeforeSave_)
    host_.logger("AppActions").error("Discovered App Actions file unusable, kept until the next save: " +
                                     outcome.problem);
  rebuildCatalog();
}

AppActionProvider::~AppActionProvider() {
  *alive_ = false;
  if (pendingOpenScan_) pendingOpenScan_->cancel();
}

void AppActionProvider::cancelScan() {
  ++scanRequestGeneration_;
  if (pendingOpenScan_) pendingOpenScan_->cancel();
  pendingOpenScan_.reset();
  scanner_->cancel();
  scanningApplicationID_.set(std::nullopt);
}

void AppActionProvider::openAndScan(const AppActionApplication& application, bool openIfNeeded,
                                    ScanCompletion completion) {
  cancelScan();
  if (application.bundleIdentifiers.empty()) {
    completion(LibraryError::applicationUnavailable);
    return;
  }
  const int64_t generation = scanRequestGeneration_;
  auto& workspace = host_.workspace();
  const auto& bundle = application.bundleIdentifiers.front();
  auto runningWith = [&workspace](const std::string& id) -> std::optional<platform::RunningApplication> {
    for (const auto& app : workspace.runningApplications())
      if (app.bundleIdentifier && bundleIdentifiersEqual(*app.bundleIdentifier, id) && !app.isTerminated) return app;
    return std::nullopt;
  };
  if (auto running = runningWith(bundle)) {
    scanRunningApplication(application, running->processIdentifier, std::move(completion));
    return;
  }
  if (!openIfNeeded) {
    completion(LibraryError::applicationUnavailable);
    return;
  }
  const auto url = AppActionProjection::applicationURL(application, discoveredLibrary_, locator());
  if (!url) {
    completion(LibraryError::applicationUnavailable);
    return;
  }
  scanningApplicationID_.set(application.id);
  const int32_t ownPID = workspace.currentApplication().processIdentifier;
  const std::optional<uint64_t> ownWindow = ownWindows_.windowToRestore ? ownWindows_.windowToRestore() : std::nullopt;
  std::weak_ptr<bool> weak = alive_;
  workspace.openApplication(*url, platform::OpenConfiguration{}, [this, weak, generation, application, bundle, ownPID,
                                                                 ownWindow, runningWith, completion](const auto& error) {
    if (weak.expired() || scanRequestGeneration_ != generation) return;
    const auto launched = error ? std::nullopt : runningWith(bundle);
    if (!launched) {
      scanningApplicationID_.set(std::nullopt);
      completion(LibraryError::applicationUnavailable);
      return;
    }
    const int32_t pid = launched->processIdentifier;
    pendingOpenScan_ = std::make_shared<platform::WorkItem>([this, weak, generation, application, pid, ownPID,
                                                            ownWindow, completion] {
      if (weak.expired() || scanRequestGeneration_ != generation) return;
      scanRunningApplication(application, pid, restoreFocusAfterScan(ownPID, ownWindow, completion));
    });
    host_.dispatch().mainQueue().asyncAfter(kSettleAfterLaunch, pendingOpenScan_);
  });
}

AppActionProvider::ScanCompletion AppActionProvider::restoreFocusAfterScan(int32_t ownPID,
                                                                           std::optional<uint64_t> window,
                                                                           ScanCompletion completion) {
  // The launched application took the focus; the program takes it back before the outcome is
  // reported, so the editor that asked is in front again.
  return [this, ownPID, window, completion = std::move(completion)](const auto& outcome) {
    auto& workspace = host_.workspace();
    workspace.activateApplication(ownPID, platform::activateAllWindows);
    workspace.activateApplication(ownPID, platform::activateIgnoringOtherApps);
    if (window && ownWindows_.makeKeyAndOrderFront) ownWindows_.makeKeyAndOrderFront(*window);
    completion(outcome);
  };
}

void AppActionProvider::scanRunningApplication(const AppActionApplication& application, int32_t pid,
                                               ScanCompletion completion) {
  scanningApplicationID_.set(application.id);
  std::weak_ptr<bool> weak = alive_;
  scanner_->scan(pid, [this, weak, application, completion](const ApplicationMenuShortcutScanner::Result& result) {
    if (weak.expired()) return;
    scanningApplicationID_.set(std::nullopt);
    const auto* shortcuts = std::get_if<std::vector<ResolvedAppMenuShortcut>>(&result);
    if (!shortcuts) {
      completion(LibraryError::scanFailed);
      return;
    }
    try {
      completion(applyScanResult(application, *shortcuts));
    } catch (const LibraryError& e) {
      completion(e);
    }
  });
}

ApplicationLocator AppActionProvider::locator() const {
  ApplicationLocator l;
  l.fileExists = [](const std::string& path) { return store_files::exists(path); };
  l.applicationPath = [this](const std::string& bundle) -> std::optional<std::string> {
    auto url = host_.workspace().urlForApplication(bundle);
    if (!url) return std::nullopt;
    return url->string();
  };
  return l;
}

void AppActionProvider::rebuildCatalog() {
  auto merged = officialCatalog_.merging(AppActionProjection::discoveredCatalog(discoveredLibrary_, officialCatalog_));
  cachedAddedApplications_ = AppActionProjection::addedApplications(discoveredLibrary_, merged, locator());
  catalog_.set(std::move(merged));
}

void AppActionProvider::saveDiscoveredLibrary() {
  const auto keptAt = store_.save(discoveredLibrary_, keepAsideBeforeSave_, host_.clock().now());
  keepAsideBeforeSave_ = false;
  if (keptAt) host_.logger("AppActions").info("Kept the unreadable discovered actions file as " + keptAt->string());
  rebuildCatalog();
  iconCache_.clear();
  missingIconIDs_.clear();
  host_.logger("AppActions").info("Saved discovered App Actions for " +
                                  std::to_string(discoveredLibrary_.applications.size()) + " applications");
}

std::optional<AppActionApplication> AppActionProvider::resolvedApplication(
    const std::string& id, const std::vector<std::string>& bundleIdentifiers) const {
  for (const auto& app : catalog_.value().resolvedApplications())
    if (AppActionProjection::matches(app, id, bundleIdentifiers)) return app;
  return std::nullopt;
}

std::vector<AppActionDefinition> AppActionProvider::featuredActions(const AppActionApplication& application) const {
  std::set<std::string> officialIDs;
  for (const auto& app : officialCatalog_.resolvedApplications()) {
    if (AppActionProjection::matches(app, application.id, application.bundleIdentifiers)) {
      for (const auto& action : app.actions) officialIDs.insert(action.id);
      break;
    }
  }
  return AppActionCurationRules::featuredActions(application.actions, officialIDs, application.categoryID,
                                                 AppActionCurationRules::automaticFeaturedLimit);
}

std::optional<platform::Image> AppActionProvider::applicationIcon(const std::string& id,
                                                                  const std::vector<std::string>& bundleIdentifiers) {
  if (auto it = iconCache_.find(id); it != iconCache_.end()) return it->second;
  if (missingIconIDs_.count(id)) return std::nullopt;
  auto& workspace = host_.workspace();
  auto remember = [&](const std::filesystem::path& path) -> std::optional<platform::Image> {
    auto icon = workspace.iconForFile(path);
    if (icon) iconCache_[id] = *icon;
    return icon;
  };
  for (const auto& entry : discoveredLibrary_.applications) {
    const bool matches = entry.id == id || AppActionProviderDetail::sameBundle(entry.bundleIdentifier, bundleIdentifiers);
    if (matches && store_files::exists(entry.path)) return remember(entry.path);
  }
  for (const auto& bundle : bundleIdentifiers)
    if (auto url = workspace.urlForApplication(bundle)) return remember(*url);
  missingIconIDs_.insert(id);
  return std::nullopt;
}

AppActionApplication AppActionProvider::addApplication(const std::filesystem::path& bundleURL) {
  const auto extension = AppActionProviderDetail::lowercased(bundleURL.extension().string());
  std::optional<std::map<std::string, std::string>> info;
  if (extension == ".app" && bundleInfo_) {
    info = bundleInfo_(bundleURL);
  } else if (extension == ".desktop") {
    // A desktop entry is an application when the workspace lists it as installed: its file's
    // name is the identifier, its Name the application's name.
    for (const auto& installed : host_.workspace().installedApplications()) {
      if (installed.path == bundleURL) {
        info = std::map<std::string, std::string>{{"CFBundleIdentifier", installed.bundleIdentifier},
                                                  {"CFBundleName", installed.name}};
        break;
      }
    }
  }
  if (!info) throw LibraryError::notApplication;
  auto entryOf = [&](const char* key) -> std::optional<std::string> {
    auto it = info->find(key);
    return it == info->end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  const auto bundle = entryOf("CFBundleIdentifier");
  if (!bundle || bundle->empty()) throw LibraryError::missingBundleIdentifier;
  DiscoveredApplicationActions entry;
  entry.name = entryOf("CFBundleDisplayName").value_or(entryOf("CFBundleName").value_or(bundleURL.stem().string()));
  entry.version = entryOf("CFBundleShortVersionString");
  if (!entry.version) entry.version = entryOf("CFBundleVersion");
  entry.categoryID = AppActionDiscoveryRules::categoryID(entryOf("LSApplicationCategoryType"), *bundle);
  entry.id = AppActionDiscoveryRules::slug(*bundle);
  for (const auto& official : officialCatalog_.applications)
    if (AppActionProviderDetail::sameBundle(*bundle, official.bundleIdentifiers)) {
      entry.id = official.id;
      break;
    }
  entry.bundleIdentifier = *bundle;
  entry.path = bundleURL.string();
  auto& apps = discoveredLibrary_.applications;
  auto existing = std::find_if(apps.begin(), apps.end(), [&](const DiscoveredApplicationActions& e) {
    return bundleIdentifiersEqual(e.bundleIdentifier, *bundle);
  });
  if (existing != apps.end()) {
    entry.actions = existing->actions;
    entry.lastScannedAt = existing->lastScannedAt;
    *existing = entry;
  } else {
    apps.push_back(entry);
  }
  saveDiscoveredLibrary();
  for (const auto& app : catalog_.value().resolvedApplications())
    if (app.id == entry.id) return app;
  throw LibraryError::applicationUnavailable;
}

bool AppActionProvider::removeApplication(const AppActionApplication& application) {
  auto& apps = discoveredLibrary_.applications;
  const auto before = apps.size();
  std::erase_if(apps, [&](const DiscoveredApplicationActions& entry) {
    return entry.id == application.id ||
           AppActionProviderDetail::sameBundle(entry.bundleIdentifier, application.bundleIdentifiers);
  });
  if (apps.size() == before) return false;
  saveDiscoveredLibrary();
  return true;
}

size_t AppActionProvider::libraryIndex(const AppActionApplication& application) {
  auto& apps = discoveredLibrary_.applications;
  for (size_t i = 0; i < apps.size(); ++i)
    if (apps[i].id == application.id) return i;
  if (application.bundleIdentifiers.empty()) throw LibraryError::applicationUnavailable;
  const auto url = AppActionProjection::applicationURL(application, discoveredLibrary_, locator());
  if (!url) throw LibraryError::applicationUnavailable;
  DiscoveredApplicationActions entry;
  entry.id = application.id;
  entry.name = application.name;
  entry.bundleIdentifier = application.bundleIdentifiers.front();
  entry.path = *url;
  // Only the short version here; the build number is not tried.
  if (bundleInfo_) {
    if (const auto info = bundleInfo_(*url)) {
      if (auto version = info->find("CFBundleShortVersionString"); version != info->end()) entry.version = version->second;
    }
  }
  entry.categoryID = application.categoryID.value_or("other");
  apps.push_back(std::move(entry));
  return apps.size() - 1;
}

void AppActionProvider::addManualAction(const AppActionApplication& application, const std::string& name,
                                        const ShortcutSpec& shortcut) {
  const auto title = text::trimmed(name);
  if (title.empty()) return;
  const size_t index = libraryIndex(application);
  DiscoveredAppAction action;
  action.id = "manual-" + AppActionProviderDetail::lowercased(Uuid::random().uuidString());
  action.name = title;
  action.shortcut = shortcut;
  action.source = DiscoveredAppActionSource::manual;
  discoveredLibrary_.applications[index].actions.push_back(std::move(action));
  saveDiscoveredLibrary();
}

AppShortcutAction AppActionProvider::makeShortcutAction(const AppActionDefinition& definition,
                                                        const AppActionApplication& application) const {
  return AppActionProjection::makeShortcutAction(definition, application, catalog_.value(), officialCatalog_);
}

std::vector<AppShortcutVariant> AppActionProvider::variants(const AppActionDefinition& definition,
                                                            const AppActionApplication& application) const {
  return AppActionProjection::variants(definition, application, catalog_.value(), officialCatalog_);
}

AppActionProvider::ScanOutcome AppActionProvider::applyScanResult(const AppActionApplication& application,
                                                                  const std::vector<ResolvedAppMenuShortcut>& shortcuts) {
  size_t index = 0;
  try {
    index = libraryIndex(application);
  } catch (const LibraryError&) {
    throw LibraryError::scanFailed;
  }
  auto& entry = discoveredLibrary_.applications[index];
  std::vector<DiscoveredAppAction> actions;
  for (const auto& a : entry.actions)
    if (a.source == DiscoveredAppActionSource::manual) actions.push_back(a);
  const auto category = AppActionDiscoveryRules::correctedCategoryID(entry.categoryID, entry.bundleIdentifier);
  std::vector<DiscoveredAppAction> scanned;
  for (size_t i = 0; i < shortcuts.size(); ++i) {
    const auto& r = shortcuts[i];
    std::vector<std::string> components = r.menuPath;
    components.push_back(r.title);
    std::string joined;
    for (size_t c = 0; c < components.size(); ++c) joined += (c ? "-" : "") + components[c];
    std::string slug = AppActionDiscoveryRules::slug(joined);
    if (slug.empty()) slug = "action";
    scanned.push_back(DiscoveredAppAction{"scanned-" + slug + "-" + std::to_string(i), r.title, r.menuPath,
                                          r.shortcut, DiscoveredAppActionSource::scanned});
  }
  const auto kept = AppActionCurationRules::searchableActions(scanned, category);
  actions.insert(actions.end(), kept.begin(), kept.end());
  entry.actions = std::move(actions);
  entry.lastScannedAt = host_.clock().now();
  try {
    saveDiscoveredLibrary();
  } catch (const FileError&) {
    throw LibraryError::scanFailed;
  }
  ScanOutcome outcome;
  outcome.actionCount = kept.size();
  for (const auto& app : catalog_.value().resolvedApplications())
    if (app.id == application.id) {
      outcome.featuredCount = featuredActions(app).size();
      break;
    }
  return outcome;
}

}  // namespace corvane
