#include "platform/sim/SimBluetooth.h"

#include <algorithm>
#include <set>

namespace corvane::sim {

using platform::BluetoothError;
using platform::BluetoothManagerState;
using platform::BluetoothPeripheralState;

namespace SimBluetoothParts {

std::optional<BluetoothError> errorOf(const std::optional<std::string>& failure) {
  if (!failure || failure->empty()) return std::nullopt;
  return BluetoothError{*failure};
}

struct Counts {
  int connects = 0;
  int reads = 0;
  int cancels = 0;
};

struct CentralState;
class Peripheral;

}  // namespace SimBluetoothParts

struct SimBluetooth::World : std::enable_shared_from_this<SimBluetooth::World> {
  platform::Dispatch& dispatch;
  double latency = 0.01;
  BluetoothManagerState power;
  std::map<Uuid, std::shared_ptr<SimBluetoothParts::Peripheral>> peripherals;
  std::vector<std::weak_ptr<SimBluetoothParts::CentralState>> centrals;
  std::map<Uuid, SimBluetoothParts::Counts> counts;

  World(platform::Dispatch& d, BluetoothManagerState s) : dispatch(d), power(s) {}

  // Runs `work` on the main queue after the latency while the world lives.
  void later(std::function<void()> work) {
    dispatch.mainQueue().asyncAfter(latency, [weak = weak_from_this(), work = std::move(work)] {
      if (weak.lock()) work();
    });
  }
};

namespace SimBluetoothParts {

struct CentralState {
  platform::BluetoothCentral::Callbacks callbacks;
  BluetoothManagerState reported = BluetoothManagerState::unknown;
  bool scanning = false;
  std::set<uint16_t> scanServices;
};

class Peripheral final : public platform::BluetoothPeripheral, public std::enable_shared_from_this<Peripheral> {
 public:
  Peripheral(std::weak_ptr<SimBluetooth::World> world, SimBluetoothPeripheralDescription description)
      : world_(std::move(world)), description_(std::move(description)) {
    if (description_.connectedToUs) state_ = BluetoothPeripheralState::connected;
  }

  SimBluetoothPeripheralDescription& description() { return description_; }
  bool present = true;
  std::weak_ptr<CentralState> owner;
  std::set<std::pair<uint16_t, uint16_t>> notifying;
  BluetoothPeripheralState state_ = BluetoothPeripheralState::disconnected;

  Uuid identifier() const override { return description_.identifier; }
  std::string name() const override { return description_.name; }
  BluetoothPeripheralState state() const override { return state_; }
  void setCallbacks(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }
  std::optional<std::vector<platform::BluetoothGattService>> services() const override { return services_; }

  void discoverServices(std::vector<uint16_t> uuids) override {
    step([self = shared_from_this(), uuids] {
      if (self->state_ != BluetoothPeripheralState::connected) return;
      if (self->description_.servicesError) {
        self->callServices(errorOf(self->description_.servicesError).value_or(BluetoothError{"Service discovery failed"}));
        return;
      }
      std::vector<platform::BluetoothGattService> found;
      for (const auto& [uuid, characteristics] : self->description_.services) {
        if (uuids.empty() || std::find(uuids.begin(), uuids.end(), uuid) != uuids.end()) found.push_back({uuid, {}});
      }
      self->services_ = std::move(found);
      self->callServices(std::nullopt);
    });
  }

  void discoverCharacteristics(std::vector<uint16_t> uuids, uint16_t serviceUUID) override {
    step([self = shared_from_this(), uuids, serviceUUID] {
      if (self->state_ != BluetoothPeripheralState::connected || !self->services_) return;
      auto service = std::find_if(self->services_->begin(), self->services_->end(),
                                  [&](const auto& s) { return s.uuid == serviceUUID; });
      if (service == self->services_->end()) return;
      std::optional<BluetoothError> error;
      if (self->description_.characteristicsError) {
        error = errorOf(self->description_.characteristicsError).value_or(BluetoothError{"Characteristic discovery failed"});
      } else {
        service->characteristics.clear();
        for (const auto& [uuid, value] : self->description_.services[serviceUUID]) {
          if (uuids.empty() || std::find(uuids.begin(), uuids.end(), uuid) != uuids.end())
            service->characteristics.push_back({uuid, serviceUUID, std::nullopt, false});
        }
      }
      const auto copy = *service;
      if (auto c = self->callbacks_.didDiscoverCharacteristics) c(*self, copy, error);
    });
  }

  void readValue(uint16_t serviceUUID, uint16_t characteristicUUID) override {
    if (auto w = world_.lock()) ++w->counts[description_.identifier].reads;
    step([self = shared_from_this(), serviceUUID, characteristicUUID] {
      if (self->state_ != BluetoothPeripheralState::connected) return;
      if (self->description_.disconnectDuringRead) {
        self->disconnect(errorOf(self->description_.disconnectDuringRead));
        return;
      }
      platform::BluetoothCharacteristic c{characteristicUUID, serviceUUID, self->valueOf(serviceUUID, characteristicUUID),
                                          self->notifying.count({serviceUUID, characteristicUUID}) > 0};
      std::optional<BluetoothError> error;
      if (self->description_.readError) {
        error = errorOf(self->description_.readError).value_or(BluetoothError{"Read failed"});
        c.value.reset();
      }
      if (auto callback = self->callbacks_.didUpdateValue) callback(*self, c, error);
    });
  }

  void setNotifyValue(bool enabled, uint16_t serviceUUID, uint16_t characteristicUUID) override {
    if (enabled) {
      notifying.insert({serviceUUID, characteristicUUID});
    } else {
      notifying.erase({serviceUUID, characteristicUUID});
    }
  }

  void notifyValue(uint16_t serviceUUID, uint16_t characteristicUUID) {
    if (!notifying.count({serviceUUID, characteristicUUID}) || state_ != BluetoothPeripheralState::connected) return;
    auto w = world_.lock();
    if (!w) return;
    w->later([self = shared_from_this(), serviceUUID, characteristicUUID] {
      platform::BluetoothCharacteristic c{characteristicUUID, serviceUUID, self->valueOf(serviceUUID, characteristicUUID), true};
      if (auto callback = self->callbacks_.didUpdateValue) callback(*self, c, std::nullopt);
    });
  }

  // The link drops: the owning central hears of it.
  void disconnect(const std::optional<BluetoothError>& error) {
    state_ = BluetoothPeripheralState::disconnected;
    services_.reset();
    notifying.clear();
    if (auto central = owner.lock()) {
      if (auto callback = central->callbacks.didDisconnect) callback(shared_from_this(), error);
    }
  }

 private:
  void step(std::function<void()> work) {
    auto w = world_.lock();
    if (!w || description_.silent) return;
    w->later(std::move(work));
  }
  void callServices(const std::optional<BluetoothError>& error) {
    if (auto c = callbacks_.didDiscoverServices) c(*this, error);
  }
  std::optional<std::vector<uint8_t>> valueOf(uint16_t serviceUUID, uint16_t characteristicUUID) {
    auto s = description_.services.find(serviceUUID);
    if (s == description_.services.end()) return std::nullopt;
    auto c = s->second.find(characteristicUUID);
    if (c == s->second.end()) return std::nullopt;
    return c->second;
  }

  std::weak_ptr<SimBluetooth::World> world_;
  SimBluetoothPeripheralDescription description_;
  Callbacks callbacks_;
  std::optional<std::vector<platform::BluetoothGattService>> services_;
};

class Central final : public platform::BluetoothCentral {
 public:
  Central(std::shared_ptr<SimBluetooth::World> world, Callbacks callbacks)
      : world_(std::move(world)), state_(std::make_shared<CentralState>()) {
    state_->callbacks = std::move(callbacks);
    world_->centrals.push_back(state_);
    world_->later([state = std::weak_ptr<CentralState>(state_), world = std::weak_ptr<SimBluetooth::World>(world_)] {
      auto s = state.lock();
      auto w = world.lock();
      if (!s || !w) return;
      s->reported = w->power;
      if (auto c = s->callbacks.didUpdateState) c(s->reported);
    });
  }

  BluetoothManagerState state() const override { return state_->reported; }

  std::vector<std::shared_ptr<platform::BluetoothPeripheral>> retrieveConnectedPeripherals(std::vector<uint16_t> uuids) override {
    std::vector<std::shared_ptr<platform::BluetoothPeripheral>> out;
    if (state_->reported != BluetoothManagerState::poweredOn) return out;
    for (const auto& [id, p] : world_->peripherals) {
      if (!p->description().connectedToSystem) continue;
      for (uint16_t u : uuids) {
        if (p->description().services.count(u)) {
          out.push_back(p);
          break;
        }
      }
    }
    return out;
  }

  void scanForPeripherals(std::vector<uint16_t> uuids) override {
    state_->scanning = true;
    state_->scanServices = {uuids.begin(), uuids.end()};
    world_->later([state = std::weak_ptr<CentralState>(state_), world = std::weak_ptr<SimBluetooth::World>(world_)] {
      auto s = state.lock();
      auto w = world.lock();
      if (!s || !w || !s->scanning || s->reported != BluetoothManagerState::poweredOn) return;
      for (const auto& [id, p] : w->peripherals) {
        if (!p->description().advertising) continue;
        bool offers = s->scanServices.empty();
        for (uint16_t u : s->scanServices) offers = offers || p->description().services.count(u) > 0;
        if (offers && s->scanning) {
          if (auto c = s->callbacks.didDiscover) c(p, p->description().rssi);
        }
      }
    });
  }

  void stopScan() override { state_->scanning = false; }

  void connect(const std::shared_ptr<platform::BluetoothPeripheral>& peripheral) override {
    auto p = std::dynamic_pointer_cast<Peripheral>(peripheral);
    if (!p) return;
    ++world_->counts[p->identifier()].connects;
    p->owner = state_;
    p->state_ = BluetoothPeripheralState::connecting;
    if (p->description().silent) return;
    world_->later([state = std::weak_ptr<CentralState>(state_), p] {
      auto s = state.lock();
      if (!s || p->state_ != BluetoothPeripheralState::connecting) return;
      if (!p->present || p->description().connectFailure) {
        p->state_ = BluetoothPeripheralState::disconnected;
        if (auto c = s->callbacks.didFailToConnect) c(p, errorOf(p->description().connectFailure));
        return;
      }
      p->state_ = BluetoothPeripheralState::connected;
      if (auto c = s->callbacks.didConnect) c(p);
    });
  }

  void cancelConnection(const std::shared_ptr<platform::BluetoothPeripheral>& peripheral) override {
    auto p = std::dynamic_pointer_cast<Peripheral>(peripheral);
    if (!p) return;
    ++world_->counts[p->identifier()].cancels;
    if (p->state_ == BluetoothPeripheralState::disconnected) return;
    p->state_ = BluetoothPeripheralState::disconnecting;
    world_->later([p] {
      if (p->state_ == BluetoothPeripheralState::disconnecting) p->disconnect(std::nullopt);
    });
  }

 private:
  std::shared_ptr<SimBluetooth::World> world_;
  std::shared_ptr<CentralState> state_;
};

}  // namespace SimBluetoothParts

SimBluetoothPeripheralDescription SimBluetoothPeripheralDescription::batteryMouse(Uuid identifier, uint8_t level) {
  SimBluetoothPeripheralDescription description;
  description.identifier = identifier;
  description.services[platform::kBatteryServiceUUID][platform::kBatteryLevelCharacteristicUUID] = std::vector<uint8_t>{level};
  return description;
}

SimBluetooth::SimBluetooth(platform::Dispatch& dispatch, BluetoothManagerState state)
    : world_(std::make_shared<World>(dispatch, state)) {}

SimBluetooth::~SimBluetooth() = default;

void SimBluetooth::setLatency(double seconds) { world_->latency = seconds; }

void SimBluetooth::setPowerState(BluetoothManagerState state) {
  world_->power = state;
  if (state != BluetoothManagerState::poweredOn) {
    for (auto& [id, p] : world_->peripherals) {
      p->state_ = BluetoothPeripheralState::disconnected;
    }
  }
  std::erase_if(world_->centrals, [](const auto& c) { return c.expired(); });
  for (const auto& weak : world_->centrals) {
    world_->later([weak, state] {
      auto s = weak.lock();
      if (!s) return;
      s->reported = state;
      if (auto c = s->callbacks.didUpdateState) c(state);
    });
  }
}

void SimBluetooth::addPeripheral(SimBluetoothPeripheralDescription description) {
  const Uuid id = description.identifier;
  world_->peripherals[id] = std::make_shared<SimBluetoothParts::Peripheral>(world_, std::move(description));
}

void SimBluetooth::removePeripheral(const Uuid& identifier) {
  auto it = world_->peripherals.find(identifier);
  if (it == world_->peripherals.end()) return;
  auto p = it->second;
  world_->peripherals.erase(it);
  p->present = false;
  if (p->state_ == BluetoothPeripheralState::connected) {
    world_->later([p] { p->disconnect(BluetoothError{"The specified device has disconnected from us."}); });
  }
}

SimBluetoothPeripheralDescription* SimBluetooth::description(const Uuid& identifier) {
  auto it = world_->peripherals.find(identifier);
  return it == world_->peripherals.end() ? nullptr : &it->second->description();
}

void SimBluetooth::setValue(const Uuid& identifier, uint16_t service, uint16_t characteristic, std::vector<uint8_t> value) {
  auto it = world_->peripherals.find(identifier);
  if (it == world_->peripherals.end()) return;
  it->second->description().services[service][characteristic] = std::move(value);
  it->second->notifyValue(service, characteristic);
}

int SimBluetooth::connectCount(const Uuid& identifier) const {
  auto it = world_->counts.find(identifier);
  return it == world_->counts.end() ? 0 : it->second.connects;
}

int SimBluetooth::readCount(const Uuid& identifier) const {
  auto it = world_->counts.find(identifier);
  return it == world_->counts.end() ? 0 : it->second.reads;
}

int SimBluetooth::cancelCount(const Uuid& identifier) const {
  auto it = world_->counts.find(identifier);
  return it == world_->counts.end() ? 0 : it->second.cancels;
}

int SimBluetooth::centralCount() const {
  return static_cast<int>(std::count_if(world_->centrals.begin(), world_->centrals.end(), [](const auto& c) { return !c.expired(); }));
}

std::unique_ptr<platform::BluetoothCentral> SimBluetooth::makeCentral(platform::BluetoothCentral::Callbacks callbacks, bool) {
  return std::make_unique<SimBluetoothParts::Central>(world_, std::move(callbacks));
}

}  // namespace corvane::sim
