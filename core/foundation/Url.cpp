#include "core/foundation/Url.h"

#include <cctype>

namespace corvane {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

// Every character is unreserved, a sub-delimiter, one of `extra`, or a valid percent escape.
bool validRun(std::string_view s, std::string_view extra) {
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
      i += 2;
      continue;
    }
    if (isUnreserved(c) || isSubDelim(c) || extra.find(c) != std::string_view::npos) continue;
    return false;
  }
  return true;
}

// A dotted IPv4 address: four decimal octets 0-255 without leading zeros.
bool validIPv4Address(std::string_view s) {
  int parts = 0;
  size_t i = 0;
  while (true) {
    size_t start = i;
    int value = 0;
    while (i < s.size() && isDigit(s[i]) && i - start < 4) value = value * 10 + (s[i++] - '0');
    const size_t length = i - start;
    if (length == 0 || length > 3 || value > 255 || (length > 1 && s[start] == '0')) return false;
    ++parts;
    if (i == s.size()) return parts == 4;
    if (s[i] != '.' || parts == 4) return false;
    ++i;
  }
}

// Number of 16-bit groups in a run of colon-separated groups of 1-4 hex digits (an IPv4 tail
// counts as two when allowed); -1 when the run is malformed. An empty run has none.
int ipv6GroupCount(std::string_view s, bool allowIPv4Tail) {
  if (s.empty()) return 0;
  int groups = 0;
  size_t start = 0;
  while (true) {
    const size_t colon = s.find(':', start);
    const std::string_view group = s.substr(start, colon == std::string_view::npos ? s.size() - start : colon - start);
    if (colon == std::string_view::npos && allowIPv4Tail && group.find('.') != std::string_view::npos) {
      return validIPv4Address(group) ? groups + 2 : -1;
    }
    if (group.empty() || group.size() > 4) return -1;
    for (char c : group)
      if (!isHex(c)) return -1;
    ++groups;
    if (colon == std::string_view::npos) return groups;
    start = colon + 1;
  }
}

// The standard text form: eight groups, or fewer around one "::", with an optional IPv4 tail.
bool validIPv6Address(std::string_view s) {
  const size_t gap = s.find("::");
  if (gap == std::string_view::npos) return ipv6GroupCount(s, true) == 8;
  if (s.find("::", gap + 1) != std::string_view::npos) return false;
  const std::string_view tail = s.substr(gap + 2);
  const int before = ipv6GroupCount(s.substr(0, gap), false);
  const int after = ipv6GroupCount(tail, true);
  return before >= 0 && after >= 0 && before + after <= 7;
}

bool validIPLiteral(std::string_view s) {
  if (s.empty()) return false;
  if (s[0] == 'v' || s[0] == 'V') {  // IPvFuture
    size_t dot = s.find('.');
    if (dot == std::string_view::npos || dot < 2) return false;
    for (size_t i = 1; i < dot; ++i)
      if (!isHex(s[i])) return false;
    std::string_view rest = s.substr(dot + 1);
    if (rest.empty()) return false;
    for (char c : rest)
      if (!(isUnreserved(c) || isSubDelim(c) || c == ':')) return false;
    return true;
  }
  return validIPv6Address(s);
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  Url url;
  // scheme
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return std::nullopt;
  for (size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) return std::nullopt;
  }
  url.scheme = std::string(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);

  // fragment and query
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    std::string_view fragment = rest.substr(hash + 1);
    if (!validRun(fragment, ":@/?")) return std::nullopt;
    url.fragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  if (size_t question = rest.find('?'); question != std::string_view::npos) {
    std::string_view query = rest.substr(question + 1);
    if (!validRun(query, ":@/?")) return std::nullopt;
    url.query = std::string(query);
    rest = rest.substr(0, question);
  }

  // authority
  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      std::string_view user = authority.substr(0, at);
      if (!validRun(user, ":")) return std::nullopt;
      url.user = std::string(user);
      authority = authority.substr(at + 1);
    }
    std::string_view hostPart = authority;
    std::string_view portPart;
    bool hasPort = false;
    if (!authority.empty() && authority[0] == '[') {
      size_t close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      std::string_view literal = authority.substr(1, close - 1);
      if (!validIPLiteral(literal)) return std::nullopt;
      url.host = std::string(literal);
      url.hostIsIPLiteral = true;
      std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after[0] != ':') return std::nullopt;
        hasPort = true;
        portPart = after.substr(1);
      }
    } else {
      if (size_t c = authority.rfind(':'); c != std::string_view::npos) {
        hostPart = authority.substr(0, c);
        portPart = authority.substr(c + 1);
        hasPort = true;
      }
      if (!validRun(hostPart, "")) return std::nullopt;
      url.host = std::string(hostPart);
    }
    if (hasPort && !portPart.empty()) {
      if (portPart.size() > 5) return std::nullopt;
      int port = 0;
      for (char c : portPart) {
        if (!isDigit(c)) return std::nullopt;
        port = port * 10 + (c - '0');
      }
      if (port > 65535) return std::nullopt;
      url.port = port;
    } else if (hasPort) {
      for (char c : portPart)
        if (!isDigit(c)) return std::nullopt;
    }
  }

  if (!validRun(rest, ":@/")) return std::nullopt;
  url.path = std::string(rest);
  return url;
}

std::string Url::string() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (user) out += *user + "@";
    out += hostIsIPLiteral ? "[" + *host + "]" : *host;
    if (port) {
      out += ':';
      out += std::to_string(*port);
    }
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::string Url::fileURLString(std::string_view absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : absolutePath) {
    if (isUnreserved(c) || c == '/') {
      url += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0xF];
    }
  }
  return url;
}

Url Url::appendingPathComponent(std::string_view component, bool isDirectory) const {
  Url copy = *this;
  if (copy.path.empty() || copy.path.back() != '/') copy.path += '/';
  copy.path += component;
  if (isDirectory) copy.path += '/';
  return copy;
}

}  // namespace corvane
