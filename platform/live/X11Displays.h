#pragma once
// The displays of an X display, for when the toolkit does not draw on it (an offscreen or other
// platform): one display, the root window, whose visible frame is the window manager's work area
// of the current desktop (`_NET_WORKAREA`), so that window layouts and the windows they place
// share one coordinate space. Screen-parameter observers hear of work-area and root changes.

#include <memory>

#include "platform/Displays.h"
#include "platform/ObserverList.h"

namespace corvane::live {

class X11Connection;
class X11Desktop;

class X11Displays final : public platform::Displays {
 public:
  static constexpr platform::DisplayID kDisplayID = 1;

  explicit X11Displays(std::shared_ptr<X11Connection> connection);
  ~X11Displays() override;
  // Follows the desktop's changes (delivered on the main queue).
  void attach(X11Desktop& desktop);

  std::vector<platform::Screen> screens() const override;
  std::optional<platform::Screen> mainScreen() const override;
  std::optional<std::vector<platform::DisplayID>> activeDisplayList() const override;
  platform::DisplayID mainDisplayID() const override { return kDisplayID; }
  Rect displayBounds(platform::DisplayID display) const override;
  bool displayIsBuiltin(platform::DisplayID) const override { return false; }
  std::optional<Uuid> displayUUID(platform::DisplayID display) const override;
  Subscription addScreenParametersObserver(Observer observer) override;

 private:
  Rect rootBounds() const;

  std::shared_ptr<X11Connection> connection_;
  platform::ObserverList<> observers_;
  Subscription desktopSubscription_;
};

}  // namespace corvane::live
