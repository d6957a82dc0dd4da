// The Bluetooth daemon as the live back-end meets it on the system bus: on a private bus, a peer
// owns the daemon's name and answers the object list with what the input says (an error, the
// list with any objects, interfaces and property values, or a value of another form), then sends
// the daemon's signals (interfaces added and removed, properties changed) made of the input, and
// may leave and come back. The devices' copy is read as the Bluetooth service and the battery
// registry read it; percentages stay 0 to 100 and the copy stays bounded.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/hid/SystemBatteryRegistryReader.h"
#include "fuzz/DBusFuzzPeer.h"
#include "fuzz/FuzzServers.h"
#include "platform/live/BluezBatteryRegistry.h"
#include "platform/live/BluezBluetooth.h"
#include "platform/live/BluezDevices.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimDispatch.h"

using namespace corvane;

namespace {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

const QString kService = QStringLiteral("org.bluez");
const QStringList kPaths = {QStringLiteral("/org/bluez/hci0"), QStringLiteral("/org/bluez/hci0/dev_D2_4E_1C_0A_7F_30"),
                            QStringLiteral("/org/bluez/hci0/dev_11_22_33_44_55_66"), QStringLiteral("/org/bluez/hci1")};
const QStringList kInterfaces = {QStringLiteral("org.bluez.Adapter1"), QStringLiteral("org.bluez.Device1"),
                                 QStringLiteral("org.bluez.Battery1"), QStringLiteral("org.freedesktop.DBus.Properties")};

QString interfaceName(fuzz::FuzzInput& in) {
  return in.byte() % 8 ? kInterfaces.at(in.byte() % kInterfaces.size()) : fuzz::dbus_values::text(in, 24);
}

// A property of the daemon's interfaces, mostly of the type the daemon gives it.
std::pair<QString, QVariant> property(fuzz::FuzzInput& in) {
  using namespace fuzz::dbus_values;
  static const char* const kAddresses[] = {"D2:4E:1C:0A:7F:30", "d2:4e:1c:0a:7f:3", "11:22:33:44:55:66:77", ""};
  static const char* const kModaliases[] = {"usb:v046DpB034d0100", "bluetooth:v0002p1234d0001", "usb:vZZZZ", "usb:v"};
  const bool typed = in.byte() % 4 != 0;
  switch (in.byte() % 8) {
    case 0: return {"Powered", typed ? QVariant::fromValue(in.flag()) : anyValue(in)};
    case 1: return {"Connected", typed ? QVariant::fromValue(in.flag()) : anyValue(in)};
    case 2: return {"Address", typed ? QVariant(QString::fromLatin1(kAddresses[in.byte() % 4])) : anyValue(in)};
    case 3: return {"Modalias", typed ? QVariant(QString::fromLatin1(kModaliases[in.byte() % 4])) : anyValue(in)};
    case 4: return {in.flag() ? "Name" : "Alias", typed ? QVariant(text(in, 300)) : anyValue(in)};
    case 5: return {"Percentage", typed ? QVariant::fromValue(static_cast<uchar>(in.byte())) : anyValue(in)};
    default: return {text(in, 16), anyValue(in)};
  }
}

InterfaceMap interfaces(fuzz::FuzzInput& in) {
  InterfaceMap map;
  for (int n = in.byte() % 4; n > 0; --n) {
    QVariantMap& properties = map[interfaceName(in)];
    for (int m = in.byte() % 6; m > 0; --m) {
      auto [key, value] = property(in);
      properties.insert(key, value);
    }
  }
  return map;
}

// The answer to the object list: an error, the list, or a value of another form.
std::optional<QDBusMessage> answer(fuzz::FuzzInput& in, const QDBusMessage& call) {
  switch (in.byte() % 6) {
    case 0: return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("no"));
    case 1: return call.createErrorReply(QStringLiteral("org.bluez.Error.Failed"), fuzz::dbus_values::text(in));
    case 2: return call.createReply(fuzz::dbus_values::anyValue(in));
    default: {
      ManagedObjects objects;
      for (int n = in.byte() % 6; n > 0; --n) objects.insert(fuzz::dbus_values::objectPath(in, kPaths), interfaces(in));
      return call.createReply(QVariant::fromValue(objects));
    }
  }
}

QDBusMessage signal(fuzz::FuzzInput& in) {
  using namespace fuzz::dbus_values;
  const QString manager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
  switch (in.byte() % 5) {
    case 0: {
      QDBusMessage s = QDBusMessage::createSignal("/", manager, "InterfacesAdded");
      s << QVariant::fromValue(objectPath(in, kPaths)) << QVariant::fromValue(interfaces(in));
      return s;
    }
    case 1: {
      QDBusMessage s = QDBusMessage::createSignal("/", manager, "InterfacesRemoved");
      QStringList names;
      for (int n = in.byte() % 4; n > 0; --n) names << interfaceName(in);
      s << QVariant::fromValue(objectPath(in, kPaths)) << names;
      return s;
    }
    case 2: {
      QDBusMessage s = QDBusMessage::createSignal(objectPath(in, kPaths).path(), "org.freedesktop.DBus.Properties",
                                                  "PropertiesChanged");
      QVariantMap changed;
      for (int n = in.byte() % 4; n > 0; --n) {
        auto [key, value] = property(in);
        changed.insert(key, value);
      }
      QStringList invalidated;
      for (int n = in.byte() % 3; n > 0; --n) invalidated << property(in).first;
      s << interfaceName(in) << changed << invalidated;
      return s;
    }
    default: {
      // One of the daemon's signals with arguments of another form.
      static const char* const kMembers[] = {"InterfacesAdded", "InterfacesRemoved", "PropertiesChanged"};
      QDBusMessage s = QDBusMessage::createSignal(objectPath(in, kPaths).path(), in.flag() ? manager : kInterfaces.at(3),
                                                  kMembers[in.byte() % 3]);
      for (int n = in.byte() % 4; n > 0; --n) s << anyValue(in);
      return s;
    }
  }
}

// A power-supply class with nothing in it: the Bluetooth batteries stand alone.
class NoPowerSupplies final : public platform::SystemRegistry {
 public:
  std::vector<platform::RegistryService> matchingServices(const std::string&) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& bus = fuzz::privateBus();
  if (!bus) return 0;
  fuzz::ensureCoreApplication();
  qDBusRegisterMetaType<InterfaceMap>();
  qDBusRegisterMetaType<ManagedObjects>();
  static fuzz::SharedInput shared;
  static auto* peer = new fuzz::DBusFuzzPeer(*bus, [](const QDBusMessage& call) -> std::optional<QDBusMessage> {
    return shared.read([&](fuzz::FuzzInput& in) { return answer(in, call); });
  });
  fuzz::FuzzInput in(data, size);
  shared.set(&in);
  peer->own(kService);
  {
    sim::RecordingLog log;
    live::BluezDevices devices(*bus, platform::Logger(log, "fuzz", "Bluetooth"), 0.5);
    const int count = shared.read([](fuzz::FuzzInput& i) { return i.byte() % 9; });
    for (int n = 0; n < count; ++n) peer->send(shared.read([](fuzz::FuzzInput& i) { return signal(i); }));
    if (shared.read([](fuzz::FuzzInput& i) { return i.byte() % 4 == 0; })) {
      // The daemon leaves and comes back: the list is asked for again.
      peer->release(kService);
      peer->own(kService);
    }
    fuzz::spinEvents(20);

    if (devices.devices().size() > live::BluezDevices::kMaxDevices) std::abort();
    for (const auto& [path, device] : devices.devices()) {
      if (device.batteryPercent && (*device.batteryPercent < 0 || *device.batteryPercent > 100)) std::abort();
      if (device.name.size() > live::BluezDevices::kMaxText) std::abort();
    }
    sim::SimDispatch dispatch;
    live::BluezBluetooth bluetooth(devices, dispatch.mainQueue());
    (void)live::BluezBluetooth::state(devices);
    NoPowerSupplies supplies;
    live::BluezBatteryRegistry registry(supplies, devices);
    for (const auto& reading : SystemBatteryRegistryReader(registry).readings()) {
      if (reading.percent < 0 || reading.percent > 100) std::abort();
    }
    dispatch.runDue();
  }
  peer->release(kService);
  shared.set(nullptr);
  return 0;
}
