#include "app/editor/AppActionsPanelModel.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <variant>

#include "app/appactions/AppActionProvider.h"
#include "app/editor/SequenceStepList.h"
#include "app/store/FileOperations.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "platform/Host.h"

namespace corvane::editor {

AppActionLibraryPort appActionLibraryPort(AppActionProvider& provider, platform::Host& host) {
  AppActionLibraryPort port;
  port.addedApplications = [&provider] { return provider.cachedAddedApplications(); };
  port.resolvedApplication = [&provider](const std::string& id, const std::vector<std::string>& bundles) {
    return provider.resolvedApplication(id, bundles);
  };
  port.featuredActions = [&provider](const AppActionApplication& a) { return provider.featuredActions(a); };
  port.shortcutAction = [&provider](const AppActionDefinition& d, const AppActionApplication& a) {
    return provider.makeShortcutAction(d, a);
  };
  port.addApplication = [&provider](const std::filesystem::path& url) -> std::optional<AppActionApplication> {
    try {
      return provider.addApplication(url);
    } catch (const AppActionProvider::LibraryError&) {
      return std::nullopt;
    } catch (const FileError&) {
      return std::nullopt;
    }
  };
  port.removeApplication = [&provider](const AppActionApplication& a) {
    const auto kept = provider.discoveredLibrary().applications;
    try {
      return provider.removeApplication(a) ? AppActionLibraryPort::Removal::removed
                                           : AppActionLibraryPort::Removal::nothingRemoved;
    } catch (const FileError&) {
      provider.discoveredLibrary().applications = kept;
      return AppActionLibraryPort::Removal::failed;
    }
  };
  port.clearApplications = [&provider] {
    auto& applications = provider.discoveredLibrary().applications;
    if (applications.empty()) return true;
    const auto kept = applications;
    applications.clear();
    try {
      provider.saveDiscoveredLibrary();
      return true;
    } catch (const FileError&) {
      // The file still holds them: so does memory, and the next save writes them again.
      provider.discoveredLibrary().applications = kept;
      return false;
    }
  };
  port.isRunning = [&host](const std::string& bundleIdentifier) {
    return !host.workspace().runningApplications(bundleIdentifier).empty();
  };
  port.applicationIcon = [&provider](const std::string& id, const std::vector<std::string>& bundles) {
    return provider.applicationIcon(id, bundles);
  };
  port.nextTurn = [&host](std::function<void()> work) { host.dispatch().mainQueue().async(std::move(work)); };
  return port;
}

AppActionsPanelModel::AppActionsPanelModel(MappingEditorModel& model, AppActionLibraryPort library)
    : model_(model), library_(std::move(library)) {}

double AppActionsPanelModel::scopeControlMaximumWidth(double applicationLabelWidth) const {
  const double room = panelWidth() - std::ceil(applicationLabelWidth) - 128 - 58 - 18;
  return std::max(0.0, room);
}

std::string AppActionsPanelModel::displayName(const std::string& nameKey, const std::string& name) {
  return nameKey.empty() ? name : localizedString(nameKey, name);
}

std::vector<AppActionApplication> AppActionsPanelModel::applicationList() const {
  std::vector<AppActionApplication> list = library_.addedApplications();
  const auto& chosen = model_.draft().appShortcutAction;
  if (!chosen) return list;
  if (std::any_of(list.begin(), list.end(), [&](const AppActionApplication& a) { return a.id == chosen->appIdentifier; }))
    return list;
  std::optional<AppActionApplication> front =
      library_.resolvedApplication ? library_.resolvedApplication(chosen->appIdentifier, chosen->bundleIdentifiers)
                                   : std::nullopt;
  if (!front) {
    AppActionApplication made;
    made.id = chosen->appIdentifier;
    made.nameKey = chosen->appNameKey;
    made.name = chosen->appName;
    made.icon = chosen->appIcon;
    made.categoryID = chosen->category;
    made.bundleIdentifiers = chosen->bundleIdentifiers;
    AppActionDefinition only;
    only.id = chosen->actionIdentifier;
    only.nameKey = chosen->actionNameKey;
    only.name = chosen->actionName;
    only.icon = chosen->actionIcon;
    only.description = chosen->actionDescription;
    only.category = chosen->category;
    only.shortcut = chosen->shortcut;
    made.actions = {std::move(only)};
    front = std::move(made);
  }
  list.insert(list.begin(), std::move(*front));
  return list;
}

std::optional<AppActionApplication> AppActionsPanelModel::selectedApplication() const {
  const auto list = applicationList();
  if (list.empty()) return std::nullopt;
  if (const auto& id = model_.draft().appActionBrowsingApplicationID) {
    for (const auto& a : list) {
      if (a.id == *id) return a;
    }
  }
  return list.front();
}

std::optional<AppActionApplication> AppActionsPanelModel::removableApplication() const {
  auto selected = selectedApplication();
  if (!selected) return std::nullopt;
  const auto added = library_.addedApplications();
  if (std::none_of(added.begin(), added.end(), [&](const AppActionApplication& a) { return a.id == selected->id; }))
    return std::nullopt;
  return selected;
}

void AppActionsPanelModel::chooseApplication(const std::string& id) {
  model_.edit([&](MappingEditorDraft& d) { d.appActionBrowsingApplicationID = id; });
}

std::optional<std::string> AppActionsPanelModel::emptyStateKey() const {
  const auto selected = selectedApplication();
  if (!selected) return "appAction.libraryUnavailable";
  if (operations().empty()) return "appAction.noScannedActions";
  return std::nullopt;
}

std::vector<AppActionsPanelModel::OperationRow> AppActionsPanelModel::operations() const {
  const auto selected = selectedApplication();
  if (!selected) return {};
  const auto definitions = showsAllOperations_ || !library_.featuredActions ? selected->actions
                                                                            : library_.featuredActions(*selected);
  const auto& chosen = model_.draft().appShortcutAction;
  std::vector<OperationRow> rows;
  for (const auto& d : definitions) {
    // The keys by their glyphs and PC names: a lone glyph such as ⌃ reads as a caret.
    OperationRow row{d, *selected, displayName(d.nameKey, d.name), labelledShortcutText(d.shortcut),
                     {}, false};
    std::string help = d.descriptionKey && !d.descriptionKey->empty()
                           ? localizedString(*d.descriptionKey, d.description.value_or(""))
                           : d.description.value_or("");
    row.helpText = help.empty() ? row.title : help;
    row.isSelected = chosen && chosen->appIdentifier == selected->id && chosen->actionIdentifier == d.id;
    rows.push_back(std::move(row));
  }
  return rows;
}

void AppActionsPanelModel::selectAction(const AppActionDefinition& definition, const AppActionApplication& application) {
  AppShortcutAction action;
  if (library_.shortcutAction) {
    action = library_.shortcutAction(definition, application);
  } else {
    action = application.shortcutAction(definition);
  }
  // Whatever the library fills in, the chosen operation carries these.
  action.appIdentifier = application.id;
  action.appNameKey = application.nameKey;
  action.appName = application.name;
  action.appIcon = application.icon;
  action.bundleIdentifiers = application.bundleIdentifiers;
  action.actionIdentifier = definition.id;
  action.actionNameKey = definition.nameKey;
  action.actionName = definition.name;
  action.actionIcon = definition.icon;
  action.actionDescription = definition.description;
  action.category = definition.category ? definition.category : application.categoryID;
  action.shortcut = definition.shortcut;
  model_.edit([&](MappingEditorDraft& d) {
    d.appActionBrowsingApplicationID = application.id;
    d.appShortcutAction = std::move(action);
  });
}

void AppActionsPanelModel::setFailure(std::optional<std::string> key) {
  model_.edit([&](MappingEditorDraft& d) { d.appActionFailureMessage = std::move(key); });
}

void AppActionsPanelModel::addRunningApplication(const std::filesystem::path& bundleURL) {
  auto added = library_.addApplication(bundleURL);
  if (!added) {
    setFailure("appAction.addApplicationFailed");
    return;
  }
  model_.edit([&](MappingEditorDraft& d) {
    d.appActionBrowsingApplicationID = added->id;
    d.appActionFailureMessage.reset();
  });
  scanAddedApplication(*added);
}

void AppActionsPanelModel::addApplications(const std::vector<std::filesystem::path>& bundleURLs) {
  std::vector<AppActionApplication> added;
  bool anyFailed = false;
  for (const auto& url : bundleURLs) {
    if (auto a = library_.addApplication(url)) {
      added.push_back(std::move(*a));
    } else {
      anyFailed = true;
    }
  }
  if (added.empty()) {
    setFailure("appAction.addApplicationFailed");
    return;
  }
  model_.edit([&](MappingEditorDraft& d) {
    d.appActionBrowsingApplicationID = added.back().id;
    d.appActionFailureMessage = anyFailed ? std::optional<std::string>("appAction.addApplicationFailed") : std::nullopt;
  });
  queueScans(added);
}

void AppActionsPanelModel::removeSelectedApplication() {
  const auto removable = removableApplication();
  if (!removable) return;
  // A running scan of another application is cancelled with the removal; it goes back to the
  // front of the queue so that the queue carries on with it rather than stalling.
  std::optional<AppActionApplication> interrupted;
  if (runningScan_ && model_.isScanningAppActions() && runningScan_->id != removable->id && runningScanContinuesQueue_) {
    interrupted = runningScan_;
  }
  model_.cancelAppActionScan();
  runningScan_.reset();
  model_.edit([&](MappingEditorDraft& d) {
    std::erase_if(d.appActionScanQueue, [&](const AppActionApplication& a) { return a.id == removable->id; });
    if (interrupted) d.appActionScanQueue.insert(d.appActionScanQueue.begin(), *interrupted);
  });
  if (openScanApplication_ && openScanApplication_->id == removable->id) {
    openScanApplication_.reset();
    model_.edit([](MappingEditorDraft& d) { d.appActionOpenScanContinuesQueue = false; });
  }
  switch (library_.removeApplication(*removable)) {
    case AppActionLibraryPort::Removal::failed: setFailure("appAction.removeApplicationFailed"); break;
    case AppActionLibraryPort::Removal::removed: forgetRemovedApplications({*removable}); break;
    case AppActionLibraryPort::Removal::nothingRemoved: break;
  }
  scanNextQueuedApplication();
}

void AppActionsPanelModel::clearApplications() {
  model_.leaveAppActionsPanel();
  runningScan_.reset();
  openScanApplication_.reset();
  const auto removed = library_.addedApplications();
  // Memory is emptied only once the empty library is written.
  if (!library_.clearApplications()) {
    setFailure("appAction.removeApplicationFailed");
    return;
  }
  forgetRemovedApplications(removed);
}

void AppActionsPanelModel::forgetRemovedApplications(const std::vector<AppActionApplication>& removed) {
  std::set<std::string> ids;
  for (const auto& a : removed) ids.insert(a.id);
  model_.edit([&](MappingEditorDraft& d) {
    if (d.appActionBrowsingApplicationID && ids.contains(*d.appActionBrowsingApplicationID))
      d.appActionBrowsingApplicationID.reset();
    if (d.appShortcutAction && ids.contains(d.appShortcutAction->appIdentifier)) d.appShortcutAction.reset();
  });
  syncSelectedApplication();
}

void AppActionsPanelModel::syncSelectedApplication() {
  const auto list = applicationList();
  const auto& current = model_.draft().appActionBrowsingApplicationID;
  if (current && std::any_of(list.begin(), list.end(), [&](const AppActionApplication& a) { return a.id == *current; }))
    return;
  model_.edit([&](MappingEditorDraft& d) {
    if (list.empty()) {
      d.appActionBrowsingApplicationID.reset();
      return;
    }
    // The newly listed application's category opens with it.
    d.appActionBrowsingApplicationID = list.front().id;
    d.expandedAppActionCategoryIDs.insert(list.front().categoryID.value_or("other"));
  });
}

bool AppActionsPanelModel::isRunning(const AppActionApplication& application) const {
  return !application.bundleIdentifiers.empty() && library_.isRunning &&
         library_.isRunning(application.bundleIdentifiers.front());
}

void AppActionsPanelModel::startScan(const AppActionApplication& application, bool openIfNeeded, bool continuesQueue) {
  runningScan_ = application;
  runningScanContinuesQueue_ = continuesQueue;
  std::weak_ptr<bool> alive = alive_;
  model_.startAppActionScan(application, openIfNeeded, [this, alive, continuesQueue](bool succeeded) {
    if (alive.expired()) return;
    finishScan(succeeded, continuesQueue);
  });
}

void AppActionsPanelModel::finishScan(bool succeeded, bool continuesQueue) {
  runningScan_.reset();
  if (!succeeded) {
    setFailure("appAction.scanFailed");
    if (continuesQueue) scanNextQueuedApplication();
  } else if (continuesQueue) {
    scanNextQueuedApplication();
  } else {
    setFailure(std::nullopt);
  }
  if (scanEnded_) scanEnded_();
}

void AppActionsPanelModel::scanAddedApplication(const AppActionApplication& application) {
  if (application.bundleIdentifiers.empty()) {
    setFailure("appAction.scanFailed");
    return;
  }
  if (isRunning(application)) {
    setFailure(std::nullopt);
    startScan(application, false, false);
    return;
  }
  model_.edit([](MappingEditorDraft& d) { d.appActionOpenScanContinuesQueue = false; });
  openScanApplication_ = application;
}

void AppActionsPanelModel::queueScans(const std::vector<AppActionApplication>& applications) {
  model_.cancelAppActionScan();
  runningScan_.reset();
  std::vector<AppActionApplication> queue;
  std::set<std::string> seen;
  for (const auto& a : applications) {
    if (seen.insert(a.id).second) queue.push_back(a);
  }
  model_.edit([&](MappingEditorDraft& d) { d.appActionScanQueue = std::move(queue); });
  scanNextQueuedApplication();
}

void AppActionsPanelModel::scanNextQueuedApplication() {
  while (!openScanApplication_ && !model_.isScanningAppActions() && !model_.draft().appActionScanQueue.empty()) {
    AppActionApplication next = model_.draft().appActionScanQueue.front();
    model_.edit([](MappingEditorDraft& d) { d.appActionScanQueue.erase(d.appActionScanQueue.begin()); });
    if (next.bundleIdentifiers.empty()) {
      setFailure("appAction.scanFailed");
      continue;
    }
    if (isRunning(next)) {
      startScan(next, false, true);
    } else {
      model_.edit([](MappingEditorDraft& d) { d.appActionOpenScanContinuesQueue = true; });
      openScanApplication_ = next;
    }
    return;
  }
}

std::string AppActionsPanelModel::openScanMessage() const {
  if (!openScanApplication_) return {};
  return formatLocalized(localizedString("appAction.openAndScanMessageFormat"),
                         {displayName(openScanApplication_->nameKey, openScanApplication_->name)});
}

std::optional<platform::Image> AppActionsPanelModel::applicationIcon(const AppActionApplication& application) const {
  if (!library_.applicationIcon) return std::nullopt;
  auto icon = library_.applicationIcon(application.id, application.bundleIdentifiers);
  if (icon && !icon->isValid()) return std::nullopt;
  return icon;
}

void AppActionsPanelModel::confirmOpenScan() {
  if (!openScanApplication_) return;
  const AppActionApplication application = *openScanApplication_;
  const bool continues = model_.draft().appActionOpenScanContinuesQueue;
  openScanApplication_.reset();
  model_.edit([&](MappingEditorDraft& d) {
    d.appActionOpenScanContinuesQueue = false;
    if (!continues) d.appActionFailureMessage.reset();
  });
  startScan(application, true, continues);
}

void AppActionsPanelModel::panelDisappeared() {
  model_.leaveAppActionsPanel();
  runningScan_.reset();
}

void AppActionsPanelModel::cancelOpenScan() {
  if (!openScanApplication_) return;
  const bool continues = model_.draft().appActionOpenScanContinuesQueue;
  openScanApplication_.reset();
  model_.edit([](MappingEditorDraft& d) { d.appActionOpenScanContinuesQueue = false; });
  if (continues && library_.nextTurn) {
    std::weak_ptr<bool> alive = alive_;
    library_.nextTurn([this, alive] {
      if (!alive.expired()) scanNextQueuedApplication();
    });
  }
}

}  // namespace corvane::editor
