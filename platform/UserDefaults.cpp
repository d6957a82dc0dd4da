#include "platform/UserDefaults.h"

#include <algorithm>

namespace corvane::platform {

bool isValidDefaultsDomainName(std::string_view name) {
  return !name.empty() && name.size() <= 200 && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

struct UserDefaults::Observers {
  using KeyChannel = ObserverChannel<std::optional<DefaultsValue>>;
  using AnyChannel = ObserverChannel<std::string>;
  struct Keyed {
    std::string key;
    std::shared_ptr<KeyChannel> channel;
  };
  std::mutex mutex;
  std::vector<Keyed> keyed;
  std::vector<std::shared_ptr<AnyChannel>> any;

  static Subscription token(const std::shared_ptr<Observers>& self, const std::shared_ptr<KeyChannel>& channel) {
    return Subscription([weakSelf = std::weak_ptr<Observers>(self), weakChannel = std::weak_ptr<KeyChannel>(channel)] {
      auto c = weakChannel.lock();
      if (!c) return;
      c->cancel();
      if (auto s = weakSelf.lock()) {
        std::vector<Keyed> removed;  // destroyed after the lock is released
        std::scoped_lock guard(s->mutex);
        std::erase_if(s->keyed, [&](Keyed& k) {
          if (k.channel != c) return false;
          removed.push_back(std::move(k));
          return true;
        });
      }
    });
  }

  static Subscription token(const std::shared_ptr<Observers>& self, const std::shared_ptr<AnyChannel>& channel) {
    return Subscription([weakSelf = std::weak_ptr<Observers>(self), weakChannel = std::weak_ptr<AnyChannel>(channel)] {
      auto c = weakChannel.lock();
      if (!c) return;
      c->cancel();
      if (auto s = weakSelf.lock()) {
        std::shared_ptr<AnyChannel> removed;  // destroyed after the lock is released
        std::scoped_lock guard(s->mutex);
        std::erase_if(s->any, [&](std::shared_ptr<AnyChannel>& a) {
          if (a != c) return false;
          removed = std::move(a);
          return true;
        });
      }
    });
  }
};

UserDefaults::UserDefaults(std::string domain, std::shared_ptr<DefaultsBackingStore> store)
    : domain_(std::move(domain)), store_(std::move(store)), observers_(std::make_shared<Observers>()) {
  values_ = store_->open(domain_);
}

std::optional<DefaultsValue> UserDefaults::object(std::string_view key) const {
  std::scoped_lock guard(mutex_);
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
  auto v = object(key);
  return v ? v->asBool() : std::nullopt;
}
std::optional<int64_t> UserDefaults::integer(std::string_view key) const {
  auto v = object(key);
  return v ? v->asInteger() : std::nullopt;
}
std::optional<double> UserDefaults::real(std::string_view key) const {
  auto v = object(key);
  return v ? v->asDouble() : std::nullopt;
}
std::optional<std::string> UserDefaults::string(std::string_view key) const {
  auto v = object(key);
  return v ? v->asString() : std::nullopt;
}
std::optional<Data> UserDefaults::data(std::string_view key) const {
  auto v = object(key);
  return v ? v->asData() : std::nullopt;
}
std::optional<Date> UserDefaults::date(std::string_view key) const {
  auto v = object(key);
  return v ? v->asDate() : std::nullopt;
}
std::optional<DefaultsValue::Array> UserDefaults::array(std::string_view key) const {
  auto v = object(key);
  return v ? v->asArray() : std::nullopt;
}
std::optional<UserDefaults::Dictionary> UserDefaults::dictionary(std::string_view key) const {
  auto v = object(key);
  return v ? v->asDictionary() : std::nullopt;
}

UserDefaults::Dictionary UserDefaults::dictionaryRepresentation() const {
  std::scoped_lock guard(mutex_);
  return values_;
}

void UserDefaults::set(const std::string& key, DefaultsValue value) { change(key, std::move(value)); }

void UserDefaults::remove(const std::string& key) { change(key, std::nullopt); }

void UserDefaults::change(const std::string& key, const std::optional<DefaultsValue>& value) {
  uint64_t version = 0;
  {
    std::scoped_lock guard(mutex_);
    auto it = values_.find(key);
    if (value) {
      if (it != values_.end() && it->second == *value) return;
      values_.insert_or_assign(key, *value);
    } else {
      if (it == values_.end()) return;
      values_.erase(it);
    }
    version = ++changeCount_;
    keyVersions_[key] = version;
  }
  {
    // The snapshot is taken under the save lock, so the last save always holds the latest values.
    std::scoped_lock saveGuard(saveMutex_);
    store_->save(domain_, dictionaryRepresentation());
  }
  std::vector<std::shared_ptr<Observers::KeyChannel>> keyed;
  std::vector<std::shared_ptr<Observers::AnyChannel>> any;
  {
    std::scoped_lock guard(observers_->mutex);
    for (const auto& e : observers_->keyed) {
      if (e.key == key) keyed.push_back(e.channel);
    }
    any = observers_->any;
  }
  // Once a newer change of the key is stored (by an observer, or on another thread), this one
  // is no longer handed out: that change goes to every observer of the key.
  auto outdated = [&] {
    std::scoped_lock guard(mutex_);
    return keyVersions_[key] != version;
  };
  for (const auto& c : keyed) {
    if (outdated()) break;
    c->deliverLatest(value, version);
  }
  for (const auto& c : any) c->deliverEach(key);
}

Subscription UserDefaults::observe(std::string key, KeyObserver observer) {
  auto channel = std::make_shared<Observers::KeyChannel>(std::move(observer));
  {
    std::scoped_lock guard(observers_->mutex);
    observers_->keyed.push_back(Observers::Keyed{std::move(key), channel});
  }
  return Observers::token(observers_, channel);
}

Subscription UserDefaults::observeAll(AnyKeyObserver observer) {
  auto channel = std::make_shared<Observers::AnyChannel>(std::move(observer));
  {
    std::scoped_lock guard(observers_->mutex);
    observers_->any.push_back(channel);
  }
  return Observers::token(observers_, channel);
}

UserDefaultsService::UserDefaultsService(std::string ownDomain, std::shared_ptr<DefaultsBackingStore> store)
    : ownDomain_(std::move(ownDomain)), store_(std::move(store)) {
  standard_ = std::make_unique<UserDefaults>(ownDomain_, store_);
}

std::shared_ptr<UserDefaults> UserDefaultsService::suite(const std::string& name) {
  if (name == ownDomain_ || !isValidDefaultsDomainName(name) || !store_->canOpen(name)) return nullptr;
  std::scoped_lock guard(mutex_);
  auto& slot = suites_[name];
  if (!slot) slot = std::make_shared<UserDefaults>(name, store_);
  return slot;
}

std::optional<UserDefaultsService::Dictionary> UserDefaultsService::persistentDomain(const std::string& name) {
  if (name == ownDomain_) return standard_->dictionaryRepresentation();
  {
    std::scoped_lock guard(mutex_);
    auto it = suites_.find(name);
    if (it != suites_.end()) return it->second->dictionaryRepresentation();
  }
  if (!isValidDefaultsDomainName(name)) return std::nullopt;
  return store_->read(name);
}

}  // namespace corvane::platform
