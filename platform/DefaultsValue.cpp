#include "platform/DefaultsValue.h"

#include <array>
#include <bit>
#include <cmath>

namespace corvane::platform {

namespace {

constexpr std::array<std::string_view, 8> kKindNames{"bool", "integer", "double", "string",
                                                      "data", "date",    "array",  "dictionary"};

Json encodeDouble(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

double decodeDouble(const JsonIn& in) {
  if (in.json().is_string()) {
    const auto& s = in.json().get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<double>::infinity();
    if (s == "-inf") return -std::numeric_limits<double>::infinity();
  }
  return in.decode<double>();
}

}  // namespace

std::string_view DefaultsValue::kindName(Kind kind) { return kKindNames[static_cast<size_t>(kind)]; }

std::optional<double> DefaultsValue::asDouble() const {
  if (const double* d = std::get_if<double>(&storage_)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&storage_)) return static_cast<double>(*i);
  return std::nullopt;
}

bool DefaultsValue::operator==(const DefaultsValue& other) const {
  if (storage_.index() != other.storage_.index()) return false;
  // Doubles and dates by bit pattern: NaN equals itself (setting it again is no change) and
  // -0.0 differs from 0.0 (it is stored differently).
  if (const double* d = std::get_if<double>(&storage_))
    return std::bit_cast<uint64_t>(*d) == std::bit_cast<uint64_t>(std::get<double>(other.storage_));
  if (const Date* d = std::get_if<Date>(&storage_))
    return std::bit_cast<uint64_t>(d->secondsSinceReferenceDate) ==
           std::bit_cast<uint64_t>(std::get<Date>(other.storage_).secondsSinceReferenceDate);
  return storage_ == other.storage_;  // containers compare their elements with this operator
}

Json DefaultsValue::toJson() const {
  Json payload = std::visit(
      [](const auto& v) -> Json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, double>) {
          return encodeDouble(v);
        } else if constexpr (std::is_same_v<V, Date>) {
          return encodeDouble(v.secondsSinceReferenceDate);
        } else if constexpr (std::is_same_v<V, Array>) {
          Json a = Json::array();
          for (const auto& e : v) a.push_back(e.toJson());
          return a;
        } else if constexpr (std::is_same_v<V, Dictionary>) {
          return defaultsDictionaryToJson(v);
        } else {
          return corvane::toJson(v);
        }
      },
      storage_);
  Json o = Json::object();
  o[std::string(kindName(kind()))] = std::move(payload);
  return o;
}

DefaultsValue DefaultsValue::fromJson(const JsonIn& in) { return fromJson(in, 0); }

DefaultsValue DefaultsValue::fromJson(const JsonIn& in, int depth) {
  in.requireObject();
  auto [name, payload] = in.singleCase(kKindNames);
  if (payload.isNull()) payload.fail(DecodingError::Kind::valueNotFound, "Expected value but found null instead.");
  if (name == "bool") return payload.decode<bool>();
  if (name == "integer") return payload.decode<int64_t>();
  if (name == "double") return decodeDouble(payload);
  if (name == "string") return payload.decode<std::string>();
  if (name == "data") return payload.decode<Data>();
  if (name == "date") return Date{decodeDouble(payload)};
  if (name == "array") {
    Array a;
    if (depth >= kMaxNesting) payload.fail(DecodingError::Kind::dataCorrupted, nestingTooDeep());
    for (const JsonIn& e : payload.elements()) a.push_back(fromJson(e, depth + 1));
    return a;
  }
  if (depth >= kMaxNesting) payload.fail(DecodingError::Kind::dataCorrupted, nestingTooDeep());
  return dictionaryFromJson(payload, depth + 1);
}

std::string DefaultsValue::nestingTooDeep() {
  std::string text = "Arrays and dictionaries are nested more than ";
  text += std::to_string(kMaxNesting);
  text += " levels deep.";
  return text;
}

DefaultsValue::Dictionary DefaultsValue::dictionaryFromJson(const JsonIn& in, int depth) {
  in.requireObject();
  Dictionary out;
  for (const auto& [key, value] : in.json().items()) out.emplace(key, fromJson(in.child(value, key), depth));
  return out;
}

Json defaultsDictionaryToJson(const DefaultsValue::Dictionary& values) {
  Json o = Json::object();
  for (const auto& [key, value] : values) o[key] = value.toJson();
  return o;
}

DefaultsValue::Dictionary defaultsDictionaryFromJson(const JsonIn& in) { return DefaultsValue::dictionaryFromJson(in, 0); }

}  // namespace corvane::platform
