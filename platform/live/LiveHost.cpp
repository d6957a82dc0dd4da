#include "platform/live/LiveHost.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/live/JsonFileDefaultsStore.h"
#include "platform/live/XdgPaths.h"

namespace corvane::live {

LiveHost::LiveHost() : LiveHost(Options{}) {}

LiveHost::LiveHost(Options options)
    : applicationIdentifier_(std::move(options.applicationIdentifier)),
      paths_(options.paths ? std::move(*options.paths) : xdgPaths(processEnvironment())) {
  auto store = std::make_shared<JsonFileDefaultsStore>(paths_.userDefaults(), logger("UserDefaults"));
  defaults_ = std::make_unique<platform::UserDefaultsService>(applicationIdentifier_, std::move(store));
  // --- HID devices, multitouch, batteries, Bluetooth ---
  registry_ = std::make_unique<PowerSupplyRegistry>(options.hidraw.sysfsRoot);
  hid_ = std::make_unique<HidrawService>(dispatch_, logger("HID"), std::move(options.hidraw));
  multitouch_ = std::make_unique<sim::SimMultitouch>(dispatch_);
  logger("Multitouch").notice("No multitouch framework on this system: multitouch is simulated, with no devices");
  bluetooth_ = std::make_unique<sim::SimBluetooth>(dispatch_, platform::BluetoothManagerState::unsupported);
  logger("Bluetooth").notice("No Bluetooth framework on this system: Bluetooth is simulated and reports unsupported");
  // --- end HID devices, multitouch, batteries, Bluetooth ---
  // Display links follow the refresh rate of the primary screen when there is one.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1.0)
      dispatch_.setDefaultFrameInterval(1.0 / screen->refreshRate());
  }
}

LiveHost::~LiveHost() = default;

}  // namespace corvane::live
