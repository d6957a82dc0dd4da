#pragma once
// A profile page over a real store in the simulated host's folder, a fake application model
// and the program's English tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "app/profile/ProfilePage.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/Json.h"
#include "core/foundation/Uuid.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/FreshConfigStore.h"

namespace corvane::profile_test {

// Whether the configuration file on disk holds, in that profile, a chord rule whose trigger has
// that press kind (what a person's edit must have written), once the store's writer has written.
inline bool fileHoldsPressKind(ConfigStore& store, const Uuid& profileID, const std::string& pressKind) {
  store.waitForWrites();
  std::ifstream in(store.fileURL());
  std::stringstream text;
  text << in.rdbuf();
  const Json parsed = Json::parse(text.str());
  for (const auto& profile : parsed.at("profiles")) {
    if (profile.at("id") != profileID.uuidString()) continue;
    for (const auto& rule : profile.at("combinationRules")) {
      if (rule.at("mapping").at("trigger").value("pressKind", "") == pressKind) return true;
    }
  }
  return false;
}

class FakeModel final : public ProfilePageModelPort {
 public:
  bool enabled = true;
  std::optional<Uuid> selected;
  std::map<std::string, std::vector<RegisteredPhysicalControl>> controls;
  std::optional<PhysicalControlAddress> activeAddress;
  std::set<std::string> dpiDevices;
  std::vector<std::pair<std::string, std::string>> added;
  int globalSelections = 0;

  bool isEnabled() const override { return enabled; }
  std::optional<Uuid> selectedProfileID() const override { return selected; }
  void setSelectedProfileID(const std::optional<Uuid>& id) override { selected = id; }
  std::vector<RegisteredPhysicalControl> extendedControls(const std::string& deviceID) const override {
    auto it = controls.find(deviceID);
    return it == controls.end() ? std::vector<RegisteredPhysicalControl>{} : it->second;
  }
  std::optional<PhysicalControlAddress> activeExtendedControlAddress() const override { return activeAddress; }
  bool hasHardwareDPIState(const std::string& deviceID) const override { return dpiDevices.count(deviceID) > 0; }
  void addApplicationProfile(const std::string& bundleIdentifier, const std::string& name) override {
    added.emplace_back(bundleIdentifier, name);
  }
  void selectGlobalProfile() override { ++globalSelections; }
};

inline MouseMapping mapping(uint64_t id, MouseTrigger trigger, MappingAction action = MappingAction::noAction(),
                            bool enabled = true) {
  MouseMapping m;
  m.id = Uuid::fromCounter(id);
  m.trigger = trigger;
  m.action = std::move(action);
  m.isEnabled = enabled;
  return m;
}

inline MouseTrigger plain(int64_t button) { return MouseTrigger(button, ModifierSet{}); }
inline MouseTrigger chord(int64_t source, int64_t second) { return MouseTrigger(source, ModifierSet{}, second); }

// A mouse with the given reported buttons.
inline DeviceIdentity mouse(std::set<int64_t> usages, bool horizontalWheel = false, std::string name = "Office Mouse") {
  DeviceIdentity d;
  d.vendorID = 1133;
  d.productID = 49000;
  d.serialNumber = "S1";
  d.transport = "USB";
  d.manufacturer = "Maker";
  d.productName = std::move(name);
  d.buttonUsages = std::move(usages);
  if (horizontalWheel) d.hasHorizontalWheel = true;
  return d;
}

inline const Uuid kGlobalID = Uuid::fromCounter(900);
inline const Uuid kAppID = Uuid::fromCounter(901);

class ProfilePageTest : public ::testing::Test {
 protected:
  ProfilePageTest() : uuids_(ScopedUuidSource::sequential(5000)) {}

  // Starts the store with a global profile and one application profile.
  void start(std::vector<MouseMapping> global, std::vector<MouseMapping> app = {}, bool appEnabled = true) {
    CorvaneConfiguration c;
    c.version = 3;
    c.profiles.push_back(Profile::make(kGlobalID, std::nullopt, std::nullopt, true, std::move(global)));
    c.profiles.push_back(Profile::make(kAppID, "com.example.writer", "Writer", appEnabled, std::move(app)));
    store_.reset();
    store_ = test_support::freshConfigStore(host_, c);
  }

  Profile stored(const Uuid& id) const { return test_support::storedProfile(*store_, id); }

  std::unique_ptr<ProfilePage> page(const Uuid& profileID, DeviceIdentity device,
                                    ProfilePageTab tab = ProfilePageTab::buttons) {
    return std::make_unique<ProfilePage>(*store_, model_, stored(profileID), std::move(device), tab,
                                         host_.symbolicHotKeys());
  }

  titles_test::ResourceLocalization localization_;
  sim::SimulatedHost host_;
  ScopedUuidSource uuids_;
  FakeModel model_;
  std::unique_ptr<ConfigStore> store_;
};

}  // namespace corvane::profile_test
