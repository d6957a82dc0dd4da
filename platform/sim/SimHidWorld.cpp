#include "platform/sim/SimHidWorld.h"

#include <algorithm>
#include <cmath>

namespace corvane::sim {

using platform::HidElement;
using platform::HidResult;

struct SimHidWorld::Observer {
  std::function<void(const std::shared_ptr<platform::HidDeviceBase>&, bool)> callback;
  bool active = true;
};

namespace SimHidWorldBits {

void writeField(std::vector<uint8_t>& bytes, size_t firstByte, uint32_t bitOffset, uint32_t bitCount, int64_t value) {
  const auto raw = static_cast<uint64_t>(value);
  for (uint32_t i = 0; i < bitCount && i < 64; ++i) {
    const uint64_t bit = uint64_t{bitOffset} + i;
    const uint64_t byte = firstByte + bit / 8;
    if (byte >= bytes.size()) return;
    const auto mask = static_cast<uint8_t>(1u << (bit % 8));
    if ((raw >> i) & 1u) {
      bytes[byte] |= mask;
    } else {
      bytes[byte] &= static_cast<uint8_t>(~mask);
    }
  }
}

}  // namespace SimHidWorldBits

SimHidDevice::SimHidDevice(SimHidWorld& world, uint64_t handle, platform::HidProperties properties)
    : HidDeviceBase(handle, std::move(properties)), world_(&world) {}

HidResult SimHidDevice::openTransport(bool) {
  if (openResult_ != HidResult::success) return openResult_;
  ++transportOpens_;
  return HidResult::success;
}

HidResult SimHidDevice::writeReport(platform::HidReportType type, uint32_t reportID, std::span<const uint8_t> bytes) {
  if (writeResult_ != HidResult::success) return writeResult_;
  WrittenReport report{type, reportID, std::vector<uint8_t>(bytes.begin(), bytes.end()), world_->dispatch().clock().uptime()};
  written_.push_back(report);
  // The handler may answer at once; the answer still reaches clients from the main queue.
  if (handler_) {
    auto handler = handler_;
    handler(*this, report);
  }
  return HidResult::success;
}

std::optional<platform::HidDeviceBase::FeatureReport> SimHidDevice::readFeatureReport(uint32_t reportID, size_t) {
  featureRequests_.push_back(reportID);
  if (!answersFeatureReports_) return std::nullopt;
  return FeatureReport{reportState(reportID, true), world_->timestampNow()};
}

void SimHidDevice::sendInputReport(std::vector<uint8_t> bytes, double delay) {
  auto self = std::static_pointer_cast<SimHidDevice>(shared_from_this());
  world_->dispatch().mainQueue().asyncAfter(delay, [self, bytes = std::move(bytes)]() mutable {
    if (!self->isAttached()) return;
    self->deliverInputReport(std::move(bytes), self->world_->timestampNow());
  });
}

const HidElement* SimHidDevice::inputElement(uint32_t usagePage, uint32_t usage) const {
  for (const auto& e : elements()) {
    if (e.isInput() && e.usagePage == usagePage && e.usage == usage && !e.arrayIndex) return &e;
  }
  return nullptr;
}

std::vector<uint8_t>& SimHidDevice::reportState(uint32_t reportID, bool feature) {
  auto& states = feature ? featureState_ : inputState_;
  auto it = states.find(reportID);
  if (it != states.end()) return it->second;
  // Size of this report: the end of its furthest field.
  uint64_t bits = 0;
  for (const auto& e : elements()) {
    const bool ofKind = feature ? e.type == platform::HidElementType::feature : e.isInput();
    if (!ofKind || e.reportID != reportID) continue;
    const uint64_t count = e.arrayIndex ? e.arrayCount : 1;
    bits = std::max(bits, uint64_t{e.bitOffset} + count * e.reportSize);
  }
  const size_t prefix = reportID != 0 ? 1 : 0;
  std::vector<uint8_t> bytes(prefix + (bits + 7) / 8, 0);
  if (prefix) bytes[0] = static_cast<uint8_t>(reportID);
  return states.emplace(reportID, std::move(bytes)).first->second;
}

bool SimHidDevice::setInput(uint32_t usagePage, uint32_t usage, int64_t value) {
  const HidElement* e = inputElement(usagePage, usage);
  if (!e) return false;
  auto& bytes = reportState(e->reportID);
  SimHidWorldBits::writeField(bytes, e->reportID != 0 ? 1 : 0, e->bitOffset, e->reportSize, value);
  sendInputReport(bytes);
  return true;
}

bool SimHidDevice::pulse(uint32_t usagePage, uint32_t usage, int64_t value) {
  const HidElement* e = inputElement(usagePage, usage);
  if (!e || !setInput(usagePage, usage, value)) return false;
  SimHidWorldBits::writeField(reportState(e->reportID), e->reportID != 0 ? 1 : 0, e->bitOffset, e->reportSize, 0);
  return true;
}

bool SimHidDevice::setElementValue(uint32_t usagePage, uint32_t usage, int64_t value) {
  auto it = std::find_if(elements().begin(), elements().end(), [&](const HidElement& e) {
    return e.usagePage == usagePage && e.usage == usage && e.type != platform::HidElementType::collection;
  });
  if (it == elements().end()) return false;
  if (it->type == platform::HidElementType::feature) {
    if (it->arrayIndex) return false;
    SimHidWorldBits::writeField(reportState(it->reportID, true), it->reportID != 0 ? 1 : 0, it->bitOffset,
                                it->reportSize, value);
    return true;
  }
  auto self = std::static_pointer_cast<SimHidDevice>(shared_from_this());
  world_->dispatch().mainQueue().async([self, element = *it, value] {
    if (!self->isAttached()) return;
    self->deliverValues({platform::HidValue{element, value, self->world_->timestampNow()}});
  });
  return true;
}

SimHidWorld::SimHidWorld(SimDispatch& dispatch) : dispatch_(&dispatch) {}

SimHidWorld::~SimHidWorld() {
  *alive_ = false;
  for (const auto& d : devices_) d->detach();
}

uint64_t SimHidWorld::timestampNow() const {
  return static_cast<uint64_t>(std::llround(std::max(0.0, dispatch_->clock().uptime()) * 1e9));
}

std::shared_ptr<SimHidDevice> SimHidWorld::plug(SimHidDeviceDescription description) {
  auto device = std::make_shared<SimHidDevice>(*this, nextHandle_++, std::move(description.properties));
  const uint64_t entry = nextEntryID_++;
  device->setRegistryEntryID(entry);
  registryServices_.push_back(entry);
  devices_.push_back(device);
  notify(device, true);
  return device;
}

std::vector<std::shared_ptr<SimHidDevice>> SimHidWorld::plug(const std::vector<SimHidDeviceDescription>& descriptions) {
  std::vector<std::shared_ptr<SimHidDevice>> out;
  for (const auto& s : descriptions) out.push_back(plug(s));
  return out;
}

void SimHidWorld::unplug(const std::shared_ptr<SimHidDevice>& device) {
  auto it = std::find(devices_.begin(), devices_.end(), device);
  if (it == devices_.end()) return;
  devices_.erase(it);
  if (auto entry = device->registryEntryID()) removeRegistryService(*entry);
  device->detach();
  notify(device, false);
}

void SimHidWorld::notify(const std::shared_ptr<platform::HidDeviceBase>& device, bool added) {
  const auto observers = observers_;
  for (const auto& o : observers) {
    if (!o->active) continue;
    auto callback = o->callback;
    callback(device, added);
  }
}

std::unique_ptr<platform::HidManager> SimHidWorld::makeManager() {
  return std::make_unique<platform::HidManagerBase>(dispatch_->mainQueue(), *this,
                                                    [this] { return managerOpenResult_; });
}

bool SimHidWorld::requestInputMonitoringAccess() {
  ++accessRequests_;
  if (access_ != platform::HidAccess::granted) access_ = requestAnswer_;
  return access_ == platform::HidAccess::granted;
}

bool SimHidWorld::registryServiceExists(uint64_t entryID) const {
  return std::find(registryServices_.begin(), registryServices_.end(), entryID) != registryServices_.end();
}

std::vector<std::shared_ptr<platform::HidDeviceBase>> SimHidWorld::attachedDevices() const {
  return {devices_.begin(), devices_.end()};
}

Subscription SimHidWorld::observeDevices(
    std::function<void(const std::shared_ptr<platform::HidDeviceBase>&, bool)> observer) {
  auto entry = std::make_shared<Observer>();
  entry->callback = std::move(observer);
  observers_.push_back(entry);
  return Subscription([this, alive = std::weak_ptr<bool>(alive_), entry] {
    entry->active = false;
    if (auto a = alive.lock(); a && *a) std::erase(observers_, entry);
  });
}

}  // namespace corvane::sim
