#pragma once
// The owner of the application action library: the official catalog (read once from the
// bundled "AppActions.json"), the user's discovered library ("DiscoveredAppActions.json") and
// the merged catalog that the mapping editor lists. Main thread only.
//
// An unusable library file is never replaced silently: the provider starts empty, and the first
// save renames the file aside (or, without a free name, saves nothing and reports why).

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <variant>
#include <optional>
#include <string>
#include <vector>

#include "app/appactions/ApplicationMenuShortcutScanner.h"
#include "app/appactions/DiscoveredAppActionsFileStore.h"
#include "core/appactions/AppActionCatalog.h"
#include "core/appactions/AppActionDiscoveryRules.h"
#include "core/appactions/AppActionProjection.h"
#include "core/foundation/Published.h"
#include "platform/Dispatch.h"
#include "platform/Image.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

// The program's own windows, for giving the focus back after a scan that had to launch the
// application (the interface implements it; unset: the program is activated, no window made key).
struct OwnWindowFocusPort {
  // The key window, else the first visible window in window-list order; none.
  std::function<std::optional<uint64_t>()> windowToRestore;
  // Makes the window key and brings it to the front.
  std::function<void(uint64_t window)> makeKeyAndOrderFront;
};

struct AppActionProviderOptions {
  // The text of the bundled official catalog; none when the resource is missing.
  std::optional<std::string> officialCatalogText;
  // Where the library lives; none: beside the configuration file.
  std::optional<std::filesystem::path> libraryURL;
  std::string locale = "en_US";
  // Other applications' menus through Accessibility.
  MenuAccessibilityPort menus = {};
  // The information entries of an application bundle ("CFBundleIdentifier", "CFBundleName",
  // …); none when no bundle can be opened at the path.
  std::function<std::optional<std::map<std::string, std::string>>(const std::filesystem::path&)> bundleInfo = {};
  OwnWindowFocusPort ownWindows = {};
};



class AppActionProvider final {
 public:
  enum class LibraryError { notApplication, missingBundleIdentifier, applicationUnavailable, scanFailed };

  // What a finished scan brought: featured actions and actions kept.
  struct ScanOutcome {
    size_t featuredCount = 0;
    size_t actionCount = 0;
  };

  AppActionProvider(platform::Host& host, AppActionProviderOptions options);
  ~AppActionProvider();
  AppActionProvider(const AppActionProvider&) = delete;
  AppActionProvider& operator=(const AppActionProvider&) = delete;

  const Published<AppActionCatalog>& catalog() const { return catalog_; }
  const AppActionCatalog& officialCatalog() const { return officialCatalog_; }
  DiscoveredAppActionsLibrary& discoveredLibrary() { return discoveredLibrary_; }
  const std::vector<AppActionApplication>& cachedAddedApplications() const { return cachedAddedApplications_; }
  const std::filesystem::path& discoveredLibraryURL() const { return store_.url(); }
  // Whether the file found at start could not be used (it is kept aside at the first save).
  bool keepsUnreadableFileAside() const { return keepAsideBeforeSave_; }

  std::optional<AppActionApplication> resolvedApplication(const std::string& id,
                                                          const std::vector<std::string>& bundleIdentifiers) const;
  std::vector<AppActionDefinition> featuredActions(const AppActionApplication& application) const;
  std::optional<platform::Image> applicationIcon(const std::string& id, const std::vector<std::string>& bundleIdentifiers);
  // Adds or refreshes the application of a bundle and saves. Throws LibraryError or FileError.
  AppActionApplication addApplication(const std::filesystem::path& bundleURL);
  // Throws FileError when the library cannot be saved.
  bool removeApplication(const AppActionApplication& application);
  // Throws LibraryError or FileError.
  void addManualAction(const AppActionApplication& application, const std::string& name, const ShortcutSpec& shortcut);
  size_t libraryIndex(const AppActionApplication& application);
  // Throws FileError (the library keeps the change in memory; the catalog is not rebuilt).
  void saveDiscoveredLibrary();

  AppShortcutAction makeShortcutAction(const AppActionDefinition& definition,
                                       const AppActionApplication& application) const;
  std::vector<AppShortcutVariant> variants(const AppActionDefinition& definition,
                                           const AppActionApplication& application) const;

  // Open and scan: finds the application among the running ones (or opens it when allowed and
  // waits for it to settle), scans its menus and stores the result. The completion runs on the
  // main queue at most once, never for a request superseded by a newer one or a cancel.
  static constexpr double kSettleAfterLaunch = 2.4;
  using ScanCompletion = std::function<void(const std::variant<ScanOutcome, LibraryError>&)>;
  void openAndScan(const AppActionApplication& application, bool openIfNeeded, ScanCompletion completion);
  void cancelScan();
  // The request the latest openAndScan started; one caller cancels only its own request, so
  // a window that gives up its scan leaves another window's newer scan running.
  int64_t currentScanRequest() const { return scanRequestGeneration_; }
  void cancelScan(int64_t request) {
    if (request == scanRequestGeneration_) cancelScan();
  }
  const Published<std::optional<std::string>>& scanningApplicationID() const { return scanningApplicationID_; }

  // A finished menu scan of `application`: manual actions stay, scanned ones are replaced by
  // the searchable ones of `shortcuts`, and the library is saved. Throws LibraryError
  // (scanFailed) when the entry cannot be made or saving fails.
  ScanOutcome applyScanResult(const AppActionApplication& application,
                              const std::vector<ResolvedAppMenuShortcut>& shortcuts);

 private:
  ApplicationLocator locator() const;
  void scanRunningApplication(const AppActionApplication& application, int32_t pid, ScanCompletion completion);
  // After a launch: the program and the window it had in front come back before `completion`.
  ScanCompletion restoreFocusAfterScan(int32_t ownPID, std::optional<uint64_t> window, ScanCompletion completion);
  void rebuildCatalog();

  platform::Host& host_;
  AppActionCatalog officialCatalog_;
  DiscoveredAppActionsFileStore store_;
  DiscoveredAppActionsLibrary discoveredLibrary_;
  bool keepAsideBeforeSave_ = false;
  Published<AppActionCatalog> catalog_;
  std::vector<AppActionApplication> cachedAddedApplications_;
  std::function<std::optional<std::map<std::string, std::string>>(const std::filesystem::path&)> bundleInfo_;
  std::map<std::string, platform::Image> iconCache_;
  std::set<std::string> missingIconIDs_;
  Published<std::optional<std::string>> scanningApplicationID_{std::nullopt};
  std::unique_ptr<ApplicationMenuShortcutScanner> scanner_;
  std::shared_ptr<platform::WorkItem> pendingOpenScan_;
  int64_t scanRequestGeneration_ = 0;
  OwnWindowFocusPort ownWindows_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane
