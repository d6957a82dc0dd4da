#include "core/diagnostics/OpenURLValidator.h"

#include "core/foundation/Text.h"
#include "core/foundation/Url.h"

namespace corvane::OpenURLValidator {

std::optional<std::string> normalizedHTTPURL(std::string_view typed) {
  std::string trimmed = text::trimmed(typed);
  auto url = Url::parse(trimmed);
  if (!url) return std::nullopt;
  std::string scheme = text::lowercased(url->scheme);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  if (!url->host || url->host->empty()) return std::nullopt;
  return trimmed;
}

}  // namespace corvane::OpenURLValidator
