#pragma once
// The program's windows as the macro recorder sees them, over Qt: active while the program is
// the active application, the key window is the window with focus, and focus is lost when the
// program resigns active, focus moves to another window, or the window closes.

#include "app/macro/MacroRecorder.h"

namespace corvane::ui {

class QtMacroRecordingEnvironment final : public MacroRecordingEnvironment {
 public:
  bool isApplicationActive() const override;
  std::optional<uint64_t> keyWindowNumber() const override;
  Subscription observeFocusLoss(uint64_t windowNumber, std::function<void()> lost) override;
  // The live back-end's taps are simulated and never see the user's keys; the application's
  // own event filter does.
  bool offersKeyboardTap() const override { return false; }
};

}  // namespace corvane::ui
