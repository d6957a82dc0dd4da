#include "core/foundation/Json.h"

namespace corvane {

DecodingError::DecodingError(Kind kind, std::string codingPath, std::string description)
    : std::runtime_error(description + (codingPath.empty() ? std::string() : " (at " + codingPath + ")")),
      kind_(kind),
      codingPath_(std::move(codingPath)),
      description_(std::move(description)) {}

JsonIn JsonIn::child(const Json& value, std::string_view component) const {
  std::string p = path_;
  if (!p.empty()) p += '.';
  p += component;
  return JsonIn(value, std::move(p));
}

void JsonIn::fail(DecodingError::Kind kind, const std::string& description) const {
  throw DecodingError(kind, path_, description);
}

void JsonIn::typeMismatch(std::string_view expected) const {
  std::string found = json_->is_null() ? "null" : std::string(json_->type_name());
  fail(DecodingError::Kind::typeMismatch,
       "Expected to decode " + std::string(expected) + " but found " + found + " instead.");
}

void JsonIn::requireObject() const {
  if (!json_->is_object()) typeMismatch("Dictionary<String, Any>");
}

void JsonIn::requireArray() const {
  if (!json_->is_array()) typeMismatch("Array<Any>");
}

bool JsonIn::contains(std::string_view key) const {
  if (!json_->is_object()) return false;
  auto it = json_->find(key);
  return it != json_->end() && !it->is_null();
}

JsonIn JsonIn::operator[](std::string_view key) const {
  requireObject();
  auto it = json_->find(key);
  if (it == json_->end()) {
    throw DecodingError(DecodingError::Kind::keyNotFound, path_,
                        "No value associated with key \"" + std::string(key) + "\".");
  }
  return child(*it, key);
}

std::vector<JsonIn> JsonIn::elements() const {
  requireArray();
  std::vector<JsonIn> out;
  out.reserve(json_->size());
  size_t index = 0;
  for (const Json& e : *json_) out.push_back(child(e, "Index " + std::to_string(index++)));
  return out;
}

std::vector<std::string> JsonIn::keys() const {
  requireObject();
  std::vector<std::string> out;
  for (const auto& item : json_->items()) out.push_back(item.key());
  return out;
}

std::pair<std::string, JsonIn> JsonIn::singleCase(std::span<const std::string_view> knownCases) const {
  requireObject();
  const Json* found = nullptr;
  std::string name;
  size_t count = 0;
  for (const auto& item : json_->items()) {
    for (std::string_view known : knownCases) {
      if (item.key() == known) {
        ++count;
        found = &item.value();
        name = item.key();
        break;
      }
    }
  }
  if (count != 1) fail(DecodingError::Kind::typeMismatch, std::string(kInvalidKeyCount));
  return {name, child(*found, name)};
}

Json caseObject(std::string_view caseName, Json payload) {
  Json o = Json::object();
  o[std::string(caseName)] = std::move(payload);
  return o;
}

Json unlabelled(Json value) {
  Json o = Json::object();
  o["_0"] = std::move(value);
  return o;
}

std::string dumpFile(const Json& json) { return json.dump(2); }

std::string dumpLine(const OrderedJson& json) { return json.dump(); }

std::string dumpLine(const Json& json) { return json.dump(); }

std::string escapeSlashes(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

Json parseJson(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    // Numbers out of range ("1e999") fail as out_of_range, not parse_error: both are bad data.
    throw DecodingError(DecodingError::Kind::dataCorrupted, "",
                        std::string("The given data was not valid JSON. ") + e.what());
  }
}

Uuid JsonCoder<Uuid>::decode(const JsonIn& in) {
  std::string text = in.decode<std::string>();
  auto u = Uuid::parse(text);
  if (!u) in.fail(DecodingError::Kind::dataCorrupted, "Attempted to decode UUID from invalid UUID string.");
  return *u;
}

Date JsonCoder<Date>::decode(const JsonIn& in) { return Date{in.decode<double>()}; }

Data JsonCoder<Data>::decode(const JsonIn& in) {
  std::string text = in.decode<std::string>();
  auto d = Data::fromBase64(text);
  if (!d) in.fail(DecodingError::Kind::dataCorrupted, "Encountered Data is not valid Base64.");
  return *d;
}

}  // namespace corvane
