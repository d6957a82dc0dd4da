#pragma once
// What the profile page reads from and asks of the application model, as one narrow port, so
// the page's decisions are tested with a fake and the program wires the real model.

#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Uuid.h"
#include "core/vocabulary/RegisteredPhysicalControl.h"

namespace corvane {

class ProfilePageModelPort {
 public:
  virtual ~ProfilePageModelPort() = default;
  // The program is switched on (the page is dimmed and inert while it is off).
  virtual bool isEnabled() const = 0;
  virtual std::optional<Uuid> selectedProfileID() const = 0;
  virtual void setSelectedProfileID(const std::optional<Uuid>& id) = 0;
  // The extra controls of a connected device, in list order; none for a device not connected.
  virtual std::vector<RegisteredPhysicalControl> extendedControls(const std::string& deviceID) const = 0;
  virtual std::optional<PhysicalControlAddress> activeExtendedControlAddress() const = 0;
  // The device is connected with a known hardware-DPI state.
  virtual bool hasHardwareDPIState(const std::string& deviceID) const = 0;
  // Adds (or enables and renames) the application's profile and selects it.
  virtual void addApplicationProfile(const std::string& bundleIdentifier, const std::string& name) = 0;
  // Selects the global profile (after an application profile was deleted).
  virtual void selectGlobalProfile() = 0;
};

}  // namespace corvane
