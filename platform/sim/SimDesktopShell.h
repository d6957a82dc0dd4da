#pragma once
// The simulated desktop's views: every request is recorded, and each view answers what the test
// set for it (at first that there is no desktop to ask, as on a host without one). The session
// names no desktop until the test says which; keyboard layout switches are counted.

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

  platform::DesktopKind desktop() const override {
    std::scoped_lock guard(lock);
    return desktop_;
  }
  platform::DesktopViewReply switchToNextKeyboardLayout() override {
    std::scoped_lock guard(lock);
    ++layoutSwitches_;
    return layoutReply_;
  }

  // --- the test's side
  // The desktop the session names (at first none known).
  void setDesktop(platform::DesktopKind desktop) {
    std::scoped_lock guard(lock);
    desktop_ = desktop;
  }
  // Every later layout switch answers this (at first: taken).
  void answerLayoutSwitch(platform::DesktopViewReply reply) {
    std::scoped_lock guard(lock);
    layoutReply_ = std::move(reply);
  }
  int layoutSwitches() const {
    std::scoped_lock guard(lock);
    return layoutSwitches_;
  }
  // Every later request for the view answers this.
  void answer(platform::DesktopView view, platform::DesktopViewReply reply) {
    std::scoped_lock guard(lock);
    replies_[view] = std::move(reply);
  }
  // Every later request for each view is taken.
  void publishAll() {
    for (auto view : {platform::DesktopView::overview, platform::DesktopView::applicationWindows,
                      platform::DesktopView::applicationGrid, platform::DesktopView::search,
                      platform::DesktopView::notificationList})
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
  platform::DesktopKind desktop_ = platform::DesktopKind::other;
  platform::DesktopViewReply layoutReply_{platform::DesktopViewReply::Outcome::asked, {}};
  int layoutSwitches_ = 0;
};

}  // namespace corvane::sim
