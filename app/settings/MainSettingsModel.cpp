#include "app/settings/MainSettingsModel.h"

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"

namespace corvane {

SettingsRootContent settingsRootContent(PermissionManager::Status accessibility,
                                        PermissionManager::Status inputMonitoring) {
  using Status = PermissionManager::Status;
  return accessibility == Status::granted && inputMonitoring == Status::granted ? SettingsRootContent::mainSettings
                                                                                : SettingsRootContent::onboarding;
}

const DeviceIdentity& placeholderDevice() {
  static const DeviceIdentity* device = [] {
    auto* d = new DeviceIdentity();
    d->transport = "Unknown";
    d->productName = "Mouse";
    d->buttonUsages = {1, 2, 3, 4, 5};
    return d;
  }();
  return *device;
}

MainSettingsPage mainSettingsPage(SettingsTab tab, const std::optional<Profile>& selectedProfile,
                                  const std::optional<DeviceIdentity>& selectedDevice) {
  MainSettingsPage page;
  page.tab = tab;
  if (tab == SettingsTab::device) {
    page.kind = MainSettingsPageKind::dashboard;
    return page;
  }
  if (!selectedProfile) {
    page.kind = MainSettingsPageKind::emptyDevice;
    return page;
  }
  page.kind = MainSettingsPageKind::profile;
  page.profile = selectedProfile;
  page.device = selectedDevice.value_or(placeholderDevice());
  page.showsLiveInputFeedback = selectedDevice.has_value();
  page.rename = page.device.customName && !page.device.customName->empty() ? *page.device.customName
                                                                            : page.device.productName;
  return page;
}

MainWindowDeviceStatus mainWindowDeviceStatus(const std::optional<DeviceIdentity>& selectedDevice,
                                              const std::vector<DeviceIdentity>& connectedDevices, bool isEnabled,
                                              const DeviceBatteryState& batteryState) {
  MainWindowDeviceStatus status;
  if (!selectedDevice) return status;
  status.device = selectedDevice;
  const std::string id = selectedDevice->id();
  status.isOnline = std::any_of(connectedDevices.begin(), connectedDevices.end(),
                                [&](const DeviceIdentity& d) { return d.id() == id; });
  status.isEnabled = isEnabled;
  status.batteryState = batteryState;
  return status;
}

MainWindowDeviceText mainWindowDeviceText(const MainWindowDeviceStatus& status) {
  MainWindowDeviceText text;
  if (!status.device) {
    text.name = localizedString("device.none");
    text.colour = DeviceStatusColour::grey;
    return text;
  }
  const DeviceIdentity& device = *status.device;
  text.name = device.customName && !device.customName->empty() ? *device.customName : device.productName;
  text.tooltip = device.productName;
  const auto buttons = std::max<int64_t>(3, static_cast<int64_t>(device.buttonUsages.size()));
  text.details = device.transport + " \u00B7 " + formatLocalized(localizedString("device.buttonsFormat"), {buttons});
  text.colour = !status.isOnline ? DeviceStatusColour::grey
                                 : (status.isEnabled ? DeviceStatusColour::green : DeviceStatusColour::red);
  text.showsBattery = true;
  return text;
}

std::string conflictDetail(const std::vector<AppModel::DriverConflict>& conflicts) {
  std::string names;
  for (const auto& conflict : conflicts) {
    if (!names.empty()) names += "\u3001";
    names += conflict.name;
  }
  return formatLocalized(localizedString("conflict.detail"), {names});
}

std::string_view storeErrorTitleKey(StoreCommit failedCommit) {
  switch (failedCommit) {
    case StoreCommit::change: return "status.storeError.title";
    case StoreCommit::import: return "status.storeError.import.title";
    case StoreCommit::reset: return "status.storeError.reset.title";
    case StoreCommit::vendorImport: return "status.storeError.vendorImport.title";
  }
  return "status.storeError.title";
}

StatusBarContent statusBarContent(const std::optional<std::string>& storeError, bool storeErrorDismissed,
                                  const std::optional<PreservedFileNotice>& preservedFile,
                                  const std::vector<AppModel::DriverConflict>& conflicts, StoreCommit failedCommit) {
  StatusBarContent content;
  if (storeError && !storeErrorDismissed) {
    content.notice = StatusBarNotice{StatusBarNotice::Kind::storeError,
                                     localizedString(storeErrorTitleKey(failedCommit)), *storeError,
                                     localizedString("status.dismiss")};
  } else if (preservedFile) {
    // Until the copy is made, the file lies untouched under its own name.
    const char* detailKey = preservedFile->kept ? "status.preservedFile.detail" : "status.unreadableFile.detail";
    content.notice = StatusBarNotice{
        StatusBarNotice::Kind::preservedFile, localizedString("status.preservedFile.title"),
        formatLocalized(localizedString(detailKey),
                        {preservedFile->reason, preservedFile->fileName, preservedFile->folder}),
        localizedString("status.dismiss")};
  } else if (!conflicts.empty()) {
    content.notice = StatusBarNotice{StatusBarNotice::Kind::driverConflict, localizedString("conflict.title"),
                                     conflictDetail(conflicts), localizedString("conflict.quit")};
  }
  return content;
}

MainSettingsModel::MainSettingsModel(AppModel& model, MainSettingsNavigation& navigation,
                                     FeedbackScopeSink feedbackScope)
    : model_(model), navigation_(navigation), feedbackScope_(std::move(feedbackScope)) {
  if (!feedbackScope_) {
    feedbackScope_ = [&model](uint8_t scope) { model.setInterfaceFeedbackScope({scope}); };
  }
  // Every change of the selection after the first value sets the page's scope.
  bool first = true;
  selectionSubscription_ = navigation_.selection.subscribe([this, first](const SettingsTab& tab) mutable {
    if (first) {
      first = false;
      return;
    }
    applyScope(tab);
  });
  // A success clears the error; a later failure shows again even with the same text.
  errorSubscription_ = model_.store().publishedLastError().subscribe([this](const std::optional<std::string>& error) {
    if (!error) dismissedStoreError_.reset();
  });
}

std::optional<Profile> MainSettingsModel::selectedProfile() const { return model_.selectedProfile(); }

std::optional<DeviceIdentity> MainSettingsModel::selectedDevice() const { return model_.selectedDevice(); }

MainSettingsState MainSettingsModel::state() const {
  MainSettingsState state;
  state.root = settingsRootContent(model_.permissions().accessibilityStatus.value(),
                                   model_.permissions().inputMonitoringStatus.value());
  state.selection = navigation_.selection.value();
  state.isSettingsSelected = state.selection == SettingsTab::device;
  const auto device = selectedDevice();
  state.page = mainSettingsPage(state.selection, selectedProfile(), device);
  const DeviceBatteryState battery = device ? model_.batteryState(device->id()) : DeviceBatteryState::disconnected();
  state.isEnabled = model_.isEnabled.value();
  state.deviceStatus = mainWindowDeviceStatus(device, model_.connectedDevices.value(), state.isEnabled, battery);
  state.deviceText = mainWindowDeviceText(state.deviceStatus);
  const auto error = model_.store().lastError();
  state.statusBar = statusBarContent(error, error.has_value() && error == dismissedStoreError_,
                                     model_.store().preservedFileNotice(), model_.driverConflicts.value(),
                                     model_.store().lastFailedCommit());
  return state;
}

std::vector<Subscription> MainSettingsModel::observe(std::function<void()> changed) {
  auto notify = std::make_shared<std::function<void()>>(std::move(changed));
  std::vector<Subscription> subscriptions;
  auto on = [&](auto& published) {
    subscriptions.push_back(published.subscribe([notify](const auto&) { (*notify)(); }));
  };
  on(navigation_.selection);
  on(model_.permissions().accessibilityStatus);
  on(model_.permissions().inputMonitoringStatus);
  on(model_.selectedProfileID);
  on(model_.selectedDeviceID);
  on(model_.isEnabled);
  on(model_.driverConflicts);
  on(model_.batteryStates);
  on(model_.connectedDevices);
  on(model_.store().publishedConfiguration());
  on(model_.store().publishedLastError());
  on(model_.store().publishedPreservedFileNotice());
  return subscriptions;
}

void MainSettingsModel::selectTab(SettingsTab tab) { navigation_.select(tab); }

void MainSettingsModel::setEnabled(bool enabled) { model_.setEnabled(enabled); }

void MainSettingsModel::quitConflictingDrivers() { model_.quitConflictingDrivers(); }

void MainSettingsModel::pressStatusBarButton() {
  const auto notice = state().statusBar.notice;
  if (!notice) return;
  switch (notice->kind) {
    case StatusBarNotice::Kind::storeError: dismissedStoreError_ = model_.store().lastError(); break;
    case StatusBarNotice::Kind::preservedFile: model_.store().dismissPreservedFileNotice(); break;
    case StatusBarNotice::Kind::driverConflict: quitConflictingDrivers(); break;
  }
}

void MainSettingsModel::appeared() { applyScope(navigation_.selection.value()); }

void MainSettingsModel::disappeared() {
  appliedScope_.reset();
  if (!model_.interfaceFeedbackScope().isEmpty()) feedbackScope_(0);
}

void MainSettingsModel::applyScope(SettingsTab tab) {
  const uint8_t scope = SettingsTabs::interfaceFeedbackScope(tab);
  if (appliedScope_ == scope) return;
  appliedScope_ = scope;
  feedbackScope_(scope);
}

}  // namespace corvane
