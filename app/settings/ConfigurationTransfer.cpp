#include "app/settings/ConfigurationTransfer.h"

#include <exception>

#include "app/store/ConfigStore.h"
#include "core/foundation/IcuLocale.h"
#include "core/foundation/Localization.h"

#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace corvane {

std::string ConfigurationTransfer::exportFileName(Date now, int utcOffsetSeconds) {
  const icu::Locale locale = icuLocale(AppLanguages::locale(AppLanguage::system));
  UErrorCode status = U_ZERO_ERROR;
  // The locale's own calendar and digits for the pattern's fields.
  icu::SimpleDateFormat format(icu::UnicodeString(u"yyyy-MM-dd"), locale, status);
  icu::UnicodeString text;
  if (U_SUCCESS(status)) {
    format.adoptTimeZone(new icu::SimpleTimeZone(utcOffsetSeconds * 1000, icu::UnicodeString(u"local")));
    format.format(now.unixSeconds() * 1000.0, text);
  }
  std::string day;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_CONTROL_CHAR) continue;
    icu::UnicodeString(c == u'/' ? UChar32(u'-') : c).toUTF8String(day);
  }
  // Without a formatter the Gregorian day in ASCII digits.
  if (day.empty()) day = now.addingSeconds(utcOffsetSeconds).utcDay();
  return "Corvane " + day + "." + kExtension;
}

namespace configuration_transfer {
std::string fileFilter(const std::string& labelKey, const std::vector<std::string>& extensions) {
  std::string patterns;
  for (const auto& extension : extensions) patterns += (patterns.empty() ? "*." : " *.") + extension;
  return localizedString(labelKey) + " (" + patterns + ")";
}
}  // namespace configuration_transfer

std::vector<std::string> ConfigurationTransfer::importFileFilters() {
  using configuration_transfer::fileFilter;
  return {fileFilter("settings.transfer.filter.importable", {kExtension, kFormerExtension, "json"}),
          fileFilter("settings.transfer.filter.configuration", {kExtension}),
          fileFilter("settings.transfer.filter.former", {kFormerExtension}),
          fileFilter("settings.transfer.filter.json", {"json"})};
}

std::string ConfigurationTransfer::exportFileFilter() {
  return configuration_transfer::fileFilter("settings.transfer.filter.configuration", {kExtension});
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
