#include "core/foundation/Data.h"

namespace corvane {

std::string Data::base64() const {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  if (i + 1 == bytes.size()) {
    uint32_t v = bytes[i] << 16;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<Data> Data::fromBase64(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) return std::nullopt;
  Data out;
  out.bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int a = value(text[i]), b = value(text[i + 1]);
    if (a < 0 || b < 0) return std::nullopt;
    char c3 = text[i + 2], c4 = text[i + 3];
    if (last && c3 == '=' && c4 == '=') {
      out.bytes.push_back(static_cast<uint8_t>((a << 2) | (b >> 4)));
      break;
    }
    int c = value(c3);
    if (c < 0) return std::nullopt;
    if (last && c4 == '=') {
      out.bytes.push_back(static_cast<uint8_t>((a << 2) | (b >> 4)));
      out.bytes.push_back(static_cast<uint8_t>(((b & 15) << 4) | (c >> 2)));
      break;
    }
    int d = value(c4);
    if (d < 0) return std::nullopt;
    out.bytes.push_back(static_cast<uint8_t>((a << 2) | (b >> 4)));
    out.bytes.push_back(static_cast<uint8_t>(((b & 15) << 4) | (c >> 2)));
    out.bytes.push_back(static_cast<uint8_t>(((c & 3) << 6) | d));
  }
  return out;
}

}  // namespace corvane
