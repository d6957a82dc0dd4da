#pragma once
// The settings dashboard (the device tab's page of program-wide preferences): its four switch
// rows, the appearance and language pickers, the configuration row (import, export, the more
// menu with the vendor import and the reset), the footer's four buttons, and the one alert that
// reports what those actions did. The rules it shares with the general settings page (the entry
// point rule, launch at login, updates, transfer) are `GeneralSettingsModel`'s.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/diagnostics/SupportBundleController.h"
#include "app/settings/GeneralSettingsModel.h"

namespace corvane {

namespace platform {
class Clock;
class Pasteboard;
class Workspace;
}

class SettingsDashboardModel final {
 public:
  static constexpr int kWidth = 370;
  static constexpr int kHeight = 368;
  static constexpr int kRowHeight = 28;
  enum class Switch { launchAtLogin, showMenuBar, showDockIcon, automaticUpdates };
  enum class FooterButton { website, feedback, checkForUpdates, quit };

  struct Services {
    // The general settings page's services: the dashboard's website, feedback mail, updates
    // and quit are the same operations as that page's.
    GeneralSettingsModel::Services general;
    // The clock today's date is read from for the suggested export name.
    const platform::Clock* clock = nullptr;
  };

  struct SwitchRow {
    Switch kind;
    std::string labelKey;
    bool isOn = false;
    bool isEnabled = true;
    std::string tooltip;
  };
  struct FooterButtonState {
    FooterButton kind;
    std::string title;
    bool isEnabled = true;
    std::string tooltip;
  };

  SettingsDashboardModel(AppModel& model, platform::UserDefaults& defaults, Services services);

  GeneralSettingsModel& general() { return general_; }
  const GeneralSettingsModel& general() const { return general_; }
  ConfigurationTransfer& transfer() { return general_.transfer(); }
  const ConfigurationTransfer& transfer() const { return general_.transfer(); }

  // ----- general section -----
  std::array<SwitchRow, 4> switchRows() const;
  // The entry point rule may refuse it (nothing stored, the alert shows).
  void setSwitch(Switch kind, bool on);

  // ----- configuration row -----
  static std::string exportFileName(Date now, int utcOffsetSeconds) {
    return ConfigurationTransfer::exportFileName(now, utcOffsetSeconds);
  }
  // Today's name; `utcOffsetSeconds` is the local zone's offset now.
  std::string suggestedExportName(int utcOffsetSeconds) const;
  Date now() const;
  bool showingImportChoice() const { return transfer().pendingImportFile().has_value(); }
  void chooseVendorImport() { showingVendorImport_ = true; }
  bool showingVendorImport() const { return showingVendorImport_; }
  // The vendor import sheet closed; with a count when it applied an import.
  void vendorImportEnded(std::optional<int64_t> importedCount);
  void chooseReset() { showingResetConfirmation_ = true; }
  bool showingResetConfirmation() const { return showingResetConfirmation_; }
  void answerReset(bool confirmed);

  // ----- footer -----
  std::array<FooterButtonState, 4> footerButtons() const;
  void press(FooterButton button);
  bool showingSupportDisclosure() const { return showingSupportDisclosure_; }
  static const std::array<SupportFeedbackCategory, 3>& feedbackCategories();
  // A category chosen in the disclosure, or none when it was cancelled.
  void answerSupportDisclosure(std::optional<SupportFeedbackCategory> category);
  std::string versionLine() const { return general_.versionLine(); }

  // ----- the result alert -----
  const std::optional<std::string>& transferMessage() const { return transfer().transferMessage(); }
  const std::string& transferMessageTitleKey() const { return transfer().transferMessageTitleKey(); }
  void dismissTransferMessage();

 private:
  void sendFeedback(SupportFeedbackCategory category);

  GeneralSettingsModel general_;
  Services services_;
  bool showingVendorImport_ = false;
  bool showingResetConfirmation_ = false;
  bool showingSupportDisclosure_ = false;
};

}  // namespace corvane
