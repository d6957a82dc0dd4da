#pragma once
// A store over the simulated host's temporary folder, and small document builders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "app/store/ConfigStore.h"
#include "app/store/FileOperations.h"
#include "core/foundation/Uuid.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {

// Readable failures for edit results.
inline void PrintTo(const EditResult& result, std::ostream* out) {
  static constexpr const char* kReasons[] = {"conflict", "unsafe", "missingProfile", "applicationProfile", "empty",
                                             "invalid"};
  *out << (result.stored ? "stored" : "not stored");
  if (result.refusal) *out << ", refused: " << kReasons[static_cast<size_t>(*result.refusal)];
}

inline void PrintTo(const PreservedFileNotice& notice, std::ostream* out) {
  *out << "{reason \"" << notice.reason << "\", file \"" << notice.fileName << "\", folder \"" << notice.folder
       << "\"}";
}

}  // namespace corvane

namespace corvane::store_test {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline MouseMapping mapping(uint64_t id, MouseTrigger trigger, MappingAction action = MappingAction::noAction()) {
  MouseMapping m;
  m.id = Uuid::fromCounter(id);
  m.trigger = trigger;
  m.action = std::move(action);
  return m;
}

inline MouseTrigger plain(int64_t button) { return MouseTrigger(button, ModifierSet{}); }

inline Profile globalProfile(uint64_t id, std::vector<MouseMapping> mappings = {}) {
  return Profile::make(Uuid::fromCounter(id), std::nullopt, std::nullopt, true, std::move(mappings));
}

inline Profile applicationProfile(uint64_t id, std::string bundleID, std::vector<MouseMapping> mappings = {}) {
  return Profile::make(Uuid::fromCounter(id), bundleID, "App " + bundleID, true, std::move(mappings));
}

inline DeviceIdentity device(int64_t product, std::string serial = "") {
  DeviceIdentity d;
  d.vendorID = 1133;
  d.productID = product;
  if (!serial.empty()) d.serialNumber = serial;
  d.transport = "USB";
  d.manufacturer = "Maker";
  d.productName = "Mouse " + std::to_string(product);
  d.buttonUsages = {1, 2, 3};
  return d;
}

// A version 3 document with one global profile.
inline CorvaneConfiguration document(std::vector<Profile> profiles = {globalProfile(900)}) {
  CorvaneConfiguration c;
  c.version = 3;
  c.profiles = std::move(profiles);
  return c;
}

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() : uuids_(ScopedUuidSource::sequential(5000)) {}

  fs::path supportFolder() const { return host_.paths().applicationSupport; }
  fs::path configFile() const { return supportFolder() / "Corvane" / "config.v1.json"; }
  fs::path beside(const std::string& name) const { return configFile().parent_path() / name; }

  std::unique_ptr<ConfigStore> makeStore(CorvaneConfiguration firstStart = document(),
                                         ConfigStore::FileHooks hooks = {}) {
    return std::make_unique<ConfigStore>(host_, std::nullopt, std::move(firstStart), std::move(hooks));
  }

  // A store whose file is already written with `c` (bytes as the store writes them).
  std::unique_ptr<ConfigStore> storeWith(const CorvaneConfiguration& c) {
    writeBytes(configFile(), dumpFile(c.toJson()));
    return makeStore();
  }

  // Hooks whose writes fail with `text` while `failing` is set.
  ConfigStore::FileHooks failingWrites(std::shared_ptr<bool> failing, std::string text = "Disk full") {
    ConfigStore::FileHooks hooks;
    hooks.writeAtomically = [failing, text](const fs::path& p, std::string_view bytes) {
      if (*failing) throw FileError(text);
      store_files::writeFileAtomically(p, bytes);
    };
    return hooks;
  }

  sim::SimulatedHost host_;
  ScopedUuidSource uuids_;
};

}  // namespace corvane::store_test
