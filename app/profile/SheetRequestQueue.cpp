#include "app/profile/SheetRequestQueue.h"

#include <algorithm>

namespace corvane {

SheetRequestQueue::Ticket SheetRequestQueue::request(std::string name, std::function<void()> show,
                                                      std::function<void(WithdrawReason)> withdrawn) {
  const Ticket ticket = nextTicket_++;
  waiting_.push_back(Waiting{ticket, std::move(name), std::move(show), std::move(withdrawn)});
  if (!shown_) showNext();
  return ticket;
}

void SheetRequestQueue::showNext() {
  if (waiting_.empty()) return;
  Waiting next = std::move(waiting_.front());
  waiting_.pop_front();
  shown_ = next.name;
  // The sheet may end inside `show` (it could not be shown): sheetEnded then moves on.
  if (next.show) next.show();
}

void SheetRequestQueue::sheetEnded() {
  if (!shown_) return;
  shown_.reset();
  showNext();
}

void SheetRequestQueue::withdraw(Ticket ticket, WithdrawReason reason) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [ticket](const Waiting& w) { return w.ticket == ticket; });
  if (it == waiting_.end()) return;
  auto withdrawn = std::move(it->withdrawn);
  waiting_.erase(it);
  if (withdrawn) withdrawn(reason);
}

void SheetRequestQueue::windowClosed() {
  std::deque<Waiting> dropped;
  dropped.swap(waiting_);
  shown_.reset();
  for (auto& w : dropped) {
    if (w.withdrawn) w.withdrawn(WithdrawReason::windowClosed);
  }
}

std::string thumbWheelCalibrationEndedKey(SheetRequestQueue::WithdrawReason reason) {
  switch (reason) {
    case SheetRequestQueue::WithdrawReason::cancelledByOwner: return "wheel.thumbCalibration.ended.cancelled";
    case SheetRequestQueue::WithdrawReason::windowClosed: return "wheel.thumbCalibration.ended.windowClosed";
  }
  return "wheel.thumbCalibration.ended.cancelled";
}

}  // namespace corvane
