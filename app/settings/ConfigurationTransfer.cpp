#include "app/settings/ConfigurationTransfer.h"

#include <exception>

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"

namespace corvane {

std::string ConfigurationTransfer::exportFileName(Date now, int utcOffsetSeconds) {
  // The local day is the UTC day of the time moved by the offset; Date's calendar form is the
  // proleptic Gregorian one with ASCII digits.
  const std::string day = now.addingSeconds(utcOffsetSeconds).utcDay();
  return "Corvane " + day + "." + kExtension;
}

ConfigurationTransfer::ConfigurationTransfer(ConfigStore& store, std::function<void()> afterImport)
    : store_(store), afterImport_(std::move(afterImport)) {}

void ConfigurationTransfer::exportTo(const std::filesystem::path& destination) {
  try {
    store_.exportConfiguration(destination);
    setTransferMessage(localizedString("settings.exportSuccess"));
  } catch (const std::exception&) {
    // The error's own description is not shown: it names paths and system calls.
    setTransferMessage(localizedString("settings.exportFailure"));
  }
}

void ConfigurationTransfer::importPending(bool replace) {
  if (!pendingImportFile_) return;
  const std::filesystem::path file = *pendingImportFile_;
  pendingImportFile_.reset();
  try {
    store_.importConfiguration(file, replace);
  } catch (const std::exception&) {
    setTransferMessage(localizedString("settings.importFailure"));
    return;
  }
  if (afterImport_) afterImport_();
  setTransferMessage(localizedString("settings.importSuccess"));
}

void ConfigurationTransfer::vendorImportFinished(int64_t count) {
  if (afterImport_) afterImport_();
  setTransferMessage(formatLocalized(localizedPluralString("logi.import.success", count), {count}));
}

void ConfigurationTransfer::resetConfiguration() {
  try {
    store_.resetConfiguration();
  } catch (const std::exception&) {
    setTransferMessage(localizedString("settings.configuration.clear.failure"));
    return;
  }
  if (afterImport_) afterImport_();
  setTransferMessage(localizedString("settings.configuration.clear.success"));
}

}  // namespace corvane
