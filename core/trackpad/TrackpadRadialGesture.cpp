#include "core/trackpad/TrackpadRadialGesture.h"

#include <cmath>

namespace corvane {

TrackpadRadialGesture::TrackpadRadialGesture(int requiredContacts) : requiredContacts_(requiredContacts == 4 ? 4 : 3) {}

void TrackpadRadialGesture::reset() { *this = TrackpadRadialGesture(requiredContacts_); }

std::optional<TrackpadRadialGesture::Update> TrackpadRadialGesture::receive(const TrackpadContactFrame& frame) {
  if (device_ && *device_ != frame.device) return std::nullopt;
  const bool valid = std::isfinite(frame.time) && frame.count >= 0 && std::isfinite(frame.x) &&
                     std::isfinite(frame.y) && frame.x >= 0 && frame.x <= 1 && frame.y >= 0 && frame.y <= 1 &&
                     (!lastTime_ || frame.time >= *lastTime_);
  if (!valid) {
    const bool wasActive = isActive_;
    reset();
    if (wasActive) return Update::cancelled();
    return std::nullopt;
  }
  lastTime_ = frame.time;

  if (blocked_) {
    if (frame.count == 0) reset();
    return std::nullopt;
  }
  if (!isActive_) {
    if (frame.count != requiredContacts_) return std::nullopt;
    device_ = frame.device;
    isActive_ = true;
    if (frame.count == 3) chordOrigin_ = Point{frame.x, frame.y};
    return Update::began();
  }

  if (frame.count == 0) {
    const bool moved = isSelecting_ || chordOffset_ != Size{};
    reset();
    return moved ? Update::ended() : Update::cancelled();
  }
  if (frame.count > requiredContacts_ || (isSelecting_ && frame.count != 1)) {
    isActive_ = false;
    isSelecting_ = false;
    blocked_ = true;
    return Update::cancelled();
  }
  if (requiredContacts_ == 3 && frame.count == 3) {
    selectionStarted_.reset();
    if (!chordOrigin_) {
      chordOrigin_ = Point{frame.x, frame.y};
      chordOffsetAtOrigin_ = chordOffset_;
      return std::nullopt;
    }
    const Size offset{chordOffsetAtOrigin_.width + (frame.x - chordOrigin_->x),
                      chordOffsetAtOrigin_.height + (frame.y - chordOrigin_->y)};
    if (offset == chordOffset_) return std::nullopt;
    chordOffset_ = offset;
    return Update::chordMoved(offset);
  }
  // Lifting to fewer fingers and putting them back re-bases the chord; its offset continues.
  chordOrigin_.reset();
  if (frame.count == 1) {
    if (isSelecting_) return std::nullopt;
    if (!selectionStarted_) {
      selectionStarted_ = frame.time;
      return std::nullopt;
    }
    if (frame.time - *selectionStarted_ >= selectionConfirmationDuration) {
      isSelecting_ = true;
      return Update::selecting();
    }
    return std::nullopt;
  }
  selectionStarted_.reset();
  return std::nullopt;
}

TrackpadRadialSystemDrag::Disposition TrackpadRadialSystemDrag::receive(Input input, bool isTouchEvent,
                                                                        bool canBegin) {
  if (!isTouchEvent) return Disposition::native;
  if (isCapturing_) {
    switch (input) {
      case Input::leftDown: return Disposition::suppress;
      case Input::leftDragged: return Disposition::pointerMotion;
      case Input::leftUp:
        isCapturing_ = false;
        return Disposition::suppress;
      case Input::other: return Disposition::native;
    }
    return Disposition::native;
  }
  if (input == Input::leftDown && canBegin) {
    isCapturing_ = true;
    return Disposition::suppress;
  }
  return Disposition::native;
}

}  // namespace corvane
