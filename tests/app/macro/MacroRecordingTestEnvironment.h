#pragma once
// The program's windows for recorder tests: which window is key, whether the program is
// active, and focus-loss observers a test can fire.

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/macro/MacroRecorder.h"

namespace corvane::test_macro {

class TestRecordingEnvironment final : public MacroRecordingEnvironment {
 public:
  bool active = true;
  std::optional<uint64_t> keyWindow = 7;
  bool keyboardTap = true;

  bool isApplicationActive() const override { return active; }
  std::optional<uint64_t> keyWindowNumber() const override { return keyWindow; }
  bool offersKeyboardTap() const override { return keyboardTap; }
  Subscription observeFocusLoss(uint64_t, std::function<void()> lost) override {
    const int token = next_++;
    observers_->emplace(token, std::move(lost));
    return Subscription([observers = observers_, token] { observers->erase(token); });
  }

  // The program resigns active (observers run as the main queue would run them).
  void resignActive() {
    active = false;
    fireFocusLoss();
  }
  void fireFocusLoss() {
    auto copy = *observers_;
    for (auto& [token, lost] : copy) lost();
  }
  size_t observerCount() const { return observers_->size(); }

 private:
  int next_ = 0;
  std::shared_ptr<std::map<int, std::function<void()>>> observers_ =
      std::make_shared<std::map<int, std::function<void()>>>();
};

}  // namespace corvane::test_macro
