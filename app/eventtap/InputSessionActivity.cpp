#include "app/eventtap/InputSessionActivity.h"

namespace corvane {

InputSessionActivity::InputSessionActivity(platform::Workspace& workspace, const platform::ConsoleSession& console)
    : self_(std::make_shared<InputSessionActivity*>(this)) {
  readSessionActivity = [&console] { return isConsoleSessionActive(console); };
  active_ = isConsoleSessionActive(console);
  std::weak_ptr<InputSessionActivity*> weak = self_;
  resignObserver_ = workspace.addObserver(platform::WorkspaceNotification::sessionDidResignActive,
                                          [weak](const platform::WorkspaceEvent&) {
                                            auto strong = weak.lock();
                                            if (strong && *strong != nullptr) (*strong)->store(false);
                                          });
  becomeObserver_ = workspace.addObserver(platform::WorkspaceNotification::sessionDidBecomeActive,
                                          [weak](const platform::WorkspaceEvent&) {
                                            auto strong = weak.lock();
                                            if (strong && *strong != nullptr) (*strong)->refresh();
                                          });
}

InputSessionActivity::~InputSessionActivity() {
  *self_ = nullptr;
  resignObserver_.cancel();
  becomeObserver_.cancel();
}

bool InputSessionActivity::isConsoleSessionActive(const platform::ConsoleSession& console) {
  auto dictionary = console.currentSessionDictionary();
  if (!dictionary) return false;
  auto entries = dictionary->asDictionary();
  if (!entries) return false;
  auto it = entries->find(platform::kSessionOnConsoleKey);
  if (it == entries->end()) return false;
  return it->second.asBool().value_or(false);
}

bool InputSessionActivity::active() const {
  std::scoped_lock guard(lock_);
  return active_;
}

void InputSessionActivity::refresh() { store(readSessionActivity ? readSessionActivity() : false); }

void InputSessionActivity::store(bool value) {
  bool old = false;
  {
    std::scoped_lock guard(lock_);
    old = active_;
    active_ = value;
  }
  if (old != value && onChange) onChange(value);
}

}  // namespace corvane
