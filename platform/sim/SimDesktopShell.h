#pragma once
// The simulated desktop's views: every request is recorded, and each view answers what the test
// set for it (at first that there is no desktop to ask, as on a host without one).

#include <map>
#include <mutex>
#include <vector>

#include "platform/DesktopShell.h"

namespace corvane::sim {

class SimDesktopShell final : public platform::DesktopShell {
 public:
  platform::DesktopViewReply toggle(platform::DesktopView view) override {
    std::scoped_lock guard(lock);
    requests_.push_back(view);
    const auto it = replies_.find(view);
    return it == replies_.end() ? platform::DesktopViewReply{} : it->second;
  }

  // --- the test's side
  // Every later request for the view answers this.
  void answer(platform::DesktopView view, platform::DesktopViewReply reply) {
    std::scoped_lock guard(lock);
    replies_[view] = std::move(reply);
  }
  // Every later request for each view is taken.
  void publishAll() {
    for (auto view : {platform::DesktopView::overview, platform::DesktopView::applicationGrid,
                      platform::DesktopView::search, platform::DesktopView::notificationList})
      answer(view, {platform::DesktopViewReply::Outcome::asked, {}});
  }
  std::vector<platform::DesktopView> requests() const {
    std::scoped_lock guard(lock);
    return requests_;
  }

 private:
  mutable std::mutex lock;
  std::map<platform::DesktopView, platform::DesktopViewReply> replies_;
  std::vector<platform::DesktopView> requests_;
};

}  // namespace corvane::sim
