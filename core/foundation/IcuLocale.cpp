#include "core/foundation/IcuLocale.h"

namespace corvane {

icu::Locale icuLocale(const std::string& localeID) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(localeID, status);
  if (U_FAILURE(status) || locale.isBogus()) return icu::Locale(localeID.c_str());
  return locale;
}

}  // namespace corvane
