#include "app/hid/BluetoothBatteryReader.h"

#include "core/devices/DeviceBatteryParser.h"

namespace corvane {

using platform::BluetoothManagerState;

BluetoothBatteryReader::BluetoothBatteryReader(platform::Bluetooth& bluetooth, platform::Dispatch& dispatch)
    : bluetooth_(bluetooth), dispatch_(dispatch), self_(std::make_shared<BluetoothBatteryReader*>(this)) {}

BluetoothBatteryReader::~BluetoothBatteryReader() {
  *self_ = nullptr;
  for (auto& [identifier, pending] : pending_) {
    if (pending.timeout) pending.timeout->cancel();
  }
}

std::string BluetoothBatteryReader::stateText(BluetoothManagerState state) {
  return "Bluetooth unavailable (state " + std::to_string(static_cast<int>(state)) + ")";
}

void BluetoothBatteryReader::readBatteryLevel(const Uuid& identifier, Completion completion) {
  bool fresh = !pending_.contains(identifier);
  Pending& pending = pending_[identifier];
  if (fresh) pending.generation = ++nextGeneration_;
  pending.completions.push_back(std::move(completion));
  if (pending.peripheral) return;
  if (!pending.timeout) {
    std::weak_ptr<BluetoothBatteryReader*> weak = self_;
    uint64_t generation = pending.generation;
    pending.timeout = std::make_shared<platform::WorkItem>([weak, identifier, generation] {
      auto self = weak.lock();
      if (!self || !*self || !(*self)->current(identifier, generation)) return;
      (*self)->finishRead(identifier, ReadResult::unavailable("Bluetooth battery read timed out"));
    });
    dispatch_.mainQueue().asyncAfter(kReadTimeout, pending.timeout);
  }
  if (!central_) {
    std::weak_ptr<BluetoothBatteryReader*> weak = self_;
    platform::BluetoothCentral::Callbacks callbacks;
    callbacks.didUpdateState = [weak](BluetoothManagerState state) {
      if (auto self = weak.lock(); self && *self) (*self)->didUpdateState(state);
    };
    auto matching = [weak](const std::shared_ptr<platform::BluetoothPeripheral>& p) -> Pending* {
      auto self = weak.lock();
      if (!self || !*self) return nullptr;
      auto found = (*self)->pending_.find(p->identifier());
      if (found == (*self)->pending_.end() || found->second.peripheral != p) return nullptr;
      return &found->second;
    };
    callbacks.didConnect = [matching](const std::shared_ptr<platform::BluetoothPeripheral>& p) {
      Pending* pending = matching(p);
      if (!pending || pending->connected) return;
      pending->connected = true;
      p->discoverServices({platform::kBatteryServiceUUID});
    };
    callbacks.didFailToConnect = [weak, matching](const std::shared_ptr<platform::BluetoothPeripheral>& p,
                                                  const std::optional<platform::BluetoothError>& error) {
      if (!matching(p)) return;
      (*weak.lock())->finishRead(p->identifier(),
                                 ReadResult::unavailable(error ? error->localizedDescription : "Bluetooth connection failed"));
    };
    callbacks.didDisconnect = [weak, matching](const std::shared_ptr<platform::BluetoothPeripheral>& p,
                                               const std::optional<platform::BluetoothError>& error) {
      auto self = weak.lock();
      if (!self || !*self) return;
      BluetoothBatteryReader& reader = **self;
      // Only a read whose connection stood can lose it; the disconnection that an ended read's
      // cancel causes must not end a newer read that is still connecting.
      Pending* pending = matching(p);
      if (!pending || !pending->connected) return;
      reader.finishRead(p->identifier(),
                        ReadResult::unavailable(error ? error->localizedDescription : "Bluetooth device disconnected"));
    };
    central_ = bluetooth_.makeCentral(std::move(callbacks), false);
    return;
  }
  BluetoothManagerState state = central_->state();
  if (state == BluetoothManagerState::unknown || state == BluetoothManagerState::resetting) return;
  if (state == BluetoothManagerState::poweredOn) {
    beginRead(identifier);
  } else {
    finishRead(identifier, ReadResult::unavailable(stateText(state)));
  }
}

BluetoothBatteryReader::Pending* BluetoothBatteryReader::current(const Uuid& identifier, uint64_t generation) {
  auto found = pending_.find(identifier);
  if (found == pending_.end() || found->second.generation != generation) return nullptr;
  return &found->second;
}

void BluetoothBatteryReader::beginRead(const Uuid& identifier) {
  if (!central_ || central_->state() != BluetoothManagerState::poweredOn) return;
  auto found = pending_.find(identifier);
  if (found == pending_.end() || found->second.peripheral) return;
  std::shared_ptr<platform::BluetoothPeripheral> peripheral;
  for (const auto& candidate : central_->retrieveConnectedPeripherals({platform::kBatteryServiceUUID})) {
    if (candidate->identifier() == identifier) {
      peripheral = candidate;
      break;
    }
  }
  if (!peripheral) {
    finishRead(identifier, ReadResult::unavailable("Connected Battery Service peripheral not found"));
    return;
  }
  found->second.peripheral = peripheral;
  // Each read installs callbacks stamped with its generation: answers meant for an earlier,
  // finished read never end this one.
  std::weak_ptr<BluetoothBatteryReader*> weak = self_;
  uint64_t generation = found->second.generation;
  auto live = [weak, identifier, generation]() -> BluetoothBatteryReader* {
    auto self = weak.lock();
    if (!self || !*self || !(*self)->current(identifier, generation)) return nullptr;
    return *self;
  };
  platform::BluetoothPeripheral::Callbacks callbacks;
  callbacks.didDiscoverServices = [live, identifier](platform::BluetoothPeripheral& p,
                                                     const std::optional<platform::BluetoothError>& error) {
    BluetoothBatteryReader* reader = live();
    if (!reader) return;
    if (error) return reader->finishRead(identifier, ReadResult::unavailable(error->localizedDescription));
    auto services = p.services();
    if (services) {
      for (const auto& service : *services) {
        if (service.uuid == platform::kBatteryServiceUUID) {
          p.discoverCharacteristics({platform::kBatteryLevelCharacteristicUUID}, platform::kBatteryServiceUUID);
          return;
        }
      }
    }
    reader->finishRead(identifier, ReadResult::unavailable("Battery Service unavailable"));
  };
  callbacks.didDiscoverCharacteristics = [live, identifier](platform::BluetoothPeripheral& p,
                                                            const platform::BluetoothGattService& service,
                                                            const std::optional<platform::BluetoothError>& error) {
    BluetoothBatteryReader* reader = live();
    if (!reader) return;
    if (error) return reader->finishRead(identifier, ReadResult::unavailable(error->localizedDescription));
    for (const auto& characteristic : service.characteristics) {
      if (characteristic.uuid == platform::kBatteryLevelCharacteristicUUID) {
        p.readValue(platform::kBatteryServiceUUID, platform::kBatteryLevelCharacteristicUUID);
        return;
      }
    }
    reader->finishRead(identifier, ReadResult::unavailable("Battery Level unavailable"));
  };
  callbacks.didUpdateValue = [live, identifier](platform::BluetoothPeripheral&,
                                                const platform::BluetoothCharacteristic& characteristic,
                                                const std::optional<platform::BluetoothError>& error) {
    BluetoothBatteryReader* reader = live();
    if (!reader) return;
    if (error) return reader->finishRead(identifier, ReadResult::unavailable(error->localizedDescription));
    std::optional<DeviceBatteryState> state;
    if (characteristic.value) state = DeviceBatteryParser::bluetoothGATT(*characteristic.value);
    reader->finishRead(identifier, state ? ReadResult::available(*state)
                                         : ReadResult::unavailable("Invalid Battery Level value"));
  };
  peripheral->setCallbacks(std::move(callbacks));
  if (peripheral->state() == platform::BluetoothPeripheralState::connected) {
    found->second.connected = true;
    peripheral->discoverServices({platform::kBatteryServiceUUID});
  } else {
    central_->connect(peripheral);
  }
}

void BluetoothBatteryReader::finishRead(const Uuid& identifier, const ReadResult& result) {
  auto found = pending_.find(identifier);
  if (found == pending_.end()) return;
  Pending pending = std::move(found->second);
  pending_.erase(found);
  if (pending.timeout) pending.timeout->cancel();
  if (pending.peripheral && central_) {
    central_->cancelConnection(pending.peripheral);
  }
  for (const Completion& completion : pending.completions) {
    if (completion) completion(result);
  }
}

void BluetoothBatteryReader::didUpdateState(BluetoothManagerState state) {
  if (state == BluetoothManagerState::unknown || state == BluetoothManagerState::resetting) return;
  std::vector<Uuid> identifiers;
  for (const auto& [identifier, pending] : pending_) identifiers.push_back(identifier);
  if (state == BluetoothManagerState::poweredOn) {
    for (const Uuid& identifier : identifiers) beginRead(identifier);
    return;
  }
  std::string text = stateText(state);
  for (const Uuid& identifier : identifiers) finishRead(identifier, ReadResult::unavailable(text));
}

void BluetoothBatteryReader::cancelAll() {
  auto all = std::move(pending_);
  pending_.clear();
  for (auto& [identifier, pending] : all) {
    if (pending.timeout) pending.timeout->cancel();
    if (pending.peripheral && central_) {
      central_->cancelConnection(pending.peripheral);
    }
  }
}

}  // namespace corvane
