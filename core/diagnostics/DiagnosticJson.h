#pragma once
// Diagnostic records write their keys in declared order (event lines are read by people and
// diffed across runs); these helpers build such objects from the kit's coders.

#include <optional>
#include <string_view>

#include "core/foundation/Json.h"

namespace corvane::diagnostics_json {

template <class T>
concept HasOrderedJson = requires(const T& t) {
  { t.toOrderedJson() } -> std::convertible_to<OrderedJson>;
};

template <class T>
OrderedJson ordered(const T& value) {
  if constexpr (HasOrderedJson<T>) {
    return value.toOrderedJson();
  } else {
    return OrderedJson(toJson(value));
  }
}

template <class T>
void put(OrderedJson& object, std::string_view key, const T& value) {
  object[std::string(key)] = ordered(value);
}

template <class T>
void putOptional(OrderedJson& object, std::string_view key, const std::optional<T>& value) {
  if (value) object[std::string(key)] = ordered(*value);
}

// The sorted-key form of a record that builds its declared-order form.
template <class T>
Json sorted(const T& value) {
  return Json(value.toOrderedJson());
}

// Whole-second ISO 8601 in UTC, the date form of every diagnostic file.
OrderedJson isoDate(const Date& date);
Date decodeIsoDate(const JsonIn& in);

}  // namespace corvane::diagnostics_json
