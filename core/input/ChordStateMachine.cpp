#include "core/input/ChordStateMachine.h"

namespace corvane {

const char* ChordStateMachine::Output::caseName() const {
  switch (value.index()) {
    case 0: return "fireSingle";
    case 1: return "fireChord";
    case 2: return "passThrough";
    case 3: return "holdLeader";
    default: return "suppress";
  }
}

ChordStateMachine::Output ChordStateMachine::buttonDown(int button, ModifierSet modifiers,
                                                        const std::optional<std::string>& deviceID,
                                                        CanLeadChord canLeadChord, HasChord hasChord) {
  if (!pending_) {
    if (!canLeadChord(button, modifiers)) return Output::fireSingle(button, modifiers);
    pending_ = Pending{button, deviceID, modifiers, false, std::nullopt};
    return Output::holdLeader();
  }
  Pending& leader = *pending_;
  if (!deviceIdentitiesMatch(deviceID, leader.deviceID)) return Output::passThrough();
  // The leader's modifiers decide; the second press's play no part.
  if (!hasChord(leader.button, button, leader.modifiers)) return Output::passThrough();
  // A held leader fires at most one button chord, and none once used otherwise.
  if (leader.interaction) return Output::suppress();
  leader.consumedByChord = true;
  leader.interaction = Interaction::buttons;
  return Output::fireChord(leader.button, button, leader.modifiers);
}

ChordStateMachine::Output ChordStateMachine::buttonUp(int button, const std::optional<std::string>& deviceID) {
  if (!pending_ || pending_->button != button) return Output::passThrough();
  if (!deviceIdentitiesMatch(deviceID, pending_->deviceID)) return Output::passThrough();
  Pending leader = std::move(*pending_);
  pending_.reset();
  if (leader.consumedByChord) return Output::suppress();
  // The press was held back: a lone leader fires its single input now, with its press's modifiers.
  return Output::fireSingle(button, leader.modifiers);
}

bool ChordStateMachine::cancelPendingLeader(int button) {
  if (!pending_ || pending_->button != button) return false;
  pending_.reset();
  return true;
}

bool ChordStateMachine::attributePendingLeader(int button, const std::string& to) {
  if (!pending_ || pending_->button != button || pending_->deviceID || pending_->interaction) return false;
  pending_->deviceID = to;
  return true;
}

bool ChordStateMachine::claimGesture(int button, ModifierSet modifiers, const std::optional<std::string>& deviceID) {
  if (pending_) {
    if (pending_->button != button || !deviceIdentitiesMatch(deviceID, pending_->deviceID) ||
        pending_->interaction) {
      return false;
    }
  }
  pending_ = Pending{button, deviceID, modifiers, true, Interaction::gesture};
  return true;
}

bool ChordStateMachine::matchesTransientControl(int control, ModifierSet modifiers,
                                                const std::optional<std::string>& deviceID,
                                                HasChord hasChord) const {
  return pending_ && deviceIdentitiesMatch(deviceID, pending_->deviceID) && modifiers == pending_->modifiers &&
         hasChord(pending_->button, control, modifiers);
}

ChordStateMachine::Output ChordStateMachine::transientControl(int control, ModifierSet modifiers,
                                                              const std::optional<std::string>& deviceID,
                                                              bool allowsGestureTakeover, HasChord hasChord) {
  if (!pending_) return Output::passThrough();
  Pending& leader = *pending_;
  if (!deviceIdentitiesMatch(deviceID, leader.deviceID) || modifiers != leader.modifiers) {
    return Output::passThrough();
  }
  if (!hasChord(leader.button, control, modifiers)) return Output::passThrough();
  bool fires = false;
  if (!leader.interaction) {
    fires = true;
  } else {
    switch (*leader.interaction) {
      case Interaction::wheel: fires = true; break;
      case Interaction::gesture: fires = allowsGestureTakeover; break;
      case Interaction::buttons: fires = false; break;
    }
  }
  if (!fires) return Output::suppress();
  // Every notch fires again while the leader is held.
  leader.consumedByChord = true;
  leader.interaction = Interaction::wheel;
  return Output::fireChord(leader.button, control, modifiers);
}

void ConsumedButtonReleaseState::insert(int button, const std::optional<std::string>& deviceID) {
  for (size_t i = 0; i < count_; ++i)
    if (keys_[i].number == button && keys_[i].deviceID == deviceID) return;
  if (count_ == keys_.size()) {
    keys_.push_back(Key{button, deviceID});
  } else {
    Key& key = keys_[count_];
    key.number = button;
    if (!deviceID) {
      key.deviceID.reset();
    } else if (key.deviceID) {
      // A kept entry usually held this very device.
      if (*key.deviceID != *deviceID) key.deviceID->assign(*deviceID);
    } else {
      key.deviceID.emplace(*deviceID);
    }
  }
  ++count_;
}

// The last consumed key takes the removed one's place; the removed one joins the kept entries.
void ConsumedButtonReleaseState::removeAt(size_t index) {
  --count_;
  if (index != count_) std::swap(keys_[index], keys_[count_]);
}

void ConsumedButtonReleaseState::consume(int button, const std::optional<std::string>& deviceID) {
  insert(button, deviceID);
}

void ConsumedButtonReleaseState::consume(const std::set<int>& buttons, const std::optional<std::string>& deviceID) {
  for (int b : buttons) insert(b, deviceID);
}

bool ConsumedButtonReleaseState::consumeRelease(int button, const std::optional<std::string>& deviceID) {
  for (size_t i = 0; i < count_; ++i) {
    if (keys_[i].number == button && keys_[i].deviceID == deviceID) {
      removeAt(i);
      return true;
    }
  }
  return false;
}

void ConsumedButtonReleaseState::attributeRelease(int button, const std::string& to) {
  size_t unattributed = count_;
  bool attributed = false;
  for (size_t i = 0; i < count_; ++i) {
    if (keys_[i].number != button) continue;
    if (!keys_[i].deviceID) unattributed = i;
    else if (*keys_[i].deviceID == to) attributed = true;
  }
  if (unattributed == count_) return;
  if (attributed) removeAt(unattributed);
  else keys_[unattributed].deviceID.emplace(to);
}

}  // namespace corvane
