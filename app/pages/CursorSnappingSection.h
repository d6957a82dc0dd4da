#pragma once
// The cursor page's snapping section: the rule being edited (the default rule or one listed
// application), its destination and two options, and the application list. Every change is
// written back to the cursor defaults store at once. A settings document that cannot be
// encoded leaves the stored one untouched and is reported (`saveError`), so no application
// loses its rule to a failed save.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/cursor/CursorSnappingStore.h"
#include "platform/Image.h"

namespace corvane::platform {
class UserDefaults;
class Workspace;
struct InstalledApplication;
}  // namespace corvane::platform

namespace corvane::pages {

// An entry of the rule or destination menu.
struct CursorMenuOption {
  std::string id;
  std::string title;
  std::optional<std::string> symbol;             // a catalogued symbol name
  std::optional<platform::Image> icon;           // an application's icon
  bool separatorBefore = false;
};

// Application icons by file path, 16 × 16, kept until emptied as a whole. One for the process
// (`shared()`, made at its first use): the cursor page's menus fill it, and the settings window
// empties it when it drops its hidden pages. Main thread.
class CursorApplicationIconCache final {
 public:
  static CursorApplicationIconCache& shared();

  std::optional<platform::Image> icon(const platform::Workspace& workspace, const std::string& path);
  void clear() { icons_.clear(); }
  size_t count() const { return icons_.size(); }

 private:
  std::map<std::string, platform::Image> icons_;
};

class CursorSnappingSection final {
 public:
  // The information entries of an application bundle ("CFBundleIdentifier",
  // "CFBundleDisplayName", "CFBundleName"); none when no bundle opens at the path.
  using BundleInfo = std::function<std::optional<std::map<std::string, std::string>>(const std::filesystem::path&)>;

  struct Layout {
    double height;
    double bottomPadding;
    double frameHeight;
    double rowHeight;
    double rowSpacing;
    bool operator==(const Layout&) const = default;
  };

  CursorSnappingSection(platform::UserDefaults& defaults, BundleInfo bundleInfo, std::function<void()> beep);

  static Layout layout(bool compact);

  const std::string& snapRule() const { return snapRule_; }
  void setSnapRule(const std::string& rule);
  const CursorSnappingSettings& snapSettings() const { return snapSettings_; }
  const std::vector<CursorApplicationRule>& applicationRules() const { return rules_; }
  CursorSnappingSettings::Profile currentProfile() const { return snapSettings_.profile(snapRule_); }

  std::vector<CursorMenuOption> applicationOptions(const platform::Workspace* workspace,
                                                   CursorApplicationIconCache* icons) const;
  static std::vector<CursorMenuOption> destinationOptions(bool allowsSameAsDefault);
  bool allowsSameAsDefault() const { return snapRule_ != CursorSnappingSettings::defaultRuleID; }

  void setDestination(const std::string& destination);
  void setMoveInstantly(bool value);
  void setReturnAfterDismiss(bool value);

  // Adds the application of an ".app" bundle (read through the bundle information); anything
  // else is refused.
  void addApplication(const std::filesystem::path& path);
  void addApplications(const std::vector<std::filesystem::path>& paths);
  // Adds an installed application (a desktop entry) under its identifier and name.
  void addInstalledApplication(const platform::InstalledApplication& application);
  // Why the last addition was refused (an application without a usable identifier), as the
  // page shows it; none after an addition that succeeded.
  const std::optional<std::string>& addRefusal() const { return addRefusal_; }
  bool canDeleteRule() const;
  void deleteRule();
  bool canClearApplications() const { return !rules_.empty(); }
  void clearApplications();
  // The section comes on screen: a rule no longer listed falls back to the default one, and
  // the settings are written.
  void appeared();

  // Writes the settings; false (and `saveError` set) when they cannot be encoded, in which
  // case the stored document stays as it was.
  bool saveSettings();
  const std::optional<std::string>& saveError() const { return saveError_; }

 private:
  bool hasRule(const std::string& id) const;
  void replaceRules(std::vector<CursorApplicationRule> rules);
  void saveApplications();
  void addRule(const std::string& identifier, const std::string& name, const std::filesystem::path& path);

  platform::UserDefaults& defaults_;
  BundleInfo bundleInfo_;
  std::function<void()> beep_;
  std::string snapRule_;
  CursorSnappingSettings snapSettings_;
  std::vector<CursorApplicationRule> rules_;
  std::optional<std::string> saveError_;
  std::optional<std::string> addRefusal_;
};

}  // namespace corvane::pages
