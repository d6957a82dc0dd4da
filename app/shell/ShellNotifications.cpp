#include "app/shell/ShellNotifications.h"

namespace corvane {

ShellNotifications& ShellNotifications::defaultCenter() {
  static ShellNotifications* center = new ShellNotifications();
  return *center;
}

void ShellNotifications::post(ShellNotification name) const { observers_.notify(name); }

Subscription ShellNotifications::observe(ShellNotification name, std::function<void()> observer) {
  return observers_.add([name, observer = std::move(observer)](const ShellNotification& posted) {
    if (posted == name) observer();
  });
}

}  // namespace corvane
