#include "app/hidpp/LogitechReceiverEndpointObserver.h"

#include <set>
#include <vector>

#include "core/devices/LogitechHIDPP.h"

namespace corvane {

platform::HidMatching LogitechReceiverEndpointObserver::matching() {
  return {{platform::HidKey::vendorID, kLogitechVendorID},
          {platform::HidKey::primaryUsagePage, int64_t{0xFF00}},
          {platform::HidKey::primaryUsage, int64_t{1}}};
}

void LogitechReceiverEndpointObserver::start() {
  if (manager_) return;
  manager_ = hid_.makeManager();
  manager_->setDeviceMatching({matching()});
  std::weak_ptr<LogitechReceiverEndpointObserver*> weak = self_;
  manager_->setDeviceMatchingCallback([weak](std::shared_ptr<platform::HidDevice> device) {
    if (auto self = weak.lock()) (*self)->matched(device);
  });
  manager_->setDeviceRemovalCallback([weak](std::shared_ptr<platform::HidDevice> device) {
    if (auto self = weak.lock()) (*self)->removed(device);
  });
  if (manager_->open() == platform::HidResult::success) refreshDevices();
}

void LogitechReceiverEndpointObserver::matched(const std::shared_ptr<platform::HidDevice>& device) {
  if (!manager_ || endpoints_.contains(device->handle())) return;
  endpoints_[device->handle()] = device;
  if (onConnected) onConnected(device);
}

void LogitechReceiverEndpointObserver::removed(const std::shared_ptr<platform::HidDevice>& device) {
  if (endpoints_.erase(device->handle()) == 0) return;
  if (onDisconnected) onDisconnected(device);
}

void LogitechReceiverEndpointObserver::refreshDevices() {
  if (!manager_) return;
  const auto current = manager_->devices();
  std::set<uint64_t> keys;
  for (const auto& d : current) keys.insert(d->handle());
  const auto snapshot = endpoints_;
  for (const auto& [key, device] : snapshot) {
    if (keys.contains(key)) continue;
    endpoints_.erase(key);
    if (onDisconnected) onDisconnected(device);
  }
  for (const auto& device : current) {
    if (endpoints_.contains(device->handle())) continue;
    endpoints_[device->handle()] = device;
    if (onConnected) onConnected(device);
  }
}

void LogitechReceiverEndpointObserver::stop() {
  if (!manager_) return;
  manager_->setDeviceMatchingCallback({});
  manager_->setDeviceRemovalCallback({});
  manager_->close();
  manager_.reset();
  endpoints_.clear();
}

}  // namespace corvane
