#pragma once
// The diagnostics privacy notice: its two texts in the interface language (read afresh from the
// stored setting; an unknown code counts as the system language) and the button's popover state,
// which its removal from the window resets so the popover never reopens by itself.

#include <string>

#include "core/foundation/Localization.h"

namespace corvane {

class DiagnosticsPrivacyNotice {
 public:
  static constexpr double kWidth = 340;
  static constexpr double kMessageHeight = 300;

  static std::string title() { return localizedString("diagnostics.privacy.title", AppLanguages::current()); }
  static std::string message() { return localizedString("diagnostics.privacy.message", AppLanguages::current()); }
  static constexpr const char* accessibilityIdentifier() { return "diagnostics.privacy"; }

  bool isShowing() const { return showing_; }
  void press() { showing_ = true; }
  void popoverClosed() { showing_ = false; }
  void removedFromWindow() { showing_ = false; }

 private:
  bool showing_ = false;
};

}  // namespace corvane
