#pragma once
// The profile page's port over the application model, for the program's wiring (tests use a
// fake). It lives with its one user, the settings window, so the page's library does not link
// the model.

#include "app/profile/ProfilePagePorts.h"
#include "app/shell/AppModel.h"

namespace corvane {

class AppModelProfilePort final : public ProfilePageModelPort {
 public:
  explicit AppModelProfilePort(AppModel& model) : model_(model) {}

  bool isEnabled() const override { return model_.isEnabled.value(); }
  std::optional<Uuid> selectedProfileID() const override { return model_.selectedProfileID.value(); }
  void setSelectedProfileID(const std::optional<Uuid>& id) override { model_.selectedProfileID.set(id); }
  std::vector<RegisteredPhysicalControl> extendedControls(const std::string& deviceID) const override {
    return model_.extendedControls(deviceID);
  }
  std::optional<PhysicalControlAddress> activeExtendedControlAddress() const override {
    return model_.activeExtendedControlAddress.value();
  }
  bool hasHardwareDPIState(const std::string& deviceID) const override {
    return model_.hardwareDPIStatuses.value().count(deviceID) > 0;
  }
  void addApplicationProfile(const std::string& bundleIdentifier, const std::string& name) override {
    model_.addApplicationProfile(bundleIdentifier, name);
  }
  void selectGlobalProfile() override { model_.selectGlobalProfile(); }

 private:
  AppModel& model_;
};

}  // namespace corvane
