#pragma once
// The Qt object through which the bus delivers a service's signals to the code that follows it
// (the Bluetooth daemon's to BluezDevices, the login manager's to LogindSession): a D-Bus signal
// needs a slot to land in.

#include <QDBusMessage>
#include <QObject>
#include <functional>
#include <utility>

namespace corvane::live {

class DBusSignalReceiver final : public QObject {
  Q_OBJECT

 public:
  explicit DBusSignalReceiver(std::function<void(const QDBusMessage&)> handler) : handler_(std::move(handler)) {}

 public Q_SLOTS:
  void deliver(const QDBusMessage& message) {
    if (handler_) handler_(message);
  }

 private:
  std::function<void(const QDBusMessage&)> handler_;
};

}  // namespace corvane::live
