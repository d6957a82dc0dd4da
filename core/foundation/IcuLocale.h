#pragma once
// The ICU locale of a locale identifier, read the same way by everything that formats, folds or
// sorts in a locale: a BCP 47 tag ("pt-PT", "zh-Hant-TW") as such, and what is no tag in the
// platform's own form ("en_US", "de_DE@euro", "C"). Only the files that talk to ICU include this.

#include <string>

#include <unicode/locid.h>

namespace corvane {

icu::Locale icuLocale(const std::string& localeID);

}  // namespace corvane
