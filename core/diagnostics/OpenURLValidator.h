#pragma once
// Decides whether a typed web address may be the target of an open-URL action.

#include <optional>
#include <string>
#include <string_view>

namespace corvane::OpenURLValidator {

// The trimmed text when it is an http or https address with a host; otherwise nothing.
// No scheme is added and nothing is re-encoded.
std::optional<std::string> normalizedHTTPURL(std::string_view typed);

}  // namespace corvane::OpenURLValidator
