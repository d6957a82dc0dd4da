#pragma once
// The two-step delete of a mapping-table row: the first activation arms, a second one of the
// same button within five seconds (but not sooner than the double-click interval, so a double
// click never deletes) deletes. Time is passed in. The view keeps at most one armed button in
// the process and disarms on the events the table reports.

#include <optional>
#include <string>

#include "core/foundation/Uuid.h"

namespace corvane {

class InlineDeleteArming final {
 public:
  static constexpr double kConfirmWindow = 5.0;
  // The desktop's double-click interval, read on each activation, is the time after arming
  // before which a second activation is ignored. An interval at or above the confirm window
  // would leave no moment in which a second activation deletes (every one would be ignored until
  // the button expires or arms again), so such an interval counts as half the window; a negative
  // or non-numeric reading counts as none.
  static constexpr double kDoubleClickIntervalBeyondTheWindow = kConfirmWindow / 2;
  static double usableDoubleClickInterval(double interval);

  enum class Activation { ignored, armed, confirmed };

  // One activation at `now` (seconds of uptime); `confirmed` means: run the delete now (the
  // button is already disarmed).
  Activation activate(double now, double doubleClickInterval, bool isEnabled, bool isKeyRepeat);
  void disarm() { armedAt_.reset(); }
  // The automatic disarm five seconds after arming; answers whether it disarmed.
  bool expire(double now);
  bool isArmed() const { return armedAt_.has_value(); }
  std::optional<double> armedAt() const { return armedAt_; }

  // The row's state on each update: another row, a row no longer hovered or selected, or a
  // disabled button disarms.
  void configure(const Uuid& identity, bool rowHovered, bool rowSelected, bool isEnabled);

  std::string symbolName() const { return isArmed() ? "trash.fill" : "trash"; }
  // The tooltip and accessibility label: the row's title key, or "delete again" while armed.
  std::string tooltipKey(const std::string& normalTitleKey) const {
    return isArmed() ? "mapping.deleteAgain" : normalTitleKey;
  }

 private:
  std::optional<Uuid> identity_;
  std::optional<double> armedAt_;
  bool rowHovered_ = false;
  bool rowSelected_ = false;
};

}  // namespace corvane
