#include "platform/sim/MemoryDefaultsStore.h"

namespace corvane::sim {

bool MemoryDefaultsStore::canOpen(const std::string& domain) const {
  std::scoped_lock guard(mutex_);
  return !unavailable_.contains(domain);
}

MemoryDefaultsStore::Dictionary MemoryDefaultsStore::open(const std::string& domain) {
  std::scoped_lock guard(mutex_);
  auto it = domains_.find(domain);
  return it == domains_.end() ? Dictionary{} : it->second;
}

std::optional<MemoryDefaultsStore::Dictionary> MemoryDefaultsStore::read(const std::string& domain) const {
  std::scoped_lock guard(mutex_);
  if (unavailable_.contains(domain)) return std::nullopt;
  auto it = domains_.find(domain);
  if (it == domains_.end()) return std::nullopt;
  return it->second;
}

bool MemoryDefaultsStore::save(const std::string& domain, const Dictionary& values) {
  std::scoped_lock guard(mutex_);
  if (failSaves_) return false;
  domains_[domain] = values;
  ++saves_[domain];
  return true;
}

void MemoryDefaultsStore::setDomain(const std::string& domain, Dictionary values) {
  std::scoped_lock guard(mutex_);
  domains_[domain] = std::move(values);
}

void MemoryDefaultsStore::setUnavailable(const std::string& domain, bool unavailable) {
  std::scoped_lock guard(mutex_);
  if (unavailable) {
    unavailable_.insert(domain);
  } else {
    unavailable_.erase(domain);
  }
}

void MemoryDefaultsStore::setFailSaves(bool fail) {
  std::scoped_lock guard(mutex_);
  failSaves_ = fail;
}

int MemoryDefaultsStore::saveCount(const std::string& domain) const {
  std::scoped_lock guard(mutex_);
  auto it = saves_.find(domain);
  return it == saves_.end() ? 0 : it->second;
}

}  // namespace corvane::sim
