#pragma once
// The system registry's services and their property trees, searched for battery values (the
// readers look for "BatteryPercent", "BatteryStatus" and so on, nested anywhere in a service's
// properties). A dictionary keeps the order in which the registry enumerates it.

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::platform {

struct RegistryEntry;

struct RegistryValue {
  enum class Kind { number, text, dictionary, array };
  Kind kind = Kind::number;
  int64_t number = 0;
  std::string text;
  std::vector<RegistryEntry> dictionary;
  std::vector<RegistryValue> array;

  // Defined below RegistryEntry: making a value needs the vector of entries complete.
  static RegistryValue of(int64_t v);
  static RegistryValue of(std::string v);
  static RegistryValue of(const char* v);
  static RegistryValue dictionaryOf(std::vector<RegistryEntry> entries);
  bool operator==(const RegistryValue&) const;
};

struct RegistryEntry {
  std::string key;
  RegistryValue value;
  bool operator==(const RegistryEntry&) const = default;
};

inline RegistryValue RegistryValue::of(int64_t v) {
  RegistryValue r;
  r.number = v;
  return r;
}

inline RegistryValue RegistryValue::of(std::string v) {
  RegistryValue r;
  r.kind = Kind::text;
  r.text = std::move(v);
  return r;
}

inline RegistryValue RegistryValue::of(const char* v) { return of(std::string(v)); }

inline RegistryValue RegistryValue::dictionaryOf(std::vector<RegistryEntry> entries) {
  RegistryValue r;
  r.kind = Kind::dictionary;
  r.dictionary = std::move(entries);
  return r;
}

inline bool RegistryValue::operator==(const RegistryValue& o) const {
  return kind == o.kind && number == o.number && text == o.text && dictionary == o.dictionary && array == o.array;
}

struct RegistryService {
  uint64_t registryID = 0;
  RegistryValue properties;  // a dictionary
  bool operator==(const RegistryService&) const = default;
};

class SystemRegistry {
 public:
  virtual ~SystemRegistry() = default;
  // The services of one class, in the registry's order; empty when none (or the class is
  // unknown here).
  virtual std::vector<RegistryService> matchingServices(const std::string& className) = 0;
};

// The class under which device batteries are listed.
inline constexpr const char* kDeviceBatteryServiceClass = "AppleDeviceManagementHIDEventService";

}  // namespace corvane::platform
