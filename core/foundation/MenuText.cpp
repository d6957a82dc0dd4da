#include "core/foundation/MenuText.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

#include "core/foundation/Text.h"

namespace corvane::menutext {
namespace {

icu::UnicodeString u16(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string u8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Compiled once; a pattern is immutable and may make matchers on any thread.
const icu::RegexPattern* compiled(const char16_t* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::RegexPattern* p = icu::RegexPattern::compile(icu::UnicodeString(pattern), 0, status);
  return U_SUCCESS(status) ? p : nullptr;
}

std::string replaceAll(const icu::RegexPattern* pattern, std::string_view text) {
  if (pattern == nullptr) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString input = u16(text);
  std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(input, status));
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString out = m->replaceAll(icu::UnicodeString(u" "), status);
  return U_SUCCESS(status) ? u8(out) : std::string(text);
}

}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return u16(a).caseCompare(u16(b), U_FOLD_CASE_DEFAULT) == 0;
}

std::string fullyFolded(std::string_view text, std::string_view locale) {
  return text::folded(text, text::FoldOptions{true, true, true}, locale);
}

std::string collapsedWhiteSpace(std::string_view text) {
  static const icu::RegexPattern* const pattern = compiled(u"\\s+");
  return replaceAll(pattern, text);
}

std::string punctuationAsSpace(std::string_view text) {
  static const icu::RegexPattern* const pattern = compiled(u"[^\\p{L}\\p{N}]+");
  return replaceAll(pattern, text);
}

std::string normalizedComponent(std::string_view text) {
  return collapsedWhiteSpace(text::trimmed(fullyFolded(text, kPosixLocale)));
}

std::string dashed(std::string_view text, bool lowercase) {
  std::u32string out;
  for (char32_t c : text::toUtf32(text)) {
    const auto cp = static_cast<UChar32>(c);
    const bool alphanumeric = (U_GET_GC_MASK(cp) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
    if (alphanumeric) {
      out.push_back(lowercase ? static_cast<char32_t>(u_tolower(cp)) : c);
    } else if (!out.empty() && out.back() != U'-') {
      out.push_back(U'-');
    }
  }
  while (!out.empty() && out.back() == U'-') out.pop_back();
  return text::fromUtf32(out);
}

}  // namespace corvane::menutext
