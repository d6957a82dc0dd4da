#pragma once
// User defaults kept in memory: what the program writes stays for the life of the store, so a
// test can rebuild a service over the same store to see what a restart would read. Tests seed
// other applications' domains and mark domains that cannot be opened.

#include <map>
#include <mutex>
#include <set>

#include "platform/UserDefaults.h"

namespace corvane::sim {

class MemoryDefaultsStore final : public platform::DefaultsBackingStore {
 public:
  bool canOpen(const std::string& domain) const override;
  Dictionary open(const std::string& domain) override;
  std::optional<Dictionary> read(const std::string& domain) const override;
  bool save(const std::string& domain, const Dictionary& values) override;

  // Seeds or replaces a domain (another application's, or the program's own before it opens).
  void setDomain(const std::string& domain, Dictionary values);
  // A domain that cannot be opened as a suite and reads as absent.
  void setUnavailable(const std::string& domain, bool unavailable = true);
  // Makes later saves fail (the values stay in memory of the UserDefaults).
  void setFailSaves(bool fail);
  // How often a domain was saved.
  int saveCount(const std::string& domain) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Dictionary> domains_;
  std::set<std::string> unavailable_;
  std::map<std::string, int> saves_;
  bool failSaves_ = false;
};

}  // namespace corvane::sim
