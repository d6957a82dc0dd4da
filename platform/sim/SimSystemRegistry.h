#pragma once
// A simulated registry: tests add services of named classes with property trees and take them
// away again.

#include <map>

#include "platform/Batteries.h"

namespace corvane::sim {

class SimSystemRegistry final : public platform::SystemRegistry {
 public:
  // Answers the new service's registry id.
  uint64_t add(const std::string& className, platform::RegistryValue properties);
  // The same service listed under a further class.
  void alsoList(uint64_t registryID, const std::string& className);
  void setProperties(uint64_t registryID, platform::RegistryValue properties);
  void remove(uint64_t registryID);

  std::vector<platform::RegistryService> matchingServices(const std::string& className) override;

 private:
  struct Entry {
    std::vector<std::string> classes;
    platform::RegistryValue properties;
  };
  std::map<uint64_t, Entry> services_;
  uint64_t nextID_ = 0x100000A00;
};

}  // namespace corvane::sim
