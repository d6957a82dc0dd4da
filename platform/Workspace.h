#pragma once
// The workspace: the running applications and the frontmost one, the workspace's notification
// centre (application activation, launch and termination, sleep and wake, the console session,
// Space changes), opening URLs, files and applications, and application icons.
//
// Paths are file-system paths (the file URLs of the other system); a URL to open is its text.
// Notifications are delivered on the main thread, synchronously with the change that posts them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Date.h"
#include "core/foundation/Published.h"
#include "platform/Image.h"

namespace corvane::platform {

// How an application takes part in the desktop: a regular one has windows and a place in the
// application switcher, an accessory one (such as this program) shows windows without that place,
// a prohibited one shows none.
enum class ActivationPolicy : int { regular = 0, accessory = 1, prohibited = 2 };

// A snapshot of one running application, read when asked for.
struct RunningApplication {
  int32_t processIdentifier = 0;
  std::optional<std::string> bundleIdentifier;
  std::optional<std::string> localizedName;
  std::optional<std::filesystem::path> bundleURL;      // the application bundle
  std::optional<std::filesystem::path> executableURL;  // its executable
  std::optional<Date> launchDate;
  ActivationPolicy activationPolicy = ActivationPolicy::regular;
  bool isTerminated = false;

  bool operator==(const RunningApplication&) const = default;
};

// Activation options, bit values as the system's.
enum ApplicationActivationOptions : unsigned {
  activateAllWindows = 1,
  activateIgnoringOtherApps = 2,
};

enum class WorkspaceNotification {
  didActivateApplication,
  didLaunchApplication,
  didTerminateApplication,
  didWake,
  willSleep,
  sessionDidBecomeActive,
  sessionDidResignActive,
  activeSpaceDidChange,
};

// One posted notification; `application` is the user-info entry under the application key (the
// three application notifications carry it).
struct WorkspaceEvent {
  WorkspaceNotification name = WorkspaceNotification::didWake;
  std::optional<RunningApplication> application;

  bool operator==(const WorkspaceEvent&) const = default;
};

// An application installed for the user (on this system a desktop entry): what a chooser lists.
struct InstalledApplication {
  std::string bundleIdentifier;  // what `urlForApplication` finds it by
  std::string name;              // the name the desktop shows
  std::filesystem::path path;    // where it is installed (the entry's file)

  bool operator==(const InstalledApplication&) const = default;
};

struct OpenConfiguration {
  bool createsNewApplicationInstance = false;
};

class Workspace {
 public:
  using Observer = std::function<void(const WorkspaceEvent&)>;
  // Called once, on the main queue, with the error text when opening failed.
  using OpenCompletion = std::function<void(const std::optional<std::string>& error)>;

  virtual ~Workspace() = default;

  // Applications, in the workspace's order. The program itself is one of them.
  virtual std::vector<RunningApplication> runningApplications() const = 0;
  virtual std::optional<RunningApplication> frontmostApplication() const = 0;
  // This program's own entry (the current application).
  virtual RunningApplication currentApplication() const = 0;

  // The running application with that process identifier, if any.
  std::optional<RunningApplication> runningApplication(int32_t processIdentifier) const;
  // The running applications with that bundle identifier, in the workspace's order.
  std::vector<RunningApplication> runningApplications(const std::string& bundleIdentifier) const;

  // Brings the application forward; false when it does not run or refused.
  virtual bool activateApplication(int32_t processIdentifier, unsigned options) = 0;
  // Asks the application to quit (a normal quit request); false when it does not run.
  virtual bool terminateApplication(int32_t processIdentifier) = 0;

  // Where the application with that bundle identifier is installed.
  virtual std::optional<std::filesystem::path> urlForApplication(const std::string& bundleIdentifier) const = 0;
  // The applications a person can choose from, in no particular order.
  virtual std::vector<InstalledApplication> installedApplications() const = 0;
  // The application the desktop lists first under one of its categories of applications
  // ("Calculator"); none when no installed application belongs to it.
  virtual std::optional<InstalledApplication> applicationInCategory(const std::string& category) const = 0;
  // The icon of a file or application bundle.
  virtual std::optional<Image> iconForFile(const std::filesystem::path& path) const = 0;

  // Opens a URL (a web address, or a "file:" URL of a file or folder); false when it could not.
  virtual bool openURL(const std::string& url) = 0;
  // Launches (or activates) the application at that location; `completion` may be empty.
  virtual void openApplication(const std::filesystem::path& applicationURL, const OpenConfiguration& configuration,
                               OpenCompletion completion) = 0;
  // Opens a file viewer window with these files selected.
  virtual bool activateFileViewerSelecting(const std::vector<std::filesystem::path>& paths) = 0;

  virtual bool accessibilityDisplayShouldReduceMotion() const = 0;

  // The workspace notification centre: observes one notification, or every one when `name` is
  // empty.
  [[nodiscard]] virtual Subscription addObserver(std::optional<WorkspaceNotification> name, Observer observer) = 0;
};

}  // namespace corvane::platform
