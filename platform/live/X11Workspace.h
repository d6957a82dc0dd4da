#pragma once
// The workspace on an X display: the running applications are the processes behind the managed
// windows (a window of no local process stands for its X client: another machine's, say) and
// the program itself; the frontmost one owns the active window. Each is named after the desktop
// entry that launches it (matchDesktopEntry: the one rule by which a window's application is the
// entry a chooser lists), its identifier being the entry's name as elsewhere on this system.
// Activation raises the application's main window; termination asks a local process to quit
// (SIGTERM) and any other application's windows to close (WM_DELETE_WINDOW), both only for
// applications with windows on this display. Launches, terminations, activations and desktop
// switches are posted on the main queue. Everything else (opening, desktop entries, icons, sleep
// and wake) is the wrapped workspace's.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/ObserverList.h"
#include "platform/Workspace.h"

namespace corvane::live {

class X11Desktop;
struct X11Window;

// What a desktop entry offers for telling which window is its application's.
struct DesktopEntryIdentity {
  std::string id;                              // the entry's file name without ".desktop"
  std::optional<std::string> startupWMClass;   // StartupWMClass
  std::string program;                         // the file name of the Exec command's program
  bool extraArguments = false;                 // the command has arguments besides field codes
  bool operator==(const DesktopEntryIdentity&) const = default;
};

// What a window tells of its application.
struct WindowApplicationIdentity {
  std::string className;     // WM_CLASS
  std::string instanceName;
  std::string executable;    // the file name of the process's executable; empty for none
};

// The entry (an index into `entries`) a window's application is, as desktops match them, in
// passes by priority: the entry whose StartupWMClass is the window's class (else its instance);
// then the one whose id, or the id's last dot-separated part, is the class or instance (in any
// case); then one whose program is the process's executable, one without extra arguments first
// (`mousepad`, not `mousepad --preferences`). Within a pass the earlier entry wins.
std::optional<size_t> matchDesktopEntry(const std::vector<DesktopEntryIdentity>& entries,
                                        const WindowApplicationIdentity& window);
// The identity of a desktop entry file; none when it cannot be read.
std::optional<DesktopEntryIdentity> desktopEntryIdentity(const std::filesystem::path& entry);

class X11Workspace final : public platform::Workspace {
 public:
  // `applicationFolders`: where desktop entries are looked up.
  X11Workspace(std::unique_ptr<platform::Workspace> inner, X11Desktop& desktop,
               std::vector<std::filesystem::path> applicationFolders);
  ~X11Workspace() override;

  using platform::Workspace::runningApplications;
  std::vector<platform::RunningApplication> runningApplications() const override;
  std::optional<platform::RunningApplication> frontmostApplication() const override;
  platform::RunningApplication currentApplication() const override { return inner_->currentApplication(); }
  bool activateApplication(int32_t processIdentifier, unsigned options) override;
  bool terminateApplication(int32_t processIdentifier) override;
  std::optional<std::filesystem::path> urlForApplication(const std::string& bundleIdentifier) const override {
    return inner_->urlForApplication(bundleIdentifier);
  }
  std::vector<platform::InstalledApplication> installedApplications() const override {
    return inner_->installedApplications();
  }
  std::optional<platform::InstalledApplication> applicationInCategory(const std::string& category) const override {
    return inner_->applicationInCategory(category);
  }
  std::optional<platform::Image> iconForFile(const std::filesystem::path& path) const override {
    return inner_->iconForFile(path);
  }
  bool openURL(const std::string& url) override { return inner_->openURL(url); }
  void openApplication(const std::filesystem::path& applicationURL, const platform::OpenConfiguration& configuration,
                       OpenCompletion completion) override {
    inner_->openApplication(applicationURL, configuration, std::move(completion));
  }
  bool activateFileViewerSelecting(const std::vector<std::filesystem::path>& paths) override {
    return inner_->activateFileViewerSelecting(paths);
  }
  bool accessibilityDisplayShouldReduceMotion() const override {
    return inner_->accessibilityDisplayShouldReduceMotion();
  }
  Subscription addObserver(std::optional<platform::WorkspaceNotification> name, Observer observer) override;

  // The application behind a window (none without a process).
  std::optional<platform::RunningApplication> application(const X11Window& window) const;
  // A process's start, from the kernel's process table; none when it is gone.
  static std::optional<Date> processLaunchDate(int32_t pid);

 private:
  void desktopChanged(int kind);

  std::unique_ptr<platform::Workspace> inner_;
  X11Desktop& desktop_;
  std::vector<std::filesystem::path> applicationFolders_;
  platform::ObserverList<platform::WorkspaceEvent> observers_;
  Subscription desktopSubscription_;
  mutable std::mutex lock_;
  // Applications by process, as last seen; the last frontmost process.
  std::map<int32_t, platform::RunningApplication> known_;
  // What each process was found to be (its launch date, or for an X client its window's class,
  // tells a reused number).
  struct Found {
    platform::RunningApplication application;
    std::string className;
  };
  mutable std::map<int32_t, Found> found_;
  std::optional<int32_t> frontmost_;
};

}  // namespace corvane::live
