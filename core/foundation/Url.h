#pragma once
// A strict RFC 3986 URI reference parser for absolute addresses ("scheme:…").
// Characters outside the grammar (blanks, angle brackets, non-ASCII…) fail the parse; nothing is
// lower-cased, completed or re-encoded, so callers see the address as typed.

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct Url {
  std::string scheme;                 // as written
  std::optional<std::string> user;    // user information before "@", as written
  std::optional<std::string> host;    // present when the address has an authority; IPv6 without brackets
  std::optional<int> port;
  std::string path;                   // as written (may be empty)
  std::optional<std::string> query;   // without "?"
  std::optional<std::string> fragment;  // without "#"
  bool hostIsIPLiteral = false;

  static std::optional<Url> parse(std::string_view text);

  // The address recomposed from its parts.
  std::string string() const;

  // The file URL ("file:///…") of an absolute path, every byte outside the unreserved
  // characters and "/" percent-encoded, so that no character of the path can act as a query,
  // fragment or authority.
  static std::string fileURLString(std::string_view absolutePath);

  // Appends one path component, with a trailing "/" when it names a folder.
  Url appendingPathComponent(std::string_view component, bool isDirectory) const;

  bool operator==(const Url&) const = default;
};

}  // namespace corvane
