#pragma once
// The one JSON coding kit of the program. Every stored or exchanged type codes through it,
// so the conventions live here:
//  - a structure is an object keyed by field name; readers ignore unknown keys;
//  - an optional field is omitted when it holds no value; absent and null read alike;
//  - an enumeration without payload is its raw value (EnumTraits below);
//  - an enumeration with payloads is an object with exactly one key naming its case, whose
//    value holds the payload labels ("_0" for an unlabelled payload, {} for none); unknown
//    keys are ignored and zero or several case keys fail with kInvalidKeyCount;
//  - UUIDs upper-case, dates as numbers (seconds since 2001), Data as Base64;
//  - integers: a JSON integer, or a number with an integral value, reads as an integer when it
//    fits the target width; booleans never read as numbers; a fraction or an out-of-range value
//    fails rather than wrapping or truncating;
//  - a non-finite double cannot be encoded (EncodingError).
// Output forms: dumpFile() pretty-prints with sorted keys (configuration and other files);
// OrderedJson keeps declared key order, and dumpLine() writes it compact on one line
// (diagnostic event lines); escapeSlashes() writes "/" as "\/" where a file format wants it;
// Date offers whole-second ISO 8601 for formats that store dates as text.
//
// A type takes part by declaring
//     static T fromJson(const JsonIn& in);   Json toJson() const;
// or, for an enumeration without payload, a specialisation of EnumTraits.

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/foundation/Data.h"
#include "core/foundation/Date.h"
#include "core/foundation/Uuid.h"

namespace corvane {

using Json = nlohmann::json;                // objects keep keys sorted
using OrderedJson = nlohmann::ordered_json; // objects keep insertion (declared) order

inline constexpr std::string_view kInvalidKeyCount = "Invalid number of keys found, expected one.";

class DecodingError : public std::runtime_error {
 public:
  enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };
  DecodingError(Kind kind, std::string codingPath, std::string description);
  Kind kind() const { return kind_; }
  const std::string& codingPath() const { return codingPath_; }
  const std::string& description() const { return description_; }

 private:
  Kind kind_;
  std::string codingPath_;
  std::string description_;
};

class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raw values of an enumeration without payload. Specialise with
//   static constexpr std::string_view typeName = "ButtonPressKind";
//   static constexpr std::array table{ std::pair{E::a, std::string_view("a")}, ... };
// (or int64_t raw values). The table order is the declared case order (allCases).
template <class E>
struct EnumTraits;

template <class E>
concept RawEnum = std::is_enum_v<E> && requires { EnumTraits<E>::table; };

template <RawEnum E>
using RawValueType = typename std::remove_cvref_t<decltype(EnumTraits<E>::table[0])>::second_type;

template <RawEnum E>
constexpr auto rawValue(E value) {
  for (const auto& [c, raw] : EnumTraits<E>::table) {
    if (c == value) return raw;
  }
  return EnumTraits<E>::table[0].second;  // unreachable for a declared case
}

template <RawEnum E>
constexpr std::optional<E> enumFromRaw(const RawValueType<E>& raw) {
  for (const auto& [c, r] : EnumTraits<E>::table) {
    if (r == raw) return c;
  }
  return std::nullopt;
}

template <RawEnum E>
constexpr auto allCases() {
  std::array<E, EnumTraits<E>::table.size()> cases{};
  for (size_t i = 0; i < cases.size(); ++i) cases[i] = EnumTraits<E>::table[i].first;
  return cases;
}

class JsonIn;

template <class T>
concept JsonDecodable = requires(const JsonIn& in) {
  { T::fromJson(in) } -> std::convertible_to<T>;
};
template <class T>
concept JsonEncodable = requires(const T& t) {
  { t.toJson() } -> std::convertible_to<Json>;
};

template <class T>
struct JsonCoder;  // defined below for the built-in types

// A read-only view of one JSON value together with its coding path, for error messages.
class JsonIn {
 public:
  explicit JsonIn(const Json& json, std::string path = {}) : json_(&json), path_(std::move(path)) {}

  const Json& json() const { return *json_; }
  const std::string& path() const { return path_; }
  bool isNull() const { return json_->is_null(); }

  // Present and not null.
  bool contains(std::string_view key) const;
  // The value under a key; fails with keyNotFound when absent. Requires an object.
  JsonIn operator[](std::string_view key) const;
  // The elements of an array (fails when this is not an array).
  std::vector<JsonIn> elements() const;
  // The keys of an object in the order they are stored (sorted).
  std::vector<std::string> keys() const;

  void requireObject() const;
  void requireArray() const;
  [[noreturn]] void fail(DecodingError::Kind kind, const std::string& description) const;
  [[noreturn]] void typeMismatch(std::string_view expected) const;

  // This value as T.
  template <class T>
  T decode() const {
    return JsonCoder<T>::decode(*this);
  }
  // A required key: absent fails with keyNotFound, null with valueNotFound.
  template <class T>
  T required(std::string_view key) const {
    JsonIn v = (*this)[key];
    if (v.isNull()) v.fail(DecodingError::Kind::valueNotFound, "Expected value but found null instead.");
    return v.decode<T>();
  }
  // An optional key: absent or null give no value; a present value of the wrong form fails.
  template <class T>
  std::optional<T> optional(std::string_view key) const {
    requireObject();
    if (!contains(key)) return std::nullopt;
    return (*this)[key].template decode<T>();
  }
  // An optional key with a default for absent or null.
  template <class T>
  T value(std::string_view key, T fallback) const {
    auto v = optional<T>(key);
    return v ? std::move(*v) : std::move(fallback);
  }

  // Enumeration with payloads: the one key of this object that names a case in `knownCases`,
  // and its payload. Keys naming no case are ignored; none or several fail with kInvalidKeyCount.
  std::pair<std::string, JsonIn> singleCase(std::span<const std::string_view> knownCases) const;
  template <size_t N>
  std::pair<std::string, JsonIn> singleCase(const std::array<std::string_view, N>& knownCases) const {
    return singleCase(std::span<const std::string_view>(knownCases.data(), N));
  }

  JsonIn child(const Json& value, std::string_view component) const;

 private:
  const Json* json_;
  std::string path_;
};

// ----- encoding -----

template <class T>
Json toJson(const T& value) {
  return JsonCoder<T>::encode(value);
}

// Sets `key` only when the optional holds a value.
template <class T>
void putOptional(Json& object, std::string_view key, const std::optional<T>& value) {
  if (value) object[std::string(key)] = toJson(*value);
}

// {"caseName": payload}; payload defaults to {} for a case without payload.
Json caseObject(std::string_view caseName, Json payload = Json::object());
// {"_0": value}, the payload of a case with one unlabelled value.
Json unlabelled(Json value);

// Sorted keys, pretty-printed: the form of every file the program writes.
std::string dumpFile(const Json& json);
// Declared key order, one compact line.
std::string dumpLine(const OrderedJson& json);
std::string dumpLine(const Json& json);
// Writes every "/" inside strings as "\/" (only strings can hold "/" in JSON text).
std::string escapeSlashes(std::string text);
// Parses text; malformed text fails as dataCorrupted with the parser's message.
Json parseJson(std::string_view text);

// Decode a whole value (root path "").
template <class T>
T decodeJson(const Json& json) {
  return JsonIn(json).decode<T>();
}

// ----- built-in coders -----

template <>
struct JsonCoder<bool> {
  static bool decode(const JsonIn& in) {
    if (!in.json().is_boolean()) in.typeMismatch("Bool");
    return in.json().get<bool>();
  }
  static Json encode(bool v) { return v; }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct JsonCoder<T> {
  static T decode(const JsonIn& in) {
    const Json& j = in.json();
    if (j.is_number_unsigned()) {
      auto v = j.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) outOfRange(in);
      return static_cast<T>(v);
    }
    if (j.is_number_integer()) {
      auto v = j.get<int64_t>();
      if constexpr (std::is_unsigned_v<T>) {
        if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())) outOfRange(in);
      } else {
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<int64_t>(std::numeric_limits<T>::max()))
          outOfRange(in);
      }
      return static_cast<T>(v);
    }
    if (j.is_number_float()) {
      double d = j.get<double>();
      if (!std::isfinite(d) || std::trunc(d) != d) outOfRange(in);
      // max() + 1 is a power of two and exact in double; min() is exact too.
      const double upper = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
      const double lower = static_cast<double>(std::numeric_limits<T>::min());
      if (d < lower || d >= upper) outOfRange(in);
      // An integer literal below the 64-bit range reaches here rounded to exactly -2^63; the
      // bound itself parses as an integer, so as a double it is taken as out of range.
      if constexpr (std::is_signed_v<T> && sizeof(T) == sizeof(int64_t)) {
        if (d == lower) outOfRange(in);
      }
      return static_cast<T>(d);
    }
    in.typeMismatch("integer");
  }
  static Json encode(T v) { return v; }

 private:
  [[noreturn]] static void outOfRange(const JsonIn& in) {
    in.fail(DecodingError::Kind::dataCorrupted,
            "Parsed JSON number <" + in.json().dump() + "> does not fit in the integer type.");
  }
};

template <class T>
  requires std::is_floating_point_v<T>
struct JsonCoder<T> {
  static T decode(const JsonIn& in) {
    if (!in.json().is_number()) in.typeMismatch("number");
    return static_cast<T>(in.json().get<double>());
  }
  static Json encode(T v) {
    if (!std::isfinite(v)) throw EncodingError("Unable to encode a non-finite number.");
    return static_cast<double>(v);
  }
};

template <>
struct JsonCoder<std::string> {
  static std::string decode(const JsonIn& in) {
    if (!in.json().is_string()) in.typeMismatch("String");
    return in.json().get<std::string>();
  }
  static Json encode(const std::string& v) { return v; }
};

template <>
struct JsonCoder<Uuid> {
  static Uuid decode(const JsonIn& in);
  static Json encode(const Uuid& v) { return v.uuidString(); }
};

template <>
struct JsonCoder<Date> {
  static Date decode(const JsonIn& in);
  static Json encode(const Date& v) { return JsonCoder<double>::encode(v.secondsSinceReferenceDate); }
};

template <>
struct JsonCoder<Data> {
  static Data decode(const JsonIn& in);
  static Json encode(const Data& v) { return v.base64(); }
};

template <RawEnum E>
struct JsonCoder<E> {
  static E decode(const JsonIn& in) {
    using Raw = RawValueType<E>;
    using Held = std::conditional_t<std::is_same_v<Raw, std::string_view>, std::string, Raw>;
    const Held raw = in.decode<Held>();
    for (const auto& [c, r] : EnumTraits<E>::table) {
      if (r == Raw(raw)) return c;
    }
    std::string message = "Cannot initialize ";
    message += EnumTraits<E>::typeName;
    if constexpr (std::is_same_v<Raw, std::string_view>) {
      message += " from invalid String value ";
      message += raw;
    } else {
      message += " from invalid Int value ";
      message += std::to_string(raw);
    }
    in.fail(DecodingError::Kind::dataCorrupted, message);
  }
  static Json encode(E v) {
    auto raw = rawValue(v);
    if constexpr (std::is_same_v<decltype(raw), std::string_view>) {
      return std::string(raw);
    } else {
      return raw;
    }
  }
};

template <class T>
  requires(JsonDecodable<T> || JsonEncodable<T>)
struct JsonCoder<T> {
  static T decode(const JsonIn& in) { return T::fromJson(in); }
  static Json encode(const T& v) { return v.toJson(); }
};

template <class T>
struct JsonCoder<std::optional<T>> {
  static std::optional<T> decode(const JsonIn& in) {
    if (in.isNull()) return std::nullopt;
    return in.decode<T>();
  }
  static Json encode(const std::optional<T>& v) { return v ? toJson(*v) : Json(nullptr); }
};

template <class T>
struct JsonCoder<std::vector<T>> {
  static std::vector<T> decode(const JsonIn& in) {
    std::vector<T> out;
    for (const JsonIn& e : in.elements()) out.push_back(e.decode<T>());
    return out;
  }
  static Json encode(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(toJson(e));
    return a;
  }
};

template <class T>
struct JsonCoder<std::set<T>> {
  static std::set<T> decode(const JsonIn& in) {
    std::set<T> out;
    for (const JsonIn& e : in.elements()) out.insert(e.decode<T>());
    return out;
  }
  static Json encode(const std::set<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(toJson(e));
    return a;
  }
};

// String-keyed dictionaries as objects; integer-keyed ones as objects with decimal keys.
template <class K, class V>
struct JsonCoder<std::map<K, V>> {
  static std::map<K, V> decode(const JsonIn& in) {
    in.requireObject();
    std::map<K, V> out;
    for (const auto& [key, value] : in.json().items()) {
      JsonIn child = in.child(value, key);
      out.emplace(decodeKey(child, key), child.template decode<V>());
    }
    return out;
  }
  static Json encode(const std::map<K, V>& v) {
    Json o = Json::object();
    for (const auto& [key, value] : v) o[encodeKey(key)] = toJson(value);
    return o;
  }

 private:
  static K decodeKey(const JsonIn& at, const std::string& key) {
    if constexpr (std::is_same_v<K, std::string>) {
      return key;
    } else if constexpr (std::is_integral_v<K>) {
      K parsed{};
      auto result = std::from_chars(key.data(), key.data() + key.size(), parsed);
      if (key.empty() || result.ec != std::errc() || result.ptr != key.data() + key.size())
        at.fail(DecodingError::Kind::dataCorrupted, "Expected an integer dictionary key but found \"" + key + "\".");
      return parsed;
    } else if constexpr (RawEnum<K>) {
      Json k = key;
      return JsonIn(k, at.path()).template decode<K>();
    } else {
      return K::fromKey(at, key);
    }
  }
  static std::string encodeKey(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
      return key;
    } else if constexpr (std::is_integral_v<K>) {
      return std::to_string(key);
    } else if constexpr (RawEnum<K>) {
      return std::string(rawValue(key));
    } else {
      return key.toKey();
    }
  }
};

}  // namespace corvane
