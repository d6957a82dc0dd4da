#include "platform/live/LiveMultitouch.h"

#include "core/foundation/ReverseDNSPrefix.h"
#include "platform/ObserverList.h"

namespace corvane::live {

struct LiveMultitouch::State {
  std::mutex lock;
  uint64_t nextToken = 1;
  std::map<uint64_t, std::map<uint64_t, std::function<void(const platform::MultitouchFrame&)>>> callbacks;
  std::set<uint64_t> started;
  platform::ObserverList<bool> deviceObservers;
};

LiveMultitouch::LiveMultitouch(platform::Dispatch& dispatch, LiveInput& input, std::string_view applicationIdentifier)
    : input_(input),
      mainQueue_(dispatch.mainQueue()),
      queue_(dispatch.makeSerialQueue(reverseDNSPrefix(applicationIdentifier) + ".multitouch")),
      state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  // A touchpad plugged in or removed: the observers hear of it on the main queue, after the
  // pass that read the folder (what they ask then sees the device list as it is).
  input_.setDeviceChangeHandler([weak, &mainQueue = mainQueue_](const LiveInputDevice& device, bool) {
    if (!(device.roles & EvdevRole::touchpad)) return;
    mainQueue.async([weak] {
      if (auto state = weak.lock()) state->deviceObservers.notify(true);
    });
  });
  std::weak_ptr<platform::DispatchQueue> queue = queue_;
  input_.setTouchFrameHandler([weak, queue](int number, const platform::MultitouchFrame& frame) {
    auto state = weak.lock();
    auto q = queue.lock();
    if (!state || !q) return;
    const uint64_t device = static_cast<uint64_t>(number) + 1;
    {
      std::scoped_lock hold(state->lock);
      if (!state->started.count(device) || state->callbacks[device].empty()) return;
    }
    platform::MultitouchFrame copy = frame;
    copy.device = device;
    q->async([weak, device, copy = std::move(copy)] {
      auto state = weak.lock();
      if (!state) return;
      std::vector<std::function<void(const platform::MultitouchFrame&)>> targets;
      {
        std::scoped_lock hold(state->lock);
        if (!state->started.count(device)) return;
        for (const auto& [token, callback] : state->callbacks[device]) targets.push_back(callback);
      }
      for (const auto& callback : targets) callback(copy);  // no lock held while calling out
    });
  });
}

LiveMultitouch::~LiveMultitouch() {
  input_.setTouchFrameHandler(nullptr);
  input_.setDeviceChangeHandler(nullptr);
}

std::optional<LiveInputDevice> LiveMultitouch::touchpad(uint64_t device) const {
  for (const auto& d : input_.devices())
    if ((d.roles & EvdevRole::touchpad) && static_cast<uint64_t>(d.number) + 1 == device) return d;
  return std::nullopt;
}

std::vector<uint64_t> LiveMultitouch::deviceList() {
  std::vector<uint64_t> out;
  for (const auto& d : input_.devices())
    if (d.roles & EvdevRole::touchpad) out.push_back(static_cast<uint64_t>(d.number) + 1);
  return out;
}

std::optional<uint64_t> LiveMultitouch::deviceService(uint64_t device) {
  if (!touchpad(device)) return std::nullopt;
  return device;
}

std::optional<std::string> LiveMultitouch::searchServiceProperty(uint64_t service, const std::string& key) {
  auto d = touchpad(service);
  if (!d) return std::nullopt;
  if (key == "Product") return d->name;
  // Every device listed is a touchpad, what the registry's readers look for as a trackpad
  // ("SynPS/2 Synaptics TouchPad" does not say so in its name).
  if (key == "HIDProduct") return std::string("Trackpad");
  if (key == "VendorID") return std::to_string(d->vendor);
  if (key == "ProductID") return std::to_string(d->product);
  if (key == "SerialNumber" && !d->uniq.empty()) return d->uniq;
  return std::nullopt;
}

Subscription LiveMultitouch::registerContactFrameCallback(
    uint64_t device, std::function<void(const platform::MultitouchFrame&)> callback) {
  uint64_t token = 0;
  {
    std::scoped_lock hold(state_->lock);
    token = state_->nextToken++;
    state_->callbacks[device][token] = std::move(callback);
  }
  std::weak_ptr<State> weak = state_;
  return Subscription([weak, device, token] {
    if (auto state = weak.lock()) {
      std::scoped_lock hold(state->lock);
      state->callbacks[device].erase(token);
    }
  });
}

Subscription LiveMultitouch::observeDevices(std::function<void(bool hadDevice)> onChange) {
  return state_->deviceObservers.add(std::move(onChange));
}

bool LiveMultitouch::start(uint64_t device) {
  if (!touchpad(device)) return false;
  std::scoped_lock hold(state_->lock);
  state_->started.insert(device);
  return true;
}

void LiveMultitouch::stop(uint64_t device) {
  std::scoped_lock hold(state_->lock);
  state_->started.erase(device);
}

}  // namespace corvane::live
