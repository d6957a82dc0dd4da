#include "platform/live/PostingDevice.h"

#include "platform/live/EvdevTranslation.h"
#include "platform/live/LiveInputNames.h"
#include "platform/live/QtKeyCodes.h"

namespace corvane::live {

namespace {
// Buttons 17 and up: the kernel's joystick buttons (BTN_TRIGGER_HAPPY).
bool isHighButton(uint16_t code) { return code >= BTN_TRIGGER_HAPPY1 && code <= BTN_TRIGGER_HAPPY40; }
}  // namespace

PostingDevice::PostingDevice(VirtualDevices& devices, InputLog& log, Ports ports)
    : devices_(devices), log_(log), ports_(std::move(ports)) {}

PostingDevice::~PostingDevice() { drop(); }

bool PostingDevice::makeDevice(bool highButtons) {
  VirtualDeviceSpec spec;
  spec.name = std::string(kVirtualDevicePrefix) + "virtual input";
  spec.bus = BUS_VIRTUAL;
  for (auto code : QtKeyCodes::linuxKeyCodes()) spec.capabilities.keys.insert(code);
  // The mouse buttons, so that any posted click reaches the desktop; with the mouse range full,
  // udev takes the device for a mouse, not a joystick. The high buttons (the kernel's joystick
  // buttons) only once the program posts one: the kernel's joystick handler takes any device
  // that declares them, and programs that list joysticks would find the posting device.
  for (int64_t number = 0; auto code = linuxCodeOfButtonNumber(number); ++number)
    if (highButtons || !isHighButton(*code)) spec.capabilities.keys.insert(*code);
  spec.capabilities.relative = {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES};
  VirtualDevice made = devices_.make(spec);
  if (!made.exists()) return false;
  device_ = made;
  highButtons_ = highButtons;
  return true;
}

bool PostingDevice::make() {
  if (device_.exists()) return true;
  devices_.setDestroyedHandler([this](int fd) { forgetTarget(fd); });
  return makeDevice(highButtons_);
}

void PostingDevice::declareHighButtons() {
  if (!device_.exists() || highButtons_) return;
  // What was posted before goes out on the old device.
  flush();
  VirtualDevice old = device_;
  if (!makeDevice(true)) {
    log_.once("high buttons", "Cannot make the posting device again with buttons 17 and up (uinput): they do not reach the desktop");
    return;  // the old device still posts; tried again at the next post of one
  }
  // The old device stays while it holds what was posted down (a held click, a held ⌘): its
  // releases go to it, the rest to the new one once a reader has its node.
  if (devices_.account().holdsAny(old.fd)) {
    if (retiring_.exists()) devices_.destroy(retiring_);
    retiring_ = old;
  } else {
    devices_.destroy(old);
  }
  awaitReader();
}

void PostingDevice::awaitReader() {
  const auto node = devices_.nodes().virtualDeviceNode(device_.fd);
  if (!node || !queue_ || !ports_.watchOpens) return;
  readerWatch_ = ports_.watchOpens(*node);
  if (readerWatch_ < 0) return;
  awaitingReader_ = true;
  // Bounded: a device nobody opens takes what is posted after a while all the same.
  queue_->asyncAfter(kReaderWait, [id = owner_.id(), epoch = ++readerEpoch_] {
    if (auto* self = QueuedOwner<PostingDevice>::find(id); self && self->readerEpoch_ == epoch) self->readerArrived();
  });
}

void PostingDevice::nodeOpened(int watch) {
  if (watch >= 0 && watch == readerWatch_) readerArrived();
}

void PostingDevice::readerArrived() {
  if (!awaitingReader_) return;
  awaitingReader_ = false;
  ++readerEpoch_;
  if (readerWatch_ >= 0 && ports_.unwatch) ports_.unwatch(readerWatch_);
  readerWatch_ = -1;
  flush();
}

void PostingDevice::retire() {
  if (retiring_.exists() && !devices_.account().holdsAny(retiring_.fd)) devices_.destroy(retiring_);
}

void PostingDevice::queueTo(int fd, const input_event& record) {
  if (runs_.empty() || runs_.back().fd != fd) runs_.push_back(Run{queued_.size(), fd});
  queued_.push_back(record);
}

void PostingDevice::queue(const input_event& record) {
  if (!device_.exists()) return;
  if (record.type == EV_SYN) {
    if (record.code == SYN_REPORT && !runs_.empty()) queued_.push_back(record);
    return;
  }
  auto& account = devices_.account();
  if (record.type == EV_KEY && record.value == 0) {
    const auto holder = account.holder(record.code, device_.fd);
    if (!holder) return;  // nothing holds it at the desktop
    input_event release = record;
    (void)account.take(*holder, release);
    queueTo(*holder, release);
    return;
  }
  if (devices_.admit(device_, record)) queueTo(device_.fd, record);
}

void PostingDevice::queueKey(uint16_t code, bool down) {
  queue(input_event{{0, 0}, EV_KEY, code, down ? 1 : 0});
  queue(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
}

void PostingDevice::queuePressBeside(uint16_t code, uint16_t beside) {
  if (!device_.exists()) return;
  const auto& account = devices_.account();
  if (!retiring_.exists() || account.holds(device_.fd, beside) || !account.holds(retiring_.fd, beside)) {
    queueKey(code, true);
    return;
  }
  const input_event press{{0, 0}, EV_KEY, code, 1};
  if (devices_.admit(retiring_, press)) queueTo(retiring_.fd, press);
  queue(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
}

void PostingDevice::queueReport(const std::vector<input_event>& records) {
  for (const auto& r : records) queue(r);
  queue(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
}

void PostingDevice::forgetTarget(int fd) {
  if (fd == retiring_.fd) retiring_.fd = -1;
  if (runs_.empty()) return;
  // What was queued for a device that went is written nowhere (the kernel let go of what it held).
  size_t kept = 0;
  std::vector<Run> runs;
  for (size_t r = 0; r < runs_.size(); ++r) {
    const size_t end = r + 1 < runs_.size() ? runs_[r + 1].start : queued_.size();
    if (runs_[r].fd == fd) continue;
    if (!runs.empty() && runs.back().fd == runs_[r].fd) {
      // joins the run before
    } else {
      runs.push_back(Run{kept, runs_[r].fd});
    }
    for (size_t i = runs_[r].start; i < end; ++i) queued_[kept++] = queued_[i];
  }
  queued_.resize(kept);
  runs_ = std::move(runs);
}

void PostingDevice::writeSoon() {
  if (!queue_) {
    flush();
  } else if (!flushQueued_) {
    // Written once the work queued before it is done: the rest of a combination posted now.
    flushQueued_ = true;
    queue_->async([id = owner_.id()] {
      if (auto* self = QueuedOwner<PostingDevice>::find(id)) self->flush();
    });
  }
}

void PostingDevice::flush() {
  flushQueued_ = false;
  if (ports_.beforeWrite) ports_.beforeWrite();
  if (queued_.empty() || awaitingReader_) return;
  for (size_t r = 0; r < runs_.size(); ++r) {
    const size_t end = r + 1 < runs_.size() ? runs_[r + 1].start : queued_.size();
    devices_.writeAdmitted(runs_[r].fd, queued_.data() + runs_[r].start, end - runs_[r].start);
  }
  queued_.clear();
  runs_.clear();
  retire();
}

bool PostingDevice::writeMotion(const std::vector<input_event>& records) {
  if (!device_.exists()) return false;
  flush();  // after what was posted before it
  if (awaitingReader_) {
    // The device made again has no reader yet: the motion waits with what came before.
    queueReport(records);
    return true;
  }
  return devices_.write(device_, records);
}

void PostingDevice::releaseAll() {
  readerArrived();  // nothing waits any more
  flush();
  if (retiring_.exists()) {
    devices_.releaseAll(retiring_);
    devices_.destroy(retiring_);
  }
  if (device_.exists()) devices_.releaseAll(device_);
}

void PostingDevice::drop() {
  releaseAll();
  if (device_.exists()) devices_.destroy(device_);
  queued_.clear();
  runs_.clear();
}

}  // namespace corvane::live
