#pragma once
// The simulated login item: a status the test sets, registration and unregistration that move
// it as the system would (registering may leave the item waiting for the user's approval), and
// failures the test can inject. Calls are counted.

#include <mutex>
#include <optional>
#include <string>

#include "platform/LoginItems.h"

namespace corvane::sim {

class SimLoginItems final : public platform::LoginItemService {
 public:
  platform::LoginItemStatus status() const override;
  void registerService() override;
  void unregisterService() override;

  void setStatus(platform::LoginItemStatus status);
  // Registration ends in requiresApproval instead of enabled.
  void setRegistrationNeedsApproval(bool needsApproval);
  // Every following registration or unregistration throws this error (none: they succeed).
  void setFailure(std::optional<std::string> error);

  int registerCount() const;
  int unregisterCount() const;

 private:
  mutable std::mutex lock;
  platform::LoginItemStatus status_ = platform::LoginItemStatus::notRegistered;
  bool needsApproval_ = false;
  std::optional<std::string> failure_;
  int registers_ = 0;
  int unregisters_ = 0;
};

}  // namespace corvane::sim
