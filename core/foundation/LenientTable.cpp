#include "core/foundation/LenientTable.h"

namespace corvane::LenientTableCoding {

std::optional<Json> parseObject(const std::optional<std::vector<uint8_t>>& data) {
  if (!data) return std::nullopt;
  Json root = Json::parse(data->begin(), data->end(), nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) return std::nullopt;
  return root;
}

std::optional<std::vector<uint8_t>> encode(const Json& object) {
  try {
    const std::string text = dumpLine(object);
    return std::vector<uint8_t>(text.begin(), text.end());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace corvane::LenientTableCoding
