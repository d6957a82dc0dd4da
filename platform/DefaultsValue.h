#pragma once
// One value of the user defaults: a bool, integer, double, string, data, date, or an array or
// dictionary of such values. The kind is part of the value and survives storage: 3 and 3.0 are
// different values, and so are data and the string of its Base64 text.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/foundation/Json.h"

namespace corvane::platform {

class DefaultsValue {
 public:
  using Array = std::vector<DefaultsValue>;
  using Dictionary = std::map<std::string, DefaultsValue>;
  // In the order of the stored alternatives.
  enum class Kind { boolean, integer, real, string, data, date, array, dictionary };

  DefaultsValue(bool v) : storage_(v) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  DefaultsValue(I v) : storage_(checkedInteger(v)) {}
  DefaultsValue(double v) : storage_(v) {}
  DefaultsValue(std::string v) : storage_(std::move(v)) {}
  DefaultsValue(const char* v) : storage_(std::string(v)) {}
  DefaultsValue(Data v) : storage_(std::move(v)) {}
  DefaultsValue(Date v) : storage_(v) {}
  DefaultsValue(Array v) : storage_(std::move(v)) {}
  DefaultsValue(Dictionary v) : storage_(std::move(v)) {}

  Kind kind() const { return static_cast<Kind>(storage_.index()); }

  // Each answers only for its own kind, except asDouble(), which also widens an integer.
  std::optional<bool> asBool() const { return get<bool>(); }
  std::optional<int64_t> asInteger() const { return get<int64_t>(); }
  std::optional<double> asDouble() const;
  std::optional<std::string> asString() const { return get<std::string>(); }
  std::optional<Data> asData() const { return get<Data>(); }
  std::optional<Date> asDate() const { return get<Date>(); }
  std::optional<Array> asArray() const { return get<Array>(); }
  std::optional<Dictionary> asDictionary() const { return get<Dictionary>(); }

  // Doubles and dates compare by bit pattern (NaN equals NaN, -0.0 differs from 0.0), so that
  // setting the same value again is no change.
  bool operator==(const DefaultsValue& other) const;

  // Arrays and dictionaries nest at most this deep in a stored form (the top dictionary not
  // counted); a deeper one fails to decode rather than exhaust the stack.
  static constexpr int kMaxNesting = 64;

  // Stored form: an object with one key naming the kind ("bool", "integer", "double", "string",
  // "data", "date", "array", "dictionary"); data as Base64, dates as numbers, a non-finite double
  // or date as the string "nan", "inf" or "-inf".
  Json toJson() const;
  static DefaultsValue fromJson(const JsonIn& in);

  static std::string_view kindName(Kind kind);

 private:
  friend Dictionary defaultsDictionaryFromJson(const JsonIn& in);
  static DefaultsValue fromJson(const JsonIn& in, int depth);
  static Dictionary dictionaryFromJson(const JsonIn& in, int depth);
  static std::string nestingTooDeep();

  template <class I>
  static int64_t checkedInteger(I v) {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(int64_t)) {
      if (v > static_cast<I>(std::numeric_limits<int64_t>::max()))
        throw std::out_of_range("Integer too large for a defaults value.");
    }
    return static_cast<int64_t>(v);
  }
  template <class T>
  std::optional<T> get() const {
    if (const T* v = std::get_if<T>(&storage_)) return *v;
    return std::nullopt;
  }

  std::variant<bool, int64_t, double, std::string, Data, Date, Array, Dictionary> storage_;
};

// A dictionary of values as it is stored: {"key": value-object, ...}.
Json defaultsDictionaryToJson(const DefaultsValue::Dictionary& values);
DefaultsValue::Dictionary defaultsDictionaryFromJson(const JsonIn& in);

}  // namespace corvane::platform
