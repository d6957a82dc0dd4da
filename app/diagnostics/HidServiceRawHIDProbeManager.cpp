#include "app/diagnostics/HidServiceRawHIDProbeManager.h"

#include <utility>

#include "platform/Hid.h"

namespace corvane {

HidServiceRawHIDProbeManager::HidServiceRawHIDProbeManager(platform::HidService& service) : service_(service) {}

HidServiceRawHIDProbeManager::~HidServiceRawHIDProbeManager() { close(); }

RawHIDProbeManagerFactory HidServiceRawHIDProbeManager::factory(platform::HidService& service) {
  return [&service]() -> std::unique_ptr<RawHIDProbeManager> {
    return std::make_unique<HidServiceRawHIDProbeManager>(service);
  };
}

RawHIDDeviceInfo HidServiceRawHIDProbeManager::describe(const platform::HidDevice& device) {
  RawHIDDeviceInfo info;
  info.hash = device.handle();
  for (const auto& [key, value] : device.properties()) {
    // Numbers and texts only: the descriptor's bytes and the usage pairs are not part of an inventory.
    if (const auto* number = std::get_if<int64_t>(&value)) info.properties.emplace(key, *number);
    else if (const auto* text = std::get_if<std::string>(&value)) info.properties.emplace(key, *text);
  }
  std::vector<RawHIDElementInfo> elements;
  elements.reserve(device.elements().size());
  for (const auto& e : device.elements()) {
    RawHIDElementInfo out;
    out.cookie = e.cookie;
    out.usagePage = e.usagePage;
    out.usage = e.usage;
    out.reportID = e.reportID;
    out.type = static_cast<uint32_t>(e.type);
    out.logicalMinimum = e.logicalMinimum;
    out.logicalMaximum = e.logicalMaximum;
    if (e.parent) out.parentCookie = *e.parent;
    elements.push_back(out);
  }
  info.elements = std::move(elements);
  return info;
}

void HidServiceRawHIDProbeManager::schedule(Callbacks callbacks) {
  close();
  manager_ = service_.makeManager();
  if (!manager_) return;
  manager_->setDeviceMatching({});       // every device
  manager_->setInputValueMatching({});   // every input element
  if (callbacks.deviceMatched)
    manager_->setDeviceMatchingCallback([matched = callbacks.deviceMatched](std::shared_ptr<platform::HidDevice> d) {
      if (d) matched(describe(*d));
    });
  if (callbacks.deviceRemoved)
    manager_->setDeviceRemovalCallback([removed = callbacks.deviceRemoved](std::shared_ptr<platform::HidDevice> d) {
      if (d) removed(d->handle());
    });
  if (callbacks.inputReport)
    manager_->setInputReportCallback(
        [report = callbacks.inputReport](platform::HidDevice& device, const platform::HidInputReport& r) {
          report(true, device.handle(), r.reportID, r.bytes.data(), static_cast<long>(r.bytes.size()));
        });
  if (callbacks.inputValue)
    manager_->setInputValueCallback([value = callbacks.inputValue](platform::HidDevice& device,
                                                                   const platform::HidValue& v) {
      value(device.handle(), v.element.cookie, v.integerValue);
    });
}

bool HidServiceRawHIDProbeManager::open() {
  return manager_ && manager_->open() == platform::HidResult::success;
}

std::vector<RawHIDDeviceInfo> HidServiceRawHIDProbeManager::devices() {
  std::vector<RawHIDDeviceInfo> out;
  if (!manager_) return out;
  for (const auto& device : manager_->devices())
    if (device) out.push_back(describe(*device));
  return out;
}

void HidServiceRawHIDProbeManager::close() {
  if (!manager_) return;
  // Nothing reaches the probe once closed, not even a callback already on its way.
  manager_->setDeviceMatchingCallback({});
  manager_->setDeviceRemovalCallback({});
  manager_->setInputReportCallback({});
  manager_->setInputValueCallback({});
  manager_->close();
  manager_.reset();
}

}  // namespace corvane
