#include "app/nativebridge/HostMultitouchFramework.h"

#include <cstring>

namespace corvane {

namespace HostMultitouchFrameworkDetail {

template <class T>
void writeContactField(uint8_t* record, size_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof(T));
}

}  // namespace HostMultitouchFrameworkDetail

NBHostMultitouchFramework::NBHostMultitouchFramework(platform::MultitouchService& service) : service_(service) {}

NBHostMultitouchFramework::~NBHostMultitouchFramework() {
  std::map<std::pair<int64_t, NBTrackpadBridge*>, Subscription> registrations;
  {
    std::scoped_lock guard(lock);
    registrations.swap(registrations_);
  }
}

std::vector<uint8_t> NBHostMultitouchFramework::contactRecords(const platform::MultitouchFrame& frame) {
  using HostMultitouchFrameworkDetail::writeContactField;
  std::vector<uint8_t> bytes(frame.contacts.size() * kNBContactRecordSize, 0);
  for (size_t i = 0; i < frame.contacts.size(); ++i) {
    uint8_t* record = bytes.data() + i * kNBContactRecordSize;
    const platform::MultitouchContact& c = frame.contacts[i];
    writeContactField(record, 16, c.identifier);
    writeContactField(record, 20, c.state);
    writeContactField(record, 32, c.x);
    writeContactField(record, 36, c.y);
    writeContactField(record, 48, c.size);
    writeContactField(record, 60, c.majorAxis);
    writeContactField(record, 64, c.minorAxis);
    writeContactField(record, 68, c.physicalX);
    writeContactField(record, 72, c.physicalY);
  }
  return bytes;
}

std::optional<std::vector<int64_t>> NBHostMultitouchFramework::deviceCreateList() {
  std::vector<int64_t> devices;
  for (uint64_t device : service_.deviceList()) devices.push_back(static_cast<int64_t>(device));
  return devices;
}

void NBHostMultitouchFramework::registerContactFrameCallback(int64_t device, NBTrackpadBridge& bridge) {
  // Frames with more contacts than the framework's 32 reach the bridge as they are: its frame
  // function drops them.
  Subscription subscription = service_.registerContactFrameCallback(
      static_cast<uint64_t>(device), [&bridge, device](const platform::MultitouchFrame& frame) {
        const auto records = contactRecords(frame);
        bridge.handleContactFrame(device, records.empty() ? nullptr : records.data(),
                                  static_cast<int32_t>(frame.contacts.size()), frame.timestamp);
      });
  Subscription previous;
  {
    std::scoped_lock guard(lock);
    previous = std::exchange(registrations_[{device, &bridge}], std::move(subscription));
  }
}

void NBHostMultitouchFramework::unregisterContactFrameCallback(int64_t device, NBTrackpadBridge& bridge) {
  Subscription removed;
  {
    std::scoped_lock guard(lock);
    auto it = registrations_.find({device, &bridge});
    if (it == registrations_.end()) return;
    removed = std::move(it->second);
    registrations_.erase(it);
  }
}

void NBHostMultitouchFramework::deviceStart(int64_t device) { service_.start(static_cast<uint64_t>(device)); }

void NBHostMultitouchFramework::deviceStop(int64_t device) { service_.stop(static_cast<uint64_t>(device)); }

uint64_t NBHostMultitouchFramework::deviceGetService(int64_t device) {
  return service_.deviceService(static_cast<uint64_t>(device)).value_or(0);
}

std::optional<std::string> NBHostMultitouchFramework::searchStringProperty(uint64_t service, const std::string& key) {
  return service_.searchServiceProperty(service, key);
}

std::optional<std::vector<uint64_t>> NBHostMultitouchFramework::multitouchServices() {
  std::vector<uint64_t> services;
  for (uint64_t device : service_.deviceList()) {
    if (auto service = service_.deviceService(device)) services.push_back(*service);
  }
  return services;
}

}  // namespace corvane
