// Whole documents in and out of the store: export, import (merge or replace), reset.

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "app/store/FileOperations.h"
#include "core/vendorimport/LogiOptionsSources.h"

namespace corvane {
namespace fs = std::filesystem;

void ConfigStore::exportConfiguration(const fs::path& destination) const {
  const std::string bytes = dumpFile(configuration().toJson());
  store_files::writeFileAtomically(destination, bytes, calls_);
}

void ConfigStore::importConfiguration(const fs::path& source, bool replace) {
  const CorvaneConfiguration decoded = decodeJson<CorvaneConfiguration>(parseJson(store_files::readFile(source)));
  if (decoded.version < 1 || decoded.version > CorvaneConfiguration::kCurrentVersion) {
    throw ConfigurationTransferError::unsupportedVersion();
  }
  CorvaneConfiguration migrated = migrate(decoded);
  // Stored before it is put in force: after a failed write the previous document stays, so the
  // next edit cannot write the import over the user's file.
  if (!saveReportingSuccess(replace ? std::move(migrated) : mergeImportedConfiguration(configuration(), migrated),
                            StoreCommit::import)) {
    throw ConfigurationTransferError::writeFailed(lastError().value_or(""));
  }
}

CorvaneConfiguration ConfigStore::mergeImportedConfiguration(const CorvaneConfiguration& current,
                                                             const CorvaneConfiguration& imported) {
  CorvaneConfiguration merged = current;

  for (const DeviceIdentity& device : imported.devices) {
    const std::string id = device.id();
    auto known = std::find_if(merged.devices.begin(), merged.devices.end(),
                              [&](const DeviceIdentity& d) { return d.id() == id; });
    if (known != merged.devices.end()) {
      if (device.physicalWheelSettings) known->physicalWheelSettings = device.physicalWheelSettings;
      if (device.hardwareWheelSettings) known->hardwareWheelSettings = device.hardwareWheelSettings;
    } else {
      DeviceIdentity added = device;
      added.hardwareWheelApplicationSettings = std::nullopt;
      merged.devices.push_back(std::move(added));
    }
  }

  for (const Profile& importedProfile : imported.profiles) {
    auto known = std::find_if(merged.profiles.begin(), merged.profiles.end(), [&](const Profile& p) {
      return p.applicationBundleID == importedProfile.applicationBundleID;
    });
    if (known != merged.profiles.end()) {
      std::vector<MouseMapping> mappings = known->mappings();
      for (const MouseMapping& m : importedProfile.mappings()) {
        // An unsafe imported mapping still clears what it conflicts with.
        std::erase_if(mappings, [&](const MouseMapping& existing) { return m.trigger.conflicts(existing.trigger); });
        if (m.trigger.isSafe()) mappings.push_back(m);
      }
      known->setMappings(std::move(mappings));
      if (importedProfile.applicationName) known->applicationName = importedProfile.applicationName;
      known->isEnabled = importedProfile.isEnabled;
      if (known->isGlobal() && importedProfile.scrollExperienceSettings) {
        known->scrollExperienceSettings = importedProfile.scrollExperienceSettings;
      }
    } else {
      Profile added = importedProfile;
      std::vector<MouseMapping> safe;
      for (const MouseMapping& m : importedProfile.mappings()) {
        if (m.trigger.isSafe()) safe.push_back(m);
      }
      added.setMappings(std::move(safe));
      if (!added.isGlobal()) added.scrollExperienceSettings = std::nullopt;
      merged.profiles.push_back(std::move(added));
    }
  }

  std::vector<MacroLibraryGroup> groups = merged.macroLibraryGroups;
  for (const MacroLibraryGroup& group : imported.macroLibraryGroups) {
    if (group.isDefault()) continue;
    auto known = std::find_if(groups.begin(), groups.end(), [&](const MacroLibraryGroup& g) { return g.id == group.id; });
    if (known != groups.end()) {
      *known = group;
    } else {
      groups.push_back(group);
    }
  }
  std::vector<MacroLibraryItem> items = merged.macroLibrary;
  for (const MacroLibraryItem& item : imported.macroLibrary) {
    auto known = std::find_if(items.begin(), items.end(), [&](const MacroLibraryItem& i) { return i.id == item.id; });
    if (known != items.end()) {
      *known = item;
    } else {
      items.push_back(item);
    }
  }
  merged.replaceMacroLibrary(std::move(groups), std::move(items));
  return merged;
}

void ConfigStore::resetConfiguration() {
  // As for import: a reset that cannot be written leaves the previous document in force.
  if (!saveReportingSuccess(minimalConfiguration(), StoreCommit::reset)) {
    throw ConfigurationTransferError::writeFailed(lastError().value_or(""));
  }
}

fs::path ConfigStore::backupsFolder() const {
  const fs::path folder = fileURL_.parent_path() / "Backups";
  store_files::createFolder(folder);
  return folder;
}

std::optional<fs::path> ConfigStore::applyLogiOptionsImport(const LogiOptionsImportPlan& plan) {
  if (!(configuration() == plan.original)) throw LogiOptionsReadException(LogiOptionsReadError::stale);
  if (plan.importedCount() < 1) return std::nullopt;
  const fs::path backup = backupsFolder() / ("before-logi-import-" + Uuid::random().uuidString() + ".corvaneconfig");
  // The document the user planned from (and that is still in force), not the file: a failed
  // earlier write may have left the file older than it.
  store_files::writeFileAtomically(backup, dumpFile(plan.original.toJson()), calls_);
  if (!saveReportingSuccess(plan.configuration, StoreCommit::vendorImport)) {
    throw LogiOptionsReadException(LogiOptionsReadError::writeFailed);
  }
  return backup;
}

}  // namespace corvane
