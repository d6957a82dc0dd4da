#pragma once
// What a live service that reads a daemon on the system bus needs (the login manager's, here): a
// connection of its own to the system bus or, for tests, to a bus by its address (also a session
// bus by its address), and the checked reading of the Booleans the daemon sends.

#include <QDBusConnection>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>

namespace corvane::live::system_bus {

// The bus named so: the machine's system bus.
inline constexpr const char* kSystemBus = "system";

// Connects to `bus` (kSystemBus or an address) under a name of its own, `<prefix>-<n>`, given back
// in `name` for the disconnection. Connecting is the one call that waits: a local socket and the
// bus's greeting.
inline QDBusConnection connect(const std::string& bus, const QString& prefix, QString& name) {
  static std::atomic<int> counter{0};
  name = QStringLiteral("%1-%2").arg(prefix).arg(counter.fetch_add(1));
  return bus == kSystemBus ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                           : QDBusConnection::connectToBus(QString::fromStdString(bus), name);
}

// A connection of its own to a bus (as `connect` makes it), let go when done.
class OwnConnection {
 public:
  OwnConnection(const std::string& bus, const QString& prefix) : connection_(system_bus::connect(bus, prefix, name_)) {}
  ~OwnConnection() {
    connection_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name_);
  }
  OwnConnection(const OwnConnection&) = delete;
  OwnConnection& operator=(const OwnConnection&) = delete;
  QDBusConnection& connection() { return connection_; }

 private:
  QString name_;
  QDBusConnection connection_;
};

// A call's time-out in milliseconds; 2 s for one that is not a positive number of seconds.
inline int milliseconds(double seconds) {
  return std::isfinite(seconds) && seconds > 0 ? static_cast<int>(std::lround(seconds * 1000)) : 2000;
}

// A Boolean only when the bus sent one.
inline std::optional<bool> boolValue(const QVariant& value) {
  if (value.metaType().id() != QMetaType::Bool) return std::nullopt;
  return value.toBool();
}

}  // namespace corvane::live::system_bus
