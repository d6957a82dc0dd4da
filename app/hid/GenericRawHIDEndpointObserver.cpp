#include "app/hid/GenericRawHIDEndpointObserver.h"

#include <cinttypes>
#include <cstdio>

#include "core/devices/LogitechHIDPP.h"

namespace corvane {

GenericRawHIDEndpointObserver::GenericRawHIDEndpointObserver(platform::HidService& service,
                                                             const platform::Clock& clock)
    : service_(service), clock_(clock), self_(std::make_shared<GenericRawHIDEndpointObserver*>(this)) {}

GenericRawHIDEndpointObserver::~GenericRawHIDEndpointObserver() {
  *self_ = nullptr;
  stop();
}

void GenericRawHIDEndpointObserver::start() {
  if (manager_) return;
  manager_ = service_.makeManager();
  manager_->setDeviceMatching({});
  std::weak_ptr<GenericRawHIDEndpointObserver*> weak = self_;
  manager_->setDeviceMatchingCallback([weak](std::shared_ptr<platform::HidDevice> device) {
    auto self = weak.lock();
    if (!self || !*self) return;
    (*self)->devices_[device->handle()] = device;
    (*self)->evaluateCandidate(*device);
  });
  manager_->setDeviceRemovalCallback([weak](std::shared_ptr<platform::HidDevice> device) {
    auto self = weak.lock();
    if (!self || !*self) return;
    (*self)->candidates_.erase(device->handle());
    (*self)->devices_.erase(device->handle());
  });
  manager_->setInputReportCallback([weak](platform::HidDevice& device, const platform::HidInputReport& report) {
    if (auto self = weak.lock(); self && *self) (*self)->handleReport(device, report);
  });
  manager_->open();
}

void GenericRawHIDEndpointObserver::stop() {
  if (manager_) {
    manager_->setDeviceMatchingCallback({});
    manager_->setDeviceRemovalCallback({});
    manager_->setInputReportCallback({});
    manager_->close();
    manager_.reset();
  }
  candidates_.clear();
  devices_.clear();
  pointingOwnersByCorrelationKey_.clear();
}

void GenericRawHIDEndpointObserver::registerPointingOwner(const platform::HidDevice& pointing,
                                                          const std::string& deviceID) {
  for (const std::string& key : correlationKeys(pointing)) pointingOwnersByCorrelationKey_[key].insert(deviceID);
  evaluateAll();
}

void GenericRawHIDEndpointObserver::unregisterPointingOwner(const platform::HidDevice& pointing,
                                                            const std::string& deviceID) {
  for (const std::string& key : correlationKeys(pointing)) {
    auto owners = pointingOwnersByCorrelationKey_.find(key);
    if (owners == pointingOwnersByCorrelationKey_.end()) continue;
    owners->second.erase(deviceID);
    if (owners->second.empty()) pointingOwnersByCorrelationKey_.erase(owners);
  }
  evaluateAll();
}

std::optional<std::string> GenericRawHIDEndpointObserver::candidateOwner(uint64_t handle) const {
  auto found = candidates_.find(handle);
  return found == candidates_.end() ? std::nullopt : std::optional<std::string>(found->second.ownerDeviceID);
}

std::vector<std::string> GenericRawHIDEndpointObserver::correlationKeys(const platform::HidDevice& device) {
  std::vector<std::string> keys;
  std::string transport = device.textProperty(platform::HidKey::transport).value_or("unknown");
  if (auto unique = device.textProperty(platform::HidKey::physicalDeviceUniqueID); unique && !unique->empty()) {
    keys.push_back("physical:" + transport + ":" + *unique);
  }
  if (auto location = device.integerProperty(platform::HidKey::locationID)) {
    keys.push_back("location:" + transport + ":" + std::to_string(*location));
  }
  return keys;
}

uint64_t GenericRawHIDEndpointObserver::descriptorHash(std::span<const uint8_t> bytes) {
  uint64_t hash = 0x14650fb0739d0383ull;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

HIDEndpointID GenericRawHIDEndpointObserver::endpointID(const platform::HidDevice& device,
                                                        const std::vector<std::string>& keys) {
  std::string base = "unknown";
  for (const std::string& key : keys) {
    if (key.starts_with("physical:")) {
      base = key;
      break;
    }
  }
  if (base == "unknown" && !keys.empty()) base = keys.front();
  int64_t page = device.integerProperty(platform::HidKey::primaryUsagePage).value_or(0);
  int64_t usage = device.integerProperty(platform::HidKey::primaryUsage).value_or(0);
  std::vector<uint8_t> descriptor = device.dataProperty(platform::HidKey::reportDescriptor).value_or(std::vector<uint8_t>{});
  char hash[24];
  std::snprintf(hash, sizeof hash, "%" PRIx64, descriptorHash(descriptor));
  return HIDEndpointID("raw:" + base + ":usage." + std::to_string(page) + "." + std::to_string(usage) +
                       ":descriptor." + hash);
}

bool GenericRawHIDEndpointObserver::isIndependentVendorControlEndpoint(const platform::HidDevice& device) {
  bool vendorInput = false;
  for (const platform::HidElement& element : device.elements()) {
    bool input = element.type == platform::HidElementType::inputMisc ||
                 element.type == platform::HidElementType::inputButton ||
                 element.type == platform::HidElementType::inputAxis;
    if (!input) continue;
    if (element.usagePage == 0x0C && element.usage == 0x238) return false;
    if (element.usagePage >= 0xFF00 && element.usagePage <= 0xFFFF) vendorInput = true;
  }
  return vendorInput;
}

void GenericRawHIDEndpointObserver::evaluateCandidate(const platform::HidDevice& device) {
  uint64_t handle = device.handle();
  std::vector<std::string> keys = correlationKeys(device);
  std::set<std::string> owners;
  for (const std::string& key : keys) {
    if (auto found = pointingOwnersByCorrelationKey_.find(key); found != pointingOwnersByCorrelationKey_.end()) {
      owners.insert(found->second.begin(), found->second.end());
    }
  }
  auto page = device.integerProperty(platform::HidKey::primaryUsagePage);
  auto usage = device.integerProperty(platform::HidKey::primaryUsage);
  bool keyboard = page == 7 || (page == 1 && usage == 6);
  bool pointing = page == 1 && (usage == 1 || usage == 2);
  // A key shared by several pointing devices (two mice on one receiver) names no owner.
  if (keyboard || pointing || keys.empty() || owners.size() != 1) {
    candidates_.erase(handle);
    return;
  }
  candidates_[handle] = Candidate{*owners.begin(), endpointID(device, keys), isIndependentVendorControlEndpoint(device),
                                  InputOwnership::of(device)};
}

GenericRawHIDEndpointObserver::InputOwnership GenericRawHIDEndpointObserver::InputOwnership::of(
    const platform::HidDevice& device) {
  InputOwnership ownership;
  ownership.isLogitech = device.integerProperty(platform::HidKey::vendorID) == kLogitechVendorID;
  std::map<uint32_t, const platform::HidElement*> byCookie;
  for (const platform::HidElement& element : device.elements()) byCookie[element.cookie] = &element;
  for (const platform::HidElement& element : device.elements()) {
    if (!element.isInput()) continue;
    bool keyboardField = element.usagePage == 7;
    std::optional<uint32_t> parent = element.parent;
    for (size_t depth = 0; !keyboardField && parent && depth < byCookie.size(); ++depth) {
      auto found = byCookie.find(*parent);
      if (found == byCookie.end()) break;
      const platform::HidElement& collection = *found->second;
      keyboardField = collection.usagePage == 1 && (collection.usage == 6 || collection.usage == 7);
      parent = collection.parent;
    }
    if (keyboardField) ownership.keyboardReportIDs.insert(element.reportID);
  }
  return ownership;
}

bool GenericRawHIDEndpointObserver::InputOwnership::isOwnInput(const platform::HidInputReport& report) const {
  if (keyboardReportIDs.contains(0) || keyboardReportIDs.contains(report.reportID)) return false;
  if (!isLogitech) return true;
  if (LogitechPairedDeviceTraffic::isDJReport(report.reportID)) return false;
  return !LogitechPairedDeviceTraffic::hidppSlot(report.bytes);
}

void GenericRawHIDEndpointObserver::evaluateAll() {
  for (const auto& [handle, device] : devices_) evaluateCandidate(*device);
}

void GenericRawHIDEndpointObserver::handleReport(platform::HidDevice& device, const platform::HidInputReport& report) {
  if (!captureEnabled || report.bytes.empty() || !onReport) return;
  auto candidate = candidates_.find(device.handle());
  if (candidate == candidates_.end() || !candidate->second.ownership.isOwnInput(report)) return;
  onReport(Report{candidate->second.ownerDeviceID, candidate->second.endpointID, report.reportID, report.bytes,
                  clock_.uptime(), candidate->second.isIndependentVendorControlEndpoint});
}

}  // namespace corvane
