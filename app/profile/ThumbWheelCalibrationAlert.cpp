#include "app/profile/ThumbWheelCalibrationAlert.h"

#include <memory>

namespace corvane {

ThumbWheelCalibrationAlert::ThumbWheelCalibrationAlert(SheetRequestQueue& sheets, std::function<void(bool)> setPresented,
                                                       std::function<void(const Texts&)> present,
                                                       std::function<void()> dismiss,
                                                       std::function<void(const std::string&)> onEnded)
    : sheets_(sheets),
      setPresented_(std::move(setPresented)),
      present_(std::move(present)),
      dismiss_(std::move(dismiss)),
      onEnded_(std::move(onEnded)),
      self_(std::make_shared<ThumbWheelCalibrationAlert*>(this)) {}

ThumbWheelCalibrationAlert::~ThumbWheelCalibrationAlert() {
  tearDown();
  *self_ = nullptr;
}

void ThumbWheelCalibrationAlert::update(bool isPresented, const Texts& texts) {
  if (state_ == State::tornDown) return;
  const bool changed = texts != texts_;
  texts_ = texts;
  if (state_ == State::shown && changed && present_) present_(texts_);  // the shown alert follows its texts
  if (isPresented && state_ == State::hidden) {
    state_ = State::waiting;
    std::weak_ptr<ThumbWheelCalibrationAlert*> weak = self_;
    ticket_ = sheets_.request(
        "thumbWheelCalibration",
        [weak] {
          auto strong = weak.lock();
          if (strong && *strong) (*strong)->show();
        },
        [weak](SheetRequestQueue::WithdrawReason reason) {
          auto strong = weak.lock();
          if (!strong || !*strong) return;
          ThumbWheelCalibrationAlert& alert = **strong;
          if (alert.state_ != State::waiting) return;
          alert.state_ = State::hidden;
          alert.ticket_.reset();
          if (alert.setPresented_) alert.setPresented_(false);
          if (reason == SheetRequestQueue::WithdrawReason::windowClosed && alert.onEnded_) {
            alert.onEnded_(thumbWheelCalibrationEndedKey(reason));
          }
        });
    if (state_ != State::waiting) ticket_.reset();  // shown at once: nothing waits
  } else if (!isPresented && state_ != State::hidden) {
    end(false);  // the page ended the calibration; the binding already says so
  }
}

void ThumbWheelCalibrationAlert::show() {
  if (state_ != State::waiting) {
    sheets_.sheetEnded();
    return;
  }
  state_ = State::shown;
  ticket_.reset();
  if (present_) present_(texts_);
}

void ThumbWheelCalibrationAlert::userDismissed() {
  if (state_ != State::shown) return;
  end(true);
}

void ThumbWheelCalibrationAlert::end(bool writeBinding) {
  const State was = state_;
  state_ = State::hidden;
  if (was == State::waiting && ticket_) {
    sheets_.withdraw(*ticket_);
    ticket_.reset();
  }
  if (was == State::shown) {
    if (dismiss_) dismiss_();
    sheets_.sheetEnded();
  }
  if (writeBinding && setPresented_) setPresented_(false);
}

void ThumbWheelCalibrationAlert::tearDown() {
  if (state_ == State::tornDown) return;
  end(false);
  state_ = State::tornDown;
}

}  // namespace corvane
