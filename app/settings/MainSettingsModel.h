#pragma once
// The decisions of the main settings window: onboarding or main view, which page fills the
// page slot, what the top bar says about the selected mouse, the status bar's notices and the
// live input feedback each page needs. The widgets in ui/settings only lay this out.
//
// The pure functions take plain values so that tables of cases test them; `MainSettingsModel`
// reads the application model's published state into them and runs the user's actions.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/SettingsNavigation.h"
#include "app/shell/AppModel.h"
#include "app/shell/PermissionManager.h"
#include "app/store/StoreCommit.h"
#include "core/config/DeviceIdentity.h"
#include "core/config/Profile.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/foundation/Published.h"

namespace corvane {

struct PreservedFileNotice;

enum class SettingsRootContent { onboarding, mainSettings };
// The main view only while both permissions are granted and no restart is pending.
SettingsRootContent settingsRootContent(PermissionManager::Status accessibility, PermissionManager::Status inputMonitoring);

enum class MainSettingsPageKind { dashboard, emptyDevice, profile };
struct MainSettingsPage {
  MainSettingsPageKind kind = MainSettingsPageKind::emptyDevice;
  SettingsTab tab = SettingsTab::buttons;
  // For the profile page: the profile, the device it edits (the placeholder device when none is
  // selected), whether live input feedback shows, and the starting text of the rename field.
  std::optional<Profile> profile;
  DeviceIdentity device;
  bool showsLiveInputFeedback = false;
  std::string rename;
};
// Size of the page slot, and of the pages inside it.
inline constexpr int kMainSettingsWidth = 788;
inline constexpr int kPageSlotHeight = 368;
inline constexpr int kProfilePageWidth = 748;
inline constexpr int kDashboardWidth = 818;
inline constexpr int kDashboardHeight = 385;

// The device shown by pages while no device is selected: a five-button "Mouse".
const DeviceIdentity& placeholderDevice();
MainSettingsPage mainSettingsPage(SettingsTab tab, const std::optional<Profile>& selectedProfile,
                                  const std::optional<DeviceIdentity>& selectedDevice);

// ----- top bar -----
enum class DeviceStatusColour { green, red, grey };
struct MainWindowDeviceStatus {
  std::optional<DeviceIdentity> device;
  bool isOnline = false;
  bool isEnabled = false;
  DeviceBatteryState batteryState = DeviceBatteryState::disconnected();
  bool operator==(const MainWindowDeviceStatus&) const = default;
};
MainWindowDeviceStatus mainWindowDeviceStatus(const std::optional<DeviceIdentity>& selectedDevice,
                                              const std::vector<DeviceIdentity>& connectedDevices, bool isEnabled,
                                              const DeviceBatteryState& batteryState);
struct MainWindowDeviceText {
  std::string name;     // custom name when not empty, else the product name; "device.none" without a device
  std::string tooltip;  // the product name; empty without a device
  std::optional<std::string> details;  // "<transport> · <n> buttons", only with a device
  DeviceStatusColour colour = DeviceStatusColour::grey;
  bool showsBattery = false;
};
MainWindowDeviceText mainWindowDeviceText(const MainWindowDeviceStatus& status);

// ----- status bar -----
// The names of the conflicting drivers, joined by U+3001 in every language, in "conflict.detail".
std::string conflictDetail(const std::vector<AppModel::DriverConflict>& conflicts);

// One notice of the taller status bar. A failed write of the configuration and the notice of a
// damaged configuration file come before a driver conflict, one notice at a time.
struct StatusBarNotice {
  enum class Kind { storeError, preservedFile, driverConflict };
  Kind kind = Kind::driverConflict;
  std::string title;
  std::string detail;       // the whole text is also the tooltip
  std::string buttonTitle;  // "Dismiss" for the store's notices, "Quit" for a conflict
  // A conflict's detail (the drivers' names) is one line, cut at the end. The store's notices
  // say what became of the user's file and why: their detail wraps and is shown whole, the bar
  // growing taller for it.
  bool wrapsDetail() const { return kind != Kind::driverConflict; }
  bool operator==(const StatusBarNotice&) const = default;
};
struct StatusBarContent {
  static constexpr int kHeight = 34;
  static constexpr int kTallHeight = 63;
  std::optional<StatusBarNotice> notice;
  // The bar's height, the least with a notice whose detail wraps.
  int height() const { return notice ? kTallHeight : kHeight; }
  bool operator==(const StatusBarContent&) const = default;
};
// A failed write is titled by what it was for: an edit that could not be saved, or an import or
// reset that was not made because its document could not be written.
StatusBarContent statusBarContent(const std::optional<std::string>& storeError, bool storeErrorDismissed,
                                  const std::optional<PreservedFileNotice>& preservedFile,
                                  const std::vector<AppModel::DriverConflict>& conflicts,
                                  StoreCommit failedCommit = StoreCommit::change);
std::string_view storeErrorTitleKey(StoreCommit failedCommit);

// ----- the whole window -----
struct MainSettingsState {
  SettingsRootContent root = SettingsRootContent::onboarding;
  SettingsTab selection = SettingsTab::buttons;
  bool isSettingsSelected = false;
  MainSettingsPage page;
  MainWindowDeviceStatus deviceStatus;
  MainWindowDeviceText deviceText;
  bool isEnabled = false;
  StatusBarContent statusBar;
};

class MainSettingsModel final {
 public:
  // Hands the live input feedback a page needs to the application (by default
  // `AppModel::setInterfaceFeedbackScope`); called only when the scope changes.
  using FeedbackScopeSink = std::function<void(uint8_t scope)>;

  MainSettingsModel(AppModel& model, MainSettingsNavigation& navigation, FeedbackScopeSink feedbackScope = {});
  MainSettingsModel(const MainSettingsModel&) = delete;
  MainSettingsModel& operator=(const MainSettingsModel&) = delete;

  MainSettingsState state() const;
  // Runs `changed` after any state this model reads has changed, on the thread that changed it
  // (the widgets move it to their own). Ends with the returned subscriptions.
  [[nodiscard]] std::vector<Subscription> observe(std::function<void()> changed);

  // ----- what the user does -----
  void selectTab(SettingsTab tab);
  void openSettings() { selectTab(SettingsTab::device); }
  void setEnabled(bool enabled);
  void quitConflictingDrivers();
  // Acts on the status bar's notice: dismisses the store's notices, quits conflicting drivers.
  void pressStatusBarButton();
  // The window came on screen: the scope of the selected page applies.
  void appeared();
  // The window was hidden: the page's scope ends with it (a running thumb-wheel calibration ends,
  // the interface feedback stops and the configuration is pushed again); the next appearance
  // applies the selected page's scope again.
  void disappeared();

  // The selected profile and device as the pages show them.
  std::optional<Profile> selectedProfile() const;
  std::optional<DeviceIdentity> selectedDevice() const;

  AppModel& appModel() { return model_; }
  MainSettingsNavigation& navigation() { return navigation_; }

 private:
  void applyScope(SettingsTab tab);

  AppModel& model_;
  MainSettingsNavigation& navigation_;
  FeedbackScopeSink feedbackScope_;
  std::optional<uint8_t> appliedScope_;
  // The store error the user dismissed; a new failure after a success shows again.
  std::optional<std::string> dismissedStoreError_;
  Subscription selectionSubscription_;
  Subscription errorSubscription_;
};

}  // namespace corvane
