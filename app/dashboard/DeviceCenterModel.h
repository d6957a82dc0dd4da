#pragma once
// The device center's decisions: which devices it lists (connected ones first, then remembered
// ones), which one is selected, the inline rename (one session at a time, in the list or in the
// details), forgetting a device after a confirmation, and the texts of the details card. It owns
// no data beyond that view state; devices come through `DeviceCenterPort`.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dashboard/DeviceCenterPort.h"

namespace corvane {

enum class DeviceNamePlace { list, details };
enum class DeviceCenterTextColor { label, secondaryLabel, green, orange };

class DeviceCenterModel final {
 public:
  struct RenameSession {
    uint64_t id = 0;
    std::string deviceID;
    DeviceNamePlace place = DeviceNamePlace::list;
    bool operator==(const RenameSession&) const = default;
  };
  struct RemovalAlert {
    std::string title;
    std::string message;
    bool confirmEnabled = false;
  };
  struct StatusText {
    std::string text;
    DeviceCenterTextColor color = DeviceCenterTextColor::label;
    bool operator==(const StatusText&) const = default;
  };
  // The details card's rows, in order.
  static const std::array<const char*, 7>& detailLabelKeys();

  explicit DeviceCenterModel(DeviceCenterPort& port);

  // Called after every change of the view state (selection, rename, removal).
  std::function<void()> onStateChange;

  // ----- list -----
  std::vector<DeviceIdentity> listedDevices() const;
  bool isConnected(const std::string& deviceID) const;
  static std::string displayName(const DeviceIdentity& device) { return device.displayName(); }
  // "●"/"○" and the words of the row's status line.
  static std::string connectionMark(bool connected) { return connected ? "\u25CF" : "\u25CB"; }
  std::string connectionText(const std::string& deviceID) const;
  DeviceBatteryState batteryState(const std::string& deviceID) const { return port_.batteryState(deviceID); }
  double contentHeight() const;

  // ----- selection -----
  const std::optional<std::string>& selectedDeviceID() const { return selectedDeviceID_; }
  std::optional<DeviceIdentity> selectedDevice() const;
  void select(const std::optional<std::string>& deviceID);
  // Each time the content is shown it opens on the device the main window shows.
  void contentShown();
  // The content was rebuilt from new data: a selection that left the list moves on.
  void refresh();
  // The content leaves the screen: a rename in progress is committed.
  void contentRemoved();

  // ----- rename -----
  void startRename(const DeviceIdentity& device, DeviceNamePlace place);
  // A stale session (another rename started since) is ignored.
  void endRename(uint64_t sessionID, bool commit);
  const std::optional<RenameSession>& renameSession() const { return session_; }
  bool isRenaming(const std::string& deviceID, DeviceNamePlace place) const;
  const std::string& draft() const { return draft_; }
  void setDraft(std::string draft) { draft_ = std::move(draft); }

  // ----- removal -----
  bool canRemove(const std::string& deviceID) const { return !isConnected(deviceID); }
  void requestRemoval(const DeviceIdentity& device);
  std::optional<RemovalAlert> removalAlert() const;
  void confirmRemoval();
  void cancelRemoval();

  // ----- details -----
  std::string transportText(const DeviceIdentity& device) const { return device.transport; }
  std::string lastConnectedText(const DeviceIdentity& device) const;
  std::string buttonsText(const DeviceIdentity& device) const;
  StatusText mappingStatus() const;
  StatusText lastButton(const DeviceIdentity& device) const;
  std::vector<std::string> conflictNames() const { return port_.driverConflictNames(); }
  void quitConflictingDrivers() { port_.quitConflictingDrivers(); }

 private:
  void changed();
  void endRenameNow(bool commit);
  std::optional<std::string> fallbackSelection(const std::vector<DeviceIdentity>& listed) const;

  DeviceCenterPort& port_;
  std::optional<std::string> selectedDeviceID_;
  std::optional<RenameSession> session_;
  uint64_t nextSessionID_ = 1;
  std::string draft_;
  std::optional<DeviceIdentity> removingDevice_;
  std::vector<std::string> lastListedIDs_;
};

}  // namespace corvane
