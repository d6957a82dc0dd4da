#include "app/settings/GeneralSettingsModel.h"

#include "app/diagnostics/CrashReportingController.h"
#include "app/settings/PermissionOnboardingModel.h"
#include "app/shell/AppModel.h"
#include "app/shell/UpdateController.h"
#include "app/shell/ShellNotifications.h"
#include "app/shell/StatusItemPresentation.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "core/input/ButtonPolicies.h"
#include "core/foundation/RelativeDateFormat.h"
#include "core/foundation/Url.h"
#include "platform/PermissionGrantRoute.h"
#include "platform/SystemServices.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "core/vocabulary/StoredSettingKeys.h"

namespace corvane {

const std::array<GeneralSettingsSection, 7>& generalSettingsSections() {
  static const std::array<GeneralSettingsSection, 7> sections{{
      {"settings.appearance", "preferences.settings.appearance.0"},
      {"settings.general", "preferences.settings.general.1"},
      {"settings.updates", "preferences.settings.updates.2"},
      {"settings.diagnostics", "preferences.settings.diagnostics.3"},
      {"settings.configuration", "preferences.settings.configuration.4"},
      {"settings.permissions", "preferences.settings.permissions.5"},
      {"settings.about", "preferences.settings.about.6"},
  }};
  return sections;
}

GeneralSettingsModel::GeneralSettingsModel(AppModel& model, platform::UserDefaults& defaults, Services services)
    : model_(model),
      defaults_(defaults),
      services_(std::move(services)),
      transfer_(model.store(), [&model] { model.selectGlobalProfile(); }) {
  if (services_.mainQueue) {
    copyNotice_ = std::make_unique<VersionCopyNotice>(*services_.mainQueue);
    copyNotice_->onChange = [this] {
      if (onCopyNoticeChange) onCopyNoticeChange();
    };
  }
  if (CrashReportingController* crash = services_.crashReporting) {
    crashConsentObserver_ = defaults_.observe(std::string(CrashReportingPreference::storageKey),
                                              [crash](const std::optional<platform::DefaultsValue>& value) {
                                                if (const auto on = value ? value->asBool() : std::nullopt) {
                                                  crash->setEnabled(*on);
                                                }
                                              });
  }
}

GeneralSettingsModel::GeneralSettingsModel(AppModel& model, platform::UserDefaults& defaults)
    : GeneralSettingsModel(model, defaults, Services{}) {}

bool GeneralSettingsModel::automaticChecks() const {
  return services_.updates && services_.updates->automaticChecks.value();
}

void GeneralSettingsModel::setAutomaticChecks(bool enabled) {
  if (automaticChecksEnabled()) services_.updates->setAutomaticChecks(enabled);
}

std::vector<GeneralSettingsChoice> GeneralSettingsModel::channelChoices() {
  return {{"stable", localizedString("settings.updates.channel.stable")},
          {"beta", localizedString("settings.updates.channel.beta")}};
}

UpdateChannel GeneralSettingsModel::channel() const {
  return services_.updates ? services_.updates->channel.value() : UpdateChannel::stable;
}

bool GeneralSettingsModel::channelEnabled() const {
  return services_.updates && !services_.updates->isUpdateSessionInProgress.value();
}

void GeneralSettingsModel::setChannel(UpdateChannel channel) {
  if (channelEnabled()) services_.updates->setChannel(channel);
}

bool GeneralSettingsModel::copyFeedbackInformation() {
  if (!services_.pasteboard) return false;
  if (!VersionInformation::copyFeedbackInformation(*services_.pasteboard, model_, services_.updates, services_.build)) {
    return false;
  }
  if (copyNotice_) copyNotice_->copied();
  return true;
}

std::array<GeneralSettingsModel::WindowButton, 3> GeneralSettingsModel::windowButtons() {
  auto colour = [](double r, double g, double b) {
    return SettingsColour{static_cast<uint8_t>(r * 255 + 0.5), static_cast<uint8_t>(g * 255 + 0.5),
                          static_cast<uint8_t>(b * 255 + 0.5), 1};
  };
  return {WindowButton{colour(1.0, 0.36, 0.34), "xmark", "settings.window.close", true, 1},
          WindowButton{colour(1.0, 0.76, 0.18), "minus", "settings.window.minimize", false, 0.45},
          WindowButton{colour(0.22, 0.78, 0.31), "arrow.up.left.and.arrow.down.right", "settings.window.zoom", false, 1}};
}

bool GeneralSettingsModel::openWebsite() {
  const std::string& address = services_.websiteAddress;
  // Only a web address with a host.
  const auto url = Url::parse(address);
  const bool valid = url && (url->scheme == "https" || url->scheme == "http") && url->host && !url->host->empty();
  if (!valid || !services_.workspace) return false;
  return services_.workspace->openURL(address);
}

std::vector<std::pair<SupportFeedbackCategory, std::string>> GeneralSettingsModel::feedbackCategories() {
  std::vector<std::pair<SupportFeedbackCategory, std::string>> out;
  for (auto category : {SupportFeedbackCategory::general, SupportFeedbackCategory::crash, SupportFeedbackCategory::update}) {
    out.emplace_back(category, localizedString(localizationKey(category)));
  }
  return out;
}

void GeneralSettingsModel::sendFeedback(SupportFeedbackCategory category) {
  std::optional<SupportBundleOutcome> outcome;
  try {
    if (services_.sendFeedback) outcome = services_.sendFeedback(category);
  } catch (const std::exception&) {
    outcome.reset();
  }
  if (!outcome) {
    // The person can still write to us: the address is on the pasteboard.
    if (services_.pasteboard) {
      services_.pasteboard->clearContents();
      services_.pasteboard->setString(services_.supportAddress);
    }
    transfer_.setTransferMessage(localizedString("support.failed"), kFeedbackTitleKey);
    return;
  }
  if (outcome->kind == SupportBundleOutcome::Kind::mailOpened || !outcome->savedLocation) {
    transfer_.setTransferMessage(localizedString("support.mailOpened"), kFeedbackTitleKey);
    return;
  }
  transfer_.setTransferMessage(formatLocalized(localizedString("support.savedFormat"),
                                               {outcome->savedLocation->string(), services_.supportAddress}),
                               kFeedbackTitleKey);
}

std::string GeneralSettingsModel::versionButtonTitle() const {
  return VersionInformation::buttonTitle(services_.build, copyNotice_ && copyNotice_->isShown());
}

std::string GeneralSettingsModel::lastResultText() const {
  const auto result = services_.updates ? services_.updates->checkState.value().result : UpdateCheckResult::never;
  return localizedString("settings.updates.result." + std::string(rawValue(result)));
}

std::optional<std::string> GeneralSettingsModel::lastCheckAge() const {
  if (!services_.updates || !services_.clock) return std::nullopt;
  const auto date = services_.updates->checkState.value().date;
  if (!date) return std::nullopt;
  return formatElapsedTime(*date, services_.clock->now(), AppLanguages::locale(AppLanguages::current()));
}

std::string GeneralSettingsModel::lastResultTooltip() const {
  if (!services_.updates || !services_.hasUpdateKey) return localizedString("settings.updates.unconfigured");
  return services_.updates->lastCheckResultText();
}

std::array<GeneralSettingsModel::PermissionRow, 2> GeneralSettingsModel::permissionRows() const {
  const auto& permissions = model_.permissions();
  std::array<PermissionRow, 2> rows{
      PermissionRow{PermissionKind::accessibility, "permission.accessibility",
                    PermissionManager::isPresent(permissions.accessibilityStatus.value()), {}},
      PermissionRow{PermissionKind::inputMonitoring, "permission.inputMonitoring",
                    PermissionManager::isPresent(permissions.inputMonitoringStatus.value()), {}}};
  if (permissions.grantRoute() == platform::PermissionGrantRoute::inputDeviceAccess) {
    // No pane to open: the row says what the onboarding says.
    const auto onboarding = permissionOnboardingState(permissions.accessibilityStatus.value(),
                                                      permissions.inputMonitoringStatus.value(),
                                                      permissions.grantRoute());
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].grantHintKey = onboarding.cards[i].detailKey;
      rows[i].buttonKey = "permission.allow";
    }
  }
  return rows;
}

PermissionGrantInstructions GeneralSettingsModel::grantInstructions(const std::string& ruleFile) const {
  return permissionGrantInstructions(model_.permissions(), ruleFile);
}

void GeneralSettingsModel::openPrivacySettings(PermissionKind kind) {
  model_.permissions().openPrivacySettings(kind == PermissionKind::accessibility
                                               ? PermissionManager::kAccessibilityPaneURL
                                               : PermissionManager::kInputMonitoringPaneURL);
}

std::string GeneralSettingsModel::checkButtonTitle() const {
  // The controller answers with a key.
  return localizedString(services_.updates ? services_.updates->checkButtonTitle() : "settings.checkUpdates");
}

bool GeneralSettingsModel::checkButtonEnabled() const {
  return services_.updates && services_.updates->canCheckForUpdates.value();
}

void GeneralSettingsModel::checkForUpdates() {
  if (!services_.hasUpdateKey || !checkButtonEnabled()) return;
  services_.updates->checkForUpdates();
}

void GeneralSettingsModel::quit() {
  if (services_.quit) services_.quit();
}

bool GeneralSettingsModel::crashReportingEnabled() const {
  return defaults_.boolean(std::string(CrashReportingPreference::storageKey)).value_or(true);
}

void GeneralSettingsModel::setCrashReportingEnabled(bool enabled) {
  // Written to the defaults; the observer hands it to the crash reporter (as any writer's change).
  defaults_.set(std::string(CrashReportingPreference::storageKey), platform::DefaultsValue(enabled));
}

std::string GeneralSettingsModel::crashReportingCaption() const {
  const bool configured = services_.crashReporting && services_.crashReporting->isConfigured();
  return localizedString(configured ? "settings.crashReporting.detail" : "settings.crashReporting.unconfigured");
}

std::vector<GeneralSettingsChoice> GeneralSettingsModel::appearanceChoices() {
  std::vector<GeneralSettingsChoice> choices;
  for (const char* mode : {"system", "dark", "light"}) {
    choices.push_back({mode, localizedString(std::string("settings.appearance.") + mode)});
  }
  return choices;
}

std::string GeneralSettingsModel::appearanceMode() const {
  return defaults_.string(StoredSettingKeys::kAppearanceMode).value_or("system");
}

void GeneralSettingsModel::setAppearanceMode(const std::string& mode) {
  defaults_.set(StoredSettingKeys::kAppearanceMode, platform::DefaultsValue(mode));
}

bool GeneralSettingsModel::showsMenuBar() const {
  return defaults_.boolean(StatusItemPresentation::kShowMenuBarKey).value_or(true);
}

bool GeneralSettingsModel::showsDockIcon() const {
  return !defaults_.boolean(StatusItemPresentation::kHideDockIconKey).value_or(false);
}

void GeneralSettingsModel::setShowsMenuBar(bool shown) {
  if (!shown && !ApplicationEntryPointVisibility::canHideMenuBar(showsDockIcon())) {
    showingEntryPointRequiredAlert_ = true;
    return;
  }
  defaults_.set(StatusItemPresentation::kShowMenuBarKey, platform::DefaultsValue(shown));
  ShellNotifications::defaultCenter().post(ShellNotification::menuBarVisibilityChanged);
}

void GeneralSettingsModel::setShowsDockIcon(bool shown) {
  if (!shown && !ApplicationEntryPointVisibility::canHideDockIcon(showsMenuBar())) {
    showingEntryPointRequiredAlert_ = true;
    return;
  }
  defaults_.set(StatusItemPresentation::kHideDockIconKey, platform::DefaultsValue(!shown));
  ShellNotifications::defaultCenter().post(ShellNotification::dockIconVisibilityChanged);
}

bool GeneralSettingsModel::launchAtLogin() const { return model_.launchAtLogin.value(); }

void GeneralSettingsModel::setLaunchAtLogin(bool enabled) { model_.setLaunchAtLogin(enabled); }

std::vector<GeneralSettingsChoice> GeneralSettingsModel::languageChoices() {
  std::vector<GeneralSettingsChoice> choices{{"system", localizedString("settings.followSystem")}};
  for (const auto& code : AppLanguages::supportedLocalizationCodes()) {
    choices.push_back({code, localizedString("settings.language." + code)});
  }
  return choices;
}

std::string GeneralSettingsModel::languageMode() const { return defaults_.string(StoredSettingKeys::kLanguage).value_or("system"); }

void GeneralSettingsModel::setLanguageMode(const std::string& code) {
  defaults_.set(StoredSettingKeys::kLanguage, platform::DefaultsValue(code));
}

}  // namespace corvane
