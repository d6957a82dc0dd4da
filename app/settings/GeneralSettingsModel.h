#pragma once
// The general settings page (the smaller settings window): its sections, the appearance and
// general rows with the rule that the menu-bar item and the Dock icon are never both hidden,
// the interface language, launch at login, and the configuration transfer. Stored settings are
// read from the defaults each time, so any writer's change shows.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/diagnostics/SupportBundleController.h"
#include "app/settings/ConfigurationTransfer.h"
#include "app/settings/PermissionOnboardingModel.h"
#include "app/settings/SettingsPalette.h"
#include "app/settings/VersionInformation.h"
#include "app/shell/PermissionManager.h"
#include "core/diagnostics/UpdateChannel.h"
#include "core/foundation/Published.h"

namespace corvane {

class AppModel;
class CrashReportingController;
class UpdateController;
namespace platform {
class Clock;
class Pasteboard;
class UserDefaults;
class Workspace;
}

struct GeneralSettingsSection {
  std::string titleKey;
  std::string anchorIdentifier;  // "preferences.settings.<name>.<index>"
};
const std::array<GeneralSettingsSection, 7>& generalSettingsSections();

struct GeneralSettingsChoice {
  std::string value;
  std::string title;
};

class GeneralSettingsModel final {
 public:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 640;

  // The program's shared controllers; a page without them shows their rows disabled.
  struct Services {
    UpdateController* updates = nullptr;
    // False when the build has no update feed: the automatic-checks switch is disabled.
    bool hasUpdateKey = false;
    CrashReportingController* crashReporting = nullptr;
    BuildInformation build;
    // Where the version label copies the feedback information.
    platform::Pasteboard* pasteboard = nullptr;
    // Ends the program (the footer's Quit).
    std::function<void()> quit;
    // Where the version's "copied" notice waits to hide; without it the notice never shows.
    platform::DispatchQueue* mainQueue = nullptr;
    // Opens the maker's web site; without it the button does nothing.
    platform::Workspace* workspace = nullptr;
    std::string websiteAddress = "https://corvane.app/";
    // Builds the support bundle and opens the feedback mail (throws when it fails); without it
    // the feedback mail fails and the support address goes on the pasteboard.
    std::function<SupportBundleOutcome(SupportFeedbackCategory)> sendFeedback;
    std::string supportAddress = std::string(kDefaultSupportAddress);
    // The clock the last check's age is read from; without it the age is not shown.
    const platform::Clock* clock = nullptr;
  };

  GeneralSettingsModel(AppModel& model, platform::UserDefaults& defaults, Services services);
  GeneralSettingsModel(AppModel& model, platform::UserDefaults& defaults);

  const Services& services() const { return services_; }

  // ----- appearance -----
  // "system", "dark" or "light" with their titles, in that order.
  static std::vector<GeneralSettingsChoice> appearanceChoices();
  std::string appearanceMode() const;
  void setAppearanceMode(const std::string& mode);

  // ----- general -----
  bool showsMenuBar() const;
  bool showsDockIcon() const;
  // Refused (nothing written, the alert shows) when it would hide both ways into the program.
  void setShowsMenuBar(bool shown);
  void setShowsDockIcon(bool shown);
  bool showingEntryPointRequiredAlert() const { return showingEntryPointRequiredAlert_; }
  void dismissEntryPointRequiredAlert() { showingEntryPointRequiredAlert_ = false; }
  bool launchAtLogin() const;
  void setLaunchAtLogin(bool enabled);
  // "Follow System" first, then every supported language titled in the interface language.
  static std::vector<GeneralSettingsChoice> languageChoices();
  std::string languageMode() const;
  void setLanguageMode(const std::string& code);

  // ----- updates -----
  bool automaticChecks() const;
  bool automaticChecksEnabled() const { return services_.updates && services_.hasUpdateKey; }
  void setAutomaticChecks(bool enabled);
  static std::vector<GeneralSettingsChoice> channelChoices();
  UpdateChannel channel() const;
  bool channelEnabled() const;
  void setChannel(UpdateChannel channel);
  std::string versionLine() const { return VersionInformation::versionLine(services_.build); }
  // Copies the feedback information for a support request; false without a pasteboard. A copy
  // shows the "copied" notice in the version button's title for two minutes.
  bool copyFeedbackInformation();
  std::string versionButtonTitle() const;
  // Told when the notice shows or hides.
  std::function<void()> onCopyNoticeChange;
  // The last check's result in words, and the longer text as its tooltip.
  std::string lastResultText() const;
  std::string lastResultTooltip() const;
  // How long ago the last check was ("5 minutes ago"), in the interface language; none before
  // the first check or without a clock.
  std::optional<std::string> lastCheckAge() const;

  // ----- diagnostics -----
  // The consent as the crash reporter reads it: only an answer the user gave counts, so a
  // missing value shows off.
  bool crashReportingEnabled() const;
  // Stores the consent through the crash reporter (which starts or stops its client).
  void setCrashReportingEnabled(bool enabled);
  std::string crashReportingCaption() const;

  // ----- permissions and about -----
  struct PermissionRow {
    PermissionKind kind = PermissionKind::accessibility;
    std::string titleKey;
    bool granted = false;  // granted or waiting for a restart
    // Where no settings page grants it (device rules or group membership on this system), what
    // the user must do instead; empty where the button opens the system's privacy pane.
    std::string grantHintKey;
    // The button of a missing permission: "permission.openSettings" (the privacy pane) or,
    // where no pane grants it, "permission.allow" (the instructions).
    std::string buttonKey = "permission.openSettings";
  };
  std::array<PermissionRow, 2> permissionRows() const;
  // The privacy pane of that permission.
  void openPrivacySettings(PermissionKind kind);
  // Where no pane grants them: how to, with the program's device rule at `ruleFile`.
  PermissionGrantInstructions grantInstructions(const std::string& ruleFile) const;
  // The short version, "1.0.0" when the build has none.
  std::string aboutVersion() const { return services_.build.shortVersion.value_or("1.0.0"); }

  // ----- window controls -----
  // The page's own three window buttons, left to right: close acts (the window goes and the
  // main settings window comes up), minimise and zoom never act.
  struct WindowButton {
    SettingsColour colour;
    std::string symbol;
    std::string accessibilityKey;
    bool isEnabled = false;
    double opacity = 1;  // of the whole button
  };
  static std::array<WindowButton, 3> windowButtons();

  // ----- footer -----
  // Opens the web site when its address is a valid web address; false otherwise.
  bool openWebsite();
  // The feedback mail's categories and their titles, in the order the dialog offers them.
  static std::vector<std::pair<SupportFeedbackCategory, std::string>> feedbackCategories();
  // Sends the feedback mail; the outcome (or the failure) becomes the transfer message, under
  // the feedback flow's title ("support.disclosure.title"), not the configuration's.
  static constexpr const char* kFeedbackTitleKey = "support.disclosure.title";
  void sendFeedback(SupportFeedbackCategory category);
  std::string checkButtonTitle() const;
  bool checkButtonEnabled() const;
  void checkForUpdates();
  void quit();

  // ----- configuration -----
  ConfigurationTransfer& transfer() { return transfer_; }
  const ConfigurationTransfer& transfer() const { return transfer_; }

 private:
  AppModel& model_;
  platform::UserDefaults& defaults_;
  Services services_;
  ConfigurationTransfer transfer_;
  std::unique_ptr<VersionCopyNotice> copyNotice_;
  bool showingEntryPointRequiredAlert_ = false;
  // Another writer of the consent reaches the crash reporter too.
  Subscription crashConsentObserver_;
};

}  // namespace corvane
