#pragma once
// Text rules shared by the catalog, the discovery and the curation rules: menu texts of other
// applications are compared after folding, trimming and collapsing white space.

#include <string>
#include <string_view>

namespace corvane::menutext {

// The fixed locale of grouping keys and discovery, so results never depend on the user's locale.
inline constexpr std::string_view kPosixLocale = "en_US_POSIX";

// Equal under Unicode default case folding (not localized).
bool equalIgnoringCase(std::string_view a, std::string_view b);

// Case, diacritic and width folded under `locale`.
std::string fullyFolded(std::string_view text, std::string_view locale);

// Every run of white space (regular expression "\s+") replaced with one space.
std::string collapsedWhiteSpace(std::string_view text);

// Every run of characters that are neither letters nor numbers ("[^\p{L}\p{N}]+") replaced
// with one space.
std::string punctuationAsSpace(std::string_view text);

// Folded under "en_US_POSIX", trimmed, inner white space collapsed to one space.
std::string normalizedComponent(std::string_view text);

// Letters, marks and digits kept (lower-cased when `lowercase`), everything else a separator;
// the pieces joined with "-". No letters or digits give the empty text.
std::string dashed(std::string_view text, bool lowercase);

}  // namespace corvane::menutext
