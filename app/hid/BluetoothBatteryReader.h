#pragma once
// Reads a Bluetooth Low Energy mouse's battery level through the standard Battery Service, as
// a central on the main queue. Requests are keyed by the peripheral identifier; each completion
// runs once, with the level or an English reason for the log. It never retries (the monitor
// does), and every read ends within 8 s of its first request.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/devices/DeviceBatteryState.h"
#include "core/foundation/Uuid.h"
#include "platform/Bluetooth.h"
#include "platform/Dispatch.h"

namespace corvane {

class BluetoothBatteryReader {
 public:
  struct ReadResult {
    // available: the state read; unavailable: the reason.
    std::variant<DeviceBatteryState, std::string> value;
    static ReadResult available(DeviceBatteryState state) { return {std::move(state)}; }
    static ReadResult unavailable(std::string reason) { return {std::move(reason)}; }
    bool isAvailable() const { return std::holds_alternative<DeviceBatteryState>(value); }
    bool operator==(const ReadResult&) const = default;
  };
  using Completion = std::function<void(const ReadResult&)>;

  static constexpr double kReadTimeout = 8.0;

  BluetoothBatteryReader(platform::Bluetooth& bluetooth, platform::Dispatch& dispatch);
  ~BluetoothBatteryReader();
  BluetoothBatteryReader(const BluetoothBatteryReader&) = delete;
  BluetoothBatteryReader& operator=(const BluetoothBatteryReader&) = delete;

  void readBatteryLevel(const Uuid& identifier, Completion completion);
  // Abandons every pending read without calling a completion.
  void cancelAll();

 private:
  struct Pending {
    uint64_t generation = 0;
    std::vector<Completion> completions;
    std::shared_ptr<platform::BluetoothPeripheral> peripheral;
    std::shared_ptr<platform::WorkItem> timeout;
    bool connected = false;  // this read's connection stands
  };

  void beginRead(const Uuid& identifier);
  void finishRead(const Uuid& identifier, const ReadResult& result);
  void didUpdateState(platform::BluetoothManagerState state);
  // The read a peripheral callback belongs to, when it is still the current one.
  Pending* current(const Uuid& identifier, uint64_t generation);
  static std::string stateText(platform::BluetoothManagerState state);

  platform::Bluetooth& bluetooth_;
  platform::Dispatch& dispatch_;
  std::unique_ptr<platform::BluetoothCentral> central_;
  std::map<Uuid, Pending> pending_;
  uint64_t nextGeneration_ = 0;
  std::shared_ptr<BluetoothBatteryReader*> self_;
};

}  // namespace corvane
