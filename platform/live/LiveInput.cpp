#include "platform/live/LiveInput.h"

#include <algorithm>
#include <cmath>

#include "platform/live/QtKeyCodes.h"

namespace corvane::live {

using platform::Event;
using platform::EventType;

namespace {
// Counts the reads under way (a grab waits until they are done).
struct Reading {
  int& depth;
  explicit Reading(int& d) : depth(++d) {}
  ~Reading() { --depth; }
};

LiveInput::Options withNodes(LiveInput::Options options) {
  if (!options.nodes) options.nodes = systemEvdevNodes();
  return options;
}
}  // namespace

LiveInput::LiveInput(Options options, platform::Logger logger, Chain chain)
    : options_(withNodes(std::move(options))),
      log_(std::move(logger)),
      chain_(std::move(chain)),
      virtualDevices_(*options_.nodes, account_),
      posting_(virtualDevices_, log_,
               PostingDevice::Ports{[this](const std::filesystem::path& node) { return devices_.watchOpens(node); },
                                    [this](int watch) { devices_.unwatch(watch); }, [this] { modifiers_.endOfTurn(); }}),
      modifiers_(posting_, account_, DesktopModifiers::Ports{[this] { return keyboardsHold(); }}),
      mirrors_(virtualDevices_, log_),
      touchMirrors_(mirrors_),
      grabs_(*options_.nodes, log_, mirrors_, touchMirrors_, state_, *this),
      devices_(*options_.nodes, InputDeviceSet::Paths{options_.sysfsRoot, options_.deviceFolder}, log_, *this),
      mirrorWait_(devices_, mirrors_,
                  MirrorReaderWait::Ports{[this] { return posting_.queue(); },
                                          [this](InputDevice& device) { updateGrabOutsideReads(device); }}),
      removal_(devices_, virtualDevices_, MirrorRemoval::Ports{[this] { return posting_.queue(); }}) {
  // The mirrors' paced writes wake on the owner's queue, at the device's clock, while the device is there.
  const auto clock = [this](const InputDevice& device) { return options_.nodes->clockMicroseconds(device.fd); };
  const auto wakeOnQueue = [this](auto due) {
    return [this, due](InputDevice& device, int64_t wait, uint64_t wake) {
      auto* queue = posting_.queue();
      if (!queue) return false;
      queue->asyncAfter(static_cast<double>(wait) / 1e6, [id = queued_.id(), number = device.info.number, wake, due] {
        auto* input = QueuedOwner<LiveInput>::find(id);
        if (!input) return;
        if (auto* device = input->devices_.find(number)) due(*input, *device, wake);
      });
      return true;
    };
  };
  // A touchpad's given-back frames are replayed at the pace of the pad's clock.
  touchMirrors_.setPace({clock, wakeOnQueue([](LiveInput& input, InputDevice& device, uint64_t wake) {
                           if (device.touchpad) input.touchMirrors_.replay(device, wake);
                         })});
  // A mouse's mirror keeps its button changes apart at the mouse's clock.
  mirrors_.setPace({clock, wakeOnQueue([](LiveInput& input, InputDevice& device, uint64_t wake) {
                      input.mirrors_.due(device, wake);
                    })});
}

LiveInput::~LiveInput() { stop(); }

void LiveInput::start() {
  if (started_) return;
  started_ = true;
  devices_.start();
  if (options_.nodes->mayCreateVirtualDevices()) makePostingDevice();
  if (!posting_.exists())
    log_.once("post", "Cannot write /dev/uinput (missing, or not permitted): what the program posts reaches only its own taps, and mice are "
                      "not grabbed. Install the program's udev rule (70-corvane-input.rules), or add the user to the 'input' "
                      "group and install 70-corvane-uinput.rules (the group alone does not give /dev/uinput), then log in again");
  devices_.scan();
}

void LiveInput::makePostingDevice() {
  posting_.make();
  posts_ = posting_.exists();
}

void LiveInput::dropPostingDevice() {
  modifiers_.letGoAll();
  posting_.drop();
  posts_ = false;
}

void LiveInput::stop() {
  if (!started_) return;
  started_ = false;
  posting_.flush();
  releasePosted();
  removal_.finish();
  devices_.stop();
  dropPostingDevice();
}

void LiveInput::giveBack() {
  if (givenBack_) return;
  givenBack_ = true;
  paceMirrorsToReads();
  updateAllGrabs();
}

void LiveInput::paceMirrorsToReads() {
  for (const auto& [number, device] : devices_.devices())
    if (device->mirror.exists()) (void)virtualDevices_.paceToReads(device->mirror);
}

void LiveInput::releasePosted() {
  modifiers_.letGoAll();
  posting_.releaseAll();
}

// --- Access ---

void LiveInput::followAccessSoon() {
  // One queued follow serves every ask made before it runs.
  auto* queue = posting_.queue();
  if (!queue || followQueued_.exchange(true)) return;
  queue->async([id = queued_.id()] {
    auto* input = QueuedOwner<LiveInput>::find(id);
    if (!input) return;
    input->followQueued_ = false;
    if (!input->started_) return;
    input->devices_.followReadAccess(input->devices_.mayReadDevices());
    input->followPostAccess(input->options_.nodes->mayCreateVirtualDevices());
  });
}

bool LiveInput::mayReadDevices() {
  const bool may = devices_.mayReadDevices();
  if (!started_) return may;
  // The devices are opened and closed where they are read: another thread's ask only says so.
  if (!onOwnerThread()) {
    followAccessSoon();
    return may;
  }
  devices_.followReadAccess(may);
  return may;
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
  if (may && !posting_.exists()) {
    makePostingDevice();
    if (posting_.exists()) {
      log_.notice("The program can post now (uinput): mice are grabbed while mappings need them");
      updateAllGrabs();
    }
  } else if (!may && posting_.exists()) {
    log_.notice("The program can no longer post (uinput): every device is let go");
    posting_.flush();
    dropPostingDevice();
    updateAllGrabs();
  }
}

// --- The device set's news ---

void LiveInput::deviceOpened(InputDevice& device) {
  const int number = device.info.number;
  updateGrab(device);
  InputDevice* still = devices_.find(number);  // gone while it was read before its grab
  if (still && deviceHandler_) deviceHandler_(still->info, true);
}

void LiveInput::deviceGoing(InputDevice& device, bool endPresses) {
  // What was read before it went comes first (within a read, or as the input stops, it goes with
  // the device, as what waits on the node does).
  if (endPresses && reading_ == 0) {
    Reading reading(reading_);
    for (const auto& chunk : devices_.reader().take(device.info.number))
      if (!chunk.gone) handleRecords(device, chunk.records.data(), chunk.records.size());
  }
  if (device.touchpad) {
    if (device.mirror.exists() && device.info.grabbed) touchMirrors_.lift(device);
  } else {
    // What it held is let go as its releases would be: through the taps (ending a drag, a held
    // click, a session) and, for what passes, through the mirror.
    DeviceGrab::goingAway(device);
    if (endPresses && device.translator.releaseAll(lastRecordTime_, state_, device.frame)) {
      handleFrame(device);
      device.frame.clear();
    }
    // Whatever the mirror still holds is let go before it goes.
    mirrors_.releaseHeld(device);
  }
  // Gone from the device, what was written last still reaches the desktop; as the input stops,
  // what is left goes at once.
  if (endPresses) {
    removeMirror(device);
  } else {
    mirrorWait_.forget(device);
    mirrors_.destroy(device);
  }
  if (device.info.grabbed) grabs_.release(device);
  grabs_.closeWitnesses(device);
}

void LiveInput::deviceGone(const InputDevice& device) {
  if (device.takenButtons != 0) updateKeyboardSpan();  // a mouse gone while a behaviour had it
  if (deviceHandler_) deviceHandler_(device.info, false);
}

void LiveInput::recordsQueued() {
  {
    Reading reading(reading_);
    // What was queued by now: a stream faster than its handling comes back in the next turn, after
    // the loop's other work.
    for (size_t left = devices_.reader().chunks(); left > 0; --left)
      if (auto chunk = devices_.reader().next()) (void)handleChunk(*chunk);
  }
  if (reading_ == 0) settlePendingGrabs();
}

// --- Grabs ---

// Each by its number: a grab reads its device first, which may find it gone. The devices given
// back are all let go before what any of them left is read: one still held while another's is
// read and relayed would send into its grab, and reach the desktop late, through its mirror.
void LiveInput::updateAllGrabs() {
  keyboardSpan_ = spanWanted();
  for (int number : devices_.numbers())
    if (auto* device = devices_.find(number)) grabs_.letGoUnwanted(*device);
  for (int number : devices_.numbers())
    if (auto* device = devices_.find(number)) updateGrab(*device);
}

void LiveInput::removeMirror(InputDevice& device) {
  mirrorWait_.forget(device);  // its watch is on the same node
  mirrors_.flush(device);       // what waits for its gap is written before the mirror is handed on
  device.mirrorPace = {};
  removal_.remove(device);
}

bool LiveInput::retryGrabAfter(InputDevice& device, double seconds) {
  auto* queue = posting_.queue();
  if (!queue) return false;
  // Numbered across devices: a wait left by a device unplugged meets none plugged under its number.
  device.grab.refusedEpoch = ++refusedEpochs_;
  queue->asyncAfter(seconds, [id = queued_.id(), number = device.info.number, epoch = device.grab.refusedEpoch] {
    auto* input = QueuedOwner<LiveInput>::find(id);
    if (!input) return;
    auto* device = input->devices_.find(number);
    if (device && device->grab.refusedEpoch == epoch) input->updateGrabOutsideReads(*device);
  });
  return true;
}

void LiveInput::updateGrabOutsideReads(InputDevice& device) {
  if (reading_ == 0) {
    updateGrab(device);
  } else {
    device.grab.pending = true;  // once the read in hand is done
  }
}

void LiveInput::settlePendingGrabs() {
  // A grab taken here may run the taps, which may ask for more: a few passes settle them.
  for (size_t pass = 0; pass <= devices_.size(); ++pass) {
    bool changed = false;
    for (int number : devices_.numbers()) {
      auto* device = devices_.find(number);
      if (!device || !device->grab.pending) continue;
      updateGrab(*device);
      device = devices_.find(number);
      changed = changed || (device && !device->grab.pending);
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
  devices_.readAll();
  updateAllGrabs();
}

void LiveInput::setTouchGrabWanted(bool wanted) {
  for (int number : devices_.numbers()) {
    auto* device = devices_.find(number);
    if (!device || !device->touchpad || device->touchWanted == wanted) continue;
    device->touchWanted = wanted;
    updateGrab(*device);
  }
}

void LiveInput::setKeysClaimed(bool claimed) {
  if (keysClaimed_ == claimed) return;
  keysClaimed_ = claimed;
  updateKeyboardSpan();
}

void LiveInput::claimTouch(int number) {
  auto* device = devices_.find(number);
  if (!device || !device->touchpad) return;
  const int64_t now = options_.nodes->clockMicroseconds(device->fd);
  if (!touchMirrors_.claim(*device, now) || !device->touchMirror.liftDue) return;
  auto* queue = posting_.queue();
  if (!queue) {
    touchMirrors_.liftWhenDue(*device);
    return;
  }
  const int64_t wait = device->touchMirror.downAt + TouchpadMirror::kTapTimeMicroseconds - now;
  queue->asyncAfter(static_cast<double>(wait) / 1e6,
                    [id = queued_.id(), number, epoch = device->touchMirror.liftEpoch] {
                      auto* input = QueuedOwner<LiveInput>::find(id);
                      if (!input) return;
                      auto* device = input->devices_.find(number);
                      if (device && device->touchpad && device->touchMirror.liftEpoch == epoch)
                        input->touchMirrors_.liftWhenDue(*device);
                    });
}

void LiveInput::holdTouch(int number, bool held) {
  auto* device = devices_.find(number);
  if (device && device->touchpad) touchMirrors_.hold(*device, held, options_.nodes->clockMicroseconds(device->fd));
}

void LiveInput::setTouchHoldWanted(bool wanted) {
  if (touchMirrors_.holdsNewTouches() == wanted) return;
  touchMirrors_.holdNewTouches(wanted);
  if (wanted) return;
  for (int number : devices_.numbers())
    if (auto* device = devices_.find(number); device && device->touchpad)
      touchMirrors_.hold(*device, false, options_.nodes->clockMicroseconds(device->fd));
}

bool LiveInput::spanWanted() const {
  if (!grabWanted_) return false;
  if (keysClaimed_) return true;
  for (const auto& [number, device] : devices_.devices())
    if (device->takenButtons != 0) return true;
  return false;
}

void LiveInput::updateKeyboardSpan() {
  spanDue_ = turns_ > 0;
  if (spanDue_) return;
  const bool span = spanWanted();
  if (span == keyboardSpan_) return;
  keyboardSpan_ = span;
  for (int number : devices_.numbers())
    if (auto* device = devices_.find(number); device && isKeyboardRole(device->info.roles)) updateGrab(*device);
}

void LiveInput::noteTakenButtons(InputDevice& device, const std::optional<Event>* results) {
  const bool before = device.takenButtons != 0;
  const auto& events = device.frame.events;
  for (size_t i = 0; i < events.size(); ++i) {
    const auto type = events[i].type();
    const bool down = isButtonDown(type);
    const bool up = isButtonUp(type);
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

bool LiveInput::mayGrab(const InputDevice& device) const {
  return !givenBack_ && posting_.exists() && (device.touchpad ? device.touchWanted : grabWanted_);
}

bool LiveInput::wantsGrab(const InputDevice& device) const {
  const uint32_t roles = device.info.roles;
  return mayGrab(device) && (device.touchpad || isPointerRole(roles) || (isKeyboardRole(roles) && keyboardSpan_));
}

// --- Reading ---

void LiveInput::handleMadeUpFrame(InputDevice& device) {
  ++reading_;  // no grab is taken inside: the caller is taking it
  handleFrame(device);
  --reading_;
}

bool LiveInput::handleChunk(const DeviceReader::Chunk& chunk) {
  auto* device = devices_.find(chunk.number);
  if (!device) return false;
  if (chunk.gone) {
    devices_.remove(chunk.number);
    return false;
  }
  handleRecords(*device, chunk.records.data(), chunk.records.size());
  return devices_.find(chunk.number) == device;
}

bool LiveInput::readPending(InputDevice& device, bool* readAny) {
  Reading reading(reading_);
  // What the reader queued, then what waits on the node, read now. Handled with the reader going
  // on: a node it left unread meanwhile would overflow while the taps run.
  const auto chunks = devices_.reader().readAndTake(device.info.number);
  if (readAny && !chunks.empty()) *readAny = true;
  for (const auto& chunk : chunks)
    if (!handleChunk(chunk)) return false;
  return true;
}

void LiveInput::handleRecords(int number, const input_event* records, size_t count) {
  if (auto* device = devices_.find(number)) handleRecords(*device, records, count);
}

void LiveInput::handleRecords(InputDevice& device, const input_event* records, size_t count) {
  if (device.touchpad) {
    handleTouchRecords(device, records, count);
    return;
  }
  grabs_.noteRead(device, records, count);
  for (size_t i = 0; i < count; ++i) {
    if (records[i].type == EV_SYN && records[i].code == SYN_DROPPED)
      log_.info("Input device event" + std::to_string(device.info.number) +
                (records[i].value == DeviceReader::kOwnDrop
                     ? ": records were lost, more than the program's queue holds came while it was busy (resynchronised)"
                     : ": records were lost, read too late for the kernel's buffer (resynchronised)"));
    const bool complete = device.translator.feed(records[i], state_, device.frame,
                                                 device.pressedAtResync ? device.pressedAtResync : device.pressedNow);
    if (!complete) continue;
    lastRecordTime_ = device.frame.end.time;
    handleFrame(device);
    device.frame.clear();
  }
}

void LiveInput::handleTouchRecords(InputDevice& device, const input_event* records, size_t count) {
  const int number = device.info.number;
  grabs_.noteRead(device, records, count);
  for (size_t i = 0; i < count; ++i) {
    const auto& record = records[i];
    if (!device.touchpad->feed(record, state_.tickOffsetNanoseconds, device.touchFrame)) {
      if (device.info.grabbed && record.type != EV_SYN) device.frame.records.push_back(record);
      continue;
    }
    // A touch read once the grab went is the desktop's (its records are not kept then).
    if (device.info.grabbed && !grabs_.reachedDesktop(device, record))
      touchMirrors_.mirrorFrame(device, stampMicroseconds(record));
    grabs_.followDesktopHolds(device, device.frame.records, record);
    device.frame.records.clear();
    device.touchFrame.device = static_cast<uint64_t>(number);
    ++device.touchFrame.frameNumber;
    if (touchHandler_) touchHandler_(number, device.touchFrame);
    if (device.grab.pending) updateGrab(device);
  }
}

// --- Frames ---

uint8_t LiveInput::keyboardsHold() const {
  // Asked at every post: one pass over the devices, a bit test per modifier key.
  uint8_t held = 0;
  for (const auto& [number, device] : devices_.devices()) {
    if (!isKeyboardRole(device->info.roles)) continue;
    for (size_t k = 0; k < std::size(DesktopModifiers::kModifierKeys); ++k) {
      const uint16_t code = DesktopModifiers::kModifierKeys[k];
      if (!device->translator.isHeld(code)) continue;
      // Its press reached the desktop: from the keyboard itself, or through its mirror.
      if (!device->info.grabbed || mirrors_.holds(*device, code)) held = static_cast<uint8_t>(held | (1u << k));
    }
  }
  return held;
}

void LiveInput::beforeUsersInput() {
  if (!modifiers_.inScrollStream()) return;
  modifiers_.beforeUsersInput();
  posting_.flush();
}

bool LiveInput::needsOtherModifiers(const Event& event) const {
  const auto type = event.type();
  if (!posting_.exists() || !(type == EventType::scrollWheel || isButtonDown(type))) return false;
  // Against what the user holds, not what a stream in hand made of it: a stream's every scroll
  // goes the same way.
  return (event.flags() & DesktopModifiers::kMask) != modifiers_.heldFlags();
}

void LiveInput::handleFrame(InputDevice& device) {
  auto& frame = device.frame;
  const size_t count = frame.events.size();
  const bool keyboard = isKeyboardRole(device.info.roles);
  if (keyboard) {
    // A key the user types in the middle of a scroll stream carries the user's modifiers.
    for (const auto& event : frame.events)
      if (isKeyEvent(event.type())) {
        beforeUsersInput();
        break;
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
  if (frame.hasButtons && isPointerRole(device.info.roles)) noteTakenButtons(device, results);
  const bool reached = grabs_.reachedDesktop(device, frame.end);
  if (reached) {
    device.translator.frameReachedDesktop();  // what waits of its wheel was the desktop's
    // The desktop had it from the device itself. A key the keyboard's mirror still holds (pressed
    // through it during a grab) is let go there too, where the desktop has it.
    for (const auto& r : frame.records) account_.reachedDesktop(r);
    if (count > 0) noteMotionWritten(frame.events[0], &frame.events[0]);
    if (isKeyboardOnly(device) && device.mirror.exists() && account_.holdsAny(device.mirror.fd)) {
      out_.clear();
      for (const auto& r : frame.records)
        if (r.type == EV_KEY && r.value == 0 && mirrors_.holds(device, r.code)) out_.push_back(r);
      if (!out_.empty()) mirrors_.write(device, out_);
    }
  } else {
    writeChangedFrame(device, results);
  }
  grabs_.followDesktopHolds(device, frame.records, frame.end);
  // After the keyboard's own records: a modifier it let go of or pressed.
  if (keyboard && std::any_of(frame.records.begin(), frame.records.end(), [](const input_event& r) {
        return r.type == EV_KEY && DesktopModifiers::isModifierKey(r.code);
      }))
    modifiers_.keyboardsChanged();
  if (device.grab.pending) updateGrab(device);
}

void LiveInput::writeChangedFrame(InputDevice& device, const std::optional<Event>* results) {
  auto& frame = device.frame;
  const size_t count = frame.events.size();
  // Each event's fate once; most frames pass whole, and are written as they were read.
  unchanged_.clear();
  bool allPass = true;
  bool usersInput = false;
  for (size_t e = 0; e < count; ++e) {
    const bool same = results[e] && *results[e] == frame.events[e];
    uint8_t fate = same ? 1 : 0;
    const auto t = frame.events[e].type();
    // A release of a button the mirror does not hold (the kernel would drop it there): its press
    // went elsewhere (the program gave it back through the posting device), and so does it.
    if (same && frame.hasButtons && isButtonUp(t)) {
      const auto code = buttonCodeOf(frame.events[e]);
      if (code && !mirrors_.holds(device, *code)) fate = 2;
    }
    if (fate == 1 && (t == EventType::scrollWheel || isButtonDown(t) || isButtonUp(t))) usersInput = true;
    unchanged_.push_back(fate);
    allPass = allPass && fate == 1;
  }
  // A click or scroll that passes as read carries the user's modifiers.
  if (usersInput) beforeUsersInput();
  if (count > 0) noteMotionWritten(frame.events[0], results[0] ? &*results[0] : nullptr);
  const std::vector<input_event>* written = &frame.records;
  const int64_t stamp = stampMicroseconds(frame.end);
  if (allPass) {
    if (!frame.records.empty()) mirrors_.write(device, frame.records, stamp);
  } else {
    out_.clear();
    int32_t lastReplaced = -1;
    for (size_t i = 0; i < frame.records.size(); ++i) {
      const int32_t owner = frame.owner[i];
      if (owner < 0 || unchanged_[static_cast<size_t>(owner)] == 1) {
        out_.push_back(frame.records[i]);
        continue;
      }
      if (unchanged_[static_cast<size_t>(owner)] == 2) continue;  // goes below, its scan code left out
      const auto& result = results[owner];
      if (!result) continue;  // swallowed, with its scan code
      if (owner != lastReplaced) {
        lastReplaced = owner;
        // A changed scroll or click that carries other modifiers than the desktop holds goes
        // where they can be set around it; a changed release where its press went.
        if (needsOtherModifiers(*result) || (isButtonUp(result->type()) && buttonCodeOf(*result) &&
                                             !mirrors_.holds(device, *buttonCodeOf(*result)))) {
          post(*result);
          continue;
        }
        if (placement_.needsPlacing(*result, state_.pointer) && !out_.empty()) {
          // What came before it is written where the desktop's pointer stands now.
          mirrors_.write(device, out_, stamp);
          if (!device.info.grabbed) mirrors_.releasePressed(device, out_);
          out_.clear();
        }
        // Nothing waits for the mirror that would move the desktop's pointer after the placing.
        if (placement_.needsPlacing(*result, state_.pointer)) mirrors_.flush(device);
        placement_.placeFor(*result, state_.pointer);
        device.mirrorEmitter.append(*result, out_);
      }
    }
    if (!out_.empty()) mirrors_.write(device, out_, stamp);
    written = &out_;
    for (size_t e = 0; e < count; ++e)
      if (unchanged_[e] == 2) releaseWherePressed(frame.events[e]);
  }
  // Read once the grab went (it waited unread as the grab was let go): what it pressed on the
  // mirror is let go there at once, as the grab's end let go of the rest; the release comes
  // from the device itself, which the desktop has again.
  if (!device.info.grabbed) mirrors_.releasePressed(device, *written);
}

namespace {
bool isMotion(EventType type) {
  return type == EventType::mouseMoved || type == EventType::leftMouseDragged || type == EventType::rightMouseDragged ||
         type == EventType::otherMouseDragged;
}
}  // namespace

void LiveInput::noteMotionWritten(const Event& read, const Event* result) {
  // A frame's motion is its first event. Swallowed or turned into a click, the desktop's pointer
  // did not move by it; written as motion (the pointer speed's own deltas too, which the display
  // server's positions correct as they do its acceleration), it moved with the followed one.
  if (!isMotion(read.type())) return;
  const auto dx = read.integerField(platform::EventField::mouseEventDeltaX);
  const auto dy = read.integerField(platform::EventField::mouseEventDeltaY);
  if (dx == 0 && dy == 0) return;
  if (result && isMotion(result->type())) {
    placement_.motionWrittenAsRead();
    return;
  }
  placement_.motionNotWritten({static_cast<double>(dx), static_cast<double>(dy)});
}

void LiveInput::releaseWherePressed(const Event& event) {
  const auto code = buttonCodeOf(event);
  if (!code) return;
  auto* queue = posting_.queue();
  if (account_.holder(*code) || !queue) {
    post(event);
    return;
  }
  // The press given back while an earlier frame of the same read was handled is posted by the
  // main queue, in its turn: the release follows it there. Nothing holds it by then: the press
  // was swallowed, and nothing holds the button at the desktop.
  queue->async([id = queued_.id(), event, button = *code] {
    auto* input = QueuedOwner<LiveInput>::find(id);
    if (input && input->started_ && input->account_.holder(button)) input->post(event);
  });
}

// --- Posting ---

bool LiveInput::post(const Event& event) { return poster_.post(event); }

std::vector<LiveInputDevice> LiveInput::devices() const {
  std::vector<LiveInputDevice> out;
  for (const auto& [number, device] : devices_.devices()) out.push_back(device->info);
  return out;
}

}  // namespace corvane::live
