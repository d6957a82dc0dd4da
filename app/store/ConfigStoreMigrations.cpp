// The migration chain every document from disk passes through, and loading with backups.

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "app/store/FileOperations.h"
#include "core/config/UniversalProfileMigration.h"
#include "core/foundation/Localization.h"
#include "core/trackpad/TrackpadProfileMigrations.h"

namespace corvane {
namespace fs = std::filesystem;

namespace config_store_migrations {

struct ChainResult {
  CorvaneConfiguration document;
  // Whether the fold into the universal profile form changed the document.
  bool foldChanged = false;
};

ChainResult runChain(const CorvaneConfiguration& configuration) {
  CorvaneConfiguration document = ConfigStore::migrateLegacyButtonNumbers(configuration);
  CorvaneConfiguration folded = migrateToUniversalProfiles(document);
  const bool foldChanged = !(folded == document);
  document = ConfigStore::clearDragPairIDs(std::move(folded));
  document = ConfigStore::migrateApplicationScrollSettings(std::move(document));
  document = ConfigStore::disableUnsafeMappings(std::move(document));
  for (Profile& profile : document.profiles) {
    migrateContinuousTrackpadGestures(profile);
    migrateTrackpadNewWindowGesture(profile);
    migrateDuplicateTrackpadHalfGestures(profile);
    migrateTrackpadCenterRestoreGesture(profile);
    migrateContinuedTrackpadPinch(profile);
    migrateDockWindowSwitchingGestures(profile);
    migrateDockContinuedPinch(profile);
  }
  document.version = CorvaneConfiguration::kCurrentVersion;
  return {std::move(document), foldChanged};
}

bool hasTrigger(const TrackpadMapping& m, TrackpadGesture gesture, TrackpadRegion region) {
  return m.trigger.gesture == gesture && m.trigger.region == region && m.trigger.modifiers == ModifierSet{};
}

bool isSystemControl(const MappingAction& action, SystemControlAction control) {
  const auto* payload = action.getIf<MappingAction::SystemControl>();
  return payload && payload->value == control;
}

bool containsID(const std::vector<TrackpadMapping>& list, const Uuid& id) {
  return std::any_of(list.begin(), list.end(), [&](const TrackpadMapping& m) { return m.id == id; });
}

using PairCondition = bool (*)(const Profile& before, const Profile& after);

bool dockContinuedPinch(const Profile& b, const Profile& a) {
  if (b.trackpadDockContinuedPinchInitialized || !a.trackpadDockContinuedPinchInitialized) return false;
  return std::any_of(a.trackpadMappings.begin(), a.trackpadMappings.end(), [&](const TrackpadMapping& m) {
    return hasTrigger(m, TrackpadGesture::continuePinchIn, TrackpadRegion::dock) && !containsID(b.trackpadMappings, m.id);
  });
}

bool dockWindowSwitching(const Profile& b, const Profile& a) {
  if (b.trackpadDockWindowSwitchingInitialized || !a.trackpadDockWindowSwitchingInitialized) return false;
  if (b.trackpadMappings == a.trackpadMappings) return false;
  return std::any_of(a.trackpadMappings.begin(), a.trackpadMappings.end(), [&](const TrackpadMapping& m) {
    return !containsID(b.trackpadMappings, m.id) &&
           (isSystemControl(m.action, SystemControlAction::previousApplicationWindow) ||
            isSystemControl(m.action, SystemControlAction::nextApplicationWindow));
  });
}

bool continuedPinch(const Profile& b, const Profile& a) {
  if (b.trackpadGestureRevision > 4 || b.trackpadMappings == a.trackpadMappings) return false;
  const auto isContinuedPinch = [](const TrackpadMapping& m) {
    return hasTrigger(m, TrackpadGesture::continuePinchIn, TrackpadRegion::titlebar);
  };
  if (std::any_of(b.trackpadMappings.begin(), b.trackpadMappings.end(), isContinuedPinch)) return false;
  return std::any_of(a.trackpadMappings.begin(), a.trackpadMappings.end(), [&](const TrackpadMapping& m) {
    return isContinuedPinch(m) && isSystemControl(m.action, SystemControlAction::quitApplication);
  });
}

bool centerUnsnap(const Profile& b, const Profile& a) {
  for (const TrackpadMapping& m : b.trackpadMappings) {
    if (!hasTrigger(m, TrackpadGesture::doubleTap, TrackpadRegion::titlebar) ||
        !isSystemControl(m.action, SystemControlAction::restoreApplication)) {
      continue;
    }
    for (const TrackpadMapping& after : a.trackpadMappings) {
      if (after.id != m.id) continue;
      const auto* tiling = after.action.getIf<MappingAction::WindowTiling>();
      if (tiling && tiling->value == WindowLayout::center) return true;
      break;
    }
  }
  return false;
}

bool halfDedup(const Profile& b, const Profile& a) {
  return std::any_of(b.trackpadMappings.begin(), b.trackpadMappings.end(),
                     [&](const TrackpadMapping& m) { return !containsID(a.trackpadMappings, m.id); });
}

bool newWindow(const Profile& b, const Profile& a) {
  const auto isPinchOut = [](const TrackpadMapping& m) {
    return hasTrigger(m, TrackpadGesture::pinchOut, TrackpadRegion::dock);
  };
  if (std::any_of(b.trackpadMappings.begin(), b.trackpadMappings.end(), isPinchOut)) return false;
  return std::any_of(a.trackpadMappings.begin(), a.trackpadMappings.end(), [&](const TrackpadMapping& m) {
    return isPinchOut(m) && isSystemControl(m.action, SystemControlAction::newApplicationWindow);
  });
}

struct StepCheck {
  std::string_view backupName;
  PairCondition condition;  // null: the detents check, which looks at before alone
  bool guarded;
};

constexpr StepCheck kStepChecks[] = {
    {"config.v1.pre-trackpad-dock-continued-pinch.json", dockContinuedPinch, true},
    {"config.v1.pre-trackpad-dock-window-switching.json", dockWindowSwitching, true},
    {"config.v1.pre-trackpad-continued-pinch.json", continuedPinch, true},
    {"config.v1.pre-trackpad-center-unsnap.json", centerUnsnap, false},
    {"config.v1.pre-trackpad-half-dedup.json", halfDedup, false},
    {"config.v1.pre-trackpad-new-window.json", newWindow, false},
    {"config.v1.pre-trackpad-detents.json", nullptr, false},
};

bool stepApplies(const StepCheck& check, const CorvaneConfiguration& before, const CorvaneConfiguration& after) {
  if (!check.condition) {
    return std::any_of(before.profiles.begin(), before.profiles.end(), [](const Profile& p) {
      return p.trackpadGestureRevision == 0 && !p.trackpadMappings.empty();
    });
  }
  const size_t count = std::min(before.profiles.size(), after.profiles.size());
  for (size_t i = 0; i < count; ++i) {
    if (check.condition(before.profiles[i], after.profiles[i])) return true;
  }
  return false;
}

using CopyIfAbsent = std::function<bool(const fs::path&, const fs::path&)>;

// A plain backup: made once, failures ignored.
bool makePlainBackup(const CopyIfAbsent& copy, const fs::path& file, const fs::path& backup) {
  try {
    copy(file, backup);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A guarded backup: made once and read back whole; false when either fails.
bool makeGuardedBackup(const CopyIfAbsent& copy, const fs::path& file, const fs::path& backup) {
  try {
    copy(file, backup);
    store_files::readFile(backup);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace config_store_migrations

CorvaneConfiguration ConfigStore::migrate(const CorvaneConfiguration& configuration) {
  return config_store_migrations::runChain(configuration).document;
}

CorvaneConfiguration ConfigStore::migrateLegacyButtonNumbers(CorvaneConfiguration configuration) {
  static constexpr std::pair<int64_t, int64_t> kLegacyButtons[] = {{103, 31}, {104, 32}};
  for (Profile& profile : configuration.profiles) {
    for (const auto& legacy : kLegacyButtons) {
      // Plain variables, not a structured binding: lambdas capture them with every compiler.
      const int64_t oldButton = legacy.first;
      const int64_t newButton = legacy.second;
      std::vector<MouseMapping> mappings = profile.mappings();
      std::vector<Uuid> collected;
      for (const MouseMapping& m : mappings) {
        if (m.trigger.sourceButton == oldButton) collected.push_back(m.id);
      }
      if (collected.empty()) continue;
      for (const Uuid& id : collected) {
        auto source = std::find_if(mappings.begin(), mappings.end(), [&](const MouseMapping& m) { return m.id == id; });
        MouseTrigger moved = source->trigger;
        moved.sourceButton = newButton;
        const bool taken = std::any_of(mappings.begin(), mappings.end(),
                                       [&](const MouseMapping& m) { return m.trigger == moved; });
        if (!taken) source->trigger = moved;
      }
      std::erase_if(mappings, [&](const MouseMapping& m) { return m.trigger.sourceButton == oldButton; });
      profile.setMappings(std::move(mappings));
    }
  }
  return configuration;
}

CorvaneConfiguration ConfigStore::clearDragPairIDs(CorvaneConfiguration configuration) {
  for (Profile& profile : configuration.profiles) {
    std::vector<MouseMapping> mappings = profile.mappings();
    const bool any = std::any_of(mappings.begin(), mappings.end(), [](const MouseMapping& m) { return m.dragPairID; });
    if (!any) continue;
    for (MouseMapping& m : mappings) m.dragPairID = std::nullopt;
    profile.setMappings(std::move(mappings));
  }
  return configuration;
}

CorvaneConfiguration ConfigStore::migrateApplicationScrollSettings(CorvaneConfiguration configuration) {
  for (Profile& profile : configuration.profiles) {
    if (profile.isGlobal()) continue;
    if (!profile.applicationScrollOverride && profile.scrollExperienceSettings) {
      ApplicationScrollOverride scrollOverride;
      scrollOverride.experience = *profile.scrollExperienceSettings;
      scrollOverride.verticalSpeedMultiplier = 1.0;
      scrollOverride.horizontalSpeedMultiplier = 1.0;
      scrollOverride.unifiedSpeed = std::nullopt;
      scrollOverride.isEnabled = true;
      scrollOverride.reversalMode = std::nullopt;
      scrollOverride.modifierDirectionFollowsWheel = false;
      profile.applicationScrollOverride = scrollOverride;
    }
    profile.scrollExperienceSettings = std::nullopt;
  }
  for (DeviceIdentity& device : configuration.devices) device.hardwareWheelApplicationSettings = std::nullopt;
  return configuration;
}

CorvaneConfiguration ConfigStore::disableUnsafeMappings(CorvaneConfiguration configuration) {
  for (Profile& profile : configuration.profiles) {
    std::vector<MouseMapping> mappings = profile.mappings();
    bool changed = false;
    for (MouseMapping& m : mappings) {
      if (m.isEnabled && !m.trigger.isSafe()) {
        m.isEnabled = false;
        changed = true;
      }
    }
    if (changed) profile.setMappings(std::move(mappings));
  }
  return configuration;
}

CorvaneConfiguration ConfigStore::loadAndMigrate(const fs::path& fileURL) {
  CorvaneConfiguration before;
  try {
    before = decodeJson<CorvaneConfiguration>(parseJson(store_files::readFile(fileURL)));
  } catch (const std::exception& error) {
    // The parser's own words (with its line and column) are for the log; the user reads why in
    // the notice.
    logger_.error(fileURL.filename().string() + " could not be read: " + error.what());
    noteUnusableFile(fileURL, localizedString("store.load.unreadable",
                                              "Its contents are damaged or are not a Corvane configuration."));
    return minimalConfiguration();
  }
  if (before.version < 1 || before.version > CorvaneConfiguration::kCurrentVersion) {
    logger_.error(fileURL.filename().string() + " has version " + std::to_string(before.version));
    noteUnusableFile(fileURL,
                     formatLocalized(localizedString("store.load.unsupportedVersion",
                                                     "It is of version %@, which this version of Corvane can’t use."),
                                     {std::to_string(before.version)}));
    return minimalConfiguration();
  }

  const fs::path folder = fileURL.parent_path();
  config_store_migrations::ChainResult chain = config_store_migrations::runChain(before);
  CorvaneConfiguration& after = chain.document;

  // The fold rewrites profiles; the file as it was before it must survive any write-back.
  bool mayWriteBack = true;
  if (before.version == 1 || chain.foldChanged) {
    const fs::path backup = folder / kPreUniversalBackup;
    config_store_migrations::makePlainBackup(files_.copyIfAbsent, fileURL, backup);
    if (!store_files::exists(backup)) {
      mayWriteBack = false;
      owesPreUniversalBackup_ = true;
    }
  }
  if (after == before) return after;

  for (const config_store_migrations::StepCheck& check : config_store_migrations::kStepChecks) {
    if (!config_store_migrations::stepApplies(check, before, after)) continue;
    const fs::path backup = folder / check.backupName;
    if (check.guarded) {
      if (!config_store_migrations::makeGuardedBackup(files_.copyIfAbsent, fileURL, backup)) return before;
    } else {
      config_store_migrations::makePlainBackup(files_.copyIfAbsent, fileURL, backup);
    }
  }

  if (mayWriteBack) {
    try {
      files_.writeAtomically(fileURL, dumpFile(after.toJson()));
    } catch (const std::exception&) {
      // The migrated document is used in memory; the next start migrates again.
    }
  }
  return after;
}

}  // namespace corvane
