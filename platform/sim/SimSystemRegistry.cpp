#include "platform/sim/SimSystemRegistry.h"

#include <algorithm>

namespace corvane::sim {

uint64_t SimSystemRegistry::add(const std::string& className, platform::RegistryValue properties) {
  const uint64_t id = nextID_++;
  services_[id] = Entry{{className}, std::move(properties)};
  return id;
}

void SimSystemRegistry::alsoList(uint64_t registryID, const std::string& className) {
  if (auto it = services_.find(registryID); it != services_.end()) it->second.classes.push_back(className);
}

void SimSystemRegistry::setProperties(uint64_t registryID, platform::RegistryValue properties) {
  if (auto it = services_.find(registryID); it != services_.end()) it->second.properties = std::move(properties);
}

void SimSystemRegistry::remove(uint64_t registryID) { services_.erase(registryID); }

std::vector<platform::RegistryService> SimSystemRegistry::matchingServices(const std::string& className) {
  std::vector<platform::RegistryService> out;
  for (const auto& [id, entry] : services_) {
    if (std::find(entry.classes.begin(), entry.classes.end(), className) != entry.classes.end())
      out.push_back({id, entry.properties});
  }
  return out;
}

}  // namespace corvane::sim
