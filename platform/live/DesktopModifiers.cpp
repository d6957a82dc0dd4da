#include "platform/live/DesktopModifiers.h"

#include <algorithm>

namespace corvane::live {

namespace {
namespace EventFlag = platform::EventFlag;
using platform::EventFlags;

// Each flag with its two keys, the left one first (the one pressed for it), in the order a
// combination presses them.
struct FlagKeys {
  EventFlags flag;
  uint16_t keys[2];
};
constexpr FlagKeys kFlagKeys[] = {{EventFlag::command, {KEY_LEFTMETA, KEY_RIGHTMETA}},
                                  {EventFlag::shift, {KEY_LEFTSHIFT, KEY_RIGHTSHIFT}},
                                  {EventFlag::option, {KEY_LEFTALT, KEY_RIGHTALT}},
                                  {EventFlag::control, {KEY_LEFTCTRL, KEY_RIGHTCTRL}}};

// The two keys of each flag are the bits of that flag's place in `kModifierKeys`.
constexpr bool keysInOrder() {
  for (int f = 0; f < 4; ++f)
    for (int side = 0; side < 2; ++side)
      if (kFlagKeys[f].keys[side] != DesktopAccount::kModifierKeys[f * 2 + side]) return false;
  return true;
}
static_assert(keysInOrder());

int slotOf(uint16_t code) {
  for (int f = 0; f < 4; ++f)
    for (int side = 0; side < 2; ++side)
      if (kFlagKeys[f].keys[side] == code) return f * 2 + side;
  return -1;
}

// Super and Alt: a lone press and release of either is bound by desktops.
bool needsGuard(uint16_t code) {
  return code == KEY_LEFTMETA || code == KEY_RIGHTMETA || code == KEY_LEFTALT || code == KEY_RIGHTALT;
}
}  // namespace

DesktopModifiers::DesktopModifiers(PostingDevice& posting, const DesktopAccount& account, Ports ports)
    : posting_(posting), account_(account), ports_(std::move(ports)) {}

bool DesktopModifiers::isModifierKey(uint16_t code) { return slotOf(code) >= 0; }

namespace {
// The flags of modifier keys given as a bit for each of `DesktopModifiers::kModifierKeys`.
EventFlags flagsOf(uint32_t keys) {
  EventFlags flags = 0;
  for (int f = 0; f < 4; ++f)
    if (keys & (3u << (f * 2))) flags |= kFlagKeys[f].flag;
  return flags;
}
}  // namespace

EventFlags DesktopModifiers::desktopFlags() const { return flagsOf(account_.desktopModifiers()); }

EventFlags DesktopModifiers::heldFlags() const { return heldFlags(keyboards()); }

EventFlags DesktopModifiers::heldFlags(uint8_t keyboards) const { return flagsOf(postedHeld_ | keyboards); }

bool DesktopModifiers::inScrollStream() const {
  return std::any_of(demands_.begin(), demands_.end(), [](const Demand& d) { return d.kind == Kind::scroll; });
}

void DesktopModifiers::push(Demand demand) {
  // A scroll stream ends with any other posted event; a key's demand and a button's replace
  // their own kind's (the same button's).
  demands_.erase(std::remove_if(demands_.begin(), demands_.end(),
                                [&](const Demand& d) {
                                  return d.kind == Kind::scroll ||
                                         (d.kind == demand.kind && (d.kind != Kind::button || d.button == demand.button));
                                }),
                 demands_.end());
  demands_.push_back(demand);
}

void DesktopModifiers::remove(Kind kind, uint16_t button) {
  demands_.erase(std::remove_if(demands_.begin(), demands_.end(),
                                [&](const Demand& d) { return d.kind == kind && (kind != Kind::button || d.button == button); }),
                 demands_.end());
}

uint16_t DesktopModifiers::guardKey() const {
  if (!account_.desktopHolds(KEY_LEFTCTRL) && !account_.desktopHolds(KEY_RIGHTCTRL)) return KEY_LEFTCTRL;
  if (!account_.desktopHolds(KEY_LEFTSHIFT) && !account_.desktopHolds(KEY_RIGHTSHIFT)) return KEY_LEFTSHIFT;
  return 0;  // the desktop holds both: the key is not alone there
}

void DesktopModifiers::tapGuard() {
  if (const uint16_t guard = guardKey()) {
    posting_.queueKey(guard, true);
    posting_.queueKey(guard, false);
  }
}

void DesktopModifiers::release(uint16_t code) {
  // Let go alone, a Super or Alt whose own press is the desktop's last edge would be a lone tap.
  const uint16_t guard = wouldTapAlone(code) ? guardKey() : 0;
  // The guard goes through the device the release goes to (its releases follow its press there).
  if (guard) posting_.queuePressBeside(guard, code);
  // The desktop lets a key go at any device's release of it; the kernel passes a release only
  // from a device that holds the key, so where the posting device does not, it presses it first
  // (the desktop, which has the key down, takes no new press of it).
  if (!posting_.holds(code)) posting_.queueKey(code, true);
  posting_.queueKey(code, false);
  if (guard) posting_.queueKey(guard, false);
}

bool DesktopModifiers::wouldTapAlone(uint16_t code) const {
  // A posted modifier key's own release is the posted shortcut's, as it was asked for.
  return needsGuard(code) && code != ownRelease_ && account_.lastEdgeIsPressOf(code);
}

void DesktopModifiers::reconcile() {
  if (!posting_.exists() || stopped_) return;
  const bool forKeyboards = demands_.empty();
  // The keyboards are asked where the answer counts: for what they hold, or for the side to press.
  uint8_t keyboardsHold = forKeyboards ? keyboards() : 0;
  const EventFlags wanted = forKeyboards ? heldFlags(keyboardsHold) : demands_.back().flags & kMask;
  // What the posting device holds that the desktop let go of meanwhile (a keyboard's release of
  // a modifier it pressed again for the keyboard): let go there too, so that it can be pressed
  // again (the kernel passes no press of a key a device holds).
  const uint32_t desktop = account_.desktopModifiers();
  if (const uint32_t stale = posting_.modifiersHeld() & ~desktop) {
    for (size_t k = 0; k < std::size(kModifierKeys); ++k)
      if (stale & (1u << k)) posting_.queueKey(kModifierKeys[k], false);
  } else if (flagsOf(desktop) == wanted) {
    return;  // mostly: nothing to change
  }
  if (!forKeyboards) keyboardsHold = keyboards();
  // First what can be let go without a lone tap, in the reverse order (a combination lets go of
  // its modifiers so): the event's own modifier keys then carry none of these.
  for (auto f = std::rbegin(kFlagKeys); f != std::rend(kFlagKeys); ++f) {
    if (wanted & f->flag) continue;
    for (auto code : f->keys)
      if (account_.desktopHolds(code) && !wouldTapAlone(code)) release(code);
  }
  // Then the presses.
  uint16_t pressedForKeyboard = 0;
  for (int f = 0; f < 4; ++f) {
    const auto& keys = kFlagKeys[f].keys;
    if (!(wanted & kFlagKeys[f].flag) || account_.desktopHolds(keys[0]) || account_.desktopHolds(keys[1])) continue;
    // The key a posted hold or a keyboard holds, else the left one.
    const unsigned left = 1u << (f * 2), right = left << 1;
    uint16_t code = keys[0];
    if (postedHeld_ & right) {
      code = keys[1];
    } else if (!(postedHeld_ & left) && (keyboardsHold & right) && !(keyboardsHold & left)) {
      code = keys[1];
    }
    posting_.queueKey(code, true);
    if (forKeyboards && needsGuard(code) && !(postedHeld_ & (code == keys[0] ? left : right))) pressedForKeyboard = code;
  }
  // Then the rest: a Super or Alt whose press was the last edge has the presses between its press
  // and release now, or else the guard.
  for (auto f = std::rbegin(kFlagKeys); f != std::rend(kFlagKeys); ++f) {
    if (wanted & f->flag) continue;
    for (auto code : f->keys)
      if (account_.desktopHolds(code)) release(code);
  }
  // Pressed again for a keyboard, whose own release comes next straight from it.
  if (pressedForKeyboard && account_.lastEdgeIsPressOf(pressedForKeyboard)) tapGuard();
}

void DesktopModifiers::beforeKey(EventFlags flags) {
  stopped_ = false;
  push(Demand{Kind::key, 0, flags & kMask});
  reconcile();
}

void DesktopModifiers::postedModifierKey(uint16_t code, bool down, EventFlags flags) {
  stopped_ = false;
  const int slot = slotOf(code);
  if (slot < 0) return;
  if (down) {
    postedHeld_ = static_cast<uint8_t>(postedHeld_ | (1u << slot));
  } else {
    postedHeld_ = static_cast<uint8_t>(postedHeld_ & ~(1u << slot));
    endWithPostedKey(flagsOf(1u << slot));
  }
  // A modifier key the user holds too stays held: a posted press of it is not pressed again, nor
  // is a posted release of it let go under the user's finger. The user's other modifiers are let
  // go for the posted key as for any other (its flags do not name them).
  const int flag = slot / 2;
  const EventFlags own = (keyboards() & (3u << (flag * 2))) ? kFlagKeys[flag].flag : 0;
  push(Demand{Kind::key, 0, (flags & kMask) | own});
  if (!down) ownRelease_ = code;
  reconcile();
  ownRelease_ = 0;
}

void DesktopModifiers::endWithPostedKey(EventFlags flag) {
  if (flagsOf(postedHeld_) & flag) return;  // the other key of the flag still holds it
  // A button's demand made of nothing but what the posted keys held ends with them.
  std::erase_if(demands_, [&](Demand& d) {
    if (d.kind != Kind::button || !(d.fromKeys & flag)) return false;
    d.fromKeys &= ~flag;
    d.flags &= ~flag;
    return d.flags == 0;
  });
}

void DesktopModifiers::beforeButtonDown(uint16_t button, EventFlags flags) {
  stopped_ = false;
  push(Demand{Kind::button, button, flags & kMask, flags & kMask & flagsOf(postedHeld_)});
  reconcile();
}

void DesktopModifiers::beforeButtonUp(uint16_t button, EventFlags flags) {
  const bool held = std::any_of(demands_.begin(), demands_.end(),
                                [&](const Demand& d) { return d.kind == Kind::button && d.button == button; });
  if (!held && (flags & kMask) == desktopFlags()) return;
  push(Demand{Kind::button, button, flags & kMask});
  reconcile();
}

void DesktopModifiers::afterButtonUp(uint16_t button) {
  const size_t before = demands_.size();
  remove(Kind::button, button);
  if (demands_.size() != before) reconcile();
}

void DesktopModifiers::beforeScroll(EventFlags flags) {
  stopped_ = false;
  const EventFlags wanted = flags & kMask;
  if (demands_.empty() || demands_.back().kind != Kind::scroll || demands_.back().flags != wanted) {
    push(Demand{Kind::scroll, 0, wanted});
    reconcile();
  }
  endScrollStreamSoon();
}

void DesktopModifiers::endScrollStreamSoon() {
  auto* queue = posting_.queue();
  if (!queue) return;  // the owner ends the stream after each event
  queue->asyncAfter(kScrollStreamGap, [id = owner_.id(), epoch = ++streamEpoch_] {
    auto* self = QueuedOwner<DesktopModifiers>::find(id);
    if (!self || self->streamEpoch_ != epoch) return;
    self->endScrollStream();
  });
}

void DesktopModifiers::endScrollStream() {
  const size_t before = demands_.size();
  remove(Kind::scroll);
  if (demands_.size() == before) return;
  ++streamEpoch_;
  reconcile();
  if (posting_.hasQueued()) posting_.writeSoon();
}

void DesktopModifiers::beforeUsersInput() { endScrollStream(); }

void DesktopModifiers::keyboardsChanged() {
  // While a posted event's modifiers hold, the user's are theirs again only once it ends.
  if (!demands_.empty()) return;
  reconcile();
  if (posting_.hasQueued()) posting_.writeSoon();
}

void DesktopModifiers::endOfTurn() {
  const size_t before = demands_.size();
  remove(Kind::key);
  if (demands_.size() != before || demands_.empty()) reconcile();
}

void DesktopModifiers::letGoAll() {
  demands_.clear();
  postedHeld_ = 0;
  ++streamEpoch_;
  stopped_ = true;
  for (const auto& f : kFlagKeys)
    for (auto code : f.keys)
      if (posting_.holds(code)) release(code);
}

}  // namespace corvane::live
