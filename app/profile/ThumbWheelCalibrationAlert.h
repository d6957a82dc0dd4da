#pragma once
// The alert shown while the thumb-wheel calibration waits for the user to turn the wheel. The
// wheel page binds `isPresented` to its calibration state and supplies the texts, which the
// shown alert follows. While another sheet is shown the alert waits its turn on the window's
// sheet queue instead of ending the calibration; when the calibration ends without the user
// (the window closed while it waited), `onEnded` says why. Qt-free: the view shows what
// `shown()` holds and reports the user's button through `userDismissed`.

#include <functional>
#include <optional>
#include <string>

#include "app/profile/SheetRequestQueue.h"

namespace corvane {

class ThumbWheelCalibrationAlert final {
 public:
  struct Texts {
    std::string title;
    std::string message;
    std::string cancelTitle;
    bool operator==(const Texts&) const = default;
  };
  enum class State { hidden, waiting, shown, tornDown };

  // `setPresented` writes the page's binding; `present` and `dismiss` show and remove the
  // alert window; `onEnded` hears the key of why the calibration ended without a result.
  ThumbWheelCalibrationAlert(SheetRequestQueue& sheets, std::function<void(bool)> setPresented,
                             std::function<void(const Texts&)> present, std::function<void()> dismiss,
                             std::function<void(const std::string& reasonKey)> onEnded);
  ~ThumbWheelCalibrationAlert();
  ThumbWheelCalibrationAlert(const ThumbWheelCalibrationAlert&) = delete;
  ThumbWheelCalibrationAlert& operator=(const ThumbWheelCalibrationAlert&) = delete;

  // Every update of the page: the binding's value and the current texts.
  void update(bool isPresented, const Texts& texts);
  // The user pressed the alert's button or Escape.
  void userDismissed();
  // The page goes away: the alert ends and nothing is written to the binding.
  void tearDown();

  State state() const { return state_; }
  const Texts& texts() const { return texts_; }

 private:
  void show();
  void end(bool writeBinding);
  SheetRequestQueue& sheets_;
  std::function<void(bool)> setPresented_;
  std::function<void(const Texts&)> present_;
  std::function<void()> dismiss_;
  std::function<void(const std::string&)> onEnded_;
  State state_ = State::hidden;
  Texts texts_;
  std::optional<SheetRequestQueue::Ticket> ticket_;
  std::shared_ptr<ThumbWheelCalibrationAlert*> self_;
};

}  // namespace corvane
