#include "app/nativebridge/PointerSpeedEventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/DevicePointerSpeeds.h"

namespace corvane {

namespace pointer_speed_event_system {

constexpr double kSystemResolution = 400;
constexpr size_t kKnownPerDevice = 8;

class Service final : public NBHIDServiceClient {
 public:
  Service(NBPointerSpeedEventSystemClient& client, platform::DevicePointerSpeed device)
      : client_(client), device_(std::move(device)) {}

  bool conformsTo(uint32_t usagePage, uint32_t usage) const override {
    return usagePage == 1 && (usage == 1 || (usage == 2 && device_.mouse));
  }

  std::optional<NBPropertyValue> copyProperty(const std::string& key) const override {
    auto integer = [](std::optional<int64_t> v) -> std::optional<NBPropertyValue> {
      if (!v) return std::nullopt;
      return NBPropertyValue::plain(NBPlainValue::ofInteger(*v));
    };
    if (key == "VendorID") return integer(device_.vendorID);
    if (key == "ProductID") return integer(device_.productID);
    if (key == "LocationID") return integer(device_.locationID);
    if (key == "HIDPointerResolution" || key == "HIDPointerAcceleration") {
      auto pair = client_.currentPair(device_.device);
      if (!pair) return std::nullopt;
      return integer(key == "HIDPointerResolution" ? pair->resolution : pair->acceleration);
    }
    return std::nullopt;
  }

  bool setProperty(const std::string& key, const NBPropertyValue& value) override {
    if (value.dictionary || value.value.kind != NBPlainValue::Kind::number) return false;
    if (key != "HIDPointerResolution" && key != "HIDPointerAcceleration") return false;
    auto pair = client_.currentPair(device_.device);
    if (!pair) return false;
    const auto stored = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value.value.integer)));
    (key == "HIDPointerResolution" ? pair->resolution : pair->acceleration) = stored;
    return client_.setPair(device_.device, *pair);
  }

 private:
  NBPointerSpeedEventSystemClient& client_;
  platform::DevicePointerSpeed device_;
};

}  // namespace pointer_speed_event_system

float NBPointerSpeedForPair(double resolution, double acceleration) {
  using pointer_speed_event_system::kSystemResolution;
  const double r = std::isnan(resolution) ? 10.0 : std::clamp(resolution, 10.0, 1995.0);
  const double fromResolution = r <= kSystemResolution ? (kSystemResolution - r) / 390.0 : -(r - kSystemResolution) / 1595.0;
  const double a = std::isnan(acceleration) ? kNBPointerSpeedDefaultAcceleration : acceleration;
  return static_cast<float>(std::clamp(fromResolution + (a - kNBPointerSpeedDefaultAcceleration) / 8.0, -1.0, 1.0));
}

double NBPointerResolutionForSpeed(float speed) {
  using pointer_speed_event_system::kSystemResolution;
  const double s = std::isnan(speed) ? 0.0 : std::clamp(static_cast<double>(speed), -1.0, 1.0);
  return s >= 0 ? kSystemResolution - 390.0 * s : kSystemResolution - 1595.0 * s;
}

NBPointerSpeedEventSystemClient::NBPointerSpeedEventSystemClient(platform::DevicePointerSpeeds& speeds)
    : speeds_(speeds) {}

std::vector<std::shared_ptr<NBHIDServiceClient>> NBPointerSpeedEventSystemClient::copyServices() {
  std::vector<std::shared_ptr<NBHIDServiceClient>> services;
  for (auto& device : speeds_.devices()) {
    services.push_back(std::make_shared<pointer_speed_event_system::Service>(*this, std::move(device)));
  }
  return services;
}

std::optional<NBPointerSpeedEventSystemClient::Pair> NBPointerSpeedEventSystemClient::currentPair(uint32_t device) {
  const auto speed = speeds_.speed(device);
  if (!speed) return std::nullopt;
  if (auto it = known_.find(device); it != known_.end()) {
    for (auto k = it->second.rbegin(); k != it->second.rend(); ++k) {
      if (k->speed == *speed) return k->pair;
    }
  }
  // A speed set elsewhere: the pair of the same speed, remembered as the speed it stands for.
  const auto resolution = NBDoubleToFixedPoint(NBPointerResolutionForSpeed(*speed));
  const auto acceleration = NBDoubleToFixedPoint(kNBPointerSpeedDefaultAcceleration);
  if (!resolution || !acceleration) return std::nullopt;
  const Pair pair{*resolution, *acceleration};
  remember(device, {pair, *speed});
  return pair;
}

bool NBPointerSpeedEventSystemClient::setPair(uint32_t device, Pair pair) {
  float speed = NBPointerSpeedForPair(NBFixedPointToDouble(pair.resolution), NBFixedPointToDouble(pair.acceleration));
  if (auto it = known_.find(device); it != known_.end()) {
    for (auto k = it->second.rbegin(); k != it->second.rend(); ++k) {
      if (k->pair == pair) {
        speed = k->speed;
        break;
      }
    }
  }
  if (!speeds_.setSpeed(device, speed)) return false;
  remember(device, {pair, speed});
  return true;
}

void NBPointerSpeedEventSystemClient::remember(uint32_t device, Known known) {
  auto& list = known_[device];
  std::erase_if(list, [&](const Known& k) { return k.pair == known.pair; });
  list.push_back(known);
  while (list.size() > pointer_speed_event_system::kKnownPerDevice) list.pop_front();
}

}  // namespace corvane
