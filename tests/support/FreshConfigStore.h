#pragma once
// A store over a given configuration in the simulated host's folder, as at a first start. The
// file an earlier store of the same test wrote is removed first: a store reads an existing file
// instead of the configuration it is given.

#include <filesystem>
#include <memory>
#include <utility>

#include "app/store/ConfigStore.h"
#include "platform/Host.h"

namespace corvane::test_support {

inline std::unique_ptr<ConfigStore> freshConfigStore(platform::Host& host, CorvaneConfiguration configuration) {
  std::filesystem::remove(host.paths().applicationSupport / "Corvane" / "config.v1.json");
  return std::make_unique<ConfigStore>(host, std::nullopt, std::move(configuration));
}

// The stored profile with `id`; an empty profile when the store has none.
inline Profile storedProfile(const ConfigStore& store, const Uuid& id) {
  for (const Profile& p : store.configuration().profiles) {
    if (p.id == id) return p;
  }
  return Profile{};
}

}  // namespace corvane::test_support
