#include "platform/HidManagerBase.h"

#include <algorithm>

namespace corvane::platform {

struct HidManagerBase::State : std::enable_shared_from_this<HidManagerBase::State> {
  struct Matched {
    std::shared_ptr<HidDeviceBase> device;
    Subscription reports;
    Subscription values;
    bool opened = false;
  };

  DispatchQueue& main;
  HidDeviceSource& source;
  std::function<HidResult()> openResult;
  std::vector<HidMatching> deviceMatching;
  std::vector<HidMatching> valueMatching;
  std::function<void(std::shared_ptr<HidDevice>)> onMatched;
  std::function<void(std::shared_ptr<HidDevice>)> onRemoved;
  std::function<void(HidDevice&, const HidInputReport&)> onReport;
  std::function<void(HidDevice&, const HidValue&)> onValue;
  bool open = false;
  Subscription sourceSubscription;
  std::map<uint64_t, Matched> matched;

  State(DispatchQueue& q, HidDeviceSource& s, std::function<HidResult()> r)
      : main(q), source(s), openResult(std::move(r)) {}

  // Opens and observes a matching device at once (as the platform's manager does when it
  // enumerates); the matching callback follows on the main queue.
  void track(const std::shared_ptr<HidDeviceBase>& device) {
    if (!open || !device->isAttached() || matched.count(device->handle())) return;
    if (!hidPropertiesMatchAny(device->properties(), deviceMatching)) return;
    auto weak = weak_from_this();
    Matched entry;
    entry.device = device;
    entry.opened = device->open(false) == HidResult::success;
    entry.reports = device->addReportObserver([weak](HidDevice& d, const HidInputReport& report) {
      auto owner = weak.lock();
      if (!owner || !owner->open || !owner->onReport) return;
      auto callback = owner->onReport;
      callback(d, report);
    });
    entry.values = device->addValueObserver([weak](HidDevice& d, const HidValue& value) {
      auto owner = weak.lock();
      if (!owner || !owner->open || !owner->onValue || !value.element.isInput()) return;
      if (!owner->valueMatching.empty() &&
          std::none_of(owner->valueMatching.begin(), owner->valueMatching.end(),
                       [&](const HidMatching& m) { return hidElementMatches(value.element, m); }))
        return;
      auto callback = owner->onValue;
      callback(d, value);
    });
    matched.emplace(device->handle(), std::move(entry));
    main.async([weak, device] {
      auto self = weak.lock();
      if (!self || !self->open || !device->isAttached()) return;
      auto it = self->matched.find(device->handle());
      if (it == self->matched.end() || it->second.device != device) return;
      if (auto callback = self->onMatched) callback(device);
    });
  }

  void deviceWentAway(const std::shared_ptr<HidDeviceBase>& device) {
    auto it = matched.find(device->handle());
    if (it == matched.end()) return;
    matched.erase(it);  // the device is detached: nothing to close
    main.async([weak = weak_from_this(), device] {
      auto self = weak.lock();
      if (!self || !self->open) return;
      if (auto callback = self->onRemoved) callback(device);
    });
  }
};

HidManagerBase::HidManagerBase(DispatchQueue& mainQueue, HidDeviceSource& source, std::function<HidResult()> openResult)
    : state_(std::make_shared<State>(mainQueue, source, std::move(openResult))) {}

HidManagerBase::~HidManagerBase() { close(); }

void HidManagerBase::setDeviceMatching(std::vector<HidMatching> matching) { state_->deviceMatching = std::move(matching); }
void HidManagerBase::setInputValueMatching(std::vector<HidMatching> matching) { state_->valueMatching = std::move(matching); }
void HidManagerBase::setDeviceMatchingCallback(std::function<void(std::shared_ptr<HidDevice>)> callback) {
  state_->onMatched = std::move(callback);
}
void HidManagerBase::setDeviceRemovalCallback(std::function<void(std::shared_ptr<HidDevice>)> callback) {
  state_->onRemoved = std::move(callback);
}
void HidManagerBase::setInputReportCallback(std::function<void(HidDevice&, const HidInputReport&)> callback) {
  state_->onReport = std::move(callback);
}

void HidManagerBase::setInputValueCallback(std::function<void(HidDevice&, const HidValue&)> callback) {
  state_->onValue = std::move(callback);
}

HidResult HidManagerBase::open() {
  if (state_->open) return HidResult::success;
  const HidResult result = state_->openResult ? state_->openResult() : HidResult::success;
  if (result != HidResult::success) return result;
  state_->open = true;
  state_->sourceSubscription = state_->source.observeDevices(
      [weak = std::weak_ptr<State>(state_)](const std::shared_ptr<HidDeviceBase>& device, bool added) {
        auto self = weak.lock();
        if (!self || !self->open) return;
        if (added) {
          self->track(device);
        } else {
          self->deviceWentAway(device);
        }
      });
  for (const auto& device : state_->source.attachedDevices()) state_->track(device);
  return HidResult::success;
}

void HidManagerBase::close() {
  if (!state_->open) return;
  state_->open = false;
  state_->sourceSubscription.cancel();
  auto matched = std::move(state_->matched);
  state_->matched.clear();
  for (auto& [handle, entry] : matched) {
    entry.reports.cancel();
    entry.values.cancel();
    if (entry.opened) entry.device->close();
  }
}

bool HidManagerBase::isOpen() const { return state_->open; }

std::vector<std::shared_ptr<HidDevice>> HidManagerBase::devices() const {
  std::vector<std::shared_ptr<HidDevice>> out;
  for (const auto& [handle, entry] : state_->matched) {
    if (entry.device->isAttached()) out.push_back(entry.device);
  }
  return out;
}

}  // namespace corvane::platform
