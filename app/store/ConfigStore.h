#pragma once
// The one owner of the configuration document, in memory and in its file. It finds, copies,
// loads and migrates the file (keeping backups), publishes every new document, and commits
// every named edit by writing the whole file atomically. Main queue only; no lock. The writes
// that follow edits are encoded and written on a serial queue of their own, off the main thread
// that also handles input: saves that overlap keep their order and the last edit is the one on
// disk (a document still waiting when a newer one comes is not written at all), and how each
// write ended reaches lastError on the main queue.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/store/FileOperations.h"
#include "app/store/StoreCommit.h"
#include "core/config/CorvaneConfiguration.h"
#include "core/config/RadialWheelConfiguration.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/config/TrackpadMapping.h"
#include "core/config/WindowGridConfiguration.h"
#include "core/input/MouseGestureDraft.h"
#include "core/input/ThumbWheelQuickPresets.h"
#include "core/config/DeviceIdentity.h"
#include "core/config/ExtendedControlMapping.h"
#include "core/config/MouseMapping.h"
#include "core/config/ScrollExperienceSettings.h"
#include "core/foundation/Published.h"
#include "core/input/WheelModifierRouting.h"
#include "core/vendorimport/LogiOptionsImportPlan.h"
#include "core/vocabulary/RegisteredPhysicalControl.h"
#include "core/vocabulary/WheelSettingKinds.h"
#include "core/windows/WindowLayoutSettings.h"
#include "platform/Host.h"

namespace corvane {

// The error of import and reset.
class ConfigurationTransferError : public std::runtime_error {
 public:
  enum class Kind { writeFailed, unsupportedVersion };
  static ConfigurationTransferError writeFailed(std::string text);
  static ConfigurationTransferError unsupportedVersion();

  Kind kind() const { return kind_; }
  // The text shown to the user.
  std::string localizedDescription() const { return what(); }

 private:
  ConfigurationTransferError(Kind kind, std::string text) : std::runtime_error(std::move(text)), kind_(kind) {}
  Kind kind_;
};

// Tells the user that the configuration file could not be used and was kept aside under another
// name while the program started with a new configuration. It stays until the user dismisses
// it, across restarts.
struct PreservedFileNotice {
  std::string reason;    // why the file could not be used, ready to show
  std::string fileName;  // the name it was kept under, beside the configuration file (or its own name)
  std::string folder;    // the folder of the configuration file, where the copy lies
  // False from the load until the copy is made: the file lies untouched under its own name.
  bool kept = true;
  bool operator==(const PreservedFileNotice&) const = default;
};

// Why a mapping or trackpad edit was refused before anything was published or written.
enum class EditRefusal {
  conflict,            // two mappings of the profile would react to the same input
  unsafe,              // a trigger the program never lets the user map
  missingProfile,      // no profile has the id
  applicationProfile,  // the edit is for the global profile only
  empty,               // nothing to store
  invalid,             // a value that cannot be stored as given (wrong rule kind, invalid options)
};

// The answer of a mapping or trackpad edit. It converts to the Boolean these edits answer:
// whether the change was stored. When false, `refusal` says why it was refused; without one the
// write failed and lastError tells why.
struct EditResult {
  bool stored = false;
  std::optional<EditRefusal> refusal;

  static EditResult refused(EditRefusal reason) { return EditResult{false, reason}; }
  static EditResult written(bool stored) { return EditResult{stored, std::nullopt}; }
  operator bool() const { return stored; }
  bool operator==(const EditResult&) const = default;
};

class ConfigStore final {
 public:
  // The file work the store does on its own file and its backups; both throw FileError.
  // Tests replace them to inject failures.
  struct FileHooks {
    // Writes bytes to a file atomically.
    std::function<void(const std::filesystem::path&, std::string_view)> writeAtomically;
    // Copies a file unless the target exists; false when it exists.
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> copyIfAbsent;
    // The system calls under the two above where file systems differ: a hard link and the sync
    // of a folder after a rename or link. Each answers 0 or an errno value.
    std::function<int(const std::filesystem::path& existing, const std::filesystem::path& added)> link;
    std::function<int(const std::filesystem::path& folder)> syncFolder;
  };

  static constexpr std::string_view kFileName = "config.v1.json";
  static constexpr std::string_view kProductFolder = "Corvane";
  static constexpr std::string_view kSandboxProductFolder = "Corvane Sandbox";
  static constexpr std::string_view kLegacyProductFolder = "Dunmere";
  static constexpr std::string_view kApplicationIdentifier = "app.corvane.Corvane";
  static constexpr std::string_view kSandboxApplicationIdentifier = "app.corvane.Corvane.sandbox";
  static constexpr std::string_view kPreUniversalBackup = "config.v1.pre-universal.json";
  // The user default that keeps the preserved-file notice until it is dismissed.
  static constexpr std::string_view kPreservedFileNoticeKey = "store.preservedFileNotice";

  // `fileURL` absent: "config.v1.json" in the product folder of the host's application support
  // folder (with the one-time copy of the former product's file). `configuration` is used when
  // no file exists.
  ConfigStore(platform::Host& host, std::optional<std::filesystem::path> fileURL, CorvaneConfiguration configuration,
              FileHooks fileHooks = {});
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;
  // Waits for the writes still under way, so no edit is lost.
  ~ConfigStore();

  // ----- published state -----
  CorvaneConfiguration configuration() const { return configuration_.value(); }
  std::optional<std::string> lastError() const { return lastError_.value(); }
  // What the write that lastError reports was for; set before lastError is published.
  StoreCommit lastFailedCommit() const { return lastFailedCommit_; }
  const std::filesystem::path& fileURL() const { return fileURL_; }
  Published<CorvaneConfiguration>& publishedConfiguration() { return configuration_; }
  Published<std::optional<std::string>>& publishedLastError() { return lastError_; }
  // Unlike lastError, a successful write does not clear it; only the user does.
  std::optional<PreservedFileNotice> preservedFileNotice() const { return preservedFileNotice_.value(); }
  Published<std::optional<PreservedFileNotice>>& publishedPreservedFileNotice() { return preservedFileNotice_; }
  void dismissPreservedFileNotice();

  // ----- commit paths -----
  // Publishes, then has the document written on the store's writer; how the write ended
  // reaches lastError on the main queue. When an observer commits a newer document during the
  // publish, that commit's write stands and this one writes nothing.
  void save(CorvaneConfiguration configuration);
  // Waits for the writes under way, writes, then publishes only after success; answers whether
  // the document was stored.
  bool saveReportingSuccess(CorvaneConfiguration configuration, StoreCommit what = StoreCommit::change);
  // Waits until every document saved so far is on disk (or its write failed); its outcome
  // reaches lastError once the main queue turns.
  void waitForWrites();
  // Runs `done` on the main queue with the outcome of the write of the last document committed
  // so far: true once it (or a newer one written in its place) is on disk, false when that
  // write failed. At once when that outcome is already known.
  void whenWritten(std::function<void(bool stored)> done);

  // ----- documents without a file -----
  static CorvaneConfiguration minimalConfiguration();
  static void copyLegacyConfiguration(const std::filesystem::path& legacyFile, const std::filesystem::path& target);
  static DeviceIdentity mergedDeviceIdentity(const DeviceIdentity& other, const DeviceIdentity& base);

  // ----- migrations -----
  static CorvaneConfiguration migrate(const CorvaneConfiguration& configuration);
  static CorvaneConfiguration migrateLegacyButtonNumbers(CorvaneConfiguration configuration);
  static CorvaneConfiguration clearDragPairIDs(CorvaneConfiguration configuration);
  static CorvaneConfiguration migrateApplicationScrollSettings(CorvaneConfiguration configuration);
  static CorvaneConfiguration disableUnsafeMappings(CorvaneConfiguration configuration);
  // Reads and migrates the file, making backups and writing the migrated document back.
  CorvaneConfiguration loadAndMigrate(const std::filesystem::path& fileURL);

  // ----- whole documents -----
  void exportConfiguration(const std::filesystem::path& destination) const;
  void importConfiguration(const std::filesystem::path& source, bool replace);
  static CorvaneConfiguration mergeImportedConfiguration(const CorvaneConfiguration& current,
                                                         const CorvaneConfiguration& imported);
  void resetConfiguration();
  std::filesystem::path backupsFolder() const;
  // Backs up the configuration the plan was computed from, then stores the plan's document.
  // Throws LogiOptionsReadException (stale, writeFailed) or FileError; absent when the plan
  // imports nothing.
  std::optional<std::filesystem::path> applyLogiOptionsImport(const LogiOptionsImportPlan& plan);

  // ----- trackpad -----
  // Refused for a conflict only when a mapping the call changes or adds conflicts with another:
  // a conflicting pair already stored does not block edits elsewhere in the list.
  EditResult replaceTrackpadMappings(const std::vector<TrackpadMapping>& mappings, const Uuid& profileID);
  void seedTrackpadDefaults(const Uuid& profileID);
  void restoreTrackpadDefaults(const Uuid& profileID);
  EditResult setTrackpadGestureOptions(const TrackpadGestureOptions& options, const Uuid& profileID);
  EditResult setTrackpadWindowGrid(const WindowGridConfiguration& grid, const Uuid& profileID);
  EditResult setTrackpadRadialWheel(const RadialWheelConfiguration& wheel, const Uuid& profileID);
  void deleteTrackpadMapping(const Uuid& mappingID, const Uuid& profileID);
  EditResult clearTrackpadMappings(const Uuid& profileID);
  void deleteExtendedControlMapping(const Uuid& mappingID, const Uuid& profileID);
  static bool applyWindowLayoutSettings(const WindowLayoutSettings& settings, CorvaneConfiguration& configuration);

  // ----- devices -----
  void rememberConnectedDevice(const DeviceIdentity& identity);
  void markHorizontalWheelDetected(const std::string& deviceID);
  void recordButtonUsage(const std::string& deviceID, int64_t usage, const std::optional<std::string>& specialKey);
  void assignReceiverSlotIdentity(const std::string& deviceID, std::optional<int64_t> receiverVendorID,
                                  std::optional<int64_t> receiverProductID,
                                  const std::optional<std::string>& receiverHardwareIdentifier, uint8_t slot,
                                  uint16_t wirelessProductID, uint8_t deviceType);
  void markReceiverDeviceDisconnected(const std::string& deviceID);
  void forgetDevice(const std::string& deviceID);
  void renameDevice(const std::string& deviceID, const std::string& name);
  void setThumbWheelDirectionCalibration(ThumbWheelDirectionCalibration calibration, const std::string& deviceID);
  void addWheelTiltMappings(const std::string& logicalDeviceID, const RegisteredPhysicalControl& left,
                            const RegisteredPhysicalControl& right);

  // ----- profiles and mappings -----
  void setBackgroundWindowClickSettings(const BackgroundWindowClickSettings& settings);
  Uuid addApplicationProfile(const std::string& bundleIdentifier, const std::string& applicationName);
  void setApplicationProfileEnabled(bool enabled, const Uuid& profileID);
  void deleteApplicationProfile(const Uuid& profileID);
  void deleteAllApplicationProfiles();
  void clearMappings(const Uuid& profileID);
  EditResult storeMouseMappings(const std::vector<MouseMapping>& mappings, const Uuid& profileID, bool combination,
                                const std::optional<WindowLayoutSettings>& windowLayoutSettings = std::nullopt);
  EditResult saveMapping(const MouseMapping& mapping, const Uuid& profileID,
                         const std::optional<WindowLayoutSettings>& windowLayoutSettings = std::nullopt);
  EditResult saveButtonRule(const ButtonRule& rule, const Uuid& profileID);
  EditResult saveCombinationRules(const std::vector<CombinationRule>& rules, const Uuid& profileID);
  void deleteRule(const Uuid& mappingID, const Uuid& profileID);
  EditResult deleteCombinationRules(const std::set<Uuid>& mappingIDs, const Uuid& profileID);
  EditResult upsertExtendedControlMapping(
      const ExtendedControlMapping& mapping, const Uuid& profileID,
      const std::optional<WindowLayoutSettings>& windowLayoutSettings = std::nullopt);

  // ----- wheel settings -----
  void setHardwareWheelSettings(const HardwareWheelSettings& settings, const std::string& deviceID);
  ApplicationScrollOverride seededApplicationScrollOverride(const Uuid& profileID,
                                                            const std::optional<std::string>& deviceID) const;
  void setUnifiedWheelSpeed(WheelScrollSpeed speed, const std::string& deviceID, const Uuid& profileID);
  void setWheelSpeedMultipliers(const std::string& deviceID, const Uuid& profileID, double vertical,
                                double horizontal);
  void setWheelReversal(WheelReversalMode mode, const std::string& deviceID);
  void setApplicationWheelReversal(WheelReversalMode mode, const Uuid& profileID, const std::string& deviceID);
  void setScrollExperience(const ScrollExperienceSettings& settings, const Uuid& profileID);
  void setApplicationScrollOverride(const ApplicationScrollOverride& scrollOverride, const Uuid& profileID);
  void setApplicationWheelSettingsCustom(bool custom, const Uuid& profileID, const std::string& deviceID);

  // ----- presets -----
  ModifierWheelPresetState modifierWheelPresetState(ModifierWheelPresetKind kind, const Uuid& profileID) const;
  bool canUseModifierWheelPreset(const ModifierWheelPresetTrigger& trigger, ModifierWheelPresetKind kind,
                                 const Uuid& profileID) const;
  EditResult applyModifierWheelPreset(const ModifierWheelPresetState& state, ModifierWheelPresetKind kind,
                                      const Uuid& profileID);
  // Puts a button's plain press back to its default (or to what the global profile gives it).
  void resetButtonMapping(int64_t button, const std::map<int64_t, std::string>& specialButtonKeys,
                          const Uuid& profileID);
  // Commit an edited gesture draft or thumb-wheel preset; refused (with the reason) when it cannot
  // be merged, not stored when the write failed.
  EditResult applyMouseGestureDraft(const MouseGestureDraft& draft, const Uuid& profileID,
                                    const std::optional<WindowLayoutSettings>& windowLayoutSettings = std::nullopt);
  EditResult applyThumbWheelPreset(const ThumbWheelPresetDraft& draft, const Uuid& profileID,
                                   const std::optional<WindowLayoutSettings>& windowLayoutSettings = std::nullopt);

 private:
  // Writes the document to fileURL (folder, encoding, atomic write); throws FileError or
  // EncodingError. Copies the store still owes of the file it replaces are made first.
  void writeDocument(const CorvaneConfiguration& configuration);
  // Main queue: how the write with this ticket ended; an older write's outcome than the last
  // one reported is not.
  void noteWriteResult(uint64_t ticket, std::optional<std::string> error, StoreCommit what = StoreCommit::change);
  void tellWriteWatchers(uint64_t ticket, bool stored);
  void ensurePreservedCopies();
  // Loading found the file at `fileURL` unusable: the notice tells so at once, and the file is
  // kept aside, with `reason` for the notice, before the first commit replaces it.
  void noteUnusableFile(const std::filesystem::path& fileURL, std::string reason);
  // Keeps the unusable file beside itself under a name that is never reused.
  std::optional<std::filesystem::path> copyUnusableFile();
  // Publishes the notice for a file kept as `kept` and keeps it in the user defaults.
  void noticePreservedFile(const std::string& reason, const std::filesystem::path& kept);
  void restorePreservedFileNotice();
  // Publishes the notice for a copy made during a commit; called when the commit is done, so an
  // observer's own commit cannot be overwritten by the one still under way.
  void announcePreservedCopy();
  Date now() const;
  // Temporary files of writes cut short by a crash; ours only, by their names.
  void removeStaleTemporaryFiles();

  platform::Host& host_;
  platform::Logger logger_;
  FileHooks files_;
  // What the default file work uses beneath the hooks; problems that do not fail a write are logged.
  store_files::FileCalls calls_;
  Published<CorvaneConfiguration> configuration_;
  Published<std::optional<std::string>> lastError_;
  StoreCommit lastFailedCommit_ = StoreCommit::change;
  Published<std::optional<PreservedFileNotice>> preservedFileNotice_;
  std::filesystem::path fileURL_;
  // Counts documents put in force, so a commit can tell that an observer committed a newer one
  // while it was being published.
  uint64_t commits_ = 0;
  // The writer: its queue and the newest document waiting for it.
  struct Writer;
  std::shared_ptr<Writer> writer_;
  uint64_t writeTickets_ = 0;
  // Who waits for the outcome of which write.
  std::vector<std::pair<uint64_t, std::function<void(bool)>>> writeWatchers_;
  uint64_t reportedTicket_ = 0;
  // The file at fileURL still has to be kept aside before the first write replaces it.
  bool owesUnusableCopy_ = false;
  std::string owedCopyReason_;  // why the file owed as a copy could not be used
  std::optional<std::filesystem::path> unannouncedCopy_;
  bool owesPreUniversalBackup_ = false;
};

}  // namespace corvane
