#pragma once
// The vendor import sheet's state and decisions: reading a vendor settings source off the main
// thread (only the latest read counts), the review choices, the plan they give, and applying it
// through the store's vendor-import operation (backup first). The Qt sheet draws what this says.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/vendorimport/LogiOptionsImportPlan.h"
#include "core/vendorimport/LogiOptionsImportReport.h"

namespace corvane {

class ConfigStore;
namespace platform {
class Host;
class DispatchQueue;
}  // namespace platform

class LogiOptionsImportSheet {
 public:
  // How the sheet reaches outside itself. `read` runs off the main thread and throws what
  // readLogiOptionsReport throws; the default reads with the plain source environment.
  struct Environment {
    std::function<LogiOptionsImportReport(const std::string& url)> read;
    std::function<void(int64_t importedCount)> onImported;
    std::function<void()> dismiss;
  };

  struct DeviceChoice {
    std::string id;
    std::string name;
    bool operator==(const DeviceChoice&) const = default;
  };

  static constexpr double kWidth = 628;
  static constexpr double kEmptyHeight = 224;
  static constexpr double kListHeight = 398;
  static constexpr size_t kShownIssueLimit = 150;

  LogiOptionsImportSheet(platform::Host& host, ConfigStore& store, std::string localSourceURL, Environment environment);
  // The vendor utility's settings database in the user's home folder, as a file URL.
  static std::string defaultSourceURL(const platform::Host& host);
  ~LogiOptionsImportSheet();
  LogiOptionsImportSheet(const LogiOptionsImportSheet&) = delete;
  LogiOptionsImportSheet& operator=(const LogiOptionsImportSheet&) = delete;

  // Called after every change of the state below (on the main thread).
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // ----- operations -----
  void readLocalSource() { load(localSourceURL_); }
  void load(const std::string& url);
  // The sheet left the screen: a running read's result is dropped.
  void cancelLoad();
  // The open panel's answer: a chosen file URL is read, no URL changes nothing.
  void fileChosen(const std::optional<std::string>& url);
  void apply();
  void openBackupsFolder();
  void cancel();

  // ----- state -----
  const std::optional<LogiOptionsImportReport>& report() const { return report_; }
  const std::string& selectedDevice() const { return selectedDevice_; }
  void setSelectedDevice(std::string deviceID);
  const std::set<std::string>& selectedProfiles() const { return selectedProfiles_; }
  void setProfileSelected(const std::string& profileID, bool selected);
  bool replacing() const { return replacing_; }
  void setReplacing(bool replacing);
  bool loading() const { return loading_; }
  const std::string& sourceName() const { return sourceName_; }
  const std::optional<std::string>& errorKey() const { return errorKey_; }

  // ----- derived, recomputed on every call -----
  std::vector<DeviceChoice> deviceChoices() const;
  // The selected device's profiles: global ones first, then by application name in code-point
  // order (a missing name as empty), stable.
  std::vector<LogiOptionsImportedProfile> deviceProfiles() const;
  std::vector<LogiOptionsImportIssue> visibleIssues() const;
  std::optional<LogiOptionsImportPlan> currentPlan() const;
  // The Apply button's tooltip: imported, retained, unsupported plus every visible issue.
  std::string summaryText() const;
  bool hasListContent() const;
  double contentHeight() const { return hasListContent() ? kListHeight : kEmptyHeight; }
  bool showsNoData() const;
  bool isReplaceEnabled() const { return report_.has_value() && !loading_; }
  bool isApplyEnabled() const;
  // Where the store keeps its backups (computed, not created): the Backup note's tooltip.
  std::filesystem::path backupsFolderPath() const;

  // The key shown for an error of reading.
  static std::string readErrorKey(std::exception_ptr error);

 private:
  void changed();
  void finishRead(uint64_t id, std::optional<LogiOptionsImportReport> result, std::string url,
                  std::exception_ptr error);

  platform::Host& host_;
  ConfigStore& store_;
  std::string localSourceURL_;
  Environment environment_;
  std::shared_ptr<platform::DispatchQueue> readQueue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::function<void()> onChange_;

  std::optional<LogiOptionsImportReport> report_;
  std::string selectedDevice_;
  std::set<std::string> selectedProfiles_;
  bool replacing_ = false;
  bool loading_ = false;
  std::string sourceName_ = "settings.db";
  std::optional<std::string> errorKey_;
  uint64_t loadID_ = 0;
};

}  // namespace corvane
