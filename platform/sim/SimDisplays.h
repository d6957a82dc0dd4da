#pragma once
// The simulated displays. A test describes each display in the window server's top-left space
// (bounds, menu bar, Dock); the screen list's bottom-left frames and visible frames are derived
// from that through the one conversion of Displays.h. The first display is the main one; after
// every change the arrangement is moved so that the main display's top-left corner is the
// origin, as the real window server does when the main display changes or goes away. Every
// change posts the screen-parameters notification.

#include <mutex>
#include <vector>

#include "platform/Displays.h"
#include "platform/ObserverList.h"

namespace corvane::sim {

enum class SimDockEdge { none, bottom, left, right };

struct SimDisplay {
  platform::DisplayID id = 1;
  Rect bounds{0, 0, 1512, 982};  // top-left space
  std::string name = "Built-in Retina Display";
  double scale = 2.0;
  bool builtin = true;
  std::optional<Uuid> uuid;
  double menuBarHeight = 24;  // 0: no menu bar on this display
  SimDockEdge dockEdge = SimDockEdge::none;
  double dockSize = 0;
  bool hasScreenNumber = true;  // false: the screen's device description lacks its number
  std::optional<double> framesPerSecond;  // the refresh rate the screen reports, if any

  bool operator==(const SimDisplay&) const = default;
};

class SimDisplays final : public platform::Displays {
 public:
  // One built-in display of 1512 × 982 points with a menu bar and the Dock at the bottom.
  SimDisplays();

  // --- platform::Displays
  std::vector<platform::Screen> screens() const override;
  std::optional<platform::Screen> mainScreen() const override;
  std::optional<std::vector<platform::DisplayID>> activeDisplayList() const override;
  platform::DisplayID mainDisplayID() const override;
  Rect displayBounds(platform::DisplayID display) const override;
  bool displayIsBuiltin(platform::DisplayID display) const override;
  std::optional<Uuid> displayUUID(platform::DisplayID display) const override;
  Subscription addScreenParametersObserver(Observer observer) override;

  // --- the test's side; each posts the notification
  void setDisplays(std::vector<SimDisplay> displays);
  void addDisplay(SimDisplay display);
  void removeDisplay(platform::DisplayID display);
  void updateDisplay(const SimDisplay& display);  // matched by id
  // Moves the menu bar (the main display) to another display.
  void setMainDisplay(platform::DisplayID display);
  // The display of the program's key window (mainScreen); none: the main display.
  void setKeyWindowDisplay(std::optional<platform::DisplayID> display);
  // The display-list query fails.
  void setDisplayListFails(bool fails);

  std::vector<SimDisplay> displays() const;
  // The screen of one display as the toolkit would describe it.
  static platform::Screen screenOf(const SimDisplay& display, double mainMaxY);

 private:
  void changed(std::vector<SimDisplay> displays);
  mutable std::mutex lock;
  std::vector<SimDisplay> displays_;
  std::optional<platform::DisplayID> keyWindowDisplay_;
  bool listFails_ = false;
  platform::ObserverList<> observers_;
};

}  // namespace corvane::sim
