#include "app/dashboard/SettingsDashboardModel.h"

#include <exception>

#include "core/foundation/Localization.h"
#include "platform/Clock.h"
#include "platform/SystemServices.h"
#include "platform/Workspace.h"

namespace corvane {

SettingsDashboardModel::SettingsDashboardModel(AppModel& model, platform::UserDefaults& defaults, Services services)
    : general_(model, defaults, services.general), services_(std::move(services)) {}

std::array<SettingsDashboardModel::SwitchRow, 4> SettingsDashboardModel::switchRows() const {
  return {SwitchRow{Switch::launchAtLogin, "settings.launchAtLogin", general_.launchAtLogin(), true, {}},
          SwitchRow{Switch::showMenuBar, "settings.showMenuBar", general_.showsMenuBar(), true, {}},
          SwitchRow{Switch::showDockIcon, "settings.showDockIcon", general_.showsDockIcon(), true, {}},
          SwitchRow{Switch::automaticUpdates, "settings.updates.automatic", general_.automaticChecks(),
                    general_.automaticChecksEnabled(), general_.lastResultTooltip()}};
}

void SettingsDashboardModel::setSwitch(Switch kind, bool on) {
  switch (kind) {
    case Switch::launchAtLogin:
      general_.setLaunchAtLogin(on);
      return;
    case Switch::showMenuBar:
      general_.setShowsMenuBar(on);
      return;
    case Switch::showDockIcon:
      general_.setShowsDockIcon(on);
      return;
    case Switch::automaticUpdates:
      general_.setAutomaticChecks(on);
      return;
  }
}

Date SettingsDashboardModel::now() const { return services_.clock ? services_.clock->now() : Date{}; }

std::string SettingsDashboardModel::suggestedExportName(int utcOffsetSeconds) const {
  return exportFileName(now(), utcOffsetSeconds);
}

void SettingsDashboardModel::vendorImportEnded(std::optional<int64_t> importedCount) {
  showingVendorImport_ = false;
  if (importedCount) transfer().vendorImportFinished(*importedCount);
}

void SettingsDashboardModel::answerReset(bool confirmed) {
  showingResetConfirmation_ = false;
  if (confirmed) transfer().resetConfiguration();
}

std::array<SettingsDashboardModel::FooterButtonState, 4> SettingsDashboardModel::footerButtons() const {
  return {FooterButtonState{FooterButton::website, localizedString("settings.officialWebsite"), true, {}},
          FooterButtonState{FooterButton::feedback, localizedString("settings.feedback.short"), true, {}},
          FooterButtonState{FooterButton::checkForUpdates, general_.checkButtonTitle(), general_.checkButtonEnabled(),
                            general_.lastResultTooltip()},
          FooterButtonState{FooterButton::quit, localizedString("settings.quit"), true, {}}};
}

void SettingsDashboardModel::press(FooterButton button) {
  switch (button) {
    case FooterButton::website:
      general_.openWebsite();
      return;
    case FooterButton::feedback:
      showingSupportDisclosure_ = true;
      return;
    case FooterButton::checkForUpdates:
      general_.checkForUpdates();
      return;
    case FooterButton::quit:
      general_.quit();
      return;
  }
}

const std::array<SupportFeedbackCategory, 3>& SettingsDashboardModel::feedbackCategories() {
  static const std::array<SupportFeedbackCategory, 3> categories{
      SupportFeedbackCategory::general, SupportFeedbackCategory::crash, SupportFeedbackCategory::update};
  return categories;
}

void SettingsDashboardModel::answerSupportDisclosure(std::optional<SupportFeedbackCategory> category) {
  showingSupportDisclosure_ = false;
  if (category) sendFeedback(*category);
}

void SettingsDashboardModel::sendFeedback(SupportFeedbackCategory category) { general_.sendFeedback(category); }

void SettingsDashboardModel::dismissTransferMessage() { transfer().dismissTransferMessage(); }

}  // namespace corvane
