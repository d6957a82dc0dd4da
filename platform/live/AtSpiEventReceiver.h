#pragma once
// Receives the accessibility bus's event signals on the main thread for AtSpiBus (Qt D-Bus
// delivers signals to slots only).

#include <QDBusMessage>
#include <QObject>
#include <functional>

namespace corvane::live {

class AtSpiEventReceiver final : public QObject {
  Q_OBJECT
 public:
  explicit AtSpiEventReceiver(std::function<void(const QDBusMessage&)> handler) : handler_(std::move(handler)) {}

 public Q_SLOTS:
  void receive(const QDBusMessage& message) {
    if (handler_) handler_(message);
  }

 private:
  std::function<void(const QDBusMessage&)> handler_;
};

}  // namespace corvane::live
