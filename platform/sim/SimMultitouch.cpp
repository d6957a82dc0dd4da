#include "platform/sim/SimMultitouch.h"

#include <cmath>
#include <mutex>

#include "core/foundation/Json.h"

namespace corvane::sim {

struct SimMultitouch::State {
  struct Callback {
    std::function<void(const platform::MultitouchFrame&)> onFrame;
    bool active = true;
  };
  struct Device {
    Trackpad trackpad;
    uint64_t service = 0;
    bool started = false;
    std::vector<std::shared_ptr<Callback>> callbacks;
  };
  std::mutex lock;  // frames arrive on the framework queue, start and stop come from elsewhere
  std::map<uint64_t, Device> devices;
  uint64_t nextHandle = 0x7000;
  uint64_t nextService = 0x100000900;
  std::map<uint64_t, std::shared_ptr<std::function<void(bool)>>> deviceObservers;
  uint64_t nextObserver = 1;
};

SimMultitouch::SimMultitouch(platform::Dispatch& dispatch)
    : dispatch_(dispatch), queue_(dispatch.makeSerialQueue("app.corvane.multitouch")), state_(std::make_shared<State>()) {}

SimMultitouch::~SimMultitouch() = default;

uint64_t SimMultitouch::attach(Trackpad trackpad) {
  uint64_t handle = 0;
  {
    std::scoped_lock guard(state_->lock);
    handle = state_->nextHandle++;
    state_->devices[handle] = State::Device{std::move(trackpad), state_->nextService++, false, {}};
  }
  announceDeviceChange();
  return handle;
}

void SimMultitouch::detach(uint64_t device) {
  bool removed = false;
  {
    std::scoped_lock guard(state_->lock);
    removed = state_->devices.erase(device) > 0;
  }
  if (removed) announceDeviceChange();
}

Subscription SimMultitouch::observeDevices(std::function<void(bool hadDevice)> onChange) {
  std::scoped_lock guard(state_->lock);
  const uint64_t id = state_->nextObserver++;
  state_->deviceObservers[id] = std::make_shared<std::function<void(bool)>>(std::move(onChange));
  return Subscription([weak = std::weak_ptr<State>(state_), id] {
    if (auto state = weak.lock()) {
      std::scoped_lock guard(state->lock);
      state->deviceObservers.erase(id);
    }
  });
}

void SimMultitouch::announceDeviceChange() {
  // The observers registered when the device came or went; one that registers later does not
  // hear of it (its registration finds the device already there).
  std::vector<std::weak_ptr<std::function<void(bool)>>> observers;
  {
    std::scoped_lock guard(state_->lock);
    for (const auto& [id, observer] : state_->deviceObservers) observers.push_back(observer);
  }
  if (observers.empty()) return;
  dispatch_.mainQueue().async([weak = std::weak_ptr<State>(state_), observers = std::move(observers)] {
    if (!weak.lock()) return;
    for (const auto& entry : observers) {
      if (auto observer = entry.lock()) (*observer)(true);
    }
  });
}

bool SimMultitouch::isStarted(uint64_t device) const {
  std::scoped_lock guard(state_->lock);
  auto it = state_->devices.find(device);
  return it != state_->devices.end() && it->second.started;
}

void SimMultitouch::play(uint64_t device, std::vector<platform::MultitouchFrame> frames) {
  const double now = dispatch_.clock().uptime();
  for (auto& frame : frames) {
    frame.device = device;
    const double at = now + frame.timestamp;
    frame.timestamp = at;
    queue_->asyncAt(at, [weak = std::weak_ptr<State>(state_), frame = std::move(frame)] {
      auto state = weak.lock();
      if (!state) return;
      std::vector<std::shared_ptr<State::Callback>> callbacks;
      {
        std::scoped_lock guard(state->lock);
        auto it = state->devices.find(frame.device);
        if (it == state->devices.end() || !it->second.started) return;
        callbacks = it->second.callbacks;
      }
      for (const auto& c : callbacks) {
        if (!c->active) continue;
        auto callback = c->onFrame;
        callback(frame);
      }
    });
  }
}

std::vector<platform::MultitouchFrame> SimMultitouch::loadFixture(const std::string& jsonText, uint64_t device,
                                                                  const Trackpad& trackpad) {
  constexpr double tick = 1.0 / 64;
  const Json fixture = parseJson(jsonText);
  std::vector<platform::MultitouchFrame> frames;
  int32_t number = 0;
  for (const Json& f : fixture.at("frames")) {
    platform::MultitouchFrame frame;
    frame.device = device;
    frame.timestamp = f.at("tick").get<int>() * tick;
    frame.frameNumber = number++;
    for (const Json& s : f.at("samples")) {
      platform::MultitouchContact c;
      c.identifier = s.at(0).get<int32_t>();
      c.state = 4;
      c.x = s.at(1).get<float>();
      c.y = s.at(2).get<float>();
      const double area = s.at(3).get<double>();
      c.size = static_cast<float>(area);
      c.majorAxis = c.minorAxis = static_cast<float>(std::sqrt(std::max(0.0, area)));
      c.physicalX = static_cast<float>(c.x * trackpad.widthMillimetres);
      c.physicalY = static_cast<float>(c.y * trackpad.heightMillimetres);
      frame.contacts.push_back(c);
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<uint64_t> SimMultitouch::deviceList() {
  std::scoped_lock guard(state_->lock);
  std::vector<uint64_t> out;
  for (const auto& [handle, d] : state_->devices) out.push_back(handle);
  return out;
}

std::optional<uint64_t> SimMultitouch::deviceService(uint64_t device) {
  std::scoped_lock guard(state_->lock);
  auto it = state_->devices.find(device);
  if (it == state_->devices.end()) return std::nullopt;
  return it->second.service;
}

std::optional<std::string> SimMultitouch::searchServiceProperty(uint64_t service, const std::string& key) {
  if (key != "Product") return std::nullopt;
  std::scoped_lock guard(state_->lock);
  for (const auto& [handle, d] : state_->devices) {
    if (d.service == service) return d.trackpad.product;
  }
  return std::nullopt;
}

Subscription SimMultitouch::registerContactFrameCallback(uint64_t device,
                                                         std::function<void(const platform::MultitouchFrame&)> callback) {
  auto entry = std::make_shared<State::Callback>();
  entry->onFrame = std::move(callback);
  {
    std::scoped_lock guard(state_->lock);
    auto it = state_->devices.find(device);
    if (it == state_->devices.end()) return {};
    it->second.callbacks.push_back(entry);
  }
  return Subscription([weak = std::weak_ptr<State>(state_), device, entry] {
    entry->active = false;
    auto state = weak.lock();
    if (!state) return;
    std::scoped_lock guard(state->lock);
    if (auto it = state->devices.find(device); it != state->devices.end()) std::erase(it->second.callbacks, entry);
  });
}

bool SimMultitouch::start(uint64_t device) {
  std::scoped_lock guard(state_->lock);
  auto it = state_->devices.find(device);
  if (it == state_->devices.end()) return false;
  it->second.started = true;
  return true;
}

void SimMultitouch::stop(uint64_t device) {
  std::scoped_lock guard(state_->lock);
  if (auto it = state_->devices.find(device); it != state_->devices.end()) it->second.started = false;
}

}  // namespace corvane::sim
