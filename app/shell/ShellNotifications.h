#pragma once
// The shell's in-process notifications: posted with no object and no information, observed by
// name, delivered on the posting thread (the main thread). The application delegate owns the
// program's one centre and hands it to the parts of the shell that post.

#include <functional>

#include "core/foundation/Published.h"
#include "platform/ObserverList.h"

namespace corvane {

enum class ShellNotification {
  // The interface language changed: texts built once (the status item's menu) are built again.
  languageChanged,
};

class ShellNotifications final {
 public:
  void post(ShellNotification name) const;
  [[nodiscard]] Subscription observe(ShellNotification name, std::function<void()> observer);

 private:
  platform::ObserverList<ShellNotification> observers_;
};

}  // namespace corvane
