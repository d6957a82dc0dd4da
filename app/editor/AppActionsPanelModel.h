#pragma once
// The mapping editor's application actions panel without a view: which applications the
// pop-up offers, which operations the list shows, choosing one, adding and removing
// applications, and the scans that read an added application's menus (one after another
// through a queue, with a confirmation before an application is opened).
//
// The chosen operation and the scan queue live in the editor's draft (MappingEditorModel);
// the application action library is reached through AppActionLibraryPort.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/MappingEditorModel.h"
#include "platform/Image.h"

namespace corvane {
class AppActionProvider;
namespace platform {
class Host;
}
}  // namespace corvane

namespace corvane::editor {

// What the panel needs of the application action library.
struct AppActionLibraryPort {
  // The applications the user added, in the library's order.
  std::function<std::vector<AppActionApplication>()> addedApplications;
  std::function<std::optional<AppActionApplication>(const std::string& id, const std::vector<std::string>& bundles)>
      resolvedApplication;
  std::function<std::vector<AppActionDefinition>(const AppActionApplication&)> featuredActions;
  // The mapping payload of an operation, with its shortcut variants.
  std::function<AppShortcutAction(const AppActionDefinition&, const AppActionApplication&)> shortcutAction;
  // Adds the application of a bundle; none when it could not be added.
  std::function<std::optional<AppActionApplication>(const std::filesystem::path&)> addApplication;
  enum class Removal { removed, nothingRemoved, failed };
  std::function<Removal(const AppActionApplication&)> removeApplication;
  // Forgets every added application; false when the write failed (nothing is forgotten then).
  std::function<bool()> clearApplications;
  std::function<bool(const std::string& bundleIdentifier)> isRunning;
  // An application's own icon, when one is known.
  std::function<std::optional<platform::Image>(const std::string& id, const std::vector<std::string>& bundles)>
      applicationIcon;
  // Runs work on the next turn of the main queue.
  std::function<void(std::function<void()>)> nextTurn;
};

// The port over the process-wide provider and the host's running applications. A removal or
// a clear whose write fails leaves the library in memory as it was, so a later save cannot
// write what the user never saw stored.
AppActionLibraryPort appActionLibraryPort(AppActionProvider& provider, platform::Host& host);

class AppActionsPanelModel {
 public:
  AppActionsPanelModel(MappingEditorModel& model, AppActionLibraryPort library);

  // 325 points wide in the radial slot editor, 388 otherwise.
  int panelWidth() const { return model_.inputs().editsRadialSlot ? 325 : 388; }
  // The room left for the featured/all control beside a label of this width; never negative.
  double scopeControlMaximumWidth(double applicationLabelWidth) const;
  // Whether the header shows the "Application" label before the pop-up. The compact layout
  // leaves it out: beside it the featured/all control would keep too little room to read (its
  // pop-up still carries the label as its name and help).
  bool showsApplicationLabel() const { return !model_.inputs().editsRadialSlot; }

  // The pop-up's applications: the added ones, with the edited mapping's application in front
  // when the library no longer holds it (from the catalog, else made from the mapping).
  std::vector<AppActionApplication> applicationList() const;
  std::optional<AppActionApplication> selectedApplication() const;
  std::optional<AppActionApplication> removableApplication() const;
  bool canClearApplications() const { return !library_.addedApplications().empty(); }
  void chooseApplication(const std::string& id);

  bool showsAllOperations() const { return showsAllOperations_; }
  void setShowsAllOperations(bool all) { showsAllOperations_ = all; }

  struct OperationRow {
    AppActionDefinition definition;
    AppActionApplication application;
    std::string title;
    std::string shortcutText;  // with the keys' names (`labelledShortcutText`)
    std::string helpText;  // the tooltip: the help text, else the title
    bool isSelected = false;
  };
  // The list, or the key of its empty state.
  std::vector<OperationRow> operations() const;
  std::optional<std::string> emptyStateKey() const;
  void selectAction(const AppActionDefinition& definition, const AppActionApplication& application);

  static std::string displayName(const std::string& nameKey, const std::string& name);

  // The key of the text that says why the last addition or scan failed; none after a success.
  std::optional<std::string> failureMessageKey() const { return model_.draft().appActionFailureMessage; }
  // The alert that reports a failure is shown while there is one, titled with its text; should
  // the message go while the alert is still up, it is titled with the failed scan's text.
  bool showsFailureAlert() const { return failureMessageKey().has_value(); }
  std::string failureAlertTitleKey() const { return failureMessageKey().value_or("appAction.scanFailed"); }
  // The alert's OK, or any other way of dismissing it: the message goes, nothing else changes.
  void dismissFailureAlert() { setFailure(std::nullopt); }

  // ----- adding and removing -----
  void addRunningApplication(const std::filesystem::path& bundleURL);
  void addApplications(const std::vector<std::filesystem::path>& bundleURLs);
  void removeSelectedApplication();
  void clearApplications();
  void forgetRemovedApplications(const std::vector<AppActionApplication>& removed);
  void syncSelectedApplication();

  // ----- scanning -----
  void scanAddedApplication(const AppActionApplication& application);
  void queueScans(const std::vector<AppActionApplication>& applications);
  void scanNextQueuedApplication();
  // The confirmation before opening an application that is not running.
  const std::optional<AppActionApplication>& openScanApplication() const { return openScanApplication_; }
  std::string openScanMessage() const;
  std::optional<platform::Image> applicationIcon(const AppActionApplication& application) const;
  void confirmOpenScan();
  void cancelOpenScan();
  // The panel went away: the queue is dropped and this editor's scan cancelled; its completion
  // never comes.
  void panelDisappeared();
  // Told when a scan this panel started has ended, well after the panel showed the application
  // (a menu scan answers later): the operations and the failure line follow it.
  void setScanEndedObserver(std::function<void()> observer) { scanEnded_ = std::move(observer); }

 private:
  void startScan(const AppActionApplication& application, bool openIfNeeded, bool continuesQueue);
  void finishScan(bool succeeded, bool continuesQueue);
  bool isRunning(const AppActionApplication& application) const;
  void setFailure(std::optional<std::string> key);

  MappingEditorModel& model_;
  AppActionLibraryPort library_;
  bool showsAllOperations_ = false;
  std::optional<AppActionApplication> openScanApplication_;
  // The scan this panel started and still waits for.
  std::optional<AppActionApplication> runningScan_;
  bool runningScanContinuesQueue_ = false;
  std::function<void()> scanEnded_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane::editor
