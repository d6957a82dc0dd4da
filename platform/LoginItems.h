#pragma once
// The program's own login item (the main application service): whether it starts at login,
// registration and unregistration. Registration failures throw LoginItemError; callers re-read
// the status afterwards.

#include <stdexcept>
#include <string>

namespace corvane::platform {

enum class LoginItemStatus {
  notRegistered,
  enabled,
  requiresApproval,  // registered, but the user must still allow it
  notFound,          // the program cannot be found where the item would start it
};

class LoginItemError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoginItemService {
 public:
  virtual ~LoginItemService() = default;

  virtual LoginItemStatus status() const = 0;
  virtual void registerService() = 0;    // throws LoginItemError
  virtual void unregisterService() = 0;  // throws LoginItemError
};

}  // namespace corvane::platform
