#pragma once
// The workspace of the live host. Opening URLs and files goes through QDesktopServices, opening
// an application starts its executable or the command of its desktop entry, revealing files opens their folder, and applications are
// found as desktop entries "<bundle identifier>.desktop" in the XDG applications folders, their
// icons from the entry's "Icon" key (a theme icon name or an image file). This machine offers no
// list of other running applications and no frontmost application to a Qt program: those, with
// activation, termination and the notifications, come from the workspace of applications the
// host gives (a simulated one that holds only this program, so the engines see a quiet desktop,
// and to which the host posts what its login manager tells of sleep, wake and the session).

#include <map>
#include <memory>
#include <string_view>

#include "platform/Dispatch.h"
#include "platform/Workspace.h"

namespace corvane::live {

class LiveWorkspace final : public platform::Workspace {
 public:
  // `applications` outlives this workspace.
  LiveWorkspace(platform::DispatchQueue& mainQueue, platform::Workspace& applications);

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

  // The desktop-entry key's value in a desktop entry's main group, unescaped; none when absent.
  static std::optional<std::string> desktopEntryValue(const std::filesystem::path& file, const std::string& key);
  // Every key of the main group with its unescaped value (localised keys left out); none when
  // the file cannot be read or is too long for a desktop entry.
  static std::optional<std::map<std::string, std::string>> desktopEntryKeys(const std::filesystem::path& file);
  // The applications of the desktop entries directly in these folders (the first folder's entry
  // wins over a later one of the same name): only entries of type Application that are shown,
  // named by their unlocalised Name. Entries are read as text and nothing in them is run.
  static std::vector<platform::InstalledApplication> installedApplications(
      const std::vector<std::filesystem::path>& folders);
  // The first of those applications whose entry's "Categories" list names the category and that
  // the desktop's own menu shows: shown on the session's desktops (`currentDesktops`, as
  // XDG_CURRENT_DESKTOP gives them) and with its "TryExec" program installed.
  static std::optional<platform::InstalledApplication> applicationInCategory(
      const std::vector<std::filesystem::path>& folders, const std::string& category,
      std::string_view currentDesktops);
  // Whether a desktop entry's main group is shown on the session's desktops, a colon-separated
  // list in the session's order: the first of them its "OnlyShowIn" names shows it, the first its
  // "NotShowIn" names hides it; where neither names one, an entry with "OnlyShowIn" is hidden
  // and any other shown.
  static bool shownOnDesktop(const std::map<std::string, std::string>& group, std::string_view currentDesktops);
  // The program an entry's "Exec" or "TryExec" names, where it is installed: an absolute path to
  // an executable file, or a bare name found on the PATH; none otherwise.
  static std::optional<std::string> installedProgram(const std::string& program);

  // What opening a desktop entry starts: the program of its "Exec" command (found on the PATH
  // when it names no folder) with its arguments, or why nothing can be started (unreadable or
  // not an application, "TryExec" missing, meant for a terminal, no or a malformed command).
  struct DesktopEntryLaunch {
    std::string program;
    std::vector<std::string> arguments;
    std::optional<std::string> error;
    std::optional<std::string> workingDirectory;  // the entry's Path, when it names one

    bool operator==(const DesktopEntryLaunch&) const = default;
  };
  static DesktopEntryLaunch desktopEntryLaunch(const std::filesystem::path& entry);

 private:
  platform::DispatchQueue& mainQueue_;
  platform::Workspace& applications_;
};

}  // namespace corvane::live
