#pragma once
// The simulated workspace. A test launches, activates and quits applications like a person at
// the machine; each change posts the notification a real workspace would post, with the
// application's details. What the program asks for (opening URLs, files and applications,
// activations, quit requests) is recorded and never reaches the real system.

#include <mutex>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/ObserverList.h"
#include "platform/Workspace.h"

namespace corvane::sim {

class SimWorkspace final : public platform::Workspace {
 public:
  // One request the program made.
  struct Request {
    enum class Kind { openURL, openApplication, revealFiles, activate, terminate };
    Kind kind = Kind::openURL;
    std::string target;  // the URL text, the application path, the first revealed path, or the pid
    std::vector<std::filesystem::path> paths;  // revealFiles
    bool createsNewApplicationInstance = false;
    unsigned activationOptions = 0;

    bool operator==(const Request&) const = default;
  };

  // `mainQueue` runs the completion handlers of openApplication.
  SimWorkspace(platform::DispatchQueue& mainQueue, platform::RunningApplication currentApplication);

  // --- platform::Workspace
  using platform::Workspace::runningApplications;  // the look-up by bundle identifier
  std::vector<platform::RunningApplication> runningApplications() const override;
  std::optional<platform::RunningApplication> frontmostApplication() const override;
  platform::RunningApplication currentApplication() const override;
  bool activateApplication(int32_t processIdentifier, unsigned options) override;
  bool terminateApplication(int32_t processIdentifier) override;
  std::optional<std::filesystem::path> urlForApplication(const std::string& bundleIdentifier) const override;
  std::vector<platform::InstalledApplication> installedApplications() const override;
  std::optional<platform::InstalledApplication> applicationInCategory(const std::string& category) const override;
  std::optional<platform::Image> iconForFile(const std::filesystem::path& path) const override;
  bool openURL(const std::string& url) override;
  void openApplication(const std::filesystem::path& applicationURL, const platform::OpenConfiguration& configuration,
                       OpenCompletion completion) override;
  bool activateFileViewerSelecting(const std::vector<std::filesystem::path>& paths) override;
  bool accessibilityDisplayShouldReduceMotion() const override;
  Subscription addObserver(std::optional<platform::WorkspaceNotification> name, Observer observer) override;

  // --- the test's side
  // Starts an application (posts did-launch). A process identifier already running is replaced.
  void launch(platform::RunningApplication application);
  // The application quits (posts did-terminate with isTerminated set; it was frontmost: none is).
  void quit(int32_t processIdentifier);
  // Makes it frontmost (posts did-activate when it changes); none leaves no frontmost application.
  void activate(std::optional<int32_t> processIdentifier);
  // Posts a notification that carries no application (sleep, wake, session, Space).
  void post(platform::WorkspaceNotification name);

  // Applications the workspace can find and open, by bundle identifier, with an icon; named
  // after the location's file name without its extension unless a name is given.
  void install(const std::string& bundleIdentifier, std::filesystem::path location,
               std::optional<platform::Image> icon = std::nullopt, std::optional<std::string> name = std::nullopt);
  void setIcon(const std::filesystem::path& path, platform::Image icon);
  // The categories an installed application is listed under, in the desktop's words.
  void setCategories(const std::string& bundleIdentifier, std::vector<std::string> categories);
  // An application that ignores quit requests (it keeps running).
  void setIgnoresQuitRequests(int32_t processIdentifier, bool ignores);
  // URLs whose scheme no application handles; openURL answers false for them.
  void setUnopenableScheme(const std::string& scheme);
  // The next openApplication completes with this error.
  void failNextOpenApplication(std::string error);
  void setReduceMotion(bool reduce);

  std::vector<Request> requests() const;
  void clearRequests();

 private:
  void postEvent(const platform::WorkspaceEvent& event);
  platform::DispatchQueue& mainQueue_;
  mutable std::mutex lock;
  platform::RunningApplication current_;
  std::vector<platform::RunningApplication> applications_;
  std::optional<int32_t> frontmost_;
  std::vector<platform::InstalledApplication> installed_;
  std::vector<std::pair<std::string, std::vector<std::string>>> categories_;  // by bundle identifier
  std::vector<std::pair<std::filesystem::path, platform::Image>> icons_;
  std::vector<int32_t> ignoringQuit_;
  std::vector<std::string> unopenableSchemes_;
  std::optional<std::string> nextOpenError_;
  bool reduceMotion_ = false;
  std::vector<Request> requests_;
  platform::ObserverList<platform::WorkspaceEvent> observers_;
};

}  // namespace corvane::sim
