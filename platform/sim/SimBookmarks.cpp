#include "platform/sim/SimBookmarks.h"

namespace corvane::sim {

bool SimBookmarks::startAccessing(const std::filesystem::path& path) {
  std::scoped_lock guard(lock);
  if (refuse_) return false;
  accesses_.push_back({true, path});
  return true;
}

void SimBookmarks::stopAccessing(const std::filesystem::path& path) {
  std::scoped_lock guard(lock);
  accesses_.push_back({false, path});
}

std::vector<SimBookmarks::Access> SimBookmarks::accesses() const {
  std::scoped_lock guard(lock);
  return accesses_;
}

void SimBookmarks::refuseAccess(bool refuse) {
  std::scoped_lock guard(lock);
  refuse_ = refuse;
}

std::optional<std::string> SimLoginWindow::send(const std::string& eventID) {
  std::scoped_lock guard(lock);
  if (failure_) return failure_;
  sent_.push_back(eventID);
  return std::nullopt;
}

std::optional<std::string> SimLoginWindow::lockSession() {
  if (auto error = send("lock")) return error;
  std::scoped_lock guard(lock);
  if (lockReported_) lockReported_ = false;
  return std::nullopt;
}

void SimLoginWindow::sendEvent(const std::string& eventID, double timeout, Delivery delivered) {
  std::optional<double> answerSeconds;
  {
    std::scoped_lock guard(lock);
    answerSeconds = answerSeconds_;
    if (answerSeconds) pending_.push_back({eventID, timeout, *answerSeconds, std::move(delivered)});
  }
  if (!answerSeconds && delivered) delivered(send(eventID));
}

void SimLoginWindow::answerAfter(std::optional<double> seconds) {
  std::scoped_lock guard(lock);
  answerSeconds_ = seconds;
}

void SimLoginWindow::answerPending() {
  std::vector<Pending> pending;
  {
    std::scoped_lock guard(lock);
    pending.swap(pending_);
  }
  for (auto& p : pending) {
    std::optional<std::string> error;
    if (p.answerSeconds > p.timeout) {
      error = "no reply within " + std::to_string(static_cast<int>(p.timeout)) + " s";
    } else {
      error = send(p.eventID);
    }
    if (p.delivered) p.delivered(std::move(error));
  }
}

size_t SimLoginWindow::pendingCount() const {
  std::scoped_lock guard(lock);
  return pending_.size();
}

std::vector<std::string> SimLoginWindow::sentEvents() const {
  std::scoped_lock guard(lock);
  return sent_;
}

void SimLoginWindow::failWith(std::optional<std::string> description) {
  std::scoped_lock guard(lock);
  failure_ = std::move(description);
}

}  // namespace corvane::sim
