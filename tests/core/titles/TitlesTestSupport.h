#pragma once
// The English tables of the resources, installed for one test.

#include <optional>
#include <regex>
#include <string>

#include "core/foundation/Localization.h"
#include "tests/support/SourceDir.h"

namespace corvane::titles_test {

inline LanguageSource languageSource(std::optional<std::string> stored) {
  return LanguageSource{[stored] { return stored; }, [] { return std::vector<std::string>{"en-US"}; },
                        [] { return std::string("en_US"); }};
}

// Installs the program's own resource folder in the given language (English by default).
struct ResourceLocalization {
  explicit ResourceLocalization(std::optional<std::string> language = "en")
      : scoped(languageSource(std::move(language)), std::string(CORVANE_SOURCE_DIR) + "/resources") {}
  ScopedLocalization scoped;
};

// A text that looks like a lookup key shown raw ("systemControl.lockScreen").
inline bool looksLikeRawKey(const std::string& text) {
  static const std::regex kKey("^[A-Za-z0-9]+(\\.[A-Za-z0-9]+)+$");
  return std::regex_match(text, kKey);
}

}  // namespace corvane::titles_test
