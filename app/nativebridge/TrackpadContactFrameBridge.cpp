#include "app/nativebridge/TrackpadContactFrameBridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/nativebridge/HostMultitouchFramework.h"
#include "core/foundation/Text.h"

namespace corvane {

namespace TrackpadContactFrameBridgeDetail {

struct Contact {
  int32_t identifier;
  int32_t state;
  float x, y, size, major, minor, mmX, mmY;
};

template <class T>
T readContactField(const uint8_t* record, size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof(T));
  return value;
}

Contact readContact(const uint8_t* record) {
  return {readContactField<int32_t>(record, 16), readContactField<int32_t>(record, 20),
          readContactField<float>(record, 32),   readContactField<float>(record, 36),
          readContactField<float>(record, 48),   readContactField<float>(record, 60),
          readContactField<float>(record, 64),   readContactField<float>(record, 68),
          readContactField<float>(record, 72)};
}

bool usableFloat(float v) { return std::isfinite(v) && v > 0; }

constexpr double kChangeWindow = 0.25;
constexpr double kMoveThreshold = 0.012;

}  // namespace TrackpadContactFrameBridgeDetail

NBTrackpadBridge::NBTrackpadBridge(platform::MultitouchService& service)
    : NBTrackpadBridge(std::make_shared<NBHostMultitouchFramework>(service)) {}

NBTrackpadBridge::NBTrackpadBridge(std::shared_ptr<NBMultitouchFramework> framework)
    : framework_(std::move(framework)) {}

NBTrackpadBridge::~NBTrackpadBridge() { stop(); }

bool NBTrackpadBridge::serviceIsTrackpad(uint64_t service) {
  if (!framework_ || service == 0) return false;
  for (const char* key : {"Product", "HIDProduct"}) {
    if (auto value = framework_->searchStringProperty(service, key)) {
      // Linux touchpads call themselves "Touchpad" ("SynPS/2 Synaptics TouchPad").
      const std::string name = text::lowercased(*value);
      if (name.find("trackpad") != std::string::npos || name.find("touchpad") != std::string::npos) return true;
    }
  }
  return false;
}

bool NBTrackpadBridge::start(NBTrackpadFrameCallback callback, void* context) {
  stop();
  if (!callback || !context || !framework_) return false;
  auto list = framework_->deviceCreateList();
  if (!list) return false;
  std::vector<int64_t> devices;
  for (int64_t device : *list) {
    if (serviceIsTrackpad(framework_->deviceGetService(device))) devices.push_back(device);
  }
  if (devices.empty()) return false;
  {
    std::scoped_lock guard(mutex_);
    callback_ = callback;
    context_ = context;
  }
  devices_ = devices;
  for (int64_t device : devices_) {
    framework_->registerContactFrameCallback(device, *this);
    framework_->deviceStart(device);
  }
  return true;
}

void NBTrackpadBridge::stop() {
  {
    std::scoped_lock guard(mutex_);
    callback_ = nullptr;
    context_ = nullptr;
    motionDevice_ = 0;
    slots_ = {};
  }
  const auto devices = std::move(devices_);
  devices_.clear();
  for (int64_t device : devices) {
    framework_->unregisterContactFrameCallback(device, *this);
    framework_->deviceStop(device);
  }
}

void NBTrackpadBridge::setThreeFingerMotionDevice(int64_t device) {
  std::scoped_lock guard(mutex_);
  motionDevice_ = device;
}

int32_t NBTrackpadBridge::detectPresence() {
  if (!framework_) return -1;
  auto services = framework_->multitouchServices();
  if (!services) return -1;
  bool any = false;
  for (uint64_t service : *services) any = serviceIsTrackpad(service) || any;  // every service visited
  return any ? 1 : 0;
}

int NBTrackpadBridge::handleContactFrame(int64_t device, const uint8_t* contacts, int32_t count, double timestamp) {
  using namespace TrackpadContactFrameBridgeDetail;
  if (count > 32 || (count != 0 && !contacts) || count < 0) return 0;
  NBTrackpadFrame frame;
  frame.device = device;
  frame.time = timestamp;
  frame.largestContactAreaRatio = 1;

  std::array<Contact, 32> kept{};
  int n = 0;
  double sumX = 0, sumY = 0;
  for (int32_t i = 0; i < count; ++i) {
    const Contact c = readContact(contacts + static_cast<size_t>(i) * kNBContactRecordSize);
    if (c.state < 2 || c.state > 4) continue;
    kept[static_cast<size_t>(n++)] = c;
    sumX += c.x;
    sumY += c.y;
  }
  frame.count = n;
  if (n > 0) {
    frame.x = sumX / n;
    frame.y = sumY / n;
    if (n == 2) {
      frame.span = std::hypot(double(kept[0].mmX) - kept[1].mmX, double(kept[0].mmY) - kept[1].mmY);
    } else if (n == 3 || n == 4) {
      double sum = 0;
      int pairs = 0;
      for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
          const double dx = double(kept[a].mmX) - kept[b].mmX;
          const double dy = double(kept[a].mmY) - kept[b].mmY;
          sum += dx * dx + dy * dy;
          ++pairs;
        }
      }
      frame.span = std::sqrt(sum / pairs);
    }
  }
  if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.span) || frame.x < 0 ||
      frame.x > 1 || frame.y < 0 || frame.y > 1) {
    return 0;
  }

  bool allAxes = true, allSizes = true;
  for (int i = 0; i < n; ++i) {
    allAxes = allAxes && usableFloat(kept[i].major) && usableFloat(kept[i].minor);
    allSizes = allSizes && usableFloat(kept[i].size);
  }
  if ((n == 3 || n == 4) && (allAxes || allSizes)) {
    std::array<double, 4> areas{};
    for (int i = 0; i < n; ++i) {
      areas[i] = allAxes ? double(kept[i].major) * kept[i].minor : double(kept[i].size);
    }
    int largest = 0;
    double total = 0;
    for (int i = 0; i < n; ++i) {
      total += areas[i];
      if (areas[i] > areas[largest]) largest = i;
    }
    const double meanOthers = (total - areas[largest]) / (n - 1);
    if (meanOthers > 0) frame.largestContactAreaRatio = areas[largest] / meanOthers;
    float minimum = 1;
    for (int i = 0; i < n; ++i) {
      if (i == largest) continue;
      minimum = std::min(minimum, kept[i].y - kept[largest].y);
    }
    frame.lowerContactSeparation = std::max(0.0, double(minimum));
  }

  std::scoped_lock guard(mutex_);
  NBTrackpadDeviceSlot* slot = nullptr;
  for (auto& s : slots_) {
    if (s.device == device || s.device == 0) {
      slot = &s;
      break;
    }
  }
  if (!slot) return 0;
  if (n == 1 && slot->previousCount >= 2) {
    slot->singleContactDeadline = timestamp + kChangeWindow;
  } else if (n != 1) {
    slot->singleContactDeadline = 0;
  }
  frame.sampleCount = n < 9 ? n : -1;
  for (auto& track : slot->tracks) {
    if (!track.active && track.identifier == 0) continue;
    bool present = false;
    for (int i = 0; i < n; ++i) present = present || kept[i].identifier == track.identifier;
    if (!present) track = NBTrackpadContactTrack{};
  }
  bool newContact = false;
  for (int i = 0; i < n; ++i) {
    const Contact& c = kept[i];
    NBTrackpadContactTrack* track = nullptr;
    for (auto& t : slot->tracks) {
      if (t.active && t.identifier == c.identifier) {
        track = &t;
        break;
      }
    }
    if (!track) {
      for (auto& t : slot->tracks) {
        if (!t.active) {
          track = &t;
          break;
        }
      }
      if (!track) {
        frame.sampleCount = -1;
        continue;
      }
      *track = NBTrackpadContactTrack{true, c.identifier, timestamp, c.x, c.y, 0, timestamp, c.x, c.y};
      newContact = true;
    }
    const double fromStart = std::hypot(double(c.x) - track->startX, double(c.y) - track->startY);
    track->maximumMovement =
        std::isnan(track->maximumMovement) ? fromStart : std::max(track->maximumMovement, fromStart);
    if (std::hypot(double(c.x) - track->lastMoveX, double(c.y) - track->lastMoveY) > kMoveThreshold) {
      track->lastMoveX = c.x;
      track->lastMoveY = c.y;
      track->lastMoveTime = timestamp;
    }
    if (i < 8) {
      NBTrackpadContactSample& s = frame.samples[static_cast<size_t>(i)];
      s.identifier = c.identifier;
      s.x = c.x;
      s.y = c.y;
      s.physicalX = c.mmX;
      s.physicalY = c.mmY;
      s.area = allAxes ? double(c.major) * c.minor : allSizes ? double(c.size) : 0.0;
      s.age = timestamp - track->startTime;
      s.maximumMovement = track->maximumMovement;
      s.stationaryAge = timestamp - track->lastMoveTime;
    }
  }
  if (newContact) slot->newContactDeadline = timestamp + kChangeWindow;
  const int32_t previous = slot->previousCount;
  slot->device = device;
  slot->previousCount = n;
  const bool forward = n == 2 || newContact || n != previous ||
                       (n >= 3 && n <= 8 && timestamp <= slot->newContactDeadline) ||
                       (n >= 3 && n <= 8 && device == motionDevice_) ||
                       (n == 1 && timestamp <= slot->singleContactDeadline);
  if (forward && callback_) callback_(context_, frame);
  return 0;
}

}  // namespace corvane
