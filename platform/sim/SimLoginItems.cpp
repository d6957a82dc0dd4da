#include "platform/sim/SimLoginItems.h"

namespace corvane::sim {

using platform::LoginItemStatus;

LoginItemStatus SimLoginItems::status() const {
  std::scoped_lock guard(lock);
  return status_;
}

void SimLoginItems::registerService() {
  std::scoped_lock guard(lock);
  ++registers_;
  if (failure_) throw platform::LoginItemError(*failure_);
  if (status_ == LoginItemStatus::notFound) throw platform::LoginItemError("The login item could not be found.");
  status_ = needsApproval_ ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
}

void SimLoginItems::unregisterService() {
  std::scoped_lock guard(lock);
  ++unregisters_;
  if (failure_) throw platform::LoginItemError(*failure_);
  if (status_ == LoginItemStatus::notFound) throw platform::LoginItemError("The login item could not be found.");
  status_ = LoginItemStatus::notRegistered;
}

void SimLoginItems::setStatus(LoginItemStatus status) {
  std::scoped_lock guard(lock);
  status_ = status;
}

void SimLoginItems::setRegistrationNeedsApproval(bool needsApproval) {
  std::scoped_lock guard(lock);
  needsApproval_ = needsApproval;
}

void SimLoginItems::setFailure(std::optional<std::string> error) {
  std::scoped_lock guard(lock);
  failure_ = std::move(error);
}

int SimLoginItems::registerCount() const {
  std::scoped_lock guard(lock);
  return registers_;
}

int SimLoginItems::unregisterCount() const {
  std::scoped_lock guard(lock);
  return unregisters_;
}

}  // namespace corvane::sim
