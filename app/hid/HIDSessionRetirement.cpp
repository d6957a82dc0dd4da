#include "app/hid/HIDSessionRetirement.h"

#include <utility>

namespace corvane {

HIDSessionRetirement::HIDSessionRetirement() : self_(std::make_shared<HIDSessionRetirement*>(this)) {}

HIDSessionRetirement::~HIDSessionRetirement() { *self_ = nullptr; }

void HIDSessionRetirement::retire(uint64_t handle, const std::shared_ptr<HIDPPSessionPort>& session,
                                  std::function<void()> completion) {
  // Held before the stop begins: a stop that completes at once still finds its entry.
  sessions_[handle] = session;
  std::weak_ptr<HIDSessionRetirement*> weak = self_;
  std::weak_ptr<HIDPPSessionPort> weakSession = session;
  session->stop([weak, weakSession, handle, completion = std::move(completion)] {
    auto self = weak.lock();
    if (!self || !*self) return;
    auto& sessions = (*self)->sessions_;
    auto held = sessions.find(handle);
    if (held == sessions.end() || held->second != weakSession.lock()) return;
    sessions.erase(held);
    if (completion) completion();
  });
}

void HIDSessionRetirement::abandonAll() {
  for (auto& [handle, session] : sessions_) session->abandon();
}

}  // namespace corvane
