#pragma once
// The integer field with a stepper and a unit suffix: reading typed text at the end of
// editing, clamping into the range and the text shown for a value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/settingscontrols/SettingBinding.h"

namespace corvane::settings {

class NativeThresholdStepper {
 public:
  struct Inputs {
    SettingBinding<int64_t> value;
    int64_t lower = 0;
    int64_t upper = 0;
    std::string suffix;
    double increment = 1;
    bool isEnabled = true;
  };

  // The number with the suffix right after it.
  static std::string formatted(int64_t value, std::string_view suffix);
  // The typed number without the suffix and surrounding white space: an optional sign and
  // digits only, within 64 bits; none for anything else (also for an empty field).
  static std::optional<int64_t> parse(std::string_view text, std::string_view suffix);
  static int64_t clamped(int64_t value, const Inputs& inputs);
  // A stepper click: the clamped value is written; returns the text to show.
  static std::string stepperChanged(const Inputs& inputs, int64_t stepperValue);
  // The end of editing: the clamped number is written (also when unchanged), unreadable text
  // keeps the bound value; returns the text to show (always the bound value).
  static std::string editingEnded(const Inputs& inputs, std::string_view text);
  // The field centres a bare number and starts one with a suffix at its leading edge.
  static bool centresText(const Inputs& inputs) { return inputs.suffix.empty(); }
};

}  // namespace corvane::settings
