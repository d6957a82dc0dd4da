#pragma once
// Unicode text work that the standard library cannot do, through ICU.
// All strings are UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::text {

// Without leading and trailing Unicode white space and newlines.
std::string trimmed(std::string_view s);
// Empty after trimming.
bool isBlank(std::string_view s);

// Full Unicode case mapping; an empty locale is the root locale.
std::string lowercased(std::string_view s, std::string_view locale = "");
std::string uppercased(std::string_view s, std::string_view locale = "");

struct FoldOptions {
  bool caseInsensitive = false;
  bool diacriticInsensitive = false;
  bool widthInsensitive = false;
};
// Folds case (locale-aware lower-casing), diacritics (canonical decomposition without
// combining marks) and width (full-width and half-width forms to their ordinary forms).
std::string folded(std::string_view s, FoldOptions options, std::string_view locale = "");

// Without any Unicode white space or punctuation character (anywhere in the text).
std::string removingWhitespaceAndPunctuation(std::string_view s);

// User-perceived characters (extended grapheme clusters).
size_t graphemeCount(std::string_view s);

// Well-formed UTF-8: no stray or truncated sequences, overlong forms, surrogates or values
// beyond U+10FFFF.
bool isValidUtf8(std::string_view s);

// Code points <-> UTF-8.
std::u32string toUtf32(std::string_view s);
std::string fromUtf32(std::u32string_view s);

// The order a file browser sorts names in: case-insensitive, numbers by their value, by the
// collation rules of the locale (empty: the root locale's, never the POSIX byte order).
// Negative, zero or positive like strcmp.
int localizedStandardCompare(std::string_view a, std::string_view b, std::string_view locale = "");
// The same collation without numbers by value: case-insensitive, by the rules of the locale
// ("Item 10" before "Item 2").
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b, std::string_view locale = "");

}  // namespace corvane::text
