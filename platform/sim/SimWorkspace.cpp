#include "platform/sim/SimWorkspace.h"

#include <algorithm>

#include "core/foundation/Url.h"

namespace corvane::sim {

using platform::RunningApplication;
using platform::WorkspaceEvent;
using platform::WorkspaceNotification;

SimWorkspace::SimWorkspace(platform::DispatchQueue& mainQueue, RunningApplication currentApplication)
    : mainQueue_(mainQueue), current_(std::move(currentApplication)) {
  applications_.push_back(current_);
}

std::vector<RunningApplication> SimWorkspace::runningApplications() const {
  std::scoped_lock guard(lock);
  return applications_;
}

std::optional<RunningApplication> SimWorkspace::frontmostApplication() const {
  std::scoped_lock guard(lock);
  if (!frontmost_) return std::nullopt;
  for (const auto& a : applications_)
    if (a.processIdentifier == *frontmost_) return a;
  return std::nullopt;
}

RunningApplication SimWorkspace::currentApplication() const {
  std::scoped_lock guard(lock);
  return current_;
}

bool SimWorkspace::activateApplication(int32_t processIdentifier, unsigned options) {
  bool runs = false;
  {
    std::scoped_lock guard(lock);
    requests_.push_back({.kind = Request::Kind::activate,
                         .target = std::to_string(processIdentifier),
                         .paths = {},
                         .createsNewApplicationInstance = false,
                         .activationOptions = options});
    runs = std::any_of(applications_.begin(), applications_.end(),
                       [&](const auto& a) { return a.processIdentifier == processIdentifier; });
  }
  if (runs) activate(processIdentifier);
  return runs;
}

bool SimWorkspace::terminateApplication(int32_t processIdentifier) {
  bool runs = false;
  bool ignores = false;
  {
    std::scoped_lock guard(lock);
    requests_.push_back(Request{Request::Kind::terminate, std::to_string(processIdentifier), {}, false, 0});
    runs = std::any_of(applications_.begin(), applications_.end(),
                       [&](const auto& a) { return a.processIdentifier == processIdentifier; });
    ignores = std::find(ignoringQuit_.begin(), ignoringQuit_.end(), processIdentifier) != ignoringQuit_.end();
  }
  // The program itself never quits from here: the test ends it.
  if (runs && !ignores && processIdentifier != current_.processIdentifier) quit(processIdentifier);
  return runs;
}

std::optional<std::filesystem::path> SimWorkspace::urlForApplication(const std::string& bundleIdentifier) const {
  std::scoped_lock guard(lock);
  for (const auto& application : installed_)
    if (application.bundleIdentifier == bundleIdentifier) return application.path;
  return std::nullopt;
}

std::vector<platform::InstalledApplication> SimWorkspace::installedApplications() const {
  std::scoped_lock guard(lock);
  return installed_;
}

std::optional<platform::Image> SimWorkspace::iconForFile(const std::filesystem::path& path) const {
  std::scoped_lock guard(lock);
  for (const auto& [p, icon] : icons_)
    if (p == path) return icon;
  return std::nullopt;
}

bool SimWorkspace::openURL(const std::string& url) {
  const auto parsed = Url::parse(url);
  std::scoped_lock guard(lock);
  if (!parsed) return false;
  if (std::find(unopenableSchemes_.begin(), unopenableSchemes_.end(), parsed->scheme) != unopenableSchemes_.end())
    return false;
  requests_.push_back(Request{Request::Kind::openURL, url, {}, false, 0});
  return true;
}

void SimWorkspace::openApplication(const std::filesystem::path& applicationURL,
                                   const platform::OpenConfiguration& configuration, OpenCompletion completion) {
  std::optional<std::string> error;
  {
    std::scoped_lock guard(lock);
    requests_.push_back(Request{Request::Kind::openApplication, applicationURL.string(), {},
                                configuration.createsNewApplicationInstance, 0});
    error = std::exchange(nextOpenError_, std::nullopt);
  }
  if (completion) mainQueue_.async([completion = std::move(completion), error] { completion(error); });
}

bool SimWorkspace::activateFileViewerSelecting(const std::vector<std::filesystem::path>& paths) {
  std::scoped_lock guard(lock);
  if (paths.empty()) return false;
  requests_.push_back(Request{Request::Kind::revealFiles, paths.front().string(), paths, false, 0});
  return true;
}

bool SimWorkspace::accessibilityDisplayShouldReduceMotion() const {
  std::scoped_lock guard(lock);
  return reduceMotion_;
}

Subscription SimWorkspace::addObserver(std::optional<WorkspaceNotification> name, Observer observer) {
  return observers_.add([name, observer = std::move(observer)](const WorkspaceEvent& event) {
    if (!name || *name == event.name) observer(event);
  });
}

void SimWorkspace::launch(RunningApplication application) {
  {
    std::scoped_lock guard(lock);
    std::erase_if(applications_,
                  [&](const auto& a) { return a.processIdentifier == application.processIdentifier; });
    application.isTerminated = false;
    applications_.push_back(application);
  }
  postEvent({WorkspaceNotification::didLaunchApplication, application});
}

void SimWorkspace::quit(int32_t processIdentifier) {
  std::optional<RunningApplication> gone;
  {
    std::scoped_lock guard(lock);
    auto it = std::find_if(applications_.begin(), applications_.end(),
                           [&](const auto& a) { return a.processIdentifier == processIdentifier; });
    if (it == applications_.end()) return;
    gone = *it;
    gone->isTerminated = true;
    applications_.erase(it);
    if (frontmost_ == processIdentifier) frontmost_.reset();
  }
  postEvent({WorkspaceNotification::didTerminateApplication, gone});
}

void SimWorkspace::activate(std::optional<int32_t> processIdentifier) {
  std::optional<RunningApplication> application;
  {
    std::scoped_lock guard(lock);
    if (frontmost_ == processIdentifier) return;
    if (processIdentifier) {
      auto it = std::find_if(applications_.begin(), applications_.end(),
                             [&](const auto& a) { return a.processIdentifier == *processIdentifier; });
      if (it == applications_.end()) return;
      application = *it;
    }
    frontmost_ = processIdentifier;
  }
  if (application) postEvent({WorkspaceNotification::didActivateApplication, application});
}

void SimWorkspace::post(WorkspaceNotification name) { postEvent({name, std::nullopt}); }

void SimWorkspace::install(const std::string& bundleIdentifier, std::filesystem::path location,
                           std::optional<platform::Image> icon, std::optional<std::string> name) {
  std::scoped_lock guard(lock);
  std::erase_if(installed_, [&](const auto& e) { return e.bundleIdentifier == bundleIdentifier; });
  installed_.push_back({bundleIdentifier, name.value_or(location.stem().string()), location});
  if (icon) {
    std::erase_if(icons_, [&](const auto& e) { return e.first == location; });
    icons_.emplace_back(location, std::move(*icon));
  }
}

void SimWorkspace::setCategories(const std::string& bundleIdentifier, std::vector<std::string> categories) {
  std::scoped_lock guard(lock);
  std::erase_if(categories_, [&](const auto& e) { return e.first == bundleIdentifier; });
  categories_.emplace_back(bundleIdentifier, std::move(categories));
}

std::optional<platform::InstalledApplication> SimWorkspace::applicationInCategory(const std::string& category) const {
  std::scoped_lock guard(lock);
  for (const auto& application : installed_) {
    for (const auto& [identifier, categories] : categories_) {
      if (identifier == application.bundleIdentifier &&
          std::find(categories.begin(), categories.end(), category) != categories.end())
        return application;
    }
  }
  return std::nullopt;
}

void SimWorkspace::setIcon(const std::filesystem::path& path, platform::Image icon) {
  std::scoped_lock guard(lock);
  std::erase_if(icons_, [&](const auto& e) { return e.first == path; });
  icons_.emplace_back(path, std::move(icon));
}

void SimWorkspace::setIgnoresQuitRequests(int32_t processIdentifier, bool ignores) {
  std::scoped_lock guard(lock);
  std::erase(ignoringQuit_, processIdentifier);
  if (ignores) ignoringQuit_.push_back(processIdentifier);
}

void SimWorkspace::setUnopenableScheme(const std::string& scheme) {
  std::scoped_lock guard(lock);
  unopenableSchemes_.push_back(scheme);
}

void SimWorkspace::failNextOpenApplication(std::string error) {
  std::scoped_lock guard(lock);
  nextOpenError_ = std::move(error);
}

void SimWorkspace::setReduceMotion(bool reduce) {
  std::scoped_lock guard(lock);
  reduceMotion_ = reduce;
}

std::vector<SimWorkspace::Request> SimWorkspace::requests() const {
  std::scoped_lock guard(lock);
  return requests_;
}

void SimWorkspace::clearRequests() {
  std::scoped_lock guard(lock);
  requests_.clear();
}

void SimWorkspace::postEvent(const WorkspaceEvent& event) { observers_.notify(event); }

}  // namespace corvane::sim
