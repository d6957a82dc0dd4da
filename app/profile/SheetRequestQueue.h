#pragma once
// One sheet at a time on a window: a request made while another sheet is shown waits its turn
// and is shown when that sheet has ended, instead of being dropped. A request that no longer
// stands by then (its page went away, the calibration it asked for ended) is withdrawn with a
// reason its owner can show. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace corvane {

class SheetRequestQueue final {
 public:
  using Ticket = uint64_t;
  // Why a waiting request did not get its sheet.
  enum class WithdrawReason { cancelledByOwner, windowClosed };

  // Shows at once when no sheet is shown, else queues. `show` runs when the request's turn
  // comes; `withdrawn` (optional) hears why it never came.
  Ticket request(std::string name, std::function<void()> show,
                 std::function<void(WithdrawReason)> withdrawn = nullptr);
  // The shown sheet has ended: the next waiting request is shown.
  void sheetEnded();
  // Takes a waiting request out (a shown one ends through sheetEnded).
  void withdraw(Ticket ticket, WithdrawReason reason = WithdrawReason::cancelledByOwner);
  // The window went away: every waiting request is withdrawn.
  void windowClosed();

  bool isShowing() const { return shown_.has_value(); }
  const std::optional<std::string>& shownName() const { return shown_; }
  size_t waitingCount() const { return waiting_.size(); }

 private:
  struct Waiting {
    Ticket ticket = 0;
    std::string name;
    std::function<void()> show;
    std::function<void(WithdrawReason)> withdrawn;
  };
  void showNext();
  std::optional<std::string> shown_;
  std::deque<Waiting> waiting_;
  Ticket nextTicket_ = 1;
};

// The key of the text that says why the thumb-wheel calibration ended without a result.
std::string thumbWheelCalibrationEndedKey(SheetRequestQueue::WithdrawReason reason);

}  // namespace corvane
