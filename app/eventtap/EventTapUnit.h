#pragma once
// What every behaviour unit of the event tap engine answers: ending, without firing anything,
// the gestures it carries out. The engine ends every gesture (the system going to sleep, a tap
// the system turned off) with one loop over its units (`EventTapEngine::Units::inEndingOrder`).

namespace corvane::eventtap {

class GestureUnit {
 public:
  // On the main queue with no lock held; takes the locks it needs.
  virtual void endGestures() = 0;

 protected:
  GestureUnit() = default;
  ~GestureUnit() = default;
  GestureUnit(const GestureUnit&) = delete;
  GestureUnit& operator=(const GestureUnit&) = delete;
};

}  // namespace corvane::eventtap
