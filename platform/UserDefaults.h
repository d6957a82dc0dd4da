#pragma once
// User defaults: named domains of typed values. The program's own domain ("standard"), named
// suites it shares with itself, and other applications' domains, which it only reads.
// Values live in memory; a DefaultsBackingStore keeps them (in memory for the simulated host,
// one JSON file per domain for the live one).
//
// Every change is published per key to the observers of that key and to the observers of any
// key, on the thread that made the change, after the value is stored and never under a lock.
// Once a newer change of a key is stored, an older one is no longer handed to that key's
// observers, so each ends on the latest value; an observer never runs on two threads at once,
// and ending its subscription waits for a call running on another thread (see ObserverChannel).
// Setting a key to the value it already holds is no change.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Published.h"
#include "platform/DefaultsValue.h"

namespace corvane::platform {

class DefaultsBackingStore {
 public:
  using Dictionary = DefaultsValue::Dictionary;
  virtual ~DefaultsBackingStore() = default;

  // Whether a domain of this name can be opened at all.
  virtual bool canOpen(const std::string& domain) const = 0;
  // The stored values of a domain the program writes. A stored form that cannot be read is kept
  // aside (never overwritten) and the domain starts empty.
  virtual Dictionary open(const std::string& domain) = 0;
  // The stored values of a domain the program only reads; none when there are none or they
  // cannot be read. Changes nothing.
  virtual std::optional<Dictionary> read(const std::string& domain) const = 0;
  // Replaces the stored values of a domain; false when they could not be stored.
  virtual bool save(const std::string& domain, const Dictionary& values) = 0;
};

// Domain names become file names: non-empty, at most 200 bytes, no "/", no NUL, not starting
// with "." (so neither "." nor ".." nor a hidden or temporary file).
bool isValidDefaultsDomainName(std::string_view name);

class UserDefaults final {
 public:
  using Dictionary = DefaultsValue::Dictionary;
  using KeyObserver = std::function<void(const std::optional<DefaultsValue>& newValue)>;
  using AnyKeyObserver = std::function<void(const std::string& key)>;

  UserDefaults(std::string domain, std::shared_ptr<DefaultsBackingStore> store);
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  const std::string& domain() const { return domain_; }

  std::optional<DefaultsValue> object(std::string_view key) const;
  bool contains(std::string_view key) const { return object(key).has_value(); }
  // Typed reads: no value when the key is absent or holds another kind (a double key also
  // answers for an integer value).
  std::optional<bool> boolean(std::string_view key) const;
  std::optional<int64_t> integer(std::string_view key) const;
  std::optional<double> real(std::string_view key) const;
  std::optional<std::string> string(std::string_view key) const;
  std::optional<Data> data(std::string_view key) const;
  std::optional<Date> date(std::string_view key) const;
  std::optional<DefaultsValue::Array> array(std::string_view key) const;
  std::optional<Dictionary> dictionary(std::string_view key) const;
  Dictionary dictionaryRepresentation() const;

  void set(const std::string& key, DefaultsValue value);
  void remove(const std::string& key);

  // Called after each change of `key` with its new value (none when removed).
  [[nodiscard]] Subscription observe(std::string key, KeyObserver observer);
  // Called after each change of any key with that key.
  [[nodiscard]] Subscription observeAll(AnyKeyObserver observer);

 private:
  struct Observers;
  void change(const std::string& key, const std::optional<DefaultsValue>& value);

  std::string domain_;
  std::shared_ptr<DefaultsBackingStore> store_;
  mutable std::mutex mutex_;
  Dictionary values_;
  uint64_t changeCount_ = 0;                     // versions of the changes, under mutex_
  std::map<std::string, uint64_t> keyVersions_;  // the latest change of each key, under mutex_
  std::mutex saveMutex_;  // keeps saves in the order of the changes they carry
  std::shared_ptr<Observers> observers_;
};

// The user defaults of one program: its own domain, its suites, and read access to other
// domains.
class UserDefaultsService final {
 public:
  using Dictionary = DefaultsValue::Dictionary;

  UserDefaultsService(std::string ownDomain, std::shared_ptr<DefaultsBackingStore> store);
  UserDefaultsService(const UserDefaultsService&) = delete;
  UserDefaultsService& operator=(const UserDefaultsService&) = delete;

  // The program's own domain.
  UserDefaults& standard() { return *standard_; }
  // A named suite; the same object for the same name. None when it cannot be opened: an invalid
  // name, or the program's own domain (which is the standard defaults).
  std::shared_ptr<UserDefaults> suite(const std::string& name);
  // The stored values of any domain, read only (the current values for the own domain and
  // suites already open).
  std::optional<Dictionary> persistentDomain(const std::string& name);

 private:
  std::string ownDomain_;
  std::shared_ptr<DefaultsBackingStore> store_;
  std::unique_ptr<UserDefaults> standard_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<UserDefaults>> suites_;
};

}  // namespace corvane::platform
