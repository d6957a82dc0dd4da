#include "app/store/ConfigStore.h"

#include <mutex>
#include <utility>

#include "app/store/FileOperations.h"
#include "core/foundation/Localization.h"
#include "core/foundation/ReverseDNSPrefix.h"
#include "platform/UserDefaults.h"

namespace corvane {
namespace fs = std::filesystem;

ConfigurationTransferError ConfigurationTransferError::writeFailed(std::string text) {
  return ConfigurationTransferError(Kind::writeFailed, std::move(text));
}

ConfigurationTransferError ConfigurationTransferError::unsupportedVersion() {
  return ConfigurationTransferError(Kind::unsupportedVersion, localizedString("settings.configuration.unsupported"));
}

// The writer's side, shared with the work it queues: the newest document not yet written (an
// older one still waiting is replaced, never written), and whether a run is queued to take it.
struct ConfigStore::Writer {
  std::shared_ptr<platform::DispatchQueue> queue;
  platform::DispatchQueue* main = nullptr;
  ConfigStore* store = nullptr;  // main queue; none once the store is gone
  std::mutex lock;
  struct Waiting {
    uint64_t ticket = 0;
    CorvaneConfiguration configuration;
  };
  std::optional<Waiting> waiting;  // under lock
  bool queued = false;             // under lock

  // Writer queue: writes what waits until nothing does; each outcome goes to the main queue.
  static void run(const std::shared_ptr<Writer>& self, const fs::path& file,
                  const std::function<void(const fs::path&, std::string_view)>& writeAtomically) {
    while (true) {
      std::optional<Waiting> next;
      {
        std::scoped_lock guard(self->lock);
        if (!self->waiting) {
          self->queued = false;
          return;
        }
        next = std::move(self->waiting);
        self->waiting.reset();
      }
      std::optional<std::string> error;
      try {
        store_files::createFolder(file.parent_path());
        writeAtomically(file, dumpFile(next->configuration.toJson()));
      } catch (const FileError& failure) {
        error = failure.localizedDescription();
      } catch (const std::exception& failure) {
        error = std::string(failure.what());
      }
      self->main->async([self, ticket = next->ticket, error = std::move(error)]() mutable {
        if (self->store) self->store->noteWriteResult(ticket, std::move(error));
      });
    }
  }
};

ConfigStore::ConfigStore(platform::Host& host, std::optional<fs::path> fileURL, CorvaneConfiguration configuration,
                         FileHooks fileHooks)
    : host_(host), logger_(host.logger("ConfigStore")), files_(std::move(fileHooks)) {
  writer_ = std::make_shared<Writer>();
  writer_->queue =
      host.dispatch().makeSerialQueue(reverseDNSPrefix(host.applicationIdentifier()) + ".configuration-writer");
  writer_->main = &host.dispatch().mainQueue();
  writer_->store = this;
  calls_.link = files_.link;
  calls_.syncFolder = files_.syncFolder;
  calls_.warning = [this](const std::string& text) { logger_.error(text); };
  if (!files_.writeAtomically) {
    files_.writeAtomically = [this](const fs::path& path, std::string_view bytes) {
      store_files::writeFileAtomically(path, bytes, calls_);
    };
  }
  if (!files_.copyIfAbsent) {
    files_.copyIfAbsent = [this](const fs::path& from, const fs::path& to) {
      return store_files::copyFileIfAbsent(from, to, calls_);
    };
  }
  if (fileURL) {
    fileURL_ = std::move(*fileURL);
  } else {
    const std::string& identifier = host_.applicationIdentifier();
    const bool sandbox = identifier == kSandboxApplicationIdentifier;
    const fs::path base = host_.paths().applicationSupport;
    fileURL_ = base / (sandbox ? kSandboxProductFolder : kProductFolder) / kFileName;
    if (!sandbox) copyLegacyConfiguration(base / kLegacyProductFolder / kFileName, fileURL_);
  }
  removeStaleTemporaryFiles();
  restorePreservedFileNotice();
  // A symbolic link that leads nowhere yet is a first start; the first commit writes through it.
  if (store_files::exists(store_files::writeTarget(fileURL_))) {
    configuration_.set(loadAndMigrate(fileURL_));
  } else {
    configuration_.set(std::move(configuration));
  }
}

ConfigStore::~ConfigStore() {
  // The writer reads the hooks and the file name of this store: it finishes first.
  waitForWrites();
  writer_->store = nullptr;
}

Date ConfigStore::now() const { return host_.clock().now(); }

void ConfigStore::removeStaleTemporaryFiles() {
  // Writes of the file, its backups and kept copies ("config.v1.…") and of vendor-import
  // backups, beside the file, beside where its link leads, and in the backups folder.
  const fs::path folder = fileURL_.parent_path();
  const fs::path target = store_files::writeTarget(fileURL_);
  std::vector<fs::path> removed = store_files::removeStaleTemporaryFiles(folder, "config.v1.");
  if (target != fileURL_) {
    for (fs::path& path : store_files::removeStaleTemporaryFiles(target.parent_path(), target.filename().string())) {
      removed.push_back(std::move(path));
    }
  }
  for (fs::path& path : store_files::removeStaleTemporaryFiles(folder / "Backups", "before-logi-import-")) {
    removed.push_back(std::move(path));
  }
  for (const fs::path& path : removed) logger_.info("removed " + path.filename().string() + " left by an earlier run");
}

CorvaneConfiguration ConfigStore::minimalConfiguration() {
  CorvaneConfiguration configuration;
  configuration.version = CorvaneConfiguration::kCurrentVersion;
  configuration.profiles.push_back(Profile::make(Uuid::random(), std::nullopt, std::nullopt, true, {}));
  configuration.backgroundWindowClickSettings = BackgroundWindowClickSettings{false, false};
  configuration.replaceMacroLibrary({MacroLibraryGroup::defaultGroup()}, {});
  return configuration;
}

void ConfigStore::copyLegacyConfiguration(const fs::path& legacyFile, const fs::path& target) {
  if (store_files::exists(target) || !store_files::exists(legacyFile)) return;
  try {
    store_files::createFolder(target.parent_path());
    store_files::copyFileIfAbsent(legacyFile, target);
  } catch (const std::exception&) {
    // The former product's file is a convenience; the store starts from what lies at target.
  }
}

DeviceIdentity ConfigStore::mergedDeviceIdentity(const DeviceIdentity& other, const DeviceIdentity& base) {
  DeviceIdentity merged = base;
  if (other.customName) merged.customName = other.customName;
  if (other.physicalWheelSettings) merged.physicalWheelSettings = other.physicalWheelSettings;
  if (other.hardwareWheelSettings) merged.hardwareWheelSettings = other.hardwareWheelSettings;
  merged.hasHorizontalWheel = other.hasHorizontalWheel.value_or(false) || base.hasHorizontalWheel.value_or(false);
  std::map<int64_t, std::string> keys = other.specialButtonKeys.value_or(std::map<int64_t, std::string>{});
  for (const auto& [usage, name] : base.specialButtonKeys.value_or(std::map<int64_t, std::string>{})) {
    keys[usage] = name;
  }
  if (other.specialButtonKeys) {
    for (const auto& entry : *other.specialButtonKeys) merged.buttonUsages.insert(entry.first);
  }
  merged.specialButtonKeys = std::move(keys);
  merged.receiverSlotKey = other.receiverSlotKey;
  merged.receiverSlotFingerprint = other.receiverSlotFingerprint;
  merged.receiverLastDisconnectedAt = std::nullopt;
  return merged;
}

// ----- commit paths -----

void ConfigStore::writeDocument(const CorvaneConfiguration& configuration) {
  store_files::createFolder(fileURL_.parent_path());
  const std::string bytes = dumpFile(configuration.toJson());
  ensurePreservedCopies();
  files_.writeAtomically(fileURL_, bytes);
}

void ConfigStore::save(CorvaneConfiguration configuration) {
  const uint64_t commit = ++commits_;
  configuration_.set(configuration);
  // An observer committed a newer document during the publish and wrote it; writing this one
  // now would leave the file older than memory.
  if (commits_ != commit) return;
  const uint64_t ticket = ++writeTickets_;
  // The copies owed of the file are made before any write is queued that would replace it.
  try {
    ensurePreservedCopies();
  } catch (const FileError& error) {
    noteWriteResult(ticket, error.localizedDescription());
    announcePreservedCopy();
    return;
  }
  bool queue = false;
  {
    std::scoped_lock guard(writer_->lock);
    writer_->waiting = Writer::Waiting{ticket, std::move(configuration)};
    queue = !std::exchange(writer_->queued, true);
  }
  if (queue) {
    writer_->queue->async([writer = writer_, this] { Writer::run(writer, fileURL_, files_.writeAtomically); });
  }
  announcePreservedCopy();
}

void ConfigStore::waitForWrites() {
  writer_->queue->sync([] {});
}

void ConfigStore::whenWritten(std::function<void(bool stored)> done) {
  if (!done) return;
  if (writeTickets_ <= reportedTicket_) {
    done(!lastError_.value().has_value());
    return;
  }
  writeWatchers_.emplace_back(writeTickets_, std::move(done));
}

void ConfigStore::noteWriteResult(uint64_t ticket, std::optional<std::string> error, StoreCommit what) {
  if (ticket < reportedTicket_) return;
  reportedTicket_ = ticket;
  if (error) lastFailedCommit_ = what;
  const bool stored = !error.has_value();
  lastError_.set(std::move(error));
  tellWriteWatchers(ticket, stored);
}

void ConfigStore::tellWriteWatchers(uint64_t ticket, bool stored) {
  // The outcome of this write is that of every earlier one still waited for.
  std::vector<std::function<void(bool)>> told;
  std::erase_if(writeWatchers_, [&](auto& watcher) {
    if (watcher.first > ticket) return false;
    told.push_back(std::move(watcher.second));
    return true;
  });
  for (auto& done : told) done(stored);
}

bool ConfigStore::saveReportingSuccess(CorvaneConfiguration configuration, StoreCommit what) {
  // Every earlier save reaches the disk first, so this document is the one left there.
  waitForWrites();
  const uint64_t ticket = ++writeTickets_;
  try {
    writeDocument(configuration);
  } catch (const FileError& error) {
    noteWriteResult(ticket, error.localizedDescription(), what);
    announcePreservedCopy();
    return false;
  } catch (const std::exception& error) {
    noteWriteResult(ticket, std::string(error.what()), what);
    announcePreservedCopy();
    return false;
  }
  reportedTicket_ = ticket;
  const uint64_t commit = ++commits_;
  configuration_.set(std::move(configuration));
  // A newer commit made during the publish has already set lastError for itself.
  if (commits_ == commit) lastError_.set(std::nullopt);
  tellWriteWatchers(ticket, true);
  announcePreservedCopy();
  return true;
}

// ----- copies owed before the file is replaced -----

std::optional<fs::path> ConfigStore::copyUnusableFile() {
  const fs::path folder = fileURL_.parent_path();
  const std::string stem = "config.v1.unreadable-" + now().utcStamp();
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const std::string suffix = attempt == 1 ? "" : "-" + std::to_string(attempt);
    const fs::path target = folder / (stem + suffix + ".json");
    if (files_.copyIfAbsent(fileURL_, target)) return target;
  }
  return std::nullopt;
}

void ConfigStore::noticePreservedFile(const std::string& reason, const fs::path& kept) {
  PreservedFileNotice notice{reason, kept.filename().string(), kept.parent_path().string()};
  host_.defaults().standard().set(std::string(kPreservedFileNoticeKey),
                                  platform::DefaultsValue::Dictionary{{"reason", notice.reason},
                                                                      {"fileName", notice.fileName}});
  preservedFileNotice_.set(std::move(notice));
}

void ConfigStore::announcePreservedCopy() {
  if (!unannouncedCopy_) return;
  const fs::path kept = *std::exchange(unannouncedCopy_, std::nullopt);
  // The notice told of the file at start; it now names the copy, unless the user dismissed it.
  const auto shown = preservedFileNotice_.value();
  if (!shown || shown->kept) {
    logger_.info("the unreadable configuration file was kept as " + kept.filename().string());
    return;
  }
  noticePreservedFile(owedCopyReason_, kept);
}

void ConfigStore::restorePreservedFileNotice() {
  const auto stored = host_.defaults().standard().dictionary(kPreservedFileNoticeKey);
  if (!stored) return;
  const auto field = [&](const char* key) -> std::optional<std::string> {
    auto found = stored->find(key);
    return found == stored->end() ? std::nullopt : found->second.asString();
  };
  const auto reason = field("reason");
  const auto fileName = field("fileName");
  // A kept copy lies beside the configuration file.
  if (reason && fileName) {
    preservedFileNotice_.set(PreservedFileNotice{*reason, *fileName, fileURL_.parent_path().string()});
  }
}

void ConfigStore::dismissPreservedFileNotice() {
  host_.defaults().standard().remove(std::string(kPreservedFileNoticeKey));
  preservedFileNotice_.set(std::nullopt);
}

void ConfigStore::noteUnusableFile(const fs::path& fileURL, std::string reason) {
  // Neither changed nor copied at load, and no failed write: the copy is owed to the first commit.
  // The notice is for this start only; a later start that finds the file still unusable says so
  // again.
  preservedFileNotice_.set(
      PreservedFileNotice{reason, fileURL.filename().string(), fileURL.parent_path().string(), false});
  owesUnusableCopy_ = true;
  owedCopyReason_ = std::move(reason);
}

void ConfigStore::ensurePreservedCopies() {
  if (owesUnusableCopy_) {
    if (store_files::exists(fileURL_)) {
      const auto kept = copyUnusableFile();
      if (!kept) {
        throw FileError(localizedString("store.load.notKeptNoName",
                                        "The unreadable configuration file couldn’t be kept aside."));
      }
      unannouncedCopy_ = *kept;
    }
    owesUnusableCopy_ = false;
  }
  if (owesPreUniversalBackup_) {
    const fs::path backup = fileURL_.parent_path() / kPreUniversalBackup;
    if (store_files::exists(fileURL_)) files_.copyIfAbsent(fileURL_, backup);
    owesPreUniversalBackup_ = false;
  }
}

}  // namespace corvane
