#pragma once
// A record coded as an object of its fields, described once as a table of keys and members:
//
//     constexpr auto kFields = jsonFields(jsonField("id", &Item::id), jsonField("name", &Item::name));
//     Json Item::toJson() const { return kFields.encode(*this); }
//     Item Item::fromJson(const JsonIn& in) { return kFields.decode(in); }
//
// Encoding writes every member under its key, a std::optional member only when it holds a
// value. Decoding requires an object, starts from a default-constructed record and reads the
// fields in table order: a plain member is required, a std::optional member may be absent or
// null. A record with defaults for absent keys, normalisation or several forms keeps its own
// code.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "core/foundation/Json.h"

namespace corvane {

template <class T, class M>
struct JsonField {
  std::string_view key;
  M T::*member;
};

template <class T, class M>
constexpr JsonField<T, M> jsonField(std::string_view key, M T::*member) {
  return {key, member};
}

namespace json_fields_detail {
template <class M>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
}  // namespace json_fields_detail

template <class T, class... M>
class JsonFields {
 public:
  constexpr explicit JsonFields(JsonField<T, M>... fields) : fields_(fields...) {}

  Json encode(const T& value) const {
    Json object = Json::object();
    std::apply([&](const auto&... field) { (put(object, value, field), ...); }, fields_);
    return object;
  }

  T decode(const JsonIn& in) const {
    in.requireObject();
    T value{};
    std::apply([&](const auto&... field) { (read(in, value, field), ...); }, fields_);
    return value;
  }

 private:
  template <class F>
  static void put(Json& object, const T& value, const JsonField<T, F>& field) {
    if constexpr (json_fields_detail::IsOptional<F>::value) {
      putOptional(object, field.key, value.*field.member);
    } else {
      object[std::string(field.key)] = toJson(value.*field.member);
    }
  }

  template <class F>
  static void read(const JsonIn& in, T& value, const JsonField<T, F>& field) {
    if constexpr (json_fields_detail::IsOptional<F>::value) {
      value.*field.member = in.template optional<typename F::value_type>(field.key);
    } else {
      value.*field.member = in.template required<F>(field.key);
    }
  }

  std::tuple<JsonField<T, M>...> fields_;
};

template <class T, class... M>
constexpr JsonFields<T, M...> jsonFields(JsonField<T, M>... fields) {
  return JsonFields<T, M...>(fields...);
}

}  // namespace corvane
