#include "core/foundation/Text.h"

#include "core/foundation/IcuLocale.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace corvane::text {
namespace {

icu::UnicodeString u16(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string u8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

bool isWhite(UChar32 c) { return u_isUWhiteSpace(c) || c == 0x85 || c == 0x2028 || c == 0x2029; }

}  // namespace

std::string trimmed(std::string_view s) {
  std::u32string cps = toUtf32(s);
  size_t begin = 0, end = cps.size();
  while (begin < end && isWhite(static_cast<UChar32>(cps[begin]))) ++begin;
  while (end > begin && isWhite(static_cast<UChar32>(cps[end - 1]))) --end;
  return fromUtf32(std::u32string_view(cps).substr(begin, end - begin));
}

bool isBlank(std::string_view s) { return trimmed(s).empty(); }

std::string removingWhitespaceAndPunctuation(std::string_view s) {
  std::u32string cps = toUtf32(s);
  std::erase_if(cps, [](char32_t c) { return isWhite(static_cast<UChar32>(c)) || u_ispunct(static_cast<UChar32>(c)); });
  return fromUtf32(cps);
}

std::string lowercased(std::string_view s, std::string_view locale) {
  icu::UnicodeString u = u16(s);
  u.toLower(icuLocale(std::string(locale)));
  return u8(u);
}

std::string uppercased(std::string_view s, std::string_view locale) {
  icu::UnicodeString u = u16(s);
  u.toUpper(icuLocale(std::string(locale)));
  return u8(u);
}

std::string folded(std::string_view s, FoldOptions options, std::string_view locale) {
  icu::UnicodeString u = u16(s);
  UErrorCode status = U_ZERO_ERROR;
  if (options.widthInsensitive) {
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    icu::UnicodeString out;
    for (int32_t i = 0; i < u.length();) {
      UChar32 c = u.char32At(i);
      i += U16_LENGTH(c);
      if (c >= 0xFF01 && c <= 0xFF5E) {
        out.append(static_cast<UChar32>(c - 0xFEE0));
      } else if (c == 0x3000) {
        out.append(static_cast<UChar32>(0x20));
      } else if (c >= 0xFF5F && c <= 0xFFEE && U_SUCCESS(status)) {
        UErrorCode st = U_ZERO_ERROR;
        icu::UnicodeString one(c);
        icu::UnicodeString normal = nfkc->normalize(one, st);
        out.append(U_SUCCESS(st) ? normal : one);
      } else {
        out.append(c);
      }
    }
    // Half-width voiced marks decompose; compose them with their kana again.
    UErrorCode st = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(st);
    u = U_SUCCESS(st) ? nfc->normalize(out, st) : out;
  }
  if (options.diacriticInsensitive) {
    status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status)) {
      icu::UnicodeString decomposed = nfd->normalize(u, status);
      icu::UnicodeString stripped;
      for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
      }
      u = nfc->normalize(stripped, status);
    }
  }
  if (options.caseInsensitive) {
    u.toLower(icuLocale(std::string(locale)));
  }
  return u8(u);
}

size_t graphemeCount(std::string_view s) {
  icu::UnicodeString u = u16(s);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return static_cast<size_t>(u.countChar32());
  it->setText(u);
  size_t count = 0;
  for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) ++count;
  return count;
}

std::u32string toUtf32(std::string_view s) {
  icu::UnicodeString u = u16(s);
  std::u32string out;
  out.reserve(static_cast<size_t>(u.length()));
  for (int32_t i = 0; i < u.length();) {
    UChar32 c = u.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return out;
}

std::string fromUtf32(std::u32string_view s) {
  icu::UnicodeString u;
  for (char32_t c : s) u.append(static_cast<UChar32>(c));
  return u8(u);
}

bool isValidUtf8(std::string_view s) {
  const auto length = static_cast<int32_t>(s.size());
  for (int32_t offset = 0; offset < length;) {
    UChar32 c = 0;
    U8_NEXT(s.data(), offset, length, c);
    if (c < 0) return false;
  }
  return true;
}

namespace text_collation {
// Case-insensitive collation by the locale's rules (the root locale's for an empty or POSIX
// one), numbers by value or as text.
int collatedCompare(std::string_view a, std::string_view b, std::string_view locale, bool numbersByValue) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale where = locale.empty() ? icu::Locale::getRoot() : icuLocale(std::string(locale));
  // The POSIX locale's collation is byte order, which no person sorts names by.
  if (std::string_view(where.getVariant()) == "POSIX" || std::string_view(where.getLanguage()) == "c") {
    where = icu::Locale::getRoot();
  }
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(where, status));
  const icu::UnicodeString left = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())));
  const icu::UnicodeString right = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size())));
  if (U_FAILURE(status) || !collator) return left.caseCompare(right, U_FOLD_CASE_DEFAULT);
  collator->setStrength(icu::Collator::SECONDARY);
  collator->setAttribute(UCOL_NUMERIC_COLLATION, numbersByValue ? UCOL_ON : UCOL_OFF, status);
  const UCollationResult result = collator->compare(left, right, status);
  if (U_FAILURE(status)) return left.caseCompare(right, U_FOLD_CASE_DEFAULT);
  return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}
}  // namespace text_collation

int localizedStandardCompare(std::string_view a, std::string_view b, std::string_view locale) {
  return text_collation::collatedCompare(a, b, locale, true);
}

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b, std::string_view locale) {
  return text_collation::collatedCompare(a, b, locale, false);
}

}  // namespace corvane::text
