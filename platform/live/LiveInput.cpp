#include "platform/live/LiveInput.h"

#include <sys/epoll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <span>
#include <thread>

#include "core/devices/DeviceLogID.h"
#include "platform/live/QtKeyCodes.h"

namespace corvane::live {

using platform::Event;

struct LiveInput::Device {
  LiveInputDevice info;
  int fd = -1;
  std::filesystem::path node;
  EvdevCapabilities capabilities;
  EvdevTranslator translator;
  EvdevTranslator::PressedKeys pressedNow;  // asked only after lost records
  EvdevFrame frame;
  int mirrorFd = -1;
  DeclaredCodes mirrorDeclared;
  EvdevEmitter mirrorEmitter;
  // The keys and buttons the mirror holds down, as written to it (the kernel drops a release of
  // one it does not hold).
  std::bitset<KEY_CNT> mirrorHeld;
  bool grabPending = false;
  // The grab's ioctl on the nodes' clock: called at, returned at; and the last ungrab's. The
  // kernel stamps a record just before it hands it to its readers, so a record stamped before
  // the grab's call reached the desktop, one stamped after its return and before the ungrab's
  // call the program alone (also when it is read after the ungrab), and one stamped within
  // either ioctl either way (see `reachedDesktop`, `followDesktopHolds`).
  int64_t grabCalledAt = 0;
  int64_t grabbedAt = 0;
  int64_t ungrabCalledAt = 0;
  int64_t ungrabbedAt = 0;
  // Where the grab's witness told it (`takeGrab`): the stamp of the last record the desktop had
  // from the device before the grab held. Exact where the ioctl's times leave a record either
  // way, and it holds when this reader lost the records around the grab.
  std::optional<int64_t> desktopUntil;
  // The stamp of the last record read here.
  int64_t lastReadStamp = std::numeric_limits<int64_t>::min();
  // The let-go's witness, the same for the ungrab: a reader opened while the grab held, which the
  // kernel hands nothing until the grab is gone. Its first record is the desktop's first again
  // (`desktopFrom`); while it has none, what this reader reads was the program's alone. Open
  // until it has that record; not for keyboards (the stamps tell there, `ungrabWitnessed`).
  int ungrabWitnessFd = -1;
  bool ungrabWitnessed = false;
  std::optional<int64_t> desktopFrom;
  // What the desktop saw pressed on the device itself as the grab was taken, and has not been
  // seen to let go since: keys and buttons by code, a touch. The grab waits for them.
  std::vector<uint16_t> desktopHeld;
  bool desktopTouch = false;
  // The kernel's key state was once seen to hold nothing that keeps a grab off: every press
  // since was read here.
  bool keyStateKnown = false;
  bool removing = false;
  // Buttons whose press the taps swallowed and that are still held, by button number: a
  // behaviour has the pointer, and may swallow keys (Escape) until they are let go.
  uint64_t takenButtons = 0;
  std::unique_ptr<EvdevTouchpad> touchpad;
  platform::MultitouchFrame touchFrame;
  // The touchpad is taken for the program's gestures: it was there when they were last wanted
  // (one opened since waits for the next wish, by when its owner reads its frames).
  bool touchWanted = false;
  // A grabbed touchpad's mirror: the contacts (slot bits) and keys it was last given, the slot
  // it addresses, the slots whose values it may lack, and whether the contacts on the pad are
  // claimed.
  struct TouchMirror {
    uint64_t slots = 0;
    std::vector<uint16_t> keys;
    int32_t slot = 0;
    uint64_t stale = ~uint64_t{0};
    bool claimed = false;
  } touchMirror;
};

namespace {
bool isButtonDown(platform::EventType t) {
  return t == platform::EventType::leftMouseDown || t == platform::EventType::rightMouseDown ||
         t == platform::EventType::otherMouseDown;
}
bool isButtonUp(platform::EventType t) {
  return t == platform::EventType::leftMouseUp || t == platform::EventType::rightMouseUp ||
         t == platform::EventType::otherMouseUp;
}

std::string readLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

uint16_t readHex(const std::filesystem::path& file) {
  const std::string text = readLine(file);
  uint32_t value = 0;
  for (char c : text) {
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0 || value > 0xFFF) return 0;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<uint16_t>(value);
}

std::optional<int> eventNumber(const std::string& name) {
  if (name.size() <= 5 || name.rfind("event", 0) != 0) return std::nullopt;
  int value = 0;
  for (size_t i = 5; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || value > 100000) return std::nullopt;
    value = value * 10 + (name[i] - '0');
  }
  return value;
}

bool isButton(uint16_t code) { return buttonNumberOfLinuxCode(code).has_value(); }

// Buttons 17 and up: the kernel's joystick buttons (BTN_TRIGGER_HAPPY).
bool isHighButton(uint16_t code) { return code >= BTN_TRIGGER_HAPPY1 && code <= BTN_TRIGGER_HAPPY40; }

// A press or release of a high button.
bool postsHighButton(const Event& event) {
  const auto type = event.type();
  if (type != platform::EventType::otherMouseDown && type != platform::EventType::otherMouseUp) return false;
  const auto code = linuxCodeOfButtonNumber(event.integerField(platform::EventField::mouseEventButtonNumber));
  return code && isHighButton(*code);
}

bool isKeyboard(uint32_t roles) { return (roles & EvdevRole::keyboard) != 0; }
bool isPointer(uint32_t roles) { return (roles & EvdevRole::pointer) != 0; }

// What a device must not hold when it is grabbed or let go (the desktop would see a press
// without its release): a keyboard any key, a mouse its buttons.
bool blocksGrab(uint32_t roles, uint16_t code) { return isKeyboard(roles) || isButton(code); }

// A keyboard and nothing else: grabbed only for a span, its mirror kept for the device's life.
bool isKeyboardOnly(uint32_t roles, bool touchpad) { return isKeyboard(roles) && !touchpad && !isPointer(roles); }

// Clamped: a record may hold any time (the kernel's come nowhere near the limits).
int64_t stampMicroseconds(const input_event& record) {
  constexpr int64_t kSeconds = std::numeric_limits<int64_t>::max() / 1'000'000 - 1;
  const auto seconds = std::clamp<int64_t>(static_cast<int64_t>(record.input_event_sec), -kSeconds, kSeconds);
  const auto microseconds = std::clamp<int64_t>(static_cast<int64_t>(record.input_event_usec), 0, 999'999);
  return seconds * 1'000'000 + microseconds;
}

// The live inputs there are, by id, for the writes queued on a dispatch queue that may run
// after one has gone. Looked up, never copied: a queued write allocates nothing.
std::mutex liveInputsLock;
std::map<uint64_t, LiveInput*>& liveInputs() {
  static std::map<uint64_t, LiveInput*> inputs;
  return inputs;
}
uint64_t nextLiveInputID = 1;

std::string roleText(uint32_t roles) {
  std::string out;
  for (const auto& [role, name] : {std::pair{EvdevRole::pointer, "pointer"}, std::pair{EvdevRole::keyboard, "keyboard"},
                                   std::pair{EvdevRole::touchpad, "touchpad"}})
    if (roles & role) out += (out.empty() ? "" : "+") + std::string(name);
  return out;
}
}  // namespace

std::string LiveInputDevice::logIdentity() const {
  const std::string ids = std::to_string(vendor) + ":" + std::to_string(product);
  if (!uniq.empty()) return DeviceLogID::of(ids + ":serial:" + uniq);
  return ids + ":bus" + std::to_string(bus);
}

LiveInput::DeclaredCodes::DeclaredCodes(const EvdevCapabilities& caps) {
  for (auto code : caps.keys)
    if (code < KEY_CNT) keys_.set(code);
  for (auto code : caps.relative)
    if (code < REL_CNT) relative_.set(code);
  for (const auto& [code, range] : caps.absolute)
    if (code < ABS_CNT) absolute_.set(code);
  for (auto code : caps.misc)
    if (code < MSC_CNT) misc_.set(code);
}

bool LiveInput::DeclaredCodes::has(const input_event& r) const {
  switch (r.type) {
    case EV_KEY: return r.code < KEY_CNT && keys_.test(r.code);
    case EV_REL: return r.code < REL_CNT && relative_.test(r.code);
    case EV_ABS: return r.code < ABS_CNT && absolute_.test(r.code);
    case EV_MSC: return r.code < MSC_CNT && misc_.test(r.code);
    default: return false;
  }
}

LiveInput::LiveInput(Options options, platform::Logger logger, Chain chain)
    : options_(std::move(options)), logger_(std::move(logger)), chain_(std::move(chain)) {
  if (!options_.nodes) options_.nodes = systemEvdevNodes();
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  std::scoped_lock hold(liveInputsLock);
  id_ = nextLiveInputID++;
  liveInputs()[id_] = this;
}

LiveInput::~LiveInput() {
  {
    std::scoped_lock hold(liveInputsLock);
    liveInputs().erase(id_);
  }
  stop();
  if (epoll_ >= 0) ::close(epoll_);
}

void LiveInput::once(const std::string& key, const std::string& message) {
  if (said_.insert(key).second) logger_.notice(message);
}

void LiveInput::start() {
  if (started_) return;
  started_ = true;
  const auto folder = options_.deviceFolder / "input";
  readable_ = options_.nodes->mayReadInputDevices(folder);
  if (!readable_)
    once("read", "Cannot read the input devices (" + folder.string() +
                     "/event*): mappings do not act on the machine's input. Add the user to the 'input' "
                     "group or install the program's udev rule (70-corvane-input.rules), then log in again");
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ >= 0 &&
      ::inotify_add_watch(inotify_, folder.c_str(), IN_CREATE | IN_ATTRIB | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM) >= 0) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = inotify_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, inotify_, &ev);
  } else {
    once("folder", "No input device folder to follow (" + folder.string() + "): devices plugged later are not seen");
  }
  if (options_.nodes->mayCreateVirtualDevices()) makePostingDevice();
  if (postingFd_ < 0)
    once("post", "Cannot write /dev/uinput (missing, or not permitted): what the program posts reaches only its own taps, and mice are not "
                 "grabbed. Install the program's udev rule (70-corvane-input.rules), or add the user to the 'input' "
                 "group and install 70-corvane-uinput.rules (the group alone does not give /dev/uinput), then log in again");
  scan();
}

void LiveInput::makePostingDevice() {
  VirtualDeviceSpec spec;
  spec.name = std::string(kVirtualDevicePrefix) + "virtual input";
  spec.bus = BUS_VIRTUAL;
  for (auto code : QtKeyCodes::linuxKeyCodes()) spec.capabilities.keys.insert(code);
  // The mouse buttons, so that any posted click reaches the desktop; with the mouse range full,
  // udev takes the device for a mouse, not a joystick. The high buttons (the kernel's joystick
  // buttons) only once the program posts one: the kernel's joystick handler takes any device
  // that declares them, and programs that list joysticks would find the posting device.
  for (int64_t number = 0; auto code = linuxCodeOfButtonNumber(number); ++number)
    if (postsHighButtons_ || !isHighButton(*code)) spec.capabilities.keys.insert(*code);
  spec.capabilities.relative = {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES};
  postingFd_ = options_.nodes->createVirtualDevice(spec);
  if (postingFd_ >= 0) postingDeclared_ = DeclaredCodes(spec.capabilities);
  posts_ = postingFd_ >= 0;
}

void LiveInput::declareHighButtons() {
  // What was posted before goes out on the old device.
  flushPosted();
  const int old = postingFd_;
  const DeclaredCodes oldDeclared = postingDeclared_;
  postsHighButtons_ = true;
  makePostingDevice();
  if (postingFd_ < 0) {
    postingFd_ = old;
    postingDeclared_ = oldDeclared;
    posts_ = true;  // the old device still posts
    postsHighButtons_ = false;  // tried again at the next post of one
    once("high buttons", "Cannot make the posting device again with buttons 17 and up (uinput): they do not reach the desktop");
    return;
  }
  // The old device stays while it holds what was posted down (a held click, a held ⌘): the
  // desktop would let go of it with the device, a modifier the user holds with it. Its releases
  // go to it; the rest goes to the new device, once a reader (the desktop) has that one's node,
  // so that the first event posted through it is not lost to a reader still opening it.
  if (postedDown_.any()) {
    retiringFd_ = old;
    retiringDeclared_ = oldDeclared;
    retiringHeld_ = postedDown_;
  } else {
    options_.nodes->destroyVirtualDevice(old);
  }
  awaitReader();
}

void LiveInput::awaitReader() {
  const auto node = options_.nodes->virtualDeviceNode(postingFd_);
  if (!node || inotify_ < 0 || !flushQueue_) return;
  readerWatch_ = ::inotify_add_watch(inotify_, node->c_str(), IN_OPEN);
  if (readerWatch_ < 0) return;
  awaitingReader_ = true;
  // Bounded: a device nobody opens takes what is posted after a while all the same.
  flushQueue_->asyncAfter(kReaderWait, [id = id_, epoch = ++readerEpoch_] {
    LiveInput* input = nullptr;
    {
      std::scoped_lock hold(liveInputsLock);
      auto it = liveInputs().find(id);
      if (it == liveInputs().end()) return;
      input = it->second;
    }
    if (input->readerEpoch_ == epoch) input->readerArrived();
  });
}

void LiveInput::readerArrived() {
  if (!awaitingReader_) return;
  awaitingReader_ = false;
  ++readerEpoch_;
  if (readerWatch_ >= 0 && inotify_ >= 0) ::inotify_rm_watch(inotify_, readerWatch_);
  readerWatch_ = -1;
  flushPosted();
}

void LiveInput::retire() {
  if (retiringFd_ >= 0) options_.nodes->destroyVirtualDevice(retiringFd_);
  retiringFd_ = -1;
  retiringHeld_.reset();
}

void LiveInput::dropPostingDevice() {
  releasePosted();
  if (postingFd_ >= 0) options_.nodes->destroyVirtualDevice(postingFd_);
  postingFd_ = -1;
  posts_ = false;
  posted_.clear();
  postedDown_.reset();
}

void LiveInput::stop() {
  if (!started_) return;
  started_ = false;
  flushPosted();
  releasePosted();
  while (!devices_.empty()) removeDevice(devices_.begin()->first, false);
  dropPostingDevice();
  if (inotify_ >= 0) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, inotify_, nullptr);
    ::close(inotify_);
  }
  inotify_ = -1;
}

bool LiveInput::onOwnerThread() const { return std::this_thread::get_id() == owner_; }

void LiveInput::followAccessSoon() {
  // One queued follow serves every ask made before it runs.
  if (!flushQueue_ || followQueued_.exchange(true)) return;
  flushQueue_->async([id = id_] {
    LiveInput* input = nullptr;
    {
      std::scoped_lock hold(liveInputsLock);
      auto it = liveInputs().find(id);
      if (it == liveInputs().end()) return;
      input = it->second;
    }
    input->followQueued_ = false;
    if (!input->started_) return;
    input->followReadAccess(input->options_.nodes->mayReadInputDevices(input->options_.deviceFolder / "input"));
    input->followPostAccess(input->options_.nodes->mayCreateVirtualDevices());
  });
}

bool LiveInput::mayReadDevices() {
  const bool may = options_.nodes->mayReadInputDevices(options_.deviceFolder / "input");
  if (!started_) return may;
  // The devices are opened and closed where they are read: another thread's ask only says so.
  if (!onOwnerThread()) {
    followAccessSoon();
    return may;
  }
  followReadAccess(may);
  return may;
}

void LiveInput::followReadAccess(bool may) {
  const auto folder = options_.deviceFolder / "input";
  // Node by node: a device the process may no longer read is let go (the session switched
  // away), one refused before is opened once it may be read (a device rule applied).
  std::vector<int> lost;
  for (const auto& [number, device] : devices_)
    if (!options_.nodes->mayRead(folder / ("event" + std::to_string(number)))) lost.push_back(number);
  for (int number : lost) {
    removeDevice(number);
    refused_.insert(number);
  }
  if (!lost.empty()) logger_.notice("Input devices that can no longer be read are let go");
  std::vector<int> granted;
  for (int number : refused_)
    if (options_.nodes->mayRead(folder / ("event" + std::to_string(number)))) granted.push_back(number);
  for (int number : granted) openNode(number);
  readable_ = may || !devices_.empty();
}

bool LiveInput::mayPost() {
  const bool may = options_.nodes->mayCreateVirtualDevices();
  if (!started_) return may;
  // The posting device and the grabs change only on the thread that reads and writes them:
  // another thread is answered from what holds now and the change is queued there.
  if (!onOwnerThread()) {
    if (may != postsEvents()) followAccessSoon();
    return may && postsEvents();
  }
  followPostAccess(may);
  return postsEvents();
}

void LiveInput::followPostAccess(bool may) {
  if (may && postingFd_ < 0) {
    makePostingDevice();
    if (postingFd_ >= 0) {
      logger_.notice("The program can post now (uinput): mice are grabbed while mappings need them");
      updateAllGrabs();
    }
  } else if (!may && postingFd_ >= 0) {
    logger_.notice("The program can no longer post (uinput): every device is let go");
    flushPosted();
    dropPostingDevice();
    updateAllGrabs();
  }
}

void LiveInput::scan() {
  std::error_code error;
  std::vector<int> numbers;
  for (const auto& entry : std::filesystem::directory_iterator(options_.deviceFolder / "input", error))
    if (auto n = eventNumber(entry.path().filename().string())) numbers.push_back(*n);
  std::sort(numbers.begin(), numbers.end());
  for (int n : numbers) openNode(n);
}

void LiveInput::openNode(int number) {
  if (devices_.count(number)) return;
  const std::string node = "event" + std::to_string(number);
  const auto sys = options_.sysfsRoot / "class" / "input" / node / "device";
  auto device = std::make_unique<Device>();
  auto& info = device->info;
  info.number = number;
  info.name = readLine(sys / "name");
  if (info.name.rfind(kVirtualDevicePrefix, 0) == 0) return;  // one of ours
  info.bus = readHex(sys / "id" / "bustype");
  info.vendor = readHex(sys / "id" / "vendor");
  info.product = readHex(sys / "id" / "product");
  info.uniq = readLine(sys / "uniq");
  std::error_code error;
  if (auto hid = std::filesystem::canonical(sys / "device", error); !error) info.hidDevice = hid;

  const int fd = options_.nodes->open(options_.deviceFolder / "input" / node);
  if (fd < 0) {
    // A node is made before its permissions are set; its attribute change tries again, and so
    // does a grant seen when the permissions are asked.
    if (errno == EACCES) {
      refused_.insert(number);
      if (readable_) readable_ = options_.nodes->mayReadInputDevices(options_.deviceFolder / "input");
    }
    return;
  }
  refused_.erase(number);
  readable_ = true;
  if (!options_.nodes->stampsMonotonic(fd))
    once("clock", "Input device " + node + " stamps its records on the kernel's own clock (it refused the monotonic "
                  "one): a grab's times are read on that clock");
  auto caps = options_.nodes->capabilities(fd);
  info.roles = caps ? evdevRoles(*caps) : 0;
  if (!(info.roles & (EvdevRole::pointer | EvdevRole::keyboard | EvdevRole::touchpad))) {
    options_.nodes->close(fd);
    return;
  }
  device->fd = fd;
  device->node = options_.deviceFolder / "input" / node;
  device->pressedNow = [this, fd] { return options_.nodes->pressedKeys(fd); };
  device->capabilities = std::move(*caps);
  if (info.roles & EvdevRole::touchpad) device->touchpad = std::make_unique<EvdevTouchpad>(device->capabilities);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = fd;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
  numberOfFd_[fd] = number;
  auto& stored = *(devices_[number] = std::move(device));
  // Names and serial numbers stay out of the log: the node and a hashed identity tell devices
  // apart.
  logger_.info("Input device " + node + ": " + stored.info.logIdentity() + " (" + roleText(stored.info.roles) + ")");
  updateGrab(stored);
  if (devices_.count(number) == 0) return;  // gone while it was read before its grab
  if (deviceHandler_) deviceHandler_(stored.info, true);
}

void LiveInput::removeDevice(int number, bool endPresses) {
  auto it = devices_.find(number);
  if (it == devices_.end() || it->second->removing) return;
  Device& device = *it->second;
  device.removing = true;
  device.grabPending = false;
  if (device.touchpad) {
    if (device.mirrorFd >= 0 && device.info.grabbed) liftTouchMirror(device);
  } else {
    std::vector<uint16_t> held = device.translator.heldCodes();
    // What it held is let go as its releases would be: through the taps (ending a drag, a
    // held click, a session) and, for what passes, through the mirror.
    const uint64_t taken = device.takenButtons;
    // Its releases are the program's, however they are stamped: the kernel lets go of what the
    // desktop saw pressed on the device itself as the device goes.
    if (device.info.grabbed) {
      device.grabbedAt = std::numeric_limits<int64_t>::min();
    } else {
      device.ungrabCalledAt = device.grabbedAt;  // none is the program's alone: it is not grabbed
    }
    if (endPresses && device.translator.releaseAll(lastRecordTime_, state_, device.frame)) {
      handleFrame(device);
      if (device.info.grabbed) {
        // What passed reached the mirror; a button whose press the taps took never did.
        held.clear();
        const auto& frame = device.frame;
        for (size_t i = 0; i < frame.records.size(); ++i) {
          const int32_t owner = frame.owner[i];
          if (owner < 0 || unchanged_[static_cast<size_t>(owner)]) continue;
          const auto number = buttonNumberOfLinuxCode(frame.records[i].code);
          if (number && *number < 64 && (taken & (uint64_t{1} << *number))) continue;
          held.push_back(frame.records[i].code);
        }
      }
      device.frame.clear();
    }
    // Whatever the mirror may still hold is let go before it goes.
    if (device.mirrorFd >= 0 && device.info.grabbed && !held.empty()) {
      out_.clear();
      for (auto code : held) out_.push_back(input_event{{0, 0}, EV_KEY, code, 0});
      writeMirror(device, out_);
    }
  }
  if (device.mirrorFd >= 0) options_.nodes->destroyVirtualDevice(device.mirrorFd);
  if (device.info.grabbed) {
    options_.nodes->grab(device.fd, false);
    logger_.info("Input device event" + std::to_string(device.info.number) + " is let go");
  }
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, device.fd, nullptr);
  numberOfFd_.erase(device.fd);
  closeUngrabWitness(device);
  options_.nodes->close(device.fd);
  const bool heldPointer = device.takenButtons != 0;
  const LiveInputDevice info = device.info;
  devices_.erase(it);
  if (heldPointer) updateKeyboardSpan();  // a mouse gone while a behaviour had it
  if (deviceHandler_) deviceHandler_(info, false);
}

LiveInput::DeviceNumbers::DeviceNumbers(const std::map<int, std::unique_ptr<Device>>& devices)
    : count_(devices.size()) {
  if (count_ > few_.size()) more_.reserve(count_);
  size_t i = 0;
  for (const auto& [number, device] : devices) {
    if (count_ > few_.size()) {
      more_.push_back(number);
    } else {
      few_[i++] = number;
    }
  }
}

// Each by its number: a grab reads its device first, which may find it gone.
void LiveInput::updateAllGrabs() {
  keyboardSpan_ = spanWanted();
  for (int number : deviceNumbers())
    if (auto it = devices_.find(number); it != devices_.end()) updateGrab(*it->second);
}

void LiveInput::settlePendingGrabs() {
  // A grab taken here may run the taps, which may ask for more: a few passes settle them.
  for (size_t pass = 0; pass <= devices_.size(); ++pass) {
    bool changed = false;
    for (int number : deviceNumbers()) {
      auto it = devices_.find(number);
      if (it == devices_.end() || !it->second->grabPending) continue;
      updateGrab(*it->second);
      it = devices_.find(number);
      changed = changed || (it != devices_.end() && !it->second->grabPending);
    }
    if (!changed) return;
  }
}

void LiveInput::setGrabWanted(bool wanted) {
  if (grabWanted_ == wanted) return;
  grabWanted_ = wanted;
  updateAllGrabs();
}

void LiveInput::setReadingPromptly(bool promptly) {
  if (readingPromptly_ == promptly) return;
  readingPromptly_ = promptly;
  if (!promptly) return;
  // What waited unread (the desktop saw it) is taken first, so that the grabs know what is held.
  readDevices();
  updateAllGrabs();
}

void LiveInput::setTouchGrabWanted(bool wanted) {
  for (int number : deviceNumbers()) {
    auto it = devices_.find(number);
    if (it == devices_.end() || !it->second->touchpad || it->second->touchWanted == wanted) continue;
    it->second->touchWanted = wanted;
    updateGrab(*it->second);
  }
}

void LiveInput::setKeysClaimed(bool claimed) {
  if (keysClaimed_ == claimed) return;
  keysClaimed_ = claimed;
  updateKeyboardSpan();
}

void LiveInput::claimTouch(int number) {
  auto it = devices_.find(number);
  if (it == devices_.end() || !it->second->touchpad) return;
  Device& device = *it->second;
  // A claim that comes after the fingers left is for a gesture already over.
  if (!device.info.grabbed || device.touchMirror.claimed || device.touchpad->isEmpty()) return;
  liftTouchMirror(device);
  device.touchMirror.claimed = true;
}

void LiveInput::liftTouchMirror(Device& device) {
  auto& mirror = device.touchMirror;
  out_.clear();
  if (!mirror.claimed) {
    for (size_t slot = 0; slot < 64; ++slot) {
      if (!(mirror.slots & (uint64_t{1} << slot))) continue;
      out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, static_cast<int32_t>(slot)});
      out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_TRACKING_ID, -1});
    }
    if (mirror.slots != 0) out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, mirror.slot});
    for (auto code : mirror.keys) out_.push_back(input_event{{0, 0}, EV_KEY, code, 0});
  }
  if (!out_.empty()) writeMirror(device, out_);
  mirror.slots = 0;
  mirror.keys.clear();
  mirror.stale = ~uint64_t{0};
}

bool LiveInput::spanWanted() const {
  if (!grabWanted_) return false;
  if (keysClaimed_) return true;
  for (const auto& [number, device] : devices_)
    if (device->takenButtons != 0) return true;
  return false;
}

void LiveInput::updateKeyboardSpan() {
  spanDue_ = turns_ > 0;
  if (spanDue_) return;
  const bool span = spanWanted();
  if (span == keyboardSpan_) return;
  keyboardSpan_ = span;
  for (int number : deviceNumbers())
    if (auto it = devices_.find(number); it != devices_.end() && isKeyboard(it->second->info.roles))
      updateGrab(*it->second);
}

void LiveInput::noteTakenButtons(Device& device, const std::optional<Event>* results) {
  const bool before = device.takenButtons != 0;
  const auto& events = device.frame.events;
  for (size_t i = 0; i < events.size(); ++i) {
    const auto type = events[i].type();
    const bool down = type == platform::EventType::leftMouseDown || type == platform::EventType::rightMouseDown ||
                      type == platform::EventType::otherMouseDown;
    const bool up = type == platform::EventType::leftMouseUp || type == platform::EventType::rightMouseUp ||
                    type == platform::EventType::otherMouseUp;
    if (!down && !up) continue;
    const int64_t number = events[i].integerField(platform::EventField::mouseEventButtonNumber);
    if (number < 0 || number >= 64) continue;
    const uint64_t bit = uint64_t{1} << number;
    if (up) {
      device.takenButtons &= ~bit;
    } else if (!results[i]) {
      device.takenButtons |= bit;
    }
  }
  if (before != (device.takenButtons != 0)) updateKeyboardSpan();
}

class LiveInput::Witness {
 public:
  // None for an empty path.
  Witness(EvdevNodes& nodes, const std::filesystem::path& node)
      : nodes_(nodes), fd_(node.empty() ? -1 : nodes.open(node)) {}
  ~Witness() { close(); }
  Witness(const Witness&) = delete;
  Witness& operator=(const Witness&) = delete;

  // What it was handed until now, read once the grab holds; none when it could not be opened or
  // read. More than it keeps counts as lost, as the kernel's own overflow does.
  std::optional<std::span<const input_event>> take() {
    if (fd_ < 0) return std::nullopt;
    nodes_.awaitDelivery(fd_);  // what was on its way as the grab was taken is in
    size_t count = 0;
    for (;;) {
      if (count == records_.size()) {
        records_[0] = input_event{records_[count - 1].time, EV_SYN, SYN_DROPPED, 0};
        count = 1;
      }
      const ssize_t n = ::read(fd_, records_.data() + count, (records_.size() - count) * sizeof(input_event));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) break;
      if (n <= 0) {
        close();
        return std::nullopt;
      }
      count += static_cast<size_t>(n) / sizeof(input_event);
    }
    close();
    return std::span<const input_event>(records_.data(), count);
  }

 private:
  void close() {
    if (fd_ >= 0) nodes_.close(fd_);
    fd_ = -1;
  }
  EvdevNodes& nodes_;
  int fd_;
  std::array<input_event, 64> records_;
};

bool LiveInput::mayGrab(const Device& device) const {
  return postingFd_ >= 0 && (device.touchpad ? device.touchWanted : grabWanted_);
}

bool LiveInput::wantsGrab(const Device& device) const {
  const uint32_t roles = device.info.roles;
  return mayGrab(device) && (device.touchpad || isPointer(roles) || (isKeyboard(roles) && keyboardSpan_));
}

void LiveInput::updateGrab(Device& device) {
  if (device.removing) return;
  const uint32_t roles = device.info.roles;
  const bool touch = device.touchpad != nullptr;
  // Mice are grabbed while an active tap runs; keyboards only while a behaviour may swallow a
  // key (a swallowed press held, a claim), touchpads while the program acts on gestures. All
  // need the posting device. A keyboard keeps its mirror for the device's life once made, so
  // that the desktop does not see a keyboard come and go with every span.
  const bool keyboardOnly = isKeyboardOnly(roles, touch);
  const bool keepMirror =
      postingFd_ >= 0 && (keyboardOnly ? (mayGrab(device) || device.mirrorFd >= 0) : mayGrab(device));
  const bool want = wantsGrab(device);
  if (!want) {
    device.grabPending = false;
    if (device.info.grabbed) letGo(device);
    if (!keepMirror && device.mirrorFd >= 0) {
      options_.nodes->destroyVirtualDevice(device.mirrorFd);
      device.mirrorFd = -1;
    } else if (keepMirror) {
      (void)makeMirror(device);  // ready before the first span
    }
    return;
  }
  if (device.info.grabbed) {
    // A press or a touch the desktop saw begin as the grab was taken must end there too: the
    // grab goes again once the read that found it is done, until the desktop sees it end.
    device.grabPending = desktopHolds(device);
    if (device.grabPending && reading_ == 0) letGo(device);
    return;
  }
  // Not while records may wait unread: the pointer would freeze until they are read.
  if (!readingPromptly_) {
    device.grabPending = true;
    return;
  }
  // What waits unread on the node reached the desktop already: it is read first, as the
  // desktop's, so that a press in it keeps the grab off until its release.
  // Within a read the grab waits until the read is done.
  if (reading_ > 0 || desktopHolds(device)) {
    device.grabPending = true;
    return;
  }
  // The slow steps (the kernel's key state, making the mirror) come before that read, so that
  // what it finds held is still so at the grab; a record that comes after it is told apart by
  // its stamp (`reachedDesktop`).
  if (!keyStateAllowsGrab(device)) {
    device.grabPending = true;
    return;
  }
  device.grabPending = false;
  if (!makeMirror(device)) return;
  // Read until a read finds nothing (bounded: a device may never pause), so that the last read,
  // below, has little to handle between it and the grab. A keyboard's grab goes by the stamps and
  // is on a press's way: its one read is the last.
  for (int round = 0; round < (keyboardOnly ? 0 : kGrabDrainRounds); ++round) {
    bool readAny = false;
    if (!readPending(device, &readAny)) return;  // gone
    if (!readAny) break;
  }
  // A second reader of the node, opened before the last read: the kernel hands each record to
  // every reader until the grab holds and to the grabber alone after, so what it has once the
  // grab holds is what reached the desktop meanwhile (`takeGrab`). A keyboard is grabbed for
  // each span, on the way of the press that begins it, where an open would cost that press as
  // much again: its grab goes by the stamps alone.
  Witness witness(*options_.nodes, keyboardOnly ? std::filesystem::path() : device.node);
  if (!readPending(device)) return;  // gone
  // The reads ran the taps, which may have ended the wish for the grab (a tap that went) and
  // with it the mirror: that was settled as it came, or waits for the read's end.
  if (!wantsGrab(device) || device.mirrorFd < 0) return;
  // A touch or a press the desktop saw begin must end there too.
  if (touch && !device.touchpad->isEmpty()) {
    device.grabPending = true;
    return;
  }
  for (auto code : device.translator.heldCodes())
    if (blocksGrab(roles, code)) {
      device.grabPending = true;  // after the last release the desktop sees
      return;
    }
  takeGrab(device, witness);
}

void LiveInput::takeGrab(Device& device, Witness& witness) {
  const uint32_t roles = device.info.roles;
  const bool touch = device.touchpad != nullptr;
  const bool keyboardOnly = isKeyboardOnly(roles, touch);
  device.desktopUntil.reset();
  closeUngrabWitness(device);
  device.ungrabWitnessed = false;
  device.grabCalledAt = options_.nodes->clockMicroseconds(device.fd);
  if (!options_.nodes->grab(device.fd, true)) {
    once("grab" + std::to_string(device.info.number),
         "Cannot grab input device event" + std::to_string(device.info.number) + " (" + device.info.logIdentity() +
             "; another program holds it): its events reach the desktop whatever the mappings say");
    // A keyboard keeps its mirror (the next span tries again); a mouse's goes.
    if (!keyboardOnly) {
      options_.nodes->destroyVirtualDevice(device.mirrorFd);
      device.mirrorFd = -1;
    }
    return;
  }
  device.grabbedAt = options_.nodes->clockMicroseconds(device.fd);
  device.info.grabbed = true;
  if (const auto seen = witness.take()) {
    // What came after this reader's last read reached the desktop alone so far. A press in it
    // that the desktop still holds (or records the witness lost too) lets go at once, before
    // its release can come: it must reach the desktop, which holds the press.
    int64_t until = std::numeric_limits<int64_t>::min();  // none but what the witness had
    std::bitset<KEY_CNT> heldThere;
    bool lost = false;
    for (const auto& r : *seen) {
      const int64_t stamp = stampMicroseconds(r);
      lost = lost || (r.type == EV_SYN && r.code == SYN_DROPPED);
      if (stamp <= device.lastReadStamp) continue;  // read here before the grab
      until = std::max(until, stamp);
      if (r.type != EV_KEY || !(blocksGrab(roles, r.code) || (touch && r.code == BTN_TOUCH))) continue;
      if (r.code < KEY_CNT && r.value != 2) heldThere[r.code] = r.value != 0;
    }
    device.desktopUntil = until;
    if (lost || heldThere.any()) {
      // The grab comes back once the desktop has seen them end: their releases may come while
      // the grab still holds, the program's alone, and the desktop would hold them for good.
      // A touchpad's (a touch, a pad's button under it) end with the touch.
      if (touch) device.desktopTouch = heldThere.any();
      for (uint16_t code = 0; code < KEY_CNT && !touch; ++code)
        if (heldThere[code] && std::find(device.desktopHeld.begin(), device.desktopHeld.end(), code) == device.desktopHeld.end())
          device.desktopHeld.push_back(code);
      letGo(device, false);
      device.grabPending = true;  // tried again once this reader has read the press's release
      return;
    }
  }
  // Said each time, with no record's content: whoever waits for the program to hold a device
  // (a support request, the kernel tests) reads it here rather than trying a grab of its own.
  logger_.info("Input device event" + std::to_string(device.info.number) +
               " is grabbed: what the mappings leave reaches the desktop through the program's mirror");
  if (touch) device.touchMirror = Device::TouchMirror{};  // nothing down; every slot to restate
}

void LiveInput::letGo(Device& device, bool said) {
  if (device.touchpad) {
    liftTouchMirror(device);
  } else {
    // What the mirror holds: what the device holds, but for what the desktop saw pressed on it.
    out_.clear();
    for (auto code : device.translator.heldCodes())
      if (blocksGrab(device.info.roles, code) &&
          std::find(device.desktopHeld.begin(), device.desktopHeld.end(), code) == device.desktopHeld.end())
        out_.push_back(input_event{{0, 0}, EV_KEY, code, 0});
    if (!out_.empty()) writeMirror(device, out_);
  }
  const bool keyboardOnly = isKeyboardOnly(device.info.roles, device.touchpad != nullptr);
  closeUngrabWitness(device);
  device.ungrabWitnessFd = keyboardOnly ? -1 : options_.nodes->open(device.node);
  device.ungrabWitnessed = device.ungrabWitnessFd >= 0;
  device.desktopFrom.reset();
  device.ungrabCalledAt = options_.nodes->clockMicroseconds(device.fd);
  options_.nodes->grab(device.fd, false);
  device.ungrabbedAt = options_.nodes->clockMicroseconds(device.fd);
  device.info.grabbed = false;
  if (said) logger_.info("Input device event" + std::to_string(device.info.number) + " is let go");
}

void LiveInput::closeUngrabWitness(Device& device) {
  if (device.ungrabWitnessFd >= 0) options_.nodes->close(device.ungrabWitnessFd);
  device.ungrabWitnessFd = -1;
}

void LiveInput::followUngrabWitness(Device& device) {
  // Asked as this reader reads: once what was on its way is handed out, an empty witness says
  // all this reader has was handed out before the ungrab.
  options_.nodes->awaitDelivery(device.ungrabWitnessFd);
  input_event first{};
  const ssize_t n = ::read(device.ungrabWitnessFd, &first, sizeof first);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n == static_cast<ssize_t>(sizeof first)) {
    device.desktopFrom = stampMicroseconds(first);
  } else {
    device.ungrabWitnessed = false;  // the stamps tell
  }
  closeUngrabWitness(device);
}

bool LiveInput::reachedDesktop(const Device& device, const input_event& record) const {
  // A record stamped while the grab was being taken may have gone either way: it is not
  // mirrored, which loses it at worst (a motion, or a click the desktop then never sees), where
  // mirroring it could show the desktop a press twice and end it on the mirror alone, the
  // device's own press left held at the desktop.
  // One stamped while the grab held and read once it went (it waited unread as the grab was let
  // go) reached the program alone: it is mirrored as late as it comes.
  const int64_t stamp = stampMicroseconds(record);
  const int64_t until = device.desktopUntil.value_or(device.grabbedAt);
  if (device.info.grabbed) return stamp <= until;
  return stamp <= until || (device.ungrabWitnessed ? device.desktopFrom && stamp >= *device.desktopFrom
                                                    : stamp >= device.ungrabCalledAt);
}

bool LiveInput::desktopHolds(const Device& device) const { return !device.desktopHeld.empty() || device.desktopTouch; }

void LiveInput::followDesktopHolds(Device& device, const std::vector<input_event>& records, const input_event& end) {
  // Elsewhere the desktop holds what the device does, which the grab's checks ask the translator
  // and the touchpad: only a press or touch it saw begin as the grab was taken is followed here.
  const bool grabbed = device.info.grabbed;
  const int64_t stamp = stampMicroseconds(end);
  // Where the grab's witness told, the desktop held nothing at the grab (or it went at once).
  if (grabbed ? device.desktopUntil || stamp > device.grabbedAt : !desktopHolds(device)) return;
  // A press that may have reached the desktop counts as held there; a release ends it only if
  // it surely did: stamped before the grab was asked for, or after the grab went again. So one
  // stamped in between keeps the grab off until the next release (the mappings wait a click),
  // rather than letting a press the desktop saw be held there for good.
  const bool began = grabbed;
  const bool ended = grabbed                  ? stamp < device.grabCalledAt
                     : device.ungrabWitnessed ? device.desktopFrom && stamp >= *device.desktopFrom
                                              : stamp > device.ungrabbedAt;
  if (device.touchpad) {
    if (!device.touchpad->isEmpty()) {
      device.desktopTouch = device.desktopTouch || began;
    } else if (ended) {
      device.desktopTouch = false;
    }
  } else {
    auto& held = device.desktopHeld;
    for (const auto& r : records) {
      if (r.type != EV_KEY || !blocksGrab(device.info.roles, r.code)) continue;
      auto it = std::find(held.begin(), held.end(), r.code);
      if (r.value == 0 && ended && it != held.end()) {
        held.erase(it);
      } else if (r.value != 0 && began && it == held.end()) {
        held.push_back(r.code);
      }
    }
  }
  if (grabbed && desktopHolds(device)) device.grabPending = true;  // the grab goes after the read
}

bool LiveInput::keyStateAllowsGrab(Device& device) {
  // Keys held since before the node was opened are known only to the kernel: asked until the
  // device has once been seen holding nothing, since when every press was read here.
  if (device.keyStateKnown) return true;
  if (auto pressed = options_.nodes->pressedKeys(device.fd)) {
    releaseUnreadReleases(device, *pressed);
    for (auto code : *pressed)
      if (blocksGrab(device.info.roles, code)) return false;
  }
  device.keyStateKnown = true;
  return true;
}

void LiveInput::releaseUnreadReleases(Device& device, const std::set<uint16_t>& pressed) {
  // Asked its key state, the kernel dropped the key records this reader had not read yet. A
  // release among them reached the desktop (the device is free): unmade, the device would seem
  // to hold the key for good, a modifier with it.
  const int64_t now = std::max<int64_t>(0, options_.nodes->clockMicroseconds(device.fd));
  const timeval time{static_cast<time_t>(now / 1'000'000), static_cast<suseconds_t>(now % 1'000'000)};
  EvdevFrame partial;  // a frame read in part waits for its end
  std::swap(partial, device.frame);
  if (device.translator.releaseWhatIsNotPressed(pressed, time, state_, device.frame)) {
    ++reading_;  // no grab is taken inside: the caller is taking it
    handleFrame(device);
    --reading_;
  }
  device.frame = std::move(partial);
}

std::string mirrorName(const std::string& name) {
  constexpr size_t kNameBytes = 79;  // the kernel's limit for a virtual device, its end byte aside
  std::string out = std::string(kVirtualDevicePrefix) + "mirror of " + name;
  if (out.size() > kNameBytes) out.resize(kNameBytes);
  return out;
}

std::string mirrorPhys(int number) { return "corvane-mirror/event" + std::to_string(number); }

bool LiveInput::makeMirror(Device& device) {
  if (device.mirrorFd >= 0) return true;
  VirtualDeviceSpec spec;
  spec.name = mirrorName(device.info.name);
  spec.phys = mirrorPhys(device.info.number);
  spec.bus = device.info.bus;
  spec.vendor = device.info.vendor;
  spec.product = device.info.product;
  spec.capabilities = device.capabilities;
  device.mirrorFd = options_.nodes->createVirtualDevice(spec);
  if (device.mirrorFd >= 0) {
    device.mirrorDeclared = DeclaredCodes(device.capabilities);
    device.mirrorHeld.reset();
    return true;
  }
  once("mirror", "Cannot make a virtual mirror of an input device: it is not grabbed (" +
                     std::string(std::strerror(errno)) + ")");
  return false;
}

void LiveInput::pump() { (void)pumpReady(); }

int LiveInput::pumpReady() {
  // One pass over what is ready: whatever arrives meanwhile keeps the descriptor readable and
  // brings the next pass.
  epoll_event ready[kPumpBatch];
  const int n = ::epoll_wait(epoll_, ready, kPumpBatch, 0);
  for (int i = 0; i < n; ++i) {
    const int fd = ready[i].data.fd;
    if (fd == inotify_) {
      readFolderChanges();
      continue;
    }
    auto number = numberOfFd_.find(fd);
    if (number == numberOfFd_.end()) continue;
    auto device = devices_.find(number->second);
    if (device != devices_.end()) readDevice(*device->second);
  }
  return n;
}

void LiveInput::readDevices() {
  // In the order the records came, as the loop reads them (the descriptors in the order they
  // became ready): a modifier pressed just before a click is seen first.
  for (size_t pass = 0; pass <= devices_.size() / kPumpBatch + 1; ++pass)
    if (pumpReady() < kPumpBatch) return;
}

void LiveInput::readFolderChanges() {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t offset = 0; offset < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->wd == readerWatch_ && readerWatch_ >= 0 && (event->mask & IN_OPEN)) {
        readerArrived();
        continue;
      }
      if (event->len == 0) continue;
      const auto number = eventNumber(event->name);
      if (!number) continue;
      if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
        removeDevice(*number);
        refused_.erase(*number);
      } else if (event->mask & (IN_CREATE | IN_ATTRIB | IN_MOVED_TO)) {
        openNode(*number);
      }
    }
  }
}

void LiveInput::readDevice(Device& device) {
  (void)readPending(device);
  if (reading_ == 0) settlePendingGrabs();
}

bool LiveInput::readPending(Device& device, bool* readAny) {
  input_event records[64];
  const int number = device.info.number;
  struct Reading {
    int& depth;
    explicit Reading(int& d) : depth(++d) {}
    ~Reading() { --depth; }
  } reading(reading_);
  for (;;) {
    const ssize_t n = ::read(device.fd, records, sizeof records);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n <= 0) {  // gone (ENODEV, or the end of the file)
      removeDevice(number);
      return false;
    }
    const auto count = static_cast<size_t>(n) / sizeof(input_event);
    if (readAny) *readAny = true;
    handleRecords(device, records, count);
    if (!devices_.count(number)) return false;
    // A read that did not fill the buffer took all there was.
    if (count < std::size(records)) return true;
  }
}

void LiveInput::handleRecords(int number, const input_event* records, size_t count) {
  auto it = devices_.find(number);
  if (it != devices_.end()) handleRecords(*it->second, records, count);
}

void LiveInput::handleRecords(Device& device, const input_event* records, size_t count) {
  if (device.touchpad) {
    handleTouchRecords(device, records, count);
    return;
  }
  if (count > 0) device.lastReadStamp = stampMicroseconds(records[count - 1]);
  if (device.ungrabWitnessFd >= 0) followUngrabWitness(device);
  for (size_t i = 0; i < count; ++i) {
    if (records[i].type == EV_SYN && records[i].code == SYN_DROPPED)
      logger_.info("Input device event" + std::to_string(device.info.number) +
                   ": records were lost, read too late for the kernel's buffer (resynchronised)");
    const bool complete = device.translator.feed(records[i], state_, device.frame, device.pressedNow);
    if (!complete) continue;
    lastRecordTime_ = device.frame.end.time;
    handleFrame(device);
    device.frame.clear();
  }
}

void LiveInput::handleTouchRecords(Device& device, const input_event* records, size_t count) {
  const int number = device.info.number;
  if (count > 0) device.lastReadStamp = stampMicroseconds(records[count - 1]);
  if (device.ungrabWitnessFd >= 0) followUngrabWitness(device);
  for (size_t i = 0; i < count; ++i) {
    const auto& record = records[i];
    if (!device.touchpad->feed(record, state_.tickOffsetNanoseconds, device.touchFrame)) {
      if (device.info.grabbed && record.type != EV_SYN) device.frame.records.push_back(record);
      continue;
    }
    // A touch read once the grab went is the desktop's (its records are not kept then).
    if (device.info.grabbed && !reachedDesktop(device, record)) mirrorTouchFrame(device);
    followDesktopHolds(device, device.frame.records, record);
    device.frame.records.clear();
    device.touchFrame.device = static_cast<uint64_t>(number);
    ++device.touchFrame.frameNumber;
    if (touchHandler_) touchHandler_(number, device.touchFrame);
    if (device.grabPending) updateGrab(device);
  }
}

void LiveInput::mirrorTouchFrame(Device& device) {
  auto& mirror = device.touchMirror;
  const auto& pad = *device.touchpad;
  if (pad.resynchronised()) {
    // The records lost took the contacts with them: the mirror's end too.
    liftTouchMirror(device);
    mirror.claimed = false;
    return;
  }
  if (mirror.claimed) {
    if (pad.isEmpty()) mirror.claimed = false;  // the next touch is the desktop's again
    return;
  }
  auto& records = device.frame.records;
  const uint64_t touching = pad.touchingSlots();
  const uint64_t restate = mirror.stale & touching;
  const bool readdress = pad.frameStartSlot() != mirror.slot;
  if (readdress || restate != 0) {
    // After a gap the mirror may address another slot, and lack values the pad did not repeat
    // (the kernel drops a value equal to the last): what the frame does not set is restated.
    out_.clear();
    if (readdress) out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, pad.frameStartSlot()});
    out_.insert(out_.end(), records.begin(), records.end());
    uint8_t set[64] = {};
    size_t slot = static_cast<size_t>(std::clamp(pad.frameStartSlot(), 0, 63));
    for (const auto& r : records) {
      if (r.type != EV_ABS) continue;
      if (r.code == ABS_MT_SLOT) {
        slot = static_cast<size_t>(std::clamp(r.value, 0, 63));
      } else {
        set[slot] |= EvdevTouchpad::slotCodeBit(r.code);
      }
    }
    bool restated = false;
    for (size_t s = 0; s < pad.slotCount(); ++s)
      if (restate & (uint64_t{1} << s)) restated = pad.appendSlotState(s, set[s], out_) || restated;
    if (restated) out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, pad.slot()});
    mirror.stale &= ~restate;
    if (!out_.empty()) writeMirror(device, out_);
  } else if (!records.empty()) {
    writeMirror(device, records);
  }
  mirror.slots = touching;
  mirror.keys = pad.heldKeys();
  mirror.slot = pad.slot();
}

void LiveInput::handleFrame(Device& device) {
  auto& frame = device.frame;
  const size_t count = frame.events.size();
  if ((liftedPosted_.any() || liftedKeyboards_.any()) && isKeyboard(device.info.roles)) {
    // A key the user types in the middle of a scroll stream carries the user's modifiers: they
    // are pressed again before it reaches the desktop (those the frame lets go are not).
    for (const auto& event : frame.events) {
      const auto t = event.type();
      if (t == platform::EventType::keyDown || t == platform::EventType::keyUp || t == platform::EventType::flagsChanged) {
        restoreLiftedModifiers();
        flushPosted();
        break;
      }
    }
  }
  // Most frames make one event: its result stays where the chain makes it.
  std::optional<Event> single = count == 1 ? chain_(frame.events[0]) : std::nullopt;
  const std::optional<Event>* results = &single;
  if (count > 1) {
    results_.clear();
    for (const auto& event : frame.events) results_.push_back(chain_(event));
    results = results_.data();
  }
  if (frame.hasButtons && isPointer(device.info.roles)) noteTakenButtons(device, results);
  const bool reached = reachedDesktop(device, frame.end);
  if (reached) device.translator.frameReachedDesktop();  // what waits of its wheel was the desktop's
  if (!reached) {
    // Each event's fate once; most frames pass whole, and are written as they were read.
    unchanged_.clear();
    bool allPass = true;
    for (size_t e = 0; e < count; ++e) {
      const bool same = results[e] && *results[e] == frame.events[e];
      unchanged_.push_back(same);
      allPass = allPass && same;
    }
    // A release of a button the mirror does not hold (the kernel would drop it there): its press
    // was the program's to give back, through the posting device, and the release goes there too.
    bool postsRelease = false;
    if (frame.hasButtons) {
      for (size_t e = 0; e < count; ++e) {
        if (unchanged_[e] != 0 && releasesUnmirroredPress(device, frame.events[e])) {
          unchanged_[e] = 2;
          allPass = false;
          postsRelease = true;
        }
      }
    }
    if (liftedPosted_.any() || liftedKeyboards_.any()) {
      // A click or scroll that passes as read carries the user's modifiers: those let go for a
      // scroll stream are pressed again first.
      for (size_t e = 0; e < count; ++e) {
        const auto t = frame.events[e].type();
        if (unchanged_[e] == 1 && (t == platform::EventType::scrollWheel || isButtonDown(t) || isButtonUp(t))) {
          restoreLiftedModifiers();
          flushPosted();
          break;
        }
      }
    }
    const std::vector<input_event>* written = &frame.records;
    if (allPass) {
      if (!frame.records.empty()) writeMirror(device, frame.records);
    } else {
      out_.clear();
      int32_t lastReplaced = -1;
      for (size_t i = 0; i < frame.records.size(); ++i) {
        const int32_t owner = frame.owner[i];
        if (owner < 0 || unchanged_[static_cast<size_t>(owner)] == 1) {
          out_.push_back(frame.records[i]);
          continue;
        }
        if (unchanged_[static_cast<size_t>(owner)] == 2) continue;  // posted below, its scan code left out
        const auto& result = results[owner];
        if (!result) continue;  // swallowed, with its scan code
        if (owner != lastReplaced) {
          lastReplaced = owner;
          // A scroll that carries other modifiers than the keyboards hold goes where they can
          // be set around it.
          if (scrollNeedsOtherModifiers(*result)) {
            post(*result);
            continue;
          }
          device.mirrorEmitter.append(*result, out_);
        }
      }
      if (!out_.empty()) writeMirror(device, out_);
      written = &out_;
      if (postsRelease)
        for (size_t e = 0; e < count; ++e)
          if (unchanged_[e] == 2) releaseWherePressed(frame.events[e]);
    }
    // Read once the grab went (it waited unread as the grab was let go): what it pressed on the
    // mirror is let go there at once, as the grab's end let go of the rest; the release comes
    // from the device itself, which the desktop has again.
    if (!device.info.grabbed) releaseOnMirror(device, *written);
  }
  followDesktopHolds(device, frame.records, frame.end);
  // After the keyboard's own records: what the posted events hold is the desktop's again.
  if ((heldByKeyboards_.any() || releaseOnceKeyboardsLetGo_.any()) && isKeyboard(device.info.roles))
    postWhatKeyboardsLetGo();
  if (device.grabPending) updateGrab(device);
}

void LiveInput::releaseOnMirror(Device& device, const std::vector<input_event>& written) {
  std::vector<input_event> releases;
  for (const auto& r : written) {
    if (r.type != EV_KEY || r.value == 2) continue;
    auto it = std::find_if(releases.begin(), releases.end(), [&](const input_event& e) { return e.code == r.code; });
    if (r.value != 0 && it == releases.end()) {
      releases.push_back(input_event{{0, 0}, EV_KEY, r.code, 0});
    } else if (r.value == 0 && it != releases.end()) {
      releases.erase(it);
    }
  }
  if (!releases.empty()) writeMirror(device, releases);
}

bool LiveInput::writeMirror(Device& device, const std::vector<input_event>& records) {
  if (device.mirrorFd < 0) return false;
  for (const auto& r : records)
    if (r.type == EV_KEY && r.code < KEY_CNT && device.mirrorDeclared.has(r)) device.mirrorHeld.set(r.code, r.value != 0);
  return writeRecords(device.mirrorFd, device.mirrorDeclared, records.data(), records.size());
}

bool LiveInput::writeRecords(int fd, const DeclaredCodes& declared, const input_event* records, size_t count) {
  if (fd < 0) return false;
  written_.clear();
  size_t reportStart = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto& r = records[i];
    if (r.type == EV_SYN && r.code == SYN_REPORT) {
      if (written_.size() > reportStart) {  // an empty report says nothing
        written_.push_back(r);
        reportStart = written_.size();
      }
      continue;
    }
    if (declared.has(r)) written_.push_back(r);
  }
  if (written_.size() > reportStart) written_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
  if (written_.empty()) return true;
  return options_.nodes->writeRecords(fd, written_.data(), written_.size());
}

namespace {
// The modifier keys whose state the keyboards and the posting device share at the desktop.
constexpr uint16_t kHeldModifierKeys[] = {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL,
                                          KEY_LEFTALT,   KEY_RIGHTALT,   KEY_LEFTMETA, KEY_RIGHTMETA};
bool isHeldModifierKey(uint16_t code) {
  return std::find(std::begin(kHeldModifierKeys), std::end(kHeldModifierKeys), code) != std::end(kHeldModifierKeys);
}
}  // namespace

bool LiveInput::keyboardsHold(uint16_t code) const {
  return (state_.modifierFlags & modifierFlagOfLinuxKey(code)) != 0;
}

bool LiveInput::writesPostedModifier(const input_event& record) {
  const uint16_t code = record.code;
  if (!isHeldModifierKey(code)) return true;
  // The desktop lets a modifier go at any device's release of it: one a keyboard holds is left to
  // the keyboard, neither pressed again nor let go from here while the user holds it.
  if (record.value != 0) {
    releaseOnceKeyboardsLetGo_.reset(code);
    if (postedDown_.test(code) || !keyboardsHold(code)) return true;
    heldByKeyboards_.set(code);  // pressed here when the keyboards let it go
    return false;
  }
  if (heldByKeyboards_.test(code)) {
    heldByKeyboards_.reset(code);
    return false;
  }
  if (postedDown_.test(code) && keyboardsHold(code)) {
    releaseOnceKeyboardsLetGo_.set(code);
    return false;
  }
  return true;
}

void LiveInput::postWhatKeyboardsLetGo() {
  const size_t before = posted_.size();
  for (auto code : kHeldModifierKeys) {
    if (keyboardsHold(code)) continue;
    if (heldByKeyboards_.test(code)) {  // a posted hold still wants it
      heldByKeyboards_.reset(code);
      postedDown_.set(code);
      posted_.push_back(input_event{{0, 0}, EV_KEY, code, 1});
      posted_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
    }
    if (releaseOnceKeyboardsLetGo_.test(code)) {
      releaseOnceKeyboardsLetGo_.reset(code);
      postedDown_.reset(code);
      posted_.push_back(input_event{{0, 0}, EV_KEY, code, 0});
      posted_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
    }
  }
  if (posted_.size() > before) writePostedSoon();
}

namespace {
// The modifier flags a posted event's keys stand for, and the key pressed for each.
constexpr std::pair<platform::EventFlags, uint16_t> kModifierKeys[] = {
    {platform::EventFlag::command, KEY_LEFTMETA},
    {platform::EventFlag::shift, KEY_LEFTSHIFT},
    {platform::EventFlag::option, KEY_LEFTALT},
    {platform::EventFlag::control, KEY_LEFTCTRL}};
constexpr platform::EventFlags kModifierMask = platform::EventFlag::command | platform::EventFlag::shift |
                                               platform::EventFlag::option | platform::EventFlag::control;

// The kernel code of a button press or release.
std::optional<uint16_t> buttonCodeOf(const Event& event) {
  const auto t = event.type();
  if (t == platform::EventType::leftMouseDown || t == platform::EventType::leftMouseUp) return BTN_LEFT;
  if (t == platform::EventType::rightMouseDown || t == platform::EventType::rightMouseUp) return BTN_RIGHT;
  return linuxCodeOfButtonNumber(event.integerField(platform::EventField::mouseEventButtonNumber));
}
}  // namespace

bool LiveInput::keyboardsHoldKey(uint16_t code) const {
  for (const auto& [number, device] : devices_)
    if (isKeyboard(device->info.roles) && device->translator.isHeld(code)) return true;
  return false;
}

platform::EventFlags LiveInput::desktopModifierFlags() const {
  platform::EventFlags held = state_.modifierFlags;
  for (auto code : kHeldModifierKeys)
    if (postedDown_.test(code)) held |= modifierFlagOfLinuxKey(code);
  return held & kModifierMask;
}

bool LiveInput::scrollNeedsOtherModifiers(const Event& event) const {
  return postingFd_ >= 0 && event.type() == platform::EventType::scrollWheel &&
         (event.flags() & kModifierMask) != desktopModifierFlags();
}

bool LiveInput::releasesUnmirroredPress(const Device& device, const Event& event) const {
  if (postingFd_ < 0 || !isButtonUp(event.type())) return false;
  const auto code = buttonCodeOf(event);
  return code && *code < KEY_CNT && !device.mirrorHeld.test(*code);
}

void LiveInput::releaseWherePressed(const Event& event) {
  const auto code = buttonCodeOf(event);
  if (!code) return;
  if (postedDown_.test(*code) || !flushQueue_) {
    if (postedDown_.test(*code)) post(event);
    return;
  }
  // The press given back while an earlier frame of the same read was handled is posted by the
  // main queue, in its turn: the release follows it there. Nothing posted it by then: the
  // press was swallowed, and nothing holds the button at the desktop.
  flushQueue_->async([id = id_, event, button = *code] {
    LiveInput* input = nullptr;
    {
      std::scoped_lock hold(liveInputsLock);
      auto it = liveInputs().find(id);
      if (it == liveInputs().end()) return;
      input = it->second;
    }
    if (input->started_ && input->postedDown_.test(button)) input->post(event);
  });
}

bool LiveInput::post(const Event& event) {
  if (postingFd_ < 0) return false;
  if (!postsHighButtons_ && postsHighButton(event)) declareHighButtons();
  const auto type = event.type();
  const bool scroll = type == platform::EventType::scrollWheel;
  // A key or click carries the user's modifiers, also in the middle of a scroll stream (below).
  if (type == platform::EventType::keyDown || type == platform::EventType::keyUp ||
      type == platform::EventType::flagsChanged || isButtonDown(type) || isButtonUp(type))
    restoreLiftedModifiers();
  // A shortcut names its modifiers in its flags; the desktop needs them held. Those the
  // posting device or a keyboard does not hold already are pressed around the event; a
  // button's press keeps them pressed until its release, so that its drags and its release
  // carry them too. Each key is a report of its own, so that the desktop sees the order. A
  // scroll reaches the desktop with exactly its own modifiers (the other modifiers held are let
  // go for its stream, below).
  uint16_t around[std::size(kModifierKeys)];
  size_t aroundCount = 0;
  const bool modifierKey = type == platform::EventType::flagsChanged ||
                           ((type == platform::EventType::keyDown || type == platform::EventType::keyUp) &&
                            QtKeyCodes::modifierFlag(static_cast<uint16_t>(
                                event.integerField(platform::EventField::keyboardEventKeycode))) != 0);
  const size_t before = posted_.size();
  // The modifiers held at the desktop that a scroll must not carry: let go before the first
  // event of its stream and pressed again after the last (`restoreLiftedModifiers`), so that the
  // desktop sees one release and one press, not a lone modifier tap between each two events (a
  // release on any device lets a modifier go at the desktop, so the posting device presses one a
  // keyboard holds to let it go). A key or click posted meanwhile has them pressed again first.
  bool lifts = false;
  if (scroll) {
    const platform::EventFlags wanted = event.flags() & kModifierMask;
    for (auto code : kHeldModifierKeys) {
      const bool lifted = liftedPosted_.test(code) || liftedKeyboards_.test(code);
      if (wanted & modifierFlagOfLinuxKey(code)) {
        if (lifted) restoreLiftedModifier(code);
        continue;
      }
      if (lifted) {
        lifts = true;
        continue;
      }
      // Pressed here only to be let go once the keyboard lets go: the keyboard's.
      const bool keyboards = releaseOnceKeyboardsLetGo_.test(code) || !postedDown_.test(code);
      const bool here = postedDown_.test(code);
      if (!here && !keyboardsHoldKey(code)) continue;
      releaseOnceKeyboardsLetGo_.reset(code);
      if (!here) {
        posted_.push_back(input_event{{0, 0}, EV_KEY, code, 1});
        posted_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
      }
      posted_.push_back(input_event{{0, 0}, EV_KEY, code, 0});
      posted_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
      postedDown_.reset(code);
      (keyboards ? liftedKeyboards_ : liftedPosted_).set(code);
      lifts = true;
    }
  }
  if (!modifierKey && type != platform::EventType::keyUp && (event.flags() & kModifierMask) != 0) {
    const platform::EventFlags held = desktopModifierFlags();
    for (const auto& [flag, code] : kModifierKeys) {
      if ((event.flags() & flag) && !(held & flag)) {
        around[aroundCount++] = code;
        postedDown_.set(code);
        posted_.push_back(input_event{{0, 0}, EV_KEY, code, 1});
        posted_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
      }
    }
  }
  const size_t first = posted_.size();
  if (!postingEmitter_.append(event, posted_) && aroundCount == 0 && !lifts) {
    posted_.resize(before);
    return false;
  }
  size_t kept = first;
  for (size_t i = first; i < posted_.size(); ++i) {
    const auto r = posted_[i];
    if (r.type == EV_KEY && r.code < KEY_CNT) {
      if (modifierKey && !writesPostedModifier(r)) continue;
      postedDown_.set(r.code, r.value != 0);
    }
    posted_[kept++] = r;
  }
  posted_.resize(kept);
  if (posted_.size() > first) posted_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
  const std::optional<uint16_t> button =
      isButtonDown(type) || isButtonUp(type) ? buttonCodeOf(event) : std::nullopt;
  if (button && isButtonDown(type) && aroundCount > 0) {
    // Held with the button: let go after its release.
    auto& keys = modifiersOfButtons_[*button];
    keys.insert(keys.end(), around, around + aroundCount);
    aroundCount = 0;
  }
  while (aroundCount > 0) releasePostedModifier(around[--aroundCount]);
  if (button && isButtonUp(type)) {
    if (auto it = modifiersOfButtons_.find(*button); it != modifiersOfButtons_.end()) {
      const std::vector<uint16_t> keys = std::move(it->second);
      modifiersOfButtons_.erase(it);
      for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        bool stillWanted = false;
        for (const auto& [other, held] : modifiersOfButtons_)
          stillWanted = stillWanted || std::find(held.begin(), held.end(), *k) != held.end();
        if (!stillWanted) releasePostedModifier(*k);
      }
    }
  }
  if (lifts) restoreLiftedModifiersSoon();
  if (posted_.size() > before) writePostedSoon();
  return true;
}

void LiveInput::releasePostedModifier(uint16_t code) {
  postedDown_.reset(code);
  posted_.push_back(input_event{{0, 0}, EV_KEY, code, 0});
  posted_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
}

void LiveInput::restoreLiftedModifier(uint16_t code) {
  const bool posted = liftedPosted_.test(code);
  if (!posted && !liftedKeyboards_.test(code)) return;
  liftedPosted_.reset(code);
  liftedKeyboards_.reset(code);
  if (!posted && !keyboardsHoldKey(code)) return;  // the keyboard let it go meanwhile
  posted_.push_back(input_event{{0, 0}, EV_KEY, code, 1});
  posted_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
  postedDown_.set(code);
  if (posted) return;  // a posted hold's, as it was
  if (heldByKeyboards_.test(code)) {
    heldByKeyboards_.reset(code);  // the posted hold that waited for it holds it here now
  } else {
    releaseOnceKeyboardsLetGo_.set(code);  // the keyboard's: let go here once it lets go
  }
}

void LiveInput::restoreLiftedModifiers() {
  if (liftedPosted_.none() && liftedKeyboards_.none()) return;
  ++liftEpoch_;
  for (auto k = std::rbegin(kHeldModifierKeys); k != std::rend(kHeldModifierKeys); ++k) restoreLiftedModifier(*k);
  writePostedSoon();
}

void LiveInput::restoreLiftedModifiersSoon() {
  if (!flushQueue_) {
    restoreLiftedModifiers();  // no queue to wait on: after each event
    return;
  }
  flushQueue_->asyncAfter(kScrollStreamGap, [id = id_, epoch = ++liftEpoch_] {
    LiveInput* input = nullptr;
    {
      std::scoped_lock hold(liveInputsLock);
      auto it = liveInputs().find(id);
      if (it == liveInputs().end()) return;
      input = it->second;
    }
    if (input->liftEpoch_ == epoch) input->restoreLiftedModifiers();
  });
}

void LiveInput::writePostedSoon() {
  if (!flushQueue_) {
    flushPosted();
  } else if (!flushQueued_) {
    // Written once the work queued before it is done: the rest of a combination posted now.
    flushQueued_ = true;
    flushQueue_->async([id = id_] { flushPostedOf(id); });
  }
}

void LiveInput::flushPostedOf(uint64_t id) {
  LiveInput* input = nullptr;
  {
    std::scoped_lock hold(liveInputsLock);
    auto it = liveInputs().find(id);
    if (it == liveInputs().end()) return;
    input = it->second;
  }
  input->flushPosted();
}

void LiveInput::flushPosted() {
  flushQueued_ = false;
  if (posted_.empty() || awaitingReader_) return;
  if (retiringFd_ < 0) {
    writeRecords(postingFd_, postingDeclared_, posted_);
    posted_.clear();
    return;
  }
  // A release of what the old posting device holds goes to it, in order with the rest.
  size_t from = 0;
  for (size_t i = 0; i < posted_.size(); ++i) {
    const auto r = posted_[i];
    if (r.type != EV_KEY || r.value != 0 || r.code >= KEY_CNT || !retiringHeld_.test(r.code)) continue;
    writeRecords(postingFd_, postingDeclared_, posted_.data() + from, i - from);
    const input_event release[] = {r, input_event{{0, 0}, EV_SYN, SYN_REPORT, 0}};
    writeRecords(retiringFd_, retiringDeclared_, release, 2);
    retiringHeld_.reset(r.code);
    from = i + 1;
  }
  writeRecords(postingFd_, postingDeclared_, posted_.data() + from, posted_.size() - from);
  posted_.clear();
  if (retiringHeld_.none()) retire();
}

bool LiveInput::moveRelatively(Point location) {
  if (postingFd_ < 0) return false;
  Point& pointer = state_.pointer;
  // Bounded: a move no screen needs is no reason for an overflow.
  const double dx = std::clamp(std::round(location.x - pointer.x), -1e6, 1e6);
  const double dy = std::clamp(std::round(location.y - pointer.y), -1e6, 1e6);
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;  // nowhere to move to
  once("relative", "The pointer is moved by relative motion (the display server offers no absolute position): the "
                   "desktop's pointer acceleration may make it land elsewhere");
  if (dx == 0 && dy == 0) return true;
  flushPosted();  // after what was posted before it
  out_.clear();
  if (dx != 0) out_.push_back(input_event{{0, 0}, EV_REL, REL_X, static_cast<int32_t>(dx)});
  if (dy != 0) out_.push_back(input_event{{0, 0}, EV_REL, REL_Y, static_cast<int32_t>(dy)});
  if (awaitingReader_) {
    // The posting device made again has no reader yet: the move waits with what came before.
    posted_.insert(posted_.end(), out_.begin(), out_.end());
    posted_.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
  } else if (!writeRecords(postingFd_, postingDeclared_, out_)) {
    return false;
  }
  pointer = {pointer.x + dx, pointer.y + dy};
  return true;
}

void LiveInput::releasePosted() {
  readerArrived();  // nothing waits any more
  flushPosted();
  heldByKeyboards_.reset();
  releaseOnceKeyboardsLetGo_.reset();
  modifiersOfButtons_.clear();
  liftedPosted_.reset();
  liftedKeyboards_.reset();
  ++liftEpoch_;
  if (retiringFd_ >= 0) {
    out_.clear();
    for (size_t code = 0; code < retiringHeld_.size(); ++code)
      if (retiringHeld_.test(code)) out_.push_back(input_event{{0, 0}, EV_KEY, static_cast<uint16_t>(code), 0});
    writeRecords(retiringFd_, retiringDeclared_, out_);
    postedDown_ &= ~retiringHeld_;
    retire();
  }
  if (postingFd_ < 0 || postedDown_.none()) return;
  out_.clear();
  for (size_t code = 0; code < postedDown_.size(); ++code)
    if (postedDown_.test(code)) out_.push_back(input_event{{0, 0}, EV_KEY, static_cast<uint16_t>(code), 0});
  postedDown_.reset();
  writeRecords(postingFd_, postingDeclared_, out_);
}

std::vector<LiveInputDevice> LiveInput::devices() const {
  std::vector<LiveInputDevice> out;
  for (const auto& [number, device] : devices_) out.push_back(device->info);
  return out;
}

}  // namespace corvane::live
