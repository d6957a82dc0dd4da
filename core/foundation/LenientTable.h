#pragma once
// A keyed table stored as one JSON object (device key -> entry) that is decoded entry by entry.
// An entry that does not decode (a newer format, a damaged value) is kept exactly as it was
// written and written back unchanged, so one bad entry never costs the other keys their
// values and a save never drops what could not be read. An entry only replaces a kept one
// when it is set explicitly.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.h"

namespace corvane {

namespace LenientTableCoding {
// The members of the stored object; none when the data is absent, not JSON or not an object.
std::optional<Json> parseObject(const std::optional<std::vector<uint8_t>>& data);
// One compact line of JSON; none when a value cannot be encoded.
std::optional<std::vector<uint8_t>> encode(const Json& object);
}  // namespace LenientTableCoding

template <class T>
class LenientTable {
 public:
  LenientTable() = default;

  // Decodes every member with `T::fromJson`; a member that throws `DecodingError` is kept
  // verbatim. Absent or unreadable data gives an empty table.
  static LenientTable decode(const std::optional<std::vector<uint8_t>>& data) {
    LenientTable table;
    auto root = LenientTableCoding::parseObject(data);
    if (!root) return table;
    table.readable_ = true;
    JsonIn in(*root);
    for (const auto& [key, entry] : root->items()) {
      try {
        table.values_.insert_or_assign(key, in.child(entry, key).template decode<T>());
      } catch (const DecodingError&) {
        table.verbatim_.insert_or_assign(key, entry);
      }
    }
    return table;
  }

  const std::map<std::string, T>& values() const { return values_; }
  // Entries kept as written because they did not decode.
  const std::map<std::string, Json>& undecodable() const { return verbatim_; }
  // False when the stored data was present but not a JSON object.
  bool wasReadable() const { return readable_; }

  const T* find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  // Adds a value without touching a kept entry of the same key: a default handed to a device
  // whose stored entry is unreadable does not overwrite that entry.
  const T& insertDefault(const std::string& key, const T& value) {
    return values_.try_emplace(key, value).first->second;
  }
  // Sets a value explicitly; it replaces a kept entry of the key.
  void set(const std::string& key, T value) {
    verbatim_.erase(key);
    values_.insert_or_assign(key, std::move(value));
  }
  void erase(const std::string& key) {
    verbatim_.erase(key);
    values_.erase(key);
  }

  // The object to store: every decoded value plus every kept entry, kept entries winning over
  // defaults of the same key.
  Json toJson() const {
    Json object = Json::object();
    for (const auto& [key, value] : values_) object[key] = value.toJson();
    for (const auto& [key, entry] : verbatim_) object[key] = entry;
    return object;
  }
  std::optional<std::vector<uint8_t>> encoded() const {
    try {
      return LenientTableCoding::encode(toJson());
    } catch (const EncodingError&) {
      return std::nullopt;
    }
  }

  bool operator==(const LenientTable& other) const {
    return values_ == other.values_ && verbatim_ == other.verbatim_;
  }

  std::map<std::string, T>& mutableValues() { return values_; }

 private:
  std::map<std::string, T> values_;
  std::map<std::string, Json> verbatim_;
  bool readable_ = false;
};

}  // namespace corvane
