#pragma once
// The program's own English tables for the lifetime of the returned object, whatever the
// machine's languages.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Localization.h"
#include "tests/support/SourceDir.h"

namespace corvane::test_support {

inline ScopedLocalization englishTexts() {
  return ScopedLocalization({[] { return std::optional<std::string>("en"); },
                             [] { return std::vector<std::string>{"en"}; }, [] { return std::string("en_US"); }},
                            std::filesystem::path(CORVANE_SOURCE_DIR) / "resources");
}

}  // namespace corvane::test_support
