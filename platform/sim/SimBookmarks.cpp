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

std::optional<std::string> SimLoginWindow::sendEvent(const std::string& eventID, double) {
  std::scoped_lock guard(lock);
  if (failure_) return failure_;
  sent_.push_back(eventID);
  return std::nullopt;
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
