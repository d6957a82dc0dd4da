#include "platform/live/X11Workspace.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/live/DesktopEntryExec.h"
#include "platform/live/LiveWorkspace.h"
#include "platform/live/X11Desktop.h"

namespace corvane::live {

namespace x11_workspace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<std::filesystem::path> executableOf(int32_t pid) {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  if (ec) return std::nullopt;
  return path;
}

}  // namespace x11_workspace

using namespace x11_workspace;

std::optional<size_t> matchDesktopEntry(const std::vector<DesktopEntryIdentity>& entries,
                                        const WindowApplicationIdentity& window) {
  auto first = [&](const std::function<bool(const DesktopEntryIdentity&)>& matches) -> std::optional<size_t> {
    for (size_t i = 0; i < entries.size(); ++i)
      if (matches(entries[i])) return i;
    return std::nullopt;
  };
  const std::string wmClass = lower(window.className), wmInstance = lower(window.instanceName);
  const auto namesWindow = [&](const std::string& name) {
    const std::string n = lower(name);
    return !n.empty() && (n == wmClass || n == wmInstance);
  };
  const auto lastPart = [](const std::string& id) { return id.substr(id.rfind('.') + 1); };
  std::optional<size_t> found;
  for (const std::string* name : {&window.className, &window.instanceName}) {
    if (found || name->empty()) continue;
    found = first([&](const auto& e) { return e.startupWMClass == *name; });
  }
  if (!found) found = first([&](const auto& e) { return namesWindow(e.id); });
  if (!found) found = first([&](const auto& e) { return namesWindow(lastPart(e.id)); });
  if (!found && !window.executable.empty()) {
    found = first([&](const auto& e) { return e.program == window.executable && !e.extraArguments; });
    if (!found) found = first([&](const auto& e) { return e.program == window.executable; });
  }
  return found;
}

std::optional<DesktopEntryIdentity> desktopEntryIdentity(const std::filesystem::path& entry) {
  const auto keys = LiveWorkspace::desktopEntryKeys(entry);
  if (!keys) return std::nullopt;
  DesktopEntryIdentity identity;
  identity.id = entry.stem().string();
  if (auto it = keys->find("StartupWMClass"); it != keys->end() && !it->second.empty())
    identity.startupWMClass = it->second;
  if (auto it = keys->find("Exec"); it != keys->end()) {
    const auto command = splitDesktopEntryExec(it->second);
    if (!command.error && !command.arguments.empty()) {
      identity.program = std::filesystem::path(command.arguments.front()).filename().string();
      identity.extraArguments = command.arguments.size() > 1;
    }
  }
  return identity;
}

X11Workspace::X11Workspace(std::unique_ptr<platform::Workspace> inner, X11Desktop& desktop,
                           std::vector<std::filesystem::path> applicationFolders)
    : inner_(std::move(inner)), desktop_(desktop), applicationFolders_(std::move(applicationFolders)) {
  for (const auto& app : runningApplications()) known_.emplace(app.processIdentifier, app);
  if (auto front = frontmostApplication()) frontmost_ = front->processIdentifier;
  desktopSubscription_ = desktop_.addChangeObserver(
      [this](const X11DesktopChange& change) { desktopChanged(static_cast<int>(change.kind)); });
}

X11Workspace::~X11Workspace() = default;

std::optional<Date> X11Workspace::processLaunchDate(int32_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The command name may hold spaces and parentheses: the fields follow the last ')'.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long start = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) start = std::stoull(field);
  std::ifstream system("/proc/stat");
  unsigned long long boot = 0;
  for (std::string key; system >> key;) {
    if (key == "btime") {
      system >> boot;
      break;
    }
  }
  const long ticks = ::sysconf(_SC_CLK_TCK);
  if (boot == 0 || ticks <= 0) return std::nullopt;
  return Date::fromUnix(static_cast<double>(boot) + static_cast<double>(start) / static_cast<double>(ticks));
}

std::optional<platform::RunningApplication> X11Workspace::application(const X11Window& window) const {
  if (window.pid <= 0) return std::nullopt;
  if (window.localProcess && window.pid == inner_->currentApplication().processIdentifier)
    return inner_->currentApplication();
  // A local process by its start (none when it is gone); an X client of no local process by
  // the class of its window.
  std::optional<Date> launchDate;
  if (window.localProcess) {
    launchDate = processLaunchDate(window.pid);
    if (!launchDate) return std::nullopt;
  }
  {
    std::scoped_lock guard(lock_);
    if (auto it = found_.find(window.pid); it != found_.end() && it->second.application.launchDate == launchDate &&
                                           it->second.className == window.className)
      return it->second.application;
  }
  platform::RunningApplication app;
  app.processIdentifier = window.pid;
  if (window.localProcess) app.executableURL = executableOf(window.pid);
  app.launchDate = launchDate;
  app.activationPolicy = platform::ActivationPolicy::regular;
  const std::string executable = app.executableURL ? app.executableURL->filename().string() : std::string();
  const auto installed = LiveWorkspace::installedApplications(applicationFolders_);
  std::vector<DesktopEntryIdentity> identities;
  std::vector<size_t> readable;
  for (size_t i = 0; i < installed.size(); ++i)
    if (auto identity = desktopEntryIdentity(installed[i].path)) {
      identities.push_back(std::move(*identity));
      readable.push_back(i);
    }
  const auto match = matchDesktopEntry(identities, {window.className, window.instanceName, executable});
  if (match) {
    const auto& entry = installed[readable[*match]];
    app.bundleIdentifier = entry.bundleIdentifier;
    app.localizedName = entry.name;
    app.bundleURL = entry.path;
  } else {
    const std::string name = !window.className.empty() ? window.className : executable;
    if (!name.empty()) {
      app.bundleIdentifier = lower(name);
      app.localizedName = name;
    }
    app.bundleURL = app.executableURL;
  }
  std::scoped_lock guard(lock_);
  found_[window.pid] = {app, window.className};
  return app;
}

std::vector<platform::RunningApplication> X11Workspace::runningApplications() const {
  std::vector<platform::RunningApplication> out{inner_->currentApplication()};
  std::set<int32_t> seen{out.front().processIdentifier};
  for (const auto& w : desktop_.windowsFrontToBack()) {
    if (w.desktopElement || w.pid <= 0 || seen.contains(w.pid)) continue;
    if (auto app = application(w)) {
      seen.insert(w.pid);
      out.push_back(std::move(*app));
    }
  }
  return out;
}

std::optional<platform::RunningApplication> X11Workspace::frontmostApplication() const {
  auto active = desktop_.activeWindow();
  auto w = active ? desktop_.window(*active) : std::nullopt;
  if (!w) return std::nullopt;
  return application(*w);
}

bool X11Workspace::activateApplication(int32_t pid, unsigned options) {
  std::vector<X11Window> windows;
  for (const auto& w : desktop_.windowsOf(pid))
    if (!w.desktopElement) windows.push_back(w);
  if (windows.empty()) return inner_->activateApplication(pid, options);
  if (options & platform::activateAllWindows)
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (!it->minimized) desktop_.activate(it->id);
  auto main = std::find_if(windows.begin(), windows.end(), [](const auto& w) { return !w.minimized; });
  return desktop_.activate(main != windows.end() ? main->id : windows.front().id);
}

bool X11Workspace::terminateApplication(int32_t pid) {
  if (pid <= 0 || pid == inner_->currentApplication().processIdentifier) return inner_->terminateApplication(pid);
  const std::vector<X11Window> windows = desktop_.windowsOf(pid);
  if (windows.empty()) return false;
  // Only a process this machine runs is signalled; any other application's windows are asked
  // to close, as their client then decides.
  if (windows.front().localProcess) return ::kill(pid, SIGTERM) == 0;
  bool asked = false;
  for (const auto& w : windows) asked = desktop_.askToClose(w.id) || asked;
  return asked;
}

Subscription X11Workspace::addObserver(std::optional<platform::WorkspaceNotification> name, Observer observer) {
  auto shared = std::make_shared<Observer>(std::move(observer));
  auto inner = std::make_shared<Subscription>(inner_->addObserver(name, [shared](const auto& e) { (*shared)(e); }));
  auto own = std::make_shared<Subscription>(observers_.add([shared, name](const platform::WorkspaceEvent& e) {
    if (!name || e.name == *name) (*shared)(e);
  }));
  return Subscription([inner, own] {
    inner->cancel();
    own->cancel();
  });
}

void X11Workspace::desktopChanged(int kind) {
  using Kind = X11DesktopChange::Kind;
  std::vector<platform::WorkspaceEvent> events;
  if (kind == static_cast<int>(Kind::currentDesktopChanged)) {
    events.push_back({platform::WorkspaceNotification::activeSpaceDidChange, std::nullopt});
  }
  if (kind == static_cast<int>(Kind::windowsChanged) || kind == static_cast<int>(Kind::activeWindowChanged)) {
    std::map<int32_t, platform::RunningApplication> now;
    for (const auto& app : runningApplications()) now.emplace(app.processIdentifier, app);
    const auto front = frontmostApplication();
    std::scoped_lock guard(lock_);
    for (const auto& [pid, app] : now)
      if (!known_.contains(pid)) events.push_back({platform::WorkspaceNotification::didLaunchApplication, app});
    for (const auto& [pid, app] : known_) {
      if (now.contains(pid)) continue;
      auto gone = app;
      gone.isTerminated = true;
      events.push_back({platform::WorkspaceNotification::didTerminateApplication, gone});
    }
    for (auto it = found_.begin(); it != found_.end();) it = now.contains(it->first) ? std::next(it) : found_.erase(it);
    known_ = std::move(now);
    const std::optional<int32_t> frontPid = front ? std::optional(front->processIdentifier) : std::nullopt;
    if (front && frontPid != frontmost_)
      events.push_back({platform::WorkspaceNotification::didActivateApplication, front});
    frontmost_ = frontPid;
  }
  for (const auto& e : events) observers_.notify(e);
}

}  // namespace corvane::live
