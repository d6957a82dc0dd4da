#pragma once
// The displays of the Qt application: QGuiApplication's screens, the primary screen as the main
// display. Qt's virtual-desktop geometry is already in the top-left space; it is moved so that
// the primary screen's top-left corner is the origin, as the other system's window server
// keeps it. Display numbers are handed out in the order screens are first seen and never
// reused; the UUID is derived from the screen's maker, model, serial number and connector name,
// so it stays the same across runs; a screen on an eDP, LVDS or DSI connector is built in.
//
// Qt's screens may only be read on the main thread: the state is read there at start and after
// every screen change, and every query (from any thread) answers from that copy. Needs a
// QGuiApplication.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/Displays.h"
#include "platform/ObserverList.h"

class QObject;
class QScreen;

namespace corvane::live {

class LiveDisplays final : public platform::Displays {
 public:
  LiveDisplays();
  ~LiveDisplays() override;

  std::vector<platform::Screen> screens() const override;
  std::optional<platform::Screen> mainScreen() const override;
  std::optional<std::vector<platform::DisplayID>> activeDisplayList() const override;
  platform::DisplayID mainDisplayID() const override;
  Rect displayBounds(platform::DisplayID display) const override;
  bool displayIsBuiltin(platform::DisplayID display) const override;
  std::optional<Uuid> displayUUID(platform::DisplayID display) const override;
  Subscription addScreenParametersObserver(Observer observer) override;

  // A name-based UUID of a screen's identifying texts.
  static Uuid uuidForScreen(const std::string& manufacturer, const std::string& model, const std::string& serialNumber,
                            const std::string& name);
  // Whether a connector name belongs to a built-in panel.
  static bool isBuiltInConnector(const std::string& name);

 private:
  struct Entry {
    platform::DisplayID id = 0;
    Rect bounds;         // top-left space
    Rect availableBounds;  // top-left space
    std::string name;
    double scale = 1;
    std::optional<double> framesPerSecond;  // none when the screen reports no refresh rate
    bool builtin = false;
    Uuid uuid;
  };
  void watch(QScreen* screen);
  // Re-reads the screens (without one that is going away) and posts the notification.
  void refresh(QScreen* leaving = nullptr);
  platform::DisplayID idFor(QScreen* screen);

  std::unique_ptr<QObject> context_;
  mutable std::mutex lock;
  std::vector<Entry> entries_;  // main first
  std::vector<std::pair<QScreen*, platform::DisplayID>> ids_;
  platform::DisplayID nextID_ = 1;
  platform::ObserverList<> observers_;
};

}  // namespace corvane::live
