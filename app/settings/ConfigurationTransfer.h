#pragma once
// Export and import of the whole configuration from the settings: the suggested file name, the
// outcome messages, and the merge-or-replace step between choosing a file and importing it.
// One model for every page that offers the transfer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Date.h"

namespace corvane {

class ConfigStore;

class ConfigurationTransfer final {
 public:
  static constexpr const char* kExtension = "corvaneconfig";
  static constexpr const char* kFormerExtension = "dunmereconfig";

  // "Corvane 2025-03-14.corvaneconfig": the day of `now` as "yyyy-MM-dd" in the user's current
  // locale, with its calendar and digits (a Persian locale's reads "Corvane ۱۴۰۳-۱۲-۲۴"), whatever
  // the interface language. `utcOffsetSeconds` is the local time zone's offset at `now`. A
  // slash or a control character a locale might write is not kept in the file name.
  static std::string exportFileName(Date now, int utcOffsetSeconds);

  // The file dialogs' filters, each a label and its patterns ("Corvane configuration
  // (*.corvaneconfig)"). An import offers every file it reads first, in the order the program's
  // own, the former edition's, then any JSON file; then each of those kinds apart, in the same
  // order, so the former edition's extension is named for what it holds; an export writes the
  // program's own.
  static std::vector<std::string> importFileFilters();
  static std::string exportFileFilter();

  // `afterImport` runs after a successful import (the model selects the global profile then).
  ConfigurationTransfer(ConfigStore& store, std::function<void()> afterImport = {});

  void exportTo(const std::filesystem::path& destination);
  // The user picked a file: it waits for the choice of merge or replace.
  void chooseImportFile(const std::filesystem::path& file) { pendingImportFile_ = file; }
  void importPending(bool replace);
  void cancelImport() { pendingImportFile_.reset(); }
  // The vendor utility's import reported `count` items.
  void vendorImportFinished(int64_t count);
  // Replaces the configuration with a fresh one (the stored settings of the defaults stay).
  void resetConfiguration();

  const std::optional<std::filesystem::path>& pendingImportFile() const { return pendingImportFile_; }
  static constexpr const char* kTitleKey = "settings.configuration";

  // The last outcome, in the interface language at the time it happened; kept until the next.
  const std::optional<std::string>& transferMessage() const { return transferMessage_; }
  // The key of the title of the alert that shows it: the configuration's own for its actions,
  // the feedback flow's for the feedback outcome that shares the alert.
  const std::string& transferMessageTitleKey() const { return transferMessageTitleKey_; }
  void setTransferMessage(std::string message, std::string titleKey = kTitleKey) {
    transferMessage_ = std::move(message);
    transferMessageTitleKey_ = std::move(titleKey);
  }
  // The alert that showed it was dismissed.
  void dismissTransferMessage() { transferMessage_.reset(); }

 private:
  ConfigStore& store_;
  std::function<void()> afterImport_;
  std::optional<std::filesystem::path> pendingImportFile_;
  std::optional<std::string> transferMessage_;
  std::string transferMessageTitleKey_ = kTitleKey;
};

}  // namespace corvane
